#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/errorlog.h"
#include "foundation/notifier.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/panchit.h"
#include "sale/chitbuild.h"
#include "sale/salesave.h"
#include "sale/savehooks.h"
#include "sale/slipreload.h"
#include "sale/snapshot.h"
#include "store/approvalasks.h"
#include "store/chitwrite.h"
#include "store/sliprecords.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include <memory>

using namespace savetest;

namespace {

const QString LocalSlips = QStringLiteral("Select count(*) From PanChitCs Where PctYear<>0");
const QString LocalLines = QStringLiteral("Select count(*) From PanGodsCs Where PcgChtNo=?");
const QString RecoverySlips = QStringLiteral("Select count(*) From PanChitCs Where PctYear=0");
const QString MainSlips = QStringLiteral("Select count(*) From PanChit");
const QString MainLines = QStringLiteral("Select count(*) From PanGods Where PcgChtNo=?");

class SaleSave : public SaveTest
{
protected:
    void TearDown() override
    {
        zem::beforeOnLineCheck = nullptr;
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
    EXPECT_EQ(money(MainCn, "Select PctMoney From PanChit Where PctPsnKey=88"), gPanChitCs.Hab);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanList"), 1);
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
    EXPECT_FALSE(QFile::exists(zem::saleJournalPath()));

    zem::beforeOnLineCheck = nullptr;
    OnOffLineSel = flag;
    ASSERT_TRUE(PanSaleSave());
    EXPECT_EQ(number(PosCn, LocalSlips), 1);
    EXPECT_EQ(number(MainCn, MainSlips), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoneyCs"), 1);
}

// A journal found off-line that cannot be read is kept aside: the off-line save goes on.
TEST_P(SaleSave, OfflineSaveKeepsAsideAJournalThatCannotBeRead)
{
    if (online())
        GTEST_SKIP() << "off-line only";
    QFile journal(zem::saleJournalPath());
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.close();
    buildSale({1});
    ASSERT_TRUE(PanSaleSave());
    EXPECT_FALSE(QFile::exists(zem::saleJournalPath()));
    EXPECT_TRUE(QFile::exists(zem::saleJournalPath() + QStringLiteral(".unread")));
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
    EXPECT_EQ(number(MainCn, mark, {chtNo}), 1);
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

// A full card number handed to the save reaches no table, no journal and no log text:
// only its first six and last four digits.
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

    QByteArray journal;
    zem::beforeOnLineCheck = [&journal] {
        QFile file(zem::saleJournalPath());
        if (file.open(QIODevice::ReadOnly))
            journal = file.readAll();
    };
    ASSERT_TRUE(PanSaleSave());
    EXPECT_EQ(journal.isEmpty(), !online()); // off-line one commit needs no journal
    EXPECT_FALSE(fullIn(journal));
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

// A save stopped between its two commits, on two databases.
class InterruptedSave : public SaleSave
{
};

TEST_P(InterruptedSave, MainCommittedLocalLostIsFinishedLocally)
{
    cashSaleWithReceipt();
    zem::beforeOnLineCheck = [] {
        QSqlDatabase(MainCn).commit();
        QSqlDatabase(PosCn).rollback();
    };
    EXPECT_TRUE(PanSaleSave());
    const qint32 saved = gPanChitCs.ChtNo;
    EXPECT_EQ(number(PosCn, LocalSlips), 1);
    EXPECT_EQ(number(PosCn, LocalLines, {saved}), 3);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoneyCs Where PmoChtNo=?", {saved}), 1);
    EXPECT_EQ(number(PosCn, RecoverySlips), 0);
    EXPECT_EQ(number(MainCn, MainSlips), 1);
    EXPECT_FALSE(QFile::exists(zem::saleJournalPath()));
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
    EXPECT_FALSE(QFile::exists(zem::saleJournalPath()));

    zem::beforeOnLineCheck = nullptr;
    EXPECT_TRUE(PanSaleSave());
    EXPECT_EQ(number(PosCn, LocalSlips), 1);
    EXPECT_EQ(number(MainCn, MainSlips), 1);
}

// The main commit goes through and the local database keeps refusing, its commit and the
// journal's write alike: the save stands on the main database and returns True, the
// cashier told that the local copy waits; the journal is left for a later save or start.
void interruptKeepingJournal(bool (*save)() = PanSaleSave)
{
    zem::atSavePoint = [](zem::SavePoint point) {
        if (point == zem::SavePoint::BetweenCommits || point == zem::SavePoint::RecoveryWritten)
            QSqlDatabase(PosCn).rollback();
    };
    zem::CashierNotifier::clear();
    EXPECT_TRUE(save());
    zem::atSavePoint = nullptr;
    EXPECT_EQ(zem::CashierNotifier::texts(), QStringList {zem::localCopyLaterText()});
    ASSERT_TRUE(QFile::exists(zem::saleJournalPath()));
}

// Stored on the main database only: the sale is done, and the next save writes its local
// copy from the journal under its own numbers before saving itself; each once on each side.
TEST_P(InterruptedSave, StoredOnMainOnlyIsFinishedByTheNextSave)
{
    cashSaleWithReceipt();
    interruptKeepingJournal();
    const qint32 first = gPanChitCs.ChtNo;
    EXPECT_EQ(number(PosCn, LocalSlips), 0);
    EXPECT_EQ(number(MainCn, MainSlips), 1);
    EXPECT_EQ(number(PosCn, RecoverySlips), 1) << "the journal's local write deletes it";
    buildSale({3}, 2000);
    PanMoneyCsClear();
    EXPECT_TRUE(PanSaleSave());
    EXPECT_NE(gPanChitCs.ChtNo, first);
    EXPECT_EQ(number(PosCn, LocalSlips), 2);
    EXPECT_EQ(number(MainCn, MainSlips), 2);
    EXPECT_EQ(number(PosCn, LocalLines, {first}), 3);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoneyCs"), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney"), 1);
    EXPECT_EQ(number(PosCn, RecoverySlips), 0);
    EXPECT_FALSE(QFile::exists(zem::saleJournalPath()));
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

// A stored sale whose local copy waits owns the recovery slip. A later save that stores
// nothing gives its journal the place back, so the next start still deletes that slip with
// the sale's local copy instead of resuming it as a payment.
TEST_P(InterruptedSave, JournalLentToASaveThatStoresNothingTakesItsPlaceBack)
{
    cashSaleWithReceipt();
    interruptKeepingJournal();
    const qint32 first = gPanChitCs.ChtNo;
    ASSERT_EQ(number(PosCn, RecoverySlips), 1);

    buildSale({3}, 2000);
    PanMoneyCsClear();
    zem::atSavePoint = [](zem::SavePoint point) {
        if (point == zem::SavePoint::RecoveryWritten)
            QSqlDatabase(PosCn).rollback();
    };
    zem::beforeOnLineCheck = [] {
        QSqlDatabase(MainCn).rollback();
        QSqlDatabase(PosCn).rollback();
    };
    EXPECT_FALSE(PanSaleSave());
    zem::atSavePoint = nullptr;
    zem::beforeOnLineCheck = nullptr;
    EXPECT_TRUE(QFile::exists(zem::saleJournalPath()));

    zem::SaveRecovery last = zem::SaveRecovery::None;
    EXPECT_EQ(zem::finishInterruptedSave(&last), zem::SaveRecovery::Finished);
    EXPECT_EQ(last, zem::SaveRecovery::Finished);
    EXPECT_EQ(number(PosCn, RecoverySlips), 0);
    EXPECT_EQ(number(PosCn, LocalSlips), 1);
    EXPECT_EQ(number(PosCn, LocalLines, {first}), 3);
    EXPECT_EQ(number(MainCn, MainSlips), 1);
}

// Cut off at the main commit with the main database gone: the save cannot ask it, so the
// till goes off-line and the sale is done, kept as an off-line save does, its older-format
// rows unsent for the transfer. When the local database refuses that too, its journal keeps
// it: back on-line, a main database without it does not make it dropped, it is kept then.
TEST_P(InterruptedSave, CutOffAtTheMainCommitIsKeptAsAnOffLineSave)
{
    const QString unsent
        = QStringLiteral("Select count(*) From PanChit Where PctJunsong=0 And PctChtNo=?");
    for (const bool localRefuses : {false, true}) {
        SCOPED_TRACE(localRefuses ? "the local database refuses too" : "the local one writes");
        buildSale({1, 2});
        ASSERT_TRUE(ZeroChitSave(1, 1, 0));
        const qint32 localBefore = number(PosCn, LocalSlips);
        zem::atSavePoint = [localRefuses](zem::SavePoint point) {
            if (point == zem::SavePoint::MainCommit)
                cutMainConnection();
            if (point == zem::SavePoint::RecoveryWritten && localRefuses)
                QSqlDatabase(PosCn).rollback();
        };
        zem::CashierNotifier::clear();
        EXPECT_TRUE(PanSaleSave());
        zem::atSavePoint = nullptr;
        EXPECT_EQ(OnOffLineSel, 2);
        EXPECT_TRUE(zem::mainSharesLocal());
        const qint32 saved = gPanChitCs.ChtNo;
        EXPECT_EQ(number(PosCn, LocalSlips) - localBefore, localRefuses ? 0 : 1);
        EXPECT_EQ(number(PosCn, unsent, {saved}), localRefuses ? 0 : 1);
        EXPECT_EQ(zem::CashierNotifier::texts(),
            localRefuses ? QStringList {zem::localCopyLaterText()} : QStringList());
        EXPECT_TRUE(QFile::exists(zem::saleJournalPath()));

        // Back on-line: nothing of it reached the main database; the transfer's part.
        gsSetMainDB = db->mainText();
        OnOffLineSel = 1;
        MainCn = QSqlDatabase();
        ASSERT_EQ(DbOpen(0, 0), 0);
        EXPECT_EQ(zem::finishInterruptedSave(), zem::SaveRecovery::Finished);
        EXPECT_EQ(number(PosCn, LocalSlips) - localBefore, 1);
        EXPECT_EQ(number(PosCn, LocalLines, {saved}), 2);
        EXPECT_EQ(number(PosCn, RecoverySlips), 0);
        EXPECT_EQ(number(PosCn, unsent, {saved}), 1);
        EXPECT_EQ(number(MainCn, MainSlips), 0);
        EXPECT_FALSE(QFile::exists(zem::saleJournalPath()));
    }
}

// Off-line, the next sale keeps the earlier journal's sale locally under its own numbers;
// back on-line that journal is settled once and the sales go on.
TEST_P(InterruptedSave, JournalSettledOffLineIsFinishedOnceOnLine)
{
    buildSale({1, 2});
    interruptKeepingJournal();
    const qint32 saved = gPanChitCs.ChtNo;
    const QSqlDatabase main = MainCn;
    MainCn = PosCn;
    OnOffLineSel = 2;
    buildSale({3}, 2000);
    EXPECT_TRUE(PanSaleSave());
    EXPECT_NE(gPanChitCs.ChtNo, saved);
    EXPECT_EQ(number(PosCn, LocalLines, {saved}), 2);

    MainCn = main;
    OnOffLineSel = 1;
    EXPECT_EQ(zem::finishInterruptedSave(), zem::SaveRecovery::Finished);
    EXPECT_EQ(number(PosCn, LocalSlips), 2);
    EXPECT_EQ(number(MainCn, MainSlips), 1);
    buildSale({4});
    EXPECT_TRUE(PanSaleSave());
    EXPECT_EQ(number(PosCn, LocalSlips), 3);
}

// The same for a cash receipt for a stored slip: done at once, finished once.
TEST_P(InterruptedSave, ReceiptStoredOnMainOnlyIsFinishedOnceOnLine)
{
    buildSale({1, 2});
    ASSERT_TRUE(PanSaleSave());
    PanMoneyCsClear();
    gPanMoneyCs.Money = gPanChitCs.Hab;
    gPanMoneyCs.CardNo = QStringLiteral("01099998888");
    interruptKeepingJournal([] { return PanMoneySave({}, 0); });
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney"), 1);
    const QSqlDatabase main = MainCn;
    MainCn = PosCn;
    OnOffLineSel = 2;
    buildSale({3});
    PanMoneyCsClear();
    EXPECT_TRUE(PanSaleSave());

    MainCn = main;
    OnOffLineSel = 1;
    EXPECT_EQ(zem::finishInterruptedSave(), zem::SaveRecovery::Finished);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoneyCs"), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney"), 1);
}

// Off-line, a journal that cannot be settled (a stray line under its number blocks its
// local rows) does not stop the till: it is kept aside, the sales go on under other
// numbers although its own is free in the local slips, and it is settled on-line once the
// way is clear, stored once on each database.
TEST_P(InterruptedSave, UnsettledJournalIsKeptAsideWhileSalesGoOnUnderOtherNumbers)
{
    buildSale({1, 2});
    interruptKeepingJournal();
    const qint32 held = gPanChitCs.ChtNo;
    const Money heldTotal = gPanChitCs.Hab;
    auto stray = std::make_unique<ChitLines>();
    (*stray)[2] = gPanGodsCs[2];
    (*stray)[2].GdsKey = won(999);
    ASSERT_TRUE(zem::insertSaleLines(*stray, held, 1));
    const QSqlDatabase main = MainCn;
    MainCn = PosCn;
    OnOffLineSel = 2;
    QList<qint32> printed;
    for (qint64 price : {2000, 3000}) {
        buildSale({1}, price);
        gPanChitCs.ChtNo = held; // a sale of the same minute starts from the same number
        ASSERT_TRUE(PanSaleSave()) << "off-line sale of " << price;
        printed << gPanChitCs.ChtNo;
    }
    EXPECT_FALSE(printed.contains(held));
    EXPECT_FALSE(QFile::exists(zem::saleJournalPath())); // kept aside

    exec(PosCn, "Delete From PanGodsCs Where PcgChtNo=? And PcgGdsKey=999", {held});
    MainCn = main;
    OnOffLineSel = 1;
    EXPECT_EQ(zem::finishInterruptedSave(), zem::SaveRecovery::Finished);
    const QString slipOfTotal = QStringLiteral("Select %1 From %2 Where PctHab=? And PctYear<>0");
    EXPECT_EQ(number(PosCn, slipOfTotal.arg("PctChtNo", "PanChitCs"), {heldTotal.toInt()}), held);
    EXPECT_EQ(number(PosCn, slipOfTotal.arg("count(*)", "PanChitCs"), {heldTotal.toInt()}), 1);
    EXPECT_EQ(number(MainCn, slipOfTotal.arg("count(*)", "PanChit"), {heldTotal.toInt()}), 1);
    EXPECT_EQ(number(PosCn, LocalLines, {held}), 2);
    EXPECT_EQ(number(PosCn, LocalSlips), 3);
    buildSale({1}, 4000);
    EXPECT_TRUE(PanSaleSave());
}

// A journal of an earlier sale settled by the next save: the next sale is the one saved.
TEST_P(InterruptedSave, NextSaleSettlesTheEarlierJournalAndSavesItself)
{
    buildSale({1, 2});
    interruptKeepingJournal();
    const qint32 first = gPanChitCs.ChtNo;
    const Money firstTotal = gPanChitCs.Hab;
    buildSale({1, 2, 3, 4}, 2000);
    const Money total = gPanChitCs.Hab;
    EXPECT_TRUE(PanSaleSave());
    EXPECT_EQ(gPanChitCs.Hab, total);
    EXPECT_NE(gPanChitCs.ChtNo, first);
    EXPECT_EQ(number(PosCn, LocalSlips), 2);
    EXPECT_EQ(number(MainCn, MainSlips), 2);
    EXPECT_EQ(number(PosCn, LocalLines, {gPanChitCs.ChtNo}), 4);
    EXPECT_EQ(number(MainCn, MainLines, {gPanChitCs.ChtNo}), 4);
    EXPECT_EQ(money(MainCn, "Select Sum(PctHab) From PanChit"), firstTotal + total);
    EXPECT_EQ(
        money(PosCn, "Select Sum(PctHab) From PanChitCs Where PctYear<>0"), firstTotal + total);
}

// Settling an earlier sale's journal must not spend the approvals of the payment in
// progress: its recovery slip stays until its own save commits.
TEST_P(InterruptedSave, EarlierJournalKeepsTheRecoverySlipOfThePaymentInProgress)
{
    buildSale({1, 2});
    interruptKeepingJournal();
    buildSale({1, 2, 3}, 2000);
    ASSERT_TRUE(ZeroChitSave(1, 1, 0));
    zem::beforeOnLineCheck = [] { OnOffLineSel = 2; };
    EXPECT_FALSE(PanSaleSave());
    EXPECT_EQ(number(PosCn, LocalSlips), 1); // the earlier sale, finished
    EXPECT_EQ(number(PosCn, RecoverySlips), 1);

    zem::beforeOnLineCheck = nullptr;
    OnOffLineSel = 1;
    EXPECT_TRUE(PanSaleSave());
    EXPECT_EQ(number(PosCn, LocalSlips), 2);
    EXPECT_EQ(number(PosCn, RecoverySlips), 0);
}

// A two-approval head leaves the single-card columns empty: a fill of an earlier sale
// left in the write record must not hide the copy on the main database.
TEST_P(InterruptedSave, TwoCardSaleOnMainOnlyIsFoundAfterAnotherFill)
{
    buildSale({1, 2});
    gPanChitCs.Card1 = won(1000);
    gPanChitCs.CdComNo1 = 12;
    gPanChitCs.Card2 = gPanChitCs.Hab - won(1000);
    gPanChitCs.CdComNo2 = 345;
    interruptKeepingJournal();
    gPanChitW.PctCdComName = QStringLiteral("earlier card");
    EXPECT_EQ(zem::finishInterruptedSave(), zem::SaveRecovery::Finished);
    EXPECT_EQ(number(PosCn, LocalSlips), 1);
    EXPECT_EQ(number(MainCn, MainSlips), 1);
}

// The journal keeps every text as it was: a card company's name or message with braces
// still finds the sale on the main database and stores it locally unchanged.
TEST_P(InterruptedSave, TextsWithBracesComeBackFromTheJournal)
{
    const QString company = QStringLiteral("{BC}카드");
    const QString message = QStringLiteral("승인}{완료");
    const QString goodsName = QStringLiteral("상품 {1+1}");
    buildSale({1, 2});
    gPanChitCs.Card = gPanChitCs.Card1 = gPanChitCs.Hab;
    gPanChitCs.CdComName1 = company;
    gPanChitCs.Card1Msg2 = message;
    gPanGodsCs[2].GdsName = goodsName;
    interruptKeepingJournal();
    EXPECT_EQ(zem::finishInterruptedSave(), zem::SaveRecovery::Finished);
    EXPECT_EQ(number(PosCn, LocalSlips), 1);
    EXPECT_EQ(text(PosCn, "Select PctCdComName1 From PanChitCs Where PctYear<>0"), company);
    EXPECT_EQ(text(PosCn, "Select PctCard1Msg2 From PanChitCs Where PctYear<>0"), message);
    EXPECT_EQ(text(PosCn, "Select PcgGdsName From PanGodsCs Where PcgSeqNo=2"), goodsName);
}

// Settling a journal reads and writes its own copy of the stored sale: the sale in
// progress stays as it is, whether the journal was finished, dropped or kept.
TEST_P(InterruptedSave, SettlingAJournalLeavesTheSaleInProgressAlone)
{
    buildSale({1, 2});
    interruptKeepingJournal();
    const QString kept = zem::saleJournalPath() + QStringLiteral(".copy");
    ASSERT_TRUE(QFile::copy(zem::saleJournalPath(), kept));

    buildSale({1, 2, 3, 4}, 2000);
    gPanChitCsOrg.ChtNo = 4321;
    PanMoneyCsClear();
    gPanMoneyCs.Money = won(700);
    const QString sale = PanSaleToText();
    const qint32 org = gPanChitCsOrg.ChtNo;
    const auto unchanged = [&] {
        EXPECT_EQ(PanSaleToText(), sale);
        EXPECT_EQ(gPanMoneyCs.Money, won(700));
        EXPECT_EQ(gPanChitCsOrg.ChtNo, org);
    };
    EXPECT_EQ(zem::finishInterruptedSave(), zem::SaveRecovery::Finished);
    unchanged();
    // Both sides have it now: the copy of the journal only goes.
    ASSERT_TRUE(QFile::rename(kept, zem::saleJournalPath()));
    EXPECT_EQ(zem::finishInterruptedSave(), zem::SaveRecovery::Finished);
    unchanged();
    EXPECT_EQ(number(PosCn, LocalSlips), 1);
}

// A crash after the main commit of a cash receipt for a stored slip: the journal is all
// that is left, and the start-up finishes the receipt locally under its number.
TEST_P(InterruptedSave, CashReceiptOnMainOnlyIsFinishedAtStartUp)
{
    buildSale({1, 2});
    ASSERT_TRUE(PanSaleSave());
    const qint32 chtNo = gPanChitCs.ChtNo;
    PanMoneyCsClear();
    gPanMoneyCs.Money = gPanChitCs.Hab;
    gPanMoneyCs.CardNo = QStringLiteral("01099998888");
    // The approval request of the receipt, kept before it went out.
    zem::ApprovalAsk ask;
    ask.kind = zem::AskKind::Money;
    ask.amount = gPanMoneyCs.Money;
    ASSERT_TRUE(zem::keepApprovalAsk(ask));
    zem::noteAnsweredAsk(ask.no); // granted: the receipt that stores it drops it
    const QString asks = QStringLiteral("Select count(*) From VanAskCs");
    // The local side refuses until the program stops: done on the main database only.
    zem::atSavePoint = [](zem::SavePoint point) {
        if (point == zem::SavePoint::BetweenCommits || point == zem::SavePoint::RecoveryWritten)
            QSqlDatabase(PosCn).rollback();
    };
    EXPECT_TRUE(PanMoneySave(QString(), 0));
    zem::atSavePoint = nullptr;
    const QString kept = zem::saleJournalPath();
    const qint32 issued = gPanMoneyCs.No;
    const QString localReceipts = QStringLiteral("Select count(*) From PanMoneyCs");
    const QString mainReceipts = QStringLiteral("Select count(*) From PanMoney Where PmoChtNo=?");
    const QString billNo = QStringLiteral("Select PctMoneyBillNo From PanChitCs Where PctChtNo=?");
    EXPECT_EQ(number(PosCn, localReceipts), 0);
    EXPECT_EQ(number(PosCn, billNo, {chtNo}), 0);
    EXPECT_EQ(number(MainCn, mainReceipts, {chtNo}), 1);
    EXPECT_EQ(number(PosCn, asks), 1) << "the local side, drop included, was lost";

    // The program starts again: what the payment noted in memory is gone with it.
    zem::forgetAnsweredAsks();
    const QString again = kept + QStringLiteral(".again");
    ASSERT_TRUE(QFile::copy(kept, again));
    PanChitCsClear();
    PanMoneyCsClear();
    EXPECT_EQ(zem::finishInterruptedSave(), zem::SaveRecovery::Finished);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoneyCs Where PmoNo=? And PmoChtNo=?",
                  {issued, chtNo}),
        1);
    EXPECT_EQ(number(PosCn, billNo, {chtNo}), issued);
    EXPECT_EQ(number(MainCn, mainReceipts, {chtNo}), 1);
    EXPECT_EQ(number(PosCn, asks), 0) << "stored with the receipt: no alarm at the next start";
    EXPECT_FALSE(QFile::exists(zem::saleJournalPath()));

    // A journal of a receipt that both sides have (a crash after both commits) only goes.
    ASSERT_TRUE(QFile::rename(again, zem::saleJournalPath()));
    EXPECT_EQ(zem::finishInterruptedSave(), zem::SaveRecovery::Finished);
    EXPECT_EQ(number(PosCn, localReceipts), 1);
    EXPECT_FALSE(QFile::exists(zem::saleJournalPath()));
}

