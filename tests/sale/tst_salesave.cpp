#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/errorlog.h"
#include "foundation/notifier.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/panchit.h"
#include "records/poslogs.h"
#include "sale/chitbuild.h"
#include "sale/oldjournals.h"
#include "sale/outbox.h"
#include "sale/salesave.h"
#include "sale/savehooks.h"
#include "sale/slipreload.h"
#include "sale/slipstoring.h"
#include "sale/snapshot.h"
#include "store/heldstore.h"
#include "store/approvalasks.h"
#include "store/sliprecords.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

using namespace savetest;

namespace {

const QString LocalSlips = QStringLiteral("Select count(*) From PanChitCs Where PctYear<>0");
const QString LocalLines = QStringLiteral("Select count(*) From PanGodsCs Where PcgChtNo=?");
const QString RecoverySlips = QStringLiteral("Select count(*) From PanChitCs Where PctYear=0");
const QString MainSlips = QStringLiteral("Select count(*) From PanChit");
const QString MainLines = QStringLiteral("Select count(*) From PanGods Where PcgChtNo=?");
const QString Rewrites = QStringLiteral("Select count(*) From PctWaitCs");

// Rows the local database keeps for the main one, "table count" each: on-line none once a
// save or send is done.
std::string outbox()
{
    QStringList rows;
    for (const char *table : {"PanChit", "PanGods", "PanList", "PanCard", "PanMoney", "PctWaitCs"}) {
        const qint32 count = number(PosCn, QStringLiteral("Select count(*) From %1").arg(table));
        if (count != 0)
            rows << QStringLiteral("%1 %2").arg(table).arg(count);
    }
    return rows.join(QStringLiteral(", ")).toStdString();
}

// The same after the clock tick, which drops the copies the main database took.
std::string outboxAfterTick()
{
    (void)zem::forgetDroppedCopies(1);
    return outbox();
}

class SaleSave : public SaveTest
{
protected:
    void TearDown() override
    {
        zem::beforeOnLineCheck = nullptr;
        zem::atSavePoint = nullptr;
        SaveTest::TearDown();
    }
    // A cash sale of three lines (slots 1, 2, 5) with a cash receipt of 5000 on a split of
    // 6000 taxed and 4000 tax-free, and a recovery slip of one card approval.
    static void cashSaleWithReceipt()
    {
        buildSale({1, 2, 5});
        PanMoneyCsClear();
        gPanMoneyCs.Money = won(5000);
        gPanMoneyCs.Tax = won(6000);
        gPanMoneyCs.NTax = won(4000);
        gPanMoneyCs.CardNo = QStringLiteral("01012345678901234567");
        gPanMoneyCs.CmitNo = QStringLiteral("123456789012");
        ASSERT_TRUE(ZeroChitSave(1, 1, 0));
    }
    qint32 sentFlag() const { return online() ? 1 : 0; }
};

TEST_P(SaleSave, SaleWithCashReceiptTakesTheRaisedNumberEverywhere)
{
    buildSale({1});
    ASSERT_TRUE(PanSaleSave());
    const qint32 first = gPanChitCs.ChtNo;

    // Same minute, same base number: the second sale moves to the next free one.
    cashSaleWithReceipt();
    ASSERT_TRUE(PanSaleSave());
    const qint32 raised = gPanChitCs.ChtNo;
    EXPECT_EQ(raised, first + 1);

    EXPECT_EQ(number(PosCn, LocalSlips), 2);
    EXPECT_EQ(number(PosCn, LocalLines, {raised}), 3);
    EXPECT_EQ(number(PosCn, RecoverySlips), 0) << "the recovery slip goes with the save";
    EXPECT_EQ(number(PosCn,
                  "Select count(*) From PanMoneyCs Where PmoChtNo=? And PmoChtDate='20240115' "
                  "And PmoMoney=5000 And PmoTax=3000 And PmoNTax=2000",
                  {raised}),
        1);
    EXPECT_EQ(text(PosCn, "Select PctDanNo3 From PanChitCs Where PctChtNo=?", {raised}),
        QStringLiteral("010123*********")); // the number kept masked
    EXPECT_EQ(number(PosCn, "Select PctMoneyBillNo From PanChitCs Where PctChtNo=?", {raised}),
        gPanMoneyCs.No);

    EXPECT_EQ(number(MainCn, MainSlips), 2);
    EXPECT_EQ(number(MainCn,
                  "Select count(*) From PanChit Where PctChtNo=? And PctJunsong=? And PctSss5=1",
                  {raised, sentFlag()}),
        1);
    EXPECT_EQ(number(MainCn, MainLines, {raised}), 3);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanList Where PclChtNo=?", {raised}), 1);
    // The older-format money row names the sale's final number.
    EXPECT_EQ(number(MainCn,
                  "Select count(*) From PanMoney Where PmoChtNo=? And PmoHab=5000 "
                  "And PmoTax=3000 And PmoNtx=2000 And PmoCmitNo='1234567890' And PmoJunsong=?",
                  {raised, sentFlag()}),
        1);
    if (online()) {
        EXPECT_EQ(outboxAfterTick(), "") << "the main database took it: nothing waits";
    }
}

TEST_P(SaleSave, ReturnAndReturnedSlipPointAtEachOther)
{
    buildSale({1, 2});
    ASSERT_TRUE(PanSaleSave());
    const qint32 sold = gPanChitCs.ChtNo;

    gPanChitCsOrg = gPanChitCs;
    buildSale({1, 2});
    gPanChitCsOrg.ChtNo = sold;
    PanChitNegate();
    giCashMode = -1;
    ASSERT_TRUE(PanSaleSave());
    const qint32 returned = gPanChitCs.ChtNo;
    EXPECT_EQ(gPanChitCs.Sss6, sold);
    EXPECT_EQ(gPanChitCs.Sss7, 20240115);

    const QString link = QStringLiteral(
        "Select count(*) From PanChitCs Where PctChtNo=? And PctSss6=? And PctSss7=20240115");
    EXPECT_EQ(number(PosCn, link, {returned, sold}), 1);
    EXPECT_EQ(number(PosCn, link, {sold, returned}), 1);
    EXPECT_EQ(money(MainCn, "Select PctHab From PanChit Where PctChtNo=?", {returned}),
        -gPanChitCsOrg.Hab);
}

TEST_P(SaleSave, CreditRepaymentRewritesTheSlipInPlace)
{
    buildSale({1, 2, 3});
    gPanChitCs.Money = Money();
    gPanChitCs.Oisang = gPanChitCs.Hab;
    ASSERT_TRUE(PanSaleSave());
    const qint32 credit = gPanChitCs.ChtNo;

    ASSERT_EQ(PanChitLoadById(QStringLiteral("20240115"), credit, 0), -1);
    gPanChitCsOrg = gPanChitCs;
    gPanChitCs.Oisang = Money();
    gPanChitCs.Money = gPanChitCs.Hab;
    LogPsnKey = won(88);
    giCashMode = -2;
    ASSERT_TRUE(PanSaleSave());

    EXPECT_EQ(number(PosCn, LocalSlips), 1);
    EXPECT_EQ(number(PosCn, LocalLines, {credit}), 3);
    EXPECT_EQ(number(PosCn,
                  "Select count(*) From PanChitCs Where PctChtNo=? And PctSss10=1 "
                  "And PctSss3=0 And PctPsnKey=88 And PctPosNo=3 And PctOisang=0",
                  {credit}),
        1);
    EXPECT_EQ(number(MainCn, MainSlips), 1);
    EXPECT_EQ(number(MainCn, MainLines, {credit}), 3);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanList"), 1);
    // On-line the rewrite's record goes once the main database took it; off-line it waits,
    // a record of its own, for the send to apply it after the slip.
    if (online()) {
        EXPECT_EQ(money(MainCn, "Select PctMoney From PanChit Where PctPsnKey=88"),
            gPanChitCs.Hab);
        EXPECT_EQ(outboxAfterTick(), "");
        EXPECT_EQ(number(PosCn, Rewrites), 0);
    } else {
        EXPECT_EQ(number(PosCn, Rewrites), 1);
    }
}

TEST_P(SaleSave, OnLineFlagChangingUnderTheSaveStoresNothing)
{
    cashSaleWithReceipt();
    const qint32 flag = OnOffLineSel;
    zem::beforeOnLineCheck = [] { OnOffLineSel = OnOffLineSel == 1 ? 2 : 1; };
    EXPECT_FALSE(PanSaleSave());
    EXPECT_EQ(number(PosCn, LocalSlips), 0);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoneyCs Where PmoYear<>0"), 0);
    EXPECT_EQ(number(PosCn, RecoverySlips), 1);
    // The approved receipt waits with the recovery slip.
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoneyCs Where PmoYear=0"), 1);
    EXPECT_EQ(number(MainCn, MainSlips), 0);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney"), 0);
    if (online()) {
        EXPECT_EQ(outboxAfterTick(), "");
    }

    zem::beforeOnLineCheck = nullptr;
    OnOffLineSel = flag;
    ASSERT_TRUE(PanSaleSave());
    EXPECT_EQ(number(PosCn, LocalSlips), 1);
    EXPECT_EQ(number(MainCn, MainSlips), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoneyCs"), 1);
}

// A file an earlier version kept beside the local database may stand for a write the main
// database holds alone: it is moved aside, never deleted nor read, and told once; one
// already aside stays as it is, and the till goes on saving.
TEST_P(SaleSave, OldJournalsAreKeptAsideAndTold)
{
    const QString base = QFileInfo(PosCn.databaseName()).absoluteFilePath();
    const struct
    {
        const char *suffix;
        const char *keptAs;
    } files[] = {{".salesave", ".salesave.unread-2"}, {".salesave-1", ".salesave-1.unread"},
        {".closing", ".closing.unread"}, {".delivery", ".delivery.unread"}};
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // One of an earlier start already aside.
    ASSERT_TRUE(write(base + ".salesave.unread", "earlier"));
    for (const auto &f : files)
        ASSERT_TRUE(write(base + f.suffix, QByteArray("journal") + f.suffix));
    QStringList told;
    {
        const zemtest::CashierRecorder recorder(&told);
        EXPECT_TRUE(zem::keepOldJournals());
        EXPECT_TRUE(zem::keepOldJournals()) << "nothing left to move";
    }
    ASSERT_EQ(told.size(), 4);
    for (const auto &f : files) {
        SCOPED_TRACE(f.suffix);
        EXPECT_FALSE(QFile::exists(base + f.suffix));
        QFile kept(base + f.keptAs);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("journal") + f.suffix);
        const QString name = QFileInfo(kept).fileName();
        EXPECT_EQ(std::count_if(told.begin(), told.end(),
                      [&name](const QString &text) {
                          return text
                              == QStringLiteral("* 저장기록 파일을 읽을 수 없어 따로 보관했습니다 "
                                                "(%1) - 관리자에게 알리세요 !")
                                     .arg(name);
                      }),
            1);
    }
    QFile earlier(base + ".salesave.unread");
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");
    buildSale({1});
    EXPECT_TRUE(PanSaleSave());
    EXPECT_EQ(number(PosCn, LocalSlips), 1);
}

TEST_P(SaleSave, RecoverySlipCarriesModeApprovalsAndPlace)
{
    buildSale({1, 2, 5});
    gPanChitCsOrg.Date = QStringLiteral("20240110");
    gPanChitCsOrg.ChtNo = 4321;
    giCashMode = -1;
    const ChitHead head = gPanChitCs;
    const QString recovery = QStringLiteral(
        "Select PctCommit From PanChitCs Where PctYear=0 And PctMon=0 And PctDay=0 "
        "And PctChtNo=0 And PctDate='00000000' And PctJunsong=-1 And PctWrtDate='20240110' "
        "And PctOnLineChk=4321");
    for (const auto &[a, b, commit] : {std::tuple {1, 0, 10}, {1, 1, 11}, {0, 1, 1}}) {
        ASSERT_TRUE(ZeroChitSave(1, a, b));
        EXPECT_EQ(number(PosCn, recovery), commit);
        EXPECT_EQ(number(PosCn, RecoverySlips), 1);
        EXPECT_EQ(number(PosCn, LocalLines, {0}), 3);
        // The sale in memory keeps its own date and number.
        EXPECT_EQ(gPanChitCs.ChtNo, head.ChtNo);
        EXPECT_EQ(gPanChitCs.WrtDate, head.WrtDate);
        EXPECT_EQ(gPanGodsCs[3].Year, 2024);
        EXPECT_EQ(gPanGodsCs[3].ChtNo, head.ChtNo);
    }
    ASSERT_TRUE(ZeroChitSave(0, 0, 0));
    EXPECT_EQ(number(PosCn, RecoverySlips), 0);
    EXPECT_EQ(number(PosCn, LocalLines, {0}), 0);
}

TEST_P(SaleSave, CashReceiptIssuedAndCancelledForAStoredSlip)
{
    buildSale({1, 2});
    ASSERT_TRUE(PanSaleSave());
    const qint32 chtNo = gPanChitCs.ChtNo;
    const QString mark = QStringLiteral("Select PctSss5 From PanChit Where PctChtNo=?");

    PanMoneyCsClear();
    gPanMoneyCs.Money = gPanChitCs.Hab;
    gPanMoneyCs.CardNo = QStringLiteral("01099998888");
    ASSERT_TRUE(PanMoneySave(QString(), 0));
    const qint32 issued = gPanMoneyCs.No;
    EXPECT_EQ(
        number(PosCn, "Select PctMoneyBillNo From PanChitCs Where PctChtNo=?", {chtNo}), issued);
    EXPECT_EQ(number(MainCn, mark, {chtNo}), online() ? 1 : 0);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney Where PmoChtNo=?", {chtNo}), 1);

    PanMoneyCsClear();
    gPanMoneyCs.Money = -gPanChitCs.Hab;
    ASSERT_TRUE(PanMoneySave(QString(), 0));
    EXPECT_EQ(number(PosCn,
                  "Select count(*) From PanChitCs Where PctChtNo=? And PctMoneyBillNo=0 "
                  "And PctSss8=0",
                  {chtNo}),
        1);
    EXPECT_EQ(number(MainCn, mark, {chtNo}), 0);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoneyCs Where PmoMoney<0"), 1);
    if (online()) {
        EXPECT_EQ(outboxAfterTick(), "");
    }
    // Off-line both marks wait as records of their own, in their order.
    EXPECT_EQ(number(PosCn, Rewrites), online() ? 0 : 2) << "both marks reached the main database";
}

// Every main commit that makes a sale or a money slip waits for the main database's disk
// (the till drops its copy after it), whatever action rows its transaction holds. Read in
// the open main transaction, the local database committed already.
TEST_P(SaleSave, SaleAndMoneySlipCommitsWaitForTheMainDisk)
{
    if (!online())
        GTEST_SKIP() << "off-line the main connection is the local database";
    const QString durable = zem::isPostgres(MainCn) ? QStringLiteral("on") : QStringLiteral("2");
    const struct
    {
        const char *save;
        std::function<bool()> run;
    } saves[] {
        {"sale with a cash receipt",
            [] {
                cashSaleWithReceipt();
                return PanSaleSave();
            }},
        {"cash receipt of a stored slip",
            [] {
                PanMoneyCsClear();
                gPanMoneyCs.Money = gPanChitCs.Hab;
                gPanMoneyCs.CardNo = QStringLiteral("01099998888");
                return PanMoneySave(QString(), 0);
            }},
    };
    for (const auto &save : saves) {
        SCOPED_TRACE(save.save);
        QStringList seen;
        zem::atSavePoint = [&seen](zem::SavePoint point) {
            if (point != zem::SavePoint::BetweenCommits)
                return;
            EXPECT_TRUE(zem::mainInTransaction());
            seen << text(MainCn,
                zem::isPostgres(MainCn) ? "Select current_setting('synchronous_commit')"
                                        : "PRAGMA synchronous");
        };
        ASSERT_TRUE(save.run());
        zem::atSavePoint = nullptr;
        EXPECT_EQ(seen, QStringList({durable}));
    }
    EXPECT_EQ(number(MainCn, MainSlips), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney"), 2);
}

TEST_P(SaleSave, ClosingCopyNumberedOnTheMainDatabase)
{
    for (int closing = 1; closing <= 2; ++closing) {
        TemDataCsClear();
        dateClosing(gTemDataCs);
        gTemDataCs.TemChtNo = 7;
        gTemDataCs.TemHab = won(1000 * closing);
        ASSERT_TRUE(TerminateDepositSave());
    }
    EXPECT_EQ(money(MainCn, "Select TemHab From TemData Where TemChtNo=2"), won(2000));
}

TEST(SaleSaveTaxFit, SplitFollowsTheCashAmount)
{
    struct Case
    {
        qint64 money, tax, ntax, ztax;
        qint64 fitTax, fitNtax, fitZtax, gum, buga;
    };
    const Case cases[] = {
        {10000, 6000, 4000, 0, 6000, 4000, 0, 0, 0}, // already adds up: left alone
        {5000, 6000, 4000, 0, 3000, 2000, 0, 2727, 273}, {1000, 0, 0, 0, 1000, 0, 0, 909, 91},
        {1000, 300, 300, 300, 334, 333, 333, 304, 30}, // remainder lands on Tax
        {-5000, 6000, 4000, 0, -3000, -2000, 0, -2727, -273}, // cancelled receipt
    };
    for (const Case &c : cases) {
        PanMoneyCsClear();
        gPanMoneyCs.Money = won(c.money);
        gPanMoneyCs.Tax = won(c.tax);
        gPanMoneyCs.NTax = won(c.ntax);
        gPanMoneyCs.ZTax = won(c.ztax);
        PanMoneyTaxFit();
        EXPECT_EQ(gPanMoneyCs.Tax, won(c.fitTax)) << c.money << "/" << c.tax;
        EXPECT_EQ(gPanMoneyCs.NTax, won(c.fitNtax)) << c.money;
        EXPECT_EQ(gPanMoneyCs.ZTax, won(c.fitZtax)) << c.money;
        EXPECT_EQ(gPanMoneyCs.Gum, won(c.gum)) << c.money;
        EXPECT_EQ(gPanMoneyCs.Buga, won(c.buga)) << c.money;
    }
}

// A full card number handed to the save reaches no table, no copy kept for the main
// database and no log text: only its first six and last four digits.
TEST_P(SaleSave, FullCardNumbersAreKeptOnlyMasked)
{
    const QString full1 = QStringLiteral("9490941234561234");
    const QString masked1 = QStringLiteral("949094******1234");
    const QString full2 = QStringLiteral("5310721234567890");
    const QString masked2 = QStringLiteral("531072******7890");
    const auto fullIn = [&](const QByteArray &bytes) {
        for (const QString &full : {full1, full2}) {
            QByteArray utf16(reinterpret_cast<const char *>(full.utf16()), full.size() * 2);
            QByteArray swapped = utf16;
            for (qsizetype i = 0; i + 1 < swapped.size(); i += 2)
                std::swap(swapped[i], swapped[i + 1]);
            if (bytes.contains(full.toUtf8()) || bytes.contains(utf16) || bytes.contains(swapped))
                return true;
        }
        return false;
    };
    buildSale({1, 2});
    gPanChitCs.Card = gPanChitCs.Hab;
    gPanChitCs.Card1 = won(1000);
    gPanChitCs.CardNo1 = full1;
    gPanChitCs.CdComNo1 = 12;
    gPanChitCs.Card2 = gPanChitCs.Hab - won(1000);
    gPanChitCs.CardNo2 = full2;
    gPanChitCs.CdComNo2 = 345;
    PanMoneyCsClear();
    gPanMoneyCs.Money = won(1000);
    gPanMoneyCs.CardNo = full1;
    ASSERT_TRUE(ZeroChitSave(1, 1, 1));
    EXPECT_EQ(text(PosCn, "Select PctCardNo1 From PanChitCs Where PctYear=0"), masked1);
    EXPECT_EQ(text(PosCn, "Select PctCardNo2 From PanChitCs Where PctYear=0"), masked2);

    // The rows the local database keeps for the main one, as the save committed them.
    QByteArray kept;
    zem::atSavePoint = [&kept](zem::SavePoint point) {
        if (point != zem::SavePoint::Committed)
            return;
        for (const char *sql : {"Select PctCardNo From PanChit", "Select PcdCardNo From PanCard",
                 "Select PmoCardNo From PanMoney"}) {
            QSqlQuery query = zemtest::runSql(PosCn, QString::fromLatin1(sql));
            while (query.next())
                kept += query.value(0).toString().toUtf8() + '\n';
        }
    };
    ASSERT_TRUE(PanSaleSave());
    zem::atSavePoint = nullptr;
    EXPECT_TRUE(kept.contains(masked1.toUtf8()));
    EXPECT_TRUE(kept.contains(masked2.toUtf8()));
    EXPECT_FALSE(fullIn(kept));
    EXPECT_FALSE(fullIn(PanSaleToText().toUtf8())); // the action log's sale text

    const qint32 saved = gPanChitCs.ChtNo;
    const QString head = QStringLiteral("Select %1 From PanChitCs Where PctYear<>0");
    EXPECT_EQ(text(PosCn, head.arg("PctCardNo1")), masked1);
    EXPECT_EQ(text(PosCn, head.arg("PctCardNo2")), masked2);
    EXPECT_EQ(text(PosCn, head.arg("PctDanNo3")), masked1.left(15));
    EXPECT_EQ(text(PosCn, "Select PmoCardNo From PanMoneyCs"), masked1);
    EXPECT_EQ(text(MainCn, "Select PcdCardNo From PanCard Where PcdSeqNo=1"), masked1);
    EXPECT_EQ(text(MainCn, "Select PcdCardNo From PanCard Where PcdSeqNo=2"), masked2);
    EXPECT_EQ(text(MainCn, "Select PmoCardNo From PanMoney"), masked1);

    // One approval: the older-format head carries the number itself.
    buildSale({3});
    gPanChitCs.Card = gPanChitCs.Card1 = gPanChitCs.Hab;
    gPanChitCs.CardNo1 = full2;
    ASSERT_TRUE(PanSaleSave());
    EXPECT_EQ(text(MainCn, "Select PctCardNo From PanChit Where PctChtNo<>?", {saved}), masked2);
}

// A save whose commits meet a fault, on two databases. The local database commits first:
// what it refuses is stored nowhere; what it took is stored, and the main database's part
// follows by the send when the main commit does not go through.
class InterruptedSave : public SaleSave
{
protected:
    void SetUp() override
    {
        SaleSave::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        zemtest::DbFixture::exec(PosCn,
            {"PRAGMA foreign_keys = ON",
                "Create Table FaultParent (Id Integer Primary Key)",
                "Create Table FaultChild (Id Integer References FaultParent (Id) "
                "Deferrable Initially Deferred)"});
    }
};

// The local commit is refused: a row the deferred key rejects joins the local transaction.
void refuseLocalCommit()
{
    zem::atSavePoint = [](zem::SavePoint point) {
        if (point == zem::SavePoint::LocalCommit)
            exec(PosCn, "Insert Into FaultChild Values (1)");
    };
}

// The main commit goes through and its answer is lost: the save's copy is not dropped,
// as if the program stopped right after the main commit.
void loseTheMainAnswer()
{
    zem::atSavePoint = [](zem::SavePoint point) {
        if (point != zem::SavePoint::Committed)
            return;
        for (const char *table : {"PanChit", "PanMoney", "PctWaitCs"}) {
            exec(PosCn, QStringLiteral("Create Trigger Keep%1 Before Delete On %1 "
                                       "Begin Select Raise(Abort, 'kept'); End")
                            .arg(table));
        }
    };
}

void answerNoLongerLost()
{
    for (const char *table : {"PanChit", "PanMoney", "PctWaitCs"})
        exec(PosCn, QStringLiteral("Drop Trigger If Exists Keep%1").arg(table));
}

// The main connection breaks: a PostgreSQL server ends its session, a SQLite file's handle
// goes.
void cutMainConnection()
{
    if (!zem::isPostgres(MainCn)) {
        QSqlDatabase(MainCn).close();
        return;
    }
    const qint32 session = number(MainCn, "Select pg_backend_pid()");
    {
        QSqlDatabase killer = QSqlDatabase::cloneDatabase(MainCn, QStringLiteral("Killer"));
        ASSERT_TRUE(killer.open());
        exec(killer, "Select pg_terminate_backend(?)", {session});
        killer.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Killer"));
}

// What the stored sales add up to on one side: the local tables, or the main database's.
struct Stored
{
    qint32 heads = 0, money = 0, marks = 0;
    Money paid;
    bool operator==(const Stored &) const = default;
};

Stored storedLocally()
{
    return {number(PosCn, LocalSlips),
        number(PosCn, "Select count(*) From PanMoneyCs Where PmoYear<>0"),
        number(PosCn, "Select count(*) From PanChitCs Where PctYear<>0 And PctMoneyBillNo<>0"),
        money(PosCn, "Select Coalesce(Sum(PctMoney), 0) From PanChitCs Where PctYear<>0")};
}

Stored storedOnMain()
{
    return {number(MainCn, MainSlips), number(MainCn, "Select count(*) From PanMoney"),
        number(MainCn, "Select Coalesce(Sum(PctSss5), 0) From PanChit"),
        money(MainCn, "Select Coalesce(Sum(PctMoney), 0) From PanChit")};
}

Stored added(const Stored &after, const Stored &before)
{
    return {after.heads - before.heads, after.money - before.money, after.marks - before.marks,
        after.paid - before.paid};
}

void PrintTo(const Stored &s, std::ostream *os)
{
    *os << "{heads " << s.heads << ", money slips " << s.money << ", marks " << s.marks
        << ", paid ";
    PrintTo(s.paid, os);
    *os << "}";
}

enum class Fault { LocalRefused, MainRefused, AnswerLost, CutOff };

// A cash receipt of the whole amount for the stored slip of that number, loaded.
void buildReceiptFor(qint32 chtNo)
{
    ASSERT_EQ(PanChitLoadById(QStringLiteral("20240115"), chtNo, 0), -1);
    PanMoneyCsClear();
    gPanMoneyCs.Money = gPanChitCs.Hab;
    gPanMoneyCs.CardNo = QStringLiteral("01099998888");
}

// A cash sale of two lines, stored without a fault.
void storeSale(qint64 price)
{
    buildSale({1, 2}, price);
    PanMoneyCsClear();
    giCashMode = 0;
    ASSERT_TRUE(PanSaleSave());
}

// Every kind of save meets every fault: once the fault is gone (written again when nothing
// was stored) and everything is sent, it is stored once on each database, nothing waits,
// its recovery slip, held copy and answered card request went with it, and a second send
// adds nothing.
TEST_P(InterruptedSave, EverySaveEndsOnceOnEachDatabaseWhateverItsCommitsMeet)
{
    struct Path
    {
        const char *name;
        // Stores what the save needs, then builds it; a price of its own for every round, so
        // no two sales of the same second look alike to the send.
        void (*prepare)(qint64 price);
        bool (*save)();
        qint32 heads, moneySlips, marks;
    };
    const Path paths[] = {
        {"cash sale with a cash receipt, paid from a held copy",
            [](qint64 price) {
                buildSale({1, 2, 5}, price);
                ASSERT_TRUE(WatChitSave(1));
                zem::setPaymentHeldCopy(gWatChitCs.Date, gWatChitCs.ChtNo);
                PanMoneyCsClear();
                gPanMoneyCs.Money = won(5000);
                gPanMoneyCs.Tax = won(5000);
                gPanMoneyCs.CardNo = QStringLiteral("01012345678901234567");
                giCashMode = 0;
            },
            PanSaleSave, 1, 1, 1},
        {"return",
            [](qint64 price) {
                storeSale(price);
                const qint32 sold = gPanChitCs.ChtNo;
                buildSale({1, 2}, price);
                gPanChitCsOrg.ChtNo = sold;
                PanChitNegate();
                giCashMode = -1;
            },
            PanSaleSave, 1, 0, 0},
        {"credit repayment",
            [](qint64 price) {
                buildSale({1, 2, 3}, price);
                PanMoneyCsClear();
                gPanChitCs.Money = Money();
                gPanChitCs.Oisang = gPanChitCs.Hab;
                giCashMode = 0;
                ASSERT_TRUE(PanSaleSave());
                ASSERT_EQ(PanChitLoadById(QStringLiteral("20240115"), gPanChitCs.ChtNo, 0), -1);
                gPanChitCsOrg = gPanChitCs;
                gPanChitCs.Oisang = Money();
                gPanChitCs.Money = gPanChitCs.Hab;
                giCashMode = -2;
            },
            PanSaleSave, 0, 0, 0},
        {"cash receipt of a stored slip",
            [](qint64 price) {
                storeSale(price);
                ASSERT_NO_FATAL_FAILURE(buildReceiptFor(gPanChitCs.ChtNo));
            },
            [] { return PanMoneySave({}, 0); }, 0, 1, 1},
    };
    const QString recoverySlips = RecoverySlips;
    const QString heldCopies = QStringLiteral("Select count(*) From WatChitCs");
    const QString asks = QStringLiteral("Select count(*) From VanAskCs");
    qint64 price = 1000;
    for (const Fault fault : {Fault::LocalRefused, Fault::MainRefused, Fault::AnswerLost, Fault::CutOff}) {
        for (const Path &path : paths) {
            SCOPED_TRACE(::testing::Message() << path.name << ", fault " << int(fault));
            price += 100;
            ASSERT_NO_FATAL_FAILURE(path.prepare(price));
            ASSERT_TRUE(ZeroChitSave(1, 1, 0));
            zem::forgetAnsweredAsks();
            zem::ApprovalAsk ask;
            ask.kind = zem::AskKind::Money;
            ask.amount = gPanMoneyCs.Money;
            ASSERT_TRUE(zem::keepApprovalAsk(ask));
            zem::noteAnsweredAsk(ask.no); // granted: the save that stores it drops it
            const qint32 held = number(PosCn, heldCopies);
            const Stored localBefore = storedLocally();
            const Stored mainBefore = storedOnMain();
            const Stored expected {path.heads, path.moneySlips, path.marks,
                giCashMode == -2 ? gPanChitCs.Hab : (path.heads ? gPanChitCs.Money : Money())};
            ASSERT_EQ(outboxAfterTick(), "");

            switch (fault) {
            case Fault::LocalRefused:
                refuseLocalCommit();
                EXPECT_FALSE(path.save());
                EXPECT_EQ(LastErrMark, "?");
                zem::atSavePoint = nullptr;
                EXPECT_EQ(storedLocally(), localBefore) << "nothing stored anywhere";
                EXPECT_EQ(storedOnMain(), mainBefore);
                EXPECT_EQ(outboxAfterTick(), "");
                EXPECT_EQ(number(PosCn, recoverySlips), 1) << "the approvals wait with it";
                EXPECT_EQ(number(PosCn, heldCopies), held);
                EXPECT_EQ(number(PosCn, asks), 1);
                // The fault gone, the cashier writes again.
                EXPECT_TRUE(path.save());
                break;
            case Fault::MainRefused:
                savetest::holdMainSaleFault();
                EXPECT_TRUE(path.save()) << "stored locally: the sale is complete";
                EXPECT_EQ(added(storedLocally(), localBefore), expected);
                EXPECT_EQ(storedOnMain(), mainBefore);
                EXPECT_NE(outbox(), "") << "its copy waits";
                EXPECT_FALSE(zem::sendWaiting()) << "refused again while the fault stays";
                savetest::dropMainSaleFault();
                break;
            case Fault::AnswerLost:
                loseTheMainAnswer();
                EXPECT_TRUE(path.save());
                zem::atSavePoint = nullptr;
                EXPECT_EQ(added(storedOnMain(), mainBefore), expected);
                EXPECT_NE(outbox(), "") << "its copy is still here";
                answerNoLongerLost();
                break;
            case Fault::CutOff:
                zem::atSavePoint = [](zem::SavePoint point) {
                    if (point == zem::SavePoint::LocalCommit)
                        cutMainConnection();
                };
                EXPECT_TRUE(path.save());
                zem::atSavePoint = nullptr;
                EXPECT_EQ(OnOffLineSel, 2) << "the till went off-line";
                EXPECT_TRUE(zem::mainSharesLocal());
                EXPECT_EQ(added(storedLocally(), localBefore), expected);
                // Back on-line.
                gsSetMainDB = db->mainText();
                OnOffLineSel = 1;
                MainCn = QSqlDatabase();
                ASSERT_EQ(DbOpen(0, 0), 0);
                EXPECT_EQ(storedOnMain(), mainBefore);
                break;
            }
            EXPECT_EQ(number(PosCn, recoverySlips), 0);
            EXPECT_EQ(number(PosCn, heldCopies), 0);
            EXPECT_EQ(number(PosCn, asks), 0);
            for (int send = 0; send < 2; ++send) {
                EXPECT_TRUE(zem::sendWaiting()) << "send " << send;
                EXPECT_EQ(added(storedLocally(), localBefore), expected) << "send " << send;
                EXPECT_EQ(added(storedOnMain(), mainBefore), expected) << "send " << send;
                EXPECT_EQ(outboxAfterTick(), "") << "send " << send;
            }
            zem::setPaymentHeldCopy({}, 0);
        }
    }
}

// The main database refuses a sale: the next save sends it ahead of itself and is saved as
// itself, under a number of its own; each once on each database.
TEST_P(InterruptedSave, WaitingSaleIsSentAheadOfTheNextSave)
{
    cashSaleWithReceipt();
    savetest::holdMainSaleFault();
    ASSERT_TRUE(PanSaleSave());
    savetest::dropMainSaleFault();
    const qint32 first = gPanChitCs.ChtNo;
    const Money firstTotal = gPanChitCs.Hab;
    EXPECT_EQ(number(PosCn, LocalSlips), 1);
    EXPECT_EQ(number(MainCn, MainSlips), 0);
    EXPECT_EQ(number(PosCn, RecoverySlips), 0) << "it went with the local commit";

    buildSale({1, 2, 3, 4}, 2000);
    PanMoneyCsClear();
    const Money total = gPanChitCs.Hab;
    EXPECT_TRUE(PanSaleSave());
    EXPECT_EQ(gPanChitCs.Hab, total);
    EXPECT_NE(gPanChitCs.ChtNo, first);
    EXPECT_EQ(number(PosCn, LocalSlips), 2);
    EXPECT_EQ(number(MainCn, MainSlips), 2);
    EXPECT_EQ(number(MainCn, MainLines, {first}), 3);
    EXPECT_EQ(number(MainCn, MainLines, {gPanChitCs.ChtNo}), 4);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney"), 1);
    EXPECT_EQ(money(MainCn, "Select Sum(PctHab) From PanChit"), firstTotal + total);
    EXPECT_EQ(
        money(PosCn, "Select Sum(PctHab) From PanChitCs Where PctYear<>0"), firstTotal + total);
    EXPECT_EQ(outboxAfterTick(), "");
}

TEST_P(InterruptedSave, NeitherCommittedKeepsTheRecoverySlip)
{
    cashSaleWithReceipt();
    zem::beforeOnLineCheck = [] {
        QSqlDatabase(MainCn).rollback();
        QSqlDatabase(PosCn).rollback();
    };
    EXPECT_FALSE(PanSaleSave());
    EXPECT_EQ(number(PosCn, LocalSlips), 0);
    EXPECT_EQ(number(MainCn, MainSlips), 0);
    EXPECT_EQ(number(PosCn, "Select PctCommit From PanChitCs Where PctYear=0"), 10);
    EXPECT_EQ(outboxAfterTick(), "");

    zem::beforeOnLineCheck = nullptr;
    EXPECT_TRUE(PanSaleSave());
    EXPECT_EQ(number(PosCn, LocalSlips), 1);
    EXPECT_EQ(number(MainCn, MainSlips), 1);
}

// The send ahead of a save that then stores nothing leaves the payment in progress its
// recovery slip: its approvals stay until its own save commits.
TEST_P(InterruptedSave, SendAheadKeepsTheRecoverySlipOfThePaymentInProgress)
{
    buildSale({1, 2});
    savetest::holdMainSaleFault();
    ASSERT_TRUE(PanSaleSave());
    savetest::dropMainSaleFault();
    buildSale({1, 2, 3}, 2000);
    ASSERT_TRUE(ZeroChitSave(1, 1, 0));
    zem::beforeOnLineCheck = [] { OnOffLineSel = 2; };
    EXPECT_FALSE(PanSaleSave());
    EXPECT_EQ(number(MainCn, MainSlips), 1) << "the earlier sale, sent";
    EXPECT_EQ(number(PosCn, LocalSlips), 1);
    EXPECT_EQ(number(PosCn, RecoverySlips), 1);

    zem::beforeOnLineCheck = nullptr;
    OnOffLineSel = 1;
    EXPECT_TRUE(PanSaleSave());
    EXPECT_EQ(number(PosCn, LocalSlips), 2);
    EXPECT_EQ(number(MainCn, MainSlips), 2);
    EXPECT_EQ(number(PosCn, RecoverySlips), 0);
}

// A two-approval head leaves the single-card columns empty: a fill of an earlier sale left
// in the write record must not hide the copy already on the main database from the send.
TEST_P(InterruptedSave, TwoCardSaleOnMainIsFoundAfterAnotherFill)
{
    buildSale({1, 2});
    gPanChitCs.Card1 = won(1000);
    gPanChitCs.CdComNo1 = 12;
    gPanChitCs.Card2 = gPanChitCs.Hab - won(1000);
    gPanChitCs.CdComNo2 = 345;
    loseTheMainAnswer();
    ASSERT_TRUE(PanSaleSave());
    zem::atSavePoint = nullptr;
    answerNoLongerLost();
    gPanChitW.PctCdComName = QStringLiteral("earlier card");
    EXPECT_TRUE(zem::sendWaiting());
    EXPECT_EQ(number(PosCn, LocalSlips), 1);
    EXPECT_EQ(number(MainCn, MainSlips), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanCard"), 2);
    EXPECT_EQ(outboxAfterTick(), "");
}

// Texts go through the outbox as they were: a card company's name with braces reaches the
// main database unchanged when its copy is sent later.
TEST_P(InterruptedSave, TextsWithBracesReachTheMainDatabaseUnchanged)
{
    const QString company = QStringLiteral("{BC}카드");
    buildSale({1, 2});
    gPanChitCs.Card = gPanChitCs.Card1 = gPanChitCs.Hab;
    gPanChitCs.CdComName1 = company;
    gPanChitCs.Card1Msg2 = QStringLiteral("승인}{완료");
    savetest::holdMainSaleFault();
    ASSERT_TRUE(PanSaleSave());
    savetest::dropMainSaleFault();
    EXPECT_TRUE(zem::sendWaiting());
    EXPECT_EQ(text(MainCn, "Select PctCdComName From PanChit"), company);
    EXPECT_EQ(text(PosCn, "Select PctCdComName1 From PanChitCs Where PctYear<>0"), company);
    EXPECT_EQ(text(PosCn, "Select PctCard1Msg2 From PanChitCs Where PctYear<>0"),
        QStringLiteral("승인}{완료"));
}

// The send reads and writes its own copies of the stored slips: the sale in progress stays
// as it is, whether a slip or a rewrite was sent.
TEST_P(InterruptedSave, SendingLeavesTheSaleInProgressAlone)
{
    buildSale({1, 2});
    ASSERT_TRUE(PanSaleSave());
    const qint32 stored = gPanChitCs.ChtNo;
    ASSERT_NO_FATAL_FAILURE(buildReceiptFor(stored));
    savetest::holdMainSaleFault();
    ASSERT_TRUE(PanMoneySave({}, 0));
    buildSale({3}, 3000);
    ASSERT_TRUE(PanSaleSave());
    savetest::dropMainSaleFault();
    ASSERT_EQ(number(PosCn, Rewrites), 1);

    buildSale({1, 2, 3, 4}, 2000);
    gPanChitCsOrg.ChtNo = 4321;
    PanMoneyCsClear();
    gPanMoneyCs.Money = won(700);
    const QString sale = PanSaleToText();
    EXPECT_TRUE(zem::sendWaiting());
    EXPECT_EQ(PanSaleToText(), sale);
    EXPECT_EQ(gPanMoneyCs.Money, won(700));
    EXPECT_EQ(gPanChitCsOrg.ChtNo, 4321);
    EXPECT_EQ(number(MainCn, "Select PctSss5 From PanChit Where PctChtNo=?", {stored}), 1);
    EXPECT_EQ(number(MainCn, MainSlips), 2);
    EXPECT_EQ(outboxAfterTick(), "");
}

// A sale and a cash receipt whose main commits were refused wait through an off-line run,
// where sales of the same minute begin at the waiting sale's number and take others; back
// on-line the send delivers everything once.
TEST_P(InterruptedSave, WaitingThroughAnOffLineRunIsSentOnceOnLine)
{
    buildSale({1, 2});
    ASSERT_TRUE(PanSaleSave());
    const qint32 receipted = gPanChitCs.ChtNo;
    savetest::holdMainSaleFault();
    buildSale({1, 2}, 1500);
    ASSERT_TRUE(PanSaleSave());
    const qint32 waiting = gPanChitCs.ChtNo;
    ASSERT_NO_FATAL_FAILURE(buildReceiptFor(receipted));
    ASSERT_TRUE(PanMoneySave({}, 0));
    savetest::dropMainSaleFault();
    EXPECT_EQ(number(MainCn, MainSlips), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney"), 0);

    const QSqlDatabase main = MainCn;
    MainCn = PosCn;
    OnOffLineSel = 2;
    QList<qint32> numbers {receipted, waiting};
    for (qint64 price : {2000, 3000}) {
        buildSale({1}, price);
        PanMoneyCsClear();
        gPanChitCs.ChtNo = waiting; // a sale of the same minute starts from the same number
        ASSERT_TRUE(PanSaleSave()) << "off-line sale of " << price;
        EXPECT_FALSE(numbers.contains(gPanChitCs.ChtNo));
        numbers << gPanChitCs.ChtNo;
    }

    MainCn = main;
    OnOffLineSel = 1;
    for (int send = 0; send < 2; ++send) {
        EXPECT_TRUE(zem::sendWaiting());
        EXPECT_EQ(number(PosCn, LocalSlips), 4);
        EXPECT_EQ(number(MainCn, MainSlips), 4);
        EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney"), 1);
        EXPECT_EQ(number(MainCn, "Select PctSss5 From PanChit Where PctChtNo=?", {receipted}), 1);
        EXPECT_EQ(number(MainCn, MainLines, {waiting}), 2);
        EXPECT_EQ(outboxAfterTick(), "");
    }
}

// Off-line, a rewrite of a slip the main database already holds (its local copy long sent)
// is kept as a record; back on-line the send applies it once.
TEST_P(InterruptedSave, OffLineRewriteOfASentSlipIsAppliedOnceOnLine)
{
    buildSale({1, 2, 3});
    PanMoneyCsClear();
    gPanChitCs.Money = Money();
    gPanChitCs.Oisang = gPanChitCs.Hab;
    ASSERT_TRUE(PanSaleSave());
    const qint32 credit = gPanChitCs.ChtNo;
    const Money total = gPanChitCs.Hab;
    buildSale({4});
    ASSERT_TRUE(PanSaleSave());
    const qint32 receipted = gPanChitCs.ChtNo;
    ASSERT_EQ(outboxAfterTick(), "");

    const QSqlDatabase main = MainCn;
    MainCn = PosCn;
    OnOffLineSel = 2;
    ASSERT_EQ(PanChitLoadById(QStringLiteral("20240115"), credit, 0), -1);
    gPanChitCsOrg = gPanChitCs;
    gPanChitCs.Oisang = Money();
    gPanChitCs.Money = gPanChitCs.Hab;
    giCashMode = -2;
    ASSERT_TRUE(PanSaleSave());
    giCashMode = 0;
    ASSERT_NO_FATAL_FAILURE(buildReceiptFor(receipted));
    ASSERT_TRUE(PanMoneySave({}, 0));
    EXPECT_EQ(number(PosCn, "Select count(*) From PctWaitCs Where PcwKind=1 And PcwChtNo=?",
                  {credit}),
        1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PctWaitCs Where PcwKind=2 And PcwChtNo=? "
                            "And PcwMark=1",
                  {receipted}),
        1);

    MainCn = main;
    OnOffLineSel = 1;
    for (int send = 0; send < 2; ++send) {
        EXPECT_TRUE(zem::sendWaiting());
        EXPECT_EQ(money(MainCn, "Select PctMoney From PanChit Where PctChtNo=?", {credit}), total);
        EXPECT_EQ(money(MainCn, "Select PctOisang From PanChit Where PctChtNo=?", {credit}),
            Money());
        EXPECT_EQ(number(MainCn, "Select PctSss5 From PanChit Where PctChtNo=?", {receipted}), 1);
        EXPECT_EQ(number(MainCn, MainSlips), 2);
        EXPECT_EQ(number(MainCn, "Select count(*) From PanList"), 2);
        EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney"), 1);
        EXPECT_EQ(outboxAfterTick(), "");
    }
}

} // namespace

SAVE_SETUPS(SaleSave);
INSTANTIATE_TEST_SUITE_P(TwoDatabases, InterruptedSave,
    ::testing::Values(savetest::Setup::SqliteMain, savetest::Setup::PostgresMain),
    savetest::setupName);
