/*
 * Takes an approval typed in by hand, for a card or a cash receipt. An opener clears the answer
 * flag, asks for the supervisor code and only then runs the window modally, returning the flag
 * afterwards. The shared base walks the focus through m_order and runs the check on confirmation;
 * each derived window makes its own boxes, fills m_order and passes its texts to the check.
 * Whether the request is an approval or a cancel comes from run-state globals.
 */
#include "cardwindows/vanedtfrm.h"

#include "app/common/passwordfrm.h"
#include "app/common/ui.h"
#include "cardwindows/exthelpfrm.h"
#include "cardwindows/cardcontrols.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"
#include "records/companies.h"
#include "session/logon.h"
#include "van/common/vandialogs.h"
#include "van/common/vantranrec.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace zem::ui;

namespace {

bool supervisorAllows(QWidget *parent)
{
    return zem::supervisorCodeMatches(askPassword(parent));
}

} // namespace

VanEdtForm::VanEdtForm(const char *name, const QString &caption, QWidget *parent)
    : ZemForm(name, caption, parent)
    , m_caption(caption)
{
}

void VanEdtForm::finishLayout(
    QGridLayout *grid, int height, std::initializer_list<QWidget *> controls)
{
    ZemEnterBtn = vanButton(this, "ZemEnterBtn", QStringLiteral("확인"));
    ZemExitBtn = vanButton(this, "ZemExitBtn", QStringLiteral("취소"));
    connect(ZemEnterBtn, &QPushButton::clicked, this, [this] { ZemEnterBtn_Click(); });
    connect(ZemExitBtn, &QPushButton::clicked, this, &VanEdtForm::Unload);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ZemEnterBtn);
    buttons->addWidget(ZemExitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(560, height);
    QList<QWidget *> routed(controls);
    routed << ZemEnterBtn << ZemExitBtn;
    // A control that is no line edit becomes null in the cast, so boxKeyDown still sees its Esc
    // and function keys but finds no place for it in the order. The call is virtual, so the
    // derived window's keys are tried first.
    for (QWidget *control : routed) {
        events().onKeyDown(control, [this, control](int key, auto) {
            return boxKeyDown(qobject_cast<QLineEdit *>(control), key);
        });
    }
}

void VanEdtForm::loadAmount(QLabel *label, QLineEdit *box, const Money &amount, bool cancel)
{
    m_busy = false;
    box->setText(CurFmtInt(amount, 0));
    vanShowMode(this, label, cancel, m_caption);
}

// Enter and Down move on through the boxes (Down wraps, Enter ends on "확인"), Up moves back.
bool VanEdtForm::boxKeyDown(QLineEdit *box, int key)
{
    if (key == Qt::Key_Escape) {
        Unload();
        return true;
    }
    // Buttons and the check box give -1 and come back as not handled, which leaves Enter and the
    // arrows to the control itself.
    const qsizetype at = box ? m_order.indexOf(box) : -1;
    if (at < 0)
        return false;
    // With five boxes, at index 4 Enter goes to the confirm button while Down goes to index 0, and
    // Up from index 0 goes to index 4.
    const bool last = at == m_order.size() - 1;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (last)
            ZemEnterBtn->setFocus();
        else
            m_order[at + 1]->setFocus();
        return true;
    }
    if (key == Qt::Key_Down) {
        m_order[last ? 0 : at + 1]->setFocus();
        return true;
    }
    if (key == Qt::Key_Up) {
        m_order[at == 0 ? m_order.size() - 1 : at - 1]->setFocus();
        return true;
    }
    return false;
}

// A positive answer puts the focus in the box at that place: 3 goes to index 2 of m_order. A
// number beyond the list closes nothing and leaves the focus where it is.
void VanEdtForm::accept(const std::function<qint32()> &check)
{
    if (m_busy)
        return;
    // Held while the check runs, so a second confirmation arriving from inside it, for instance
    // through the event loop of a message window, returns at once instead of checking twice.
    m_busy = true;
    const qint32 missing = check();
    m_busy = false;
    if (missing == 0)
        Unload();
    else if (missing <= m_order.size())
        m_order[missing - 1]->setFocus();
}

