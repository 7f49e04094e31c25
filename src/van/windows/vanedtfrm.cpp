/*
 * Lets a supervisor-approved cashier key in, by hand, a card or cash-receipt approval, or its
 * cancel. Each open function clears a shared result flag, asks for the password, runs its window
 * modally and returns the flag. The amount and the cancel mode come from shared globals that must
 * be set before opening, because the window constructors read them. A common base supplies the
 * buttons, the key stepping and the confirm step, while each window builds its boxes and their
 * order. Confirming hands the typed texts to an outside check, whose answer either closes the
 * window or picks the box to correct.
 */
#include "van/windows/vanedtfrm.h"

#include "app/common/passwordfrm.h"
#include "app/common/ui.h"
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
#include <QRegularExpressionValidator>

using namespace zem::ui;

namespace {

// An input box of digits only, light yellow while focused.
QLineEdit *digitBox(zem::ui::ZemForm *window, zem::ui::FormEvents &events, const char *name)
{
    auto *box = make<QLineEdit>(window, name);
    box->setMinimumHeight(40);
    box->setFont(tillFont(14));
    // The pattern also accepts an empty text, so a missing entry is caught only by the check at
    // confirm. The box owns the validator and deletes it with itself.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    events.onGotFocus(box, [box] { setBackColor(box, ColorLightYellow); });
    events.onLostFocus(box, [box] { setBackColor(box, ColorWhite); });
    return box;
}

// Disabled, so it takes neither focus nor typing: only code fills it, and it must stay out of
// m_order.
QLineEdit *displayBox(QWidget *window, const char *name)
{
    auto *box = make<QLineEdit>(window, name);
    box->setEnabled(false);
    box->setMinimumHeight(40);
    box->setFont(tillFont(14));
    return box;
}

QPushButton *button(QWidget *window, const char *name, const QString &text)
{
    auto *control = make<QPushButton>(window, name);
    control->setText(text);
    control->setMinimumSize(140, 60);
    return control;
}

QLabel *caption(QWidget *window, const QString &text)
{
    auto *label = new QLabel(text, window);
    label->setFont(tillFont(13, true));
    return label;
}

// Trims a box on leaving and cuts it to its width in bytes.
void cutOnLeave(zem::ui::FormEvents &events, QLineEdit *box, qint32 bytes)
{
    // Typing may run past the width; the cut comes only when focus leaves. With 8 bytes,
    // "202401159" becomes "20240115". Trimming comes first, so outer blanks do not use up the
    // width.
    events.onLostFocus(box, [box, bytes] {
        setBackColor(box, ColorWhite);
        box->setText(StrLeftB(StrSqlSafeTrim(box->text()), bytes));
    });
}

bool supervisorAllows(QWidget *parent)
{
    // Asked anew on each call; no earlier permission is remembered.
    return zem::supervisorCodeMatches(askPassword(parent));
}

} // namespace

// The bare caption is kept because loadAmount() builds the title from it plus a suffix.
VanEdtForm::VanEdtForm(const char *name, const QString &caption, QWidget *parent)
    : ZemForm(name, caption, parent)
    , m_caption(caption)
{
}

// Called by a window's constructor once its grid is filled. The controls listed, plus the two
// buttons added here, are the ones whose keys reach boxKeyDown(); a control left out would not
// close the window on Escape through it.
void VanEdtForm::finishLayout(
    QGridLayout *grid, int height, std::initializer_list<QWidget *> controls)
{
    ZemEnterBtn = button(this, "ZemEnterBtn", QStringLiteral("확인"));
    ZemExitBtn = button(this, "ZemExitBtn", QStringLiteral("취소"));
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
    for (QWidget *control : routed) {
        // The cast gives nullptr for a button or check box, so those still get Escape and a
        // window's own keys but no stepping between boxes.
        events().onKeyDown(control, [this, control](int key, auto) {
            return boxKeyDown(qobject_cast<QLineEdit *>(control), key);
        });
    }
}

void VanEdtForm::loadAmount(QLabel *label, QLineEdit *box, const Money &amount, bool cancel)
{
    m_busy = false;
    box->setText(CurFmtInt(amount, 0));
    setWindowTitle(m_caption + (cancel ? QStringLiteral(" (취소)") : QStringLiteral(" (승인)")));
    label->setText(cancel ? QStringLiteral("취소금액") : QStringLiteral("승인금액"));
    setForeColor(label, cancel ? ColorRed : ColorBlack);
}

// Enter and Down move on through the boxes (Down wraps, Enter ends on "확인"), Up moves back.
bool VanEdtForm::boxKeyDown(QLineEdit *box, int key)
{
    if (key == Qt::Key_Escape) {
        Unload();
        return true;
    }
    // Anything outside m_order ends here with false, the key not taken.
    const qsizetype at = box ? m_order.indexOf(box) : -1;
    if (at < 0)
        return false;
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
        // Up wraps too: with the five card boxes, index 0 goes to index 4.
        m_order[at == 0 ? m_order.size() - 1 : at - 1]->setFocus();
        return true;
    }
    return false;
}