// A sale, return or cash receipt whose main commit went through while the local one failed
// is done at once; the next save (another sale) writes its local copy from the journal:
// stored once on each side, and what is in memory is what was stored.
TEST_P(InterruptedSave, StoredOnMainOnlyIsDoneAtOnceInEveryMode)
{
    struct Case
    {
        const char *name;
        void (*checkout)(qint32 sold);
        bool receipt;
    };
    const Case cases[] = {
        {"sale",
            [](qint32) {
                buildFromSlots();
                giCashMode = 0;
            },
            false},
        {"return",
            [](qint32 sold) {
                buildSale({1, 2});
                gPanChitCsOrg.ChtNo = sold;
                PanChitNegate();
                giCashMode = -1;
            },
            false},
        {"cash receipt",
            [](qint32 sold) {
                ASSERT_EQ(PanChitLoadById(QStringLiteral("20240115"), sold, 0), -1);
                PanMoneyCsClear();
                gPanMoneyCs.Money = gPanChitCs.Hab;
                gPanMoneyCs.CardNo = QStringLiteral("01099998888");
                gPanMoneyCs.CmitNo = QStringLiteral("R1");
            },
            true},
    };
    const QString receipts = QStringLiteral("Select count(*) From %1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        buildSale({1, 2}, 3000);
        ASSERT_TRUE(PanSaleSave());
        const qint32 sold = gPanChitCs.ChtNo;
        const qint32 localBefore = number(PosCn, LocalSlips);
        const qint32 mainBefore = number(MainCn, MainSlips);
        const qint32 receiptsBefore = number(MainCn, receipts.arg("PanMoney"));
        fillSale({4, 5});
        c.checkout(sold);
        if (c.receipt)
            interruptKeepingJournal([] { return PanMoneySave({}, 0); });
        else
            interruptKeepingJournal();
        const qint32 stored = c.receipt ? gPanMoneyCs.No : gPanChitCs.ChtNo;
        const qint32 added = c.receipt ? 0 : 1;
        EXPECT_EQ(number(MainCn, MainSlips), mainBefore + added);
        EXPECT_EQ(number(PosCn, LocalSlips), localBefore);

        buildSale({3}, 5000);
        PanMoneyCsClear();
        giCashMode = 0;
        ASSERT_TRUE(PanSaleSave());
        EXPECT_FALSE(QFile::exists(zem::saleJournalPath()));
        EXPECT_EQ(number(PosCn, LocalSlips), localBefore + added + 1);
        EXPECT_EQ(number(MainCn, MainSlips), mainBefore + added + 1);
        EXPECT_EQ(number(MainCn, receipts.arg("PanMoney")), receiptsBefore + (c.receipt ? 1 : 0));
        EXPECT_EQ(number(PosCn, receipts.arg("PanMoneyCs")), receiptsBefore + (c.receipt ? 1 : 0));
        if (c.receipt) {
            EXPECT_EQ(number(PosCn, "Select PctMoneyBillNo From PanChitCs Where PctChtNo=?",
                          {sold}),
                stored);
        } else {
            EXPECT_EQ(number(PosCn, LocalLines, {stored}), 2);
            EXPECT_EQ(number(MainCn, MainLines, {stored}), 2);
        }
    }
}

