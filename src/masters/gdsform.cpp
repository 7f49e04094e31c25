#include "masters/gdsform.h"

#include "app/common/ui.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "masters/masterfields.h"
#include "records/goods.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace zem::ui;

namespace zem::masters {

namespace {

QLineEdit *textBox(QWidget *parent, const char *name, bool money = false)
{
    auto *box = make<QLineEdit>(parent, name);
    if (money)
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

} // namespace

GdsForm::GdsForm(const char *name, const QString &caption, QWidget *parent)
    : MasterForm(name, caption, parent)
{
    GdsNoLbl = make<QLabel>(this, "GdsNoLbl");
    GdsBarcodeTxt = textBox(this, "GdsBarcodeTxt");
    BarLenLbl = make<QLabel>(this, "BarLenLbl");
    GdsNameTxt = textBox(this, "GdsNameTxt");
    GdsKygTxt = textBox(this, "GdsKygTxt");
    GdsBoxTxt = textBox(this, "GdsBoxTxt", true);
    GdsDangaTxt = textBox(this, "GdsDangaTxt", true);
    GdsMechTxt = textBox(this, "GdsMechTxt", true);
    GdsMech2Txt = textBox(this, "GdsMech2Txt", true);
    GdsStDateTxt = textBox(this, "GdsStDateTxt");
    GdsEdDateTxt = textBox(this, "GdsEdDateTxt");
    GdsSaleTxt = textBox(this, "GdsSaleTxt", true);

    GdsTaxFra = make<QGroupBox>(this, "GdsTaxFra");
    GdsTaxFra->setTitle(QStringLiteral("과세구분"));
    GdsTax0Opt = make<QRadioButton>(GdsTaxFra, "GdsTax0Opt");
    GdsTax0Opt->setText(QStringLiteral("과세"));
    GdsTax1Opt = make<QRadioButton>(GdsTaxFra, "GdsTax1Opt");
    GdsTax1Opt->setText(QStringLiteral("면세"));
    GdsTax2Opt = make<QRadioButton>(GdsTaxFra, "GdsTax2Opt");
    GdsTax2Opt->setText(QStringLiteral("영세"));
    auto *taxLayout = new QHBoxLayout(GdsTaxFra);
    for (QRadioButton *option : {GdsTax0Opt, GdsTax1Opt, GdsTax2Opt})
        taxLayout->addWidget(option);

    GdsSleFra = make<QGroupBox>(this, "GdsSleFra");
    GdsSleFra->setTitle(QStringLiteral("행사설정"));
    GdsSle0Opt = make<QRadioButton>(GdsSleFra, "GdsSle0Opt");
    GdsSle0Opt->setText(QStringLiteral("기본"));
    GdsSle1Opt = make<QRadioButton>(GdsSleFra, "GdsSle1Opt");
    GdsSle1Opt->setText(QStringLiteral("설정"));
    GdsSle2Opt = make<QRadioButton>(GdsSleFra, "GdsSle2Opt");
    GdsSle2Opt->setText(QStringLiteral("해제"));
    auto *saleLayout = new QHBoxLayout(GdsSleFra);
    for (QRadioButton *option : {GdsSle0Opt, GdsSle1Opt, GdsSle2Opt})
        saleLayout->addWidget(option);
    makeButtons();

    auto *grid = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const QString &label, QWidget *field, QWidget *beside = nullptr) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(field, row, 1, 1, beside != nullptr ? 1 : 3);
        if (beside != nullptr)
            grid->addWidget(beside, row, 2, 1, 2);
        ++row;
    };
    addRow(QStringLiteral("상품번호"), GdsNoLbl);
    addRow(QStringLiteral("바코드"), GdsBarcodeTxt, BarLenLbl);
    addRow(QStringLiteral("상품명"), GdsNameTxt);
    addRow(QStringLiteral("규격"), GdsKygTxt);
    addRow(QStringLiteral("입수"), GdsBoxTxt);
    addRow(QStringLiteral("매입가"), GdsDangaTxt);
    addRow(QStringLiteral("판매가"), GdsMechTxt);
    addRow(QStringLiteral("할인가"), GdsMech2Txt);
    grid->addWidget(new QLabel(QStringLiteral("행사기간"), this), row, 0);
    grid->addWidget(GdsStDateTxt, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("~"), this), row, 2, Qt::AlignCenter);
    grid->addWidget(GdsEdDateTxt, row, 3);
    ++row;
    addRow(QStringLiteral("행사가"), GdsSaleTxt);
    grid->addWidget(GdsTaxFra, row++, 0, 1, 4);
    grid->addWidget(GdsSleFra, row++, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ZemEnterBtn);
    buttons->addWidget(ZemExitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(620, 700);

    GdsCodeRec &e = gGdsCodeEdit;
    addBox(GdsBarcodeTxt, [this, &e] {
        e.GcdBarcode = goodsBarcodeField(GdsBarcodeTxt->text());
        GdsBarcodeTxt->setText(e.GcdBarcode);
    });
    addBox(GdsNameTxt, [this, &e] {
        e.GcdName = StrSqlSafeB(GdsNameTxt->text(), 36);
        GdsNameTxt->setText(e.GcdName);
    });
    addBox(GdsKygTxt, [this, &e] {
        e.GcdKyg = StrSqlSafeB(GdsKygTxt->text(), 10);
        GdsKygTxt->setText(e.GcdKyg);
    });
    const auto dec2Box = [this](QLineEdit *box, Money &field) {
        addBox(box, [box, &field] {
            field = dec2Field(box->text());
            box->setText(CurFmtDec2(field, 0));
        }, true);
    };
    const auto intBox = [this](QLineEdit *box, Money &field) {
        addBox(box, [box, &field] {
            field = intField(box->text());
            box->setText(CurFmtInt(field, 0));
        }, true);
    };
    const auto dateBox = [this](QLineEdit *box, QString &field) {
        addBox(box, [box, &field] {
            field = dateField(box->text());
            box->setText(field);
        });
    };
    dec2Box(GdsBoxTxt, e.GcdBoxSu);
    dec2Box(GdsDangaTxt, e.GcdDanga);
    intBox(GdsMechTxt, e.GcdMech);
    intBox(GdsMech2Txt, e.GcdMech2);
    dateBox(GdsStDateTxt, e.GcdStDtSale);
    dateBox(GdsEdDateTxt, e.GcdEdDtSale);
    intBox(GdsSaleTxt, e.GcdSalega);
    connect(GdsBarcodeTxt, &QLineEdit::textChanged, this, &GdsForm::GdsBarcodeTxt_Change);
}

void GdsForm::GdsBarcodeTxt_Change()
{
    BarLenLbl->setText(barcodeLength(GdsBarcodeTxt->text()));
}

void GdsForm::showBuffer()
{
    const GdsCodeRec &e = gGdsCodeEdit;
    GdsBarcodeTxt->setText(e.GcdBarcode);
    GdsNameTxt->setText(e.GcdName);
    GdsKygTxt->setText(e.GcdKyg);
    GdsBoxTxt->setText(CurFmtDec2(e.GcdBoxSu, 0));
    GdsDangaTxt->setText(CurFmtDec2(e.GcdDanga, 0));
    GdsMechTxt->setText(CurFmtInt(e.GcdMech, 0));
    GdsMech2Txt->setText(CurFmtInt(e.GcdMech2, 0));
    GdsStDateTxt->setText(e.GcdStDtSale);
    GdsEdDateTxt->setText(e.GcdEdDtSale);
    GdsSaleTxt->setText(CurFmtInt(e.GcdSalega, 0));
}

qint32 GdsForm::chosenSaleSel() const
{
    if (GdsSle1Opt->isChecked())
        return 1;
    if (GdsSle2Opt->isChecked())
        return 9;
    return 0;
}

} // namespace zem::masters
