#pragma once

#include "app/common/zemform.h"

class QLabel;
class QTableWidget;

// The card companies (ExtCode rows of EcdIO 401) in number order; the one taken is handed
// back in giExtHelpNo and gsExtHelpName.
class ExtHelpFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit ExtHelpFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ExtHelpQuery();
    void ExtHelpFillRow(int row, qint32 number, const QString &name);
    void ExtHelpTakeRow();
    void ExtHelpClose();
    bool vaSpread1_KeyDown(int key);

protected:
    void Form_Activate() override;

private:
    QTableWidget *vaSpread1;
    QLabel *DataLoadLbl;
    bool m_activated = false;
};

// The openers' side: the number cleared, the window shown; the number chosen (0 = none).
qint32 openExtHelpFrm(QWidget *parent);
