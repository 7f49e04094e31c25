#include "masters/csteditfrm.h"

#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "masters/masterfields.h"
#include "records/customers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

CstEditFrm::CstEditFrm(QWidget *parent)
    : CstForm("CstEditFrm", QStringLiteral("고객수정작업"), parent)
{
    CstBarcodeTxt->setReadOnly(true);
    CstBarcodeTxt->setFocusPolicy(Qt::NoFocus);
    BarLenLbl->hide();
    setMoves(CstNameTxt, {CstCompTxt, CstCompTxt, nullptr});
    setMoves(CstCompTxt, {CstTeleTxt, CstTeleTxt, CstNameTxt});
    setMoves(CstTeleTxt, {CstHpTxt, CstHpTxt, CstCompTxt});
    setMoves(CstHpTxt, {CstJusoTxt, CstJusoTxt, CstTeleTxt});
    setMoves(CstJusoTxt, {ZemEnterBtn, ZemEnterBtn, CstHpTxt});
    connect(ZemEnterBtn, &QPushButton::clicked, this, &CstEditFrm::ZemEnterBtn_Click);
    Form_Load();
}

void CstEditFrm::Form_Load()
{
    m_activated = false;
    m_busy = false;
    const CstCodeRec &c = gCstCode;
    CstCodeRec &e = gCstCodeEdit;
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
    CstSet0Opt->setChecked(true);
    if (e.CcdSss5 == 1)
        CstSet1Opt->setChecked(true);
    else if (e.CcdSss5 == 2)
        CstSet2Opt->setChecked(true);
    else if (e.CcdSss5 == 3)
        CstSet3Opt->setChecked(true);
}

void CstEditFrm::Form_Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    CstTeleTxt->setFocus();
}

void CstEditFrm::ZemEnterBtn_Click()
{
    if (!requiredGiven())
        return;
    gCstCodeEdit.CcdSss5 = chosenStatus();
    runSave([this] { return CstEditSave(); }, QStringLiteral("고객을 수정하지 못했습니다."));
}

bool CstEditFrm::CstEditSave()
{
    gCstCodeEdit.CcdUpDate = gsPanDay;
    return UpdateCstCode();
}

void ShowCstEditFrm(QWidget *parent)
{
    CstEditFrm window(parent);
    window.exec();
}
