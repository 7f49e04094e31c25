#pragma once

#include "schema/catalogue.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Name of the closing's card work table as the program holds it, with the leading "#"
// of a connection-private table; InitGlobals sets it and it never changes afterwards.
inline QString gsDbCreateTable;

// Resets the program's global state when the log-on window loads, before anything else:
// the second-copy flag, the windows' re-entry flags, the card work table's name, every
// shop-wide setting and the sale day. The connections and the log-on are left alone.
void InitGlobals();

// At every start: creates each missing table of the local database (PosCn) in the
// creation order, each with its keys in one transaction, and the card work table.
// 0 when every table stands; 1 at the first table that fails (LastErrMark "?", the
// cause in the log), leaving the tables made before it.
qint32 DbCreateTables();

namespace zem {

// The card work table's name in SQL: gsDbCreateTable without its "#" (a TEMP table of
// the local connection), or the catalogue's name before InitGlobals has run.
QString cardWorkTableName();

// Creates one catalogue table with all its keys and indexes in one transaction: either
// the whole table stands afterwards or nothing of it. On failure *error tells which
// table and why.
bool createTable(QSqlDatabase db, const TableDef &def, QString *error = nullptr);

// Creates, in the given order, each table of the list that db does not hold yet; a
// table that exists keeps its columns and gets the catalogue's indexes it lacks. Stops at the first failure; what was created
// before it stays. Temporary tables are created whenever the connection lacks them.
bool createMissingTables(QSqlDatabase db, const QList<TableDef> &tables,
    QStringList *created = nullptr, QString *error = nullptr);

// The older-format tables whose rows wait here for the main database, the head table of
// each family first, and the test of a waiting row (its sent flag 0).
struct WaitingTable
{
    const char *name;
    const char *unsent;
};
const QList<WaitingTable> &waitingTables();
// The test of a waiting row of that table; empty for a table that keeps none.
QString waitingTest(const char *table);

// Every table of the local database, in the creation order, with the card work table
// under cardWorkTableName(), and on SQLite the triggers that give each row written to wait
// for the main database its identity in the same commit (a sale slip's in SlipIdCs, which
// outlives the row; the others' in OutIdCs, which goes with it). What a test calls to get
// a complete local database.
bool createLocalTables(QSqlDatabase db, QStringList *created = nullptr, QString *error = nullptr);

// Every table a shop's main database needs: the permanent tables of the local layout,
// BarCode, TemChit, TemGods, PosSentId and CstBankStamp, and the monthly copies for each
// "yymm" suffix given.
bool provisionMainDatabase(QSqlDatabase db, const QStringList &monthSuffixes,
    QStringList *created = nullptr, QString *error = nullptr);

// The main database's record of the identities it took (PosSentId) and of when the
// customers' cash-receipt numbers were approved (CstBankStamp), each made when it lacks it.
bool createSentRecord(QSqlDatabase db, QString *error = nullptr);

// The main database a connection text names, opened under name for a tool that makes or
// fills one (a SQLite file relative to the home folder, made private when new); closed
// when it could not be opened.
QSqlDatabase openMainForTools(const QString &name, const QString &text);

} // namespace zem
