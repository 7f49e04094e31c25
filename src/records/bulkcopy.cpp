#include "records/bulkcopy.h"

#include "foundation/answerwatch.h"
#include "foundation/sqlrow.h"
#include "records/salestables.h"
#include "schema/catalogue.h"
#include "schema/tablesql.h"

#include <QFileInfo>
#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cctype>
#include <string>
#include <vector>

namespace zem {

namespace {

// Rows written between two yields to the event loop.
constexpr qint64 CopyRowsPerYield = 2000;

bool copyRefused(const QString &why)
{
    return reported(QSqlError(QStringLiteral("daily copy"), why, QSqlError::UnknownError));
}

template<class Handle> Handle *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() ? *static_cast<Handle *const *>(handle.constData()) : nullptr;
}

// The local table's INSERT, prepared once, bound per row.
class LocalInsert
{
public:
    LocalInsert(sqlite3 *db, const TableDef &def, const QStringList &fetched)
        : m_db(db)
    {
        QStringList marks;
        marks.fill(QStringLiteral("?"), def.columns.size());
        const QByteArray sql = (QLatin1String("Insert Into ") + def.name + QLatin1String(" (")
            + def.columnNames().join(u',') + QLatin1String(") Values (") + marks.join(u',')
            + u')')
                                   .toUtf8();
        for (const ColumnDef &column : def.columns)
            m_source << fetched.indexOf(column.name);
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &m_statement, nullptr)
            != SQLITE_OK)
            m_statement = nullptr;
    }
    ~LocalInsert() { sqlite3_finalize(m_statement); }
    LocalInsert(const LocalInsert &) = delete;
    LocalInsert &operator=(const LocalInsert &) = delete;

    bool ready() const { return m_statement; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    // Writes one row; value(i) gives fetched column i, as null, a number or a text.
    template<class Value> bool write(const Value &value)
    {
        for (int index = 0; index < m_source.size(); ++index) {
            if (m_source[index] < 0)
                sqlite3_bind_int(m_statement, index + 1, 0);
            else
                value(m_statement, index + 1, m_source[index]);
        }
        const int done = sqlite3_step(m_statement);
        sqlite3_reset(m_statement);
        return done == SQLITE_DONE;
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    QList<int> m_source; // per local column, its place in the fetched columns (-1: none)
};

void bindVariant(sqlite3_stmt *statement, int at, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        sqlite3_bind_int64(statement, at, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_double(statement, at, value.toDouble());
        return;
    default:
        break;
    }
    if (value.isNull()) {
        sqlite3_bind_null(statement, at);
        return;
    }
    const QByteArray text = value.toString().toUtf8();
    sqlite3_bind_text(statement, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// Reads through Qt (a SQLite main database, or values COPY cannot carry).
bool fillFromQuery(LocalInsert &insert, const QSqlDatabase &main, const QString &sql,
    const QVariantList &values, const std::function<void()> &yield)
{
    SqlRead read;
    if (!marked(read.run(main, sql, values)))
        return false;
    QSqlQuery &rows = read.query();
    for (qint64 count = 1; rows.next(); ++count) {
        const bool written = insert.write([&rows](sqlite3_stmt *statement, int at, int column) {
            bindVariant(statement, at, rows.value(column));
        });
        if (!written)
            return copyRefused(insert.error());
        if (count % CopyRowsPerYield == 0 && yield)
            yield();
    }
    return reported(rows.lastError());
}

// A SQLite main database: read on a connection of our own to its file, each value handed
// from the read to the insert as SQLite holds it (no conversion on the way).
bool fillFromSqliteFile(LocalInsert &insert, const QString &mainFile, const QString &sql,
    const QVariantList &values, const std::function<void()> &yield)
{
    sqlite3 *main = nullptr;
    const auto done = [&main](bool outcome) {
        sqlite3_close_v2(main);
        return outcome;
    };
    // Ours alone and used on this thread only: no mutex around each of its many calls.
    if (sqlite3_open_v2(mainFile.toUtf8().constData(), &main,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return done(copyRefused(QString::fromUtf8(sqlite3_errmsg(main))));
    // The main database's writers hold it briefly; as long as the Qt connection would wait.
    sqlite3_busy_timeout(main, 5000);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *rows = nullptr;
    if (sqlite3_prepare_v2(main, text.constData(), int(text.size()), &rows, nullptr) != SQLITE_OK)
        return done(copyRefused(QString::fromUtf8(sqlite3_errmsg(main))));
    for (qsizetype index = 0; index < values.size(); ++index)
        bindVariant(rows, int(index) + 1, values[index]);
    qint64 count = 0;
    int step = SQLITE_ROW;
    QString error;
    while ((step = sqlite3_step(rows)) == SQLITE_ROW) {
        const bool written = insert.write([rows](sqlite3_stmt *statement, int at, int column) {
            sqlite3_bind_value(statement, at, sqlite3_column_value(rows, column));
        });
        if (!written) {
            error = insert.error();
            break;
        }
        if (++count % CopyRowsPerYield == 0 && yield)
            yield();
    }
    if (error.isEmpty() && step != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errmsg(main));
    sqlite3_finalize(rows);
    return done(error.isEmpty() || copyRefused(error));
}

// One line of COPY's text format split into its fields, escapes undone; a field of \N is
// null (no entry in isNull would be false).
void splitCopyLine(const char *line, int length, std::vector<std::string> &fields,
    std::vector<bool> &isNull)
{
    fields.clear();
    isNull.clear();
    std::string field;
    bool nullField = false;
    for (int at = 0; at <= length; ++at) {
        const char c = at < length ? line[at] : '\t';
        if (c == '\n' && at == length - 1)
            continue;
        if (c == '\t') {
            fields.push_back(field);
            isNull.push_back(nullField);
            field.clear();
            nullField = false;
            continue;
        }
        if (c != '\\' || at + 1 >= length) {
            field += c;
            continue;
        }
        const char next = line[++at];
        switch (next) {
        case 'N':
            nullField = true;
            break;
        case 't':
            field += '\t';
            break;
        case 'n':
            field += '\n';
            break;
        case 'r':
            field += '\r';
            break;
        case 'b':
            field += '\b';
            break;
        case 'f':
            field += '\f';
            break;
        case 'v':
            field += '\v';
            break;
        default:
            if (next >= '0' && next <= '7') {
                int code = next - '0';
                for (int more = 0; more < 2 && at + 1 < length && line[at + 1] >= '0'
                     && line[at + 1] <= '7';
                     ++more)
                    code = code * 8 + (line[++at] - '0');
                field += char(code);
            } else if (next == 'x' && at + 1 < length && std::isxdigit(uchar(line[at + 1]))) {
                int code = 0;
                for (int more = 0; more < 2 && at + 1 < length && std::isxdigit(uchar(line[at + 1]));
                     ++more)
                    code = code * 16 + std::stoi(std::string(1, line[++at]), nullptr, 16);
                field += char(code);
            } else {
                field += next;
            }
        }
    }
}

// The statement with its values written in: COPY takes no parameters. Only whole numbers
// are written in; anything else leaves the copy to fillFromQuery (empty result).
QString withValues(const QString &sql, const QVariantList &values)
{
    QString written;
    qsizetype next = 0;
    for (const QChar c : sql) {
        if (c != u'?') {
            written += c;
            continue;
        }
        if (next >= values.size())
            return {};
        const QVariant &value = values[next++];
        bool whole = false;
        const qlonglong number = value.toLongLong(&whole);
        const int type = value.typeId();
        if (!whole
            || (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::Short))
            return {};
        written += QString::number(number);
    }
    return next == values.size() ? written : QString();
}

bool fillByCopy(LocalInsert &insert, PGconn *main, const QString &sql,
    const std::function<void()> &yield)
{
    const QByteArray copy = (QLatin1String("Copy (") + sql + QLatin1String(") To Stdout")).toUtf8();
    PGresult *started = PQexec(main, copy.constData());
    const bool copying = PQresultStatus(started) == PGRES_COPY_OUT;
    QString error = copying ? QString() : QString::fromUtf8(PQresultErrorMessage(started));
    PQclear(started);
    if (!copying)
        return copyRefused(error);
    std::vector<std::string> fields;
    std::vector<bool> isNull;
    qint64 count = 0;
    bool written = true;
    for (;;) {
        char *line = nullptr;
        const int length = PQgetCopyData(main, &line, 0);
        if (length < 0)
            break;
        // After a failed row the rest is still read, so the connection is left idle.
        if (written) {
            splitCopyLine(line, length, fields, isNull);
            written = insert.write([&](sqlite3_stmt *statement, int at, int column) {
                if (size_t(column) >= fields.size() || isNull[size_t(column)])
                    sqlite3_bind_null(statement, at);
                else
                    sqlite3_bind_text(statement, at, fields[size_t(column)].data(),
                        int(fields[size_t(column)].size()), SQLITE_STATIC);
            });
            if (!written)
                error = insert.error();
        }
        PQfreemem(line);
        if (++count % CopyRowsPerYield == 0 && yield)
            yield();
    }
    while (PGresult *result = PQgetResult(main)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && error.isEmpty())
            error = QString::fromUtf8(PQresultErrorMessage(result));
        PQclear(result);
    }
    return error.isEmpty() || copyRefused(error);
}

// Empties the table and fills it with its plain indexes dropped, then builds them again
// over all the rows: one sorted build per index instead of an insert at a random place per
// row and index (and none of the old rows to take out of them). Inside the caller's
// transaction, so a failure brings the old rows and the indexes back; an index that cannot
// be dropped now (a read still open on it) is kept up row by row.
bool refillWithoutPlainIndexes(sqlite3 *db, const TableDef &def, const std::function<bool()> &fill)
{
    TableDef dropped {def.name, {}, {}, def.temporary};
    for (const KeyDef &key : def.keys) {
        const QByteArray drop = (QLatin1String("Drop Index If Exists ") + key.name).toUtf8();
        if (key.kind == KeyDef::Index
            && sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
            dropped.keys << key;
    }
    const QByteArray clear = (QLatin1String("Delete From ") + def.name).toUtf8();
    if (sqlite3_exec(db, clear.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return copyRefused(QString::fromUtf8(sqlite3_errmsg(db)));
    if (!fill())
        return false;
    for (const QString &statement : createIndexStatements(dropped, true)) {
        if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return copyRefused(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    return true;
}

} // namespace

bool canBulkFill(const QSqlDatabase &local)
{
    return local.isOpen() && local.driverName() == QLatin1String("QSQLITE")
        && handleOf<sqlite3>(local);
}

bool bulkFill(const QSqlDatabase &local, const QSqlDatabase &main, const TableDef &def,
    const QStringList &fetched, const QString &mainTable, const QString &condition,
    const QVariantList &values, const std::function<void()> &yield)
{
    sqlite3 *db = handleOf<sqlite3>(local);
    LocalInsert insert(db, def, fetched);
    if (!insert.ready())
        return copyRefused(insert.error());
    const QString sql = QLatin1String("Select ") + fetched.join(QLatin1String(", "))
        + QLatin1String(" From ") + mainTable + condition;
    // A big table's read may be silent a while on a busy server (a sort before the first row).
    const LongAnswers longRead(main);
    return refillWithoutPlainIndexes(db, def, [&] {
        if (main.driverName() == QLatin1String("QPSQL")) {
            PGconn *connection = handleOf<PGconn>(main);
            const QString inline_ = withValues(sql, values);
            if (connection && !inline_.isEmpty())
                return fillByCopy(insert, connection, inline_, yield);
        }
        // Only a database in a file of its own can be opened a second time.
        if (main.driverName() == QLatin1String("QSQLITE") && handleOf<sqlite3>(main)
            && QFileInfo(main.databaseName()).isFile())
            return fillFromSqliteFile(insert, main.databaseName(), sql, values, yield);
        return fillFromQuery(insert, main, sql, values, yield);
    });
}

} // namespace zem
