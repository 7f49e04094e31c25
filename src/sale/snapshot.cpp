/*
 * Turns a record or a whole sale slip into one text and reads it back. The head's fields come
 * first, then each line opened by "{", with "}" between fields. Both directions walk recordLayout
 * in the same order and the text carries no field names, so a field moved or inserted in the
 * layout makes texts stored earlier load into the wrong fields. PanSaleFromLog takes the latest
 * such text of a sale from the action log and unpacks it into gPanChitCs and gPanGodsCs.
 */
#include "sale/snapshot.h"

#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/poslogs.h"
#include "records/recordsql.h"
#include "records/salestables.h"

namespace {

constexpr char16_t FieldJoint = u'}';
constexpr char16_t LineMark = u'{';

// "{" and "}" in text from `from` on become "(" and ")".
void escapeJoints(QString &text, qsizetype from)
{
    // One character replaces one, so positions stay valid and the search can go on from the same
    // place. "A{1}" becomes "A(1)", and reading the text back does not restore the braces.
    for (qsizetype at = text.indexOf(LineMark, from); at >= 0; at = text.indexOf(LineMark, at))
        text[at] = u'(';
    for (qsizetype at = text.indexOf(FieldJoint, from); at >= 0; at = text.indexOf(FieldJoint, at))
        text[at] = u')';
}

// Appended in place: a sale's snapshot is written with every save.
template<class Record> void appendRecordText(QString &text, const Record &record)
{
    bool first = true;
    bool money = false;
    for (const zem::RecordField<Record> &field : zem::recordLayout<Record>().fields) {
        if (!first)
            text += FieldJoint;
        first = false;
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, QString>) {
                    // Only the piece appended next may be escaped; starting from 0 would also turn
                    // the marks and joints already written into parentheses.
                    const qsizetype from = text.size();
                    text += zem::keptFieldText(field.name, record.*member);
                    escapeJoints(text, from);
                } else {
                    zem::appendPlainNumber(text, record.*member);
                    money = money || std::is_same_v<Value, Money>;
                }
            },
            field.member);
    }
    // As the number texts of money always left it.
    if (money)
        LastErrMark.clear();
}

} // namespace

template<class Record> QString zem::recordText(const Record &record)
{
    QString text;
    appendRecordText(text, record);
    return text;
}

template<class Record> void zem::recordFromPieces(Record &record, const QStringList &pieces)
{
    qsizetype place = 0;
    for (const RecordField<Record> &field : recordLayout<Record>().fields) {
        // value() gives an empty string past the end of the list, so a text with too few fields
        // still sets every field of the record, the last ones from empty text. Surplus pieces are
        // ignored.
        const QString piece = pieces.value(place++);
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, QString>)
                    record.*member = piece;
                else if constexpr (std::is_same_v<Value, qint32>)
                    record.*member = StrToLng(piece);
                else
                    record.*member = StrToCur(piece);
            },
            field.member);
    }
}

// The template bodies stand in this source, so a record type that other sources convert needs its
// instance named here.
template QString zem::recordText(const PanMoneyCsRec &);
template QString zem::recordText(const ChitHead &);
template void zem::recordFromPieces(PanMoneyCsRec &, const QStringList &);

QString SaleTextEscape(const QString &text)
{
    QString escaped = text;
    escapeJoints(escaped, 0);
    return escaped;
}

QString zem::saleText(const ChitHead &head, const ChitLines &lines)
{
    QString text;
    text.reserve(2048);
    appendRecordText(text, head);
    // Empty slots leave no trace in the text: a sale in slots 1 and 3 comes back in slots 1 and 2.
    for (qint32 slot = 1; slot <= ChitLineSlots; ++slot) {
        if (!lines[size_t(slot)].GdsKey.isZero()) {
            text += LineMark;
            appendRecordText(text, lines[size_t(slot)]);
        }
    }
    return text;
}

bool zem::saleFromText(const QString &text, ChitHead &head, ChitLines &lines)
{
    // Part 0 is the head and each later part one line. This holds because escapeJoints took both
    // marks out of the field texts.
    const QStringList parts = text.split(QChar(LineMark));
    recordFromPieces(head, parts.value(0).split(QChar(FieldJoint)));
    // The slot is the line's place in the text; its SeqNo comes back as a field.
    for (qsizetype part = 1; part < parts.size() && part <= ChitLineSlots; ++part)
        recordFromPieces(lines[size_t(part)], parts[part].split(QChar(FieldJoint)));
    // A text without any line is refused, but the head has been overwritten by then. Slots beyond
    // the text's lines keep what they held, so the caller clears the records first, as
    // PanChitLoadById does.
    return parts.size() >= 2;
}

QString PanSaleToText()
{
    return zem::saleText(gPanChitCs, gPanGodsCs);
}

void PanSaleFromLog(
    qint32 year, qint32 month, qint32 day, qint32 chtNo, const zem::SlipConditions &filter)
{
    // Zeroed before anything can fail, so each early return below reports that nothing was found.
    giPanChitCnt = 0;
    const QString table = zem::salesTable(QStringLiteral("PosLogs"), 0, year, month);
    if (table.isEmpty()) {
        LastErrMark = QStringLiteral("?");
        return;
    }
    // Only this POS's own completions; ordered so that the latest one is read last.
    zem::SqlRead read;
    if (!zem::marked(read.run(MainCn,
            QLatin1String(" Select  PlgText3 From    ") + table
                + QLatin1String(" Where   PlgYear=? And PlgMon=? And PlgDay=? And PlgChtNo=? "
                                "   And   PlgSel=? And PlgNo=0 And PlgPosNo=? "
                                " Order By PlgTime, PlgSeq "),
            {year, month, day, chtNo, qint32(zem::PlgCheckout), giSetPosNo})))
        return;
    QSqlQuery &query = read.query();
    QString text;
    while (query.next())
        text = zem::SqlRow(query).text(QStringLiteral("PlgText3"));
    // Only the latest row counts: if its text is empty or has no lines, an earlier row does not
    // take its place.
    if (text.isEmpty() || !zem::saleFromText(text, gPanChitCs, gPanGodsCs))
        return;
    // The conditions are not tested one by one here; any filter at all just demands a slip that is
    // neither returned nor a return. A slip turned away stays in the records with the count at 0.
    if (!filter.isEmpty() && zem::slipReturnOf(gPanChitCs) != zem::SlipReturn::None)
        return;
    giPanChitCnt = 1;
}
