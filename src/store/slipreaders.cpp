/*
 * Builds and runs the SELECTs that bring stored slips back by date and number. Head and money
 * reads join the master names in selectWithLookups, while line reads take the bare rows; both hand
 * the text, the bound values and a row callback to zem::forEachRow, which also leaves the count.
 * The values are gathered in the order of the question marks, so text and list have to grow
 * together. Reads of the shared held slips first check that the main database can be reached.
 */
#include "slipreaders.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"
#include "records/recordsql.h"
#include "store/heldstore.h"
#include "store/sliploaders.h"
#include "store/storequery.h"

namespace {

// A ten-alias SELECT of table A joined to the staff, customer and partner masters.
QString selectWithLookups(const QString &table, const QString &prefix)
{
    // The outer joins keep a slip whose staff, customer or partner key has no master row; inner
    // joins would make such a slip look not found. The aliases matter because the joined fields
    // are loaded by column name.
    return " Select  A.*, "
           "         B.PcdNo As PsnNo, B.PcdName As PsnName, "
           "         C.CcdNo As CstNo, C.CcdName As CstName, C.CcdJuso As CstJuso, "
           "C.CcdTel As CstTel, C.CcdHp As CstHp, C.CcdEmail As CstEmail, "
           "         D.TcdNo As TrsNo, D.TcdName As TrsName "
           " From    "
        + table + " A " + "         Left Outer Join PsnCode B On A." + prefix + "PsnKey=B.PcdKey "
        + "         Left Outer Join CstCode C On A." + prefix + "CstKey=C.CcdKey "
        + "         Left Outer Join TrsCode D On A." + prefix + "TrsKey=D.TcdKey ";
}

// The money slips of that date and money-slip number (byChit 0), or of the sale slip of
// that date and number.
QString moneySlipSelect(
    qint32 year, qint32 month, qint32 day, qint32 number, qint32 byChit, QVariantList &values)
{
    QString statement = selectWithLookups("PanMoneyCs", "Pmo");
    // A sale slip is matched by date text and a money slip by three day numbers: 2024, 3, 5 binds
    // "20240305" when byChit is set, otherwise 2024, 3 and 5.
    if (byChit != 0) {
        statement += " Where   PmoChtDate=? "
                     "   And   PmoChtNo=? ";
        values << zem::textParameter(MakeYmd(year, month, day)) << number;
    } else {
        statement += " Where   PmoYear=? "
                     "   And   PmoMon=? "
                     "   And   PmoDay=? "
                     "   And   PmoNo=? ";
        values << year << month << day << number;
    }
    // Several money slips can match one sale slip, and each row overwrites the record before it,
    // so this order decides which one stays.
    return statement + zem::slipOrder("Pmo", "No");
}

// A read of the main database's own tables while the main connection is the local database:
// not run, and failed.
bool mainGone()
{
    // No statement runs on this path, so the family's row count keeps its earlier value; callers
    // have to test the result before they look at the count.
    qWarning("slip store: the shared held slips are not read: the main database is gone");
    LastErrMark = QStringLiteral("?");
    return false;
}

} // namespace

zem::SlipReturn zem::slipReturnOf(const ChitHead &head)
{
    // The sign is tested first because a return carries a link as well. Hab -5000 with Sss6 12 is
    // IsReturn, 5000 with 12 is Returned, and 5000 with 0 is None.
    if (head.Hab < Money())
        return SlipReturn::IsReturn;
    return head.Sss6 != 0 ? SlipReturn::Returned : SlipReturn::None;
}

zem::SlipConditions zem::notReturnedConditions(bool totalAboveZero)
{
    // With totalAboveZero an unlinked slip with a total of 0 is left out too, although
    // slipReturnOf gives None for it.
    return {{QStringLiteral("Hab"),
                totalAboveZero ? SlipCondition::Greater : SlipCondition::GreaterOrEqual, 0},
        {QStringLiteral("Sss6"), SlipCondition::Equal, 0}};
}

