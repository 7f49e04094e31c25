#include "foundation/sqlrow.h"

#include "foundation/numbers.h"

namespace zem {

QSqlQuery newQuery(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return query;
}

QVariant SqlRow::value(const QString &column) const
{
    const int index = m_record.indexOf(column);
    if (index < 0) {
        qWarning("SqlRow: no column %s in the result", qPrintable(column));
        return {};
    }
    return m_query.value(index);
}

QString SqlRow::text(const QString &column) const
{
    return VarToStr(value(column));
}

qint32 SqlRow::number(const QString &column) const
{
    return VarToLng(value(column));
}

Money SqlRow::money(const QString &column) const
{
    return VarToCur(value(column));
}

} // namespace zem