VanCardEdtFrm::VanCardEdtFrm(QWidget *parent)
    : VanEdtForm("VanCardEdtFrm", QStringLiteral("수기-카드승인"), parent)
{
    CardNoTxt = vanDigitBox(this, events(), "CardNoTxt");
    CardGumLbl = make<QLabel>(this, "CardGumLbl");
    CardGumLbl->setFont(tillFont(13, true));
    CardGumTxt = vanDisplayBox(this, "CardGumTxt");
    CardGbnTxt = vanDigitBox(this, events(), "CardGbnTxt");
    CardCmitNoTxt = vanDigitBox(this, events(), "CardCmitNoTxt");
    CardCmitDateTxt = vanDigitBox(this, events(), "CardCmitDateTxt");
    CardComNoTxt = vanDigitBox(this, events(), "CardComNoTxt");
    CardComNameTxt = vanDisplayBox(this, "CardComNameTxt");
    CardComHelpBtn = vanButton(this, "CardComHelpBtn", QStringLiteral("카드사F1"));

    auto *grid = new QGridLayout;
    grid->addWidget(vanCaption(this, QStringLiteral("카드번호")), 0, 0);
    grid->addWidget(CardNoTxt, 0, 1, 1, 2);
    grid->addWidget(CardGumLbl, 1, 0);
    grid->addWidget(CardGumTxt, 1, 1, 1, 2);
    grid->addWidget(vanCaption(this, QStringLiteral("할부개월")), 2, 0);
    grid->addWidget(CardGbnTxt, 2, 1);
    grid->addWidget(vanCaption(this, QStringLiteral("공백(00)은 일시불")), 2, 2);
    grid->addWidget(vanCaption(this, QStringLiteral("승인번호")), 3, 0);
    grid->addWidget(CardCmitNoTxt, 3, 1, 1, 2);
    grid->addWidget(vanCaption(this, QStringLiteral("승인일자")), 4, 0);
    grid->addWidget(CardCmitDateTxt, 4, 1, 1, 2);
    grid->addWidget(CardComHelpBtn, 5, 0);
    grid->addWidget(CardComNoTxt, 5, 1);
    grid->addWidget(CardComNameTxt, 5, 2);
    finishLayout(grid, 460,
        {CardNoTxt, CardGbnTxt, CardCmitNoTxt, CardCmitDateTxt, CardComNoTxt, CardComHelpBtn});

    // The check's answer is a position in this list, so its order must stay in step with
    // VanCardEdtAccept: 5 puts the focus in CardComNoTxt. The help button is left out and is
    // therefore skipped by Enter and the arrows.
    m_order = {CardNoTxt, CardGbnTxt, CardCmitNoTxt, CardCmitDateTxt, CardComNoTxt};
    vanCutOnLeave(events(), CardNoTxt, 16);
    vanCutOnLeave(events(), CardCmitNoTxt, 10);
    vanCutOnLeave(events(), CardCmitDateTxt, 8);
    // In a cancel, whatever the box holds is replaced by giSetVanCardHalbu, so the instalment
    // months stay those of the request; otherwise the typed text is normalised by way of a number.
    events().onLostFocus(CardGbnTxt, [this] {
        setBackColor(CardGbnTxt, ColorWhite);
        const qint32 months
            = giVanCardCancel == 1 ? giSetVanCardHalbu : StrToLng(CardGbnTxt->text());
        CardGbnTxt->setText(LngFmt2(months, 0));
    });
    events().onLostFocus(CardComNoTxt, [this] {
        setBackColor(CardComNoTxt, ColorWhite);
        VanCardEdtComName();
    });
    connect(CardComHelpBtn, &QPushButton::clicked, this, &VanCardEdtFrm::VanCardEdtComLookup);
    Form_Load();
}

