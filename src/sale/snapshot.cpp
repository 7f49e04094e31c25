#include "sale/snapshot.h"

#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/poslogs.h"
#include "records/recordsql.h"
#include "records/salestables.h"

namespace {

const QString FieldJoint = QStringLiteral("}");
const QString LineMark = QStringLiteral("{");

} // namespace

template<class Record> QString zem::recordText(const Record &record)
{
    QStringList texts;
    for (const RecordField<Record> &field : recordLayout<Record>().fields) {
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, QString>)
                    texts << SaleTextEscape(keptFieldText(field.name, record.*member));
                else if constexpr (std::is_same_v<Value, qint32>)
                    texts << QString::number(record.*member);
                else
                    texts << CurToStr(record.*member, 0, 0);
            },
            field.member);
    }
    return texts.join(FieldJoint);
}

template<class Record> void zem::recordFromPieces(Record &record, const QStringList &pieces)
{
    qsizetype place = 0;
    for (const RecordField<Record> &field : recordLayout<Record>().fields) {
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

template QString zem::recordText(const PanMoneyCsRec &);
template void zem::recordFromPieces(PanMoneyCsRec &, const QStringList &);

QString SaleTextEscape(const QString &text)
{
    QString escaped = text;
    return escaped.replace(u'{', u'(').replace(u'}', u')');
}

QString zem::saleText(const ChitHead &head, const ChitLines &lines)
{
    QString text = recordText(head);
    for (qint32 slot = 1; slot <= ChitLineSlots; ++slot) {
        if (!lines[size_t(slot)].GdsKey.isZero())
            text += LineMark + recordText(lines[size_t(slot)]);
    }
    return text;
}

bool zem::saleFromText(const QString &text, ChitHead &head, ChitLines &lines)
{
    const QStringList parts = text.split(LineMark);
    recordFromPieces(head, parts.value(0).split(FieldJoint));
    // The slot is the line's place in the text; its SeqNo comes back as a field.
    for (qsizetype part = 1; part < parts.size() && part <= ChitLineSlots; ++part)
        recordFromPieces(lines[size_t(part)], parts[part].split(FieldJoint));
    return parts.size() >= 2;
}

QString PanSaleToText()
{
    return zem::saleText(gPanChitCs, gPanGodsCs);
}

void PanSaleFromLog(
    qint32 year, qint32 month, qint32 day, qint32 chtNo, const zem::SlipConditions &filter)
{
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
    if (text.isEmpty() || !zem::saleFromText(text, gPanChitCs, gPanGodsCs))
        return;
    if (!filter.isEmpty() && zem::slipReturnOf(gPanChitCs) != zem::SlipReturn::None)
        return;
    giPanChitCnt = 1;
}
