#pragma once

// The logged-on cashier's till closing without any window: the totals of what the next
// settlement closes (into gTemDataCsWork), the closing's printed lists and the
// settlement itself. Card payments are gathered in memory rather than in a work table.

#include "foundation/money.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <vector>

namespace zem {

// One card payment found by the last recompute.
struct CardWorkRow
{
    qint32 sign = 0; // 0 plus slip, 1 minus slip
    qint32 comNo = 0;
    QString comName;
    Money amount;
};

inline std::vector<CardWorkRow> gTerminateCards;

} // namespace zem

// True when the card company is BC card for the configured card network giSetVan.
bool TerminateIsBcCard(qint32 comNo);

// Rebuilds gTemDataCsWork from the unsettled slips and deposits of LogPsnKey, the
// previous closing and the float. False when the database refused a statement.
bool TerminateRecompute();

// Sums the unsettled slips of one sign (0 total 0 or more, 1 below 0).
bool TerminateSlipsSum(qint32 sign);

// TemMnyInitGum from the cashier's stored float (0 when none).
void TerminateFloatLoad();

// TemMnyNowGum = float + cash taken in - deposits.
void TerminateCashNowCalc();

// The card-sales list appended to TemText1.
void TerminateCardsText();

// The returned-goods list appended to TemText3. False when the database refused.
bool TerminateReturnsText();

enum class SettleResult {
    Done, // stored, logged and printed
    NoSales, // no unsettled slip: nothing written
    Failed, // a statement was refused or the on-line state kept changing: nothing kept
};

// Upper bound of write attempts when the on-line state changes under the settlement.
inline constexpr int TerminateSettleAttempts = 5;

// The settlement: recomputes inside the two-database transaction, stamps and stores the
// closing on both connections, marks exactly the counted slips and deposits, cancels the
// cashier's held slips with their log rows, then logs and prints the closing.
// duringAttempt runs before each attempt's on-line check (the window lets events run).
SettleResult TerminateSettle(const std::function<void()> &duringAttempt = {});

// Prints the closing of that date ("yyyymmdd") and number again and logs the reprint.
// False, with nothing logged, when no such closing is stored.
bool TerminateReprint(const QString &date, qint32 chtNo);

// Stores a positive float for the cashier (and into gTemDataCsWork, cash now recomputed)
// and logs it; false, with nothing stored, for 0 or less or when the settings could not
// be written.
[[nodiscard]] bool TerminateFloatStore(Money amount);

// The nine closing print options (settings PosSalePrn1 .. PosSalePrn9), each 1 or 0.
std::array<qint32, 9> TerminatePrtOptLoad();
// One write of the nine; false when it failed.
[[nodiscard]] bool TerminatePrtOptSave(const std::array<qint32, 9> &options);
