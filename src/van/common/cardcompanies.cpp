#include "van/common/cardcompanies.h"

#include "foundation/numbers.h"
#include "foundation/statements.h"
#include "foundation/text.h"

bool zem::readCardCompanies(const QSqlDatabase &db, QList<CardCompany> &companies)
{
    companies.clear();
    CachedStatement statement(
        db, QStringLiteral("Select EcdNo, EcdName From ExtCode Where EcdIO=401 Order By EcdNo"));
    if (!statement.exec({})) {
        qWarning("card companies not read: %s", qPrintable(statement.lastError().text()));
        return false;
    }
    QSqlQuery &query = statement.query();
    while (query.next())
        companies.append({VarToLng(query.value(0)), StrTrim(VarToStr(query.value(1)))});
    return true;
}
