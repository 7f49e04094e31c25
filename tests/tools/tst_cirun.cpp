#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>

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

namespace {

void missingTool()
{
    ZEM_SKIP_OR_FAIL_IN_CI("the tool is missing");
}

void missingServer()
{
    ZEM_REQUIRE_PG();
}

// Sets or removes an environment variable for one scope, and puts it back.
class EnvironmentScope
{
public:
    EnvironmentScope(const char *name, const std::optional<QByteArray> &value)
        : m_name(name)
        , m_before(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~EnvironmentScope() { set(m_before); }

private:
    void set(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char *m_name;
    std::optional<QByteArray> m_before;
};

} // namespace

// A case that finds something missing on the machine skips on a developer's run and fails
// under CI, whatever CI holds; the PostgreSQL server is one such thing.
TEST(CiRun, MissingThingsSkipOutsideCiAndFailUnderIt)
{
    using Result = ::testing::TestPartResult;
    struct Case
    {
        const char *what;
        std::optional<QByteArray> ci;
        void (*missing)();
        Result::Type outcome;
    };
    const Case cases[] = {
        {"tool, no CI", std::nullopt, missingTool, Result::kSkip},
        {"tool, CI=true", QByteArray("true"), missingTool, Result::kFatalFailure},
        {"tool, CI empty", QByteArray(), missingTool, Result::kFatalFailure},
        {"server, no CI", std::nullopt, missingServer, Result::kSkip},
        {"server, CI=true", QByteArray("true"), missingServer, Result::kFatalFailure},
        {"server, CI empty", QByteArray(), missingServer, Result::kFatalFailure},
    };
    const EnvironmentScope noServer("ZEMPOS_PG_DSN", std::nullopt);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const EnvironmentScope ci("CI", c.ci);
        ::testing::TestPartResultArray results;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &results);
            c.missing();
        }
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results.GetTestPartResult(0).type(), c.outcome)
            << results.GetTestPartResult(0).message();
    }
}
