#include "foundation/errorlog.h"
#include "foundation/sqlrun.h"
#include "foundation/statements.h"
#include "support/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QStringList>

#include <thread>
#include <vector>

namespace {

// The permission bits of owner, group and others (the "user" bits repeat the owner's here).
constexpr auto OwnerGroupOther = QFile::Permissions::fromInt(0x7077);

QStringList echoedMessages;
// The log hands each line on to the handler before it outside its own lock, and several
// threads log at once.
QMutex echoedMutex;

void echoRecorder(QtMsgType, const QMessageLogContext &, const QString &message)
{
    const QMutexLocker lock(&echoedMutex);
    echoedMessages << message;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A temporary home with the log installed over a recorder of what reaches the stream.
class ErrorLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        echoedMessages.clear();
        m_before = qInstallMessageHandler(echoRecorder);
    }
    void TearDown() override
    {
        zem::removeErrorLog();
        qInstallMessageHandler(m_before);
    }
    QString logText() const { return QString::fromUtf8(fileBytes(zem::errorLogPath())); }

    zemtest::TempHome m_home;
    QtMessageHandler m_before = nullptr;
};

TEST_F(ErrorLog, WarningsKeptInThePrivateFileAndStillEchoed)
{
    zem::installErrorLog();
    EXPECT_EQ(QFileInfo(zem::errorLogPath()).path(), m_home.path());
    qWarning("slip store: no table %s for the record", "PanChit2401");
    qDebug("chatter while developing");

    const QFileInfo info(zem::errorLogPath());
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.permissions() & OwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
    const QString text = logText();
    EXPECT_TRUE(QRegularExpression(
        QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} warning: slip store: no table )"
                       R"(PanChit2401 for the record\n$)"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    EXPECT_EQ(echoedMessages,
        (QStringList {QStringLiteral("slip store: no table PanChit2401 for the record"),
            QStringLiteral("chatter while developing")}));
}

TEST_F(ErrorLog, CardNumbersAndConnectionTextsNeverReachTheFile)
{
    zem::installErrorLog();
    qWarning("approval of 9490941234561234 failed");
    qWarning("DbOpen: server=10.0.0.5:5432;driver={PostgreSQL};uid=zem;pwd=s3cret;database=shop"
             " refused");
    qCritical("connect: host=10.0.0.5 port=5432 user=zem password='s3 cret' dbname=shop: no");

    const QString text = logText();
    EXPECT_FALSE(text.contains(QStringLiteral("9490941234561234")));
    EXPECT_TRUE(text.contains(QStringLiteral("approval of 949094******1234 failed")));
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(text.contains(QStringLiteral("s3 cret")));
    EXPECT_FALSE(text.contains(QStringLiteral("10.0.0.5")));
    EXPECT_TRUE(text.contains(QStringLiteral("DbOpen: [connection] refused")));
    for (const QString &echoed : std::as_const(echoedMessages))
        EXPECT_FALSE(echoed.contains(QStringLiteral("s3cret")) || echoed.contains(u"12345612"))
            << echoed.toStdString();
}

TEST_F(ErrorLog, AtTheBoundTheFullFileBecomesTheOneOlderFile)
{
    constexpr qint64 bound = 300;
    zem::installErrorLog(zem::errorLogPath(), bound);
    for (int i = 0; i < 12; ++i)
        qWarning("message number %02d of the rotation case", i);

    const QString path = zem::errorLogPath();
    const QByteArray current = fileBytes(path);
    const QByteArray older = fileBytes(path + QStringLiteral(".1"));
    EXPECT_LE(current.size(), bound);
    EXPECT_LE(older.size(), bound);
    EXPECT_FALSE(older.isEmpty());
    EXPECT_TRUE(current.contains("message number 11"));
    EXPECT_FALSE(current.contains("message number 00"));
    EXPECT_FALSE(older.contains("message number 00")); // two rotations: the oldest is gone
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".2")));
    EXPECT_EQ(QFileInfo(path + QStringLiteral(".1")).permissions() & OwnerGroupOther,
        QFile::ReadOwner | QFile::WriteOwner);
    // Every message left is whole and in order: the newest in the current file.
    const QList<QByteArray> lines = (older + current).trimmed().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_LT(lines[i - 1].right(30), lines[i].right(30));
}

