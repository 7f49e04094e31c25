/*
 * Edits an existing goods item on a copy, so that gGdsCode keeps the looked-up values while the
 * user types. Form_Load copies the record into gGdsCodeEdit and shows it, and the button checks
 * the name, adds the promotion choice and saves through UpdateGdsCode. A goods item must therefore
 * be loaded in gGdsCode before the window opens.
 */
#include "masters/gdseditfrm.h"

#include "app/common/ui.h"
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
    // Barcode, purchase price and tax kind are shown but cannot be changed here, which is why the
    // chain below leaves them out.
    GdsBarcodeTxt->setEnabled(false);
    GdsDangaTxt->setEnabled(false);
    GdsTaxFra->setEnabled(false);
    BarLenLbl->hide();
    setGoodsMoves({GdsNameTxt, GdsKygTxt, GdsBoxTxt, GdsMechTxt, GdsMech2Txt, GdsStDateTxt,
        GdsEdDateTxt, GdsSaleTxt, ZemEnterBtn});
    // Enter on the discount price ends the edit; Down still reaches the promotion.
    setMoves(GdsMech2Txt, {ZemEnterBtn, GdsStDateTxt, GdsMechTxt});
    setFirstBox(GdsMechTxt);
    connect(ZemEnterBtn, &QPushButton::clicked, this, &GdsEditFrm::ZemEnterBtn_Click);
    Form_Load();
}

void GdsEditFrm::Form_Load()
{
    restartLoad();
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
    // GcdTax 0 keeps the first option; 1 with GcdZTax 0 selects the second, and 1 with GcdZTax 1
    // the third.
    if (e.GcdTax != 0 && e.GcdZTax == 0)
        GdsTax1Opt->setChecked(true);
    else if (e.GcdTax != 0 && e.GcdZTax == 1)
        GdsTax2Opt->setChecked(true);
    showSaleSel(e.GcdSaleSel);
    if (PosGdsDangaNot == 1)
        GdsDangaTxt->setEchoMode(QLineEdit::Password);
}

void GdsEditFrm::ZemEnterBtn_Click()
{
    if (!requiredGiven({{&gGdsCodeEdit.GcdName, GdsNameTxt}}))
        return;
    // The radio buttons are not bound to the buffer as the text boxes are, so the choice has to be
    // fetched before saving.
    gGdsCodeEdit.GcdSaleSel = chosenSaleSel();
    runSave([this] { return GdsEditSave(); }, QStringLiteral("상품을 수정하지 못했습니다."));
}

bool GdsEditFrm::GdsEditSave()
{
    return UpdateGdsCode();
}

void ShowGdsEditFrm(QWidget *parent)
{
    zem::ui::showModal<GdsEditFrm>(parent);
}
