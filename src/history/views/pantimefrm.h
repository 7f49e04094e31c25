#pragma once

#include "history/views/historyview.h"

// The sales of one day summed per hour of writing, with the average per slip
// and a totals row.
class PanTimeFrm : public zem::history::HistoryView
{
    Q_OBJECT
public:
    explicit PanTimeFrm(QWidget *parent = nullptr);

protected:
    zem::history::ListResult query() override;
};

// The work menu's opener: nothing while the window is open already.
void openPanTimeFrm(QWidget *parent);
