/*
 * Registers a new goods item by clearing gGdsCodeEdit, letting the bound boxes fill it, and
 * inserting it once barcode and name are given.
 */
#include "masters/gdsinstfrm.h"

#include "app/common/ui.h"
#include "records/goods.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

GdsInstFrm::GdsInstFrm(QWidget *parent)
    : GdsForm("GdsInstFrm", QStringLiteral("상품신규등록"), parent)
{
    setGoodsMoves({GdsBarcodeTxt, GdsNameTxt, GdsKygTxt, GdsBoxTxt, GdsDangaTxt, GdsMechTxt,
        GdsMech2Txt, GdsStDateTxt, GdsEdDateTxt, GdsSaleTxt, ZemEnterBtn});
    setFirstBox(GdsBarcodeTxt);
    connect(ZemEnterBtn, &QPushButton::clicked, this, &GdsInstFrm::ZemEnterBtn_Click);
    Form_Load();
}

void GdsInstFrm::Form_Load()
{
    restartLoad();
    ClearGdsCodeEdit();
    GdsTax0Opt->setChecked(true);
    showSaleSel(0);
}

void GdsInstFrm::ZemEnterBtn_Click()
{
    GdsCodeRec &e = gGdsCodeEdit;
    if (!requiredGiven({{&e.GcdBarcode, GdsBarcodeTxt}, {&e.GcdName, GdsNameTxt}}))
        return;
    // The three options become two fields: the first gives GcdTax 0 and GcdZTax 0, the second 1
    // and 0, the third 1 and 1. GdsEditFrm reads the same pairs back.
    e.GcdTax = GdsTax0Opt->isChecked() ? 0 : 1;
    e.GcdZTax = GdsTax2Opt->isChecked() ? 1 : 0;
    e.GcdSaleSel = chosenSaleSel();
    runSave([this] { return GdsInstSave(); });
}

bool GdsInstFrm::GdsInstSave()
{
    // Assigned before each insert, so a number left in the shared buffer is not used.
    gGdsCodeEdit.GcdNo = Money::fromInt(10010001);
    return InsertGdsCode();
}

void ShowGdsInstFrm(QWidget *parent)
{
    zem::ui::showModal<GdsInstFrm>(parent);
}
