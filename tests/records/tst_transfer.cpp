/*
 * Tests the exchange of rows between a checkout's local database, PosCn, and the main one, MainCn,
 * in both directions. A typical test fills one or both sides through the row helpers, calls
 * DataSend, DataReceive or zem::runTransfer, then reads the tables back as text lists and compares
 * them. Sending must empty the local sales tables without losing or doubling a row, and receiving
 * must replace the local master tables or leave them as they were. The code under test works on
 * global connections, switches, clock and error mark, so the fixture and the tests set these
 * before a run and restore them where a later step depends on it.
 */
#include "records/transfer.h"
#include "records/sentrecord.h"
#include "support/testsupport.h"

#include "foundation/dates.h"
#include "foundation/settings.h"
#include "records/panchit.h"
#include "records/panchitwriter.h"
#include "records/panmoney.h"
#include "records/poslogs.h"
#include "records/salestables.h"
#include "records/temdatawriter.h"

#include "salesdb.h"

using namespace zemtest;

namespace {

// Has to agree with the year 2024, month 3 and day 5 written in the row helpers and with the clock
// set in SetUp, since the daily copy compares its stored day with this text.
const QString Day = QStringLiteral("20240305");

using zemtest::won;

// Inserts row into the local table, or into the main database's (monthly) one.
template<class Record> void put(bool local, const char *base, const Record &row)
{
    // The ASSERT below leaves only this helper: a failed insert marks the test as failed, but the
    // calling test goes on with its next line.
    const QSqlDatabase db = local ? PosCn : MainCn;
    const QString table = zem::salesTable(QLatin1String(base), local ? 1 : 0, 2024, 3);
    const QSqlError error = zem::insertRecord(db, table, row);
    ASSERT_EQ(error.type(), QSqlError::NoError) << error.text().toStdString();
}

// Sale slip no of 5 March 2024 from checkout pos, written locally off-line (sent flag 0)
// or on the main database: two goods lines and an empty one, the summary row, two cards.
void putSlip(bool local, qint32 no, qint32 pos, qint64 total, Money customer = {})
{
    // The write time ends in the slip number padded to two digits, so slip 5 gets 101505 and
    // neighbouring slips differ in time as well as in number.
    put(local, "PanChit",
        PanChitRec {.PctYear = 2024,
            .PctMon = 3,
            .PctDay = 5,
            .PctDate = Day,
            .PctChtNo = no,
            .PctPosNo = pos,
            .PctPsnKey = won(77),
            .PctGum = won(total),
            .PctCstKey = customer,
            .PctWrtDate = Day,
            .PctWrtTime = QStringLiteral("1015%1").arg(no, 2, 10, QChar(u'0'))});
    for (qint32 seq : {1, 2, 3}) {
        put(local, "PanGods",
            PanGodsRec {.PcgYear = 2024,
                .PcgMon = 3,
                .PcgDay = 5,
                .PcgDate = Day,
                .PcgChtNo = no,
                .PcgSeqNo = seq,
                .PcgGdsKey = won(seq == 3 ? 0 : 1000 + seq),
                .PcgGum = won(total / 2)});
    }
    put(local, "PanList",
        PanListRec {.PclYear = 2024,
            .PclMon = 3,
            .PclDay = 5,
            .PclDate = Day,
            .PclChtNo = no,
            .PclPosNo = pos,
            .PclPsnKey = won(77),
            .PclGum01 = won(total),
            .PclGum02 = won(10)});
    // Card rows count from 0 where goods lines count from 1; the sequence has to arrive unchanged
    // on the main database.
    for (qint32 seq : {0, 1}) {
        put(local, "PanCard",
            PanCardRec {.PcdYear = 2024,
                .PcdMon = 3,
                .PcdDay = 5,
                .PcdDate = Day,
                .PcdChtNo = no,
                .PcdPosNo = pos,
                .PcdSeqNo = seq,
                .PcdCardGum = won(total / 2)});
    }
}

PanMoneyRec moneyRow(qint32 no, qint32 slipNo, qint64 total)
{
    // PmoNo is the money slip's own number and PmoChtNo the sales slip it belongs to. The two move
    // independently in a send: the first when it is taken on the main database, the second when
    // the sales slip was renumbered.
    return {.PmoYear = 2024,
        .PmoMon = 3,
        .PmoDay = 5,
        .PmoDate = Day,
        .PmoNo = no,
        .PmoChtNo = slipNo,
        .PmoPosNo = 2,
        .PmoPsnKey = won(77),
        .PmoGum = won(total),
        .PmoWrtDate = Day,
        .PmoWrtTime = QStringLiteral("101600")};
}

PosLogsRec logRow(qint32 slipNo, qint32 seq, const QString &text)
{
    // Time, PlgNo, checkout and clerk are fixed, so two rows with the same slip number and text
    // differ in PlgSeq alone. The test of twin actions relies on that.
    return {.PlgYear = 2024,
        .PlgMon = 3,
        .PlgDay = 5,
        .PlgDate = Day,
        .PlgChtNo = slipNo,
        .PlgTime = QStringLiteral("101500"),
        .PlgNo = 1,
        .PlgSeq = seq,
        .PlgPosNo = 2,
        .PlgPsnKey = won(77),
        .PlgSel = zem::PlgCheckout,
        .PlgText1 = text};
}

DlvChitRec deliveryRow(qint32 no, qint64 total)
{
    return {.DlvYear = 2024,
        .DlvMon = 3,
        .DlvDay = 5,
        .DlvDate = Day,
        .DlvNo = no,
        .DlvPosNo = 2,
        .DlvPsnKey = won(77),
        .DlvGum = won(total)};
}

TemDataRec closingRow(qint32 no, qint64 total)
{
    // The total goes into TemHab, by which a test finds the row again after its number has
    // changed.
    TemDataRec row;
    row.TemYear = 2024;
    row.TemMon = 3;
    row.TemDay = 5;
    row.TemDate = Day;
    row.TemChtNo = no;
    row.TemPosNo = 2;
    row.TemPsnKey = won(77);
    row.TemHab = won(total);
    return row;
}

// The order here is the order of the counts from localCounts, so a list expected from it has eight
// entries in this sequence.
const QStringList localSalesTables {
    "PanChit", "PanGods", "PanList", "PanCard", "PanMoney", "DlvChit", "PosLogs", "TemData"};

QStringList localCounts()
{
    QStringList counts;
    // The local tables carry no month suffix, unlike main tables such as PanChit2403, so the plain
    // names can be counted directly.
    for (const QString &table : localSalesTables)
        counts << QString::number(rowCount(PosCn, table));
    return counts;
}

class TransferTest : public SalesDbTest
{
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so the settings below are made on a
        // prepared base and undone before it is taken down.
        SalesDbTest::SetUp();
        zem::setClockForTest(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
        // One test changes these two switches of the daily copy; resetting them here keeps its
        // values out of whichever test runs next.
        giCodeReceiveOnly = 0;
        giSetCcNot = 0;
    }
    void TearDown() override
    {
        zem::resetClockForTest();
        // The callbacks a test installs capture its local variables by reference. Once the test
        // body has returned they would write into dead objects, so they are dropped here.
        zem::transferProgress = {};
        SalesDbTest::TearDown();
    }
};
ZEM_DB_ENGINES(TransferTest);

TEST_P(TransferTest, TakenSlipNumberMovesUpWithItsRowsAndFollowers)
{
    // Count and amount start at 0, so the 1 and 1000 expected at the end can only come from the
    // send.
    DbFixture::exec(MainCn,
        {"Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdCnt, CcdPanme) Values (9, 9, 'K', 0, "
         "0)"});
    putSlip(false, 5, 3, 900); // another checkout's slip 5
    putSlip(true, 5, 2, 1000, won(9));
    put(true, "PanMoney", moneyRow(1, 5, 1000));
    put(true, "PosLogs", logRow(5, 1, "계산완결"));

    ASSERT_TRUE(DataSend());

    // Number 5 belongs to checkout 3, so the local slip becomes 6. The slip already there keeps
    // its flag 0, while the one sent arrives with flag 1.
    EXPECT_EQ(column(MainCn,
                  "Select PctChtNo || '/' || PctPosNo || '/' || PctJunsong From "
                  "PanChit2403 Order By PctChtNo"),
        QStringList({"5/3/0", "6/2/1"}));
    // The two goods lines are marked as sent, but the empty third line keeps flag 0 although it
    // travels with the slip.
    EXPECT_EQ(column(MainCn,
                  "Select PcgSeqNo || '/' || PcgJunsong From PanGods2403 "
                  "Where PcgChtNo = 6 Order By PcgSeqNo"),
        QStringList({"1/1", "2/1", "3/0"}));
    EXPECT_EQ(
        column(MainCn, "Select PclPosNo From PanList2403 Where PclChtNo = 6"), QStringList({"2"}));
    EXPECT_EQ(column(MainCn, "Select PcdSeqNo From PanCard2403 Where PcdChtNo = 6 Order By 1"),
        QStringList({"0", "1"}));
    // The money slip keeps its own number 1, which was free, but its reference follows the sales
    // slip from 5 to 6. Without that it would point at the other checkout's sale.
    EXPECT_EQ(
        column(MainCn, "Select PmoNo || '/' || PmoChtNo || '/' || PmoJunsong From PanMoney2403"),
        QStringList({"1/6/0"}));
    EXPECT_EQ(
        column(MainCn, "Select PlgChtNo || '/' || PlgSss1 From PosLogs2403"), QStringList({"6/0"}));
    // Sending the slip also books it on the customer: one more purchase and 1000 more in amount.
    EXPECT_EQ(wholeRow(MainCn, "Select CcdCnt, CcdPanme From CstCode"), QStringList({"1", "1000"}));
    EXPECT_EQ(localCounts(), QStringList({"0", "0", "0", "0", "0", "0", "0", "0"}));
}

// Slip 5 must leave 6 to the waiting slip 6, or their money slips would end up on one number.
TEST_P(TransferTest, RenumberingSkipsTheNumbersOfSlipsStillWaiting)
{
    // Number 5 is taken and 6 looks free on the main database, but a local slip still holds it.
    // The send therefore has to look at both sides: 5 becomes 7 and 6 stays 6.
    putSlip(false, 5, 3, 900);
    putSlip(true, 5, 2, 100);
    putSlip(true, 6, 2, 200);
    put(true, "PanMoney", moneyRow(1, 5, 100));
    put(true, "PanMoney", moneyRow(2, 6, 200));

    ASSERT_TRUE(DataSend());

    // The amounts tell the slips apart after renumbering, and the cast drops decimals so that the
    // text compares the same whatever scale the column has.
    EXPECT_EQ(column(MainCn,
                  "Select PctChtNo || '=' || Cast(PctGum As Integer) From PanChit2403 Order By 1"),
        QStringList({"5=900", "6=200", "7=100"}));
    EXPECT_EQ(column(MainCn,
                  "Select PmoChtNo || '=' || Cast(PmoGum As Integer) From PanMoney2403 Order By 1"),
        QStringList({"6=200", "7=100"}));
}

TEST_P(TransferTest, RowsOfDayZeroOrNumberZeroStayBehind)
{
    // These rows have sent flag 0 like ordinary waiting rows, so it is the zero day or zero number
    // alone that holds them back. They are written as plain SQL with few columns because the row
    // helpers fix the day at 5.
    DbFixture::exec(PosCn,
        {"Insert Into PanChit (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey, "
         "PctJunsong) Values (2024, 3, 0, '20240300', 1, 2, 77, 0)",
            "Insert Into PanChit (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, "
            "PctPsnKey, PctJunsong) Values (2024, 3, 5, '20240305', 0, 2, 77, 0)",
            "Insert Into PanMoney (PmoYear, PmoMon, PmoDay, PmoDate, PmoNo, PmoChtNo, PmoPosNo, "
            "PmoPsnKey, PmoJunsong) Values (2024, 3, 5, '20240305', 0, 1, 2, 77, 0)",
            "Insert Into DlvChit (DlvYear, DlvMon, DlvDay, DlvDate, DlvNo, DlvJunsong) "
            "Values (2024, 3, 0, '20240300', 1, 0)",
            "Insert Into PosLogs (PlgYear, PlgMon, PlgDay, PlgDate, PlgChtNo, PlgTime, PlgNo, "
            "PlgSeq, PlgPosNo, PlgPsnKey, PlgSss1) Values (2024, 3, 0, '20240300', 1, '101500', "
            "1, 1, 2, 77, 0)",
            "Insert Into TemData (TemYear, TemMon, TemDay, TemDate, TemChtNo, TemSss1) "
            "Values (2024, 3, 5, '20240305', 0, 0)"});
    // Two slips and one row each of PanMoney, DlvChit, PosLogs and TemData, so the list is 2, 0,
    // 0, 0, 1, 1, 1, 1.
    const QStringList before = localCounts();

    // Rows left behind for this reason do not count as a failure: the send still reports success.
    ASSERT_TRUE(DataSend());

    EXPECT_EQ(localCounts(), before);
    for (const char *table :
        {"PanChit2403", "PanMoney2403", "DlvChit2403", "PosLogs2403", "TemData"})
        EXPECT_EQ(rowCount(MainCn, table), 0) << table;
}

TEST_P(TransferTest, OtherRowsTakeTheNextNumberOfTheirDayAndKeepTheirFlag)
{
    // Both sides get a row with number 1, told apart by total or text: 100 or "main" on the main
    // database, 700 or "local" on the local one.
    for (bool local : {false, true}) {
        const qint64 total = local ? 700 : 100;
        put(local, "PanMoney", moneyRow(1, 1, total));
        put(local, "DlvChit", deliveryRow(1, total));
        put(local, "PosLogs", logRow(1, 1, local ? "local" : "main"));
        put(local, "TemData", closingRow(1, total));
    }

    ASSERT_TRUE(DataSend());

    // Each query looks up the row that came from the local side. Number 1 is taken, so 2 is
    // expected, and the flag stays 0, unlike a sales slip's, which becomes 1. For PosLogs it is
    // PlgSeq that moves up, not the slip number.
    const struct
    {
        const char *sql;
        const char *numberAndFlag;
    } arrived[] = {
        {"Select PmoNo || '/' || PmoJunsong From PanMoney2403 Where PmoGum = 700", "2/0"},
        {"Select DlvNo || '/' || DlvJunsong From DlvChit2403 Where DlvGum = 700", "2/0"},
        {"Select PlgSeq || '/' || PlgSss1 From PosLogs2403 Where PlgText1 = 'local'", "2/0"},
        {"Select TemChtNo || '/' || TemSss1 From TemData Where TemHab = 700", "2/0"},
    };
    for (const auto &row : arrived)
        EXPECT_EQ(column(MainCn, row.sql), QStringList({row.numberAndFlag})) << row.sql;
    EXPECT_EQ(localCounts(), QStringList({"0", "0", "0", "0", "0", "0", "0", "0"}));
}

// The drawer key pressed twice in one second off-line, and the same action written on-line
// by this checkout: every row arrives, numbered upward after the rows already there, also
// when a send broke off after the first of the twins had reached the main database.
TEST_P(TransferTest, ActionsAlikeInOneSecondAllArrive)
{
    for (const bool firstAlreadySent : {false, true}) {
        SCOPED_TRACE(firstAlreadySent ? "first twin already on the main database" : "fresh send");
        // The second round needs an empty main table again; the local one was already emptied by
        // the first round's send.
        DbFixture::exec(MainCn, {"Delete From PosLogs2403"});
        PosLogsRec online = logRow(0, 1, "drawer");
        // The row written on-line carries flag 1, which lets the final check tell it from the
        // twins arriving with flag 0.
        online.PlgSss1 = 1;
        put(false, "PosLogs", online);
        if (firstAlreadySent)
            put(false, "PosLogs", logRow(0, 2, "drawer"));
        put(true, "PosLogs", logRow(0, 1, "drawer"));
        put(true, "PosLogs", logRow(0, 2, "drawer"));
        if (firstAlreadySent) {
            // The cut-off send recorded the first twin's identity with it.
            ASSERT_TRUE(zem::ensureSentRecord());
            // The lowest OidRow belongs to the twin inserted first. Its identity, not its
            // contents, has to be recorded, because the contents of the twins match.
            const QStringList first = column(PosCn,
                "Select OidId From OutIdCs Where OidTable='PosLogs' Order By OidRow Limit 1");
            ASSERT_EQ(first.size(), 1);
            // The last argument, 2, is the sequence of the copy placed on the main database above.
            // With this record the next send passes over the first twin and sends the second as 3;
            // without it a fourth row would appear.
            ASSERT_TRUE(zem::recordSent(first[0], zem::SentKind::Action, 2024, 3, 5, 2));
        }

        ASSERT_TRUE(DataSend());

        // Both rounds end alike. Sequence 1 is taken by the on-line row, so the twins stand at 2
        // and 3, whether they came in one send or in two.
        EXPECT_EQ(column(MainCn,
                      "Select PlgSeq || '/' || PlgSss1 From PosLogs2403 "
                      "Where PlgText1 = 'drawer' Order By PlgSeq"),
            QStringList({"1/1", "2/0", "3/0"}));
        EXPECT_EQ(rowCount(PosCn, "PosLogs"), 0);
    }
}

// A send that breaks off, before or after the main commit of a slip, and the next one:
// the slip stands on the main database exactly once and its money slip follows it.
TEST_P(TransferTest, InterruptedSendNeitherDuplicatesNorLosesASlip)
{
    const struct
    {
        const char *name;
        QStringList fault; // local statements that make the slip's local side fail
        int copiesAfterFault;
    } faults[] = {
        {"delete refused",
            {"Create Trigger SendFault Before Delete On PanChit "
             "Begin Select Raise(Abort, 'refused'); End"},
            0},
        {"local commit refused",
            {"PRAGMA foreign_keys = ON", "Create Table FaultParent (Id Integer Primary Key)",
                "Create Table FaultChild (Id Integer References FaultParent (Id) "
                "Deferrable Initially Deferred)",
                "Create Trigger SendFault After Delete On PanChit "
                "Begin Insert Into FaultChild Values (1); End"},
            1},
    };
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.name);
        // The send at the end of the first round leaves rows on the main database, and the counts
        // below need a fresh start.
        DbFixture::exec(MainCn,
            {"Delete From PanChit2403", "Delete From PanGods2403", "Delete From PanCard2403",
                "Delete From PanList2403", "Delete From PanMoney2403"});
        putSlip(false, 5, 3, 900);
        putSlip(true, 5, 2, 1000);
        put(true, "PanMoney", moneyRow(1, 5, 1000));
        DbFixture::exec(PosCn, fault.fault);
        // A mark left by the previous round would otherwise pass for one set by this send.
        LastErrMark.clear();

