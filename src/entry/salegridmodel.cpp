/*
 * Keeps the cells of the sales grid and brings the sale's line slots, the gcLin and gsLin arrays,
 * onto them. The slots are the source: callers change them and then call PanLineShow, which copies
 * a line to the cells. Unless silent, it also recomputes bundle prices, totals and repeat marks,
 * in that order, and logs the difference between old and new cell texts. Merging, bundle pricing
 * and sign change write to the slots themselves and redraw what they touched. Each cell write
 * notes its row in dirtyRows for the window to paint.
 */
#include "entry/salegridmodel.h"

#include "entry/saleentry.h"

#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"
#include "records/customers.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <vector>

namespace zem {

namespace {

// Row 0 passes because m_cells has one row and one column more than it shows, which lets line and
// column numbers index it directly. Column 0 is refused.
bool validCell(qint32 row, qint32 column)
{
    return row >= 0 && row <= SaleLineMax && column >= 1 && column <= SaleColumnCount;
}

// The number cells written here share this format, so PanLineShow, which compares cell texts, does
// not take a mere difference in format for a change.
QString amountText(Money value)
{
    return CurFmtInt(value, 1);
}

// Writes of the announcer's cues, one after another and in the order queued.
QThreadPool &cueWriter()
{
    // The lambda runs once, on the first call, so the post routine is registered a single time
    // however many cues follow. One thread is what keeps the writes in queue order.
    static QThreadPool &pool = []() -> QThreadPool & {
        static QThreadPool one;
        one.setMaxThreadCount(1);
        // A cue still being written when the program ends finishes before the statics it
        // uses (the settings' own) are gone.
        qAddPostRoutine([] { one.waitForDone(); });
        return one;
    }();
    return pool;
}

// The voice announcer's cue that a sale has begun. The settings file is written (and synced
// to the disk) off the window's thread: the write never holds up the line nor its painting.
// The checkout's cues come seconds later, after the cue of the sale's start. A lost cue only
// leaves the announcer silent.
void queueSaleStartCue()
{
    // The values are read here, on the caller's thread, and copied into the task. The task must
    // not read gCstCode itself, since the customer may have changed by the time it runs.
    const QList<std::pair<QString, QString>> cues {
        {QStringLiteral("giSetWavStart"), QStringLiteral("1")},
        {QStringLiteral("giSetWavCard"),
            gCstCode.CcdKey.isZero() ? QStringLiteral("1") : QStringLiteral("0")}};
    cueWriter().start([cues] {
        if (!SaveSetupValues(SetupApplication, SetupSection, cues))
            qWarning("settings: the announcer's start cue was not stored");
    });
}

} // namespace

// Blocks the caller until the queue is empty, and returns at once when no cue was queued.
void waitForSaleStartCue()
{
    cueWriter().waitForDone();
}

// A cell outside the grid reads as empty, black and without outline, so readers need no range
// check of their own.
const SaleGridModel::Cell &SaleGridModel::cell(qint32 row, qint32 column) const
{
    static const Cell none;
    return validCell(row, column) ? m_cells[row][column] : none;
}

// The way to a cell for the three setters. The row counts as dirty as soon as the pointer is
// handed out, even when the same value is written again. Outside the grid the result is null and
// the setters do nothing.
SaleGridModel::Cell *SaleGridModel::cellAt(qint32 row, qint32 column)
{
    if (!validCell(row, column))
        return nullptr;
    dirtyRows.insert(row);
    return &m_cells[row][column];
}

void SaleGridModel::setText(qint32 row, qint32 column, const QString &text)
{
    if (Cell *c = cellAt(row, column))
        c->text = text;
}

void SaleGridModel::setColor(qint32 row, qint32 column, quint32 color)
{
    if (Cell *c = cellAt(row, column))
        c->color = color;
}

void SaleGridModel::setOutline(qint32 row, qint32 column, bool on)
{
    if (Cell *c = cellAt(row, column))
        c->outline = on;
}

// Resets texts, colours and outlines only. The current cell and the total labels stay as they are,
// and the sale's slots are not touched.
void SaleGridModel::clear()
{
    for (auto &row : m_cells)
        row.fill(Cell());
    for (qint32 row = 1; row <= SaleLineMax; ++row)
        dirtyRows.insert(row);
}

// Shows one line from its slots. With silent set only the cells are written: no bundle prices,
// totals, repeat marks or log row, so a caller that needs these must see to them. Either way the
// line becomes the current row.
void SaleEntry::PanLineShow(qint32 line, bool silent)
{
    if (line < 1 || line > SaleLineMax) {
        CashierNotifier::inform(QStringLiteral("* 판매상품 표시라인 오류발생 (")
            + QString::number(line) + QStringLiteral(") !"));
        return;
    }
    m_grid.currentRow = line;
    // A unit price of 900 against a gcLinGdsMech of 1000 sets the mark. A zero gcLinGdsMech means
    // there is nothing to compare with.
    giLinDcChk[line] = gcLinDanga[line] < gcLinGdsMech[line] && !gcLinGdsMech[line].isZero();
    const QString code = gsLinBarcode[line];
    // The grid cell is tested as well as the slot: a line just cleared has an empty slot but still
    // shows its old code, and must go on to be blanked.
    if (StrTrim(code).isEmpty() && StrTrim(m_grid.text(line, ColCode)).isEmpty())
        return;

    // Indexed by column number, so slot 0 is unused. Each old text has to be read before setText
    // overwrites it, as the log rows below are built from the pair.
    QString before[ColHab + 1];
    QString after[ColHab + 1];
    before[ColCode] = StrTrim(m_grid.text(line, ColCode));
    m_grid.setText(line, ColCode, code);
    m_grid.setColor(line, ColCode, GridBlack);
    after[ColCode] = StrTrim(m_grid.text(line, ColCode));
    const qint32 length = StrLen(code);
    const QString prefix = StrTrim(StrLeft(code, 2));
    if ((length == 7 || length == 13) && !prefix.isEmpty()) {
        // The test is for 0 or more, because a known prefix may have a size setting of 0; -1 alone
        // means no scale prefix.
        if (JulPrefixSize(prefix) >= 0) {
            m_grid.setColor(line, ColCode, GridScaleCode);
            giLinDcChk[line] = 0;
        }
        // In-store codes carry their own price: never a below-price mark.
        if (code.startsWith(QLatin1Char('2')) || code.startsWith(QLatin1Char('1')))
            giLinDcChk[line] = 0;
    }
    const QString texts[] = {gsLinGdsName[line], gsLinGdsKyg[line], amountText(gcLinSu[line]),
        amountText(gcLinDanga[line]), amountText(gcLinHab[line])};
    for (qint32 column = ColName; column <= ColHab; ++column) {
        before[column] = StrTrim(m_grid.text(line, column));
        m_grid.setText(line, column, texts[column - ColName]);
        after[column] = StrTrim(m_grid.text(line, column));
    }
    m_grid.setText(line, ColMark, giLinDcChk[line] == 1 ? QStringLiteral("할인") : QString());
    m_grid.setText(line, ColBigo, gsLinBigo[line]);
    // Black also wipes an earlier repeat mark. PanLineSameMark below sets it again where it still
    // holds, so it has to run after this.
    m_grid.setColor(line, ColName, GridBlack);
    m_grid.setColor(line, ColKyg, GridBlack);

    // Bundle prices come before the totals because they change the amounts that PanTotalShow adds
    // up.
    if (!silent) {
        PanLineDiscount();
        PanTotalShow();
        PanLineSameMark(line);
        if (line == 1 && lineHoldsGoods(1) && !lineHoldsGoods(2) && !lineHoldsGoods(3)
            && !lineHoldsGoods(4))
            queueSaleStartCue();
    }
    m_grid.currentRow = line;
    if (silent)
        return;

    const QString oldText = PanLineLogText(before[ColCode], before[ColName], before[ColKyg],
        before[ColSu], before[ColDanga], before[ColHab]);
    const QString newText = PanLineLogText(after[ColCode], after[ColName], after[ColKyg],
        after[ColSu], after[ColDanga], after[ColHab]);
    bool changed = false;
    for (qint32 column = ColCode; column <= ColHab; ++column)
        changed = changed || before[column] != after[column];
    // A line counts as empty when its quantity, price and amount cells are all blank, whatever its
    // code cell holds.
    const bool oldEmpty
        = before[ColSu].isEmpty() && before[ColDanga].isEmpty() && before[ColHab].isEmpty();
    const bool newEmpty
        = after[ColSu].isEmpty() && after[ColDanga].isEmpty() && after[ColHab].isEmpty();
    const QString versus = QStringLiteral(" ‡ (") + oldText + QStringLiteral(")");
    // Blank number cells before and a code now make a sale row. Number cells that went blank make
    // a delete row holding just the old text. Any other difference is a change row with the new
    // text, then the old one after the double dagger.
    if (oldEmpty && !after[ColCode].isEmpty())
        PosLogNote(PlgSale, QStringLiteral("판매"), newText + versus, QString(), 0, line, {});
    else if (!changed)
        return;
    else if (newEmpty)
        PosLogNote(PlgDelete, QStringLiteral("삭제"),
            QStringLiteral("(") + oldText + QStringLiteral(")"), QString(), 0, line, {});
    else
        PosLogNote(PlgChange, QStringLiteral("변경"), newText + versus, QString(), 0, line, {});
}

// Lines are drawn silently so that totals are added once rather than for each line. Afterwards the
// current row is SaleLineMax, so a caller that needs another one must set it.
void SaleEntry::PanGridShowAll()
{
    for (qint32 line = 1; line <= SaleLineMax; ++line)
        PanLineShow(line, true);
    PanTotalShow();
}

// Sums all slots afresh instead of adjusting the old totals, so it may be called at any time. It
// empties the recv and send labels too; texts for them must be set after this call.
void SaleEntry::PanTotalShow()
{
    Money hab;
    Money su;
    for (qint32 line = 1; line <= SaleLineMax; ++line) {
        hab = CurAdd(hab, gcLinHab[line], 0);
        su = CurAdd(su, gcLinSu[line], 0);
    }
    gcPanHab = hab;
    gcPanSu = su;
    m_grid.totHab = CurFmtInt(hab, 0);
    m_grid.totSu = CurFmtInt(su, 0);
    m_grid.recv.clear();
    m_grid.send.clear();
    m_grid.totalsDirty = true;
}

void SaleEntry::PanLineSameMark(qint32 line)
{
    for (qint32 i = line; i <= line + 1; ++i) {
        if (i < 2 || i > SaleLineMax)
            continue;
        const bool repeats = lineHoldsGoods(i) && gcLinGdsKey[i] == gcLinGdsKey[i - 1]
            && gcLinDanga[i] == gcLinDanga[i - 1] && gsLinBarcode[i] == gsLinBarcode[i - 1];
        m_grid.setColor(i, ColName, repeats ? GridRed : GridBlack);
        m_grid.setColor(i, ColKyg, repeats ? GridRed : GridBlack);
    }
}

// Offers to join a line with another of the same barcode, goods key and unit price. If several
// match, the last one is the partner. Once a partner is found, the entry moves on through
// PanLineFirstFree, whatever the answer.
void SaleEntry::PanLineMerge(qint32 line)
{
    if (giSetGdsAddNot != 0 || line < 1 || line > SaleLineMax || !lineHoldsGoods(line))
        return;
    qint32 partner = 0;
    for (qint32 i = 1; i <= SaleLineMax; ++i) {
        if (i != line && gsLinBarcode[i] == gsLinBarcode[line]
            && gcLinGdsKey[i] == gcLinGdsKey[line] && gcLinDanga[i] == gcLinDanga[line])
            partner = i;
    }
    if (partner == 0)
        return;
    // The flag keeps a second question from opening if this method is entered again while the
    // first is up. The answer is set to 0 beforehand, so only a 1 given during this question
    // merges.
    if (!m_repeatOpen) {
        gsGdsNewBarcode = QString::number(line) + QStringLiteral(" : ") + gsLinBarcode[line];
        giGdsRepLine = partner;
        gsGdsRepName = gsLinGdsName[line];
        gsGdsRepKyg = gsLinGdsKyg[line];
        gcGdsRepDanga = gcLinDanga[line];
        giGdsRepAns = 0;
        m_repeatOpen = true;
        m_host.showGdsRepeate();
        m_repeatOpen = false;
        if (giGdsRepAns == 1) {
            const qint32 kept = std::min(line, partner);
            const qint32 removed = std::max(line, partner);
            // The kept line takes both before the other one goes.
            gcLinSu[kept] = CurAdd(gcLinSu[kept], gcLinSu[removed], 0);
            gcLinHab[kept] = CurAdd(gcLinHab[kept], gcLinHab[removed], 1);
            PanLineShow(kept, true);
            PanLineClear(removed);
            PanLineShow(removed, true);
            PanLineSameMark(removed);
            PosLogNote(PlgChange, QStringLiteral("합체"),
                QString::number(removed) + QStringLiteral(" -> ") + QString::number(kept),
                QString(), 0, removed, {});
        }
    }
    PanLineFirstFree();
}

// Prices goods that share a bundle number. Full sets cost the bundle price, the rest its normal
// price, and the group's total is spread over its lines as one unit price. It starts from
// gcLinPanme each time, not from the last result, so a group that falls below a full set returns
// to normal prices. For sets of 3 at 1000, with 2 pieces at 400 and 2 at 500: one set, one piece
// left at 400, total 1400, unit price 350.
void SaleEntry::PanLineDiscount()
{
    // A copy of the line as it was on entry. Its danga and hab stay unchanged, so the last loop
    // can tell which lines got new prices.
    struct Entry
    {
        qint32 line;
        Money su;
        Money danga;
        Money hab;
        Money panme;
        qint32 bsnNo;
        qint32 bsnSu;
        Money bsnGum;
        QString key;
    };
    std::vector<Entry> list;
    for (qint32 line = 1; line <= SaleLineMax; ++line) {
        if (!lineHoldsGoods(line) || giLinBsnNo[line] == 0 || gcLinPanme[line] <= Money()
            || gcLinSu[line].isZero())
            continue;
        // The key is padded to fixed widths so that text order is number order: unpadded, 900
        // would sort after 1000. Within a bundle number the cheapest line comes first.
        list.push_back({line, gcLinSu[line], gcLinDanga[line], gcLinHab[line], gcLinPanme[line],
            giLinBsnNo[line], giLinBsnSu[line], gcLinBsnGum[line],
            StrPadL(QString::number(giLinBsnNo[line]), 6)
                + StrPadL(CurToStr(gcLinPanme[line], 0, 0), 14)});
    }
    if (list.empty())
        return;
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (list[i].key > list[j].key)
                std::swap(list[i], list[j]);
        }
    }
    for (size_t i = 0; i < list.size(); ++i) {
        // A bundle number of 0 marks an entry already priced with an earlier group.
        if (list[i].bsnNo == 0)
            continue;
        const qint32 number = list[i].bsnNo;
        // Sold and returned quantities of one bundle form separate groups, so a return does not
        // use up pieces of a sold set.
        const bool positive = list[i].su > Money();
        std::vector<size_t> group;
        for (size_t j = 0; j < list.size(); ++j) {
            if (list[j].bsnNo == number && (list[j].su > Money()) == positive)
                group.push_back(j);
        }
        Money total;
        for (size_t j : group)
            total = CurAdd(total, CurAbs(list[j].su), 0);
        // Set size and set price are taken from the group's first entry, the cheapest, and hold
        // for the whole group.
        const Money size = Money::fromInt(list[group.front()].bsnSu);
        const Money price = list[group.front()].bsnGum;
        const Money sets = CurDiv(total, size, 1);
        const Money rest = CurSub(total, CurMul(sets, size, 0), 0);
        Money restAmount;
        if (rest > Money()) {
            Money taken;
            // Charges the leftover pieces from the cheapest line on. A line with more pieces than
            // are still needed gives only the missing ones and ends the loop.
            for (size_t j : group) {
                if (taken >= rest)
                    break;
                const Money quantity = CurAbs(list[j].su);
                if (CurAdd(taken, quantity, 0) <= rest) {
                    restAmount = CurAdd(restAmount, CurMul(quantity, list[j].panme, 1), 1);
                    taken = CurAdd(taken, quantity, 0);
                } else {
                    restAmount
                        = CurAdd(restAmount, CurMul(CurSub(rest, taken, 0), list[j].panme, 1), 1);
                    taken = rest;
                }
            }
        }
        const Money groupTotal = CurAdd(CurMul(sets, price, 1), restAmount, 1);
        // The total cannot be zero here: lines without quantity were left out, and the quantities
        // are added without their sign.
        const Money unit = CurDiv(groupTotal, total, 1);
        Money sum;
        for (size_t j : group) {
            const qint32 line = list[j].line;
            gcLinDanga[line] = unit;
            Money amount = CurMul(CurAbs(list[j].su), unit, 1);
            gcLinHab[line] = positive ? amount : -amount;
            sum = CurAdd(sum, gcLinHab[line], 1);
            list[j].bsnNo = 0;
        }
        const Money wanted = positive ? groupTotal : -groupTotal;
        // Rounding of the unit price can leave a gap. A set of three single lines at 1000 with a
        // unit price of 333 sums to 999, so the last line gets the missing 1 and the group matches
        // its total.
        if (sum != wanted) {
            const qint32 last = list[group.back()].line;
            gcLinHab[last] = CurAdd(gcLinHab[last], CurSub(wanted, sum, 1), 1);
        }
    }
    for (const Entry &entry : list) {
        if (gcLinDanga[entry.line] != entry.danga || gcLinHab[entry.line] != entry.hab)
            redrawPriceCells(entry.line);
    }
}

