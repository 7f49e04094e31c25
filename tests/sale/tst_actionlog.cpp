#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/dialect.h"
#include "foundation/runstate.h"
#include "records/poslogs.h"
#include "records/sentrecord.h"
#include "sale/actionlog.h"
#include "foundation/timings.h"
#include "sale/snapshot.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <optional>

using namespace savetest;

namespace {

class ActionLog : public SaveTest
{
};

const QString RowsOfSlip = QStringLiteral(
    "Select count(*) From PosLogs Where PlgChtNo=? And PlgSel=? And PlgText2=? And PlgText1=? "
    "And PlgText3=? And PlgSetDate=? And PlgPosNo=3 And PlgPsnKey=77 And PlgYear=2024 "
    "And PlgMon=1 And PlgDay=15 And PlgDate='20240115' And PlgTime='101500' And PlgSss1=?");

TEST_P(ActionLog, RowCarriesKindTextsAndOnLineMark)
{
    // The clock says another day: the row takes the business day and the current time.
    zem::setClockForTest(QDateTime(QDate(2024, 1, 16), QTime(0, 5)));
    ASSERT_TRUE(PosLogWrite(zem::PlgCheckout, QStringLiteral("계산완결"), QStringLiteral("현금"),
        QStringLiteral("20240115"), 101530, 0, QStringLiteral("H}1{L}2")));
    zem::resetClockForTest();

    const qint32 mark = online() ? 1 : 0;
    EXPECT_EQ(number(MainCn, RowsOfSlip,
                  {101530, 9, QStringLiteral("계산완결"), QStringLiteral("현금"),
                      QStringLiteral("H}1{L}2"), QStringLiteral("20240115"), mark}),
        1);
    // On-line the row goes to the main database only.
    if (online()) {
        EXPECT_EQ(number(PosCn, QStringLiteral("Select count(*) From PosLogs")), 0);
    }
}

TEST_P(ActionLog, SameSecondSameSlipTakesTheNextSequence)
{
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(PosLogWrite(
            zem::PlgSale, QStringLiteral("판매"), QString(), QString(), 7, 0, QString()));
    ASSERT_TRUE(
        PosLogWrite(zem::PlgSale, QStringLiteral("판매"), QString(), QString(), 7, 1, QString()));
    EXPECT_EQ(text(MainCn,
                  QStringLiteral("Select min(PlgSeq) || '-' || max(PlgSeq) From PosLogs "
                                 "Where PlgChtNo=7 And PlgNo=0")),
        QStringLiteral("1-2"));
    EXPECT_EQ(number(MainCn, QStringLiteral("Select PlgSeq From PosLogs Where PlgNo=1")), 1);
}

TEST_P(ActionLog, NoBusinessDayNoRow)
{
    giPanDay = 0;
    EXPECT_TRUE(
        PosLogWrite(zem::PlgStart, QStringLiteral("시작"), QString(), QString(), 0, 0, QString()));
    EXPECT_EQ(number(MainCn, QStringLiteral("Select count(*) From PosLogs")), 0);
}

// Rows noted while another connection holds the main database wait in the local one and
// reach the main one once it is free: all of them, in the order noted, as they were noted.
TEST_P(ActionLog, RowsNotedWhileTheMainDatabaseIsBusyAreWrittenLaterInOrder)
{
    if (!online())
        GTEST_SKIP() << "off-line the main connection is the local database";
    const zemtest::TimingsScope shorter({.busyWaitMs = 200, .keptRowWaitMs = 50});
    zemtest::MainLockHolder lock;
    ASSERT_TRUE(lock.isHeld());
    const char *const details[] = {"첫째", "둘째", "셋째"};
    for (const char *detail : details)
        PosLogNote(zem::PlgChange, QStringLiteral("변경"), QString::fromUtf8(detail), QString(),
            0, 4, QString());
    EXPECT_TRUE(zem::actionRowsKept());
    EXPECT_EQ(number(PosCn, QStringLiteral("Select count(*) From PlgWaitCs")), 3);
    {
        // Tried at every clock tick while the main database stays busy: a line at most once.
        const zemtest::Warnings warnings;
        EXPECT_FALSE(zem::writeKeptActionRows()) << "the main database is still held";
        const QStringList first = warnings.caught();
        EXPECT_LE(first.size(), 1) << first.join(u'\n').toStdString();
        EXPECT_FALSE(zem::writeKeptActionRows());
        EXPECT_EQ(warnings.caught(), first);
    }
    // Written later, each row keeps the time it was noted at.
    gsPanTimeNo = QStringLiteral("101507");
    lock.release();
    EXPECT_TRUE(zem::writeKeptActionRows());
    EXPECT_FALSE(zem::actionRowsKept());
    EXPECT_EQ(number(PosCn, QStringLiteral("Select count(*) From PlgWaitCs")), 0);
    QSqlQuery rows = zemtest::runSql(MainCn,
        QStringLiteral("Select PlgText1, PlgSeq From PosLogs Where PlgSel=2 And PlgNo=4 "
                       "And PlgTime='101500' And PlgSss1=1 And PlgPosNo=3 And PlgPsnKey=77 "
                       "And PlgText2=? And PlgDate='20240115' Order By PlgSeq"),
        {QStringLiteral("변경")});
    QStringList written;
    while (rows.next())
        written << rows.value(0).toString() + u'/' + rows.value(1).toString();
    EXPECT_EQ(written, QStringList({"첫째/1", "둘째/2", "셋째/3"}));
}

// A kept row the main database refuses at every try, but not for good (an error its own
// trigger raises, no constraint), stays kept, and the rows kept after it are written all the
// same at the next ticks.
TEST_P(ActionLog, KeptRowRefusedForEverHoldsNoneBehindIt)
{
    if (!online())
        GTEST_SKIP() << "off-line the main connection is the local database";
    QSqlQuery ddl(MainCn);
    if (zem::isPostgres(MainCn)) {
        ASSERT_TRUE(ddl.exec(QStringLiteral("Create Function refuse_row() Returns trigger "
                                            "Language plpgsql As $$ Begin Raise Exception "
                                            "'refused'; End $$")));
        ASSERT_TRUE(ddl.exec(QStringLiteral("Create Trigger RefuseRow Before Insert On PosLogs "
                                            "For Each Row When (NEW.PlgText1 = '거부') "
                                            "Execute Function refuse_row()")));
    } else {
        // An integer overflow: a plain error, as PostgreSQL's raised exception.
        ASSERT_TRUE(ddl.exec(QStringLiteral("Create Trigger RefuseRow Before Insert On PosLogs "
                                            "When NEW.PlgText1 = '거부' Begin "
                                            "Select abs(-9223372036854775807 - 1); End")));
    }
    {
        const zemtest::TimingsScope shorter({.busyWaitMs = 100, .keptRowWaitMs = 50});
        zemtest::MainLockHolder lock;
        ASSERT_TRUE(lock.isHeld());
        for (const char *detail : {"거부", "둘째", "셋째"})
            PosLogNote(zem::PlgChange, QStringLiteral("변경"), QString::fromUtf8(detail),
                QString(), 0, 4, QString());
    }
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_FALSE(zem::writeKeptActionRows());
    EXPECT_EQ(text(MainCn, QStringLiteral("Select PlgText1 From PosLogs Order By PlgSeq")),
        QStringLiteral("둘째"));
    EXPECT_EQ(number(MainCn, QStringLiteral("Select count(*) From PosLogs")), 2);
    EXPECT_EQ(text(PosCn, QStringLiteral("Select PlgText1 From PlgWaitCs")), QStringLiteral("거부"));
    EXPECT_TRUE(zem::actionRowsKept());
}

// A row written while the main connection stands closed (cut under the till, not yet
// switched off-line) is kept, not taken for written.
TEST_P(ActionLog, RowOnAClosedMainConnectionIsKept)
{
    if (!online())
        GTEST_SKIP() << "off-line the main connection is the local database";
    QSqlDatabase main = MainCn;
    main.close();
    PosLogNote(zem::PlgDrawer, QStringLiteral("돈통열기"), QStringLiteral("closed"), QString(), 0,
        1, QString());
    EXPECT_TRUE(zem::actionRowsKept());
    ASSERT_TRUE(main.open());
    EXPECT_TRUE(zem::writeKeptActionRows());
    EXPECT_EQ(number(MainCn, QStringLiteral("Select count(*) From PosLogs Where PlgText1=?"),
                  {QStringLiteral("closed")}),
        1);
}

// A stop between the main write of a kept row and its removal leaves it kept and marked:
// the next try finds it written and does not write it twice; a marked row the main
// database lacks is written.
TEST_P(ActionLog, KeptRowFoundWrittenAfterAStopIsNotWrittenTwice)
{
    if (!online())
        GTEST_SKIP() << "off-line the main connection is the local database";
    {
        const zemtest::TimingsScope shorter({.busyWaitMs = 100, .keptRowWaitMs = 50});
        zemtest::MainLockHolder lock;
        ASSERT_TRUE(lock.isHeld());
        PosLogNote(zem::PlgSale, QStringLiteral("판매"), QStringLiteral("있음"), QString(), 0, 1,
            QString());
        PosLogNote(zem::PlgSale, QStringLiteral("판매"), QStringLiteral("없음"), QString(), 0, 2,
            QString());
    }
    // The first reached the main database before the stop.
    QSqlQuery first
        = zemtest::runSql(PosCn, QStringLiteral("Select * From PlgWaitCs Where PlwNo=1"));
    ASSERT_TRUE(first.next() && ReadPosLogs(first));
    gPosLogsW = gPosLogsR;
    ASSERT_TRUE(InsertPosLogs(0));
    ASSERT_TRUE(zem::ensureSentRecord());
    ASSERT_TRUE(zem::recordSent(first.value(QStringLiteral("PlwId")).toString().trimmed(),
        zem::SentKind::Action, gPosLogsW.PlgYear, gPosLogsW.PlgMon, gPosLogsW.PlgDay,
        gPosLogsW.PlgSeq));
    exec(PosCn, QStringLiteral("Update PlgWaitCs Set PlwSent=1"));
    EXPECT_TRUE(zem::actionRowsKept());
    EXPECT_TRUE(zem::writeKeptActionRows());
    EXPECT_EQ(number(MainCn,
                  QStringLiteral("Select count(*) From PosLogs Where PlgSel=1 And PlgText1=?"),
                  {QStringLiteral("있음")}),
        1);
    EXPECT_EQ(number(MainCn,
                  QStringLiteral("Select count(*) From PosLogs Where PlgSel=1 And PlgText1=?"),
                  {QStringLiteral("없음")}),
        1);
    EXPECT_EQ(number(PosCn, QStringLiteral("Select count(*) From PlgWaitCs")), 0);
}

// The rows whose loss a caller reports (a completed checkout with the sale's snapshot, an
// approval nothing used) go the way of every row: written at once to a free main database;
// when another connection holds it, back within the key's wait, kept behind the rows kept
// before, and written later once, in that order, long text whole. Off-line the main
// connection is the local database itself: a row it cannot take is stored nowhere, and
// the caller hears so.
TEST_P(ActionLog, CheckedRowsAreKeptInOrderForABusyMainDatabase)
{
    const zemtest::TimingsScope shorter({.busyWaitMs = 200, .keptRowWaitMs = 50});
    // A sale of many lines, some texts with quotes, so that a cut or mangled text shows.
    fillSale({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
        24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40});
    gsLinGdsName[3] = QStringLiteral("할인 '특가' 상품");
    buildFromSlots();
    dateHead(gPanChitCs, 41);
    const QString snapshot = PanSaleToText();
    ASSERT_GT(snapshot.size(), 5000);

    struct Row
    {
        const char *name;
        qint32 kind;
        QString action;
        QString detail;
        qint32 chtNo;
        QString longText;
    };
    const Row rows[] = {
        {"checkout", zem::PlgCheckout, QStringLiteral("계산완결"),
            QStringLiteral("판매금액:") + QString::number(gPanChitCs.Hab.toInt()), 41, snapshot},
        {"approval", zem::PlgState, QStringLiteral("카드승인미처리"),
            QStringLiteral("123456******3456 30012345 20240115 23000"), 0,
            QStringLiteral("응답시간 초과")},
    };
    enum class Main { Free, Busy, BusyBehindKept };
    const QString ofGroup = QStringLiteral(
        " From PosLogs Where PlgChtNo=? And PlgNo=0 And PlgTime='101500' And PlgDay=15 ");
    for (const Row &row : rows) {
        for (const Main main : {Main::Free, Main::Busy, Main::BusyBehindKept}) {
            SCOPED_TRACE(std::string(row.name) + " main " + std::to_string(int(main)));
            exec(MainCn, QStringLiteral("Delete From PosLogs"));
            std::optional<zemtest::MainLockHolder> lock;
            if (main != Main::Free) {
                lock.emplace();
                ASSERT_TRUE(lock->isHeld());
            }
            QStringList order;
            if (main == Main::BusyBehindKept) {
                // Same group: its sequence number shows which was written first.
                PosLogNote(zem::PlgPrint, QStringLiteral("영수증출력"), QStringLiteral("먼저"),
                    QStringLiteral("20240115"), row.chtNo, 0, QString());
                order << QStringLiteral("영수증출력");
            }
            order << row.action;
            QElapsedTimer waited;
            waited.start();
            const bool stored = PosLogWrite(row.kind, row.action, row.detail,
                QStringLiteral("20240115"), row.chtNo, 0, row.longText);
            EXPECT_LT(waited.elapsed(), zem::lockWaitMs(MainCn)) << "not the full lock wait";
            if (main != Main::Free && !online()) {
                EXPECT_FALSE(stored) << "the local database itself is held";
                lock.reset();
                EXPECT_EQ(number(MainCn, "Select count(*)" + ofGroup, {row.chtNo}), 0);
                EXPECT_FALSE(zem::actionRowsKept());
                continue;
            }
            ASSERT_TRUE(stored);
            if (main != Main::Free) {
                EXPECT_EQ(text(PosCn,
                              QStringLiteral("Select group_concat(PlgText2, '|') From (Select "
                                             "PlgText2 From PlgWaitCs Order By PlwNo)")),
                    order.join(u'|'));
                QSqlQuery kept = zemtest::runSql(PosCn,
                    QStringLiteral("Select PlgText3 From PlgWaitCs Where PlgText2=?"),
                    {row.action});
                ASSERT_TRUE(kept.next());
                EXPECT_EQ(kept.value(0).toString(), row.longText);
                EXPECT_FALSE(zem::writeKeptActionRows()) << "the main database is still held";
                lock.reset();
                EXPECT_TRUE(zem::writeKeptActionRows());
                EXPECT_TRUE(zem::writeKeptActionRows()) << "nothing is left to write again";
            }
            EXPECT_FALSE(zem::actionRowsKept());
            EXPECT_EQ(number(PosCn, QStringLiteral("Select count(*) From PlgWaitCs")), 0);
            QSqlQuery written = zemtest::runSql(MainCn,
                "Select PlgText2, PlgText3, PlgSel, PlgText1, PlgSetDate, PlgSss1" + ofGroup
                    + " Order By PlgSeq",
                {row.chtNo});
            QStringList writtenOrder;
            while (written.next()) {
                writtenOrder << written.value(0).toString();
                if (written.value(0).toString() != row.action)
                    continue;
                EXPECT_EQ(written.value(1).toString(), row.longText);
                EXPECT_EQ(written.value(2).toInt(), row.kind);
                EXPECT_EQ(written.value(3).toString(), row.detail);
                EXPECT_EQ(written.value(4).toString().trimmed(), QStringLiteral("20240115"));
                EXPECT_EQ(written.value(5).toInt(), online() ? 1 : 0);
            }
            EXPECT_EQ(writtenOrder, order);
        }
    }
}

// Inside a transaction open on the main connection the row is that transaction's, kept
// rows or not: rolled back with it, so the caller's attempt made again logs it once.
TEST_P(ActionLog, RowInsideAnOpenTransactionBelongsToIt)
{
    if (!online())
        GTEST_SKIP() << "off-line the main connection is the local database";
    const zemtest::TimingsScope shorter({.busyWaitMs = 200, .keptRowWaitMs = 50});
    {
        zemtest::MainLockHolder lock;
        ASSERT_TRUE(lock.isHeld());
        PosLogNote(zem::PlgSale, QStringLiteral("판매"), QString(), QString(), 0, 1, QString());
    }
    ASSERT_TRUE(zem::actionRowsKept());
    const QString held = QStringLiteral("Select count(*) From PosLogs Where PlgSel=7");
    ASSERT_TRUE(MainCn.transaction());
    ASSERT_TRUE(PosLogWrite(zem::PlgClosingHoldDelete, QStringLiteral("대기삭제"),
        QStringLiteral("대기삭제(정산)"), QStringLiteral("20240115"), 5, 0, QString()));
    EXPECT_EQ(number(MainCn, held), 1);
    EXPECT_EQ(number(PosCn, QStringLiteral("Select count(*) From PlgWaitCs")), 1);
    ASSERT_TRUE(MainCn.rollback());
    EXPECT_EQ(number(MainCn, held), 0);
    EXPECT_TRUE(zem::writeKeptActionRows());
    EXPECT_EQ(number(MainCn, QStringLiteral("Select count(*) From PosLogs")), 1);
}

} // namespace

SAVE_SETUPS(ActionLog);
