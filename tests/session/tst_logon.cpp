#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopzone.h"
#include "schema/createtables.h"
#include "session/instancelock.h"
#include "session/logon.h"
#include "support/dbfixture.h"
#include "support/smalldisk.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

using zem::LogOnStep;

namespace {

const QString Sqlite = QStringLiteral("server=;driver={SQLite};uid=;pwd=;database=");
const QString Pg = QStringLiteral("server=10.0.0.5:5432;driver={PostgreSQL};uid=pos;pwd=pw;database=");

TEST(LogOnSettings, CheckTable)
{
    struct Case
    {
        const char *what;
        QString main;
        QString pos;
        LogOnStep step;
    };
    const std::vector<Case> cases {
        {"both fine", Pg + "ShopMain", Sqlite + "pos.db", LogOnStep::Passed},
        {"sqlite main", Sqlite + "main.db", Sqlite + "pos.db", LogOnStep::Passed},
        {"four parts", QStringLiteral("server=a;driver={PostgreSQL};uid=u;pwd=p"),
            Sqlite + "pos.db", LogOnStep::MainSettings},
        {"empty password", QStringLiteral("server=a;driver={PostgreSQL};uid=u;pwd=;database=d"),
            Sqlite + "pos.db", LogOnStep::MainSettings},
        {"stray semicolon", QStringLiteral("server=a;driver={PostgreSQL};uid=u;pwd=p;x;database=d"),
            Sqlite + "pos.db", LogOnStep::MainSettings},
        {"unknown driver", QStringLiteral("server=a;driver={SQL Server};uid=u;pwd=p;database=d"),
            Sqlite + "pos.db", LogOnStep::MainSettings},
        {"main tested first", QString(), QString(), LogOnStep::MainSettings},
        {"local empty", Pg + "ShopMain", QString(), LogOnStep::PosSettings},
        {"local without database", Pg + "ShopMain", Sqlite, LogOnStep::PosSettings},
        {"same names without case", Pg + "PosDb", Sqlite + "POSDB", LogOnStep::SameDbName},
        {"same name, other servers",
            QStringLiteral("server=b;driver={PostgreSQL};uid=u;pwd=p;database=PosDb"),
            Pg + "PosDb", LogOnStep::SameDbName},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zem::checkConnectionSettings(c.main, c.pos), c.step);
    }
    EXPECT_EQ(zem::logOnMessage(LogOnStep::SameDbName), u"* 메인 포스 DB명이 동일합니다 !");
}

// A POS number, port or wait that is no number, or out of its range, refuses the log-on
// with the setting and the file named; empty keeps its default as before.
TEST(LogOnSettings, BadNumberSettingRefusesTheLogOn)
{
    zemtest::TempHome home;
    const QString file = zem::settingsFilePath(zem::SetupApplication);
    const struct
    {
        const char *key;
        const char *text;
        const char *refused; // the text named, or "" for a log-on that goes on
    } cases[] = {
        {"giSetPosNo", "abc", "abc"},
        {"giSetPosNo", "-5", "-5"},
        {"giSetPosNo", "100", "100"},
        {"giSetPosNo", "", ""},
        {"giSetPosNo", "3", ""},
        {"giSetKiccPort", "70000", "70000"},
        {"giSetDbConnectWait", "-3", "-3"},
        // Settings with a load rule never stop the log-on.
        {"giSetVan", "12", ""},
        {"giBadalPrintSu", "4", ""},
        {"giSetScanPort", "-1", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        QFile::remove(file);
        ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
            QLatin1String(c.key), QString::fromUtf8(c.text)));
        const QString expected = *c.refused == 0 ? QString()
            : u"* 설정값 오류 ["_qs + QLatin1String(c.key) + u'=' + QLatin1String(c.refused)
                + u"] 파일: "_qs + file + u" !"_qs;
        EXPECT_EQ(zem::setupValuesMessage(), expected);
    }
}

