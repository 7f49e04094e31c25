/*
 * Builds and runs the query behind each lookup list and turns its rows into ready grid cells.
 * queryLookup has selectText compose the SQL with its bound values, picks the connection, and
 * passes each row to moneyRow or slipRow. Columns are fetched by position, so the column arrays,
 * the indexes in the row builders and the texts of lookupHeaders form one agreement: a change in
 * one needs the others changed too.
 */
#include "slipqueries.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "store/heldstore.h"
#include "store/storequery.h"

#include <array>

namespace {

using zem::LookupFamily;

// Stands in the name column for a party whose key is set but for which no name was found.
constexpr const char *newCustomer = "*신규*";
constexpr const char *setMark = "○";

struct FamilyTable
{
    const char *table;
    const char *prefix;
};

// Both held families use the prefix Wct although their tables differ, which lets selectText write
// the Wct column names out for the two of them.
FamilyTable tableOf(LookupFamily family)
{
    switch (family) {
    case LookupFamily::Sale:
        return {"PanChitCs", "Pct"};
    case LookupFamily::Money:
        return {"PanMoneyCs", "Pmo"};
    case LookupFamily::Held:
        return {"WatChitCs", "Wct"};
    case LookupFamily::HeldAllPos:
        return {"TemChit", "Wct"};
    case LookupFamily::Screen:
        return {"PrtChitCs", "Prt"};
    case LookupFamily::Delivery:
        return {"BdlChitCs", "Bct"};
    }
    return {"PanChitCs", "Pct"};
}

// The columns read, in this order, less the prefix; the money slip has its own run.
const std::array<const char *, 18> slipColumns {"Date", "ChtNo", "PosNo", "CstKey", "TrsKey",
    "Hab", "Money", "MoneyBillNo", "Card", "Oisang", "BdlPrintCnt", "BdlChtNo", "BdlSelt",
    "CSobi", "Sss6", "Sss9", "WrtDate", "WrtTime"};
// Positions 0 to 5 and 8 must keep the same meaning as in slipColumns, because identityOf reads
// both. New columns belong at the end, or the indexes in moneyRow shift.
const std::array<const char *, 15> moneyColumns {"Date", "No", "PosNo", "CstKey", "TrsKey",
    "Hab", "Money", "ChtNo", "Card", "Oisang", "SaupChk", "CSobi", "Sss9", "WrtDate",
    "WrtTime"};

// The SQL text and values grow in step: each placeholder is matched by position, so a condition
// and its value have to be added in the same order.
QString selectText(LookupFamily family, const zem::LookupDay &day, bool normalOnly,
    const zem::SlipConditions &extra, QVariantList &values, bool &ok)
{
    const FamilyTable t = tableOf(family);
    const QString p = QLatin1String(t.prefix);
    QString columns;
    auto add = [&](const auto &list) {
        for (const char *word : list)
            columns += "A." + p + QLatin1String(word) + ", ";
    };
    if (family == LookupFamily::Money)
        add(moneyColumns);
    else
        add(slipColumns);
    // Outer joins keep a slip in the list when its employee, customer or trader is not in the code
    // tables; the name then comes back empty and partyName decides what to show.
    QString sql = " Select  " + columns
        + "B.PcdNo As PsnNo, B.PcdName As PsnName, C.CcdName As CstName, "
          "D.TcdName As TrsName "
          " From    "
        + QLatin1String(t.table) + " A " + "         Left Outer Join PsnCode B On A." + p
        + "PsnKey=B.PcdKey " + "         Left Outer Join CstCode C On A." + p
        + "CstKey=C.CcdKey " + "         Left Outer Join TrsCode D On A." + p
        + "TrsKey=D.TcdKey " + " Where   " + p + "Year=? " + "   And   " + p + "Mon=? "
        + "   And   " + p + "Day=? ";
    values << day.year << day.month << day.day;
    ok = true;
    // Only sales take the extra conditions; for the other families they are ignored and ok stays
    // true.
    if (family == LookupFamily::Sale)
        ok = zem::appendSlipConditions(sql, p, extra, values);
    // A held slip in state 2 still counts as normal, so it stays in the list beside state 0; the
    // other families keep state 0 only.
    if (normalOnly) {
        if (family == LookupFamily::Held || family == LookupFamily::HeldAllPos)
            sql += " And ((WctSss9=0) Or (WctSss9=2)) ";
        else
            sql += " And " + p + "Sss9=0 ";
    }
    // Slip numbers of different checkouts are not one sequence, so this list is ordered by when
    // the slips were written.
    if (family == LookupFamily::HeldAllPos)
        sql += " Order By WctWrtDate, WctWrtTime ";
    else
        sql += zem::slipOrder(p, family == LookupFamily::Money ? "No" : "ChtNo");
    return sql;
}

// Trimming matters to partyName: a name of nothing but spaces then counts as empty.
QString text(const QSqlQuery &row, int column)
{
    return VarToStr(row.value(column)).trimmed();
}

// Key 57 without a name gives "*신규*"; key 0 means no party was set and gives an empty cell.
QString partyName(const QString &name, Money key)
{
    if (!name.isEmpty())
        return name;
    return key.isZero() ? QString() : QString::fromUtf8(newCustomer);
}

QString mark(bool set)
{
    return set ? QString::fromUtf8(setMark) : QString();
}

// Drops the first two characters of the formatted date, leaving a two-digit year.
QString shortDate(const QString &date)
{
    return FormatYmd(date).mid(2);
}

QString amount(Money value)
{
    return CurFmtInt(value, 0);
}

// With blankZero a 0 becomes an empty cell, used for references to another slip that may not
// exist.
QString number(qint32 value, bool blankZero = false)
{
    return LngToStr(value, blankZero ? 1 : 0, 0);
}

// The numbers are those stored in a delivery slip, where a screen slip is 3, not the pick kind 4.
QString sourceKindText(qint32 selt)
{
    switch (selt) {
    case 1:
        return QStringLiteral("판매");
    case 2:
        return QStringLiteral("대기");
    case 3:
        return QStringLiteral("화면");
    default:
        return {};
    }
}

// Both column runs begin alike: date, number, POS, parties, total, and the card at 8.
zem::LookupRow identityOf(const QSqlQuery &r)
{
    zem::LookupRow row;
    row.date = text(r, 0);
    row.chtNo = VarToLng(r.value(1));
    row.posNo = VarToLng(r.value(2));
    row.cstKey = VarToCur(r.value(3));
    row.trsKey = VarToCur(r.value(4));
    row.total = VarToCur(r.value(5));
    row.card = VarToCur(r.value(8));
    return row;
}

zem::LookupRow moneyRow(const QSqlQuery &r)
{
    zem::LookupRow row = identityOf(r);
    row.sss9 = VarToLng(r.value(12));
    // The joined columns follow the family's own: with 15 of them, employee number is at 15, name
    // at 16, customer at 17 and trader at 18. Taking the size keeps this right when the array
    // grows.
    const int j = int(moneyColumns.size());
    row.cells = QStringList {shortDate(row.date), number(row.chtNo),
        partyName(text(r, j + 2), row.cstKey), partyName(text(r, j + 3), row.trsKey),
        amount(row.total), amount(VarToCur(r.value(6))), number(VarToLng(r.value(7)), true),
        amount(row.card), amount(VarToCur(r.value(9))), mark(VarToLng(r.value(10)) != 0),
        amount(VarToCur(r.value(11))), mark(row.sss9 != 0), FormatYmd(text(r, 13)),
        FormatHms(text(r, 14)), number(row.posNo), number(VarToLng(r.value(j))),
        text(r, j + 1), CurFmt10(row.cstKey, 1), CurFmt10(row.trsKey, 1)};
    if (row.sss9 != 0)
        row.textColor = zem::SilverText;
    return row;
}

// Serves all families but the money slip. The cells are the same throughout except columns 10 and
// 13, whose content depends on the family, and the text colour.
zem::LookupRow slipRow(LookupFamily family, const QSqlQuery &r)
{
    zem::LookupRow row = identityOf(r);
    row.bdlSelt = VarToLng(r.value(12));
    const qint32 sss6 = VarToLng(r.value(14));
    row.sss9 = VarToLng(r.value(15));
    const int j = int(slipColumns.size());

    QString slipNumber = number(row.chtNo);
    // The number is padded to six places before the checkout: slip 12 of POS 3 shows as four
    // spaces and "12/3". A number longer than six digits keeps only its last six.
    if (family == LookupFamily::HeldAllPos)
        slipNumber = QStringLiteral("%1").arg(slipNumber, 6).right(6) + u'/' + number(row.posNo);
    QString column10 = mark(VarToLng(r.value(10)) != 0);
    QString column13;
    switch (family) {
    case LookupFamily::Sale:
        column13 = mark(sss6 != 0);
        // The mark in column 13 is set by sss6 alone, but the colour also needs a total that is
        // not negative: with sss6 set, 5000 turns silver and -5000 keeps the normal colour.
        if (row.total.raw() >= 0 && sss6 != 0)
            row.textColor = zem::SilverText;
        break;
    case LookupFamily::Held:
    case LookupFamily::HeldAllPos:
        // State 1 is deleted and state 2 is at the payment window; each gets its own sign and
        // colour, and other states leave the row plain.
        if (row.sss9 == 1) {
            column13 = mark(true);
            row.textColor = zem::SilverText;
        } else if (row.sss9 == 2) {
            column13 = QStringLiteral("※");
            row.textColor = zem::RedText;
        }
        break;
    case LookupFamily::Delivery:
        // A delivery slip shows the kind of its source here, in place of the mark the other
        // families take from BdlPrintCnt.
        column10 = sourceKindText(row.bdlSelt);
        if (row.bdlSelt == 1)
            row.textColor = zem::MagentaText;
        else if (row.bdlSelt == 2)
            row.textColor = zem::BrownText;
        else if (row.bdlSelt == 3)
            row.textColor = zem::BlueText;
        // Runs on into the deletion test on purpose of order: the silver set there replaces the
        // source colour, so a deleted delivery slip is silver whatever it was made from.
        [[fallthrough]];
    default:
        column13 = mark(row.sss9 != 0);
        if (row.sss9 != 0)
            row.textColor = zem::SilverText;
        break;
    }
    // Twenty cells, in the order of lookupHeaders.
    row.cells = QStringList {shortDate(row.date), slipNumber,
        partyName(text(r, j + 2), row.cstKey), partyName(text(r, j + 3), row.trsKey),
        amount(row.total), amount(VarToCur(r.value(6))), mark(VarToLng(r.value(7)) != 0),
        amount(row.card), amount(VarToCur(r.value(9))), column10,
        number(VarToLng(r.value(11)), true), amount(VarToCur(r.value(13))), column13,
        FormatYmd(text(r, 16)), FormatHms(text(r, 17)), number(row.posNo),
        number(VarToLng(r.value(j))), text(r, j + 1), CurFmt10(row.cstKey, 1),
        CurFmt10(row.trsKey, 1)};
    return row;
}

} // namespace