// The check answers 0 when all is accepted, which closes the window, or the position of the faulty
// box counted from 1. In the card window 3 focuses m_order[2], the approval number. A number past
// the last box leaves the focus where it is.
void VanEdtForm::accept(const std::function<qint32()> &check)
{
    if (m_busy)
        return;
    // If the check runs an event loop of its own, a second click on the button returns at once
    // instead of starting another check.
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
    CardNoTxt = digitBox(this, events(), "CardNoTxt");
    CardGumLbl = make<QLabel>(this, "CardGumLbl");
    CardGumLbl->setFont(tillFont(13, true));
    CardGumTxt = displayBox(this, "CardGumTxt");
    CardGbnTxt = digitBox(this, events(), "CardGbnTxt");
    CardCmitNoTxt = digitBox(this, events(), "CardCmitNoTxt");
    CardCmitDateTxt = digitBox(this, events(), "CardCmitDateTxt");
    CardComNoTxt = digitBox(this, events(), "CardComNoTxt");
    CardComNameTxt = displayBox(this, "CardComNameTxt");
    CardComHelpBtn = button(this, "CardComHelpBtn", QStringLiteral("카드사F1"));

    auto *grid = new QGridLayout;
    grid->addWidget(caption(this, QStringLiteral("카드번호")), 0, 0);
    grid->addWidget(CardNoTxt, 0, 1, 1, 2);
    grid->addWidget(CardGumLbl, 1, 0);
    grid->addWidget(CardGumTxt, 1, 1, 1, 2);
    grid->addWidget(caption(this, QStringLiteral("할부개월")), 2, 0);
    grid->addWidget(CardGbnTxt, 2, 1);
    grid->addWidget(caption(this, QStringLiteral("공백(00)은 일시불")), 2, 2);
    grid->addWidget(caption(this, QStringLiteral("승인번호")), 3, 0);
    grid->addWidget(CardCmitNoTxt, 3, 1, 1, 2);
    grid->addWidget(caption(this, QStringLiteral("승인일자")), 4, 0);
    grid->addWidget(CardCmitDateTxt, 4, 1, 1, 2);
    grid->addWidget(CardComHelpBtn, 5, 0);
    grid->addWidget(CardComNoTxt, 5, 1);
    grid->addWidget(CardComNameTxt, 5, 2);
    // The company button is routed for Escape but is not in m_order, so Enter and the arrows do
    // not step from it.
    finishLayout(grid, 460,
        {CardNoTxt, CardGbnTxt, CardCmitNoTxt, CardCmitDateTxt, CardComNoTxt, CardComHelpBtn});

    // accept() reads the result of VanCardEdtAccept as a position in this list, so reordering it
    // would send the cashier to the wrong box.
    m_order = {CardNoTxt, CardGbnTxt, CardCmitNoTxt, CardCmitDateTxt, CardComNoTxt};
    cutOnLeave(events(), CardNoTxt, 16);
    cutOnLeave(events(), CardCmitNoTxt, 10);
    cutOnLeave(events(), CardCmitDateTxt, 8);
    events().onLostFocus(CardGbnTxt, [this] {
        setBackColor(CardGbnTxt, ColorWhite);
        // A cancel puts back the instalments of the shared request whatever the box holds; an
        // approval takes the typed months.
        const qint32 months
            = giVanCardCancel == 1 ? giSetVanCardHalbu : StrToLng(CardGbnTxt->text());
        CardGbnTxt->setText(LngFmt2(months, 0));
    });
    events().onLostFocus(CardComNoTxt, [this] {
        setBackColor(CardComNoTxt, ColorWhite);
        VanCardEdtComName();
    });
    connect(CardComHelpBtn, &QPushButton::clicked, this, &VanCardEdtFrm::VanCardEdtComLookup);
    // Comes last, since it fills boxes that must exist by then.
    Form_Load();
}

