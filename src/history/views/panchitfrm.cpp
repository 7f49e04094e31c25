/*
 * Lists the sale slips of the picked day in the history frame and takes a row's slip number from
 * column 1.
 */
#include "history/views/panchitfrm.h"

#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"

PanChitFrm::PanChitFrm(QWidget *parent)
    : HistoryView("PanChitFrm", QStringLiteral("판매 전표 조회"), &giPanChitOpen,
        zem::history::dailySlipCaptions(), true, parent)
{
    setNumberColumns({1, 4, 5, 6, 7, 8, 9, 14});
}

zem::history::ListResult PanChitFrm::query()
{
    return zem::history::dailySlips(PosCn, year(), month(), day());
}

// With rowCount() at 12, rows 1 to 11 give a number and row 12 gives 0.
qint32 PanChitFrm::slipNumberOfRow(qint32 row) const
{
    // Never the last row: after a query it is the totals row.
    if (row < 1 || row >= rowCount())
        return 0;
    return StrToLng(cellText(row, 1));
}

void openPanChitFrm(QWidget *parent)
{
    zem::ui::openOnce<PanChitFrm>(giPanChitOpen, parent);
}
