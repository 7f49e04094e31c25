/*
 * Runs the approval or cancel of a cash receipt for a number that is typed, taken over from the
 * one on display or entered on the signature pad. Form_Load() fills the rows from the shared
 * giSetVanMoney values and the customer's record, and firstShown() then settles which number is
 * offered, so it depends on the labels being filled. Enter leads through MoneyApprove() to the
 * base's approve(), with prepareRequest() and recordApproval() as this dialog's own steps. The pad
 * has a separate request, m_signHelper, whose answer ends in signDone(). Handlers copy the choices
 * into the globals as they are made.
 */
#include "cardwindows/dialogs/moneyfrm.h"

#include "app/common/datalabel.h"
#include "app/common/ui.h"
#include "app/common/wholetext.h"
#include "cardwindows/dialogs/tenderdialogs.h"
#include "cardwindows/vanedtfrm.h"
#include "cardwindows/cardcontrols.h"
#include "foundation/cardnetworks.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"
#include "records/customers.h"
#include "schema/catalogue.h"
#include "sale/customerdisplay.h"
#include "van/common/vandialogs.h"
#include "van/common/vantranrec.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace zem::ui;

namespace {

// The customer's number, name or stored receipt number: as wide as the widest text its
// column holds, Latin capitals included.
QLabel *infoLabel(QWidget *window, const char *name, const char *column)
{
    auto *label = make<DataLabel>(window, name);
    label->setFont(tillFont(13));
    // The frame and margin count on both sides, plus 2 pixels to spare: a text 100 wide with a
    // frame of 1 and no margin needs 100 + 2 * 1 + 2 = 104. The width comes from the table's
    // column, so it follows the schema.
    label->setMinimumWidth(widestTextWidth(label->font(),
                               zem::columnWidth(QStringLiteral("CstCode"), QLatin1String(column)))
        + 2 * (label->frameWidth() + label->margin()) + 2);
    return label;
}

} // namespace

