#include "schema/tablesql.h"

namespace zem {

namespace {

QString columnType(const ColumnDef &column, const QSqlDatabase &db)
{
    const bool postgres = db.driverName() == QLatin1String("QPSQL");
    switch (column.kind) {
    case ColumnKind::Int:
        return QStringLiteral("integer");
    case ColumnKind::Bit:
        return postgres ? QStringLiteral("smallint") : QStringLiteral("integer");
    case ColumnKind::Money:
        return postgres ? QStringLiteral("numeric(19,4)") : QStringLiteral("NUMERIC");
    case ColumnKind::SmallMoney:
        return postgres ? QStringLiteral("numeric(10,4)") : QStringLiteral("NUMERIC");
    case ColumnKind::Decimal:
        return postgres ? QStringLiteral("numeric(%1,0)").arg(column.width)
                        : QStringLiteral("NUMERIC");
    case ColumnKind::Char:
        return QStringLiteral("varchar(%1)").arg(column.width);
    case ColumnKind::Text:
        return QStringLiteral("text");
    }
    return {};
}

} // namespace

QStringList createTableStatements(const TableDef &def, const QSqlDatabase &db)
{
    QStringList parts;
    for (const ColumnDef &column : def.columns) {
        parts << column.name + u' ' + columnType(column, db)
                + (column.notNull ? QStringLiteral(" NOT NULL") : QString());
    }
    QStringList indexes;
    for (const KeyDef &key : def.keys) {
        const QString columns = key.columns.join(QStringLiteral(", "));
        switch (key.kind) {
        case KeyDef::Primary:
            parts << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(key.name, columns);
            break;
        case KeyDef::Unique:
            parts << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)").arg(key.name, columns);
            break;
        case KeyDef::Index:
            indexes
                << QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(key.name, def.name, columns);
            break;
        }
    }
    const QString create = def.temporary ? QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ")
                                         : QStringLiteral("CREATE TABLE ");
    return QStringList {
               create + def.name + QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')'}
    + indexes;
}

} // namespace zem
