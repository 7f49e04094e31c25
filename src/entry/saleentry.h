#pragma once

#include "entry/entryhost.h"
#include "entry/salegridmodel.h"

#include <QString>

namespace zem {

// Ringing up a sale: the entry parser, the line edits of the entry boxes, adding
// goods lines with their price and the sales grid with its totals, marks, bundles and
// merges. Everything a window would do is asked of the host.
class SaleEntry
{
public:
    explicit SaleEntry(EntryHost &host);

    SaleGridModel &grid() { return m_grid; }
    const SaleGridModel &grid() const { return m_grid; }

    // Window flags.
    qint32 ChtLoading = 0; // a stored slip is being loaded: the barcode box runs nothing
    qint32 DangaWanted = 0; // the last goods added has no price yet

    // Entry parser.
    void BarcodeEnter(const QString &boxText);
    void PanLineAfterAdd(const QString &code);
    void PanLineEnterNext();
    void PanLineFirstFree();
    // A shortcut key of the keyboard (shortcut number, or a 1001..1999 entry - 1000).
    void ShortcutKeyRun(qint32 number);

    // Entry boxes (1 barcode, 2 quantity, 3 unit price, 4 amount).
    // False when an edit box may not take the focus (the current line holds no goods).
    bool BoxGotFocus(qint32 box);
    void BoxLostFocus(qint32 box);
    void BoxTextChanged(qint32 box, const QString &text);
    void KeyUpLine();
    void KeyDownLine();
    // A click on a grid row: that line becomes the current one as Up and Down make it.
    void KeyGoLine(qint32 line);
    void KeyEscEntry(const QString &boxText);
    void KeySpaceEntry(const QString &boxText);
    void SuTxtEnter(const QString &boxText, bool down);
    void DangaTxtEnter(const QString &boxText, bool down);
    void HabTxtEnter(const QString &boxText, bool down);
    void SuTxtEscape();
    void DangaTxtEscape();
    void HabTxtEscape();
    void KeyF06HabEdit(const QString &dangaText);

    // Adding a goods line.
    void GdsLineAdd(Money key, Money no);
    void GdsInfoShow();

    // Sale lines in the grid.
    void PanLineShow(qint32 line, bool silent);
    void PanGridShowAll();
    void PanTotalShow();
    void PanLineDiscount();
    void PanLineSameMark(qint32 line);
    void PanLineMerge(qint32 line);
    void PanRowHighlight(bool on);
    void PanSignChange(qint32 mode);
    // The line a typed quantity changes: the current line when it holds goods, else the goods
    // line above it; 0 when neither does.
    qint32 quantityTarget() const;

private:
    void enterText(const QString &boxText);
    void fail();
    void addFound();
    void showNotice(const QString &title, const QString &shown, qint32 count,
        const QString &lookup = QString());
    bool lineHoldsGoods(qint32 line) const;
    void setQuantity(qint32 target, Money quantity, qint32 sign);
    void scaleCodeTyped(const QString &t, const QString &prefix, qint32 size);
    void scaleBarcode(const QString &t, const QString &prefix, qint32 size);
    void scaleItemAdd(
        const QString &itemCode, const QString &lineCode, Money amount, bool ownPriceWhenNoAmount);
    void barcodeByLength(const QString &t, const QString &prefix, qint32 size);
    void customerCard(const QString &t);
    void editUnlocked(bool &lock, bool &allowed) const;
    void redrawPriceCells(qint32 line);
    void lineEdited(qint32 line, bool changed, bool down);
    bool lineTakes(qint32 line, Money su, Money danga, Money hab) const;
    void editRefused(qint32 box);

    EntryHost &m_host;
    SaleGridModel m_grid;
    bool m_repeatOpen = false;
    bool m_lookupRefused = false; // the entry's lookup was refused: no notice of the code
};

// Typed prices are cut to tens, with 4 added first when PosJulRound is set.
Money PanPriceRound(Money amount);

} // namespace zem
