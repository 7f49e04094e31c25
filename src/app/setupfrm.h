#pragma once

#include "app/common/zemform.h"

#include <QString>

#include <array>

class QCheckBox;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The per-POS settings of this checkout PC, opened from the log-on window behind the
// supervisor code. Changes take effect at the next start: the log-on window ends the
// program once this window closes.
// The installer's reminder behind the help button: one line feed after every line.
QString setupHelpText();

class SetupFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit SetupFrm(QWidget *parent = nullptr);

    void Form_Load();
    void SetupToControls();
    // False (with a message) when a connection field holds a ";", which would split the
    // connection text; nothing is changed then.
    bool SetupFromControls();
    void MainDbStrMake();
    void PosDbStrMake();

    void ZemEnterBtn_Click();
    void ZemExitBtn_Click();
    void ZemSaveBtn_Click();
    void ZemDeleteBtn_Click();
    void ZemLoadBtn_Click();
    void ZemMainBtn_Click();
    void ZemPosBtn_Click();
    void AdHocBtn_Click();
    void ZemHelpBtn_Click();
    void CardTableBtn_Click();
    void TextBox_GotFocus(QLineEdit *box);
    bool TextBox_KeyDown(QLineEdit *box, int key);
    void TextBox_LostFocus(QLineEdit *box);
    void PrnPortLbl_Click();
    void PrnLptComBtn_Click(const QString &port);
    void FdkCommand_Click(QPushButton *button);
    void NiceCommand_Click(QPushButton *button);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Backup { Save, Delete, Load };
    void runBackup(Backup kind, QPushButton *button);
    bool connectionFieldsValid();
    void testConnection(bool main);
    void showFailure();
    bool beginDbCommand(QPushButton *button);
    void endDbCommand(QPushButton *button, bool failed);

    QLineEdit *MainServerTxt, *MainDbTxt, *MainIdTxt, *MainPassTxt;
    QLineEdit *PosServerTxt, *PosDbTxt, *PosIdTxt, *PosPassTxt;
    QPushButton *ZemMainBtn, *ZemPosBtn;
    QLineEdit *ZemPosNoTxt, *ZemIdTxt, *ZemPassTxt, *ScanComTxt, *ScanPortTxt;
    QCheckBox *HanScanerChk;
    std::array<QRadioButton *, 11> SetVanOpt{};
    QCheckBox *Vb6IcChk;
    std::array<QRadioButton *, 2> SetVanDanOpt{};
    QLineEdit *SignPortNoTxt;
    QCheckBox *Sign0Chk;
    QLineEdit *SaupNoTxt, *DanNoTxt;
    QCheckBox *SetDrawAutoChk, *GdsAddNotChk, *PanLimitChk, *SetPrintMenuChk, *SetSoundOffChk;
    QPushButton *CardTableBtn;
    std::array<QPushButton *, 4> FdkCmd{};
    std::array<QPushButton *, 4> NiceCmd{};
    QLabel *NiceDispLbl;
    std::array<QRadioButton *, 6> SetPosOpt{};
    std::array<QRadioButton *, 5> SetKeyOpt{};
    std::array<QRadioButton *, 6> SetPrintOpt{};
    QLineEdit *PrnPortTxt;
    QCheckBox *SetPrintBarChk;
    QRadioButton *SetDisp0Opt, *SetDisp5Opt;
    std::array<QRadioButton *, 3> SetCoinOpt{};
    QLineEdit *CoinPortNoTxt;
    std::array<QRadioButton *, 3> SetDrawOpt{};
    QCheckBox *DalmaruChk, *ZemSaveChk, *ZemWdelChk, *ZemRbarChk, *CcNotChk;
    QPushButton *AdHocBtn;
    QPushButton *ZemSaveBtn, *ZemDeleteBtn, *ZemLoadBtn, *ZemHelpBtn, *ZemEnterBtn, *ZemExitBtn;
    QPushButton *SetFocusBtn;
    QWidget *PrnPortPnl;
};
