#pragma once

#include "history/sliplookups/sliplookupfrm.h"

class QFrame;
class QLineEdit;

// The sales slips of a day, for the work the main window opened it for (giLookupMode,
// giPanHelpKind): handed back (Enter; F4 and the issue-date panel for a receipt reprint),
// goods shown (F2), in delivery-print mode turned into a delivery slip (Enter), and for a
// reprint on-line any slip's receipt printed by date and number (F5).
class PanHelpFrm : public zem::ui::SlipLookupFrm
{
    Q_OBJECT
public:
    explicit PanHelpFrm(QWidget *parent = nullptr);

    void Form_Load();
    void PanHelpTakeSlip(bool deliveryMode);
    void PanHelpShowGoods();
    void PanHelpAskIssueDate();
    void PrtEnterBtn_Click();
    void PanHelpIssueDateClose();
    void PanHelpPrint();
    void PanHelpOpenManualPrint();
    void LptEnterBtn_Click();
    void PanHelpManualPrintClose();

protected:
    void EnterAction() override { PanHelpTakeSlip(m_deliveryMode); }
    bool CommandKey(int key) override;
    void CommandButton(QPushButton *button) override;
    zem::SlipConditions extraConditions() const override { return m_extra; }

private:
    void setupPanels();
    bool digitBoxKeyDown(QLineEdit *box, int key);

    QFrame *PrtDatePnl;
    QLineEdit *PrtDateTxt;
    QPushButton *PrtEnterBtn;
    QPushButton *PrtExitBtn;
    QFrame *LptChitPnl;
    QLineEdit *LptDateTxt;
    QLineEdit *LptChitTxt;
    QPushButton *LptEnterBtn;
    QPushButton *LptExitBtn;
    zem::SlipConditions m_extra;
    bool m_deliveryMode = false;
};