bool zem::appendSlipConditions(QString &statement, const QString &prefix,
    const zem::SlipConditions &conditions, QVariantList &values)
{
    // Indexed by SlipCondition::Compare, so the order has to follow that enum: Greater is 4 and
    // picks ">".
    static const char *const compares[] = {"=", "<>", "<", "<=", ">", ">="};
    const auto &layout = zem::recordLayout<ChitHead>();
    for (const zem::SlipCondition &condition : conditions) {
        const auto *field = layout.field(condition.field);
        // A joined field belongs to a master table and has no prefixed column in the slip table.
        // Conditions before the refused one are already appended by now, so on false the caller
        // has to discard both statement and values.
        if (!field || field->joined) {
            qWarning("slip store: no slip column %s", qPrintable(condition.field));
            return false;
        }
        // Hab with Greater and 0 under the prefix Pct adds a test of PctHab>? and binds 0.
        statement += "   And   " + zem::columnName(*field, qPrintable(prefix))
            + QLatin1String(compares[condition.compare]) + "? ";
        values << condition.value;
    }
    return true;
}

namespace {

bool readHeads(const QSqlDatabase &db, const QString &table, const QString &prefix,
    const zem::SlipKey &key, const zem::SlipConditions &conditions, qint32 &count,
    bool (*fetch)(const QSqlQuery &))
{
    QVariantList values;
    QString statement = selectWithLookups(table, prefix) + zem::keyConditions(prefix, key, values);
    if (!zem::appendSlipConditions(statement, prefix, conditions, values)) {
        // forEachRow is not reached here, so the count is reset by hand; a count left from an
        // earlier read would pass for a found slip.
        count = 0;
        return false;
    }
    statement += zem::slipOrder(prefix, "ChtNo");
    return zem::forEachRow(db, statement, values, count, fetch);
}

bool readLines(const QSqlDatabase &db, const QString &table, const char *prefix,
    const zem::SlipKey &key, qint32 &count, ChitLines &lines)
{
    QVariantList values;
    const QString linePrefix = QLatin1String(prefix);
    const QString statement = " Select  * From    " + table + " "
        + zem::keyConditions(linePrefix, key, values)
        + zem::slipOrder(linePrefix, "ChtNo, " + linePrefix + "SeqNo");
    // A row numbered outside 1..210 is accepted without filling a slot, so the count can be higher
    // than the number of lines loaded.
    return zem::forEachRow(db, statement, values, count,
        [&](const QSqlQuery &row) { return zem::loadLineRow(row, prefix, lines); });
}

} // namespace

bool DbPanChitRead(
    qint32 year, qint32 month, qint32 day, qint32 chtNo, const zem::SlipConditions &conditions)
{
    return readHeads(PosCn, "PanChitCs", "Pct", {year, month, day, chtNo}, conditions, giPanChitCnt,
        DbPanChitFetch);
}

// Makes the same select as DbPanChitRead without conditions, but touches only the record and count
// passed in, so another slip can be looked up while gPanChitCs is in use.
bool zem::readSaleHead(
    qint32 year, qint32 month, qint32 day, qint32 chtNo, ChitHead &head, qint32 &count)
{
    QVariantList values;
    const QString statement = selectWithLookups("PanChitCs", "Pct")
        + zem::keyConditions("Pct", {year, month, day, chtNo}, values)
        + zem::slipOrder("Pct", "ChtNo");
    return zem::forEachRow(PosCn, statement, values, count,
        [&head](const QSqlQuery &row) { return zem::loadRecord(head, row, "Pct"); });
}

bool zem::readMoneySlip(
    qint32 year, qint32 month, qint32 day, qint32 number, PanMoneyCsRec &money, qint32 &count)
{
    QVariantList values;
    const QString statement = moneySlipSelect(year, month, day, number, 0, values);
    return zem::forEachRow(PosCn, statement, values, count,
        [&money](const QSqlQuery &row) { return zem::loadRecord(money, row, "Pmo"); });
}

bool DbPanGodsRead(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    return readLines(
        PosCn, "PanGodsCs", "Pcg", {year, month, day, chtNo}, giPanGodsCnt, gPanGodsCs);
}

