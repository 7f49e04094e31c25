/*
 * Carries out what the lookup windows do to a single slip: delete it, print its receipt again, or
 * list its goods. Deleting and reprinting check the typed or listed key first, then read the slip,
 * act, and write the log row last, so a refused or failed action leaves no log row. The goods list
 * instead goes through the shared line array of the slip's family and replaces what that array
 * held.
 */
#include "slipactions.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "sale/receipt.h"
#include "sale/slipid.h"
#include "sale/slipreload.h"
#include "store/deliverystore.h"
#include "store/heldstore.h"
#include "store/screenstore.h"
#include "store/slipreaders.h"
#include "store/storequery.h"

namespace {

// Accepts only the characters 0 to 9, so signs and spaces fail. An empty text passes, which is why
// each caller also tests the length.
bool allDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// What deleting needs for one family; a null table means slips of that family cannot be deleted
// here.
struct DeletableFamily
{
    const char *table = nullptr;
    const char *prefix = nullptr;
    const char *label = nullptr; // the log texts' word
    bool (*mark)(qint32, qint32, qint32, qint32) = nullptr;
};

DeletableFamily deletable(zem::LookupFamily family)
{
    switch (family) {
    case zem::LookupFamily::Held:
        return {"WatChitCs", "Wct", "대기삭제", DbWatChitDelMark};
    case zem::LookupFamily::Screen:
        return {"PrtChitCs", "Prt", "화면삭제", DbPrtChitDelMark};
    case zem::LookupFamily::Delivery:
        return {"BdlChitCs", "Bct", "배달삭제", DbBdlChitDelMark};
    default:
        return {};
    }
}

} // namespace

// The day is checked against the length of its month: "20240229" passes, "20230229" does not.
bool zem::isSlipDate(const QString &date)
{
    if (date.size() != 8 || !allDigits(date))
        return false;
    const qint32 year = date.left(4).toInt();
    const qint32 month = date.mid(4, 2).toInt();
    const qint32 day = date.mid(6, 2).toInt();
    return year > 0 && day >= 1 && day <= DaysInMonth(year, month);
}

zem::DeleteResult zem::deleteLookupSlip(LookupFamily family, const QString &date, qint32 chtNo)
{
    const DeletableFamily f = deletable(family);
    if (!f.table)
        return DeleteResult::Failed;
    if (family == LookupFamily::Held && giSetZemWdel != 1)
        return DeleteResult::Refused;
    // No slip can be stored under such a key, so it is reported like a missing slip rather than as
    // a database failure.
    if (!isSlipDate(date) || chtNo == 0)
        return DeleteResult::AlreadyGone;
    const qint32 year = date.left(4).toInt();
    const qint32 month = date.mid(4, 2).toInt();
    const qint32 day = date.mid(6, 2).toInt();
    const QString p = QLatin1String(f.prefix);
    QVariantList values;
    const QString sql = " Select  A." + p + "Sss9 From    " + QLatin1String(f.table) + " A "
        + keyConditions(p, {year, month, day, chtNo}, values);
    // sss9 starts at 0, the unmarked state, so only count can tell a missing row from an unmarked
    // one. A held slip in state 2 may still be deleted; in the other families a value other than 0
    // stops it.
    qint32 count = 0;
    qint32 sss9 = 0;
    if (!forEachRow(PosCn, sql, values, count, [&sss9](const QSqlQuery &row) {
            sss9 = VarToLng(row.value(0));
            return true;
        }))
        return DeleteResult::Failed;
    // Marked meanwhile by another window, or gone: the list was out of date.
    if (count == 0 || (family == LookupFamily::Held ? sss9 == 1 : sss9 != 0))
        return DeleteResult::AlreadyGone;
    if (!f.mark(year, month, day, chtNo))
        return DeleteResult::Failed;
    const QString label = QString::fromUtf8(f.label);
    // Reached only when the mark succeeded, so the log never names a slip whose marking was
    // refused.
    PosLogNote(PlgSlipDelete, label, label + "(Del)", date, chtNo, 0, {});
    return DeleteResult::Deleted;
}

