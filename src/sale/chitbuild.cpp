/*
 * Fills the slip head and lines from the sale's slots, and can flip a finished slip into a return.
 * The head is set first, then each used slot becomes a line whose amounts are added to the head,
 * and the tax is split last from the finished total. Both work directly on gPanChitCs and
 * gPanGodsCs.
 */
#include "sale/chitbuild.h"

#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"
#include "sale/saleslots.h"
#include "sale/slipid.h"
#include "sale/slipstoring.h"
#include "store/sliprecords.h"

namespace {

void addLineToHead(ChitLine &line)
{
    // Tax 0 is the taxed case and is tested first, so a line's amount lands in exactly one of the
    // three totals.
    if (line.Tax == 0)
        gPanChitCs.Tax += line.Hab;
    else if (line.ZTax == 0)
        gPanChitCs.NTax += line.Hab;
    else
        gPanChitCs.ZTax += line.Hab;

    if (line.GdsCstNot == 0)
        gPanChitCs.CstAddGdsGum += line.Hab;

    // A regular price of zero means there is nothing to compare with. Regular 1,000, sold at 800,
    // quantity 3: the discount is 600.
    const bool belowRegular = !line.GdsMech.isZero() && line.Danga < line.GdsMech;
    if (belowRegular && !zem::priceCarriedByCode(line.GdsBarcode)) {
        line.Dc = CurMul(line.GdsMech - line.Danga, line.Su, 1);
        gPanChitCs.Dc += line.Dc;
    }

    gPanChitCs.CstPntUpAdd += CurMul(line.Su, Money::fromInt(line.Sss5), 1);
}

} // namespace

// Weighed goods and in-store codes carry their own price, so a price below the
// regular one is no discount there.
bool zem::priceCarriedByCode(const QString &code)
{
    const qint32 length = StrLen(code);
    if (length != 13 && length != 7)
        return false;
    const QString prefix = StrTrim(StrLeft(code, 2));
    if (prefix.isEmpty())
        return false;
    for (const QString *scale : {&gsJulBarcode1, &gsJulBarcode2, &gsJulBarcode3, &gsJulBarcode4,
             &gsJulBarcode5, &gsJulBarcode6}) {
        if (prefix == *scale)
            return true;
    }
    return prefix.startsWith(u'1') || prefix.startsWith(u'2');
}

void PanChitBuild()
{
    ChtDateTake();
    // The line totals are added onto the head, so amounts of the slip before must be gone.
    PanChitCsClear();
    PanGodsCsClear();

    zem::headFromSale(gPanChitCs, PanChtNoBase(gsChtTime));

    // Lines are numbered without gaps even where the sale has empty slots.
    qint32 seqNo = 0;
    for (qint32 slot = 1; slot <= zem::SaleLineMax; ++slot) {
        if (gcLinGdsKey[slot].isZero())
            continue;
        ++seqNo;
        ChitLine &line = gPanGodsCs[seqNo];
        zem::lineFromSaleSlot(line, gPanChitCs, seqNo, slot);
        addLineToHead(line);
    }

    // Split once on the sum, not per line: two lines of 1,050 give 1,909 from 2,100, while 955
    // each would give 1,910.
    gPanChitCs.Gum = CalcSupply(gPanChitCs.Tax);
    gPanChitCs.Buga = gPanChitCs.Tax - gPanChitCs.Gum;
}

void PanChitNegate()
{
    ChitHead &head = gPanChitCs;
    for (Money *amount : {&head.Hab, &head.Tax, &head.Gum, &head.Buga, &head.NTax, &head.ZTax,
             &head.RGum, &head.CGum, &head.Money, &head.Dc, &head.Card, &head.Oisang, &head.CSobi,
             &head.JaSangpum, &head.TaSangpum, &head.CstAddGum, &head.CstAddPnt, &head.CstAddGdsGum,
             &head.CstAddGdsPnt, &head.CstPntToMoney, &head.CstMoneySubGum, &head.CstMoneySubPnt,
             &head.CstCoinToMoney, &head.CstCoinAddGum, &head.CstCoinAddPnt, &head.CstPntUpMulti,
             &head.CstPntUpAdd, &head.CstPntUpCnt, &head.Card1, &head.Card2, &head.Card3}) {
        *amount = -*amount;
    }
    head.CstUp = -head.CstUp;
    head.Chk = -head.Chk;

    for (qint32 slot = 1; slot <= zem::SaleLineMax; ++slot) {
        ChitLine &line = gPanGodsCs[slot];
        if (line.GdsKey.isZero())
            continue;
        // Unit prices keep their sign: quantity -2 at 1,500 still agrees with -3,000.
        for (Money *amount : {&line.Su, &line.MoneySu, &line.CardSu, &line.Hab, &line.MoneyGum,
                 &line.CardGum, &line.Dc})
            *amount = -*amount;
    }
}

Money CalcSupply(Money amount)
{
    // Worked on the absolute value so a return mirrors its sale. 1,050 / 1.1 is cut to 954.54,
    // plus 0.5 is 955.04, cut to 955, which leaves 95 tax.
    const Money tenth = Money::fromRaw(Money::Scale / 10);
    const Money quotient = CurDiv(CurAbs(amount), Money::fromInt(1) + tenth, 0);
    const Money supply = CurAdd(quotient, Money::fromRaw(Money::Scale / 2), 1);
    return amount > Money() ? supply : -supply;
}
