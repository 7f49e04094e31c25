/*
 * Finds where sales rows are stored and reads slips and their numbers there. A flag picks the
 * local or the main connection, and the same flag, with year and month, picks the table; both must
 * agree for a statement to reach the right rows. Table and column names go into the SQL as text,
 * while the day and number are bound. Failures pass through one pair of helpers that leave a mark
 * in the shared LastErrMark.
 */
#include "records/salestables.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "schema/catalogue.h"

#include <QRegularExpression>

#include <limits>

namespace zem {

QSqlDatabase salesConnection(qint32 useLocal)
{
    return useLocal != 0 ? PosCn : MainCn;
}

// Gives the catalogue's spelling of the name, not the caller's, and an empty string when the base
// is unknown or the suffix is malformed. Callers must be ready for the empty name.
QString salesTable(const QString &base, qint32 useLocal, qint32 year, qint32 month)
{
    const TableDef *known = findTable(base);
    if (!known)
        return {};
    if (!monthlyTableNames().contains(known->name))
        return known->name;
    const QString suffix = MonthTableSuffix(useLocal, year, month);
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // The suffix becomes part of the SQL text, where it cannot be bound, so only an empty one or
    // exactly four digits passes.
    if (!suffix.isEmpty() && !fourDigits.match(suffix).hasMatch())
        return {};
    return known->name + suffix;
}

// Hands the result through so that a call can be wrapped in a return. Success leaves an earlier
// mark standing; nothing here clears it.
bool marked(bool ran)
{
    if (!ran)
        LastErrMark = QStringLiteral("?");
    return ran;
}

bool marked(const QSqlError &error)
{
    return marked(error.type() == QSqlError::NoError);
}

bool reported(const QSqlError &error)
{
    if (error.type() != QSqlError::NoError)
        qWarning("sales tables: %s", qPrintable(error.text()));
    return marked(error);
}

// Appends its four values in the order of its marks, so values for marks earlier in the statement
// must already be in the list.
QString slipKeyWhere(const QString &prefix, qint32 year, qint32 month, qint32 day, qint32 slipNo,
    QVariantList &values)
{
    values << year << month << day << slipNo;
    return QStringLiteral(" Where   %1Year=? "
                          "   And   %1Mon=? "
                          "   And   %1Day=? "
                          "   And   %1ChtNo=? ")
        .arg(prefix);
}

// True means that the statement ran, even if the slip has no rows; the caller steps through read.
// The extra text follows the four key conditions and must hold no marks of its own, since only the
// key values are bound.
bool openSlip(SqlRead &read, qint32 useLocal, const char *base, const QString &prefix, qint32 year,
    qint32 month, qint32 day, qint32 slipNo, const QString &extra, const QString &seqColumn)
{
    QVariantList values;
    const QString where = slipKeyWhere(prefix, year, month, day, slipNo, values);
    const QString sql
        = QStringLiteral(" Select  * "
                         " From    %1 %2%3"
                         " Order By %4Year, %4Mon, %4Day, %4ChtNo%5 ")
              .arg(salesTable(QLatin1String(base), useLocal, year, month), where, extra, prefix,
                  seqColumn.isEmpty() ? QString() : QLatin1String(", ") + seqColumn);
    return marked(read.run(salesConnection(useLocal), sql, values));
}

std::optional<qint32> firstFreeSlipNo(const QSqlDatabase &db, const QString &table,
    const QString &prefix, qint32 year, qint32 month, qint32 day, qint32 from)
{
    if (table.isEmpty()) {
        reported(QSqlError(QStringLiteral("no such table"), {}, QSqlError::StatementError));
        return std::nullopt;
    }
    // A walk up from the number, one index probe per number taken, that stops at the first
    // gap. Joined as a set, the numbers of the whole day were read for every search:
    // PostgreSQL plans the prepared statement once, without the number to start from.
    SqlRead free;
    // The start number is bound first because its mark comes first in the text. From 5, with 5 and
    // 6 taken, the walk yields 5, 6 and 7; 7 has no row, so it adds nothing more and the maximum
    // is 7. A free start number is returned itself. The number is only found, not reserved.
    const bool ran = free.run(db,
        QStringLiteral(" With Recursive run(n) As ( "
                       "   Select  Cast(? As Integer) "
                       "   Union All "
                       "   Select  n+1 From run "
                       "   Where   (Select Count(*) From %1 "
                       "            Where %2Year=? And %2Mon=? And %2Day=? And %2ChtNo=run.n) > 0) "
                       " Select  Max(n) From run ")
            .arg(table, prefix),
        {from, year, month, day});
    if (!marked(ran))
        return std::nullopt;
    if (!free.query().next()) {
        reported(QSqlError(QStringLiteral("no free number"), {}, QSqlError::StatementError));
        return std::nullopt;
    }
    // Read as 64 bits so that a step past the largest qint32 is noticed before the value is
    // narrowed.
    const qint64 number = free.query().value(0).toLongLong();
    if (number > std::numeric_limits<qint32>::max()) {
        qWarning("slip store: no free slip number left in %s", qPrintable(table));
        return std::nullopt;
    }
    return qint32(number);
}

// Returns -1 on failure and 0 for a day without numbers, so a caller must test for -1 before
// adding one.
qint32 largestOfDay(const QSqlDatabase &db, const QString &table, const QString &prefix,
    const QString &numberColumn, qint32 year, qint32 month, qint32 day)
{
    if (table.isEmpty()) {
        reported(QSqlError(QStringLiteral("no such table"), {}, QSqlError::StatementError));
        return -1;
    }
    // Kept prepared: every numbered save of the day asks, again when its number was taken.
    SqlRead largest;
    // The maximum is given the column's own name as alias, because the row is read by that name
    // below.
    const bool ran = largest.run(db,
        QStringLiteral(" Select  Max(%3) As %3 "
                       " From    %1 "
                       " Where   %2Year=? "
                       "   And   %2Mon=? "
                       "   And   %2Day=? ")
            .arg(table, prefix, numberColumn),
        {year, month, day});
    if (!marked(ran))
        return -1;
    // No row or a NULL maximum: the day has no number yet.
    return largest.query().next() ? SqlRow(largest.query()).number(numberColumn) : 0;
}

} // namespace zem
