#pragma once

#include "history/sliplookups/sliplookupfrm.h"

// The money slips (cash receipts) of a day; F4 hands one back for printing its
// cash-receipt slip again (gsMnyHelpDate, giMnyHelpChtNo); Enter only closes.
class MnyHelpFrm : public zem::ui::SlipLookupFrm
{
    Q_OBJECT
public:
    explicit MnyHelpFrm(QWidget *parent = nullptr);

    void Form_Load();
    void MnyHelpTakeSlip();

protected:
    void EnterAction() override { Unload(); }
    bool CommandKey(int key) override;

private:
};