// Both inputs are checked before a slip is loaded. The local slip is tried first and the main
// database's copy only when that fails.
zem::ManualPrintResult zem::manualReceiptPrint(const QString &dateText, const QString &numberText)
{
    const QString dateTyped = dateText.trimmed();
    const QString numberTyped = numberText.trimmed();
    QString date = gsPanDay;
    if (!dateTyped.isEmpty()) {
        if (dateTyped.size() != 6 || !allDigits(dateTyped))
            return ManualPrintResult::BadDate;
        // The century is put before the six digits, so "240305" becomes "20240305" when ChtCentury
        // gives "20"; only then can the calendar check run.
        date = ChtCentury(dateTyped) + dateTyped;
        if (!isSlipDate(date))
            return ManualPrintResult::BadDate;
    }
    if (numberTyped.isEmpty() || numberTyped.size() > 6 || !allDigits(numberTyped))
        return ManualPrintResult::BadNumber;
    // Leading zeros are allowed: "000012" is slip 12, while "000000" passes the digit test and is
    // refused just below.
    const qint32 number = StrToLng(numberTyped);
    if (number == 0)
        return ManualPrintResult::BadNumber;

    const QString slip = "전표번호:" + date + u'-' + LngToStr(number, 0, 0);
    // -1 is the success value of PanChitLoadById; its last argument picks the local slip (0) or
    // the main database's copy (1).
    if (PanChitLoadById(date, number, 0) == -1) {
        PrtReceipt(date, number, 1);
        PosLogNote(PlgPrint, "영수증출력", slip, {}, 0, 0, {});
        return ManualPrintResult::Printed;
    }
    // The main database's copy is only there on-line; off-line the log is the local one.
    if (OnOffLineSel == 1 && PanChitLoadById(date, number, 1) == -1) {
        PrtReceipt(date, number, 2);
        PosLogNote(PlgPrint, "영수증출력M", slip, {}, 0, 0, {});
        return ManualPrintResult::PrintedFromLog;
    }
    return ManualPrintResult::NotFound;
}

// The 1 asks for a blank instead of a zero, so empty amounts leave their grid cells empty.
QString zem::lineAmount(Money value)
{
    return CurFmtInt(value, 1);
}

// An unknown kind is not an error: it returns true with no rows. False means that the reader
// failed.
bool zem::loadGoodsList(qint32 kind, const QString &date, qint32 chtNo, qint32 posNo,
    QList<GoodsListRow> &rows, qint32 &count)
{
    rows.clear();
    count = 0;
    const qint32 year = StrToLng(StrMid(date, 1, 4));
    const qint32 month = StrToLng(StrMid(date, 5, 2));
    const qint32 day = StrToLng(StrMid(date, 7, 2));
    const ChitLines *lines = nullptr;
    bool read = true;
    switch (kind) {
    case 1:
        PanGodsCsClear();
        read = DbPanGodsRead(year, month, day, chtNo);
        count = giPanGodsCnt;
        lines = &gPanGodsCs;
        break;
    // Both held kinds fill the same array, so loading one replaces the other; posNo matters to
    // kind 5 only.
    case 2:
    case 5:
        WatGodsCsClear();
        read = kind == 2 ? DbWatGodsRead(year, month, day, chtNo)
                         : DbTemGodsRead(year, month, day, posNo, chtNo);
        count = giWatGodsCnt;
        lines = &gWatGodsCs;
        break;
    case 3:
        BdlGodsCsClear();
        read = DbBdlGodsRead(year, month, day, chtNo);
        count = giBdlGodsCnt;
        lines = &gBdlGodsCs;
        break;
    case 4:
        PrtGodsCsClear();
        read = DbPrtGodsRead(year, month, day, chtNo);
        count = giPrtGodsCnt;
        lines = &gPrtGodsCs;
        break;
    default:
        return true;
    }
    // A failed read may have left some lines in the array; setting count to 0 keeps them from
    // being listed.
    if (!read)
        count = 0;
    if (count < 1)
        return read;
    // Slots without a goods key are skipped, so rows can be shorter than count: three lines read,
    // one of them with key 0, give count 3 and two rows.
    for (qint32 slot = 1; slot <= ChitLineSlots; ++slot) {
        const ChitLine &line = (*lines)[slot];
        if (line.GdsKey.isZero())
            continue;
        rows.append({{line.GdsBarcode, line.GdsName, line.GdsKyg, lineAmount(line.Su),
                         lineAmount(line.Danga), lineAmount(line.Hab), line.Bigo},
            isScaleBarcode(line.GdsBarcode)});
    }
    return read;
}
