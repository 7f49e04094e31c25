#include "entry/saleentry.h"

#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"

namespace zem {

namespace {

qint32 boxColumn(qint32 box)
{
    switch (box) {
    case 1:
        return ColCode;
    case 2:
        return ColSu;
    case 3:
        return ColDanga;
    case 4:
        return ColHab;
    default:
        return 0;
    }
}

bool validLine(qint32 line)
{
    return line >= 1 && line <= SaleLineMax;
}

} // namespace

bool SaleEntry::BoxGotFocus(qint32 box)
{
    const qint32 column = boxColumn(box);
    if (column == 0 || !validLine(giCurLine) || (box != 1 && !lineHoldsGoods(giCurLine)))
        return false;
    giCurBox = box;
    giBoxFocus[box] = 1;
    m_grid.currentRow = giCurLine;
    m_grid.currentColumn = column;
    PanRowHighlight(true);
    return true;
}

void SaleEntry::BoxLostFocus(qint32 box)
{
    PanRowHighlight(false);
    if (box >= 0 && box < qint32(giBoxFocus.size()))
        giBoxFocus[box] = 0;
}

void SaleEntry::BoxTextChanged(qint32 box, const QString &text)
{
    const qint32 column = boxColumn(box);
    if (column == 0 || !validLine(giCurLine))
        return;
    m_grid.currentRow = giCurLine;
    m_grid.currentColumn = column;
    if (!text.isEmpty()) {
        m_grid.setText(giCurLine, column, text);
        return;
    }
    const Money values[]
        = {Money(), gcLinSu[giCurLine], gcLinDanga[giCurLine], gcLinHab[giCurLine]};
    m_grid.setText(
        giCurLine, column, box == 1 ? gsLinBarcode[giCurLine] : CurFmtInt(values[box - 1], 1));
}

// The focus handlers run as the focus moves, so nothing else need run before the line
// changes: a key queued meanwhile waits for this one, and the grid paints after it.
void SaleEntry::KeyUpLine()
{
    m_host.focusSink();
    if (giCurLine > 1)
        --giCurLine;
    m_host.focusRefresh();
}

void SaleEntry::KeyDownLine()
{
    m_host.focusSink();
    if (giCurLine < SaleLineMax)
        ++giCurLine;
    m_host.focusRefresh();
}

void SaleEntry::KeyGoLine(qint32 line)
{
    if (!validLine(line))
        return;
    m_host.focusSink();
    giCurLine = line;
    m_host.focusRefresh();
}

void SaleEntry::KeyEscEntry(const QString &boxText)
{
    if (boxText.isEmpty())
        PanLineFirstFree();
    m_host.focusRefresh();
}

void SaleEntry::KeySpaceEntry(const QString &boxText)
{
    if (boxText.isEmpty())
        m_host.panCalcCheck();
}

void SaleEntry::SuTxtEnter(const QString &boxText, bool down)
{
    const qint32 line = giCurLine;
    if (!boxText.isEmpty() && lineHoldsGoods(line)) {
        gcLinSu[line] = StrToCur(boxText);
        gcLinHab[line] = CurMul(gcLinSu[line], gcLinDanga[line], 1);
        PanLineShow(line, false);
        m_host.focusRefresh();
        KeyDownLine();
    }
    m_host.focusRefresh();
    if (!down)
        PanLineFirstFree();
}

void SaleEntry::editUnlocked(bool &lock, bool &allowed) const
{
    lock = PosGdsDanga != 0;
    allowed = PosHabMove == 1;
    if (validLine(giCurLine)
        && (IsJulBarcode(gsLinBarcode[giCurLine]) || gcLinGdsMech[giCurLine].isZero())) {
        lock = false;
        allowed = true;
    }
}

void SaleEntry::DangaTxtEnter(const QString &boxText, bool down)
{
    bool lock = false;
    bool allowed = false;
    editUnlocked(lock, allowed);
    const qint32 line = giCurLine;
    const bool changed
        = !lock && validLine(line) && !gsLinBarcode[line].isEmpty() && !boxText.isEmpty();
    if (changed) {
        gcLinDanga[line] = PanPriceRound(StrToCur(boxText));
        gcLinHab[line] = CurMul(gcLinSu[line], gcLinDanga[line], 1);
    }
    lineEdited(line, changed, down);
}

// A price or amount edit: redraw, move on, offer a merge with an equal line.
void SaleEntry::lineEdited(qint32 line, bool changed, bool down)
{
    if (changed) {
        PanLineShow(line, false);
        m_host.focusRefresh();
        KeyDownLine();
        PanLineMerge(line);
    }
    m_host.focusRefresh();
    if (!down)
        PanLineFirstFree();
}

void SaleEntry::HabTxtEnter(const QString &boxText, bool down)
{
    bool lock = false;
    bool allowed = false;
    editUnlocked(lock, allowed);
    const qint32 line = giCurLine;
    const bool changed = !lock && allowed && validLine(line) && !gsLinBarcode[line].isEmpty()
        && !boxText.isEmpty();
    if (changed) {
        Money amount = PanPriceRound(StrToCur(boxText));
        if (gcLinSu[line].isZero())
            amount = Money();
        if (gcLinSu[line] < Money() && amount > Money())
            amount = -amount;
        gcLinHab[line] = amount;
        gcLinDanga[line] = CurDiv(amount, gcLinSu[line], 1);
    }
    lineEdited(line, changed, down);
}

void SaleEntry::SuTxtEscape()
{
    m_host.focusRefresh();
    PanLineFirstFree();
}

void SaleEntry::DangaTxtEscape()
{
    SuTxtEscape();
}

void SaleEntry::HabTxtEscape()
{
    SuTxtEscape();
}

void SaleEntry::KeyF06HabEdit(const QString &dangaText)
{
    bool lock = false;
    bool allowed = false;
    editUnlocked(lock, allowed);
    if (!lock && allowed && validLine(giCurLine) && !gsLinBarcode[giCurLine].isEmpty()
        && dangaText.isEmpty()) {
        m_host.focusSink();
        m_host.focusBox(4);
    } else {
        m_host.focusRefresh();
    }
}

} // namespace zem
