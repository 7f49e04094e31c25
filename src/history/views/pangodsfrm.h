#pragma once

#include "history/views/historyview.h"

// The sale slips of one day, each followed by its goods lines; reprints a
// receipt.
class PanGodsFrm : public zem::history::HistoryView
{
    Q_OBJECT
public:
    explicit PanGodsFrm(QWidget *parent = nullptr);

protected:
    zem::history::ListResult query() override;
    qint32 slipNumberOfRow(qint32 row) const override;
};

// The work menu's opener: nothing while the window is open already.
void openPanGodsFrm(QWidget *parent);
