#pragma once

#include "history/views/historyview.h"

// The sales of one day summed per cashier, with a totals row.
class PanListFrm : public zem::history::HistoryView
{
    Q_OBJECT
public:
    explicit PanListFrm(QWidget *parent = nullptr);

protected:
    zem::history::ListResult query() override;
};

// The work menu's opener: nothing while the window is open already.
void openPanListFrm(QWidget *parent);
