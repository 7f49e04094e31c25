#pragma once

#include "app/common/zemform.h"
#include "cardwindows/dialogs/tenderform.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Asks the network whether a bank or household cheque is valid and shows the answer; the
// window stays open for the cashier to read it and to ask again.
class SupyoFrm : public TenderForm
{
    Q_OBJECT
public:
    explicit SupyoFrm(QWidget *parent = nullptr);

    void Form_Load();
    // The boxes into the block and checked before the inquiry goes out.
    void ZemEnterBtn_Click() override;
    void SupyoCheck();
    void SupyoKindNext();
    void SupyoFaceNext();
    void SupyoJuminMark();
    bool Box_KeyDown(QLineEdit *box, int key);
    bool SuGumTxt_KeyPress(QChar character);

protected:
    // The FDK terminal asks for the cheque itself: the inquiry goes out at once.
    void firstShown() override;
    void Form_Unload() override;
    void prepareRequest() override;
    // The answer shown: "정상" or "오류", the window stays open.
    void takeAnswer(bool viaHelper) override;

private:
    // Leaving a box: digits only, cut to its width, red unless empty or whole.
    void markLength(QLineEdit *box, qint32 width);

    QLineEdit *SuNoTxt;
    QLineEdit *SuDateTxt;
    QLineEdit *SuAccNoTxt;
    QLineEdit *SuGumTxt;
    QLineEdit *SuJumin1Txt;
    QLineEdit *SuJumin2Txt;
    QRadioButton *SuSel1Opt;
    QRadioButton *SuSel2Opt;
    QRadioButton *SuSelt1Opt;
    QRadioButton *SuSelt2Opt;
    QRadioButton *SuSelt3Opt;
    QRadioButton *SuSelt4Opt;
    QLabel *SuCheckRetLbl;
};
