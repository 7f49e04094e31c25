/*
 * Exercises opening, losing and reopening the two databases of a till, MainCn and PosCn, then the
 * log-on check and the messages that name a faulty local file. The fixture connects first; a test
 * then changes the globals gsSetMainDB, gsSetPosDB or OnOffLineSel and calls DbConnectAll or
 * CheckMainDb, where 0 means success and 1 failure. OnOffLineSel is 1 on-line and 2 off-line, and
 * off-line both handles lead to the same local database. Connecting needs closeConnections first,
 * as open connections make DbConnectAll fail.
 */
#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/errorlog.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/sqlrun.h"
#include "support/dbfixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using zemtest::DbFixture;
using zemtest::Line;
using zemtest::MainEngine;

namespace {

// A connection text that no open can satisfy for the engine: a PostgreSQL port nobody
// listens on, or a SQLite main file that is not there.
QString unreachableMain(MainEngine engine, const zemtest::TempHome &home)
{
    if (engine == MainEngine::PostgreSQL)
        return zem::joinConnectionText(QStringLiteral("127.0.0.1:1"), zem::PostgresDriver,
            QStringLiteral("zempos"), {}, QStringLiteral("main"));
    return zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, home.file("gone/main.db"));
}

QString unreachableLocal()
{
    // SQLite creates a missing file but not a missing folder, so it is the absent directory that
    // makes this open fail.
    return zem::joinConnectionText(
        {}, zem::SqliteDriver, {}, {}, QStringLiteral("/nonexistent-zem-dir/pos.db"));
}

QVariant scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    // A failed query and an empty result both give an invalid QVariant, which toInt() turns into
    // 0. Expecting a non-zero value therefore also catches a failed read.
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

// The server drops this checkout's main session, as a lost network would (PostgreSQL).
void dropMainSession()
{
    // The number has to be asked for over MainCn itself, because pg_backend_pid() names the
    // session that runs the query.
    const QString pid = scalar(MainCn, QStringLiteral("SELECT pg_backend_pid()")).toString();
    zemtest::PgScratchDatabase admin;
    {
        // The inner block destroys the handle and the query before removeDatabase, which Qt wants
        // called only when nothing uses the connection any more.
        QSqlDatabase other = admin.open(QStringLiteral("killer"));
        QSqlQuery kill(other);
        kill.prepare(QStringLiteral("SELECT pg_terminate_backend(?)"));
        kill.addBindValue(pid.toInt());
        // A failed ASSERT returns from this helper only, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(kill.exec()) << kill.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("killer"));
}

} // namespace

class Connections : public zemtest::DbTest
{
};

TEST_P(Connections, OnlineLogOnOpensBothDatabases)
{
    EXPECT_EQ(OnOffLineSel, 1);
    EXPECT_TRUE(MainCn.isOpen());
    EXPECT_TRUE(PosCn.isOpen());
    EXPECT_FALSE(zem::mainSharesLocal());
    EXPECT_EQ(zem::isPostgres(MainCn), db->engine() == MainEngine::PostgreSQL);
    EXPECT_FALSE(zem::isPostgres(PosCn));
    // The local database keeps its sales through a power cut.
    EXPECT_EQ(scalar(PosCn, QStringLiteral("PRAGMA journal_mode")).toString(), u"wal");
    // 2 is SQLite's FULL: in WAL mode the log is synced at each commit. With NORMAL (1) the last
    // commits could be lost when the power fails.
    EXPECT_EQ(scalar(PosCn, QStringLiteral("PRAGMA synchronous")).toInt(), 2);
    // A write makes sure that the -wal file exists before its access rights are checked.
    DbFixture::exec(PosCn, {QStringLiteral("CREATE TABLE T (A integer)")});
    EXPECT_TRUE(zemtest::isPrivateFile(db->home().file("pos.db")));
    EXPECT_TRUE(zemtest::isPrivateFile(db->home().file("pos.db-wal")));
}

TEST_P(Connections, UnreachableMainFallsBackToOffline)
{
    zem::closeConnections();
    gsSetMainDB = unreachableMain(GetParam(), db->home());
    OnOffLineSel = 1;
    EXPECT_EQ(DbConnectAll(), 0);
    EXPECT_EQ(OnOffLineSel, 2);
    EXPECT_TRUE(zem::mainSharesLocal());
    EXPECT_TRUE(PosCn.isOpen());
    EXPECT_EQ(LastErrMark, u"?");
    // The attempt must not leave a new, empty main database behind, which a later start could open
    // as if it were the real one.
    EXPECT_FALSE(QFile::exists(db->home().file("gone/main.db")));
}

