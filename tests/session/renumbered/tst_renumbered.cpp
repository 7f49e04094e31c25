// A sale written off-line that the send put under another number on the main database,
// because another till had taken its own there: points credited later by the number its
// receipt shows reach it and not the other till's slip, and the start's send tells the
// technical log what it sent.
#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/errorlog.h"
#include "foundation/runstate.h"
#include "records/panchit.h"
#include "records/panchitwriter.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "sale/outbox.h"
#include "sale/salesave.h"
#include "sale/slipchecks.h"
#include "sale/slipreload.h"
#include "session/startsend.h"
#include "store/pointsposting.h"
#include "store/sliprecords.h"

#include <QFile>
#include <QScopeGuard>

#include <tuple>

using namespace savetest;

namespace {

constexpr qint32 Customer = 21;
const QString Day = QStringLiteral("20240115");

struct PointsCase
{
    const char *name;
    bool otherTill; // another till's slip stands under this till's number on the main database
    bool sent; // the sale reached the main database before the points
};

const PointsCase PointsCases[] = {
    {"Renumbered", true, true},
    {"OwnNumber", false, true},
    {"NotSentYet", true, false},
};

// Another till's sale of the same day under that number on the main database, made from
// this till's copy still waiting under it.
void otherTillsSlip(qint32 chtNo)
{
    ClearPanChit();
    ASSERT_TRUE(LoadPanChit(1, 2024, 1, 15, chtNo));
    gPanChitW = gPanChitR;
    gPanChitW.PctPosNo = 13;
    gPanChitW.PctJunsong = 1;
    ASSERT_TRUE(InsertPanChit(0));
}

class Renumbered : public ::testing::TestWithParam<std::tuple<Setup, PointsCase>>
{
protected:
    void SetUp() override
    {
        if (std::get<0>(GetParam()) == Setup::PostgresMain)
            ZEM_REQUIRE_PG();
        db = openSetup(std::get<0>(GetParam()));
        ASSERT_TRUE(db);
        exec(MainCn,
            "Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdJuso, CcdBarcode, CcdPost, CcdTCnt, "
            "CcdTPanme, CcdTJumsu, CcdPanme, CcdJumsu) "
            "Values (?, 301, '홍길동', '서울', '0101234', '12345', 0, 0, 0, 0, 0)",
            {Customer});
    }
    void TearDown() override { db.reset(); }
    const PointsCase &row() const { return std::get<1>(GetParam()); }

    // A sale without a customer, written off-line, worth 2,000 won and 40 points to
    // whoever claims it later: its number here.
    static qint32 offLineSale()
    {
        const zem::OffLineWrite offLine;
        buildSale({1, 2});
        gPanChitCs.CstUp = 2000;
        gPanChitCs.Chk = 40;
        EXPECT_TRUE(PanSaleSave());
        return gPanChitCs.ChtNo;
    }
    static qint32 stampedOnMain(qint32 posNo)
    {
        return number(MainCn,
            "Select Count(*) From PanChit Where PctPosNo=? And PctCstKey=?", {posNo, Customer});
    }