// Rewrites just the cells that a bundle price changes. Unlike PanLineShow it leaves the current
// row alone and does not start PanLineDiscount again.
void SaleEntry::redrawPriceCells(qint32 line)
{
    giLinDcChk[line] = gcLinDanga[line] < gcLinGdsMech[line] && !gcLinGdsMech[line].isZero();
    m_grid.setText(line, ColDanga, amountText(gcLinDanga[line]));
    m_grid.setText(line, ColHab, amountText(gcLinHab[line]));
    m_grid.setText(line, ColMark, giLinDcChk[line] == 1 ? QStringLiteral("할인") : QString());
}

// Switching on outlines the current cell; switching off clears the four entry cells of the current
// row. Switch off before moving currentRow, or the old row keeps its outline.
void SaleEntry::PanRowHighlight(bool on)
{
    const qint32 row = m_grid.currentRow;
    if (row < 1 || row > SaleLineMax)
        return;
    if (on) {
        m_grid.setOutline(row, m_grid.currentColumn, true);
        return;
    }
    for (qint32 column : {ColCode, ColSu, ColDanga, ColHab})
        m_grid.setOutline(row, column, false);
}

// Mode 0 turns a sale positive and mode 1 negative; each does nothing if a line already has that
// sign. Mode 2 flips every line: quantities 2 and -1 become -2 and 1. The log row is written
// first, so it appears even when nothing is flipped.
void SaleEntry::PanSignChange(qint32 mode)
{
    static const char *const marks[] = {"++", "--", "+-"};
    if (mode < 0 || mode > 2)
        return;
    PosLogNote(PlgChange, QStringLiteral("변경"), QString::fromLatin1(marks[mode]), QString(), 0,
        giCurLine, {});
    for (qint32 line = 1; line <= SaleLineMax; ++line) {
        const bool positive = gcLinSu[line] > Money() || gcLinHab[line] > Money();
        const bool negative = gcLinSu[line] < Money() || gcLinHab[line] < Money();
        if ((mode == 0 && positive) || (mode == 1 && negative))
            return;
    }
    for (qint32 line = 1; line <= SaleLineMax; ++line) {
        if (gcLinSu[line].isZero() && gcLinHab[line].isZero())
            continue;
        gcLinSu[line] = -gcLinSu[line];
        gcLinHab[line] = -gcLinHab[line];
        PanLineShow(line, false);
    }
}