MoneyFrm::MoneyFrm(QWidget *parent)
    : TenderForm("MoneyFrm", QStringLiteral("현금영수증승인"), zem::VanKind::Money,
        {"MnyCheckCodeLbl", "MnyCheckMsg1Lbl", "MnyCheckMsg2Lbl"},
        {&giVanMoneyOk, openVanMoneyEdt, &giVanMoneyEdtOk}, parent)
    , m_signHelper(zem::VanKind::Sign)
{
    MnyNoTxt = vanDigitBox(this, events(), "MnyNoTxt");
    MnyNoOrgLbl = vanReplyLabel(this, "MnyNoOrgLbl");
    MnyGumLbl = make<QLabel>(this, "MnyGumLbl");
    MnyGumLbl->setFont(tillFont(13, true));
    MnyGumTxt = vanDisplayBox(this, "MnyGumTxt");
    MnyCmitNoTxt = vanDisplayBox(this, "MnyCmitNoTxt");
    MnyCmitDateTxt = vanDisplayBox(this, "MnyCmitDateTxt");
    MnySaupChk = make<QCheckBox>(this, "MnySaupChk");
    MnySaupChk->setText(QStringLiteral("사업자"));
    MnySaupChk->setFont(tillFont(13, true));
    auto *reasons = new QGroupBox(QStringLiteral("취소사유 (F8)"), this);
    MnySelt1Opt = make<QRadioButton>(reasons, "MnySelt1Opt");
    MnySelt1Opt->setText(QStringLiteral("거래취소"));
    MnySelt2Opt = make<QRadioButton>(reasons, "MnySelt2Opt");
    MnySelt2Opt->setText(QStringLiteral("오류발급"));
    MnySelt3Opt = make<QRadioButton>(reasons, "MnySelt3Opt");
    MnySelt3Opt->setText(QStringLiteral("기타"));
    // A starting choice only. Checking a button from code does not raise idClicked, so
    // giSetVanMoneyCancelChk is left alone here.
    MnySelt1Opt->setChecked(true);
    auto *reasonRow = new QHBoxLayout(reasons);
    auto *reasonGroup = new QButtonGroup(this);
    qint32 reason = 0;
    for (QRadioButton *option : {MnySelt1Opt, MnySelt2Opt, MnySelt3Opt}) {
        reasonRow->addWidget(option);
        // The ids 0, 1 and 2 match the positions in the option lists below and are the values
        // stored in giSetVanMoneyCancelChk.
        reasonGroup->addButton(option, reason++);
    }
    MnySignBtn = vanButton(this, "MnySignBtn", QStringLiteral("사인패드 입력"));
    CstNoLbl = infoLabel(this, "CstNoLbl", "CcdNo");
    CstNameLbl = infoLabel(this, "CstNameLbl", "CcdName");
    CstBankLbl = infoLabel(this, "CstBankLbl", "CcdBank");
    addRow(QStringLiteral("입력번호"), MnyNoTxt, QStringLiteral("F1   F4 : 삭제"));
    addRow(QStringLiteral("기존번호F5"), MnyNoOrgLbl);
    addRow(MnyGumLbl, MnyGumTxt);
    addRow(QStringLiteral("승인번호"), MnyCmitNoTxt, QStringLiteral("9"));
    addRow(QStringLiteral("승인일자"), MnyCmitDateTxt, QStringLiteral("6,8 = (YY)YYMMDD"));
    addRow(QStringLiteral("구분F2"), MnySaupChk, QStringLiteral("F2 : 사업자 선택, F7 : 취소"));
    addRow(QStringLiteral("취소사유"), reasons);
    addRow(QStringLiteral("사인패드"), MnySignBtn, QStringLiteral("F3"));
    // The name on a line of its own: its longest does not fit beside the others.
    auto *customer = new QHBoxLayout;
    customer->addWidget(CstNoLbl);
    customer->addWidget(CstBankLbl, 1);
    addWideRow(customer);
    auto *customerName = new QHBoxLayout;
    customerName->addWidget(CstNameLbl, 1);
    addWideRow(customerName);
    finishLayout(MnyNoTxt);
    resize(640, 700);

    events().onKeyDown(MnyNoTxt, [this](int key, auto) { return MnyNoTxt_KeyDown(key); });
    events().onGotFocus(MnyNoTxt, [this] {
        setBackColor(MnyNoTxt, ColorLightYellow);
        MnyNoTxt->setCursorPosition(int(MnyNoTxt->text().size()));
    });
    events().onLostFocus(MnyNoTxt, [this] {
        setBackColor(MnyNoTxt, ColorWhite);
        // Trims before cutting to 13 bytes, so blanks don't push digits off the end.
        MnyNoTxt->setText(StrLeftB(StrSqlSafeTrim(MnyNoTxt->text()), 13));
    });
    events().onKeyDown(ZemEnterBtn, [this](int key, auto) { return ZemEnterBtn_KeyDown(key); });
    events().onKeyDown(ZemExitBtn, [this](int key, auto) { return ZemExitBtn_KeyDown(key); });
    // Follows every change of the box, so SignText also gets numbers set by MoneyOrgNoTake() and
    // signDone(), not just typed ones.
    connect(MnyNoTxt, &QLineEdit::textChanged, this,
        [](const QString &text) { SignText = StrTrim(text); });
    // Connected before Form_Load(), so that a box ticked there also gets its colour through
    // MnySaupChk_Click().
    connect(MnySaupChk, &QCheckBox::toggled, this, &MoneyFrm::MnySaupChk_Click);
    connect(reasonGroup, &QButtonGroup::idClicked, this, &MoneyFrm::MoneyReasonPick);
    connect(MnySignBtn, &QPushButton::clicked, this, &MoneyFrm::MoneySignPadNo);
    trackRequest(m_signHelper);
    // Brings in a pad answer that arrives after MoneySignPadNo() has returned.
    connect(&m_signHelper, &zem::VanRequest::finished, this, &MoneyFrm::signDone);
    Form_Load();
}

