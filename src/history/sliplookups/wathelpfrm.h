#pragma once

#include "history/sliplookups/sliplookupfrm.h"

// The held slips of a day, of this checkout or (F5, on-line) of every checkout: handed
// back to be reloaded (Enter) or printed (F4, with a copy count), their goods shown (F2),
// marked deleted (Del, when the setting allows), or turned into a delivery slip (F3, and
// Enter in delivery-print mode).
class WatHelpFrm : public zem::ui::SlipLookupFrm
{
    Q_OBJECT
public:
    explicit WatHelpFrm(QWidget *parent = nullptr);

    void Form_Load();
    void WatHelpTakeSlip(bool deliveryMode);
    void WatHelpShowGoods();
    void WatHelpDelivery();
    void WatHelpPrint();
    void WatHelpDeleteSlip();
    void WatHelpAllPos();

protected:
    void EnterAction() override { WatHelpTakeSlip(m_deliveryMode); }
    bool CommandKey(int key) override;
    void CommandButton(QPushButton *button) override;

private:
    bool m_deliveryMode = false;
    bool m_allPos = false;
};