TEST_P(Connections, FailedLocalOpenClosesMainSoARetrySucceeds)
{
    zem::closeConnections();
    gsSetPosDB = unreachableLocal();
    OnOffLineSel = 1;
    EXPECT_EQ(DbConnectAll(), 1);
    // A failed local open is no reason to go off-line: the selector stays at 1. The main
    // connection has to be closed again, or the retry below would meet an open connection and
    // fail.
    EXPECT_EQ(OnOffLineSel, 1);
    EXPECT_FALSE(MainCn.isOpen());

    gsSetPosDB = db->localText();
    EXPECT_EQ(DbConnectAll(), 0);
    EXPECT_EQ(OnOffLineSel, 1);
}

TEST_P(Connections, ConnectingAgainWithoutClosingFails)
{
    // The fixture's connections are still open, so this call fails, and on the way OnOffLineSel
    // goes from 1 to 2.
    EXPECT_EQ(DbConnectAll(), 1);
    EXPECT_EQ(OnOffLineSel, 2);
    EXPECT_EQ(DbOpen(1, 1), 1);
}

TEST_P(Connections, CheckMainDbAnswersOnAnEmptyOrFilledProbeTable)
{
    DbFixture::exec(
        MainCn, {QStringLiteral("CREATE TABLE SleDate (SldNo integer, SldSaleSel integer)")});
    // No rows is still an answer: the check must tell an empty table from a query that fails.
    EXPECT_EQ(CheckMainDb(), 0);
    DbFixture::exec(MainCn, {QStringLiteral("INSERT INTO SleDate VALUES (1, 0)")});
    EXPECT_EQ(CheckMainDb(), 0);
    EXPECT_EQ(OnOffLineSel, 1);
    EXPECT_FALSE(zem::mainSharesLocal());
}

TEST_P(Connections, CheckMainDbSwitchesOfflineWhenTheMainGoesAway)
{
    DbFixture::exec(
        MainCn, {QStringLiteral("CREATE TABLE SleDate (SldNo integer, SldSaleSel integer)")});
    if (GetParam() == MainEngine::PostgreSQL) {
        ASSERT_NO_FATAL_FAILURE(dropMainSession());
    } else {
        // SQLite has no server session to end, so a probe query that fails on a missing table
        // plays the part of the loss.
        DbFixture::exec(MainCn, {QStringLiteral("DROP TABLE SleDate")});
    }
    // This copy keeps the connection name even if PosCn is assigned anew, so the last check can
    // show that the switch redirects MainCn and leaves PosCn where it was.
    const QSqlDatabase localBefore = PosCn;
    EXPECT_EQ(CheckMainDb(), 1);
    EXPECT_EQ(OnOffLineSel, 2);
    EXPECT_EQ(LastErrMark, u"?");
    EXPECT_TRUE(zem::mainSharesLocal());
    EXPECT_TRUE(MainCn.isOpen());
    EXPECT_TRUE(PosCn.isOpen());
    EXPECT_EQ(PosCn.connectionName(), localBefore.connectionName());
}

