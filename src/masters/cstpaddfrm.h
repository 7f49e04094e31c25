#pragma once

#include "app/common/zemform.h"

class QLabel;
class QPushButton;

// Credits the loaded sale slip gPanChitCs, finished without a customer, to the customer
// in gCstCode (caption "고객 점수 추가").
class CstPaddFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit CstPaddFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemEnterBtn_Click();
    void CstPaddApply();

protected:
    void Form_Activate() override;

private:
    QLabel *PanDateLbl;
    QLabel *PanChtNoLbl;
    QLabel *PanHabLbl;
    QLabel *PanMoneyLbl;
    QLabel *PanMoneyBillLbl;
    QLabel *PanCardLbl;
    QLabel *CstYGumLbl;
    QLabel *CstUpGumLbl;
    QLabel *CstNGumLbl;
    QLabel *CstYPointLbl;
    QLabel *CstUpPointLbl;
    QLabel *CstNPointLbl;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
    bool m_activated = false;
    bool m_busy = false;
};

// The opener's side: shows the window modally.
void ShowCstPaddFrm(QWidget *parent);
