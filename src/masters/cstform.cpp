/*
 * Builds the rows and status options common to the customer windows and ties the text boxes to the
 * global gCstCodeEdit. A derived window fills the record and the boxes after this constructor has
 * run, then uses requiredGiven and chosenStatus when it saves. Number, points, last visit, barcode
 * and status are not bound, so the derived window moves them itself.
 */
#include "masters/cstform.h"

#include "app/common/bytelimit.h"
#include "app/common/ui.h"
#include "masters/masterfields.h"
#include "records/customers.h"
#include "schema/catalogue.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace zem::ui;

namespace zem::masters {

CstForm::CstForm(const char *name, const QString &caption, QWidget *parent)
    : MasterForm(name, caption, parent)
{
    CstNoLbl = make<QLabel>(this, "CstNoLbl");
    CstNameTxt = make<QLineEdit>(this, "CstNameTxt");
    CstCompTxt = make<QLineEdit>(this, "CstCompTxt");
    CstBarcodeTxt = make<QLineEdit>(this, "CstBarcodeTxt");
    BarLenLbl = make<QLabel>(this, "BarLenLbl");
    CstTeleTxt = make<QLineEdit>(this, "CstTeleTxt");
    CstHpTxt = make<QLineEdit>(this, "CstHpTxt");
    CstJusoTxt = make<QLineEdit>(this, "CstJusoTxt");
    CstJumsuTxt = make<QLineEdit>(this, "CstJumsuTxt");
    CstLpDateTxt = make<QLineEdit>(this, "CstLpDateTxt");
    for (QLineEdit *display : {CstJumsuTxt, CstLpDateTxt}) {
        display->setReadOnly(true);
        display->setFocusPolicy(Qt::NoFocus);
    }
    CstJumsuTxt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    CstSetFra = makeOptions("CstSetFra", QStringLiteral("상태"),
        {{&CstSet0Opt, "CstSet0Opt", QStringLiteral("정상")},
            {&CstSet1Opt, "CstSet1Opt", QStringLiteral("삭제")},
            {&CstSet2Opt, "CstSet2Opt", QStringLiteral("중지")},
            {&CstSet3Opt, "CstSet3Opt", QStringLiteral("보류")}});

    startRows(3);
    addRow(QStringLiteral("고객번호"), CstNoLbl);
    addRow(QStringLiteral("고객명"), CstNameTxt);
    addRow(QStringLiteral("상호"), CstCompTxt);
    addRow(QStringLiteral("바코드"), CstBarcodeTxt, BarLenLbl);
    addRow(QStringLiteral("전화번호"), CstTeleTxt);
    addRow(QStringLiteral("핸드폰"), CstHpTxt);
    addRow(QStringLiteral("주소"), CstJusoTxt);
    addRow(QStringLiteral("판매점수"), CstJumsuTxt);
    addRow(QStringLiteral("최종방문"), CstLpDateTxt);
    addWideRow(CstSetFra);
    finishRows(620, 600);

    CstCodeRec &e = gCstCodeEdit;
    const auto stored = [](const char *column) {
        return columnWidth(QStringLiteral("CstCode"), QLatin1String(column));
    };
    // Each box gets the width of its column in CstCode as its limit. The box labelled as the trade
    // name is bound to CcdEmail, so that text lives in the e-mail field.
    bindText(CstNameTxt, e.CcdName, stored("CcdName"));
    bindText(CstCompTxt, e.CcdEmail, stored("CcdEMail"));
    bindText(CstTeleTxt, e.CcdTel, stored("CcdTel"));
    bindText(CstHpTxt, e.CcdHp, stored("CcdHp"));
    bindText(CstJusoTxt, e.CcdJuso, stored("CcdJuso"));
    limitBytes(CstBarcodeTxt, BarcodeBytes);
    // Connected here, before a derived window sets the barcode, so the length label follows that
    // first text too.
    connect(CstBarcodeTxt, &QLineEdit::textChanged, this, &CstForm::CstBarcodeTxt_Change);
}

void CstForm::CstBarcodeTxt_Change()
{
    BarLenLbl->setText(barcodeLength(CstBarcodeTxt->text()));
}

// Tests the bound fields of the record, not the boxes. The order of the list decides which empty
// box gets the focus.
bool CstForm::requiredGiven()
{
    const CstCodeRec &e = gCstCodeEdit;
    return MasterForm::requiredGiven(
        {{&e.CcdName, CstNameTxt}, {&e.CcdHp, CstHpTxt}, {&e.CcdJuso, CstJusoTxt}});
}

void CstForm::showStatus(qint32 status)
{
    // Keep these four in the same order as in chosenStatus.
    checkOption({CstSet0Opt, CstSet1Opt, CstSet2Opt, CstSet3Opt}, status);
}

qint32 CstForm::chosenStatus() const
{
    return checkedOption({CstSet0Opt, CstSet1Opt, CstSet2Opt, CstSet3Opt});
}

} // namespace zem::masters
