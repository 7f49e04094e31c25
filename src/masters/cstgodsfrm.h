#pragma once

#include "desktop/commandguard.h"
#include "app/common/zemform.h"
#include "foundation/money.h"
#include "masters/logic/cstgodslist.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Lists the sale slips of one customer with their goods lines (caption "고객 상세 조회"),
// with reprint, spreadsheet export and the printed report.
class CstGodsFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit CstGodsFrm(QWidget *parent = nullptr);

    void Form_Load();
    void DTPicker1_Change();
    void ZemCstNoTxt_GotFocus();
    bool ZemCstNoTxt_KeyPress(QChar character);
    bool ZemCstNoTxt_KeyDown(int key);
    void ZemCstNoTxt_LostFocus();
    void ZemCstHelpBtn_Click();
    void ZemViewBtn_Click();
    void ZemPrintBtn_Click();
    void XlsViewBtn_Click();
    void XlsEditBtn_Click();
    void PrtViewBtn_Click();
    void PrtWriteBtn_Click();
    void PrtDlgCmd_Click();

    // The grid as the export and report take it.
    zem::ExtGrid grid() const;

protected:
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void loadCustomer(Money key, Money no);
    void showCustomer();
    void moveTo(qint32 row);
    void exportXls(qint32 mode);
    void printReport(qint32 mode);
    qint32 activeRow() const;

    QLineEdit *ZemCstNoTxt;
    QLineEdit *ZemCstNameTxt;
    QLineEdit *ZemCstCompTxt;
    QPushButton *ZemCstHelpBtn;
    QDateEdit *DTPicker0;
    QDateEdit *DTPicker1;
    QPushButton *ZemViewBtn;
    QPushButton *ZemExitBtn;
    QPushButton *ZemPrintBtn;
    QPushButton *ZemHomeBtn;
    QPushButton *ZemPgUpBtn;
    QPushButton *ZemUpBtn;
    QPushButton *ZemDnBtn;
    QPushButton *ZemPgDnBtn;
    QPushButton *ZemEndBtn;
    QPushButton *XlsViewBtn;
    QPushButton *XlsEditBtn;
    QPushButton *PrtViewBtn;
    QPushButton *PrtWriteBtn;
    QPushButton *PrtDlgCmd;
    QTableWidget *vaSpread1;
    QLabel *DataLoadLbl;

    Money m_cstKey;
    Money m_cstNo;
    QString m_cstName;
    QString m_cstComp;
    bool m_activated = false;
    bool m_enterPressed = false;
    QString m_noAtFocus;
    zem::ui::CommandGuard m_commandGuard; // one button's work at a time
};

// The opener's side: shows the window modally.
void ShowCstGodsFrm(QWidget *parent);
