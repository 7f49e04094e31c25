#include "schema/createtables.h"

#include "schema/tablesql.h"

#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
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

// A trigger of the local database, written once for both engines: its body's statements
// run for each row, and a condition on the row (NEW or OLD) may limit it.
struct Trigger
{
    QString name;
    const char *timing; // "Before" or "After"
    const char *event; // "Insert" or "Delete"
    QString table;
    QString when;
    QStringList body;
};

// Random enough that no two rows of any till ever meet.
QString newIdentitySql(const QSqlDatabase &db)
{
    return isPostgres(db) ? QStringLiteral("replace(gen_random_uuid()::text, '-', '')")
                          : QStringLiteral("lower(hex(randomblob(16)))");
}

// An insert that leaves a row whose keys stand (ignore) or replaces it.
QString insertSql(const QSqlDatabase &db, bool replace, const QString &table,
    const QString &columns, const QString &rows, const QString &keys, const QString &update)
{
    if (!isPostgres(db)) {
        return QStringLiteral("Insert Or %1 Into %2 (%3) %4")
            .arg(replace ? QStringLiteral("Replace") : QStringLiteral("Ignore"), table, columns,
                rows);
    }
    return QStringLiteral("Insert Into %1 (%2) %3 On Conflict (%4) Do %5")
        .arg(table, columns, rows, keys,
            replace ? QStringLiteral("Update Set ") + update : QStringLiteral("Nothing"));
}

// The identity of each row written to wait for the main database, given in the same
// commit; and the identity of each such row deleted here queued to be forgotten on the
// main database (a waiting row goes only once the main database holds it).
QList<Trigger> identityTriggers(const QSqlDatabase &db)
{
    const QString newId = newIdentitySql(db);
    const auto queue = [&db](const QString &rows) {
        return insertSql(db, false, QStringLiteral("PsiGoneCs"), QStringLiteral("PsgId"), rows,
            QStringLiteral("PsgId"), {});
    };
    QList<Trigger> triggers;
    for (const WaitingTable &waiting : waitingTables()) {
        const QString table = QLatin1String(waiting.name);
        // The test of the row: its columns, by their three-letter prefix, read from NEW or OLD.
        const QString prefix = QLatin1String(waiting.unsent).left(3);
        const auto test = [&](const char *row) {
            return QString::fromLatin1(waiting.unsent)
                .replace(prefix, QLatin1String(row) + u'.' + prefix);
        };
        if (table == QLatin1String("PanChit")) {
            triggers.append({QStringLiteral("IdOfPanChit"), "After", "Insert", table,
                test("NEW"),
                {insertSql(db, true, QStringLiteral("SlipIdCs"),
                    QStringLiteral("SidYear, SidMon, SidDay, SidChtNo, SidId, SidMainNo"),
                    QStringLiteral("Values (NEW.PctYear, NEW.PctMon, NEW.PctDay, NEW.PctChtNo, "
                                   "%1, 0)")
                        .arg(newId),
                    QStringLiteral("SidYear, SidMon, SidDay, SidChtNo"),
                    QStringLiteral("SidId=Excluded.SidId, SidMainNo=0"))}});
            // The slip's identity outlives the row: its number on the main database stays.
            triggers.append({QStringLiteral("GoneOfPanChit"), "After", "Delete", table,
                test("OLD"),
                {queue(QStringLiteral("Select SidId From SlipIdCs Where SidYear=OLD.PctYear "
                                      "And SidMon=OLD.PctMon And SidDay=OLD.PctDay "
                                      "And SidChtNo=OLD.PctChtNo"))}});
            continue;
        }
        triggers.append({QStringLiteral("IdOf") + table, "After", "Insert", table, test("NEW"),
            {insertSql(db, true, QStringLiteral("OutIdCs"),
                QStringLiteral("OidTable, OidRow, OidId"),
                QStringLiteral("Values ('%1', NEW.rowid, %2)").arg(table, newId),
                QStringLiteral("OidTable, OidRow"), QStringLiteral("OidId=Excluded.OidId"))}});
        // Queued before the row's identity goes with it.
        triggers.append({QStringLiteral("QueueGoneOf") + table, "Before", "Delete", table, {},
            {queue(QStringLiteral("Select OidId From OutIdCs Where OidTable='%1' "
                                  "And OidRow=OLD.rowid")
                       .arg(table))}});
        triggers.append({QStringLiteral("IdGoneOf") + table, "After", "Delete", table, {},
            {QStringLiteral("Delete From OutIdCs Where OidTable='%1' And OidRow=OLD.rowid")
                    .arg(table)}});
    }
    // The kept records with identities of their own: a rewrite, an action row.
    for (const auto &[table, column] : {std::pair {"PctWaitCs", "PcwId"}, {"PlgWaitCs", "PlwId"}}) {
        const TableDef *def = findTable(QLatin1String(table));
        if (!def || def->columnIndex(QLatin1String(column)) < 0)
            continue;
        const QString id = QStringLiteral("OLD.") + QLatin1String(column);
        triggers.append({QStringLiteral("GoneOf") + QLatin1String(table), "After", "Delete",
            QLatin1String(table), id + QStringLiteral(" Is Not Null And ") + id + QStringLiteral("<>''"),
            {queue(QStringLiteral("Values (") + id + u')')}});
    }
    return triggers;
}