// The technical log names a lost main connection once when it is lost (a server that drops
// the session, a main database whose tables no longer answer) and once when it is back: the
// off-line switch opens the local database, which is no return of the main one; a loss
// after the return is named again.
TEST_P(Connections, ALostMainConnectionIsNamedWhenLostAndWhenBack)
{
    const bool postgres = GetParam() == MainEngine::PostgreSQL;
    const QString path = db->home().file("technical.log");
    zem::installErrorLog(path);
    // The guard removes the log on each way out, a failed ASSERT included, so that later tests do
    // not write to this test's file.
    const auto cleanUp = qScopeGuard([] { zem::removeErrorLog(); });
    const QString probeTable = QStringLiteral("CREATE TABLE SleDate (SldNo integer, SldSaleSel integer)");
    DbFixture::exec(MainCn, {probeTable});
    DbFixture::exec(PosCn, {QStringLiteral("CREATE TABLE T (A integer)")});
    // One call must add exactly one line to the log. The failing read and CheckMainDb both meet
    // the same loss, and the two writes that succeed, one on PosCn and one on the redirected
    // MainCn, must not count as a return.
    const auto loseMain = [postgres] {
        if (postgres)
            ASSERT_NO_FATAL_FAILURE(dropMainSession());
        else
            DbFixture::exec(MainCn, {QStringLiteral("DROP TABLE SleDate")});
        zem::SqlRead read;
        EXPECT_FALSE(read.run(MainCn, QStringLiteral("SELECT count(*) FROM SleDate")));
        EXPECT_TRUE(zem::runWrite(PosCn, QStringLiteral("INSERT INTO T VALUES (1)")).ok);
        EXPECT_EQ(CheckMainDb(), 1);
        ASSERT_TRUE(zem::mainSharesLocal());
        // Off-line the main connection is the local database: it works, the main one is not back.
        EXPECT_TRUE(zem::runWrite(MainCn, QStringLiteral("INSERT INTO T VALUES (2)")).ok);
    };
    // The lines that name the main connection's state, without their time.
    const auto named = [&path] {
        QFile file(path);
        std::vector<std::string> lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            // The first section drops the two leading fields, separated by blanks; the second cuts
            // at the first " (", so that details in brackets do not disturb the comparison with
            // lost and back.
            if (line.contains(u"the database connection MainCn"_qs))
                lines.push_back(line.section(u' ', 2).section(QStringLiteral(" ("), 0, 0).toStdString());
        }
        return lines;
    };
    const std::string lost = "warning: the database connection MainCn is lost";
    const std::string back = "info: the database connection MainCn is back";

    ASSERT_NO_FATAL_FAILURE(loseMain());
    EXPECT_EQ(named(), std::vector<std::string>({lost}));
    // Getting back on-line takes both steps: the open connections are closed, and OnOffLineSel,
    // left at 2 by the loss, is set to 1, or DbConnectAll would stay with the local database.
    zem::closeConnections();
    OnOffLineSel = 1;
    ASSERT_EQ(DbConnectAll(), 0);
    ASSERT_EQ(OnOffLineSel, 1);
    EXPECT_EQ(named(), std::vector<std::string>({lost, back}));
    // On SQLite the first loss dropped the probe table, so it is made again for the second loss to
    // drop. On PostgreSQL only the session ended and the table is still there.
    if (!postgres)
        DbFixture::exec(MainCn, {probeTable});
    ASSERT_NO_FATAL_FAILURE(loseMain());
    EXPECT_EQ(named(), std::vector<std::string>({lost, back, lost}));
    // Nothing of a connection text reaches the file.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const char *word : {"server=", "uid=", "pwd=", "host="})
        EXPECT_FALSE(text.contains(word)) << word;
}

