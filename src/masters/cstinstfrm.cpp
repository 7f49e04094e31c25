/*
 * Gathers a new customer in the shared buffer gCstCodeEdit, which is emptied on load, and inserts
 * it once the button finds the required boxes filled and the chosen status has been added.
 */
#include "masters/cstinstfrm.h"

#include "app/common/ui.h"
#include "masters/masterfields.h"
#include "records/customers.h"

#include <QLineEdit>
#include <QPushButton>

CstInstFrm::CstInstFrm(QWidget *parent)
    : CstForm("CstInstFrm", QStringLiteral("고객신규등록"), parent)
{
    bindText(CstBarcodeTxt, gCstCodeEdit.CcdBarcode, zem::masters::customerBarcodeField);
    setChain(
        {CstNameTxt, CstCompTxt, CstBarcodeTxt, CstTeleTxt, CstHpTxt, CstJusoTxt, ZemEnterBtn});
    setFirstBox(CstNameTxt);
    connect(ZemEnterBtn, &QPushButton::clicked, this, &CstInstFrm::ZemEnterBtn_Click);
    Form_Load();
}

void CstInstFrm::Form_Load()
{
    restartLoad();
    ClearCstCodeEdit();
    showStatus(0);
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
    // Set on each save, just before the insert, so the number never depends on what the buffer
    // held earlier.
    gCstCodeEdit.CcdNo = Money::fromInt(1);
    return InsertCstCode();
}

void ShowCstInstFrm(QWidget *parent)
{
    zem::ui::showModal<CstInstFrm>(parent);
}
