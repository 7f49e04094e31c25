/*
 * Runs the provisioning program as a child process and judges it by its exit code, its output and
 * the database it leaves. One test provisions a main database on SQLite and then on PostgreSQL,
 * opens it in this process through the checkout's connection globals, logs on, and provisions it
 * again. The other feeds the program bad arguments and expects exit code 2 with no database file
 * made.
 */
#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "support/testsupport.h"

#include <QFileInfo>
#include <QProcess>

namespace {

struct ToolRun
{
    // Stays -1 when the program does not start or runs past its time limit, so such a run matches
    // none of the codes the tests expect (0, 1 or 2).
    int exitCode = -1;
    QString output;
};

// Runs the provisioning program with the given arguments and standard input.
ToolRun provision(const QStringList &arguments, const QString &input = {})
{
    QProcess process;
    process.start(QStringLiteral(ZEM_PROVISION_PROGRAM), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input.toUtf8());
    // Ends the program's input, so a read for a password that was not given meets end of file
    // instead of waiting for more.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // The channels are not merged, so this is standard output alone.
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

} // namespace

// A shop's main database, made by the program on either engine, that the checkout's
// connections open and log on to.
TEST(Provision, MakesAMainDatabaseTheProgramLogsOnTo)
{
    // SQLite goes first: without a server, the PostgreSQL pass ends the whole test at its first
    // check.
    for (const bool postgres : {false, true}) {
        SCOPED_TRACE(postgres ? "PostgreSQL" : "SQLite");
        if (postgres)
            ZEM_REQUIRE_PG();
        zemtest::TempHome home;
        std::unique_ptr<zemtest::PgScratchDatabase> scratch;
        QString mainText
            = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, QStringLiteral("main.db"));
        if (postgres) {
            scratch = std::make_unique<zemtest::PgScratchDatabase>();
            ASSERT_TRUE(scratch->isValid());
            mainText = scratch->connectionText();
        }
        // With "-" the connection text is the first line of standard input and the password the
        // second.
        const QStringList arguments {
            "--connection", "-", "--months", "2402-2403", "--user", "kim", "--name", "김민지"};
        const ToolRun first = provision(arguments, mainText + "\npw1234\n");
        ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();

        ResetRunState();
        gsSetMainDB = mainText;
        gsSetPosDB = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, "local.db");
        OnOffLineSel = 1;
        ASSERT_EQ(DbConnectAll(), 0);
        EXPECT_EQ(OnOffLineSel, 1);
        // The account was made as "kim", so this also checks that the log-on takes the name in
        // capitals.
        EXPECT_EQ(LogOnCheck("KIM", "pw1234"), 0);
        EXPECT_EQ(PcdName, QStringLiteral("김민지"));
        EXPECT_EQ(CheckMainDb(), 0);
        for (const char *table :
            {"GdsCode", "BarCode", "TemChit", "TemGods", "PanChit2402", "GdsMast2403", "TemData"}) {
            EXPECT_TRUE(zem::tableExists(MainCn, table)) << table;
        }
        EXPECT_FALSE(zem::tableExists(MainCn, "TemData2403"));
        zem::closeConnections();
        ResetRunState();

        // ToolRun again: nothing is missing, and the same account is refused.
        const ToolRun again = provision({"--connection", "-"}, mainText + "\n");
        EXPECT_EQ(again.exitCode, 0);
        EXPECT_TRUE(again.output.contains(" 0 tables created")) << again.output.toStdString();
        // A taken account gives 1, apart from the 2 of bad arguments.
        EXPECT_EQ(provision(arguments, mainText + "\nother\n").exitCode, 1);
    }
}

TEST(Provision, RefusesIncompleteArguments)
{
    zemtest::TempHome home;
    const QString sqlite = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, "main.db");
    struct Case
    {
        QStringList arguments;
        QString input;
    };
    // The months are yymm: 2413 has a thirteenth month, 2403-2401 runs backwards, and 1001-2412
    // spans 180 months. The last two rows have an 11-character password and a 12-character user.
    const Case cases[] = {
        {{}, {}},
        {{"--connection", "driver={SQLite};database=main.db"}, {}},
        {{"--connection", sqlite, "--months", "2413"}, {}},
        {{"--connection", sqlite, "--months", "2403-2401"}, {}},
        {{"--connection", sqlite, "--months", "24031"}, {}},
        {{"--connection", sqlite, "--months", "1001-2412"}, {}}, // more than ten years
        {{"--connection", sqlite, "--user", "kim"}, {}}, // no password given
        {{"--connection", sqlite, "--user", "kim"}, "12345678901\n"},
        {{"--connection", sqlite, "--user", "kimkimkimkim"}, "1234\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(provision(c.arguments, c.input).exitCode, 2)
            << c.arguments.join(u' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(home.file("main.db")));
}
