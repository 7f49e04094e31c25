/*
 * Builds the Where and Order By text for slip statements from a column prefix; placeholders and
 * bound values are produced together, in the same order.
 */
#include "storequery.h"

#include <QSqlError>

QString zem::keyConditions(const QString &prefix, const SlipKey &key, QVariantList &values)
{
    QString where = " Where   " + prefix + "Year=? " + "   And   " + prefix + "Mon=? " + "   And   "
        + prefix + "Day=? ";
    values << key.year << key.month << key.day;
    if (key.posNo) {
        where += "   And   " + prefix + "PosNo=? ";
        // Positional binding needs this value between the day and the number.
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