        EXPECT_FALSE(DataSend());
        EXPECT_EQ(LastErrMark, "?");
        EXPECT_EQ(rowCount(MainCn, "PanChit2403"), 1 + fault.copiesAfterFault);
        // The money slip waits while its sales slip is unfinished. Sent now it would have to keep
        // number 5, which belongs to checkout 3.
        EXPECT_EQ(rowCount(MainCn, "PanMoney2403"), 0);
        EXPECT_EQ(rowCount(PosCn, "PanChit"), 1);
        EXPECT_EQ(rowCount(PosCn, "PanMoney"), 1);

        DbFixture::exec(PosCn, {"Drop Trigger SendFault"});
        ASSERT_TRUE(DataSend());
        // In the second case number 6 is already on the main database from the broken send. The
        // repeat has to recognise it as the same slip and finish the local side, not send it again
        // as 7.
        EXPECT_EQ(column(MainCn, "Select PctChtNo From PanChit2403 Where PctPosNo = 2"),
            QStringList({"6"}));
        // Three goods lines for each of two slips, and below two cards for each: children of the
        // slip must not be doubled either.
        EXPECT_EQ(rowCount(MainCn, "PanGods2403"), 6);
        EXPECT_EQ(rowCount(MainCn, "PanCard2403"), 4);
        EXPECT_EQ(column(MainCn, "Select PmoChtNo From PanMoney2403"), QStringList({"6"}));
        EXPECT_EQ(localCounts(), QStringList({"0", "0", "0", "0", "0", "0", "0", "0"}));
    }
}

