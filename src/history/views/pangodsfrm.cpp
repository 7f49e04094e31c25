/*
 * Lists the slips of the picked day with their goods lines in the history frame.
 */
#include "history/views/pangodsfrm.h"

#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"

PanGodsFrm::PanGodsFrm(QWidget *parent)
    : HistoryView("PanGodsFrm", QStringLiteral("판매 상세 조회"), &giPanGodsOpen,
        zem::history::slipLineCaptions(), true, parent)
{
    setNumberColumns({1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20});
}

zem::history::ListResult PanGodsFrm::query()
{
    return zem::history::slipLines(PosCn, year(), month(), day());
}

// Only a row below 1 is turned away, so printing from a goods line reprints the slip it belongs
// to.
qint32 PanGodsFrm::slipNumberOfRow(qint32 row) const
{
    // A slip row and its goods lines all carry the slip number.
    if (row < 1)
        return 0;
    return StrToLng(cellText(row, 1));
}

void openPanGodsFrm(QWidget *parent)
{
    zem::ui::openOnce<PanGodsFrm>(giPanGodsOpen, parent);
}
