#pragma once

#include "app/common/zemform.h"

class QPushButton;

// Asks whether the receipt of the payment just made is printed: giPrintOnOffAns 1 or 0.
// The opener presets the answer; closing by the frame leaves it.
class PrintOnOffFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit PrintOnOffFrm(QWidget *parent = nullptr);

    void Form_Load();
    void Form_Activate() override;
    void PrintOnBtn_Click();
    void PrintOffBtn_Click();
    bool PrintOnBtn_KeyDown(int key);
    bool PrintOffBtn_KeyDown(int key);

private:
    bool answerKey(int key, bool onPrintOn);

    QPushButton *PrintOnBtn;
    QPushButton *PrintOffBtn;
    int m_activated = 0;
};