// Numbers outside the grid give false, so callers may pass a neighbouring line without checking
// it.
bool SaleEntry::lineHoldsGoods(qint32 line) const
{
    return line >= 1 && line <= SaleLineMax && !gcLinGdsKey[line].isZero();
}

} // namespace zem

bool IsJulBarcode(const QString &code)
{
    const QString t = StrTrim(code);
    return (t.size() == 7 || t.size() == 13) && JulPrefixSize(StrLeft(t, 2)) >= 0;
}

// An empty prefix is refused first, as it would otherwise match a setting left blank. The loop
// runs on after a match, which lets a later setting override an earlier one.
qint32 JulPrefixSize(const QString &prefix)
{
    const QString *prefixes[] = {&gsJulBarcode1, &gsJulBarcode2, &gsJulBarcode3, &gsJulBarcode4,
        &gsJulBarcode5, &gsJulBarcode6};
    const qint32 sizes[] = {PosJulGumSize1, PosJulGumSize2, PosJulGumSize3, PosJulGumSize4,
        PosJulGumSize5, PosJulGumSize6};
    qint32 size = -1;
    for (int i = 0; i < 6; ++i) {
        if (!prefix.isEmpty() && *prefixes[i] == prefix)
            size = sizes[i];
    }
    return size;
}

// Commas are removed from the whole text, the goods name included: a price cell of 1,500 is logged
// as 1500. Name and kyg are trimmed together, so an empty kyg leaves no blank at the end.
QString PanLineLogText(const QString &code, const QString &name, const QString &kyg,
    const QString &su, const QString &danga, const QString &hab)
{
    QString text = su + QLatin1Char(' ') + danga + QLatin1Char(' ') + hab + QLatin1Char(' ') + code
        + QLatin1Char(' ') + StrTrim(name + QLatin1Char(' ') + kyg);
    return text.remove(QLatin1Char(','));
}
