#pragma once

// The databases of the day tests: the demo shop's main database, made fresh for a test, and
// both opened again afterwards under the test's own connection names.

#include "demoshop.h"
#include "foundation/connections.h"
#include "foundation/settings.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"
#include "support/testsupport.h"
#include "support/tilldriver.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace daytest {

// The demo shop's master data on a main database of that engine: a SQLite file "main.db" in
// the home folder, or a scratch PostgreSQL database (made into scratch) that the till reaches
// at the address `address` gives for the server. `more` changes the master data further.
// mainText takes the till's connection text.
inline void makeMainDatabase(zemtest::MainEngine engine, const zemtest::TempHome &home,
    std::unique_ptr<zemtest::PgScratchDatabase> &scratch, QString &mainText,
    const std::function<QString(const zemtest::PgServer &)> &address,
    const std::function<void(const QSqlDatabase &)> &more = {})
{
    const QString name = QStringLiteral("day_setup");
    {
        QSqlDatabase db;
        if (engine == zemtest::MainEngine::PostgreSQL) {
            scratch = std::make_unique<zemtest::PgScratchDatabase>();
            ASSERT_TRUE(scratch->isValid());
            const auto server = zemtest::pgServer();
            // The log-on wants a password in the setting; a server that trusts the loopback
            // takes any.
            mainText = zem::joinConnectionText(address(*server), zem::PostgresDriver,
                server->user,
                server->password.isEmpty() ? QStringLiteral("trust") : server->password,
                scratch->name());
            db = scratch->open(name);
        } else {
            const QString file = home.file(QStringLiteral("main.db"));
            ASSERT_TRUE(zem::createPrivateFile(file));
            mainText = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, file);
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
        }
        ASSERT_TRUE(db.isOpen());
        QString error;
        ASSERT_TRUE(zem::provisionMainDatabase(db, {}, nullptr, &error)) << error.toStdString();
        ASSERT_TRUE(zem::demo::fillMasterData(db, {60, 20}, &error)) << error.toStdString();
        if (more)
            more(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The till's settings on that main database: the local one "local.db" and the receipt
// printer's file "printer.bin" in the home folder, the KICC agent on that port.
inline zemtest::TillSetup tillSetup(
    const zemtest::TempHome &home, const QString &mainText, quint16 kiccPort)
{
    zemtest::TillSetup setup;
    setup.mainText = mainText;
    setup.localText = zem::joinConnectionText(
        {}, zem::SqliteDriver, {}, {}, home.file(QStringLiteral("local.db")));
    setup.printerFile = home.file(QStringLiteral("printer.bin"));
    setup.kiccPort = kiccPort;
    return setup;
}

// The main database (scratch, else "main.db") or the local one ("local.db") opened again.
inline QSqlDatabase openDatabase(bool mainDatabase, const QString &name,
    const zemtest::TempHome &home, const std::unique_ptr<zemtest::PgScratchDatabase> &scratch)
{
    if (mainDatabase && scratch)
        return scratch->open(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(
        home.file(mainDatabase ? QStringLiteral("main.db") : QStringLiteral("local.db")));
    db.open();
    return db;
}

} // namespace daytest