void VanCardEdtFrm::Form_Load()
{
    giVanCardEdtOk = 0;
    const bool cancel = giVanCardCancel == 1;
    loadAmount(CardGumLbl, CardGumTxt, giSetVanCardHab, cancel);
    if (cancel) {
        CardGbnTxt->setText(LngFmt2(giSetVanCardHalbu, 0));
        // Read-only rather than disabled: the box can still take focus, so Enter and the arrows
        // pass through it.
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

void VanCardEdtFrm::VanCardEdtComName()
{
    // Only the first four bytes count, so "12345" is looked up as 1234, and the box is rewritten
    // with the number really used.
    const qint32 number = StrToLng(StrLeftB(StrTrim(CardComNoTxt->text()), 4));
    CardComNoTxt->setText(LngFmt4(number, 0));
    // Cleared before the lookup, so an unknown number shows no name instead of the previous one.
    CardComNameTxt->clear();
    if (LoadExtCode(Money(), number))
        CardComNameTxt->setText(gExtCode.EcdName);
}

void VanCardEdtFrm::VanCardEdtComLookup()
{
    // The card-company list window is not built; the number is typed and its name looked up.
    giExtHelpNo = 0;
    // Leaving the box again runs VanCardEdtComName(), which fills in the name.
    CardComNoTxt->setFocus();
}

void VanCardEdtFrm::ZemEnterBtn_Click()
{
    // Moving the focus to the button runs the leave handler of the box just left, so its text is
    // already cut or reformatted when it is read here.
    accept([this] {
        return zem::VanCardEdtAccept(CardNoTxt->text(), CardGbnTxt->text(),
            CardCmitNoTxt->text(), CardCmitDateTxt->text(), CardComNoTxt->text(),
            CardComNameTxt->text());
    });
}

VanMoneyEdtFrm::VanMoneyEdtFrm(QWidget *parent)
    : VanEdtForm("VanMoneyEdtFrm", QStringLiteral("수기-현금영수승인"), parent)
{
    MnyNoTxt = digitBox(this, events(), "MnyNoTxt");
    MnyGumLbl = make<QLabel>(this, "MnyGumLbl");
    MnyGumLbl->setFont(tillFont(13, true));
    MnyGumTxt = displayBox(this, "MnyGumTxt");
    MnyCmitNoTxt = digitBox(this, events(), "MnyCmitNoTxt");
    MnyCmitDateTxt = digitBox(this, events(), "MnyCmitDateTxt");
    MnySaupChk = make<QCheckBox>(this, "MnySaupChk");
    MnySaupChk->setText(QStringLiteral("사업자"));
    MnySaupChk->setFont(tillFont(13, true));

    auto *grid = new QGridLayout;
    grid->addWidget(caption(this, QStringLiteral("입력번호")), 0, 0);
    grid->addWidget(MnyNoTxt, 0, 1, 1, 2);
    grid->addWidget(MnyGumLbl, 1, 0);
    grid->addWidget(MnyGumTxt, 1, 1, 1, 2);
    grid->addWidget(caption(this, QStringLiteral("승인번호")), 2, 0);
    grid->addWidget(MnyCmitNoTxt, 2, 1, 1, 2);
    grid->addWidget(caption(this, QStringLiteral("승인일자")), 3, 0);
    grid->addWidget(MnyCmitDateTxt, 3, 1, 1, 2);
    grid->addWidget(caption(this, QStringLiteral("구분F2")), 4, 0);
    grid->addWidget(MnySaupChk, 4, 1);
    grid->addWidget(caption(this, QStringLiteral("F2 : 사업자 선택, F7 : 취소")), 4, 2);
    finishLayout(grid, 400, {MnyNoTxt, MnyCmitNoTxt, MnyCmitDateTxt, MnySaupChk});

    // Positions 1 to 3 for the result of VanMoneyEdtAccept; the check box has none and is reached
    // by F2, F7 or the mouse.
    m_order = {MnyNoTxt, MnyCmitNoTxt, MnyCmitDateTxt};
    cutOnLeave(events(), MnyNoTxt, 16);
    cutOnLeave(events(), MnyCmitNoTxt, 10);
    cutOnLeave(events(), MnyCmitDateTxt, 8);
    // clicked comes from the user's action, not from setChecked(), so code that sets the box calls
    // MnySaupChk_Click() itself to keep the colour in step.
    connect(MnySaupChk, &QCheckBox::clicked, this, &VanMoneyEdtFrm::MnySaupChk_Click);
    Form_Load();
}

void VanMoneyEdtFrm::Form_Load()
{
    giVanMoneyEdtOk = 0;
    const bool cancel = giVanMoneyCancel == 1;
    loadAmount(MnyGumLbl, MnyGumTxt, giSetVanMoneyHab, cancel);
    if (cancel) {
        MnySaupChk->setChecked(giSetVanMoneySaupChk == 1);
        // A cancel keeps the business mark of the shared request; disabling the box also stops F2
        // and F7 from changing it.
        MnySaupChk->setEnabled(false);
    }
    MnySaupChk_Click();
}

void VanMoneyEdtFrm::Form_Activate()
{
    MnyNoTxt->setFocus();
}

bool VanMoneyEdtFrm::boxKeyDown(QLineEdit *box, int key)
{
    // Both keys work from every routed control and count as taken even when the check box is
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
    // setChecked() would change a disabled box as well, so the lock of a cancel has to be tested
    // here.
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
    // Zeroed before the password, so a refusal leaves no earlier success in the flag. This code
    // writes only 0 to it; another value must be set while the window runs.
    giVanCardEdtOk = 0;
    if (!supervisorAllows(parent))
        return 0;
    VanCardEdtFrm window(parent);
    window.exec();
    return giVanCardEdtOk;
}

qint32 openVanMoneyEdt(QWidget *parent)
{
    // Same order as for the card: without this reset, a refused password would return 0 but leave
    // an old value in the global for other readers.
    giVanMoneyEdtOk = 0;
    if (!supervisorAllows(parent))
        return 0;
    VanMoneyEdtFrm window(parent);
    window.exec();
    return giVanMoneyEdtOk;
}
