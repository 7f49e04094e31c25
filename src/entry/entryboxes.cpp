#include "entry/saleentry.h"

#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"

#include <optional>

namespace zem {

namespace {

// The payment window's word for a number beyond what it takes.
const QString EntryLimitText = QStringLiteral("* 입력금액 한도초과 !");

// The money arithmetic keeps 12 integer digits; a figure or total beyond them wraps.
constexpr Money MoneyBound = Money::fromInt(1'000'000'000'000);

bool moneyHolds(Money value)
{
    return value < MoneyBound && -value < MoneyBound;
}

// A number typed or scanned into an edit box, when the money type holds it.
std::optional<Money> typedFigure(const QString &text)
{
    const Money value = StrToCur(text);
    if (!LastErrMark.isEmpty() || !moneyHolds(value))
        return std::nullopt;
    return value;
}

// A price or amount typed into an edit box, cut to tens, when the money type holds it.
std::optional<Money> typedPrice(const QString &text)
{
    const std::optional<Money> typed = typedFigure(text);
    // The rounding adds up to 4 before it cuts.
    if (!typed || !moneyHolds(*typed + Money::fromInt(4)))
        return std::nullopt;
    return PanPriceRound(*typed);
}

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

// Whether the line may take these figures: the money type holds each of them and the sale's
// totals with them, and the grid shows each one the edit changes whole.
bool SaleEntry::lineTakes(qint32 line, Money su, Money danga, Money hab) const
{
    Money totalSu = su;
    Money totalHab = hab;
    for (qint32 other = 1; other <= SaleLineMax; ++other) {
        if (other != line) {
            totalSu += gcLinSu[other];
            totalHab += gcLinHab[other];
        }
    }
    for (const Money value : {su, danga, hab, totalSu, totalHab}) {
        if (!moneyHolds(value))
            return false;
    }
    // A figure the edit leaves as it was never stops it.
    const auto shows = [&](qint32 column, Money value, Money before) {
        return value == before || m_host.cellShowsWhole(column, CurFmtInt(value, 1));
    };
    return shows(ColSu, su, gcLinSu[line]) && shows(ColDanga, danga, gcLinDanga[line])
        && shows(ColHab, hab, gcLinHab[line]);
}

// An edit the line cannot take: told, the line and its cells as they were, and the box
// emptied and focused again for the right number.
void SaleEntry::editRefused(qint32 box)
{
    CashierNotifier::inform(EntryLimitText);
    BoxTextChanged(box, QString());
    m_host.focusSink();
    m_host.focusBox(box);
}

void SaleEntry::SuTxtEnter(const QString &boxText, bool down)
{
    const qint32 line = giCurLine;
    if (!boxText.isEmpty() && lineHoldsGoods(line)) {
        const std::optional<Money> su = typedFigure(boxText);
        const Money hab = su ? CurMul(*su, gcLinDanga[line], 1) : Money();
        if (!su || !LastErrMark.isEmpty() || !lineTakes(line, *su, gcLinDanga[line], hab)) {
            editRefused(2);
            return;
        }
        gcLinSu[line] = *su;
        gcLinHab[line] = hab;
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
        const std::optional<Money> typed = typedPrice(boxText);
        const Money danga = typed.value_or(Money());
        const Money hab = typed ? CurMul(gcLinSu[line], danga, 1) : Money();
        if (!typed || !LastErrMark.isEmpty() || !lineTakes(line, gcLinSu[line], danga, hab)) {
            editRefused(3);
            return;
        }
        gcLinDanga[line] = danga;
        gcLinHab[line] = hab;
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
        const std::optional<Money> typed = typedPrice(boxText);
        Money amount = typed.value_or(Money());
        if (gcLinSu[line].isZero())
            amount = Money();
        if (gcLinSu[line] < Money() && amount > Money())
            amount = -amount;
        const Money danga = CurDiv(amount, gcLinSu[line], 1);
        if (!typed || !lineTakes(line, gcLinSu[line], danga, amount)) {
            editRefused(4);
            return;
        }
        gcLinHab[line] = amount;
        gcLinDanga[line] = danga;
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
