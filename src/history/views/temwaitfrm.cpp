/*
 * Fills the history frame with the unsettled sums per cashier.
 */
#include "history/views/temwaitfrm.h"

#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"

TemWaitFrm::TemWaitFrm(QWidget *parent)
    : HistoryView("TemWaitFrm", QStringLiteral("마감 대기 조회"), &giTemWaitOpen,
        zem::history::unsettledCaptions(), false, parent)
{
    setNumberColumns({1, 4, 5, 6, 7, 8, 9, 10, 11});
}

zem::history::ListResult TemWaitFrm::query()
{
    // The picked day is not passed on, so moving the picker does not change which sales are
    // listed.
    return zem::history::unsettledByCashier(PosCn);
}

void openTemWaitFrm(QWidget *parent)
{
    zem::ui::openOnce<TemWaitFrm>(giTemWaitOpen, parent);
}
