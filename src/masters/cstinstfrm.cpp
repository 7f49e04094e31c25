#include "masters/cstinstfrm.h"

#include "masters/masterfields.h"
#include "records/customers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

CstInstFrm::CstInstFrm(QWidget *parent)
    : CstForm("CstInstFrm", QStringLiteral("고객신규등록"), parent)
{
    addBox(CstBarcodeTxt, [this] {
        gCstCodeEdit.CcdBarcode = zem::masters::customerBarcodeField(CstBarcodeTxt->text());
        CstBarcodeTxt->setText(gCstCodeEdit.CcdBarcode);
    });
    setMoves(CstNameTxt, {CstCompTxt, CstCompTxt, nullptr});
    setMoves(CstCompTxt, {CstBarcodeTxt, CstBarcodeTxt, CstNameTxt});
    setMoves(CstBarcodeTxt, {CstTeleTxt, CstTeleTxt, CstCompTxt});
    setMoves(CstTeleTxt, {CstHpTxt, CstHpTxt, CstBarcodeTxt});
    setMoves(CstHpTxt, {CstJusoTxt, CstJusoTxt, CstTeleTxt});
    setMoves(CstJusoTxt, {ZemEnterBtn, ZemEnterBtn, CstHpTxt});
    connect(ZemEnterBtn, &QPushButton::clicked, this, &CstInstFrm::ZemEnterBtn_Click);
    Form_Load();
}

void CstInstFrm::Form_Load()
{
    m_activated = false;
    m_busy = false;
    ClearCstCodeEdit();
    CstSet0Opt->setChecked(true);
}

void CstInstFrm::Form_Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    CstNameTxt->setFocus();
}

void CstInstFrm::ZemEnterBtn_Click()
{
    if (!requiredGiven())
        return;
    gCstCodeEdit.CcdSss5 = chosenStatus();
    runSave([this] { return CstInstSave(); });
}

bool CstInstFrm::CstInstSave()
{
    gCstCodeEdit.CcdNo = Money::fromInt(1);
    return InsertCstCode();
}

void ShowCstInstFrm(QWidget *parent)
{
    CstInstFrm window(parent);
    window.exec();
}
