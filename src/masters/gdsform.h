#pragma once

#include "masters/masterform.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zem::masters {

// The rows the goods registration and edit windows share, bound to gGdsCodeEdit.
class GdsForm : public MasterForm
{
    Q_OBJECT
protected:
    GdsForm(const char *name, const QString &caption, QWidget *parent);

    // Shows the edit buffer in the boxes.
    void showBuffer();
    void GdsBarcodeTxt_Change();
    // Enter/Down/Up along chain, the promotion boxes as every goods window moves.
    void setGoodsMoves(std::initializer_list<QWidget *> chain);
    // The promotion switch GcdSaleSel shown, and the one chosen.
    void showSaleSel(qint32 saleSel);
    qint32 chosenSaleSel() const;

    QLabel *GdsNoLbl;
    QLineEdit *GdsBarcodeTxt;
    QLabel *BarLenLbl;
    QLineEdit *GdsNameTxt;
    QLineEdit *GdsKygTxt;
    QLineEdit *GdsBoxTxt;
    QLineEdit *GdsDangaTxt;
    QLineEdit *GdsMechTxt;
    QLineEdit *GdsMech2Txt;
    QLineEdit *GdsStDateTxt;
    QLineEdit *GdsEdDateTxt;
    QLineEdit *GdsSaleTxt;
    QGroupBox *GdsTaxFra;
    QRadioButton *GdsTax0Opt;
    QRadioButton *GdsTax1Opt;
    QRadioButton *GdsTax2Opt;
    QGroupBox *GdsSleFra;
    QRadioButton *GdsSle0Opt;
    QRadioButton *GdsSle1Opt;
    QRadioButton *GdsSle2Opt;
};

} // namespace zem::masters