// Another checkout in the middle of its own send holds the numbers it wrote in an open
// transaction, more of them than a number is ever retried: this send passes over them at
// once and goes through, and once both commit every slip stands there once.
TEST_P(TransferTest, SendPassesTheNumbersOfAnotherCheckoutSendingAtOnce)
{
    if (GetParam() != MainEngine::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on a SQLite main database";
    constexpr qint32 Slips = 150;
    for (qint32 no = 1; no <= Slips; ++no)
        putSlip(true, no, 2, 1000 + no);
    // Kept so that MainCn can be put back. insertPanSlipAtFreeNo writes through the global
    // connection, so MainCn points to the other checkout's connection while its slips are written.
    const QSqlDatabase first = MainCn;
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(first, "sendingCheckout");
        ASSERT_TRUE(other.open());
        DbFixture::exec(other, {"Begin"});
        MainCn = other;
        for (qint32 no = 1; no <= Slips; ++no) {
            // The slip is built in global records, so leftovers must be cleared each round. Goods,
            // list and cards stay empty, which is why these slips add no PanGods rows to the final
            // count.
            ClearPanChitInst();
            ClearPanGodsInst();
            ClearPanListInst();
            ClearPanCardInst();
            gPanChitW = {2024, 3, 5, Day, no, 3};
            // Amounts 5001 to 5150 here and 1001 to 1150 for the waiting slips do not overlap, so
            // counting distinct amounts shows whether a slip was lost or doubled.
            gPanChitW.PctGum = won(5000 + no);
            if (!zem::insertPanSlipAtFreeNo(0))
                break;
        }
        MainCn = first;
        // Also catches an early break from the loop above. MainCn is already restored at this
        // point, so a failure here does not leave it on the other connection.
        ASSERT_EQ(column(other, "Select Count(*) From PanChit2403"),
            QStringList({QString::number(Slips)}));

        // Both connections are used from this one thread, and the commit comes after this call. A
        // send that waited for the other transaction to finish would therefore never get its turn.
        EXPECT_TRUE(DataSend());
        DbFixture::exec(other, {"Commit"});
    }
    // Qt wants no QSqlDatabase object left on a connection when it is removed; the inner block
    // ends the life of the one used here.
    QSqlDatabase::removeDatabase("sendingCheckout");

    // 150 slips from each checkout make 300, with as many distinct numbers. The goods lines come
    // from the local slips alone: 3 times 150 is 450.
    const QString all = QString::number(2 * Slips);
    EXPECT_EQ(wholeRow(MainCn, "Select Count(*), Count(Distinct PctChtNo), Count(Distinct PctGum) "
                               "From PanChit2403"),
        QStringList({all, all, all}));
    EXPECT_EQ(column(MainCn, "Select Count(*) From PanGods2403"),
        QStringList({QString::number(3 * Slips)}));
    EXPECT_EQ(localCounts(), QStringList({"0", "0", "0", "0", "0", "0", "0", "0"}));
}