// Runs from the constructor after the boxes exist, because it writes into them. The answer flag
// starts at 0, so leaving by Esc or the exit button reports no approval.
void VanCardEdtFrm::Form_Load()
{
    giVanCardEdtOk = 0;
    m_lookupBusy = false;
    const bool cancel = giVanCardCancel == 1;
    loadAmount(CardGumLbl, CardGumTxt, giSetVanCardHab, cancel);
    if (cancel) {
        CardGbnTxt->setText(LngFmt2(giSetVanCardHalbu, 0));
        CardGbnTxt->setReadOnly(true);
    }
}

void VanCardEdtFrm::Form_Activate()
{
    CardNoTxt->setFocus();
}

bool VanCardEdtFrm::boxKeyDown(QLineEdit *box, int key)
{
    if (box == CardComNoTxt && key == Qt::Key_F1) {
        VanCardEdtComLookup();
        return true;
    }
    return VanEdtForm::boxKeyDown(box, key);
}

// Rewrites the number from what could be read and clears the name before looking it up, so an
// unknown company shows an empty name rather than the one found before.
void VanCardEdtFrm::VanCardEdtComName()
{
    const qint32 number = StrToLng(StrLeftB(StrTrim(CardComNoTxt->text()), 4));
    CardComNoTxt->setText(LngFmt4(number, 0));
    CardComNameTxt->clear();
    if (LoadExtCode(Money(), number))
        CardComNameTxt->setText(gExtCode.EcdName);
}

void VanCardEdtFrm::VanCardEdtComLookup()
{
    giExtHelpNo = 0;
    // A second F1 or click while the help window is open is dropped, so this form runs one help
    // window at a time.
    if (m_lookupBusy)
        return;
    m_lookupBusy = true;
    const qint32 number = openExtHelpFrm(this);
    m_lookupBusy = false;
    // With 0 the number and name stay as they were and the focus returns to the number. Otherwise
    // both come from the help window's answer.
    if (number == 0) {
        CardComNoTxt->setFocus();
        return;
    }
    CardComNoTxt->setText(LngFmt4(number, 0));
    CardComNameTxt->setText(gsExtHelpName);
    ZemEnterBtn->setFocus();
}

void VanCardEdtFrm::ZemEnterBtn_Click()
{
    accept([this] {
        return zem::VanCardEdtAccept(CardNoTxt->text(), CardGbnTxt->text(), CardCmitNoTxt->text(),
            CardCmitDateTxt->text(), CardComNoTxt->text(), CardComNameTxt->text());
    });
}

VanMoneyEdtFrm::VanMoneyEdtFrm(QWidget *parent)
    : VanEdtForm("VanMoneyEdtFrm", QStringLiteral("수기-현금영수승인"), parent)
{
    MnyNoTxt = vanDigitBox(this, events(), "MnyNoTxt");
    MnyGumLbl = make<QLabel>(this, "MnyGumLbl");
    MnyGumLbl->setFont(tillFont(13, true));
    MnyGumTxt = vanDisplayBox(this, "MnyGumTxt");
    MnyCmitNoTxt = vanDigitBox(this, events(), "MnyCmitNoTxt");
    MnyCmitDateTxt = vanDigitBox(this, events(), "MnyCmitDateTxt");
    MnySaupChk = make<QCheckBox>(this, "MnySaupChk");
    MnySaupChk->setText(QStringLiteral("사업자"));
    MnySaupChk->setFont(tillFont(13, true));

    auto *grid = new QGridLayout;
    grid->addWidget(vanCaption(this, QStringLiteral("입력번호")), 0, 0);
    grid->addWidget(MnyNoTxt, 0, 1, 1, 2);
    grid->addWidget(MnyGumLbl, 1, 0);
    grid->addWidget(MnyGumTxt, 1, 1, 1, 2);
    grid->addWidget(vanCaption(this, QStringLiteral("승인번호")), 2, 0);
    grid->addWidget(MnyCmitNoTxt, 2, 1, 1, 2);
    grid->addWidget(vanCaption(this, QStringLiteral("승인일자")), 3, 0);
    grid->addWidget(MnyCmitDateTxt, 3, 1, 1, 2);
    grid->addWidget(vanCaption(this, QStringLiteral("구분F2")), 4, 0);
    grid->addWidget(MnySaupChk, 4, 1);
    grid->addWidget(vanCaption(this, QStringLiteral("F2 : 사업자 선택, F7 : 취소")), 4, 2);
    finishLayout(grid, 400, {MnyNoTxt, MnyCmitNoTxt, MnyCmitDateTxt, MnySaupChk});

    m_order = {MnyNoTxt, MnyCmitNoTxt, MnyCmitDateTxt};
    vanCutOnLeave(events(), MnyNoTxt, 16);
    vanCutOnLeave(events(), MnyCmitNoTxt, 10);
    vanCutOnLeave(events(), MnyCmitDateTxt, 8);
    connect(MnySaupChk, &QCheckBox::clicked, this, &VanMoneyEdtFrm::MnySaupChk_Click);
    Form_Load();
}

