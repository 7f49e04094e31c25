/*
 * Fills the history frame with the picked day's sums per hour.
 */
#include "history/views/pantimefrm.h"

#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"

PanTimeFrm::PanTimeFrm(QWidget *parent)
    : HistoryView("PanTimeFrm", QStringLiteral("시간 판매 조회"), &giPanTimeOpen,
        zem::history::hourSummaryCaptions(), false, parent)
{
    // Column 1 is left out, so it stays left-aligned while the other listed columns align right.
    setNumberColumns({2, 3, 4, 5, 6, 7, 8, 9, 10});
}

zem::history::ListResult PanTimeFrm::query()
{
    return zem::history::hourSummary(PosCn, year(), month(), day());
}

void openPanTimeFrm(QWidget *parent)
{
    zem::ui::openOnce<PanTimeFrm>(giPanTimeOpen, parent);
}