// Steps back over month and year ends: 1 March 2024 becomes 29 February, and 1 January 2024
// becomes 31 December 2023. The month is moved first because the new day is the length of that
// earlier month.
zem::LookupDay zem::lookupDay(bool dayBefore)
{
    LookupDay day {giPanYear, giPanMon, giPanDay};
    if (!dayBefore)
        return day;
    if (--day.day < 1) {
        if (--day.month < 1) {
            day.month = 12;
            --day.year;
        }
        day.day = DaysInMonth(day.year, day.month);
    }
    return day;
}

// False covers refused conditions, an unreachable main database and a failed read alike; rows is
// empty in each of these cases.
bool zem::queryLookup(const LookupQuery &query, QList<LookupRow> &rows)
{
    rows.clear();
    QVariantList values;
    bool ok = false;
    const QString sql
        = selectText(query.family, query.day, query.normalOnly, query.extra, values, ok);
    if (!ok)
        return false;
    // The held slips of every checkout are the main database's own: never read elsewhere.
    if (query.family == LookupFamily::HeldAllPos && !sharedCopiesReachable())
        return false;
    const QSqlDatabase &db = query.family == LookupFamily::HeldAllPos ? MainCn : PosCn;
    qint32 count = 0;
    const bool read = forEachRow(db, sql, values, count, [&](const QSqlQuery &r) {
        rows.append(query.family == LookupFamily::Money ? moneyRow(r) : slipRow(query.family, r));
        return true;
    });
    // Rows gathered before the failure are dropped, so a partial list is not taken for a complete
    // one.
    if (!read)
        rows.clear();
    return read;
}

