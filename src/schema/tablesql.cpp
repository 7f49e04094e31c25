/*
 * Builds the SQL text for catalogue tables and runs none of it. The caller executes the returned
 * statements in list order, which matters for a new table because its indexes can only follow the
 * CREATE TABLE. New tables and later added columns share one type mapping, so a column gets the
 * same type either way. Names go into the SQL unquoted, just as the catalogue spells them.
 */
#include "schema/tablesql.h"

#include "foundation/dialect.h"

namespace zem {

namespace {

// The engine's name for a column's type. Width is passed on only for Decimal and Char; the other
// kinds ignore it.
QString columnType(const ColumnDef &column, const QSqlDatabase &db)
{
    switch (column.kind) {
    case ColumnKind::Int:
        return columnTypeName(db, ColumnType::Int);
    case ColumnKind::Bit:
        return columnTypeName(db, ColumnType::Bit);
    case ColumnKind::Money:
        return columnTypeName(db, ColumnType::Money);
    case ColumnKind::SmallMoney:
        // smallmoney: four decimals, at most 214,748.3647
        return columnTypeName(db, ColumnType::Decimal, 10, 4);
    case ColumnKind::Decimal:
        return columnTypeName(db, ColumnType::Decimal, column.width, 0);
    case ColumnKind::Char:
        return columnTypeName(db, ColumnType::Char, column.width);
    case ColumnKind::Text:
        return QStringLiteral("text"); // the same on both engines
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
    for (const KeyDef &key : def.keys) {
        const QString columns = key.columns.join(QStringLiteral(", "));
        switch (key.kind) {
        case KeyDef::Primary:
            parts << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(key.name, columns);
            break;
        case KeyDef::Unique:
            parts << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)").arg(key.name, columns);
            break;
        // Plain and unique indexes have no place inside CREATE TABLE; createIndexStatements below
        // picks up exactly these two kinds.
        case KeyDef::Index:
        case KeyDef::UniqueIndex:
            break;
        }
    }
    // Columns come first, then constraints, in one bracketed list, such as CREATE TABLE T (A int
    // NOT NULL, CONSTRAINT K PRIMARY KEY (A)).
    return QStringList {createTableKeyword(def.temporary) + def.name + QStringLiteral(" (")
               + parts.join(QStringLiteral(", ")) + u')'}
    + createIndexStatements(def);
}

QStringList addColumnStatements(
    const TableDef &def, const QStringList &present, const QSqlDatabase &db)
{
    QStringList statements;
    for (const ColumnDef &column : def.columns) {
        // PostgreSQL reports unquoted names in lower case; an exact comparison would add a
        // standing column again and the statement would fail.
        if (present.contains(column.name, Qt::CaseInsensitive))
            continue;
        // Rows that stand have no value for it: never NOT NULL here.
        statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                          .arg(def.name, column.name, columnType(column, db));
    }
    return statements;
}

QStringList createIndexStatements(const TableDef &def, bool ifMissing)
{
    QStringList indexes;
    for (const KeyDef &key : def.keys) {
        if (key.kind != KeyDef::Index && key.kind != KeyDef::UniqueIndex)
            continue;
        const QString create = QStringLiteral("CREATE ")
            + (key.kind == KeyDef::UniqueIndex ? QStringLiteral("UNIQUE ") : QString())
            + QStringLiteral("INDEX ")
            + (ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString());
        // IF NOT EXISTS compares the index name alone, so changed columns under an old name do not
        // rebuild a standing index.
        indexes << create + QStringLiteral("%1 ON %2 (%3)").arg(
                       key.name, def.name, key.columns.join(QStringLiteral(", ")));
    }
    return indexes;
}

} // namespace zem
