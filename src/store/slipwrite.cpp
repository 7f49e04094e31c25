/*
 * Numbers, inserts and marks the slips of the per-day tables by building SQL around a table name
 * and its column prefix. A slip is numbered first, because its lines take over the head's number
 * when they are inserted; later marks find the head again by date and number. Numbering only reads
 * the current maximum and reserves nothing. Table and column names are joined into the statement
 * text, while the slip's values are bound in placeholder order.
 */
#include "slipwrite.h"

#include "foundation/numbers.h"
#include "foundation/sqlrow.h"
#include "foundation/text.h"

#include <algorithm>
#include <limits>

namespace zem {

namespace {

// The prefix of a slip head table that the head layout knows ("" for none).
QString headPrefix(const QString &headTable)
{
    const RecordTable *known = recordLayout<ChitHead>().table(headTable);
    return known ? QLatin1String(known->prefix) : QString();
}

} // namespace

SlipKey slipKeyOfDate(const QString &date, qint32 number)
{
    // Positions count from 1: "20240315" with number 7 gives the key 2024, 3, 15, 7.
    return {StrToLng(StrMid(date, 1, 4)), StrToLng(StrMid(date, 5, 2)),
        StrToLng(StrMid(date, 7, 2)), number};
}

bool allDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool nextNumber(
    const QSqlDatabase &db, const QString &statement, const QVariantList &values, qint32 &number)
{
    // Stays 0 if the statement yields no row at all, so numbering then starts at 1.
    qint32 largest = 0;
    qint32 rows = 0;
    const bool read = forEachRow(db, statement, values, rows, [&largest](const QSqlQuery &row) {
        largest = VarToLng2(row.value(0)); // the maximum of no rows is NULL: 0
        return true;
    });
    if (!read)
        return false;
    // Tested before adding, since signed overflow is undefined; on either failure the caller's
    // number keeps its old value.
    if (largest == std::numeric_limits<qint32>::max()) {
        qWarning("slip store: no number left after %d", largest);
        return false;
    }
    number = largest + 1;
    return true;
}

bool nextNumberOfDay(const QSqlDatabase &db, const QString &table, const QString &prefix,
    const QString &numberWord, qint32 year, qint32 month, qint32 day, qint32 &number)
{
    return nextNumber(db,
        " Select  Max(" + prefix + numberWord + ") As " + prefix + numberWord + " From    " + table
            + " Where   " + prefix + "Year=? " + "   And   " + prefix + "Mon=? " + "   And   "
            + prefix + "Day=? ",
        {year, month, day}, number);
}

bool insertLineSlots(const QSqlDatabase &db, const QString &table, ChitLines &lines, qint32 chtNo,
    bool (*write)(const ChitLine &), const QList<ExtraColumn> &extraColumns)
{
    // Numbers the slots that are not written too, so the whole array agrees with the head
    // afterwards; slot 0 is left alone.
    for (int slot = 1; slot <= ChitLineSlots; ++slot)
        lines[slot].ChtNo = chtNo;
    // Points into the caller's array instead of copying lines, so lines must stay in place until
    // the insert returns.
    QList<const ChitLine *> written;
    for (int slot = 1; slot <= ChitLineSlots; ++slot) {
        if (write(lines[slot]))
            written << &lines[slot];
    }
    return insertStoreRows(db, table, written, extraColumns);
}

bool isDatedLine(const ChitLine &line)
{
    return hasSlipDate(line.Year, line.Mon, line.Day);
}

NumberedByDay<ChitHead> slipNumbering(const QString &headTable)
{
    return {headTable, headPrefix(headTable), "ChtNo", &ChitHead::Year, &ChitHead::Mon,
        &ChitHead::Day, &ChitHead::ChtNo};
}

bool insertSlipLines(const QString &lineTable, const ChitHead &head, ChitLines &lines)
{
    // Only the number comes from the head; each line must already carry its own date, or it is
    // skipped.
    return insertLineSlots(PosCn, lineTable, lines, head.ChtNo, isDatedLine);
}

bool markSlipDeleted(const QString &headTable, qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    // A zero date counts as success, so the caller does not roll back.
    if (!hasSlipDate(year, month, day))
        return true;
    const QString prefix = headPrefix(headTable);
    // Sss9=1 is written literally, so the key parts are the only bound values.
    QVariantList values;
    const QString where = keyConditions(prefix, {year, month, day, chtNo}, values);
    return runWrite(
        PosCn, " Update  " + headTable + " Set " + "         " + prefix + "Sss9=1 " + where, values)
        .ok;
}

bool markSlipDelivered(const QString &headTable, const QString &date, qint32 chtNo,
    const QString &deliveryDate, qint32 deliveryNo)
{
    // A further delivery overwrites the number and date of the previous one; only the count
    // accumulates.
    const QString prefix = headPrefix(headTable);
    // The count rises by one per delivery slip made from this slip (NULL counts as 0).
    QVariantList values {deliveryNo, textParameter(deliveryDate)};
    // The key values must follow the two already in the list, because the Set placeholders precede
    // those of the condition.
    const QString where = keyConditions(prefix, slipKeyOfDate(date, chtNo), values);
    return runWrite(PosCn,
        " Update  " + headTable + " Set " + "         " + prefix + "BdlPrintCnt=Coalesce(" + prefix
            + "BdlPrintCnt, 0)+1, " + "         " + prefix + "BdlChtNo=?, " + "         " + prefix
            + "BdlDate=? " + where,
        values)
        .ok;
}

} // namespace zem
