#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The CI entry runs the whole suite with CI set, so that a PostgreSQL test without its
// server fails there instead of being skipped. Run here over a test.sh that only tells
// what it was given.
TEST(CiRun, RunsTheSuiteWithCiSet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".ci")));
    const QString run = dir.filePath(QStringLiteral(".ci/run"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEM_SOURCE_DIR "/.ci/run"), run));
    QFile stub(dir.filePath(QStringLiteral("test.sh")));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write("#!/usr/bin/env bash\necho \"suite CI=${CI:-}\"\n");
    stub.close();
    stub.setPermissions(stub.permissions() | QFile::ExeOwner);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("CI"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("bash"), {run});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray("suite CI=true\n"));
}
