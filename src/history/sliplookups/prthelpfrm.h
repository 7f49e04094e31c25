#pragma once

#include "history/sliplookups/sliplookupfrm.h"

// The screen slips of a day: handed back to be reloaded (Enter) or printed (F4, with a
// copy count), their goods shown (F2), marked deleted (Del), or in delivery-print mode
// (giLookupMode 9) turned into a delivery slip (Enter).
class PrtHelpFrm : public zem::ui::SlipLookupFrm
{
    Q_OBJECT
public:
    explicit PrtHelpFrm(QWidget *parent = nullptr);

    void Form_Load();
    void PrtHelpTakeSlip(bool deliveryMode);
    void PrtHelpShowGoods();
    void PrtHelpPrint();
    void PrtHelpDeleteSlip();

protected:
    void EnterAction() override { PrtHelpTakeSlip(m_deliveryMode); }
    bool CommandKey(int key) override;

private:
    bool m_deliveryMode = false;
};
