#include "storequery.h"

#include <QSqlError>

bool zem::runStatement(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok = query.prepare(statement);
    if (ok) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok)
        qWarning("slip store: %s", qPrintable(query.lastError().text()));
    return ok;
}

bool zem::runStatement(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    CachedStatement query(db, statement);
    if (query.exec(values))
        return true;
    qWarning("slip store: %s", qPrintable(query.lastError().text()));
    return false;
}

QString zem::keyConditions(const QString &prefix, const SlipKey &key, QVariantList &values)
{
    QString where = " Where   " + prefix + "Year=? " + "   And   " + prefix + "Mon=? " + "   And   "
        + prefix + "Day=? ";
    values << key.year << key.month << key.day;
    if (key.posNo) {
        where += "   And   " + prefix + "PosNo=? ";
        values << *key.posNo;
    }
    where += "   And   " + prefix + "ChtNo=? ";
    values << key.number;
    return where;
}

QString zem::slipOrder(const QString &prefix, const QString &numberWords)
{
    return " Order By " + prefix + "Year, " + prefix + "Mon, " + prefix + "Day, " + prefix
        + numberWords + " ";
}