// A send in batches moves the oldest rows of each family, as many as asked, and leaves the
// rest waiting; repeated, it sends everything, each row once on the main database.
TEST_P(TransferTest, BatchSendMovesTheOldestRowsOfEachFamily)
{
    constexpr qint32 Rows = 5;
    constexpr qint32 Batch = 2;
    // Written newest first, so the order sent is the rows' own, not the order written.
    for (qint32 no = Rows; no >= 1; --no) {
        putSlip(true, no, 2, 100 * no);
        put(true, "PanMoney", moneyRow(no, no, 100 * no));
        put(true, "DlvChit", deliveryRow(no, 100 * no));
        put(true, "PosLogs", logRow(no, 1, QStringLiteral("log%1").arg(no)));
        put(true, "TemData", closingRow(no, 100 * no));
    }
    const struct
    {
        const char *local;
        const char *main;
    } families[] = {
        {"Select PctChtNo From PanChit Order By 1", "Select PctChtNo From PanChit2403 Order By 1"},
        {"Select PmoNo From PanMoney Order By 1", "Select PmoNo From PanMoney2403 Order By 1"},
        {"Select DlvNo From DlvChit Order By 1", "Select DlvNo From DlvChit2403 Order By 1"},
        {"Select PlgChtNo From PosLogs Order By 1",
            "Select PlgChtNo From PosLogs2403 Order By 1"},
        {"Select TemChtNo From TemData Order By 1", "Select TemChtNo From TemData Order By 1"},
    };
    // Gives an empty list when from is above to, as in the last round, where 6 to 5 means nothing
    // is left waiting.
    const auto numbers = [](qint32 from, qint32 to) {
        QStringList list;
        for (qint32 no = from; no <= to; ++no)
            list << QString::number(no);
        return list;
    };
    // Runs with sent at 2, 4 and 6, so moved is 2, 4 and then 5, the last batch being a short one.
    // The bound of 7 lets in the 6 and stops before 8.
    for (qint32 sent = Batch; sent < Rows + Batch; sent += Batch) {
        const qint32 moved = std::min(sent, Rows);
        SCOPED_TRACE(moved);
        ASSERT_TRUE(DataSend(Batch));
        for (const auto &family : families) {
            EXPECT_EQ(column(MainCn, family.main), numbers(1, moved)) << family.main;
            EXPECT_EQ(column(PosCn, family.local), numbers(moved + 1, Rows)) << family.local;
        }
        // The batch counts slips, not rows: each slip takes its three goods lines and two cards
        // along, so a slip is never split between two batches.
        EXPECT_EQ(rowCount(MainCn, "PanGods2403"), 3 * moved);
        EXPECT_EQ(rowCount(PosCn, "PanGods"), 3 * (Rows - moved));
        EXPECT_EQ(rowCount(MainCn, "PanCard2403"), 2 * moved);
    }
    // Nothing is waiting any more; the call must still succeed and add nothing. The sum of 100 to
    // 500 is 1500.
    ASSERT_TRUE(DataSend(Batch));
    EXPECT_EQ(wholeRow(MainCn, "Select Count(*), Count(Distinct PctChtNo), Sum(PctGum) "
                               "From PanChit2403"),
        QStringList({"5", "5", "1500"}));
    EXPECT_EQ(localCounts(), QStringList({"0", "0", "0", "0", "0", "0", "0", "0"}));
}

