#pragma once

// The total of a sale split among the tenders: the thirteen amount boxes, which of them
// take typing, and the balance and change worked out from them.

#include "foundation/money.h"

#include <QString>
#include <QtGlobal>

#include <array>

struct ChitHead;

namespace zem {

// The thirteen amount boxes, in the order they are refreshed.
enum class PayBox {
    Hab,
    InMoney,
    Recv,
    Send,
    Money,
    Card1,
    Card2,
    Oisang,
    CSobi,
    JaSang,
    TaSang,
    Point,
    Coin,
};
inline constexpr int PayBoxCount = 13;

// Largest amount one tender box takes; a longer figure is a slip of the finger.
inline constexpr qint64 TenderLimit = 999999999;

class TenderSplit
{
public:
    // Every box typed into except those only shown.
    TenderSplit();

    Money amount(PayBox box) const { return m_amounts[size_t(box)]; }
    // The box's text: whole won with separators, blank for 0.
    QString boxText(PayBox box) const;
    bool boxEnabled(PayBox box) const { return m_enabled[size_t(box)]; }

    // The amounts of a slip as it comes to the payment.
    void fromHead(const ChitHead &head);
    // The split written into the slip's tender fields.
    void toHead(ChitHead &head) const;

    void setEnabled(PayBox box, bool on) { m_enabled[size_t(box)] = on; }
    // An amount put into a box (typed, or proposed by a command); the balance is not redone.
    void enter(PayBox box, Money value) { m_amounts[size_t(box)] = value; }
    // A tender of the opposite sign to the total is turned round; true when it was.
    bool followTotalSign(PayBox box);
    // The change and what is still due worked out again from the tenders.
    void balance();
    // The amount due taken as received when nothing was typed.
    void receiveDue();
    // The odd won of the change credited as points (flag 0: a shortfall too), or the credit
    // taken back when there is one.
    void toggleCoinCredit(qint16 flag);
    // More paid than due (or less paid out than refunded).
    bool overPaid() const;
    // The change is settled: nothing short on a sale, nothing left over on a return.
    bool settled() const;

private:
    std::array<Money, PayBoxCount> m_amounts {};
    std::array<bool, PayBoxCount> m_enabled {};
};

// The last two characters of the amount written as plain digits, as a number ("-5" of -5,
// "70" of -170).
qint32 lastTwoDigits(Money value);
// The coins of a change: its last three digits cut to tens.
Money coinPartOfChange(Money change);

} // namespace zem
