#include "schema/createtables.h"

#include "schema/tablesql.h"

#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/runstate.h"
#include "foundation/shopsettings.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

void InitGlobals()
{
    giAlreadyRunning = 0;
    zem::resetWindowOpenFlags();
    gsDbCreateTable = QStringLiteral("#TemCardCs");
    zem::resetShopSettings(); // the sale day with them
}

qint32 DbCreateTables()
{
    QString error;
    if (zem::createLocalTables(PosCn, nullptr, &error))
        return 0;
    LastErrMark = QStringLiteral("?");
    qWarning("DbCreateTables: %s", qUtf8Printable(error));
    return 1;
}

namespace zem {

namespace {

const TableDef &cardWorkTable()
{
    for (const TableDef &def : localTables()) {
        if (def.temporary)
            return def;
    }
    Q_UNREACHABLE();
}

// Indexes the catalogue gained after the database was made: a table that stands gets those
// it lacks. One that cannot be made (an older table without the column) is logged and left,
// as the table works without it.
void addMissingIndexes(QSqlDatabase db, const TableDef &def)
{
    QSqlQuery query(db);
    for (const QString &statement : createIndexStatements(def, true)) {
        if (!query.exec(statement)) {
            qWarning("%s: index not added: %s", qUtf8Printable(def.name),
                qUtf8Printable(query.lastError().text()));
        }
    }
}

// Columns the catalogue gained after one of the checkout's own tables was made: its rows
// stay, and the writes that name the new columns find them. Shared tables, which other
// programs make and write, are left as they stand.
bool addMissingColumns(QSqlDatabase db, const TableDef &def, QString *error);

bool fail(QString *error, const QString &table, const QSqlError &sqlError)
{
    if (error)
        *error = table + QStringLiteral(": ") + sqlError.text();
    return false;
}

bool addMissingColumns(QSqlDatabase db, const TableDef &def, QString *error)
{
    // Unquoted names fold to lower case on PostgreSQL.
    QSqlRecord record = db.record(def.name);
    if (record.isEmpty())
        record = db.record(def.name.toLower());
    QStringList present;
    for (int i = 0; i < record.count(); ++i)
        present << record.fieldName(i);
    // An empty record is a table the driver cannot describe: better left than altered blind.
    if (present.isEmpty())
        return true;
    QSqlQuery query(db);
    for (const QString &statement : addColumnStatements(def, present, db)) {
        if (!query.exec(statement))
            return fail(error, def.name, query.lastError());
    }
    return true;
}

} // namespace

QString cardWorkTableName()
{
    // The name goes into SQL as it is: only a plain name will do.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    const QString name = tempTableName(gsDbCreateTable);
    return plainName.match(name).hasMatch() ? name : cardWorkTable().name;
}

bool createTable(QSqlDatabase db, const TableDef &def, QString *error)
{
    if (!db.transaction())
        return fail(error, def.name, db.lastError());
    QSqlQuery query(db);
    for (const QString &statement : createTableStatements(def, db)) {
        if (!query.exec(statement)) {
            const QSqlError sqlError = query.lastError();
            query.finish();
            db.rollback();
            return fail(error, def.name, sqlError);
        }
    }
    query.finish();
    if (!db.commit()) {
        const QSqlError sqlError = db.lastError();
        db.rollback();
        return fail(error, def.name, sqlError);
    }
    return true;
}

bool createMissingTables(
    QSqlDatabase db, const QList<TableDef> &tables, QStringList *created, QString *error)
{
    for (const TableDef &def : tables) {
        if (def.temporary ? tempTableExists(db, def.name) : tableExists(db, def.name)) {
            if (def.temporary)
                continue;
            if (def.localOnly && !addMissingColumns(db, def, error))
                return false;
            addMissingIndexes(db, def);
            continue;
        }
        if (!createTable(db, def, error))
            return false;
        if (created)
            *created << def.name;
    }
    return true;
}

const QList<WaitingTable> &waitingTables()
{
    static const QList<WaitingTable> tables {
        {"PanChit", "PctDay > 0 And PctChtNo > 0 And PctJunsong = 0"},
        {"PanMoney", "PmoDay > 0 And PmoNo > 0 And PmoJunsong = 0"},
        {"DlvChit", "DlvDay > 0 And DlvNo > 0 And DlvJunsong = 0"},
        {"PosLogs", "PlgDay > 0 And PlgSss1 = 0"},
        {"TemData", "TemDay > 0 And TemChtNo > 0 And TemSss1 = 0"}};
    return tables;
}

QString waitingTest(const char *table)
{
    for (const WaitingTable &waiting : waitingTables()) {
        if (qstrcmp(waiting.name, table) == 0)
            return QLatin1String(waiting.unsent);
    }
    return {};
}

namespace {

// Random enough that no two rows of any till ever meet: 128 bits.
const char *const NewIdentitySql = "lower(hex(randomblob(16)))";

QStringList identityTriggers()
{
    QStringList statements;
    for (const WaitingTable &waiting : waitingTables()) {
        const QString table = QLatin1String(waiting.name);
        // The test of the new row: its columns, by their three-letter prefix, read from NEW.
        const QString prefix = QLatin1String(waiting.unsent).left(3);
        const QString when = QString::fromLatin1(waiting.unsent)
                                 .replace(prefix, QStringLiteral("NEW.") + prefix);
        if (table == QLatin1String("PanChit")) {
            statements << QStringLiteral(
                "Create Trigger If Not Exists IdOfPanChit After Insert On PanChit When %1 "
                "Begin Insert Or Replace Into SlipIdCs (SidYear, SidMon, SidDay, SidChtNo, "
                "SidId, SidMainNo) Values (NEW.PctYear, NEW.PctMon, NEW.PctDay, NEW.PctChtNo, "
                "%2, 0); End")
                              .arg(when, QLatin1String(NewIdentitySql));
            continue;
        }
        statements << QStringLiteral(
            "Create Trigger If Not Exists IdOf%1 After Insert On %1 When %2 "
            "Begin Insert Or Replace Into OutIdCs (OidTable, OidRow, OidId) "
            "Values ('%1', NEW.rowid, %3); End")
                          .arg(table, when, QLatin1String(NewIdentitySql));
        statements << QStringLiteral(
            "Create Trigger If Not Exists IdGoneOf%1 After Delete On %1 "
            "Begin Delete From OutIdCs Where OidTable='%1' And OidRow=OLD.rowid; End")
                          .arg(table);
    }
    return statements;
}

} // namespace

bool createLocalTables(QSqlDatabase db, QStringList *created, QString *error)
{
    QList<TableDef> tables = localTables();
    for (TableDef &def : tables) {
        if (def.temporary)
            def.name = cardWorkTableName();
    }
    if (!createMissingTables(db, tables, created, error))
        return false;
    // The local database is SQLite; a test that makes the tables on PostgreSQL gets no
    // identities and its rows go as an earlier version's.
    if (isPostgres(db))
        return true;
    QSqlQuery query(db);
    for (const QString &statement : identityTriggers()) {
        if (!query.exec(statement))
            return fail(error, QStringLiteral("trigger"), query.lastError());
    }
    return true;
}

bool createSentRecord(QSqlDatabase db, QString *error)
{
    const TableDef *record = findTable(QStringLiteral("PosSentId"));
    // Standing, it is left as it is: every start of every till comes here.
    return record && (tableExists(db, record->name) || createTable(db, *record, error));
}

bool provisionMainDatabase(
    QSqlDatabase db, const QStringList &monthSuffixes, QStringList *created, QString *error)
{
    QList<TableDef> tables;
    for (const TableDef &def : localTables()) {
        if (!def.temporary && !def.localOnly)
            tables << def;
    }
    tables << mainOnlyTables();
    for (const QString &suffix : monthSuffixes) {
        for (const QString &name : monthlyTableNames()) {
            const TableDef monthly = monthlyTable(name, suffix);
            if (monthly.name.isEmpty()) {
                if (error)
                    *error = QStringLiteral("not a month suffix (yymm): ") + suffix;
                return false;
            }
            tables << monthly;
        }
    }
    return createMissingTables(db, tables, created, error);
}

} // namespace zem
