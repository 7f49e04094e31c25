/*
 * Keeps the amounts of one payment in a set of boxes and derives what is due and the change from
 * the total and the tenders. A slip's figures come in through fromHead(), edits change single
 * boxes, and toHead() writes the result back. enter() and followTotalSign() leave the derived
 * boxes stale, so balance() has to run before overPaid(), settled() or toHead() are relied on.
 */
#include "payment/logic/tendersplit.h"

#include "foundation/numbers.h"
#include "foundation/text.h"
#include "store/sliprecords.h"

namespace zem {

qint32 lastTwoDigits(Money value)
{
    return StrToLng(StrRight(CurToStr(value, 0, 0), 2));
}

Money coinPartOfChange(Money change)
{
    // A change of 1275 gives "275", then 27 after the integer division, then 270.
    const qint32 below = StrToLng(StrRight(CurToStr(change, 0, 0), 3));
    return Money::fromInt(below / 10 * 10);
}

TenderSplit::TenderSplit()
{
    m_enabled.fill(true);
    // Shown only: never typed.
    for (PayBox box :
        {PayBox::Hab, PayBox::InMoney, PayBox::Send, PayBox::Money, PayBox::Oisang, PayBox::Coin})
        setEnabled(box, false);
}

QString TenderSplit::boxText(PayBox box) const
{
    return CurFmtInt(amount(box), 1);
}

void TenderSplit::fromHead(const ChitHead &head)
{
    enter(PayBox::Hab, head.Hab);
    // Worked out from the total, whereas InMoney below starts from head.Money; both match
    // balance() only if the slip's figures agree.
    enter(PayBox::Money, head.Hab - head.Card1 - head.Card2 - head.Oisang - head.CSobi);
    enter(PayBox::InMoney,
        head.Money - head.JaSangpum - head.TaSangpum + head.CstCoinToMoney - head.CstPntToMoney);
    enter(PayBox::Recv, head.RGum);
    enter(PayBox::Send, head.CGum);
    enter(PayBox::Card1, head.Card1);
    enter(PayBox::Card2, head.Card2);
    enter(PayBox::Oisang, head.Oisang);
    enter(PayBox::CSobi, head.CSobi);
    enter(PayBox::JaSang, head.JaSangpum);
    enter(PayBox::TaSang, head.TaSangpum);
    enter(PayBox::Point, head.CstPntToMoney);
    enter(PayBox::Coin, head.CstCoinToMoney);
}

void TenderSplit::toHead(ChitHead &head) const
{
    head.RGum = amount(PayBox::Recv);
    head.CGum = amount(PayBox::Send);
    head.Money = amount(PayBox::Money);
    head.Card = amount(PayBox::Card1) + amount(PayBox::Card2);
    head.Oisang = amount(PayBox::Oisang);
    head.CSobi = amount(PayBox::CSobi);
    head.JaSangpum = amount(PayBox::JaSang);
    head.TaSangpum = amount(PayBox::TaSang);
    head.CstPntToMoney = amount(PayBox::Point);
    head.CstCoinToMoney = amount(PayBox::Coin);
    head.Card1 = amount(PayBox::Card1);
    head.Card2 = amount(PayBox::Card2);
}

bool TenderSplit::followTotalSign(PayBox box)
{
    const Money value = amount(box);
    const Money hab = amount(PayBox::Hab);
    // Strict comparisons: a zero amount or a zero total never counts as opposite.
    const bool opposite = (value > Money() && hab < Money()) || (value < Money() && hab > Money());
    if (!opposite)
        return false;
    enter(box, -value);
    return true;
}

void TenderSplit::balance()
{
    // Runs at most twice, because the second pass has no credit left and returns.
    for (;;) {
        enter(PayBox::Money,
            amount(PayBox::Hab) - amount(PayBox::Card1) - amount(PayBox::Card2)
                - amount(PayBox::Oisang) - amount(PayBox::CSobi));
        enter(PayBox::InMoney,
            amount(PayBox::Money) - amount(PayBox::JaSang) - amount(PayBox::TaSang)
                + amount(PayBox::Coin) - amount(PayBox::Point));
        // With nothing due in cash, a received amount would otherwise come back entirely as
        // change.
        if (amount(PayBox::InMoney).isZero())
            enter(PayBox::Recv, Money());
        enter(PayBox::Send, amount(PayBox::Recv) - amount(PayBox::InMoney));
        if (amount(PayBox::Coin).isZero() || lastTwoDigits(amount(PayBox::Send)) == 0)
            return;
        // The credit must leave the change at whole hundreds.
        enter(PayBox::Coin, Money());
    }
}

void TenderSplit::receiveDue()
{
    // InMoney is read before balance() refreshes it, so it must already be current for the change
    // to come out as 0.
    if (amount(PayBox::Recv).isZero())
        enter(PayBox::Recv, amount(PayBox::InMoney));
    balance();
}

void TenderSplit::toggleCoinCredit(qint16 flag)
{
    if (!amount(PayBox::Coin).isZero()) {
        enter(PayBox::Coin, Money());
        balance();
        return;
    }
    const Money send = amount(PayBox::Send);
    if (send > Money()) {
        // Total 12340 and 13000 received leave 660; a credit of 60 raises the due to 12400 and the
        // change becomes 600.
        enter(PayBox::Coin, Money::fromInt(lastTwoDigits(send)));
    } else if (send < Money() && flag == 0) {
        const qint32 odd = lastTwoDigits(send);
        // The sign is lost with two or more digits: -140 yields 40, made -40 here, while -5 yields
        // -5 and stays.
        enter(PayBox::Coin, Money::fromInt(odd > 0 ? -odd : odd));
    }
    balance();
}

bool TenderSplit::overPaid() const
{
    const Money hab = amount(PayBox::Hab);
    const Money due = amount(PayBox::InMoney);
    return (hab < Money() && due > Money()) || (hab >= Money() && due < Money());
}

bool TenderSplit::settled() const
{
    const Money hab = amount(PayBox::Hab);
    const Money send = amount(PayBox::Send);
    // A positive total tolerates change left to give; a zero or negative one needs exactly 0.
    return !((hab > Money() && send < Money()) || (hab <= Money() && !send.isZero()));
}

} // namespace zem
