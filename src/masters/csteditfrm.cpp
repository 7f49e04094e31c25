/*
 * Edits a customer on a working copy: Form_Load copies gCstCode into gCstCodeEdit and shows it,
 * and the text boxes CstForm binds belong to that copy. The save button checks the required
 * fields, takes the status from the options and runs CstEditSave.
 */
#include "masters/csteditfrm.h"

#include "app/common/ui.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "masters/masterfields.h"
#include "records/customers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CstEditFrm::CstEditFrm(QWidget *parent)
    : CstForm("CstEditFrm", QStringLiteral("고객수정작업"), parent)
{
    // CstForm does not bind the barcode box to the record, so here it only displays.
    CstBarcodeTxt->setReadOnly(true);
    CstBarcodeTxt->setFocusPolicy(Qt::NoFocus);
    BarLenLbl->hide();
    setChain({CstNameTxt, CstCompTxt, CstTeleTxt, CstHpTxt, CstJusoTxt, ZemEnterBtn});
    setFirstBox(CstTeleTxt);
    connect(ZemEnterBtn, &QPushButton::clicked, this, &CstEditFrm::ZemEnterBtn_Click);
    Form_Load();
}

void CstEditFrm::Form_Load()
{
    restartLoad();
    const CstCodeRec &c = gCstCode;
    CstCodeRec &e = gCstCodeEdit;
    // A box added to this window needs its field copied here, before the texts are set below.
    e.CcdKey = c.CcdKey;
    e.CcdNo = c.CcdNo;
    e.CcdName = c.CcdName;
    e.CcdEmail = c.CcdEmail;
    e.CcdBarcode = c.CcdBarcode;
    e.CcdTel = c.CcdTel;
    e.CcdHp = c.CcdHp;
    e.CcdJuso = c.CcdJuso;
    e.CcdJumsu = c.CcdJumsu;
    e.CcdLpDate = c.CcdLpDate;
    e.CcdSss5 = c.CcdSss5;

    CstNoLbl->setText(CurToStr(e.CcdNo, 0, 0));
    CstNameTxt->setText(e.CcdName);
    CstCompTxt->setText(e.CcdEmail);
    CstBarcodeTxt->setText(e.CcdBarcode);
    CstTeleTxt->setText(e.CcdTel);
    CstHpTxt->setText(e.CcdHp);
    CstJusoTxt->setText(e.CcdJuso);
    CstJumsuTxt->setText(CurFmtInt(e.CcdJumsu, 0));
    CstLpDateTxt->setText(FormatYmd(e.CcdLpDate));
    showStatus(e.CcdSss5);
}

void CstEditFrm::ZemEnterBtn_Click()
{
    if (!requiredGiven())
        return;
    // The options are not bound as the texts are, so the choice goes into the record just before
    // saving.
    gCstCodeEdit.CcdSss5 = chosenStatus();
    runSave([this] { return CstEditSave(); }, QStringLiteral("고객을 수정하지 못했습니다."));
}

bool CstEditFrm::CstEditSave()
{
    return UpdateCstCode();
}

void ShowCstEditFrm(QWidget *parent)
{
    zem::ui::showModal<CstEditFrm>(parent);
}
