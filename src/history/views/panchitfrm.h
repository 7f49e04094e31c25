#pragma once

#include "history/views/historyview.h"

// Every sale slip of one day with its amounts by tender and a totals row;
// reprints a receipt.
class PanChitFrm : public zem::history::HistoryView
{
    Q_OBJECT
public:
    explicit PanChitFrm(QWidget *parent = nullptr);

protected:
    zem::history::ListResult query() override;
    qint32 slipNumberOfRow(qint32 row) const override;
};

// The work menu's opener: nothing while the window is open already.
void openPanChitFrm(QWidget *parent);