// A log file and its older one that a shop left readable by others are private again, at
// the start and when the full file is set aside.
TEST_F(ErrorLog, LooserRightsAreTakenBackAtTheStartAndAtTheRotation)
{
    const QString path = zem::errorLogPath();
    const QString older = path + QStringLiteral(".1");
    constexpr auto loose
        = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    for (const QString &file : {path, older}) {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("an older line\n");
        made.close();
        ASSERT_TRUE(QFile::setPermissions(file, loose));
    }
    zem::installErrorLog(path, 200);
    for (const QString &file : {path, older}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(
            QFileInfo(file).permissions() & OwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Loosened again while running: the next line and the rotation take the rights back.
    ASSERT_TRUE(QFile::setPermissions(path, loose));
    qWarning("a line after the rights were loosened");
    EXPECT_EQ(
        QFileInfo(path).permissions() & OwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::setPermissions(path, loose));
    for (int i = 0; i < 2; ++i)
        qWarning("a line that fills the file up to its bound, number %d", i);
    EXPECT_TRUE(fileBytes(older).contains("loosened"));
    for (const QString &file : {path, older}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(
            QFileInfo(file).permissions() & OwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// A server outage makes every statement freed on the dead connection say so: the file names
// a connection when it is lost (with the first words of it) and once when it works again (a
// statement goes through on it, or it opens again), each connection for itself; a loss after
// that is named again. Qt's lines of a statement freed after its connection closed, or
// outside any connection's scope, are repeats too while a connection is lost.
TEST_F(ErrorLog, ALostConnectionIsOneLineUntilThatConnectionWorksAgain)
{
    zem::installErrorLog();
    const QString main = QStringLiteral("MainCn");
    const QString local = QStringLiteral("LogTestCn");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), local);
        db.setDatabaseName(m_home.file("log.db"));
        ASSERT_TRUE(db.open());
    }
    const auto cleanUp = qScopeGuard([&] {
        zem::forgetStatements(QSqlDatabase::database(local, false));
        QSqlDatabase::removeDatabase(local);
    });
    const QSqlDatabase db = QSqlDatabase::database(local, false);
    const auto lost = [](const QString &connection, const char *text) {
        const zem::LogConnectionScope about(connection);
        qWarning("%s", text);
    };
    const char *freed = "Unable to free statement: no connection to the server";

    qWarning("%s", freed); // no connection named, none lost: written
    lost(main, "CheckMainDb: server closed the connection unexpectedly");
    for (int i = 0; i < 3; ++i)
        lost(main, freed);
    lost(main, "Unable to free statement: connection pointer is NULL\n"); // freed after the close
    lost(local, freed); // another connection: a line of its own
    lost(local, freed);
    qWarning("%s", freed); // no connection named: the one lost last
    qWarning("%s", freed);
    ASSERT_FALSE(zem::runWrite(db, QStringLiteral("INSERT INTO Missing VALUES (1)")).ok);
    lost(local, freed); // a refused statement is no sign of life
    ASSERT_TRUE(zem::runWrite(db, QStringLiteral("CREATE TABLE T (A integer)")).ok);
    ASSERT_TRUE(zem::runWrite(db, QStringLiteral("INSERT INTO T VALUES (1)")).ok); // no line
    lost(main, freed); // still lost
    lost(local, freed); // lost again
    zem::connectionWorks(main); // opened again
    zem::connectionWorks(main);
    lost(main, freed);

    // The lines without their time.
    static const QRegularExpression time(
        QStringLiteral(R"(^\S+ \S+ )"), QRegularExpression::MultilineOption);
    EXPECT_EQ(logText().remove(time).toStdString(),
        "warning: Unable to free statement: no connection to the server\n"
        "warning: the database connection MainCn is lost\n"
        "warning: CheckMainDb: server closed the connection unexpectedly\n"
        "warning: the database connection LogTestCn is lost\n"
        "warning: Unable to free statement: no connection to the server\n"
        "warning: statement refused on LogTestCn (INSERT INTO Missing VALUES (1)...): no such "
        "table: Missing\n"
        "info: the database connection LogTestCn is back (4 lines of the lost connection left "
        "out)\n"
        "warning: the database connection LogTestCn is lost\n"
        "warning: Unable to free statement: no connection to the server\n"
        "info: the database connection MainCn is back (5 lines of the lost connection left out)\n"
        "warning: the database connection MainCn is lost\n"
        "warning: Unable to free statement: no connection to the server\n")
        << logText().toStdString();
}

TEST_F(ErrorLog, LinesFromSeveralThreadsStayWhole)
{
    zem::installErrorLog();
    constexpr int threads = 4;
    constexpr int each = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < each; ++i)
                qWarning("database: thread %d line %d", t, i);
        });
    }
    for (std::thread &writer : writers)
        writer.join();

    const QList<QByteArray> lines = fileBytes(zem::errorLogPath()).trimmed().split('\n');
    ASSERT_EQ(lines.size(), threads * each);
    static const QRegularExpression whole(
        QStringLiteral(R"(^\S+ \S+ warning: database: thread \d line \d+$)"));
    for (const QByteArray &line : lines)
        EXPECT_TRUE(whole.match(QString::fromUtf8(line)).hasMatch()) << line.toStdString();
}

TEST(ErrorLogScrub, WhatMayBeKept)
{
    const std::pair<const char *, const char *> cases[] = {
        {"card 9490-9412-3456-1234 declined", "card 9490-94**-****-1234 declined"},
        {"card 9490 9412 3456 1234", "card 9490 94** **** 1234"},
        {"track 9490941234561234=2512", "track 949094******1234=2512"},
        {"already 949094******1234", "already 949094******1234"},
        {"slip 20240315 pos 1 no 123456", "slip 20240315 pos 1 no 123456"},
        {"server=main.db;driver={SQLite};uid=;pwd=;database=/tmp/main.db", "[connection]"},
        {"password=abc;", "password=***;"},
        {"PWD = 'x y' left", "PWD=*** left"},
        {"postgresql://zem:s3cret@localhost/shop", "postgresql://zem:***@localhost/shop"},
        {"connection MainCn dropped", "connection MainCn dropped"},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(zem::scrubLogText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

} // namespace
