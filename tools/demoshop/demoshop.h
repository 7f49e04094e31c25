#pragma once

#include <QSqlDatabase>
#include <QString>

// A one-checkout demo shop: the main database's master data and the per-POS settings
// that point the program at it. The same code makes the large benchmark fixtures.
namespace zem::demo {

struct ShopSize
{
    int goods = 300;
    int customers = 200;
};

// Fills the master tables of a main database whose tables already stand (see
// provisionMainDatabase) with Korean demo data, in one transaction.
bool fillMasterData(QSqlDatabase db, const ShopSize &size, QString *error = nullptr);

// Where a checkout of the demo shop keeps its main database, and which POS it is.
struct ShopPlace
{
    // Empty: main.db in the home folder. Else a connection text (a shared PostgreSQL main
    // database), provisioned, and filled unless the shop already stands there.
    QString mainConnection;
    qint32 posNo = 1;
};

// Under the home folder (ZEMPOS_HOME): the main database, provisioned and filled; local.db,
// empty (the program creates its tables at start); the per-POS settings pointing at both.
bool createDemoShop(const ShopSize &size, QString *error = nullptr, const ShopPlace &place = {});

// A shop already stands in the home folder: the settings name a main database, or
// main.db is there.
bool demoShopExists();

// The log-on account the demo data holds.
inline const QString DemoUser = QStringLiteral("demo");
inline const QString DemoPassword = QStringLiteral("1234");
// The supervisor code of the settings window, written into the settings file.
inline const QString DemoSupervisorCode = QStringLiteral("5218806");

} // namespace zem::demo
