/*
 * Numbers, inserts, rewrites and links the sale slips and money slips of the local database. The
 * zem functions work on records passed to them, and the Db... forms hand them the global records
 * of the sale in progress. The head of a sale has to be inserted before its lines, because
 * insertSaleHead() may raise ChtNo and the lines are stored under the number they are given. Links
 * and marks touch a stored slip only by its key, made from a date text and a number.
 */
#include "chitwrite.h"

#include "records/salestables.h"
#include "store/slipwrite.h"

#include <algorithm>

namespace {

const QString saleHeads = QStringLiteral("PanChitCs");
// Tells numberWithinDay() where the key of a money slip lives: the table, the column prefix, the
// number column and the record members that hold year, month, day and number.
const zem::NumberedByDay<PanMoneyCsRec> moneySlips {"PanMoneyCs", "Pmo", "No", &PanMoneyCsRec::Year,
    &PanMoneyCsRec::Mon, &PanMoneyCsRec::Day, &PanMoneyCsRec::No};

bool hasGoods(const ChitLine &line)
{
    return !line.GdsKey.isZero();
}

// Sets assignments (already holding their bound values) on the sale slip of that date
// text and number.
bool updateSaleSlip(
    const QString &assignments, QVariantList values, const QString &date, qint32 chtNo)
{
    // Adds the key values behind those of the assignments. The placeholders are bound in that
    // order, Set before Where, so this has to come before the statement is run.
    const QString where = zem::keyConditions("Pct", zem::slipKeyOfDate(date, chtNo), values);
    return zem::runWrite(PosCn, " Update  PanChitCs Set " + assignments + where, values).ok;
}

} // namespace

bool zem::freeSaleNumber(ChitHead &head)
{
    const std::optional<qint32> free = zem::firstFreeSlipNo(
        PosCn, saleHeads, QStringLiteral("Pct"), head.Year, head.Mon, head.Day, head.ChtNo);
    if (!free)
        return false;
    // The head changes only when a free number was found; after a failure it still has the number
    // it came with.
    head.ChtNo = *free;
    return true;
}

bool zem::insertSaleHead(ChitHead &head, qint32 force)
{
    if (!freeSaleNumber(head))
        return false;
    // An unforced head without a date counts as success though no row is written. By then it has
    // already been given its free number.
    if (force == 0 && !zem::hasSlipDate(head.Year, head.Mon, head.Day))
        return true;
    return zem::insertStoreRow(PosCn, saleHeads, head);
}

bool zem::insertSaleLines(ChitLines &lines, qint32 chtNo, qint32 force)
{
    // A date test cannot pick the lines of a slip kept without a date, so a forced insert goes by
    // the goods key instead.
    return zem::insertLineSlots(
        PosCn, "PanGodsCs", lines, chtNo, force != 0 ? hasGoods : zem::isDatedLine);
}

bool zem::rewriteSaleHead(const ChitHead &head)
{
    if (!zem::hasSlipDate(head.Year, head.Mon, head.Day))
        return true;
    QVariantList values;
    // The key is taken from the head being written, so its date and ChtNo must still be those it
    // was stored under.
    const QString where
        = zem::keyConditions("Pct", {head.Year, head.Mon, head.Day, head.ChtNo}, values);
    return zem::rewriteRow(PosCn, saleHeads, head, where, values);
}

bool zem::insertMoneySlip(PanMoneyCsRec &money)
{
    if (!zem::numberWithinDay(moneySlips, money))
        return false;
    // A money slip without a date is numbered but not stored, and that is reported as success.
    return !zem::hasSlipDate(money.Year, money.Mon, money.Day)
        || zem::insertStoreRow(PosCn, moneySlips.table, money);
}

bool DbPanChitFreeNo()
{
    return zem::freeSaleNumber(gPanChitCs);
}

bool DbPanChitInsert(qint32 force)
{
    return zem::insertSaleHead(gPanChitCs, force);
}

bool DbPanGodsInsert(qint32 force)
{
    return zem::insertSaleLines(gPanGodsCs, gPanChitCs.ChtNo, force);
}

bool DbPanChitUpdate()
{
    return zem::rewriteSaleHead(gPanChitCs);
}

bool DbPanMoneyNextNo()
{
    return zem::numberWithinDay(moneySlips, gPanMoneyCs);
}

bool DbPanMoneyInsert()
{
    return zem::insertMoneySlip(gPanMoneyCs);
}

bool DbPanMoneyChitLink(
    const QString &moneyDate, qint32 moneyNo, const QString &chitDate, qint32 chitNo)
{
    const zem::SlipKey key = zem::slipKeyOfDate(moneyDate, moneyNo);
    return zem::runWrite(PosCn,
        " Update  PanMoneyCs Set "
        "         PmoChtNo=?, "
        "         PmoChtDate=? "
        " Where   PmoYear=? "
        "   And   PmoMon=? "
        "   And   PmoDay=? "
        "   And   PmoNo=? ",
        {chitNo, zem::textParameter(chitDate), key.year, key.month, key.day, key.number})
        .ok;
}

bool DbSaleOffLineMark(const SavedSlips &slips)
{
    constexpr qint32 offLine = 2;
    // A slip the save did not write is skipped; with neither present nothing is marked and the
    // result is true. If the money slip is refused after the sale slip was marked, only the
    // caller's rollback takes that mark back.
    if (slips.sale) {
        QVariantList values {offLine};
        const QString where = zem::keyConditions("Pct", *slips.sale, values);
        if (!zem::runWrite(PosCn, " Update  PanChitCs Set PctOnLineChk=? " + where, values).ok)
            return false;
    }
    if (!slips.money)
        return true;
    const zem::SlipKey &key = *slips.money;
    return zem::runWrite(PosCn,
        " Update  PanMoneyCs Set PmoOnLineChk=? "
        " Where   PmoYear=? "
        "   And   PmoMon=? "
        "   And   PmoDay=? "
        "   And   PmoNo=? ",
        {offLine, key.year, key.month, key.day, key.number})
        .ok;
}

bool DbPanChitBillUpdate(const QString &chitDate, qint32 chitNo, const QString &billDate,
    qint32 billNo, const QString &danNo3)
{
    return updateSaleSlip("         PctDanNo3=?, "
                          "         PctMoneyBillNo=?, "
                          "         PctMoneyBillDate=? ",
        {zem::textParameter(danNo3), billNo, zem::textParameter(billDate)}, chitDate, chitNo);
}

bool DbPanChitCrossLink(
    const QString &date, qint32 chtNo, const QString &linkedDate, qint32 linkedNo)
{
    // The linked date is stored as the whole number yyyymmdd: anything else is refused.
    if (linkedDate.isEmpty() || linkedDate.size() > 8 || !zem::allDigits(linkedDate)) {
        qWarning("slip store: the linked slip has no date");
        return false;
    }
    // At most eight digits get here, so the largest value is 99999999 and fits a qint32. The
    // checks above look at length and digits only, not at whether the day exists.
    const qint32 linkedDay = linkedDate.toInt();
    return updateSaleSlip("         PctSss6=?, "
                          "         PctSss7=? ",
        {linkedNo, linkedDay}, date, chtNo);
}

bool DbPanChitBdlMark(
    const QString &date, qint32 chtNo, const QString &deliveryDate, qint32 deliveryNo)
{
    return zem::markSlipDelivered(saleHeads, date, chtNo, deliveryDate, deliveryNo);
}
