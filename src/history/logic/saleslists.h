#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The lists of the five sales history windows, read from the local slip tables and turned
// into the texts of their grid cells, so that the windows only show them. The day is always
// a bound parameter.
namespace zem::history {

enum class RowKind {
    Data, // an ordinary row
    Totals, // the totals row under the list: red text
    Slip, // a slip row among goods lines: red text on pale green
};

struct ListRow
{
    QStringList cells; // column 1 first, as many as the list has columns
    RowKind kind = RowKind::Data;
    bool scaleBarcode = false; // a goods line sold by a scale barcode: its barcode cell coloured
};

struct ListResult
{
    QList<ListRow> rows;
    bool ok = true; // false when the database refused the query (rows then empty)
};

// Column captions, in grid order.
QStringList dailySlipCaptions(); // 16 columns
QStringList slipLineCaptions(); // 22 columns
QStringList unsettledCaptions(); // 12 columns
QStringList cashierSummaryCaptions(); // 11 columns
QStringList hourSummaryCaptions(); // 11 columns

// Every sale slip of the day, by slip number, then a totals row (none on an empty day).
ListResult dailySlips(const QSqlDatabase &db, qint32 year, qint32 month, qint32 day);
// Every sale slip of the day as a slip row followed by its goods lines; no totals row. The
// barcode column of a line is coloured when it begins with one of the scale prefixes.
ListResult slipLines(const QSqlDatabase &db, qint32 year, qint32 month, qint32 day);
// The sale slips that no closing has settled, of any day, one row per cashier with every
// log-on id of the cashier in the id column, so each slip counts once; then a totals row.
ListResult unsettledByCashier(const QSqlDatabase &db);
// The day's sale slips summed per cashier, then a totals row.
ListResult cashierSummary(const QSqlDatabase &db, qint32 year, qint32 month, qint32 day);
// The day's sale slips summed per hour of writing, with the average per slip; totals row.
ListResult hourSummary(const QSqlDatabase &db, qint32 year, qint32 month, qint32 day);

// A barcode of 13 or 7 characters whose first two, trimmed, are one of the six scale prefixes.
bool isScaleBarcode(const QString &barcode);

} // namespace zem::history
