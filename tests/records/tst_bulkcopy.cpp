#include "records/bulkcopy.h"
#include "support/dbfixture.h"
#include "support/testsupport.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "schema/catalogue.h"

#include <QSqlQuery>

using namespace zemtest;

// The copy of a big table from a main server busy with other checkouts: the server is
// silent a while before its first row (here each row is slow in coming, and the rows wait
// in the server's buffer), longer than the answer bound. It is alive, so the copy goes
// through. The bound is set short, so that a loaded machine has room.
TEST(BulkCopy, SlowServerDoesNotCutTheCopy)
{
    ZEM_REQUIRE_PG();
    DbFixture db(MainEngine::PostgreSQL);
    ASSERT_TRUE(db.isReady());
    zem::closeConnections();
    ASSERT_TRUE(
        SaveSetupValue(zem::SetupApplication, zem::SetupSection, "giSetDbAnswerWait", "300"));
    OnOffLineSel = 1;
    ASSERT_EQ(DbConnectAll(), 0);
    DbFixture::exec(MainCn,
        {QStringLiteral("Create View SlowRows As Select g As A From generate_series(1, 8) g,"
                        " Lateral (Select pg_sleep(0.15 + g * 0)) s")});
    DbFixture::exec(PosCn, {QStringLiteral("Create Table SlowRows (A integer)")});
    const zem::TableDef def {QStringLiteral("SlowRows"), {{QStringLiteral("A")}}, {}};

    ASSERT_TRUE(PosCn.transaction());
    EXPECT_TRUE(zem::bulkFill(PosCn, MainCn, def, {QStringLiteral("A")},
        QStringLiteral("SlowRows"), {}, {}, {}));
    ASSERT_TRUE(PosCn.commit());
    QSqlQuery copied = runSql(PosCn, QStringLiteral("Select Sum(A) From SlowRows"));
    ASSERT_TRUE(copied.next());
    EXPECT_EQ(copied.value(0).toInt(), 36);
    // The connection lives on.
    QSqlQuery main = runSql(MainCn, QStringLiteral("Select 7"));
    ASSERT_TRUE(main.next());
    EXPECT_EQ(main.value(0).toInt(), 7);
}