// Sets up one of two modes: a cancel shows the original approval, locks the business tick and
// leaves the reasons open, while an approval leaves the tick open and disables the reasons.
void MoneyFrm::Form_Load()
{
    m_orphanMessage = zem::VanMoneyDialogLoad();
    MnyGumTxt->setText(CurFmtInt(giSetVanMoneyHab, 0));
    const bool cancel = giVanMoneyCancel == 1;
    vanShowMode(this, MnyGumLbl, cancel, QStringLiteral("현금영수증승인"));
    if (cancel) {
        MnyCmitNoTxt->setText(giSetVanMoneyOrgCmitNo);
        MnyCmitDateTxt->setText(giSetVanMoneyOrgCmitDate);
        const QList<QRadioButton *> options {MnySelt1Opt, MnySelt2Opt, MnySelt3Opt};
        // A stored reason outside 0 to 2 is passed over, which leaves the first option checked.
        if (giSetVanMoneyCancelChk >= 0 && giSetVanMoneyCancelChk < options.size())
            options[giSetVanMoneyCancelChk]->setChecked(true);
        if (giSetVanMoneySaupChk == 1)
            MnySaupChk->setChecked(true);
        MnySaupChk->setEnabled(false);
    } else {
        for (QRadioButton *option : {MnySelt1Opt, MnySelt2Opt, MnySelt3Opt})
            option->setEnabled(false);
    }
    for (QLabel *label : {CstNoLbl, CstNameLbl, CstBankLbl})
        label->clear();
    // A zero key means that no customer is attached, and the three labels stay empty.
    if (!gcVanMoneyCstKey.isZero()) {
        // Has to run before the gcCstPrt and gsCstPrt values are read below.
        LoadCstPrintInfo(gcVanMoneyCstKey);
        CstNoLbl->setText(CurToStr(gcCstPrtNo, 0, 0));
        CstNameLbl->setText(gsCstPrtName);
        CstBankLbl->setText(gsCstPrtBank);
    }
}

// Decides which number F5 will offer and starts the entry box empty.
void MoneyFrm::firstShown()
{
    MnyNoOrgLbl->setText(giSetVanMoneyNo);
    // Cleared once it is on display, so the earlier number counts again only if the cashier takes
    // it over.
    giSetVanMoneyNo.clear();
    MnyNoTxt->clear();
    // Needed besides the clear() above: a box that was already empty raises no textChanged, and
    // SignText would keep its old content.
    SignText.clear();
    SignAsk = 2;
    // With MoneyTelAutoNot set, the customer's stored number is blanked and not offered. Otherwise
    // an approval offers it in place of the number set above, even when it is empty, while a
    // cancel keeps the number it was opened with.
    if (MoneyTelAutoNot != 0)
        CstBankLbl->clear();
    else if (giVanMoneyCancel == 0)
        MnyNoOrgLbl->setText(CstBankLbl->text());
}

// Takes back the SignAsk value of 2 set in firstShown(), then lets the base finish closing.
void MoneyFrm::Form_Unload()
{
    SignAsk = 0;
    TenderForm::Form_Unload();
}

// The keys that the number box and the enter button have in common. False means the key was not
// one of them, so the control can still use it.
bool MoneyFrm::commandKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        Unload();
        return true;
    case Qt::Key_F2:
        MoneyBizOn();
        return true;
    case Qt::Key_F3:
        MoneySignPadNo();
        return true;
    case Qt::Key_F4:
        MoneyNoClear();
        return true;
    case Qt::Key_F7:
        MoneyBizOff();
        return true;
    case Qt::Key_F8:
        MoneyReasonNext();
        return true;
    case Qt::Key_Insert:
        MoneyKeyIn();
        return true;
    default:
        return false;
    }
}

bool MoneyFrm::MnyNoTxt_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The focus moves first so that the leave handler trims and cuts the number before
        // prepareRequest() reads it.
        ZemEnterBtn->setFocus();
        MoneyApprove();
        return true;
    case Qt::Key_Up:
        return true;
    case Qt::Key_Down:
        ZemEnterBtn->setFocus();
        return true;
    // Works only in the number box; commandKey() has no F5.
    case Qt::Key_F5:
        MoneyOrgNoTake();
        return true;
    default:
        return commandKey(key);
    }
}

bool MoneyFrm::ZemEnterBtn_KeyDown(int key)
{
    if (key != Qt::Key_F1)
        return commandKey(key);
    MnyNoTxt->setFocus();
    return true;
}

bool MoneyFrm::ZemExitBtn_KeyDown(int key)
{
    if (key == Qt::Key_F1) {
        MnyNoTxt->setFocus();
        return true;
    }
    // Only Escape and Insert are passed on here. F2, for example, stops at the comparison and
    // returns false without reaching commandKey().
    return (key == Qt::Key_Escape || key == Qt::Key_Insert) && commandKey(key);
}

