/*
 * Builds the rows that the goods windows share and ties each text box to its field in
 * gGdsCodeEdit. A derived window fills the buffer, calls showBuffer if there is something to show,
 * and sets its own focus order through setGoodsMoves. The tax and promotion options are not bound:
 * the derived window sets them on load and reads them back before saving, using showSaleSel and
 * chosenSaleSel for the promotion.
 */
#include "masters/gdsform.h"

#include "app/common/bytelimit.h"
#include "app/common/ui.h"
#include "foundation/numbers.h"
#include "masters/masterfields.h"
#include "records/goods.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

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

    // Takes the addresses of the button members and fills them in, so the options can be used only
    // after this call.
    GdsTaxFra = makeOptions("GdsTaxFra", QStringLiteral("과세구분"),
        {{&GdsTax0Opt, "GdsTax0Opt", QStringLiteral("과세")},
            {&GdsTax1Opt, "GdsTax1Opt", QStringLiteral("면세")},
            {&GdsTax2Opt, "GdsTax2Opt", QStringLiteral("영세")}});
    GdsSleFra = makeOptions("GdsSleFra", QStringLiteral("행사설정"),
        {{&GdsSle0Opt, "GdsSle0Opt", QStringLiteral("기본")},
            {&GdsSle1Opt, "GdsSle1Opt", QStringLiteral("설정")},
            {&GdsSle2Opt, "GdsSle2Opt", QStringLiteral("해제")}});

    // Four columns, because the promotion period needs caption, start date, tilde and end date
    // side by side.
    startRows(4);
    addRow(QStringLiteral("상품번호"), GdsNoLbl);
    addRow(QStringLiteral("바코드"), GdsBarcodeTxt, BarLenLbl);
    addRow(QStringLiteral("상품명"), GdsNameTxt);
    addRow(QStringLiteral("규격"), GdsKygTxt);
    addRow(QStringLiteral("입수"), GdsBoxTxt);
    addRow(QStringLiteral("매입가"), GdsDangaTxt);
    addRow(QStringLiteral("판매가"), GdsMechTxt);
    addRow(QStringLiteral("할인가"), GdsMech2Txt);
    QGridLayout *grid = rows();
    grid->addWidget(new QLabel(QStringLiteral("행사기간"), this), row(), 0);
    grid->addWidget(GdsStDateTxt, row(), 1);
    grid->addWidget(new QLabel(QStringLiteral("~"), this), row(), 2, Qt::AlignCenter);
    grid->addWidget(GdsEdDateTxt, row(), 3);
    // The period row is placed by hand rather than by addRow, so the row counter must be advanced
    // here or the next row would land on top of it.
    ++row();
    addRow(QStringLiteral("행사가"), GdsSaleTxt);
    addWideRow(GdsTaxFra);
    addWideRow(GdsSleFra);
    finishRows(620, 700);

    // Bound by reference to the global buffer, so two goods windows open at once would share the
    // same fields.
    GdsCodeRec &e = gGdsCodeEdit;
    bindText(GdsBarcodeTxt, e.GcdBarcode, goodsBarcodeField);
    limitBytes(GdsBarcodeTxt, BarcodeBytes);
    bindText(GdsNameTxt, e.GcdName, zem::masters::GoodsNameBytes);
    bindText(GdsKygTxt, e.GcdKyg, zem::masters::GoodsSpecBytes);
    // Pack quantity and purchase price take the two-decimal field and format, while the selling,
    // discount and promotion prices take the whole-number ones. showBuffer uses the same
    // formatters, so a value looks alike when loaded and when edited.
    bindMoney(GdsBoxTxt, e.GcdBoxSu, dec2Field, CurFmtDec2);
    bindMoney(GdsDangaTxt, e.GcdDanga, dec2Field, CurFmtDec2);
    bindMoney(GdsMechTxt, e.GcdMech, intField, CurFmtInt);
    bindMoney(GdsMech2Txt, e.GcdMech2, intField, CurFmtInt);
    bindText(GdsStDateTxt, e.GcdStDtSale, dateField);
    bindText(GdsEdDateTxt, e.GcdEdDtSale, dateField);
    bindMoney(GdsSaleTxt, e.GcdSalega, intField, CurFmtInt);
    connect(GdsBarcodeTxt, &QLineEdit::textChanged, this, &GdsForm::GdsBarcodeTxt_Change);
}

void GdsForm::GdsBarcodeTxt_Change()
{
    // Runs on each text change, including the setText in showBuffer, so the length shown follows
    // loaded barcodes as well as typed ones.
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

void GdsForm::setGoodsMoves(std::initializer_list<QWidget *> chain)
{
    // The chain comes first because the two calls after it replace the moves of single boxes; the
    // targets are given in the order Enter, Down, Up.
    setChain(chain);
    // The promotion dates and price: Down from the start date skips the end date, and Up
    // from the price goes back to the start date.
    setMoves(GdsStDateTxt, {GdsEdDateTxt, GdsSaleTxt, GdsMech2Txt});
    setMoves(GdsSaleTxt, {ZemEnterBtn, ZemEnterBtn, GdsStDateTxt});
}

void GdsForm::showSaleSel(qint32 saleSel)
{
    // Turns the stored value into a button position: 9 selects the third button, 1 the second, and
    // other values the first.
    checkOption({GdsSle0Opt, GdsSle1Opt, GdsSle2Opt}, saleSel == 9 ? 2 : saleSel == 1 ? 1 : 0);
}

qint32 GdsForm::chosenSaleSel() const
{
    const qint32 chosen = checkedOption({GdsSle0Opt, GdsSle1Opt, GdsSle2Opt});
    // The reverse of showSaleSel: position 2 is stored as 9, while 0 and 1 are stored unchanged.
    return chosen == 2 ? 9 : chosen;
}

} // namespace zem::masters
