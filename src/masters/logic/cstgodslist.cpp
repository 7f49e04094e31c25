/*
 * Builds one customer's sale history, from the first of a month to a given day, as rows of display
 * text. loadCstGods derives the month's table names, then runs one Union All query whose halves
 * deliver slips and goods lines in the same column layout. The sort by date, slip number and
 * sequence number puts a slip, with sequence 0, ahead of its lines. Each record becomes 21 cells
 * in the order of cstGodsColumns.
 */
#include "masters/logic/cstgodslist.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"
#include "records/masterrow.h"
#include "store/slipwrite.h"

#include <QSqlQuery>

namespace zem::masters {

namespace {

// The grid's row counter is a 16-bit number on the till.
constexpr qsizetype MaxRows = 32767;

// Year, month and day are separate columns, so each bound is tested in steps: another year, the
// same year with another month, or the same month with the day compared. The 13 placeholders must
// stay in the order of periodValues.
QString periodCondition()
{
    return QStringLiteral(
        " Where   ( ( PctYear>? ) Or ( PctYear=? And PctMon>? ) Or ( PctYear=? And PctMon=? "
        "And PctDay>=? ) ) "
        "   And   ( ( PctYear<? ) Or ( PctYear=? And PctMon<? ) Or ( PctYear=? And PctMon=? "
        "And PctDay<=? ) ) "
        "   And   A.PctCstKey=? ");
}

// Six values serve the lower bound, six the upper, and the key comes last. For 2024, 3, 1 to 15
// the lower bound gets 2024, 2024, 3, 2024, 3, 1 and the upper one the same with 15 at the end.
QVariantList periodValues(qint32 y, qint32 m, qint32 d1, qint32 d2, Money key)
{
    return {y, y, m, y, m, d1, y, y, m, y, m, d2, sqlParam(key)};
}

bool isScaleBarcode(const QString &barcode)
{
    if (barcode.size() != 13 && barcode.size() != 7)
        return false;
    for (const QString *prefix : {&gsJulBarcode1, &gsJulBarcode2, &gsJulBarcode3, &gsJulBarcode4,
             &gsJulBarcode5, &gsJulBarcode6}) {
        // Every string starts with the empty string, so an unset prefix would otherwise turn each
        // barcode of 7 or 13 characters into a scale label.
        if (!prefix->isEmpty() && barcode.startsWith(*prefix))
            return true;
    }
    return false;
}

} // namespace

QList<ExtGridColumn> cstGodsColumns()
{
    // The loop reads exactly 21 titles, and loadCstGods fills its cells by the same positions, so
    // a new or moved column has to be changed in all these places.
    const char *titles[] = {"일자", "번호", "Seq", "바코드", "상품명", "규격", "수량", "단가",
        "금액", "판매금액", "현금판매", "카드판매", "외상판매", "사내소비", "현영", "기록일자",
        "기록시간", "POS", "No", "사원명", "비고"};
    QList<ExtGridColumn> columns;
    for (int i = 0; i < 21; ++i) {
        ExtGridColumn column;
        column.title = QString::fromUtf8(titles[i]);
        // Quantity to in-house use are figures; the numbers of slip, line, POS and cashier
        // are codes, as the date and the barcode are.
        column.figures = i >= 6 && i <= 13;
        if ((i >= 6 && i <= 13) || i == 1 || i == 2 || i == 17 || i == 18)
            column.alignment = Qt::AlignRight;
        else if (i == 14)
            column.alignment = Qt::AlignCenter;
        columns.append(column);
    }
    return columns;
}

bool loadCstGods(Money key, qint32 year, qint32 month, qint32 day, QList<CstGodsRow> *rows)
{
    rows->clear();
    const QString suffix = MonthTableSuffix(0, year, month);
    // A table name cannot be bound as a parameter and is joined into the SQL text, so only an
    // empty or four-digit suffix is let through. On a refusal rows has already been emptied.
    if (!(suffix.isEmpty() || (suffix.size() == 4 && allDigits(suffix))))
        return false;
    const QString chit = QStringLiteral("PanChit") + suffix;
    const QString gods = QStringLiteral("PanGods") + suffix;
    // The results are read by column index below, and a union matches columns by position. Both
    // halves therefore list the same 24 columns, with 0 or '' where a half has nothing to give.
    const QString sql = QStringLiteral(
        " Select  A.PctDate, A.PctChtNo, A.PctPosNo, 0 As PcgSeqNo, "
        "         '' As GcdBarcode, '' As GcdName, '' As GcdKyg, 0 As PcgSu, 0 As PcgDanga, "
        "0 As PcgHab, C.PcdNo, C.PcdName, D.CcdNo, D.CcdName, E.TcdNo, E.TcdName, "
        "         A.PctHab, A.PctMoney, A.PctCard, A.PctOisang, A.PctCSobi, A.PctSss5, "
        "         A.PctWrtDate, A.PctWrtTime "
        " From    ") + chit + QStringLiteral(
        " A Left Outer Join PsnCode C On A.PctPsnKey=C.PcdKey "
        "   Left Outer Join CstCode D On A.PctCstKey=D.CcdKey "
        "   Left Outer Join TrsCode E On A.PctTrsKey=E.TcdKey ") + periodCondition()
        + QStringLiteral(
        " Union All "
        " Select  A.PctDate, A.PctChtNo, 0 As PctPosNo, C.PcgSeqNo, "
        "         B.GcdBarcode, B.GcdName, B.GcdKyg, C.PcgSu, C.PcgDanga, C.PcgGum As PcgHab, "
        "         0 As PcdNo, '' As PcdName, 0 As CcdNo, '' As CcdName, 0 As TcdNo, "
        "'' As TcdName, 0 As PctHab, 0 As PctMoney, 0 As PctCard, 0 As PctOisang, "
        "0 As PctCSobi, 0 As PctSss5, '' As PctWrtDate, '' As PctWrtTime "
        " From    ") + chit + QStringLiteral(" A Inner Join ") + gods + QStringLiteral(
        " C On A.PctYear=C.PcgYear And A.PctMon=C.PcgMon And A.PctDay=C.PcgDay "
        "And A.PctChtNo=C.PcgChtNo "
        "   Left Outer Join GdsCode B On C.PcgGdsKey=B.GcdKey ") + periodCondition()
        + QStringLiteral(" Order by PctDate, PctChtNo, PcgSeqNo ");
    // The period condition stands in both halves, so its values are bound twice.
    QVariantList values = periodValues(year, month, 1, day, key);
    values += periodValues(year, month, 1, day, key);
    zem::SqlRead read;
    if (!read.run(MainCn, sql, values))
        return false;
    QSqlQuery &query = read.query();
    const auto text = [&query](int column) { return query.value(column).toString().trimmed(); };
    const auto amount = [&query](int column) { return CurFmtInt(readMoney(query, column), 0); };
    const auto digits = [&query](int column) {
        return LngToStr2(query.value(column).toInt(), 0, 0);
    };
    // A longer history is cut at MaxRows, and the result is still true.
    while (query.next() && rows->size() < MaxRows) {
        CstGodsRow row;
        // The slip half selects 0 as PcgSeqNo, which is how a slip is told from a goods line.
        row.slip = query.value(3).toInt() < 1;
        QStringList &c = row.cells;
        c.reserve(21);
        c << text(0) << digits(1);
        if (row.slip) {
            // After date and number a slip adds 19 cells. The TrsCode name goes under the barcode
            // title and the customer's name under the goods name; the four cells from spec to
            // amount stay blank, as the slip's sums start at the ninth index. A POS number of 0 is
            // shown blank.
            const qint32 posNo = query.value(2).toInt();
            c << QStringLiteral("전표") << text(15) << text(13) << QString() << QString()
              << QString() << QString() << amount(16) << amount(17) << amount(18) << amount(19)
              << amount(20)
              << (query.value(21).toInt() == 1 ? QStringLiteral("○") : QString())
              << FormatYmd(text(22)) << FormatHms(text(23))
              << (posNo == 0 ? QString() : LngToStr2(posNo, 0, 0)) << digits(10) << text(11)
              << QString();
        } else {
            const QString barcode = text(4);
            row.scaleBarcode = isScaleBarcode(barcode);
            c << digits(3) << barcode << text(5) << text(6) << amount(7) << amount(8)
              << amount(9);
            // Date, number and seven goods cells make nine; twelve blanks bring the line to 21.
            for (int i = 0; i < 12; ++i)
                c << QString();
        }
        rows->append(row);
    }
    return true;
}

} // namespace zem::masters