// A damaged local database stops the log-on with the file named, not the general message.
TEST(LogOnSettings, DamagedLocalDatabaseIsNamed)
{
    zemtest::TempHome home;
    QFile damaged(home.file("pos.db"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    gsSetPosDB = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, home.file("pos.db"));
    const LogOnStep step = zem::connectAndLogOn(false, u"demo"_qs, u"1234"_qs);
    EXPECT_EQ(step, LogOnStep::LocalDbFailed);
    EXPECT_EQ(zem::logOnMessage(step),
        u"* 포스 DB 오류 (파일 손상) ["_qs + home.file("pos.db") + u"] !"_qs);
    zem::closeConnections();
}

// A settings file that cannot be read, or is no settings file, is named with the cause after
// the message of the setting found missing.
TEST(LogOnSettings, UnusableSettingsFileIsNamed)
{
    const auto expected = [](const char *cause, const QString &file) {
        return u"* 메인 설정을 확인하세요 !\n* 설정 파일 오류 ("_qs + QString::fromUtf8(cause)
            + u") ["_qs + file + u"] !"_qs;
    };
    {
        zemtest::TempHome home;
        const QString file = zem::settingsFilePath(zem::SetupApplication);
        EXPECT_EQ(zem::logOnMessage(LogOnStep::MainSettings), u"* 메인 설정을 확인하세요 !");
        QFile garbage(file);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray::fromHex("7f454c46020101000000ff00fe3c"));
        garbage.close();
        EXPECT_EQ(zem::logOnMessage(LogOnStep::MainSettings), expected("파일 손상", file));
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QDir().mkpath(file));
        EXPECT_EQ(zem::logOnMessage(LogOnStep::MainSettings), expected("파일이 아닌 폴더", file));
    }
    // A file the user may not read: as root only another user is refused.
    if (::geteuid() == 0) {
        const std::optional<QString> said
            = zemtest::onSmallDisk(256 * 1024, [](const QString &disk) {
                  zemtest::TempHome home;
                  const QString file = zem::settingsFilePath(zem::SetupApplication);
                  const auto passable
                      = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther;
                  if (!QFile::setPermissions(disk, passable)
                      || !QFile::setPermissions(home.path(), passable) || !zemtest::becomeNobody())
                      return QStringLiteral("cannot prepare");
                  return zem::logOnMessage(LogOnStep::MainSettings) + u'#' + file;
              });
        ZEM_REQUIRE_SMALL_DISK(said);
        const QStringList parts = said->split(u'#');
        ASSERT_EQ(parts.size(), 2) << said->toStdString();
        EXPECT_EQ(parts.at(0), expected("권한 없음", parts.at(1)));
    } else {
        zemtest::TempHome home;
        const QString file = zem::settingsFilePath(zem::SetupApplication);
        ASSERT_TRUE(QFile::setPermissions(file, {}));
        EXPECT_EQ(zem::logOnMessage(LogOnStep::MainSettings), expected("권한 없음", file));
    }
}

TEST(LogOnSettings, SupervisorCodeIsASettingComparedWhole)
{
    zemtest::TempHome home;
    EXPECT_TRUE(zem::supervisorCodeMatches(QStringLiteral("5218806")));
    EXPECT_FALSE(zem::supervisorCodeMatches(QStringLiteral("52188061")));
    EXPECT_FALSE(zem::supervisorCodeMatches(QString()));
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("gsSetSuperCode"), QStringLiteral("7788")));
    EXPECT_TRUE(zem::supervisorCodeMatches(QStringLiteral("7788")));
    EXPECT_FALSE(zem::supervisorCodeMatches(QStringLiteral("5218806")));
}

