#pragma once

// Slip keys and orders shared by the slip store's statements.

#include "foundation/sqlrun.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>

namespace zem {

// A slip's identity (date parts and number); posNo only for the shared held slips.
struct SlipKey
{
    SlipKey(qint32 y, qint32 m, qint32 d, qint32 n, std::optional<qint32> pos = std::nullopt)
        : year(y)
        , month(m)
        , day(d)
        , number(n)
        , posNo(pos)
    {
    }

    qint32 year;
    qint32 month;
    qint32 day;
    qint32 number;
    std::optional<qint32> posNo;
};

// " Where   <p>Year=? And <p>Mon=? And <p>Day=? [And <p>PosNo=?] And <p>ChtNo=? ",
// appending the key's values.
QString keyConditions(const QString &prefix, const SlipKey &key, QVariantList &values);

// " Order By <p>Year, <p>Mon, <p>Day, <p><numberWords> ".
QString slipOrder(const QString &prefix, const QString &numberWords);

} // namespace zem