class OfflineTransferTest : public OfflineSalesDbTest
{
};
ZEM_OFFLINE_ENGINE(OfflineTransferTest);

TEST_P(OfflineTransferTest, NothingMovesWithoutTheMainDatabase)
{
    // Both directions must give up before touching local rows. For receiving this matters most:
    // emptying GdsCode first would leave the checkout without goods to sell.
    putSlip(true, 5, 2, 1000);
    DbFixture::exec(PosCn, {"Insert Into GdsCode (GcdKey, GcdNo, GcdName) Values (1, 1, 'A')"});
    EXPECT_FALSE(DataSend());
    EXPECT_FALSE(DataReceive());
    EXPECT_EQ(rowCount(PosCn, "PanChit"), 1);
    EXPECT_EQ(rowCount(PosCn, "GdsCode"), 1);
}

// ---- Receiving -----------------------------------------------------------------------

void putGoods(const QSqlDatabase &db, qint64 key, const QString &name, const QString &price)
{
    // Bound values let a name such as O'Neil through without escaping, and the price is passed as
    // text so that 1234.5 does not go through a binary fraction here. The key doubles as the goods
    // number.
    QSqlQuery query(db);
    query.prepare("Insert Into GdsCode (GcdKey, GcdNo, GcdName, GcdDanga) Values (?, ?, ?, ?)");
    query.addBindValue(key);
    query.addBindValue(key);
    query.addBindValue(name);
    query.addBindValue(price);
    ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
}