QStringList triggerStatements(const QSqlDatabase &db, const Trigger &trigger)
{
    if (!isPostgres(db)) {
        return {QStringLiteral("Create Trigger If Not Exists %1 %2 %3 On %4 %5 Begin %6; End")
                .arg(trigger.name, QLatin1String(trigger.timing), QLatin1String(trigger.event),
                    trigger.table,
                    trigger.when.isEmpty() ? QString() : QStringLiteral("When ") + trigger.when,
                    trigger.body.join(QStringLiteral("; ")))};
    }
    const QString function = QStringLiteral("zem_") + trigger.name.toLower();
    // A row trigger before the change lets it go on only by returning the row.
    const bool before = qstrcmp(trigger.timing, "Before") == 0;
    const char *returned = !before ? "Null" : qstrcmp(trigger.event, "Delete") == 0 ? "OLD" : "NEW";
    return {QStringLiteral("Create Or Replace Function %1() Returns trigger Language plpgsql "
                           "As $$ Begin %2; Return %3; End $$")
                .arg(function, trigger.body.join(QStringLiteral("; ")), QLatin1String(returned)),
        QStringLiteral("Create Or Replace Trigger %1 %2 %3 On %4 For Each Row %5 "
                       "Execute Function %6()")
            .arg(trigger.name, QLatin1String(trigger.timing), QLatin1String(trigger.event),
                trigger.table,
                trigger.when.isEmpty() ? QString()
                                       : QStringLiteral("When (") + trigger.when + u')',
                function)};
}

// PostgreSQL has no row id: the tables whose rows' identities OutIdCs keeps get one.
QStringList rowIdStatements(const QSqlDatabase &db)
{
    QStringList statements;
    if (!isPostgres(db))
        return statements;
    for (const WaitingTable &waiting : waitingTables()) {
        if (qstrcmp(waiting.name, "PanChit") != 0) {
            statements << QStringLiteral("Alter Table %1 Add Column If Not Exists rowid bigserial")
                              .arg(QLatin1String(waiting.name));
        }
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
    QStringList statements = rowIdStatements(db);
    for (const Trigger &trigger : identityTriggers(db))
        statements << triggerStatements(db, trigger);
    QSqlQuery query(db);
    for (const QString &statement : std::as_const(statements)) {
        if (!query.exec(statement))
            return fail(error, QStringLiteral("trigger"), query.lastError());
    }
    return true;
}

bool createSentRecord(QSqlDatabase db, QString *error)
{
    // Standing, each is left as it is: every start of every till comes here.
    for (const char *name : {"PosSentId", "CstBankStamp"}) {
        const TableDef *record = findTable(QLatin1String(name));
        if (!record || !(tableExists(db, record->name) || createTable(db, *record, error)))
            return false;
    }
    return true;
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

QSqlDatabase openMainForTools(const QString &name, const QString &text)
{
    const ConnectionText parts = splitConnectionText(text);
    if (parts.driver.compare(SqliteDriver, Qt::CaseInsensitive) == 0) {
        const QString file = homeFilePath(parts.database);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // A file that cannot be made private stays unopened, which the caller reports.
        if (createPrivateFile(file))
            db.open();
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    setPostgresTarget(db, parts);
    db.open();
    return db;
}

} // namespace zem
