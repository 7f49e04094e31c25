/*
 * Keeps the goods lines of the sale in progress in parallel arrays, where one slot number joins
 * all fields of a line. Adding fills a slot from the goods and bundle records loaded beforehand,
 * while clearing and moving go through one shared list of arrays. Counting and finding the end
 * look only at the code text.
 */
#include "sale/saleslots.h"

#include "foundation/numbers.h"
#include "records/companies.h"
#include "records/goods.h"

namespace {

// A new per-line array must be listed here too, or a cleared or moved slot keeps its old value in
// that field.
template<typename Visit> void forEachSaleArray(Visit &&visit)
{
    visit(gcLinGdsKey);
    visit(gcLinGdsNo);
    visit(gsLinBarcode);
    visit(gsLinGdsName);
    visit(gsLinGdsKyg);
    visit(gcLinSu);
    visit(gcLinDanga);
    visit(gcLinHab);
    visit(giLinDcChk);
    visit(gsLinBigo);
    visit(giLinTax);
    visit(giLinZTax);
    visit(giLinCstNot);
    visit(gcLinGdsDanga);
    visit(gcLinGdsDanga2);
    visit(gcLinGdsMech);
    visit(gcLinGdsMech2);
    visit(gcLinPanme);
    visit(giLinSss5);
    visit(giLinBsnNo);
    visit(giLinBsnSu);
    visit(gcLinBsnGum);
}

bool slotInRange(qint32 slot)
{
    return slot >= 0 && slot <= zem::SaleLineMax;
}

} // namespace

qint32 PanLineCount()
{
    qint32 count = 0;
    for (qint32 i = 1; i <= zem::SaleLineMax; ++i) {
        if (!gsLinBarcode[i].isEmpty())
            ++count;
    }
    return count;
}

// Walks down from the top and stops at the first used slot, so gaps lower down are not offered:
// with 1 and 3 used it returns 4. A result of 210 may mean a free or a used slot.
qint32 PanLineLast()
{
    qint32 last = zem::SaleLineMax;
    for (qint32 i = zem::SaleLineMax; i >= 1 && gsLinBarcode[i].isEmpty(); --i)
        last = i;
    return last;
}

bool PanLineAdd(qint32 slot, const QString &code)
{
    if (!slotInRange(slot))
        return false;
    // A full sale must not lose its last line to the next scan.
    const bool slotUsed = !gsLinBarcode[slot].isEmpty();
    if (slotUsed && (slot == zem::SaleLineMax || PanLineCount() == zem::SaleLineMax))
        return false;

    gcLinGdsKey[slot] = gGdsCode.GcdKey;
    gcLinGdsNo[slot] = gGdsCode.GcdNo;
    gsLinBarcode[slot] = gGdsCode.GcdBarcode;
    // Goods without a barcode take their number as code text, since a slot with empty text counts
    // as unused.
    if (gsLinBarcode[slot].isEmpty() && !gcLinGdsKey[slot].isZero())
        gsLinBarcode[slot] = CurFmt10(gcLinGdsNo[slot], 0);
    if (!code.isEmpty())
        gsLinBarcode[slot] = code;
    gsLinGdsName[slot] = gGdsCode.GcdName;
    gsLinGdsKyg[slot] = gGdsCode.GcdKyg;

    gcLinSu[slot] = Money::fromInt(1);
    gcLinDanga[slot] = gcGdsSaleMech;
    gcLinHab[slot] = CurMul(gcLinSu[slot], gcLinDanga[slot], 1);

    giLinDcChk[slot] = 0;
    QString marks;
    // GcdZTax matters only when GcdTax is not 0: with both set the mark is "Z", with GcdTax alone
    // "N".
    if (gGdsCode.GcdTax != 0)
        marks += gGdsCode.GcdZTax != 0 ? QStringLiteral("Z") : QStringLiteral("N");
    if (gBsnCode.BsnNo != 0)
        marks += QStringLiteral("M");
    if (gGdsCode.GcdPSel3 != 0)
        marks += QStringLiteral("X");
    gsLinBigo[slot] = marks;

    giLinTax[slot] = gGdsCode.GcdTax;
    giLinZTax[slot] = gGdsCode.GcdZTax;
    giLinCstNot[slot] = gGdsCode.GcdPSel3;
    gcLinGdsDanga[slot] = gGdsCode.GcdDanga;
    gcLinGdsDanga2[slot] = gGdsCode.GcdDanga2;
    gcLinGdsMech[slot] = gGdsCode.GcdMech;
    gcLinGdsMech2[slot] = gGdsCode.GcdMech2;
    gcLinPanme[slot] = gcGdsSaleMech;
    giLinSss5[slot] = gGdsCode.GcdSss5;
    giLinBsnNo[slot] = gBsnCode.BsnNo;
    giLinBsnSu[slot] = gBsnCode.BsnSu;
    gcLinBsnGum[slot] = gBsnCode.BsnMech;
    return true;
}

void PanLineClear(qint32 slot)
{
    if (!slotInRange(slot))
        return;
    // A computed slot of 0 therefore wipes the whole sale.
    if (slot == 0) {
        forEachSaleArray([](auto &lines) { lines.fill({}); });
        return;
    }
    forEachSaleArray([slot](auto &lines) { lines[slot] = {}; });
}

// This copies, so the caller must clear the source or the line stands twice.
void PanLineMove(qint32 to, qint32 from)
{
    if (to < 1 || from < 1 || to > zem::SaleLineMax || from > zem::SaleLineMax)
        return;
    forEachSaleArray([to, from](auto &lines) { lines[to] = lines[from]; });
}

void ShownLineClear()
{
    gsShwBarcode.fill({});
    gsShwGdsName.fill({});
    gsShwGdsKyg.fill({});
    gcShwSu.fill({});
    gcShwDanga.fill({});
    gcShwHab.fill({});
    giShwDcChk.fill({});
    gsShwBigo.fill({});
}
