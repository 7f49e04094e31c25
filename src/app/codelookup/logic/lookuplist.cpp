/*
 * Searches goods, customers and suppliers, and lists the shortcut keys, turning database records
 * into ready-made rows of text and colour. buildLookupSearch comes first: it checks the three box
 * texts and makes one condition with its bound values. readLookup then sets that condition into
 * the statement of the chosen kind, and lookupRows runs it and hands each record to a row function
 * such as goodsRow. Row functions read fields by position, so a select list and its reader must
 * change together, and their cells must stand in the order of lookupColumns or keyListColumns.
 */
#include "app/codelookup/logic/lookuplist.h"

#include "entry/keymap.h"
#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"
#include "records/masterrow.h"

#include <QSqlQuery>

namespace zem::lookup {

namespace {

LookupColumn column(const char *title, Qt::Alignment alignment, double width)
{
    return {QString::fromUtf8(title), alignment, width};
}

constexpr Qt::Alignment Centre = Qt::AlignHCenter;
constexpr Qt::Alignment Left = Qt::AlignLeft;
constexpr Qt::Alignment Right = Qt::AlignRight;

// Search columns of each box: the columns one box searches (any of them may hold the words)
// and whether hyphens in the stored values are ignored rather than blanks.
struct BoxColumns
{
    QStringList columns;
    qint32 removeDash;
    qint32 minimumBytes;
};

// The entries stand in the order of the three texts, and their index is what a TooShort result
// reports. Alias A must stay the main table in each statement of readLookup, since these names end
// up in its condition. A minimum of 2 bytes refuses a single Latin letter.
std::array<BoxColumns, 3> boxColumns(LookupKind kind)
{
    switch (kind) {
    case LookupKind::Goods:
        return {{{{"A.GcdName"}, 0, 2}, {{"A.GcdKyg"}, 0, 2},
            {{"A.GcdBarcode", "A.GcdBoxBarcode", "A.GcdMBoxBarcode", "A.GcdBBoxBarcode"}, 0, 4}}};
    case LookupKind::Customers:
        return {{{{"A.CcdName"}, 0, 2}, {{"A.CcdEmail"}, 0, 2}, {{"A.CcdTel", "A.CcdHp"}, 1, 4}}};
    case LookupKind::Suppliers:
        break;
    }
    return {{{{"A.TcdName"}, 0, 2}, {{"A.TcdPsn"}, 0, 2},
        {{"A.TcdTele1", "A.TcdTele2", "A.TcdMbTele", "A.TcdDamTele"}, 1, 4}}};
}

// "(" + each column's filter in brackets, joined by " Or " + ")" for several columns.
SqlCondition boxCondition(const BoxColumns &box, const QString &text)
{
    SqlCondition result;
    if (box.columns.size() == 1) {
        const SqlCondition filter = MakeLikeFilter(box.columns.first(), text, box.removeDash);
        result.text = QLatin1Char('(') + filter.text + QLatin1Char(')');
        result.values = filter.values;
        return result;
    }
    QStringList parts;
    for (const QString &name : box.columns) {
        const SqlCondition filter = MakeLikeFilter(name, text, box.removeDash);
        parts << QLatin1Char('(') + filter.text + QLatin1Char(')');
        // Values are added in the order their filters enter the text. Binding goes by position, so
        // another order would give values to the wrong placeholders.
        result.values += filter.values;
    }
    result.text = QStringLiteral("(") + parts.join(QStringLiteral(" Or ")) + QLatin1Char(')');
    return result;
}

QString text(const QSqlQuery &query, int column)
{
    return StrTrim(readText(query, column));
}

QString amount(const QSqlQuery &query, int column)
{
    return CurFmtInt(readMoney(query, column), 0);
}

QString tenDigits(const QSqlQuery &query, int column)
{
    return CurFmt10(readMoney(query, column), 0);
}

QString plainDigits(const QSqlQuery &query, int column)
{
    return CurToStr(readMoney(query, column), 0, 0);
}

// The flag is set along with the colour because LookupModel::data tests only the flag; rowColor
// alone changes nothing.
void greyWhen(LookupRow &row, bool grey)
{
    if (grey) {
        row.rowColor = GreyRowColor;
        row.hasRowColor = true;
    }
}

LookupRow goodsRow(const QSqlQuery &q)
{
    // 0 GcdNo, 1 GcdBarcode, 2 GcdName, 3 GcdKyg, 4 GcdBoxBarcode, 5 GcdMBoxBarcode,
    // 6 GcdBBoxBarcode, 7 GcdTax, 8 GcdZTax, 9 GabDegree, 10 GcdMech, 11 GcdMech2,
    // 12 GcdSalega, 13 GcdPsel1, 14 GcdKey
    LookupRow row;
    const QString barcode = text(q, 1);
    // GcdZTax counts only once GcdTax is not 0: 0 gives 과세 whatever GcdZTax holds, 1 with 0 gives
    // 면세, 1 with 1 gives 영세.
    const QString tax = readLong(q, 7) == 0
        ? QStringLiteral("과세")
        : (readLong(q, 8) == 0 ? QStringLiteral("면세") : QStringLiteral("영세"));
    // Thirteen cells for the thirteen goods columns. The barcode must stay cell 1 and the tax word
    // cell 4, because the colours below are tied to those positions.
    row.cells = {tenDigits(q, 0), barcode, text(q, 2), text(q, 3), tax, text(q, 9), amount(q, 10),
        amount(q, 11), amount(q, 12), text(q, 4), text(q, 5), text(q, 6), tenDigits(q, 14)};
    if (isScalePrefixed(barcode))
        row.cellColors.append({1, ScaleBarcodeColor});
    if (readLong(q, 7) != 0)
        row.cellColors.append({4, TaxFreeColor});
    greyWhen(row, readLong(q, 13) != 0);
    return row;
}

QString degreeText(qint32 degree)
{
    static const char *const names[] = {"일반", "우대", "특별", "우수", "VIP"};
    // The range check guards the array index: 4 gives VIP, while 5 or -1 gives an empty text. A
    // new name needs the bound raised too.
    return degree >= 0 && degree <= 4 ? QString::fromUtf8(names[degree]) : QString();
}

LookupRow customerRow(const QSqlQuery &q)
{
    // 0 CcdNo, 1 CcdBarcode, 2 CcdName, 3 CcdDegree, 4 CcdEmail, 5 CcdTel, 6 CcdHp,
    // 7 CcdJuso, 8 CcdSss5, 9 CcdKey, 10 CcdLpDate, 11 TcdNo, 12 TcdName
    LookupRow row;
    // The outer join leaves TcdNo null for a customer without a supplier; a number that reads as
    // zero becomes an empty cell rather than a 0.
    const Money supplierNo = readMoney(q, 11);
    // Cells follow the column titles, not the select: CcdEmail goes under 상호, and CcdLpDate, field
    // 10, comes after the supplier name, field 12.
    row.cells = {plainDigits(q, 0), text(q, 1), text(q, 2), degreeText(readLong(q, 3)), text(q, 4),
        text(q, 5), text(q, 6), text(q, 7),
        supplierNo.isZero() ? QString() : CurToStr(supplierNo, 0, 0), text(q, 12), text(q, 10),
        tenDigits(q, 9)};
    greyWhen(row, readLong(q, 8) != 0);
    return row;
}

LookupRow supplierRow(const QSqlQuery &q)
{
    // 0 TcdNo, 1 TcdName, 2 TcdPsn, 3 TcdSaupNo, 4 TcdUpjong, 5 TcdTele1, 6 TcdTele2,
    // 7 TcdMbTele, 8 TcdJuso, 9 TcdDamdang, 10 TcdDamTele, 11 TcdDegree, 12 TcdKey
    LookupRow row;
    const QString saupNo = text(q, 3);
    // The number is cut 3-2-5, so 1234567890 is shown as 123-45-67890. It stands between the
    // second telephone and the mobile number, as the titles do.
    row.cells = {plainDigits(q, 0), text(q, 1), text(q, 2), text(q, 4), text(q, 5), text(q, 6),
        saupNo.mid(0, 3) + QLatin1Char('-') + saupNo.mid(3, 2) + QLatin1Char('-')
            + saupNo.mid(5, 5),
        text(q, 7), text(q, 9), text(q, 10), text(q, 8), tenDigits(q, 12)};
    greyWhen(row, readLong(q, 11) != 0);
    return row;
}

// Reads every row the statement gives, up to the cap; a row left without cells is skipped.
template<typename Fill>
LookupList lookupRows(const QString &sql, const QVariantList &values, Fill fill)
{
    LookupList list;
    zem::SqlRead read;
    // A text per count of typed words in each box: kept, they would crowd the cache out.
    if (!read.run(MainCn, sql, values, Caching::Uncached)) {
        // Without this flag a failed statement would look like a search with no match; fillList
        // turns it into the error notice.
        list.ok = false;
        return list;
    }
    QSqlQuery &query = read.query();
    while (query.next()) {
        LookupRow row = fill(query);
        if (row.cells.isEmpty())
            continue; // a row the list leaves out
        // The cap is tested only when one more kept row is in hand, so exactly 32,767 rows are not
        // marked as cut and the 32,768th sets truncated. Skipped rows do not count.
        if (list.rows.size() == LookupRowCap) {
            list.truncated = true;
            break;
        }
        list.rows.append(std::move(row));
    }
    return list;
}

} // namespace

bool isScalePrefixed(const QString &barcode)
{
    if (barcode.size() != 13 && barcode.size() != 7)
        return false;
    // Without the empty test that follows, a barcode starting with two blanks would match any
    // prefix global that is itself empty.
    const QString start = StrTrim(barcode.left(2));
    if (start.isEmpty())
        return false;
    for (const QString *prefix : {&gsJulBarcode1, &gsJulBarcode2, &gsJulBarcode3, &gsJulBarcode4,
             &gsJulBarcode5, &gsJulBarcode6}) {
        if (start == *prefix)
            return true;
    }
    return false;
}

const QList<LookupColumn> &lookupColumns(LookupKind kind)
{
    static const QList<LookupColumn> goods = {column("상품번호", Centre, 12),
        column("바코드", Left, 16.5), column("상품명", Left, 27.4), column("규격", Left, 12),
        column("구분", Centre, 5), column("등급", Centre, 5.5), column("판매가", Right, 10),
        column("행사가", Right, 10), column("세일가", Right, 10), column("박스바코드", Left, 16.5),
        column("중박스바코드", Left, 16.5), column("대박스바코드", Left, 16.5),
        column("GdsKey", Centre, 12)};
    static const QList<LookupColumn> customers = {column("번호", Centre, 8),
        column("바코드", Left, 15.5), column("고객명", Left, 14), column("등급", Centre, 5),
        column("상호", Left, 13.5), column("전화번호", Left, 16), column("핸드폰", Left, 16),
        column("주소", Left, 50), column("번호", Centre, 0), column("거래처명", Left, 30),
        column("최종판매", Centre, 10), column("CstKey", Centre, 12)};
    static const QList<LookupColumn> suppliers
        = {column("번호", Centre, 8), column("거래처명", Left, 24.5), column("대표", Left, 12),
            column("업종", Left, 12), column("전화번호#1", Left, 16),
            column("전화번호#2", Left, 16), column("사업자번호", Left, 15),
            column("핸드폰번호", Left, 16), column("담당자명", Left, 16),
            column("담당자전화", Left, 16), column("주소", Left, 50), column("TrsKey", Centre, 12)};
    switch (kind) {
    case LookupKind::Goods:
        return goods;
    case LookupKind::Customers:
        return customers;
    case LookupKind::Suppliers:
        break;
    }
    return suppliers;
}

LookupSearch buildLookupSearch(LookupKind kind, const std::array<QString, 3> &texts)
{
    LookupSearch search;
    if (texts[0].isEmpty() && texts[1].isEmpty() && texts[2].isEmpty())
        return search;
    const std::array<BoxColumns, 3> boxes = boxColumns(kind);
    // All boxes are measured before a condition is built, so a TooShort result never carries part
    // of one. The first short box is reported: goods texts "ab", "" and "123" give box 2, as 3
    // bytes are below 4.
    for (qint32 box = 0; box < 3; ++box) {
        if (!texts[box].isEmpty() && StrLenB(texts[box]) < boxes[box].minimumBytes) {
            search.status = LookupSearch::TooShort;
            search.box = box;
            return search;
        }
    }
    QStringList parts;
    for (qint32 box = 0; box < 3; ++box) {
        if (texts[box].isEmpty())
            continue;
        // Blanks stand for word breaks: 199 single blanks make 200 words, which is the cap, and
        // 200 make 201, which sets the mark. The text itself is still passed on whole.
        if (texts[box].count(QLatin1Char(' ')) >= LookupWordCap)
            search.wordsCut = true;
        const SqlCondition part = boxCondition(boxes[box], texts[box]);
        parts << part.text;
        search.condition.values += part.values;
    }
    // Brackets hold the Or of one box together inside the And of the boxes: a goods name with a
    // barcode gives ((name) And ((b1) Or (b2) Or (b3) Or (b4))).
    search.condition.text
        = QLatin1Char('(') + parts.join(QStringLiteral(" And ")) + QLatin1Char(')');
    search.status = LookupSearch::Ready;
    return search;
}

LookupList readLookup(LookupKind kind, const SqlCondition &condition)
{
    switch (kind) {
    // GcdNo 120000 leaves no remainder and is left out, 120001 is listed. The outer join keeps
    // goods that have no GdsAbcd row.
    case LookupKind::Goods: {
        // A goods number ending in four zeros heads a group and is never offered.
        QString sql = QStringLiteral(
            " Select  A.GcdNo, A.GcdBarcode, A.GcdName, A.GcdKyg, A.GcdBoxBarcode, "
            "A.GcdMBoxBarcode, A.GcdBBoxBarcode, "
            "         A.GcdTax, A.GcdZTax, B.GabDegree, "
            "         A.GcdMech, A.GcdMech2, A.GcdSalega, "
            "         A.GcdPsel1, A.GcdKey "
            " From    GdsCode A "
            "         Left Outer Join GdsAbcd B On A.GcdKey=B.GabKey "
            " Where   ((A.GcdNo % 10000)<>0) ");
        if (!condition.isEmpty())
            sql += QStringLiteral(" And (") + condition.text + QStringLiteral(") ");
        // Sorting the few matches beats walking the whole goods-number index in its order;
        // the unary plus keeps SQLite from choosing that index.
        sql += QStringLiteral(" Order by +A.GcdNo ");
        return lookupRows(sql, condition.values, goodsRow);
    }
    case LookupKind::Customers: {
        // This statement has no fixed Where, so the condition brings its own, unlike the other two
        // kinds. Sorting by CcdSss5 first puts customers with 0 ahead of those with a positive
        // value, which customerRow greys.
        QString sql = QStringLiteral(" Select  A.CcdNo, A.CcdBarcode, A.CcdName, A.CcdDegree, "
                                     "         A.CcdEmail, A.CcdTel, A.CcdHp, A.CcdJuso, "
                                     "         A.CcdSss5, A.CcdKey, A.CcdLpDate, "
                                     "         B.TcdNo, B.TcdName "
                                     " From    CstCode A "
                                     "         Left Outer Join TrsCode B On A.CcdTrsKey=B.TcdKey ");
        if (!condition.isEmpty())
            sql += QStringLiteral(" Where ") + condition.text;
        // A customer who never bought sorts last, on both engines.
        sql += QStringLiteral(" Order by A.CcdSss5, COALESCE(A.CcdLpDate,'') Desc, A.CcdNo ");
        return lookupRows(sql, condition.values, customerRow);
    }
    case LookupKind::Suppliers:
        break;
    }
    QString sql
        = QStringLiteral(" Select  A.TcdNo, A.TcdName, A.TcdPsn, A.TcdSaupNo, "
                         "         A.TcdUpjong, A.TcdTele1, A.TcdTele2, A.TcdMbTele, A.TcdJuso, "
                         "         A.TcdDamdang, A.TcdDamTele, "
                         "         A.TcdDegree, A.TcdKey "
                         " From    TrsCode A "
                         " Where   (A.TcdIO=1 And A.TcdKey<>8800000000 And A.TcdKey<>8800000001) ");
    if (!condition.isEmpty())
        sql += QStringLiteral(" And (") + condition.text + QStringLiteral(") ");
    sql += QStringLiteral(" Order by A.TcdNo ");
    return lookupRows(sql, condition.values, supplierRow);
}

const QList<LookupColumn> &keyListColumns()
{
    static const QList<LookupColumn> columns = {column("번호", Centre, 6), column("C", Centre, 3),
        column("다중", Centre, 5), column("상품번호", Centre, 13), column("바코드", Left, 16),
        column("상품명", Left, 22.25), column("규격", Left, 11), column("판매가", Right, 12),
        column("판매가2", Right, 12), column("GdsKey", Centre, 13)};
    return columns;
}

QString KeyListKeyLabel(qint32 keyNo, qint32 setKey)
{
    // The barcode box's key map read the other way: the one character that rings the key.
    if (keyNo == 0)
        return {};
    // Tries the visible ASCII characters in code order; the first that ShortcutNumber maps to the
    // key wins. Key 0 has already been answered with an empty text, so a character mapped to 0
    // never becomes a label.
    for (char16_t c = u'!'; c <= u'~'; ++c) {
        const QChar ch(c);
        if (ch.isLower())
            continue;
        if (ShortcutNumber(ch, setKey) == keyNo)
            return QString(ch);
    }
    return {};
}

LookupList readKeyList(qint32 setKey)
{
    const QString sql = QStringLiteral(
        " Select  A.KeyNo, A.GcdSss2 As KeySelt, "
        "         B.GcdKey, B.GcdNo, B.GcdBarcode, B.GcdName, B.GcdKyg, B.GcdMech, B.GcdMech2 "
        " From    KeyCode A "
        "         Left Outer Join GdsCode B On A.KeyGcdKey=B.GcdKey "
        " Where   A.KeySel=? "
        " Order by A.KeyNo ");
    // A row returned without cells is dropped by lookupRows before the cap is tested. setKey both
    // picks the KeyCode rows and chooses the key map for the label, so the two agree.
    return lookupRows(sql, {setKey}, [setKey](const QSqlQuery &q) {
        LookupRow row;
        if (readMoney(q, 2).isZero())
            return row; // a key whose goods item is gone gets no row
        const qint32 keyNo = readLong(q, 0);
        const QString barcode = text(q, 4);
        row.cells = {LngToStr(keyNo + 1000, 0, 4), KeyListKeyLabel(keyNo, setKey),
            readLong(q, 1) == 1 ? QStringLiteral("○") : QString(), tenDigits(q, 3), barcode,
            text(q, 5), text(q, 6), amount(q, 7), CurFmtInt(readMoney(q, 8), 1), tenDigits(q, 2)};
        // The barcode is cell 4 here, not cell 1 as in the goods list.
        if (isScalePrefixed(barcode))
            row.cellColors.append({4, ScaleBarcodeColor});
        return row;
    });
}

} // namespace zem::lookup
