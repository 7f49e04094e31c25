#include "masters/cstform.h"

#include "app/common/ui.h"
#include "foundation/text.h"
#include "masters/masterfields.h"
#include "records/customers.h"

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

    CstSetFra = make<QGroupBox>(this, "CstSetFra");
    CstSetFra->setTitle(QStringLiteral("상태"));
    CstSet0Opt = make<QRadioButton>(CstSetFra, "CstSet0Opt");
    CstSet0Opt->setText(QStringLiteral("정상"));
    CstSet1Opt = make<QRadioButton>(CstSetFra, "CstSet1Opt");
    CstSet1Opt->setText(QStringLiteral("삭제"));
    CstSet2Opt = make<QRadioButton>(CstSetFra, "CstSet2Opt");
    CstSet2Opt->setText(QStringLiteral("중지"));
    CstSet3Opt = make<QRadioButton>(CstSetFra, "CstSet3Opt");
    CstSet3Opt->setText(QStringLiteral("보류"));
    auto *statusLayout = new QHBoxLayout(CstSetFra);
    for (QRadioButton *option : {CstSet0Opt, CstSet1Opt, CstSet2Opt, CstSet3Opt})
        statusLayout->addWidget(option);
    makeButtons();

    auto *grid = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const QString &label, QWidget *field, QWidget *beside = nullptr) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(field, row, 1, 1, beside != nullptr ? 1 : 2);
        if (beside != nullptr)
            grid->addWidget(beside, row, 2);
        ++row;
    };
    addRow(QStringLiteral("고객번호"), CstNoLbl);
    addRow(QStringLiteral("고객명"), CstNameTxt);
    addRow(QStringLiteral("상호"), CstCompTxt);
    addRow(QStringLiteral("바코드"), CstBarcodeTxt, BarLenLbl);
    addRow(QStringLiteral("전화번호"), CstTeleTxt);
    addRow(QStringLiteral("핸드폰"), CstHpTxt);
    addRow(QStringLiteral("주소"), CstJusoTxt);
    addRow(QStringLiteral("판매점수"), CstJumsuTxt);
    addRow(QStringLiteral("최종방문"), CstLpDateTxt);
    grid->addWidget(CstSetFra, row++, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ZemEnterBtn);
    buttons->addWidget(ZemExitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(620, 600);

    CstCodeRec &e = gCstCodeEdit;
    const auto textBox = [this](QLineEdit *box, QString &field, qint32 width) {
        addBox(box, [box, &field, width] {
            field = StrSqlSafeB(box->text(), width);
            box->setText(field);
        });
    };
    textBox(CstNameTxt, e.CcdName, 30);
    textBox(CstCompTxt, e.CcdEmail, 30);
    textBox(CstTeleTxt, e.CcdTel, 20);
    textBox(CstHpTxt, e.CcdHp, 20);
    textBox(CstJusoTxt, e.CcdJuso, 50);
    connect(CstBarcodeTxt, &QLineEdit::textChanged, this, &CstForm::CstBarcodeTxt_Change);
}

void CstForm::CstBarcodeTxt_Change()
{
    BarLenLbl->setText(barcodeLength(CstBarcodeTxt->text()));
}

bool CstForm::requiredGiven()
{
    const CstCodeRec &e = gCstCodeEdit;
    for (auto [field, box] : {std::pair {&e.CcdName, CstNameTxt}, std::pair {&e.CcdHp, CstHpTxt},
             std::pair {&e.CcdJuso, CstJusoTxt}}) {
        if (field->isEmpty()) {
            focusBox(box);
            return false;
        }
    }
    return true;
}

qint32 CstForm::chosenStatus() const
{
    const QRadioButton *options[] = {CstSet0Opt, CstSet1Opt, CstSet2Opt, CstSet3Opt};
    for (qint32 i = 0; i < 4; ++i) {
        if (options[i]->isChecked())
            return i;
    }
    return 0;
}

} // namespace zem::masters
