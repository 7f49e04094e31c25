/*
 * Reads the card companies from ExtCode through SqlRead, emptying the caller's list before the
 * query so that a failed read cannot leave older entries in it.
 */
#include "van/common/cardcompanies.h"

#include "foundation/numbers.h"
#include "foundation/sqlrun.h"
#include "foundation/text.h"

bool zem::readCardCompanies(const QSqlDatabase &db, QList<CardCompany> &companies)
{
    companies.clear();
    SqlRead read;
    if (!read.run(db,
            QStringLiteral("Select EcdNo, EcdName From ExtCode Where EcdIO=401 Order By EcdNo")))
        return false;
    QSqlQuery &query = read.query();
    while (query.next())
        companies.append({VarToLng(query.value(0)), StrTrim(VarToStr(query.value(1)))});
    return true;
}