// Must equal the number of cells built by moneyRow (19) and slipRow (20).
int zem::lookupColumnCount(LookupFamily family)
{
    return family == LookupFamily::Money ? 19 : 20;
}

QStringList zem::lookupHeaders(LookupFamily family)
{
    if (family == LookupFamily::Money)
        return {"일자", "전표", "고객", "거래처", "판매금액", "현금", "판매No", "카드", "외상",
            "사업", "사내", "삭제", "기록일자", "기록시간", "POS", "No", "사원명", "CstKey",
            "TrsKey"};
    QString column13 = QStringLiteral("삭제");
    // Column 13 shows sss6 for sales and the deletion state elsewhere, so its heading changes with
    // it.
    if (family == LookupFamily::Sale)
        column13 = QStringLiteral("반품");
    return {"일자", "전표", "고객", "거래처", "판매금액", "현금", "영수", "카드", "외상", "배달",
        "번호", "사내", column13, "기록일자", "기록시간", "POS", "No", "사원명", "CstKey",
        "TrsKey"};
}

// True for a barcode of 7 characters, or of 13 with a prefix that is not blank, whose first two
// characters match one of the six settings. With "27" set, a 13-digit code starting 27 matches;
// one of 12 digits never does.
bool zem::isScaleBarcode(const QString &barcode)
{
    const QString prefix = barcode.left(2).trimmed();
    if (barcode.size() != 7 && !(barcode.size() == 13 && !prefix.isEmpty()))
        return false;
    for (const QString *scale : {&gsJulBarcode1, &gsJulBarcode2, &gsJulBarcode3, &gsJulBarcode4,
             &gsJulBarcode5, &gsJulBarcode6}) {
        // Unused settings are skipped; otherwise a 7-character code starting with two spaces,
        // whose prefix trims to nothing, would match an empty one.
        if (!scale->isEmpty() && prefix == *scale)
            return true;
    }
    return false;
}
