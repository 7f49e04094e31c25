#include "pointsposting.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/numbering.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "records/customers.h"
#include "records/sentrecord.h"
#include "store/slipwrite.h"

#include <array>

template<> const zem::RecordLayout<CstWnjgRec> &zem::recordLayout<CstWnjgRec>()
{
    using ZemRecord = CstWnjgRec;
    static const std::array fields {ZEM_CST_WNJG_COLUMNS(ZEM_DESCRIBE_COLUMN)};
    static_assert(fields.size() == 24);
    static const std::array tables {RecordTable {"CstWnjg", ""}};
    static const RecordLayout<CstWnjgRec> layout {fields, tables};
    return layout;
}

namespace {

// The older-format sale-slip table of that month on the main connection; empty when
// the monthly suffix is not four digits, so only a known name reaches the statement.
QString olderSaleSlipTable(qint32 year, qint32 month)
{
    const QString suffix = MonthTableSuffix(0, year, month);
    if (!(suffix.isEmpty() || (suffix.size() == 4 && zem::allDigits(suffix))))
        return {};
    return QStringLiteral("PanChit") + suffix;
}

bool stampCustomer(const QSqlDatabase &db, const QString &table, Money key,
    const zem::SlipKey &receipt, bool once = false)
{
    QVariantList values {zem::moneyParameter(key)};
    QString where = zem::keyConditions("Pct", receipt, values);
    if (once)
        where += " And Coalesce(PctCstKey, 0)=0 ";
    if (!zem::runWrite(db, " Update  " + table + " Set " + "         PctCstKey=? " + where, values))
        return false;
    // Credited once only: another checkout may have credited the slip since it was shown.
    return !once || giRecordsAffected == 1;
}

// False also when no customer row has that key.
bool raiseCustomerTotals(Money key, qint32 amount, qint32 points)
{
    const bool done = zem::runWrite(MainCn,
        " Update  CstCode Set "
        "         CcdTpanme=CcdTpanme+?, "
        "         CcdTjumsu=CcdTjumsu+?, "
        "         CcdPanme=CcdPanme+?, "
        "         CcdJumsu=CcdJumsu+? "
        " Where   CcdKey=? ",
        {amount, points, amount, points, zem::moneyParameter(key)})
                          .ok;
    if (done && giRecordsAffected < 1) {
        qWarning("slip store: no customer to post points to");
        return false;
    }
    return done;
}

void fillLedgerRow(
    const zem::SlipKey &receipt, const QString &date, Money key, qint32 amount, qint32 points)
{
    CstWnjgRec &row = gCstWnjg;
    row = CstWnjgRec {};
    row.CwjKey = key;
    row.CwjYear = receipt.year;
    row.CwjMon = receipt.month;
    row.CwjDay = receipt.day;
    row.CwjDate = date;
    row.CwjGods = StrLeftB("고객점수추가(영수증:" + QString::number(receipt.number) + ")", 30);
    row.CwjPsn
        = StrLeftB(StrTrim(StrLeftB(LogID, 10)) + "(" + StrTrim(StrLeftB(PcdName, 10)) + ")", 30);
    // The totals after the posting, reread inside the transaction.
    LoadCstPanmeJumsu(key);
    row.CwjNPanme = gCstCode.CcdPanme;
    row.CwjNJumsu = gCstCode.CcdJumsu;
    row.CwjPanme = Money::fromInt(amount);
    row.CwjJumsu = Money::fromInt(points);
    row.CwjYPanme = row.CwjNPanme - row.CwjPanme;
    row.CwjYJumsu = row.CwjNJumsu - row.CwjJumsu;
    row.CwjWrtDate = gsPanDay;
    row.CwjWrtTime = gsPanTimeNo;
    row.CwjBigo = StrLeftB("Pos(" + QString::number(giSetPosNo) + ")", 30);
    row.CwjSss1 = 1;
}

// The ledger is shared by every checkout: the next number is taken again when another
// one got there first.
bool insertLedgerRow()
{
    return zem::insertNumbered(
               MainCn, [] { return DbCstWnjgNewNo() ? gCstWnjg.CwjChtNo - 1 : -1; },
               [](qint32 number) {
                   gCstWnjg.CwjChtNo = number;
                   const zem::InsertStatement insert
                       = zem::insertStatement(QStringLiteral("CstWnjg"), gCstWnjg);
                   if (insert.text.isEmpty())
                       return QSqlError("no ledger insert", {}, QSqlError::StatementError);
                   return zem::runWrite(MainCn, insert.text, insert.values).error;
               },
               QStringLiteral("CstWnjg %1").arg(gCstWnjg.CwjKey.raw()))
        != 0;
}

} // namespace

bool zem::receiptNumberOnMain(const SlipKey &receipt, qint32 &number)
{
    // Off-line the main connection is the local database, where the slip waits under its
    // own number.
    if (mainSharesLocal()) {
        number = receipt.number;
        return true;
    }
    // On the main database a slip the send renumbered stands under another number, and
    // its own there is another till's slip.
    return slipNumberOnMain(receipt.year, receipt.month, receipt.day, receipt.number, number);
}

bool DbCstWnjgNewNo()
{
    const CstWnjgRec &row = gCstWnjg;
    return zem::nextNumber(MainCn,
        " Select  Max(CwjChtNo) As CwjChtNo "
        " From    CstWnjg "
        " Where   CwjKey=? "
        "   And   CwjYear=? "
        "   And   CwjMon=? "
        "   And   CwjDay=? ",
        {zem::moneyParameter(row.CwjKey), row.CwjYear, row.CwjMon, row.CwjDay}, gCstWnjg.CwjChtNo);
}

namespace {

bool postPoints(
    const QString &date, qint32 chtNo, Money key, qint32 amount, qint32 points, bool once)
{
    const zem::SlipKey receipt = zem::slipKeyOfDate(date, chtNo);
    const QString olderTable = olderSaleSlipTable(receipt.year, receipt.month);
    if (olderTable.isEmpty())
        return false;
    zem::SlipKey onMain = receipt;
    if (!zem::receiptNumberOnMain(receipt, onMain.number))
        return false;
    if (onMain.number == 0) {
        qWarning("slip store: slip %d has not reached the main database: no points posted",
            receipt.number);
        return false;
    }
    zem::BothTransaction both;
    if (!both.begin())
        return false;
    bool posted = stampCustomer(MainCn, olderTable, key, onMain, once)
        && stampCustomer(PosCn, "PanChitCs", key, receipt)
        && raiseCustomerTotals(key, amount, points);
    if (posted) {
        fillLedgerRow(onMain, date, key, amount, points);
        posted = insertLedgerRow();
    }
    // A main connection that fell back to the local database meanwhile undoes it all.
    if (!posted || OnOffLineSel != 1) {
        both.rollback();
        return false;
    }
    return both.commit();
}

} // namespace

bool DbCstJumsuAdd(const QString &date, qint32 chtNo, Money key, qint32 amount, qint32 points)
{
    return postPoints(date, chtNo, key, amount, points, false);
}

bool DbCstJumsuAddOnce(
    const QString &date, qint32 chtNo, Money key, qint32 amount, qint32 points)
{
    return postPoints(date, chtNo, key, amount, points, true);
}
