#pragma once

#include "app/common/zemform.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the number of copies (1 to 3) of the slip printout named by giPrintSuKind.
class PrintSuFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit PrintSuFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemSuTxt_GotFocus();
    bool ZemSuTxt_KeyPress(QChar character);
    bool ZemSuTxt_KeyDown(int key);
    void ZemSuTxt_LostFocus();
    void ZemExitBtn_Click();
    bool ZemExitBtn_KeyDown(int key);

protected:
    void Form_Unload() override;

private:
    void storeAndClose(bool cancelled);

    bool m_stored = false;

    QLabel *ZemTitleLbl;
    QLineEdit *ZemSuTxt;
    QPushButton *ZemExitBtn;
};
