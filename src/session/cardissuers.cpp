/*
 * Looks up a network's built-in card issuer list and rewrites the class 401 rows of ExtCode from
 * it.
 */
#include "session/cardissuers.h"

#include "foundation/sqlrun.h"

#include <QVariant>

namespace zem {

std::span<const CardIssuer> cardIssuers(qint32 network)
{
    return cardNetwork(vanNetwork(network)).issuers;
}

bool CardTableMake(QSqlDatabase db, qint32 network, const QString &date, const QString &time)
{
    const std::span<const CardIssuer> list = cardIssuers(network);
    if (list.empty())
        return true;
    // Date 20240506 and time 0930 give 2405060930, and later rows count up from there; that is
    // already too large for 32 bits.
    qint64 key = (date.right(6) + time.left(4)).toLongLong();
    if (!db.transaction())
        return false;
    bool ok = zem::runWrite(db, QStringLiteral(" Delete From ExtCode Where EcdIO=401 ")).ok;
    for (const CardIssuer &issuer : list) {
        if (!ok)
            break;
        ok = zem::runWrite(db,
            QStringLiteral(" Insert Into ExtCode ( EcdKey, EcdIO, EcdNo, EcdName, EcdJata, "
                           "EcdWrtDate, EcdWrtTime ) Values ( ?, 401, ?, ?, ?, ?, ? ) "),
            {key++, issuer.code, QString::fromUtf8(issuer.name), 0, date, time})
                 .ok;
    }
    if (ok && db.commit())
        return true;
    // Also reached when the commit fails; the rollback brings the deleted rows back.
    db.rollback();
    return false;
}

} // namespace zem
