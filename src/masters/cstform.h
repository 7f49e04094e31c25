#pragma once

#include "masters/masterform.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zem::masters {

// The rows the customer registration and edit windows share, bound to gCstCodeEdit.
class CstForm : public MasterForm
{
    Q_OBJECT
protected:
    CstForm(const char *name, const QString &caption, QWidget *parent);

    void CstBarcodeTxt_Change();
    // Name, mobile, address: the first one empty takes the focus; true when all are given.
    bool requiredGiven();
    // The status CcdSss5 shown, and the one chosen.
    void showStatus(qint32 status);
    qint32 chosenStatus() const;

    QLabel *CstNoLbl;
    QLineEdit *CstNameTxt;
    QLineEdit *CstCompTxt;
    QLineEdit *CstBarcodeTxt;
    QLabel *BarLenLbl;
    QLineEdit *CstTeleTxt;
    QLineEdit *CstHpTxt;
    QLineEdit *CstJusoTxt;
    QLineEdit *CstJumsuTxt;
    QLineEdit *CstLpDateTxt;
    QGroupBox *CstSetFra;
    QRadioButton *CstSet0Opt;
    QRadioButton *CstSet1Opt;
    QRadioButton *CstSet2Opt;
    QRadioButton *CstSet3Opt;
};

} // namespace zem::masters
