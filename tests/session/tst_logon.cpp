#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "session/instancelock.h"
#include "session/logon.h"
#include "support/testsupport.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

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

} // namespace
