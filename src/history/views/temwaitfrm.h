#pragma once

#include "history/views/historyview.h"

// The sales no closing has settled yet, of any day, per cashier, with a totals
// row.
class TemWaitFrm : public zem::history::HistoryView
{
    Q_OBJECT
public:
    explicit TemWaitFrm(QWidget *parent = nullptr);

protected:
    zem::history::ListResult query() override;
};

// The work menu's opener: nothing while the window is open already.
void openTemWaitFrm(QWidget *parent);
