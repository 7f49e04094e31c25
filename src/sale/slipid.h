#pragma once

#include "foundation/money.h"

#include <QString>
#include <QtGlobal>

// Date and time of the slip being built, taken afresh by every slip builder.
inline qint32 giChtYear = 0;
inline qint32 giChtMon = 0;
inline qint32 giChtDay = 0;
inline QString gsChtDate; // "yyyymmdd"
inline QString gsChtTime; // "hhmmss"

// Copies the business date and the current time into the slip date variables.
void ChtDateTake();
// ChtDateTake, then stamps WrtDate and WrtTime of gPanChitCs.
void PanChitDateSet();
// First number of a sale slip made at that "hhmmss" time on this POS:
// hhmm, the last digit of the POS number, then 5 for POS above 10 else 0.
qint32 PanChtNoBase(const QString &time);
// Check number 0..99 of a slip total: digits weighted 1..9 from the right.
qint32 ChtCheckNo(Money amount);
// A six-character date "yymmdd" gets the business date's century in front.
QString ChtIdDate(const QString &date);
// Century digits for a text starting with a two-digit year: a year after the
// business year's belongs to the previous century.
QString ChtCentury(const QString &text);

// Slip kinds of the short identifier.
namespace zem {
enum ShortSlipKind : qint32 { DeliverySlipKind = 1, ScreenSlipKind = 2, HeldSlipKind = 3 };
}

// 14 digits: yymmdd, the slip number in six digits, the check number of the total.
QString SaleSlipId(const QString &date, qint32 chtNo, Money total);
// 13 digits: yymmdd, this POS in two digits, the slip number in four digits, the kind.
QString ShortSlipId(const QString &date, qint32 chtNo, qint32 kind);
