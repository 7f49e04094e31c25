#include "masters/gdsinstfrm.h"

#include "records/goods.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

GdsInstFrm::GdsInstFrm(QWidget *parent)
    : GdsForm("GdsInstFrm", QStringLiteral("상품신규등록"), parent)
{
    setMoves(GdsBarcodeTxt, {GdsNameTxt, GdsNameTxt, nullptr});
    setMoves(GdsNameTxt, {GdsKygTxt, GdsKygTxt, GdsBarcodeTxt});
    setMoves(GdsKygTxt, {GdsBoxTxt, GdsBoxTxt, GdsNameTxt});
    setMoves(GdsBoxTxt, {GdsDangaTxt, GdsDangaTxt, GdsKygTxt});
    setMoves(GdsDangaTxt, {GdsMechTxt, GdsMechTxt, GdsBoxTxt});
    setMoves(GdsMechTxt, {GdsMech2Txt, GdsMech2Txt, GdsDangaTxt});
    setMoves(GdsMech2Txt, {GdsStDateTxt, GdsStDateTxt, GdsMechTxt});
    setMoves(GdsStDateTxt, {GdsEdDateTxt, GdsSaleTxt, GdsMech2Txt});
    setMoves(GdsEdDateTxt, {GdsSaleTxt, GdsSaleTxt, GdsStDateTxt});
    setMoves(GdsSaleTxt, {ZemEnterBtn, ZemEnterBtn, GdsStDateTxt});
    connect(ZemEnterBtn, &QPushButton::clicked, this, &GdsInstFrm::ZemEnterBtn_Click);
    Form_Load();
}

void GdsInstFrm::Form_Load()
{
    m_activated = false;
    m_busy = false;
    ClearGdsCodeEdit();
    GdsTax0Opt->setChecked(true);
    GdsSle0Opt->setChecked(true);
}

void GdsInstFrm::Form_Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    GdsBarcodeTxt->setFocus();
}

void GdsInstFrm::ZemEnterBtn_Click()
{
    GdsCodeRec &e = gGdsCodeEdit;
    if (e.GcdBarcode.isEmpty()) {
        focusBox(GdsBarcodeTxt);
        return;
    }
    if (e.GcdName.isEmpty()) {
        focusBox(GdsNameTxt);
        return;
    }
    e.GcdTax = GdsTax0Opt->isChecked() ? 0 : 1;
    e.GcdZTax = GdsTax2Opt->isChecked() ? 1 : 0;
    e.GcdSaleSel = chosenSaleSel();
    runSave([this] { return GdsInstSave(); });
}

bool GdsInstFrm::GdsInstSave()
{
    gGdsCodeEdit.GcdNo = Money::fromInt(10010001);
    return InsertGdsCode();
}

void ShowGdsInstFrm(QWidget *parent)
{
    GdsInstFrm window(parent);
    window.exec();
}
