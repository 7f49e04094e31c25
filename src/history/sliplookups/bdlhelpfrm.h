#pragma once

#include "history/sliplookups/sliplookupfrm.h"

// The delivery slips of a day: handed back to be reloaded (Enter; in delivery-print mode
// only a slip stored directly) or printed (F4), their goods shown (F2), marked deleted (Del).
class BdlHelpFrm : public zem::ui::SlipLookupFrm
{
    Q_OBJECT
public:
    explicit BdlHelpFrm(QWidget *parent = nullptr);

    void Form_Load();
    void BdlHelpTakeSlip();
    void BdlHelpTakeSlipForce();
    void BdlHelpShowGoods();
    void BdlHelpDeleteSlip();

protected:
    void EnterAction() override { BdlHelpTakeSlip(); }
    bool CommandKey(int key) override;

private:
};
