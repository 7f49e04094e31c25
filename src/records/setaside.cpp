/*
 * Keeps the local table AsideCs, one row for each identity set aside, with its description, cause
 * and time. setAsideWhat and setAsideCause make the texts that setAside stores and readSetAside
 * lists. The other functions test for such a row, either by running a query or by returning a
 * condition to build into a larger statement. Where a function has an aside argument, its return
 * value tells only whether the read worked, and aside counts only when that is true.
 */
#include "records/setaside.h"

#include "foundation/connections.h"
#include "foundation/sqlrun.h"
#include "foundation/statements.h"
#include "records/rewritekind.h"

#include <QDateTime>

namespace zem {

// Month and day are padded to two digits, so 2024, 3, 5 and number 17 end in "2024-03-05 17". The
// kind is filled in first and must not contain a "%" followed by a digit, which the later calls
// would replace.
QString setAsideWhat(const QString &kind, qint32 year, qint32 month, qint32 day, qint32 number)
{
    return QStringLiteral("%1 %2-%3-%4 %5")
        .arg(kind)
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(number);
}

QString setAsideCause(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return QStringLiteral("원전표 보류");
    if (isUniqueViolation(error))
        return QStringLiteral("주 DB에 같은 번호 있음");
    // "22" is compared as a prefix, so "22001" matches, but "18" and "20" only as whole codes.
    // Whatever matches nothing is worded as a constraint violation, so the caller must already
    // know that the refusal is final.
    const QString code = error.nativeErrorCode();
    if (code.startsWith(QLatin1String("22")) || code == QLatin1String("18")
        || code == QLatin1String("20"))
        return QStringLiteral("주 DB가 받지 않는 값");
    return QStringLiteral("주 DB 제약 위반");
}

bool setAside(const QString &id, const QString &what, const QString &why)
{
    // Taken once, so date and time cannot fall on different sides of midnight. Both are written at
    // fixed width, which lets readSetAside sort by them.
    const QDateTime now = QDateTime::currentDateTime();
    const bool kept = runWrite(PosCn,
        QStringLiteral(" Insert Into AsideCs (AsdId, AsdWhat, AsdWhy, AsdDate, AsdTime) "
                       " Values  (?, ?, ?, ?, ?) "),
        {id, what, why, now.toString(QStringLiteral("yyyyMMdd")),
            now.toString(QStringLiteral("hhmmss"))})
                          .ok;
    if (kept)
        qWarning("outbox: set aside, the main database refuses it: %s (%s)", qUtf8Printable(what),
            qUtf8Printable(why));
    return kept;
}

bool identitySetAside(const QString &id, bool &aside)
{
    aside = false;
    qint32 count = 0;
    return forEachRow(PosCn, QStringLiteral(" Select  AsdId From AsideCs Where AsdId=? "), {id},
        count, [&aside](const QSqlQuery &) {
            aside = true;
            return true;
        });
}

// Goes from the local key to the identity through SlipIdCs, so a slip without a row there counts
// as not set aside.
bool slipSetAside(qint32 year, qint32 month, qint32 day, qint32 chtNo, bool &aside)
{
    aside = false;
    return forEachRow(PosCn,
        QStringLiteral(" Select  a.AsdId From SlipIdCs s Inner Join AsideCs a On a.AsdId=s.SidId "
                       " Where   s.SidYear=? And s.SidMon=? And s.SidDay=? And s.SidChtNo=? "),
        {year, month, day, chtNo}, [&aside](const QSqlQuery &) {
            aside = true;
            return true;
        });
}

// The argument becomes SQL text, so pass a column, expression or placeholder, not an identity
// itself. A NULL identity equals no AsdId and so passes as not set aside.
QString notSetAside(const QString &identity)
{
    return QStringLiteral(" Not Exists (Select 1 From AsideCs Where AsdId=%1) ").arg(identity);
}

QString heldCopyAside(const QStringList &key)
{
    // Checked in debug builds only; value() below turns a missing part into an empty string
    // instead of reading past the list.
    Q_ASSERT(key.size() == 5);
    return QStringLiteral(" Exists (Select 1 From PctWaitCs c Inner Join AsideCs a "
                          "  On a.AsdId=c.PcwId Where c.PcwKind=%1 And c.PcwYear=%2 "
                          "  And c.PcwMon=%3 And c.PcwDay=%4 And c.PcwPosNo=%5 "
                          "  And c.PcwChtNo=%6) ")
        .arg(qint32(Rewrite::HeldCopy))
        .arg(key.value(0), key.value(1), key.value(2), key.value(3), key.value(4));
}

bool heldCopySetAside(
    qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo, bool &aside)
{
    aside = false;
    // Five placeholders stand in for the key expressions, so the values must be bound in the same
    // order. The kind is written into the text and takes no value.
    const QStringList bound(5, QStringLiteral("?"));
    return forEachRow(PosCn, QStringLiteral(" Select 1 Where ") + heldCopyAside(bound),
        {year, month, day, posNo, chtNo}, [&aside](const QSqlQuery &) {
            aside = true;
            return true;
        });
}

bool readSetAside(QList<SetAsideRow> &rows)
{
    rows.clear();
    return forEachRow(PosCn,
        QStringLiteral(" Select  AsdWhat, AsdWhy From AsideCs Order By AsdDate, AsdTime, AsdId "),
        {}, [&rows](const QSqlQuery &row) {
            rows.append({row.value(0).toString().trimmed(), row.value(1).toString().trimmed()});
            return true;
        });
}

} // namespace zem