TEST_P(Connections, OnlineTransactionOnBothCommitsOrRollsBackBoth)
{
    DbFixture::exec(MainCn, {QStringLiteral("CREATE TABLE T (A integer PRIMARY KEY)")});
    DbFixture::exec(PosCn, {QStringLiteral("CREATE TABLE T (A integer PRIMARY KEY)")});
    {
        zem::BothTransaction both;
        ASSERT_TRUE(both.begin());
        DbFixture::exec(MainCn, {QStringLiteral("INSERT INTO T VALUES (1)")});
        DbFixture::exec(PosCn, {QStringLiteral("INSERT INTO T VALUES (1)")});
        EXPECT_TRUE(both.commit());
    }
    {
        zem::BothTransaction both;
        ASSERT_TRUE(both.begin());
        DbFixture::exec(MainCn, {QStringLiteral("INSERT INTO T VALUES (2)")});
        // Key 1 was committed by the first block, so this insert fails, while row 2 went into the
        // main database without error. Only the rollback can take row 2 out again.
        QSqlQuery duplicate(PosCn);
        EXPECT_FALSE(duplicate.exec(QStringLiteral("INSERT INTO T VALUES (1)")));
        both.rollback();
    }
    {
        // Neither commit nor rollback is called here: row 3 has to vanish when the object goes out
        // of scope.
        zem::BothTransaction leftOpen;
        ASSERT_TRUE(leftOpen.begin());
        DbFixture::exec(PosCn, {QStringLiteral("INSERT INTO T VALUES (3)")});
    }
    // Of the rows 1, 2 and 3 only the first may remain, on both sides.
    EXPECT_EQ(scalar(MainCn, QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
    EXPECT_EQ(scalar(PosCn, QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
}

// LogOn and PsnCode as the log-on reads them; the real tables come from the schema.
class LogOn : public zemtest::DbTest
{
protected:
    void SetUp() override
    {
        zemtest::DbTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns from that call only. Without this
        // check the tables would be created on a connection that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The dialect supplies the type names, so the same statements work on both engines. Mind
        // the placeholders: in LogOn %1 is the text type and %2 the key type, in PsnCode %1 is the
        // key type.
        const QString key = zem::columnTypeName(MainCn, zem::ColumnType::Decimal, 10, 0);
        const QString text10 = zem::columnTypeName(MainCn, zem::ColumnType::Char, 10);
        DbFixture::exec(MainCn,
            {
                QStringLiteral("CREATE TABLE LogOn (LogID %1 PRIMARY KEY, LogPwd %1, LogPsnKey %2)")
                    .arg(text10, key),
                QStringLiteral(
                    "CREATE TABLE PsnCode (PcdKey %1, PcdNo integer, PcdName varchar(20))")
                    .arg(key),
                QStringLiteral("INSERT INTO LogOn VALUES ('kim', 'Pw12', 9876543210)"),
                QStringLiteral("INSERT INTO LogOn VALUES ('lee  ', 'x', 7)"),
                QStringLiteral("INSERT INTO LogOn VALUES ('abcdefghij', 'y', 8)"),
                QStringLiteral("INSERT INTO PsnCode VALUES (9876543210, 12, '김철수')"),
            });
    }
};

TEST_P(LogOn, MatchesIgnoringLetterCaseAndTrailingBlanks)
{
    struct Case
    {
        const char *id;
        const char *password;
        qint32 result;
    };
    // The account lee is stored with two trailing blanks and must still be found. The ten letters
    // of abcdefghij fill the column, and an eleventh must not be cut off to make a match. The
    // quotes in the last two rows must be compared as plain text and so match no account.
    const Case cases[] = {
        {"kim", "Pw12", 0},
        {"KIM", "pW12", 0},
        {"lee", "X", 0},
        {"kim", "Pw1", 1},
        {"park", "Pw12", 1},
        {"abcdefghij", "y", 0},
        {"abcdefghijk", "y", 1},
        {"kim'--", "x", 1},
        {"' OR ''='", "' OR ''='", 1},
    };
    for (const Case &c : cases) {
        // A successful check overwrites the global LogID, so this marker shows that a refused
        // log-on leaves it alone.
        LogID = QStringLiteral("before");
        EXPECT_EQ(LogOnCheck(QString::fromUtf8(c.id), QString::fromUtf8(c.password)), c.result)
            << c.id << " / " << c.password;
        if (c.result == 1) {
            EXPECT_EQ(LogID, u"before") << c.id;
        }
    }
}

TEST_P(LogOn, FillsTheCashierFromTheEmployeeRow)
{
    ASSERT_EQ(LogOnCheck(QStringLiteral("KIM"), QStringLiteral("pw12")), 0);
    // LogID takes the spelling stored in the table, not the KIM that was typed.
    EXPECT_EQ(LogID, u"kim");
    EXPECT_EQ(PcdNo, 12);
    // The key is larger than a 32-bit integer can hold (2147483647), so reading it through an int
    // would show up here.
    EXPECT_EQ(LogPsnKey, Money::fromInt(9876543210));
    EXPECT_EQ(PcdName, QStringLiteral("김철수"));
}

TEST_P(LogOn, AccountWithoutEmployeeRowLogsOnWithEmptyCashier)
{
    // Values of an earlier cashier are planted first. Key 7 has no row in PsnCode, and the log-on
    // must empty these fields, or sales could run under the wrong name.
    PcdNo = 5;
    PcdName = QStringLiteral("old");
    ASSERT_EQ(LogOnCheck(QStringLiteral("lee"), QStringLiteral("x")), 0);
    EXPECT_EQ(LogID, u"lee");
    EXPECT_EQ(PcdNo, 0);
    EXPECT_EQ(PcdName, QString());
    EXPECT_EQ(LogPsnKey, Money::fromInt(7));
}

TEST_P(LogOn, MissingLogOnTableFailsWithErrorMark)
{
    DbFixture::exec(MainCn, {QStringLiteral("DROP TABLE LogOn")});
    // Result 1 also stands for a wrong password, so the mark is what shows the failed query. It is
    // cleared first so that an older one cannot satisfy the check.
    LastErrMark.clear();
    EXPECT_EQ(LogOnCheck(QStringLiteral("kim"), QStringLiteral("Pw12")), 1);
    EXPECT_EQ(LastErrMark, u"?");
}

TEST(OfflineConnections, MainIsTheLocalHandleAndOneTransactionCommits)
{
    DbFixture db(MainEngine::SQLite, Line::Offline);
    ASSERT_TRUE(db.isReady());
    EXPECT_EQ(OnOffLineSel, 2);
    EXPECT_TRUE(zem::mainSharesLocal());
    EXPECT_EQ(MainCn.connectionName(), PosCn.connectionName());
    EXPECT_FALSE(zem::isPostgres(MainCn));

    DbFixture::exec(PosCn,
        {QStringLiteral("CREATE TABLE PanChit (PctNo integer)"),
            QStringLiteral("CREATE TABLE ChitHead (ChNo integer)")});
    // Both handles are one connection here, and SQLite refuses a BEGIN inside an open transaction.
    // The class therefore has to begin and commit once, with both inserts in that one transaction.
    zem::BothTransaction both;
    ASSERT_TRUE(both.begin());
    DbFixture::exec(MainCn, {QStringLiteral("INSERT INTO PanChit VALUES (1)")});
    DbFixture::exec(PosCn, {QStringLiteral("INSERT INTO ChitHead VALUES (1)")});
    ASSERT_TRUE(both.commit()) << LastErrMark.toStdString();
    EXPECT_EQ(scalar(PosCn, QStringLiteral("SELECT count(*) FROM PanChit")).toInt(), 1);
}

TEST(OfflineConnections, OfflineLogOnNeverUsesTheMainSetting)
{
    DbFixture db(MainEngine::SQLite, Line::Offline);
    zem::closeConnections();
    // Trying to open this text would fail and leave a mark, as with an unreachable main database;
    // the empty LastErrMark below shows that it was not tried.
    gsSetMainDB = QStringLiteral("not a connection text");
    OnOffLineSel = 2;
    LastErrMark.clear();
    EXPECT_EQ(DbConnectAll(), 0);
    EXPECT_TRUE(zem::mainSharesLocal());
    EXPECT_EQ(LastErrMark, QString());
}

TEST(ConnectionsDeath, FailedSwitchToOfflineEndsTheProgram)
{
    // In this style the child process runs the test again from its start instead of going on from
    // a bare fork, so it opens its own connections.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DbFixture db(MainEngine::SQLite, Line::Online);
    ASSERT_TRUE(db.isReady());
    // No SleDate table exists here, so the probe fails. With PosCn closed and its setting
    // unusable, the switch has no local database to turn to, and the program must end with the
    // message on stderr.
    PosCn.close();
    gsSetPosDB = unreachableLocal();
    EXPECT_EXIT(CheckMainDb(), ::testing::ExitedWithCode(EXIT_FAILURE), "연결오류");
}

namespace {

// Makes a file unwritable even for root (the immutable flag); false where the file system
// or the user may not.
bool setImmutable(const QString &path, bool on)
{
    // Read-only is enough for the flag calls, and it is needed for clearing: an immutable file
    // cannot be opened for writing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Only this one bit changes, so the file's other attributes survive. If reading the flags
    // failed, done is false and nothing is written back.
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

} // namespace

// A local database file that cannot be used: the log-on names the file and what is wrong
// with it, instead of only failing.
TEST(LocalDatabaseFaults, EachBadFileIsNamedWithWhatIsWrong)
{
    zemtest::TempHome home;
    const QString path = home.file("pos.db");
    struct Case
    {
        const char *what;
        // Puts the bad file at path; false means that this machine does not allow it, and the case
        // is then left out or, under CI, reported as a failure.
        std::function<bool()> make;
        const char *shown;
    };
    const Case cases[] = {
        {"damaged",
            [&] {
                // The file needs content without an SQLite header, because SQLite takes an empty
                // file for a new database.
                QFile file(path);
                return file.open(QIODevice::WriteOnly)
                    && file.write(QByteArray(8192, 'x').prepend("not a database\n")) > 0;
            },
            "파일 손상"},
        {"folder", [&] { return QDir().mkpath(path); }, "파일이 아닌 폴더"},
        {"read-only",
            [&] {
                // The comma operator closes the new file first and then passes on the result of
                // setImmutable alone.
                QFile file(path);
                return file.open(QIODevice::WriteOnly) && (file.close(), setImmutable(path, true));
            },
            "읽기 전용"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        zem::closeConnections();
        // The order counts: the connections let go of the file, then the flag is cleared, since an
        // immutable file cannot be deleted, and then the folder or the file is removed. The guard
        // also runs on continue, so each case starts with an empty path.
        const auto cleanUp = qScopeGuard([&] {
            zem::closeConnections();
            setImmutable(path, false);
            QDir(path).removeRecursively();
            QFile::remove(path);
        });
        if (!c.make()) {
            // As ZEM_SKIP_OR_FAIL_IN_CI, for one case among several: the read-only file
            // wants root with the right to set the immutable flag.
            if (zemtest::underCi())
                ADD_FAILURE() << "the " << c.what << " case cannot be made here";
            else
                std::printf("  the %s case cannot be made here\n", c.what);
            continue;
        }
        gsSetPosDB = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, path);
        // Off-line, only the local database is opened, so the failure can come from nowhere else.
        OnOffLineSel = 2;
        EXPECT_EQ(DbConnectAll(), 1);
        EXPECT_EQ(zem::localDatabaseFailure(),
            u"* 포스 DB 오류 ("_qs + QString::fromUtf8(c.shown) + u") ["_qs + path + u"] !"_qs);
    }
    // A good file again: nothing to name.
    gsSetPosDB = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, path);
    // The last guard left nothing at the path, so this open creates a fresh file. Its success must
    // also clear the message of the failure before it.
    OnOffLineSel = 2;
    EXPECT_EQ(DbConnectAll(), 0);
    EXPECT_EQ(zem::localDatabaseFailure(), QString());
    zem::closeConnections();
}

// A full disk as SQLite reports it (here: the file may grow no further).
TEST(LocalDatabaseFaults, FullDiskIsNamed)
{
    zemtest::TempHome home;
    const QString path = home.file("full.db");
    QSqlError error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), u"full"_qs);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        DbFixture::exec(db, {QStringLiteral("CREATE TABLE T (A blob)")});
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA page_count")) && query.next());
        const qint64 pages = query.value(0).toLongLong();
        // The limit is the size the file already has. A blob of 100000 bytes needs about 25 more
        // pages at SQLite's default of 4096 bytes, so the insert fails as on a full disk.
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
        EXPECT_FALSE(query.exec(QStringLiteral("INSERT INTO T VALUES (zeroblob(100000))")));
        // The error is copied out because the query and the connection are gone before it is
        // examined.
        error = query.lastError();
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"full"_qs);
    EXPECT_EQ(zem::sqliteFault(path, error), zem::FileFault::DiskFull);
    EXPECT_EQ(zem::localDatabaseMessage(path, zem::FileFault::DiskFull),
        u"* 포스 DB 오류 (디스크 공간 부족) ["_qs + path + u"] !"_qs);
}

TEST(ConnectionText, SplitsTheFivePartsByPosition)
{
    const zem::ConnectionText parts = zem::splitConnectionText(
        QStringLiteral("server=db.shop:5433;driver={PostgreSQL};uid=pos;pwd=s;database=zem"));
    EXPECT_TRUE(parts.complete);
    EXPECT_EQ(parts.server, u"db.shop:5433");
    // The braces belong to the value and stay, just as the port stays in the server part.
    EXPECT_EQ(parts.driver, u"{PostgreSQL}");
    EXPECT_EQ(parts.user, u"pos");
    EXPECT_EQ(parts.password, u"s");
    EXPECT_EQ(parts.database, u"zem");
    // This text ends after the third of five parts, so it must not count as complete.
    EXPECT_FALSE(
        zem::splitConnectionText(QStringLiteral("server=a;driver={SQLite};uid=")).complete);
}

// TEST_P tests do not run until their suite is given parameters; these two lines supply the
// engines that GetParam() returns.
ZEM_DB_ENGINES(Connections);
ZEM_DB_ENGINES(LogOn);
