#pragma once

#include "app/common/zemform.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// Quick options from the main window: the receipt question, the voice announcer and,
// on-line, the shop-wide tax sent with card approvals (behind the supervisor code).
class Setup2Frm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit Setup2Frm(QWidget *parent = nullptr);

    void Form_Load();
    void Form_Activate() override;
    void ZemEnterBtn_Click();
    void ZemExitBtn_Click();
    bool ZemEnterBtn_KeyDown(int key);
    bool ZemExitBtn_KeyDown(int key);
    void Setup2Close();

private:
    qint32 selectedTax() const;

    QCheckBox *PrintOnOffChk;
    QCheckBox *SoundOffChk;
    QGroupBox *CardTaxFme;
    QRadioButton *CardTax0Opt;
    QRadioButton *CardTax1Opt;
    QRadioButton *CardTax2Opt;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
    bool m_activated = false;
};
