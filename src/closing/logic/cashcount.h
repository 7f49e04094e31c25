#pragma once

// The cash count by denomination: nine counts kept in the per-POS settings (one set per
// POS, kept across closings and restarts), their amounts, three subtotals and the total.

#include "foundation/money.h"

#include <QString>
#include <QStringList>

#include <array>

namespace zem {

inline constexpr int CashDenominations = 9;
inline constexpr qint64 CashCountMax = 9999;

struct Denomination
{
    qint64 face; // won
    const char *key; // its setting
    int group; // subtotal 1 notes of 10,000 and more, 2 other notes, 3 coins
};

inline constexpr std::array<Denomination, CashDenominations> denominations{{
    {100000, "giSetCoin100000", 1},
    {50000, "giSetCoin50000", 1},
    {10000, "giSetCoin10000", 1},
    {5000, "giSetCoin5000", 2},
    {1000, "giSetCoin1000", 2},
    {500, "giSetCoin500", 3},
    {100, "giSetCoin100", 3},
    {50, "giSetCoin50", 3},
    {10, "giSetCoin10", 3},
}};

struct CashCount
{
    std::array<Money, CashDenominations> counts{};
    std::array<Money, CashDenominations> amounts{};
    std::array<Money, 3> subtotals{};
    Money total;

    // Counts read from the boxes' texts; one outside 0 to 9999 (or not a number) is 0.
    static CashCount fromTexts(const QStringList &texts);
    // The counts stored for this POS, unbounded as stored (fromTexts bounds them).
    static QStringList storedTexts();
    // The nine counts as plain digits into the settings, in table order, in one write;
    // false when it failed.
    [[nodiscard]] bool save() const;
};

// A count or amount as the panel shows it: separators, empty for 0.
QString cashText(Money value);

} // namespace zem
