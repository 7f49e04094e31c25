/*
 * Fills the history frame with the picked day's sums per cashier; it has no receipt button and
 * keeps the base slipNumberOfRow(), since a row stands for many slips.
 */
#include "history/views/panlistfrm.h"

#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"

PanListFrm::PanListFrm(QWidget *parent)
    : HistoryView("PanListFrm", QStringLiteral("판매 조회 작업"), &giPanListOpen,
        zem::history::cashierSummaryCaptions(), false, parent)
{
    setNumberColumns({1, 3, 4, 5, 6, 7, 8, 9, 10});
}

zem::history::ListResult PanListFrm::query()
{
    return zem::history::cashierSummary(PosCn, year(), month(), day());
}

void openPanListFrm(QWidget *parent)
{
    zem::ui::openOnce<PanListFrm>(giPanListOpen, parent);
}