bool DbPanMoneyRead(qint32 year, qint32 month, qint32 day, qint32 number, qint32 byChit)
{
    QVariantList values;
    const QString statement = moneySlipSelect(year, month, day, number, byChit, values);
    return zem::forEachRow(PosCn, statement, values, giPanMoneyCnt, DbPanMoneyFetch);
}

bool DbWatChitRead(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    return readHeads(
        PosCn, "WatChitCs", "Wct", {year, month, day, chtNo}, {}, giWatChitCnt, DbWatChitFetch);
}

bool DbWatGodsRead(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    return readLines(
        PosCn, "WatGodsCs", "Wcg", {year, month, day, chtNo}, giWatGodsCnt, gWatGodsCs);
}

bool DbBdlChitRead(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    return readHeads(
        PosCn, "BdlChitCs", "Bct", {year, month, day, chtNo}, {}, giBdlChitCnt, DbBdlChitFetch);
}

bool DbBdlGodsRead(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    return readLines(
        PosCn, "BdlGodsCs", "Bcg", {year, month, day, chtNo}, giBdlGodsCnt, gBdlGodsCs);
}

bool DbPrtChitRead(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    return readHeads(
        PosCn, "PrtChitCs", "Prt", {year, month, day, chtNo}, {}, giPrtChitCnt, DbPrtChitFetch);
}

bool DbPrtGodsRead(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    return readLines(
        PosCn, "PrtGodsCs", "Prg", {year, month, day, chtNo}, giPrtGodsCnt, gPrtGodsCs);
}

bool DbTemChitRead(qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo)
{
    if (!zem::sharedCopiesReachable())
        return mainGone();
    // The key takes the POS number last, after chtNo, while this function receives it before
    // chtNo; both are qint32, so a swap would compile unnoticed. The result replaces whatever
    // DbWatChitRead left in gWatChitCs and its count.
    return readHeads(MainCn, "TemChit", "Wct", {year, month, day, chtNo, posNo}, {}, giWatChitCnt,
        DbWatChitFetch);
}

bool DbTemGodsRead(qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo)
{
    if (!zem::sharedCopiesReachable())
        return mainGone();
    return readLines(
        MainCn, "TemGods", "Wcg", {year, month, day, chtNo, posNo}, giWatGodsCnt, gWatGodsCs);
}

qint32 DbChitCstTrsGet(
    qint32 kind, const QString &date, qint32 chtNo, Money total, Money cstKey, Money trsKey)
{
    static const char *const tables[][2]
        = {{"PanChitCs", "Pct"}, {"WatChitCs", "Wct"}, {"PrtChitCs", "Prt"}};
    // Keeps the index tables[kind - 1] within its three rows; an unknown kind is reported as
    // different.
    if (kind < 1 || kind > 3)
        return 1;
    const QString table = QLatin1String(tables[kind - 1][0]);
    const QString prefix = QLatin1String(tables[kind - 1][1]);
    // StrMid counts from 1: "20240305" is cut into "2024", "03" and "05", giving the key 2024, 3,
    // 5.
    const zem::SlipKey key {StrToLng(StrMid(date, 1, 4)), StrToLng(StrMid(date, 5, 2)),
        StrToLng(StrMid(date, 7, 2)), chtNo};
    QVariantList values;
    // The row is read by position below, so the column order customer, partner, total has to match
    // value(0), value(1) and value(2).
    const QString statement = " Select  A." + prefix + "CstKey As PctCstKey, A." + prefix
        + "TrsKey As PctTrsKey, A." + prefix + "Hab As PctHab " + " From    " + table + " A "
        + zem::keyConditions(prefix, key, values) + zem::slipOrder(prefix, "ChtNo");
    Money storedTotal;
    Money storedCstKey;
    Money storedTrsKey;
    qint32 count = 0;
    const bool ok = zem::forEachRow(PosCn, statement, values, count, [&](const QSqlQuery &row) {
        storedCstKey = VarToCur(row.value(0));
        storedTrsKey = VarToCur(row.value(1));
        storedTotal = VarToCur(row.value(2));
        return true;
    });
    if (!ok)
        return 1;
    return storedTotal == total && storedCstKey == cstKey && storedTrsKey == trsKey ? 0 : 1;
}