// A journal that cannot be read may stand for a sale that the main database holds alone:
// it is never deleted but kept beside itself, and the cashier and the log are told. The
// till goes on saving; the sale stays on the main database for someone to compare.
// atStartUp: met by the start-up, else by the next sale's save.
void expectUnreadableKeptAside(void (*spoil)(QByteArray &bytes), bool atStartUp)
{
    const QString kept = zem::saleJournalPath() + QStringLiteral(".unread");
    buildSale({1, 2});
    interruptKeepingJournal();
    const qint32 onMainOnly = gPanChitCs.ChtNo;
    QFile file(zem::saleJournalPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    spoil(bytes);
    ASSERT_TRUE(file.resize(0) && file.seek(0) && file.write(bytes) == bytes.size());
    file.close();

    const QString log = zem::errorLogPath();
    zem::installErrorLog(log);
    QStringList told;
    {
        const zemtest::CashierRecorder recorder(&told);
        if (atStartUp) {
            EXPECT_EQ(zem::finishInterruptedSave(), zem::SaveRecovery::Unreadable);
        } else {
            buildSale({3}, 2000);
            EXPECT_TRUE(PanSaleSave());
            EXPECT_EQ(number(PosCn, LocalLines, {gPanChitCs.ChtNo}), 1);
        }
    }
    zem::removeErrorLog();
    EXPECT_FALSE(QFile::exists(zem::saleJournalPath()));
    QFile aside(kept);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), bytes);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QFileInfo(kept).fileName()));
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(logFile.readAll().contains("unreadable, kept as"));
    // Its sale stays where it was: on the main database only.
    EXPECT_EQ(number(MainCn, MainLines, {onMainOnly}), 2);
    EXPECT_EQ(number(PosCn, LocalLines, {onMainOnly}), 0);
    EXPECT_EQ(zem::finishInterruptedSave(), zem::SaveRecovery::None);
    EXPECT_TRUE(QFile::exists(kept));
}

