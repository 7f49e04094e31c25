#include "masters/gdseditfrm.h"

#include "foundation/shopsettings.h"
#include "masters/masterfields.h"
#include "records/goods.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

GdsEditFrm::GdsEditFrm(QWidget *parent)
    : GdsForm("GdsEditFrm", QStringLiteral("상품수정작업"), parent)
{
    GdsBarcodeTxt->setEnabled(false);
    GdsDangaTxt->setEnabled(false);
    GdsTaxFra->setEnabled(false);
    BarLenLbl->hide();
    setMoves(GdsNameTxt, {GdsKygTxt, GdsKygTxt, nullptr});
    setMoves(GdsKygTxt, {GdsBoxTxt, GdsBoxTxt, GdsNameTxt});
    setMoves(GdsBoxTxt, {GdsMechTxt, GdsMechTxt, GdsKygTxt});
    setMoves(GdsMechTxt, {GdsMech2Txt, GdsMech2Txt, GdsBoxTxt});
    setMoves(GdsMech2Txt, {ZemEnterBtn, GdsStDateTxt, GdsMechTxt});
    setMoves(GdsStDateTxt, {GdsEdDateTxt, GdsSaleTxt, GdsMech2Txt});
    setMoves(GdsEdDateTxt, {GdsSaleTxt, GdsSaleTxt, GdsStDateTxt});
    setMoves(GdsSaleTxt, {ZemEnterBtn, ZemEnterBtn, GdsStDateTxt});
    connect(ZemEnterBtn, &QPushButton::clicked, this, &GdsEditFrm::ZemEnterBtn_Click);
    Form_Load();
}

void GdsEditFrm::Form_Load()
{
    m_activated = false;
    m_busy = false;
    const GdsCodeRec &g = gGdsCode;
    GdsCodeRec &e = gGdsCodeEdit;
    e.GcdKey = g.GcdKey;
    e.GcdNo = g.GcdNo;
    e.GcdBarcode = g.GcdBarcode;
    e.GcdName = g.GcdName;
    e.GcdKyg = g.GcdKyg;
    e.GcdBoxSu = g.GcdBoxSu;
    e.GcdTax = g.GcdTax;
    e.GcdZTax = g.GcdZTax;
    e.GcdDanga = g.GcdDanga;
    e.GcdMech = g.GcdMech;
    e.GcdMech2 = g.GcdMech2;
    e.GcdSaleSel = g.GcdSaleSel;
    e.GcdStDtSale = g.GcdStDtSale;
    e.GcdEdDtSale = g.GcdEdDtSale;
    e.GcdSalega = g.GcdSalega;
    GdsNoLbl->setText(zem::masters::goodsNoText(e.GcdNo));
    showBuffer();

    GdsTax0Opt->setChecked(true);
    if (e.GcdTax != 0 && e.GcdZTax == 0)
        GdsTax1Opt->setChecked(true);
    else if (e.GcdTax != 0 && e.GcdZTax == 1)
        GdsTax2Opt->setChecked(true);
    GdsSle0Opt->setChecked(true);
    if (e.GcdSaleSel == 1)
        GdsSle1Opt->setChecked(true);
    else if (e.GcdSaleSel == 9)
        GdsSle2Opt->setChecked(true);
    if (PosGdsDangaNot == 1)
        GdsDangaTxt->setEchoMode(QLineEdit::Password);
}

void GdsEditFrm::Form_Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    GdsMechTxt->setFocus();
}

void GdsEditFrm::ZemEnterBtn_Click()
{
    if (gGdsCodeEdit.GcdName.isEmpty()) {
        focusBox(GdsNameTxt);
        return;
    }
    gGdsCodeEdit.GcdSaleSel = chosenSaleSel();
    runSave([this] { return GdsEditSave(); }, QStringLiteral("상품을 수정하지 못했습니다."));
}

bool GdsEditFrm::GdsEditSave()
{
    return UpdateGdsCode();
}

void ShowGdsEditFrm(QWidget *parent)
{
    GdsEditFrm window(parent);
    window.exec();
}