// A till whose own clock runs in another zone than the shop's is told so at the log-on, in
// the log and for the sales window, and logs on all the same; one whose clock dates the
// shop's days (whatever its zone's name) is told nothing.
TEST(LogOnSettings, TillClockInAnotherZoneIsToldAndLogsOn)
{
    zemtest::DbFixture db;
    ASSERT_TRUE(db.isReady());
    for (const char *table : {"PsnCode", "LogOn", "ZemRegistry"})
        ASSERT_TRUE(zem::createTable(MainCn, *zem::findTable(QLatin1String(table))));
    zemtest::runSql(
        MainCn, u"Insert Into PsnCode (PcdKey, PcdNo, PcdName) Values (7, 7, 'Kim')"_qs);
    zemtest::runSql(
        MainCn, u"Insert Into LogOn (LogID, LogPwd, LogPsnKey) Values ('demo', '1234', 7)"_qs);
    const zemtest::CopiedZoneFile copied("Asia/Seoul");
    ASSERT_FALSE(copied.tz().isNull());
    const struct
    {
        const char *name;
        const char *setting;
        QByteArray zone;
        const char *notice;
        int logged; // lines naming the shop's zone
    } tills[] = {
        {"the shop's zone", "Asia/Seoul", "Asia/Seoul", "", 0},
        {"its content in a copied file", "Asia/Seoul", copied.tz(), "", 0},
        {"misspelt", "Asia/Seoul", "Asia/Seoull",
            "* 포스 시간대(UTC+00:00)가 매장 시간대(Asia/Seoul, UTC+09:00)와 다릅니다 !", 1},
        {"another offset", "Asia/Seoul", "Asia/Kolkata",
            "* 포스 시간대(UTC+05:30)가 매장 시간대(Asia/Seoul, UTC+09:00)와 다릅니다 !", 1},
        // A refused setting is told first; the differing clock is logged too.
        {"an offset as the setting", "UTC+9", "Asia/Kolkata",
            "* 매장 시간대 설정(UTC+9)을 쓸 수 없어 Asia/Seoul(으)로 셉니다 !", 2},
        {"a long setting", "Asia/Seoul/Gangnam/Yeoksam-dong", "Asia/Seoul",
            "* 매장 시간대 설정(Asia/Seoul/Gangnam/Yeok…)을 쓸 수 없어 Asia/Seoul(으)로 셉니다 !",
            1},
    };
    for (const auto &till : tills) {
        SCOPED_TRACE(till.name);
        zemtest::runSql(MainCn, u"Delete From ZemRegistry"_qs);
        zemtest::runSql(MainCn, u"Insert Into ZemRegistry (RegKey, RegChar) Values (?, ?)"_qs,
            {zem::ShopTimeZoneKey, QString::fromUtf8(till.setting)});
        const zemtest::TimeZoneScope clock(till.zone);
        zem::closeConnections();
        const zemtest::Warnings warnings;
        EXPECT_EQ(zem::connectAndLogOn(true, u"demo"_qs, u"1234"_qs), LogOnStep::Passed);
        EXPECT_EQ(zem::tillZoneNotice(), QString::fromUtf8(till.notice));
        const QStringList named = warnings.caught().filter(u"Asia/Seoul"_qs);
        EXPECT_EQ(named.size(), till.logged) << warnings.caught().join(u'\n').toStdString();
        const QString lines = named.join(u'\n');
        if (till.logged) {
            EXPECT_TRUE(lines.contains(QLatin1String(till.zone))
                || lines.contains(QLatin1String(till.setting)));
        }
    }
}

// The lock file of another copy: its process id and program name, as the lock writes them.
void writeLockOf(const QString &path, qint64 pid, const QString &program)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
}

TEST(InstanceLock, SecondCopyRefusedCrashedCopyTakenOver)
{
    zemtest::TempHome home;
    const QString path = zem::InstanceLock::defaultPath();
    {
        zem::InstanceLock first;
        ASSERT_TRUE(first.tryLock());
        zem::InstanceLock second;
        EXPECT_FALSE(second.tryLock());
    }
    // Released when its holder goes.
    zem::InstanceLock again;
    EXPECT_TRUE(again.tryLock());
    again.unlock();

    // Another live process holds it.
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted());
    writeLockOf(path, other.processId(), QStringLiteral("sleep"));
    zem::InstanceLock whileRunning;
    EXPECT_FALSE(whileRunning.tryLock());
    // It crashed: the lock names a process that is gone.
    const qint64 gone = other.processId();
    other.kill();
    other.waitForFinished();
    writeLockOf(path, gone, QStringLiteral("sleep"));
    zem::InstanceLock afterCrash;
    EXPECT_TRUE(afterCrash.tryLock());
}