TEST_P(TransferTest, ReceiveReplacesMasterTablesWithTotalsZeroAndThisMonthsLedger)
{
    // Exists only on the local side and must be gone afterwards: receiving replaces the table and
    // does not merge into it.
    putGoods(PosCn, 99, "어제 상품", "1");
    putGoods(MainCn, 1, "라면", "1234.5");
    putGoods(MainCn, 2, "O'Neil 우유", "2500");
    DbFixture::exec(MainCn, {"Update GdsCode Set GcdBarcode = '8801' Where GcdKey = 1"});
    DbFixture::exec(MainCn,
        {"Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdTCnt, CcdTPanme, CcdTJumsu, CcdCnt, "
         "CcdPanme, CcdJumsu, CcdLpDate) Values (9, 19, '김고객', 4, 5000, 50, 2, 3000, 30, "
         "'20240301')"});
    // Monthly mode reads TrsMast2403, plain mode TrsMast; only March 2024 rows arrive.
    const struct
    {
        qint32 monthly;
        const char *table;
    } modes[] = {{1, "TrsMast2403"}, {0, "TrsMast"}};
    for (const auto &mode : modes) {
        SCOPED_TRACE(mode.table);
        MonthTableSel = mode.monthly;
        DbFixture::exec(MainCn, {"Delete From TrsMast", "Delete From TrsMast2403"});
        // The month also ends the amount, giving 102 for February and 103 for March, so the
        // expected row shows which month was taken.
        for (const char *month : {"2", "3"})
            DbFixture::exec(MainCn,
                {QStringLiteral("Insert Into %1 (TmsYear, TmsMon, TmsTrsKey, TmsDay, TmsDate, "
                                "TmsMeip) Values (2024, %2, 5, 1, '2024030%2', 10%2)")
                        .arg(QLatin1String(mode.table), QLatin1String(month))});
        // A March row with key 6 goes into the table this mode must not read. If the wrong ledger
        // were copied, key 6 would turn up locally.
        DbFixture::exec(MainCn,
            {QStringLiteral("Insert Into %1 (TmsYear, TmsMon, TmsTrsKey, TmsDay, TmsDate) "
                            "Values (2024, 3, 6, 1, '20240301')")
                    .arg(QLatin1String(mode.monthly ? "TrsMast" : "TrsMast2403"))});

        // Compares name and definition, so an index rebuilt under its old name but over other
        // columns would be noticed too.
        const QString goodsIndexes = QStringLiteral(
            "Select name || ':' || sql From sqlite_master Where type = 'index' "
            "And tbl_name = 'GdsCode' Order By name");
        const QStringList indexesBefore = column(PosCn, goodsIndexes);
        ASSERT_TRUE(DataReceive());

        // The indexes rebuilt over the copied rows are the ones the table had.
        EXPECT_EQ(column(PosCn, goodsIndexes), indexesBefore);
        EXPECT_EQ(column(PosCn, "Select GcdKey From GdsCode Where GcdBarcode = '8801'"),
            QStringList({"1"}));
        EXPECT_EQ(column(PosCn, "Select GcdKey || '=' || GcdName From GdsCode Order By GcdKey"),
            QStringList({"1=라면", "2=O'Neil 우유"}));
        // Multiplying by 10 turns 1234.5 into a whole number, which proves the fraction survived
        // without depending on how decimals are printed.
        EXPECT_EQ(wholeRow(PosCn, "Select GcdDanga * 10 From GdsCode Where GcdKey = 1"),
            QStringList({"12345"}));
        EXPECT_EQ(column(PosCn, "Select CcdName || CcdLpDate From CstCode"),
            QStringList({"김고객20240301"}));
        // The customer number arrives, but the six totals, 4, 5000, 50, 2, 3000 and 30 on the main
        // database, arrive as zero.
        EXPECT_EQ(wholeRow(PosCn,
                      "Select CcdNo, CcdTCnt, CcdTPanme, CcdTJumsu, CcdCnt, "
                      "CcdPanme, CcdJumsu From CstCode"),
            QStringList({"19", "0", "0", "0", "0", "0", "0"}));
        EXPECT_EQ(column(PosCn, "Select TmsMon || '/' || TmsTrsKey || '/' || TmsMeip From TrsMast"),
            QStringList({"3/5/103"}));
        EXPECT_EQ(gsDataRecTable, "CstCode");
    }
}