void MoneyFrm::MoneyBizOn()
{
    // Form_Load() disables the tick in a cancel, so F2 and F7 can't change what the original
    // receipt was issued as.
    if (MnySaupChk->isEnabled())
        MnySaupChk->setChecked(true);
}

void MoneyFrm::MoneyBizOff()
{
    if (MnySaupChk->isEnabled())
        MnySaupChk->setChecked(false);
}

// Keys, mouse and Form_Load() all come through here by the toggled signal, which keeps the stored
// flag and the colour in step with the tick.
void MoneyFrm::MnySaupChk_Click()
{
    giSetVanMoneySaupChk = MnySaupChk->isChecked() ? 1 : 0;
    setForeColor(MnySaupChk, MnySaupChk->isChecked() ? ColorRed : ColorBlack);
}

void MoneyFrm::MoneyReasonNext()
{
    // The three options are enabled or disabled together, so the first one answers for all: F8
    // does nothing in an approval.
    if (!MnySelt1Opt->isEnabled())
        return;
    const QList<QRadioButton *> options {MnySelt1Opt, MnySelt2Opt, MnySelt3Opt};
    qint32 next = 0;
    for (qint32 at = 0; at < options.size(); ++at) {
        if (options[at]->isChecked())
            next = (at + 1) % options.size();
    }
    options[next]->setChecked(true);
    // Called directly because setChecked() raises no idClicked; without it the new reason would
    // show but not be stored.
    MoneyReasonPick(next);
}

void MoneyFrm::MoneyReasonPick(qint32 reason)
{
    giSetVanMoneyCancelChk = reason;
}

// Leaves MnyNoOrgLbl as it is, so F5 can still bring that number back after F4.
void MoneyFrm::MoneyNoClear()
{
    giSetVanMoneyNo.clear();
    MnyNoTxt->clear();
    MnyNoTxt->setFocus();
}

void MoneyFrm::MoneyOrgNoTake()
{
    const QString number = StrTrim(MnyNoOrgLbl->text());
    // The label may hold any text from the customer's record, and the box's validator does not
    // check setText(). A number such as "12-34" is refused whole, not stripped to its digits.
    if (number.isEmpty() || StrDigits(number) != number)
        return;
    MnyNoTxt->setText(number);
    // Away and back, so that the caret lands after the number.
    SetFocusBtn->setFocus();
    MnyNoTxt->setFocus();
}

void MoneyFrm::MoneySignPadNo()
{
    // Does nothing where the network has no signature support or SelectSignOnOff is not 0.
    if (!zem::cardNetwork().signature || SelectSignOnOff != 0)
        return;
    // Reset before sending, so that signDone() can't mistake an earlier success for this one.
    giVanSignResult = 0;
    // A true result is finished here at once; otherwise signDone() is reached through the finished
    // signal.
    if (sendRequest(m_signHelper))
        signDone();
}

void MoneyFrm::signDone()
{
    showWaitWhileRunning();
    // Any result but 1 leaves the number in the box untouched and returns the cashier to it.
    if (giVanSignResult != 1) {
        MnyNoTxt->setFocus();
        return;
    }
    giSetVanMoneyNo = giSetVanSignNo;
    MnyNoTxt->setText(giSetVanMoneyNo);
    // The next Enter then acts on the approval button, so the cashier can look at the number
    // first.
    ZemEnterBtn->setFocus();
}

void MoneyFrm::MoneyApprove()
{
    approve();
}

void MoneyFrm::prepareRequest()
{
    // The box has the last word: a number from the pad or the customer's record that was edited
    // afterwards goes out as edited.
    giSetVanMoneyNo = StrTrim(MnyNoTxt->text());
    // Cleared so that a result from an earlier request is not left standing.
    giVanMoneyResult = 0;
}

void MoneyFrm::recordApproval(bool viaHelper)
{
    // An approval that came through the helper is not stored on the customer from here;
    // giVanMoneyOk is set either way.
    if (!viaHelper)
        zem::VanMoneyStoreOnCustomer();
    giVanMoneyOk = 1;
}

void MoneyFrm::MoneyKeyIn()
{
    keyIn();
}

// Passes the same giVanMoneyOk flag that recordApproval() sets.
bool openMoneyFrm(QWidget *parent)
{
    return openTenderDialog<MoneyFrm>(giVanMoneyOk, parent);
}
