#pragma once

// What the lookups do to a slip themselves: the delete mark with its log row, the
// manual receipt reprint by date and number, the issue date of a reprint, and the goods
// lines of one slip for the goods list.

#include "history/sliplookups/logic/slipqueries.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zem {

enum class DeleteResult {
    Deleted, // marked, and logged
    Refused, // held slips: the setting giSetZemWdel forbids it
    AlreadyGone, // no such slip, or marked already (by another hand meanwhile)
    Failed, // the database refused the mark
};

// Marks the held (Held), screen or delivery slip of that date and number deleted and
// logs it (kind 10); nothing is written unless the slip is there and not yet marked.
DeleteResult deleteLookupSlip(LookupFamily family, const QString &date, qint32 chtNo);

// A real calendar date of eight digits "yyyymmdd".
bool isSlipDate(const QString &date);

enum class ManualPrintResult {
    BadDate, // neither empty nor six digits of a real date
    BadNumber, // not 1 to 6 digits, or 0
    NotFound, // in neither the local slips nor (on-line) the main database's action log
    Printed, // from the local slips, logged "영수증출력"
    PrintedFromLog, // from the main database's copy of the sale, logged "영수증출력M"
};

// The receipt of the sale slip of that "yymmdd" date (empty: the business date) and
// number, printed again and logged (kind 903).
ManualPrintResult manualReceiptPrint(const QString &dateText, const QString &numberText);

struct GoodsListRow
{
    QStringList cells; // barcode, name, spec, quantity, unit price, amount, remark
    bool scaleBarcode = false;
};

// The goods lines of a slip of kind giPickKind (1 sale, 2 held, 3 delivery, 4 screen,
// 5 held slip of posNo in the main database) into the family's line array; count is
// the reader's row count (0 for another kind), rows the lines with a goods key.
bool loadGoodsList(qint32 kind, const QString &date, qint32 chtNo, qint32 posNo,
    QList<GoodsListRow> &rows, qint32 &count);

// "1,234": the integer part with separators, empty for 0.
QString lineAmount(Money value);

} // namespace zem