TEST_P(InterruptedSave, JournalOfAnotherVersionIsKeptAsideAndTold)
{
    expectUnreadableKeptAside([](QByteArray &bytes) { bytes[3] = char(99); }, true);
}

TEST_P(InterruptedSave, JournalCutShortIsKeptAsideAndTold)
{
    expectUnreadableKeptAside([](QByteArray &bytes) { bytes.chop(bytes.size() / 2); }, false);
}

// Journals left by earlier versions of the program are still read and finished: one that
// named its sale by an identity, and one before the answered card requests were kept.
TEST_P(InterruptedSave, JournalsOfOlderFormatsAreFinished)
{
    for (const quint32 older : {3u, 2u}) {
        SCOPED_TRACE(older);
        buildSale({1, 2});
        interruptKeepingJournal();
        const qint32 saved = gPanChitCs.ChtNo;
        QFile file(zem::saleJournalPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QDataStream in(&file);
        quint32 version = 0;
        qint32 mode = 0;
        in >> version >> mode;
        ASSERT_EQ(version, 4u);
        QByteArray rest = file.readAll();
        // The older formats end before the mark of a save in doubt, and the oldest before
        // the answered card requests (none here: a count of 0).
        ASSERT_TRUE(rest.endsWith(QByteArray(5, '\0')));
        rest.chop(older == 2 ? 5 : 1);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << older << mode;
        if (older == 3)
            out << QByteArray(16, 'x');
        bytes += rest;
        ASSERT_TRUE(file.resize(0) && file.seek(0) && file.write(bytes) == bytes.size());
        file.close();

        EXPECT_EQ(zem::finishInterruptedSave(), zem::SaveRecovery::Finished);
        EXPECT_EQ(number(PosCn, LocalLines, {saved}), 2);
        EXPECT_EQ(number(MainCn, MainLines, {saved}), 2);
        EXPECT_FALSE(QFile::exists(zem::saleJournalPath()));
    }
}

} // namespace

SAVE_SETUPS(SaleSave);
INSTANTIATE_TEST_SUITE_P(TwoDatabases, InterruptedSave,
    ::testing::Values(savetest::Setup::SqliteMain, savetest::Setup::PostgresMain),
    savetest::setupName);
