#include "session/cardissuers.h"

#include <QSqlError>
#include <QSqlQuery>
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
    qint64 key = (date.right(6) + time.left(4)).toLongLong();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    bool ok = query.exec(QStringLiteral(" Delete From ExtCode Where EcdIO=401 "));
    ok = ok
        && query.prepare(QStringLiteral(
            " Insert Into ExtCode ( EcdKey, EcdIO, EcdNo, EcdName, EcdJata, EcdWrtDate, "
            "EcdWrtTime ) Values ( ?, 401, ?, ?, ?, ?, ? ) "));
    for (const CardIssuer &issuer : list) {
        if (!ok)
            break;
        query.addBindValue(key++);
        query.addBindValue(issuer.code);
        query.addBindValue(QString::fromUtf8(issuer.name));
        query.addBindValue(0);
        query.addBindValue(date);
        query.addBindValue(time);
        ok = query.exec();
    }
    if (ok && db.commit())
        return true;
    if (!ok)
        qWarning("CardTableMake: %s", qPrintable(query.lastError().text()));
    db.rollback();
    return false;
}

} // namespace zem
