#pragma once

// A row or record the main database refuses for good (a key taken there, a constraint, a
// value it cannot hold) would stop every send behind it: it is set aside here by its
// identity instead. It stays in the local database, is not sent again, and is named to
// the cashier at the start's send and at the closing; the rows that follow it (a money
// slip, an action or a rewrite of a slip set aside, the marks of a held slip whose shared
// copy is set aside) are set aside with it rather than going ahead of it.

#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zem {

// What was set aside, as the cashier is told: what it is and why.
struct SetAsideRow
{
    QString what;
    QString why;
};

// A row as the cashier is told it: "<kind> yyyy-mm-dd <number>".
QString setAsideWhat(const QString &kind, qint32 year, qint32 month, qint32 day, qint32 number);

// The cashier's words for a refusal for good; for a row that follows one set aside, the
// empty error.
QString setAsideCause(const QSqlError &error = {});

// Sets the row of that identity aside, in the caller's local transaction if one is open;
// logged. False when the local database refused it.
[[nodiscard]] bool setAside(const QString &id, const QString &what, const QString &why);

// Whether the sale slip of that local key is set aside.
[[nodiscard]] bool slipSetAside(qint32 year, qint32 month, qint32 day, qint32 chtNo, bool &aside);
[[nodiscard]] bool identitySetAside(const QString &id, bool &aside);

// A condition on the identity column (a name or an expression) of a row: not set aside.
QString notSetAside(const QString &identity);

// A condition: the shared copy of the held slip of that key (expressions, in the order of
// its year, month, day, checkout and number) is set aside.
QString heldCopyAside(const QStringList &key);
// Whether the shared copy of that held slip is set aside: the slip of its key on the main
// database is then another program's.
[[nodiscard]] bool heldCopySetAside(
    qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo, bool &aside);

// Everything set aside, in its order.
[[nodiscard]] bool readSetAside(QList<SetAsideRow> &rows);

} // namespace zem