void VanMoneyEdtFrm::Form_Load()
{
    giVanMoneyEdtOk = 0;
    const bool cancel = giVanMoneyCancel == 1;
    loadAmount(MnyGumLbl, MnyGumTxt, giSetVanMoneyHab, cancel);
    // A cancel takes the business mark held in giSetVanMoneySaupChk and locks it; the F2 and F7
    // handlers test isEnabled and so leave it alone.
    if (cancel) {
        MnySaupChk->setChecked(giSetVanMoneySaupChk == 1);
        MnySaupChk->setEnabled(false);
    }
    // setChecked does not emit clicked, so the colour has to be brought in line by hand.
    MnySaupChk_Click();
}

void VanMoneyEdtFrm::Form_Activate()
{
    MnyNoTxt->setFocus();
}

bool VanMoneyEdtFrm::boxKeyDown(QLineEdit *box, int key)
{
    // Both keys work from each routed control, and count as handled even when the check box is
    // locked.
    if (key == Qt::Key_F2 || key == Qt::Key_F7) {
        if (key == Qt::Key_F2)
            VanMoneyEdtBizOn();
        else
            VanMoneyEdtBizOff();
        return true;
    }
    return VanEdtForm::boxKeyDown(box, key);
}

void VanMoneyEdtFrm::VanMoneyEdtBizOn()
{
    if (MnySaupChk->isEnabled()) {
        MnySaupChk->setChecked(true);
        MnySaupChk_Click();
    }
}

void VanMoneyEdtFrm::VanMoneyEdtBizOff()
{
    if (MnySaupChk->isEnabled()) {
        MnySaupChk->setChecked(false);
        MnySaupChk_Click();
    }
}

void VanMoneyEdtFrm::MnySaupChk_Click()
{
    setForeColor(MnySaupChk, MnySaupChk->isChecked() ? ColorRed : ColorBlack);
}

void VanMoneyEdtFrm::ZemEnterBtn_Click()
{
    accept([this] {
        return zem::VanMoneyEdtAccept(MnyNoTxt->text(), MnySaupChk->isChecked(),
            MnyCmitNoTxt->text(), MnyCmitDateTxt->text());
    });
}

qint32 openVanCardEdt(QWidget *parent)
{
    // Cleared before the code is asked, so a refusal cannot leave the answer of an earlier window
    // in the global.
    giVanCardEdtOk = 0;
    if (!supervisorAllows(parent))
        return 0;
    VanCardEdtFrm window(parent);
    window.exec();
    return giVanCardEdtOk;
}

qint32 openVanMoneyEdt(QWidget *parent)
{
    // The window's load clears this too, but a refused code never gets that far.
    giVanMoneyEdtOk = 0;
    if (!supervisorAllows(parent))
        return 0;
    VanMoneyEdtFrm window(parent);
    window.exec();
    return giVanMoneyEdtOk;
}