// The lock tried in a home folder on a disk set up by `prepare`: what the start would say.
QString lockFailureOnSmallDisk(const std::function<bool(const QString &home)> &prepare)
{
    const std::optional<QString> said = zemtest::onSmallDisk(256 * 1024, [&](const QString &disk) {
        const QString home = QDir(disk).filePath(QStringLiteral("home"));
        if (!QDir().mkpath(home) || !prepare(home))
            return QStringLiteral("cannot prepare");
        zem::InstanceLock lock(QDir(home).filePath(QStringLiteral("zempos.lock")));
        return lock.tryLock() ? QStringLiteral("locked") : lock.failure();
    });
    return said.value_or(QString());
}

// A lock that cannot be made is not another copy: the folder and the cause are named.
TEST(InstanceLock, LockThatCannotBeMadeNamesTheFolderAndTheCause)
{
    const auto expected = [](const char *cause, const QString &home) {
        return u"* 실행 잠금 오류 ("_qs + QString::fromUtf8(cause) + u") ["_qs + home + u"] !"_qs;
    };
    const QString full
        = lockFailureOnSmallDisk([](const QString &home) { return zemtest::fillSmallDisk(home); });
    ZEM_REQUIRE_SMALL_DISK(!full.isEmpty());
    const auto onDisk = [](const char *cause) {
        return QRegularExpression(u"^\\* 실행 잠금 오류 \\("_qs + QString::fromUtf8(cause)
            + u"\\) \\[/tmp/zem-smalldisk-\\w+/home\\] !$"_qs);
    };
    EXPECT_TRUE(onDisk("디스크 공간 부족").match(full).hasMatch()) << full.toStdString();
    // A crashed copy's lock left on the full disk cannot be taken over: no other copy runs.
    const QString fullAfterCrash = lockFailureOnSmallDisk([](const QString &home) {
        QProcess gone;
        gone.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        if (!gone.waitForStarted())
            return false;
        const qint64 pid = gone.processId();
        gone.kill();
        gone.waitForFinished();
        writeLockOf(QDir(home).filePath(QStringLiteral("zempos.lock")), pid,
            QStringLiteral("sleep"));
        return zemtest::fillSmallDisk(home);
    });
    EXPECT_TRUE(onDisk("디스크 공간 부족").match(fullAfterCrash).hasMatch())
        << fullAfterCrash.toStdString();
    const QString readOnlyDisk = lockFailureOnSmallDisk([](const QString &home) {
        return zemtest::makeSmallDiskReadOnly(QFileInfo(home).absolutePath());
    });
    EXPECT_TRUE(onDisk("읽기 전용").match(readOnlyDisk).hasMatch()) << readOnlyDisk.toStdString();

    // A folder the user may not write in: as root only another user can be refused.
    zemtest::TempHome home;
    const QString folder = home.file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QString noRight;
    if (::geteuid() == 0) {
        noRight = lockFailureOnSmallDisk([](const QString &home) {
            return QFile::setPermissions(QFileInfo(home).absolutePath(),
                       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther)
                && QFile::setPermissions(
                    home, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther)
                && zemtest::becomeNobody();
        });
        EXPECT_TRUE(onDisk("권한 없음").match(noRight).hasMatch()) << noRight.toStdString();
    } else {
        zem::InstanceLock lock(QDir(folder).filePath(QStringLiteral("zempos.lock")));
        EXPECT_FALSE(lock.tryLock());
        EXPECT_EQ(lock.failure(), expected("권한 없음", folder));
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Another copy is no failure to name.
    zem::InstanceLock first;
    ASSERT_TRUE(first.tryLock());
    zem::InstanceLock second;
    EXPECT_FALSE(second.tryLock());
    EXPECT_EQ(second.failure(), QString());
}

} // namespace
