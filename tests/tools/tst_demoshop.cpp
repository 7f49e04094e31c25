#include "demoshop.h"

#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "foundation/utilities.h"
#include "schema/createtables.h"
#include "support/testsupport.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

using namespace zem::demo;
using namespace Qt::StringLiterals;

namespace {

qint64 count(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    return query.next() ? query.value(0).toLongLong() : -1;
}

// Every goods barcode is a valid EAN-13, or a scale item code "21" + item + six zeros.
void expectValidBarcodes(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec("SELECT GcdBarcode FROM GdsCode"));
    int scale = 0;
    while (query.next()) {
        const QString barcode = query.value(0).toString();
        ASSERT_EQ(barcode.size(), 13) << barcode.toStdString();
        if (barcode.startsWith(u"21") && barcode.endsWith(u"000000"))
            ++scale;
        else
            EXPECT_EQ(EanCheckDigit(barcode.left(12)), barcode.right(1)) << barcode.toStdString();
    }
    EXPECT_EQ(scale, 5);
}

} // namespace

TEST(DemoShop, FirstRunMakesAShopTheProgramLogsOnTo)
{
    zemtest::TempHome home;
    ResetRunState();
    zem::resetSetupPos();
    ASSERT_FALSE(demoShopExists());
    QString error;
    ASSERT_TRUE(createDemoShop({60, 30}, &error)) << error.toStdString();
    EXPECT_TRUE(demoShopExists());
    EXPECT_FALSE(createDemoShop({60, 30}, &error)); // never over a shop that stands
    for (const char *file : {"main.db", "local.db"}) {
        const QFileInfo info(home.file(file));
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0) << file;
    }
    EXPECT_EQ(QFileInfo(home.file("local.db")).size(), 0);

    // Loaded as the log-on window loads the settings, then logged on.
    zem::resetSetupPos();
    GetSetupPos();
    GetSetupDb();
    EXPECT_EQ(giSetPosNo, 1);
    EXPECT_EQ(gsSetID, DemoUser);
    // Its coin dispenser is the stand-in, named: an unnamed device would be no dispenser.
    EXPECT_EQ(giSetCoin, 2);
    // Receipts go into a file of the home folder, so a demo sale can be looked at.
    EXPECT_EQ(giSetPrint, 4);
    EXPECT_EQ(gsSetPrnPort, zem::homeFilePath(u"receipt.prn"_s));
    EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection, u"gsSetCoinDevice"_s),
        u"standin"_s);
    OnOffLineSel = 1;
    ASSERT_EQ(DbConnectAll(), 0);
    EXPECT_EQ(LogOnCheck(DemoUser, DemoPassword), 0);
    EXPECT_EQ(CheckMainDb(), 0);

    EXPECT_EQ(count(MainCn, "SELECT COUNT(*) FROM GdsCode"), 60);
    EXPECT_EQ(count(MainCn, "SELECT COUNT(*) FROM CstCode"), 30);
    expectValidBarcodes(MainCn);
    // Each tax kind is there: taxable, tax-free and zero-rated.
    EXPECT_EQ(count(MainCn, "SELECT COUNT(DISTINCT GcdTax * 10 + GcdZTax) FROM GdsCode"), 3);
    EXPECT_EQ(count(MainCn,
                  "SELECT COUNT(*) FROM BarCode A, GdsCode B"
                  " WHERE A.BarGdsKey = B.GcdKey AND A.BarBarcode = B.GcdBarcode"),
        60);
    EXPECT_EQ(count(MainCn, "SELECT COUNT(*) FROM CstCode WHERE CcdBarcode LIKE '27%'"), 30);
    EXPECT_GT(count(MainCn, "SELECT MIN(GcdKey) FROM GdsCode"), 2147483647LL);
    EXPECT_EQ(count(MainCn, "SELECT COUNT(*) FROM KeyCode WHERE KeySel = 0"), 24);
    // A Korean shop's day, whatever zone the machine it runs on is set to.
    EXPECT_EQ(count(MainCn,
                  "SELECT COUNT(*) FROM ZemRegistry"
                  " WHERE RegKey = 'PosTimeZone' AND RegChar = 'Asia/Seoul'"),
        1);
    zem::closeConnections();
    ResetRunState();
}

// Whoever opens the demo's settings file finds the code that opens the settings window.
TEST(DemoShop, ItsSettingsFileHoldsTheSupervisorCode)
{
    zemtest::TempHome home;
    ResetRunState();
    zem::resetSetupPos();
    QString error;
    ASSERT_TRUE(createDemoShop({30, 5}, &error)) << error.toStdString();
    EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection, u"gsSetSuperCode"_s),
        DemoSupervisorCode);
    QFile file(home.file("ZemPanme.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("gsSetSuperCode=" + DemoSupervisorCode.toLatin1()));
    ResetRunState();
}

// Receipt headers print double width (21 bytes to the 42-column line), footers in normal
// width: a longer text breaks in the middle of a word on every receipt.
TEST(DemoShop, ItsReceiptTextsFitTheirLines)
{
    zemtest::TempHome home;
    ResetRunState();
    zem::resetSetupPos();
    QString error;
    ASSERT_TRUE(createDemoShop({30, 5}, &error)) << error.toStdString();
    const QString connection = u"demotexts"_s;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(home.file("main.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(u"SELECT RegKey, RegChar FROM ZemRegistry"
                               " WHERE RegKey LIKE 'PosPrnHead%' OR RegKey LIKE 'PosPrnMsg%'"_s));
        int texts = 0;
        while (query.next()) {
            const QString key = query.value(0).toString();
            const QString text = query.value(1).toString();
            const qint32 width = key.startsWith(u"PosPrnHead") ? 21 : 42;
            EXPECT_LE(StrLenB(text), width) << key.toStdString() << " " << text.toStdString();
            texts += text.isEmpty() ? 0 : 1;
        }
        EXPECT_GE(texts, 2);
        ASSERT_TRUE(query.exec(u"SELECT ComPrtName, ComAddr FROM ComCode"_s));
        ASSERT_TRUE(query.next());
        EXPECT_LE(StrLenB(query.value(0).toString()), 21); // the title, double width
        EXPECT_LE(StrLenB(query.value(1).toString()), 42);
    }
    QSqlDatabase::removeDatabase(connection);
    ResetRunState();
}

// The benchmark fixtures: the same data, large, on a PostgreSQL main database.
TEST(DemoShop, FillsAProvisionedPostgresMainDatabase)
{
    ZEM_REQUIRE_PG();
    zemtest::PgScratchDatabase scratch;
    ASSERT_TRUE(scratch.isValid());
    {
        QSqlDatabase db = scratch.open(QStringLiteral("demofill"));
        QString error;
        ASSERT_TRUE(zem::provisionMainDatabase(db, {}, nullptr, &error)) << error.toStdString();
        ASSERT_TRUE(fillMasterData(db, {3000, 1000}, &error)) << error.toStdString();
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM GdsCode"), 3000);
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM CstCode"), 1000);
        EXPECT_EQ(count(db, "SELECT COUNT(DISTINCT GcdBarcode) FROM GdsCode"), 3000);
        expectValidBarcodes(db);
        // A second fill collides with the first and leaves nothing behind.
        EXPECT_FALSE(fillMasterData(db, {10, 10}, &error));
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM GdsCode"), 3000);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("demofill"));
}