    std::unique_ptr<zemtest::DbFixture> db;
};

// The cashier types the number the receipt shows, this till's own.
TEST_P(Renumbered, PointsCreditedByTheReceiptsNumberReachItsSlip)
{
    const qint32 local = offLineSale();
    if (row().otherTill)
        ASSERT_NO_FATAL_FAILURE(otherTillsSlip(local));
    if (row().sent)
        ASSERT_TRUE(zem::sendWaiting());
    const qint32 onMain = number(MainCn, "Select PctChtNo From PanChit Where PctPosNo=3");
    ASSERT_EQ(onMain != local && onMain > 0, row().otherTill && row().sent);

    // A slip still waiting here is told as such, not as credited already.
    const zem::PointsSlip found = PanChitNoCstExists(Day, local);
    EXPECT_EQ(found, row().sent ? zem::PointsSlip::Open : zem::PointsSlip::NotOnMain);
    const bool credited
        = found == zem::PointsSlip::Open && DbCstJumsuAddOnce(Day, local, won(Customer), 2000, 40);
    EXPECT_EQ(credited, row().sent);
    EXPECT_EQ(stampedOnMain(3), row().sent ? 1 : 0) << "this till's slip";
    EXPECT_EQ(stampedOnMain(13), 0) << "the other till's slip";
    EXPECT_EQ(number(PosCn, "Select Count(*) From PanChitCs Where PctChtNo=? And PctCstKey=?",
                  {local, Customer}),
        row().sent ? 1 : 0);
    EXPECT_EQ(money(MainCn, "Select CcdJumsu From CstCode"), won(row().sent ? 40 : 0));
    if (row().sent) {
        EXPECT_EQ(number(MainCn, "Select PctChtNo From PanChit Where PctCstKey=?", {Customer}),
            onMain);
        EXPECT_EQ(text(MainCn, "Select CwjGods From CstWnjg"),
            QStringLiteral("고객점수추가(영수증:%1)").arg(onMain));
        // Credited once: the slip has its customer now.
        EXPECT_EQ(PanChitNoCstExists(Day, local), zem::PointsSlip::Credited);
        EXPECT_FALSE(DbCstJumsuAddOnce(Day, local, won(Customer), 2000, 40));
        EXPECT_EQ(money(MainCn, "Select CcdJumsu From CstCode"), won(40));
    }
}

// A row written on-line that names the slip (a stored slip loaded back, points credited)
// names it at its number on the main database; one for a slip still waiting here waits with
// it and follows it in the send. A kept row does the same when it is written.
TEST_P(Renumbered, ActionRowsOfTheSlipNameItsNumberOnMain)
{
    const qint32 local = offLineSale();
    if (row().otherTill)
        ASSERT_NO_FATAL_FAILURE(otherTillsSlip(local));
    if (row().sent)
        ASSERT_TRUE(zem::sendWaiting());
    gsPanTimeNo = QStringLiteral("101010");
    PosLogNote(zem::PlgSaleRestore, QStringLiteral("판매복원"), QString(), Day, local, 0, {});
    {
        // Kept while another connection holds the main database, written at a later tick;
        // for a slip still waiting here, it waits with the slip.
        const zemtest::TimingsScope shorter({.busyWaitMs = 200, .keptRowWaitMs = 50});
        zemtest::MainLockHolder lock;
        ASSERT_TRUE(lock.isHeld());
        gsPanTimeNo = QStringLiteral("101020");
        PosLogNote(zem::PlgPoints, QStringLiteral("점수추가"), QString(), Day, local, 0, {});
        ASSERT_EQ(zem::actionRowsKept(), row().sent);
    }
    (void)zem::writeKeptActionRows();
    EXPECT_FALSE(zem::actionRowsKept());
    ASSERT_TRUE(zem::sendWaiting());

    const qint32 onMain = number(MainCn, "Select PctChtNo From PanChit Where PctPosNo=3");
    ASSERT_EQ(onMain != local, row().otherTill);
    for (const char *kind : {"판매복원", "점수추가"}) {
        EXPECT_EQ(number(MainCn, "Select Count(*) From PosLogs Where PlgText2=?",
                      {QString::fromUtf8(kind)}),
            1)
            << kind;
        EXPECT_EQ(number(MainCn, "Select PlgChtNo From PosLogs Where PlgText2=?",
                      {QString::fromUtf8(kind)}),
            onMain)
            << kind;
    }
    EXPECT_EQ(number(PosCn, "Select Count(*) From PosLogs Where PlgSss1=0"), 0);
}

std::string pointsName(const ::testing::TestParamInfo<std::tuple<Setup, PointsCase>> &info)
{
    return setupName({std::get<0>(info.param), info.index}) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Renumbered,
    ::testing::Combine(::testing::Values(Setup::SqliteMain, Setup::PostgresMain),
        ::testing::ValuesIn(PointsCases)),
    pointsName);

// The start's send, as the main window runs it, tells the technical log per kind how many
// rows it sent and renumbered and how many it had to hold.
class StartSend : public SaveTest
{
};

TEST_P(StartSend, LogsWhatItSentRenumberedAndHeld)
{
    const QString path = db->home().file("technical.log");
    zem::installErrorLog(path);
    const auto cleanUp = qScopeGuard([] { zem::removeErrorLog(); });
    {
        // Nothing waits: a start that sends nothing says nothing.
        const zem::StartSendReport nothing;
        nothing.log();
    }
    // A credit sale stored on both databases, repaid off-line, then gone from this till
    // before its repayment was sent: the repayment is held.
    buildSale({3});
    gPanChitCs.Money = Money();
    gPanChitCs.Oisang = gPanChitCs.Hab;
    ASSERT_TRUE(PanSaleSave());
    const qint32 credit = gPanChitCs.ChtNo;
    qint32 first = 0;
    {
        const zem::OffLineWrite offLine;
        buildSale({1});
        ASSERT_TRUE(PanSaleSave());
        first = gPanChitCs.ChtNo;
        buildSale({2});
        ASSERT_TRUE(PanSaleSave());
        ASSERT_EQ(PanChitLoadById(Day, credit, 0), -1);
        gPanChitCsOrg = gPanChitCs;
        gPanChitCs.Oisang = Money();
        gPanChitCs.Money = gPanChitCs.Hab;
        giCashMode = -2;
        ASSERT_TRUE(PanSaleSave());
        giCashMode = 0;
    }
    exec(PosCn, "Delete From PanChitCs Where PctChtNo=?", {credit});
    // Another till took the first off-line sale's number meanwhile: it is renumbered.
    ASSERT_NO_FATAL_FAILURE(otherTillsSlip(first));
    const zem::StartSendReport report;
    (void)zem::sendWaiting();
    report.log();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList told;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.contains(QStringLiteral("start send:")))
            told << line.section(u' ', 2);
    }
    EXPECT_EQ(told,
        QStringList({QStringLiteral("info: start send: slips 2 sent, 1 renumbered, 0 held; "
                                    "actions 3 sent, 0 held; rewrites 0 sent, 1 held")}));
}

INSTANTIATE_TEST_SUITE_P(
    Engines, StartSend, ::testing::Values(Setup::SqliteMain, Setup::PostgresMain), setupName);

} // namespace