TEST_P(TransferTest, FailedCopyKeepsTheOldRowsAndTheDayOfTheLastCopy)
{
    // The order matters: the second fault drops the goods table on the main database for good, so
    // no case that fills it may follow. The trigger of the first case stays in place but does no
    // harm, as key 99 does not set it off.
    const struct
    {
        const char *name;
        bool onMain;
        QStringList fault;
    } faults[] = {
        {"insert refused half way", false,
            {"Create Trigger CopyFault Before Insert On GdsCode When New.GcdKey = 2 "
             "Begin Select Raise(Abort, 'refused'); End"}},
        {"table missing on the main database", true, {"Drop Table GdsCode"}},
    };
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.name);
        // A stored day before the clock's makes the copy due; with today's date runTransfer would
        // skip it and the fault would never be reached.
        ASSERT_TRUE(SaveSetupValue("ZemPanme", "ZemPosSet", "gsCodeDate", "20240304"));
        DbFixture::exec(PosCn, {"Delete From GdsCode"});
        putGoods(PosCn, 99, "어제 상품", "1");
        if (!fault.onMain) {
            putGoods(MainCn, 1, "라면", "1000");
            putGoods(MainCn, 2, "우유", "2500");
        }
        DbFixture::exec(fault.onMain ? MainCn : PosCn, fault.fault);
        LastErrMark.clear();

        EXPECT_FALSE(zem::runTransfer());
        EXPECT_EQ(LastErrMark, "?");
        EXPECT_EQ(column(PosCn, "Select GcdName From GdsCode"), QStringList({"어제 상품"}));
        // The copy rebuilds the indexes, so undoing it has to bring back the four barcode indexes
        // along with the old rows.
        EXPECT_EQ(column(PosCn,
                      "Select Count(*) From sqlite_master Where type = 'index' "
                      "And name Like 'IX_GdsCode%Barcode'"),
            QStringList({"4"}));
        // The day must not advance on failure, or later starts today would take the copy as done
        // and keep selling from old data.
        EXPECT_EQ(GetSetupValue("ZemPanme", "ZemPosSet", "gsCodeDate"), "20240304");
    }
}

