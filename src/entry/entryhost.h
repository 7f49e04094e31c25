#pragma once

#include "foundation/money.h"

#include <QString>

namespace zem {

// What the ringing-up logic asks of the window that shows it. The sales window
// implements it with its boxes, grid and dialogs; tests with a recorder.
class EntryHost
{
public:
    virtual ~EntryHost() = default;
    // Grid takes the focus and hands it to the barcode box; the typed text is dropped.
    virtual void focusRefresh() = 0;
    // Focus to the focus-sink button, before a command moves the current line.
    virtual void focusSink() { }
    // Focus to entry box 2 (quantity), 3 (unit price) or 4 (amount).
    virtual void focusBox(qint32 box) = 0;
    virtual void clearBarcodeBox() { }
    // Whether the grid shows text whole in that column (ColSu, ColDanga, ColHab).
    virtual bool cellShowsWhole(qint32 column, const QString &text) const { return true; }
    virtual void setBusyCursor(bool busy) { }
    // Unregistered or duplicate code; lookupCode is the code the goods lookup offers
    // duplicates for (the shown text may carry a "?").
    virtual void showGdsNew(
        const QString &title, const QString &shownCode, qint32 count, const QString &lookupCode)
        = 0;
    // A lookup the main database did not answer: it is checked as the clock checks it.
    // True when the till switched to off-line, so the lookup can run on the local database.
    virtual bool mainLostNow() { return false; }
    virtual void showKeyList() = 0;
    // Pack shortcut key: leaves the chosen goods key in gcGdsSelectKey.
    virtual void showGdsSelect() = 0;
    // Merge question: reads the repeat request variables, leaves giGdsRepAns.
    virtual void showGdsRepeate() = 0;
    virtual void cstSelect(Money customerKey) = 0;
    virtual void panCalcCheck() = 0;
    virtual void showGoodsInfo(const QString &name, const QString &stock) { }
    // The window's start-up has run and its clock has ticked.
    virtual bool isActivated() { return true; }
    // Runs what is left of the start-up and the first tick now.
    virtual void finishActivation() { }
};

} // namespace zem
