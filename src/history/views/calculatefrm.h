#pragma once

#include "app/common/zemform.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The desk calculator ("계산기"): a typed expression above, an adding-machine tape below. It
// keeps only which of the two gets the focus at the next opening ("CalculateAct").
class CalculateFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit CalculateFrm(QWidget *parent = nullptr);

    void Form_Load();
    void CalEnterCmd_Click();
    void CalExitCmd_Click();
    void CalInputTxt_GotFocus();
    void CalOutputTxt_GotFocus();
    void CalInputTxt_LostFocus();
    void CalOutputTxt_LostFocus();
    bool CalInputTxt_KeyDown(int key);
    bool CalOutputTxt_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void NumCmd_Click(const QString &typed);
    void NumBsCmd_Click();
    void NumAddCmd_Click();
    void NumOpCmd_Click(const QString &op);
    void NumClsCmd_Click();
    bool NumTxt_KeyDown(int key);
    bool NumTxt_KeyPress(QChar character);

    // Evaluates the expression box into the result boxes.
    void CalcEvaluate();
    void CalcTapeRecompute();

protected:
    void Form_Activate() override;
    void Form_Unload() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The keys shared by the expression and result boxes; true when taken.
    bool upperKey(int key);

    QGroupBox *Frame1_0;
    QGroupBox *Frame1_1;
    QLineEdit *CalInputTxt;
    QLineEdit *CalOutputTxt;
    QCheckBox *NotChk;
    QPushButton *CalEnterCmd;
    QPushButton *CalExitCmd;
    QRadioButton *CalcUpOpt;
    QRadioButton *CalcDnOpt;
    QPlainTextEdit *NumTxt;
    QLineEdit *NumTotTxt;
    QLineEdit *ResultTxt;
    QCheckBox *NumAutoChk;

    bool m_firstKeyTaken = false;
    qint32 m_calculateAct = 0;
};

// Opens the calculator modally; a second request while it is open is ignored.
void openCalculateFrm(QWidget *parent);