// The local database refuses the commit of one table's copy (here a deferred check): the
// copy fails, is rolled back with nothing left open (the next local write goes through), the
// table keeps its old rows and the day of the last copy stays.
TEST_P(TransferTest, RefusedCommitOfTheDailyCopyFailsAndLeavesNothingOpen)
{
    // Has to come before the triggers below, which write into FaultChild.
    zemtest::armCommitRefusal(PosCn);
    const struct
    {
        const char *table;
        const char *oldRows; // the local rows before, all of them after
    } cases[] = {
        {"GdsCode", "Select GcdName From GdsCode"},
        {"CstCode", "Select CcdName From CstCode"},
    };
    putGoods(MainCn, 1, "라면", "1000");
    DbFixture::exec(
        MainCn, {"Insert Into CstCode (CcdKey, CcdNo, CcdName) Values (9, 19, '김고객')"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_TRUE(SaveSetupValue("ZemPanme", "ZemPosSet", "gsCodeDate", "20240304"));
        DbFixture::exec(PosCn,
            {"Delete From GdsCode", "Delete From CstCode",
                "Insert Into CstCode (CcdKey, CcdNo, CcdName) "
                "Values (8, 18, '어제 고객')"});
        putGoods(PosCn, 99, "어제 상품", "1");
        const QStringList before = column(PosCn, c.oldRows);
        // Created after the old rows are in place, since it would refuse those inserts as well.
        // The copied rows themselves go in without error; the refusal comes at the commit.
        DbFixture::exec(PosCn,
            {QStringLiteral("Create Trigger CommitFault After Insert On %1 "
                            "Begin Insert Into FaultChild Values (1); End")
                    .arg(QLatin1String(c.table))});
        LastErrMark.clear();

        EXPECT_FALSE(zem::runTransfer());
        EXPECT_EQ(LastErrMark, "?");
        EXPECT_EQ(GetSetupValue("ZemPanme", "ZemPosSet", "gsCodeDate"), "20240304");
        // A second handle on the same connection. SQLite does not nest transactions, so starting
        // one succeeds only if the failed copy has closed its own.
        QSqlDatabase local = PosCn;
        EXPECT_TRUE(local.transaction()) << "a transaction left open";
        EXPECT_TRUE(local.rollback());
        DbFixture::exec(PosCn, {"Drop Trigger CommitFault"});
        // Looks just at the table whose commit was refused; the other one may have been copied in
        // a transaction of its own.
        EXPECT_EQ(column(PosCn, c.oldRows), before);
    }
}

TEST_P(TransferTest, StartupRunReceivesOnTheFirstStartOfTheDayOnly)
{
    QStringList steps;
    QStringList tables;
    int yields = 0;
    // The callbacks receive, in order, the step's text, the table being worked on and a call to
    // yield. They stay installed for the whole test, so steps has to be cleared before a run is
    // checked.
    zem::transferProgress = {[&](const QString &text) { steps << text; },
        [&](const QString &table) { tables << table; }, [&] { ++yields; }};
    putSlip(true, 1, 2, 500);
    putGoods(MainCn, 1, "라면", "1000");

    ASSERT_TRUE(zem::runTransfer());
    EXPECT_EQ(steps, QStringList({"자료 전송 작업 !", "자료 수신 작업 !"}));
    // Sending comes before receiving: the first table reported is a sales table and the last is
    // the final master table copied.
    EXPECT_EQ(tables.first(), "PanChit");
    EXPECT_EQ(tables.last(), "CstCode");
    EXPECT_GT(yields, 18);
    EXPECT_EQ(GetSetupValue("ZemPanme", "ZemPosSet", "gsCodeDate"), Day);
    EXPECT_EQ(rowCount(PosCn, "GdsCode"), 1);
    EXPECT_EQ(rowCount(MainCn, "PanChit2403"), 1);

    // Later starts of the day send but copy nothing; the menu's run copies at once.
    putGoods(MainCn, 2, "우유", "2500");
    steps.clear();
    // The first run stored today's date, so this one only sends, and the local side keeps one
    // product although the main database now has two.
    ASSERT_TRUE(zem::runTransfer());
    EXPECT_EQ(steps, QStringList({"자료 전송 작업 !"}));
    EXPECT_EQ(rowCount(PosCn, "GdsCode"), 1);
    giCodeReceiveOnly = 1;
    ASSERT_TRUE(zem::runTransfer());
    EXPECT_EQ(rowCount(PosCn, "GdsCode"), 2);

    // Switched off: the start-up run never copies, even on a new day.
    giCodeReceiveOnly = 0;
    giSetCcNot = 1;
    // The new day would make a copy due again, so it is the switch alone that keeps product 3 out
    // and the local count at 2.
    zem::setClockForTest(QDateTime(QDate(2024, 3, 6), QTime(9, 0)));
    putGoods(MainCn, 3, "빵", "3000");
    ASSERT_TRUE(zem::runTransfer());
    EXPECT_EQ(rowCount(PosCn, "GdsCode"), 2);
}

} // namespace
