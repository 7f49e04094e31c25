#pragma once

#include "app/common/zemform.h"
#include "history/sliplookups/logic/deliveryselect.h"

class QLabel;
class QPushButton;
class QTableWidget;

// Turns marked goods lines of the stored sale, held or screen slip named by the
// ChitPickResult request into a delivery slip; giPickOk 1 when one was stored, which
// gBdlChitCs/gBdlGodsCs then hold for the opener to print.
class DlvSeltFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit DlvSeltFrm(QWidget *parent = nullptr);

    void Form_Load();
    void DlvSeltLoadLines();
    void DlvSeltToggleMark();
    void DlvSeltMarkAll();
    void DlvSeltClearMarks();
    void DlvSeltEnter();
    void DlvSeltClose();
    void ZemEnterBtn_Click();
    bool vaSpread1_KeyDown(int key);

protected:
    void Form_Activate() override;

private:
    void setMark(int row, bool marked);

    QTableWidget *vaSpread1;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemF01Btn;
    QPushButton *ZemF02Btn;
    QPushButton *ZemF03Btn;
    QPushButton *ZemExitBtn;
    QLabel *DspMsg1Lbl;
    QLabel *DspMsg2Lbl;
    QLabel *DataLoadLbl;
    zem::DeliverySource m_source;
    bool m_activated = false;
    bool m_busy = false;
    bool m_closed = false;
};

// Shows the delivery selection modally over parent for the slip in the ChitPickResult
// request; giPickOk tells afterwards whether a delivery slip was stored.
void openDlvSeltFrm(QWidget *parent);
