/*
 * Shows the payment window and turns keys, clicks and focus moves into calls on zem::CashPayment,
 * which holds the amounts and makes the decisions. After such a call, sync copies the payment's
 * state back into the controls. The payment can in turn call this window through PaymentHost, even
 * in the middle of a call, to open dialogs, move the focus or close. A typed amount reaches the
 * payment when its box loses the focus, not with each key. Boxes, m_boxes and m_captions all share
 * one index, the value of PayBox.
 */
#include "payment/cashfrm.h"

#include "app/common/datalabel.h"
#include "app/common/openers.h"
#include "app/common/passwordfrm.h"
#include "app/common/printonofffrm.h"
#include "app/common/ui.h"
#include "app/common/choicefrm.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/timings.h"
#include "sale/customerdisplay.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace zem::ui;
using zem::PayBox;
using zem::PayFocus;

namespace {

// Background of the box being typed in; boxLostFocus puts white back.
constexpr quint32 EntryColour = 0x80FFFF;

struct BoxSpec
{
    PayBox box;
    const char *button;
    const char *caption;
    const char *text;
    PayFocus focus; // None: shown only
};

// Row i must describe the box whose PayBox value is i, because sync and buildControls use the
// index for both. A new box therefore needs its row at the matching place. The first four rows
// fill the left column of the window and the others the right.
const BoxSpec Boxes[zem::PayBoxCount] = {
    {PayBox::Hab, "ZemHabBtn", "합계금액", "ZemHabTxt", PayFocus::None},
    {PayBox::InMoney, "ZemInMoneyBtn", "받을현금", "ZemInMoneyTxt", PayFocus::None},
    {PayBox::Recv, "ZemRecvBtn", "받은금액F1", "ZemRecvTxt", PayFocus::Recv},
    {PayBox::Send, "ZemSendBtn", "거스름돈", "ZemSendTxt", PayFocus::None},
    {PayBox::Money, "ZemMoneyBtn", "현금판매F0", "ZemMoneyTxt", PayFocus::None},
    {PayBox::Card1, "ZemCardBtn", "신용판매F2", "ZemCardTxt", PayFocus::Card1},
    {PayBox::Card2, "ZemCard2Btn", "신용판매F3", "ZemCard2Txt", PayFocus::Card2},
    {PayBox::Oisang, "ZemOisangBtn", "외상판매F0", "ZemOisangTxt", PayFocus::None},
    {PayBox::CSobi, "ZemCSobiBtn", "사내소비F5", "ZemCSobiTxt", PayFocus::CSobi},
    {PayBox::JaSang, "ZemJaSangBtn", "자사상품F6", "ZemJaSangTxt", PayFocus::JaSang},
    {PayBox::TaSang, "ZemTaSangBtn", "타사상품F7", "ZemTaSangTxt", PayFocus::TaSang},
    {PayBox::Point, "ZemPointBtn", "고객점수F8", "ZemPointTxt", PayFocus::Point},
    {PayBox::Coin, "ZemCoinBtn", "잔돈적립F9", "ZemCoinTxt", PayFocus::None},
};

} // namespace

// The pointers lead to string literals, so the result stays valid for the whole run.
std::array<PayBoxCaption, zem::PayBoxCount> payBoxCaptions()
{
    std::array<PayBoxCaption, zem::PayBoxCount> captions {};
    for (int i = 0; i < zem::PayBoxCount; ++i)
        captions[size_t(i)] = {Boxes[i].text, Boxes[i].caption};
    return captions;
}

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *l = make<QLabel>(parent, name);
    l->setText(text);
    l->setFont(tillFont(13, true));
    return l;
}

// A customer's or supplier's name: never widening the window, the longest drawn narrower,
// whole.
QLabel *dataLabel(QWidget *parent, const char *name)
{
    auto *l = make<DataLabel>(parent, name);
    l->setFont(tillFont(13, true));
    l->setFitWhole(true);
    return l;
}

// The total and the cash due take no focus but stay enabled, so that they read clearly.
bool passesFocus(PayBox box)
{
    return box == PayBox::Hab || box == PayBox::InMoney;
}

// Tells a switch of window or an opened popup from a real move between controls. In the first case
// the cashier has not left the box, so the payment must not hear of it. The cast is unchecked:
// pass only FocusIn and FocusOut events.
bool windowFocusChange(QEvent *event)
{
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

// The controls must exist before Form_Load, because loading ends in a sync that writes through
// pointers which have no value until buildControls sets them.
CashFrm::CashFrm(QWidget *parent)
    : ZemForm("CashFrm", QStringLiteral("계산하기"), parent)
    , m_payment(std::make_unique<zem::CashPayment>(*this))
{
    buildControls();
    Form_Load();
}

CashFrm::~CashFrm()
{
    // No focus event may reach the payment while the controls go.
    for (QLineEdit *edit : m_boxes)
        edit->removeEventFilter(this);
    ZemWriteBtn->removeEventFilter(this);
}

void CashFrm::buildControls()
{
    ZemTitleLbl = label(this, "ZemTitleLbl");
    ZemTitleLbl->setFont(tillFont(18, true));
    ZemChtNoLbl = label(this, "ZemChtNoLbl");
    auto *head = new QHBoxLayout;
    head->addWidget(ZemTitleLbl, 1);
    head->addWidget(ZemChtNoLbl);

    auto *left = new QGridLayout;
    auto *right = new QGridLayout;
    for (int i = 0; i < zem::PayBoxCount; ++i) {
        const BoxSpec &spec = Boxes[i];
        auto *button = make<QPushButton>(this, spec.button);
        button->setText(QString::fromUtf8(spec.caption));
        button->setMinimumSize(150, 52);
        button->setFont(tillFont(14, true));
        auto *edit = make<QLineEdit>(this, spec.text);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFont(tillFont(18, true));
        edit->setMinimumHeight(52);
        edit->setMaxLength(16);
        setBackColor(edit, ColorWhite);
        m_captions[i] = button;
        m_boxes[i] = edit;
        // Box 3 is the last on the left, in row 3; box 4 starts the right column at row 0, and box
        // 12 ends it at row 8.
        const int row = i < 4 ? i : i - 4;
        QGridLayout *column = i < 4 ? left : right;
        column->addWidget(button, row, 0);
        column->addWidget(edit, row, 1);
        // Boxes that are only shown get the filter too, since eventFilter has to catch the focus
        // arriving in the total and the cash due.
        edit->installEventFilter(this);
        if (passesFocus(spec.box)) {
            // Shown in full, never typed into: the focus goes on to the received-cash caption.
            edit->setReadOnly(true);
        } else if (spec.focus == PayFocus::None) {
            // sync keeps it disabled as well, because a box with focus None never passes its test.
            edit->setEnabled(false);
        } else {
            const PayFocus focus = spec.focus;
            // A key the payment uses may change other amounts, so everything is refreshed except
            // the text still being typed here.
            events().onKeyDown(edit, [this, focus](int key, auto) {
                const bool taken = m_payment->KeyDown(focus, key);
                if (taken)
                    sync(true);
                return taken;
            });
            // A key can have three outcomes: the whole text is replaced and the caret put at the
            // end, the character goes on to the edit, or it is swallowed. True means that the edit
            // must not see it.
            events().onKeyPress(edit, [this, edit](QChar ch) {
                const auto result
                    = zem::CashPayment::AmountKeyPress(ch, edit->text(), giSetKey);
                if (result.replace) {
                    edit->setText(result.text);
                    edit->end(false);
                    return true;
                }
                return !result.accept;
            });
        }
        // On a caption no box is being typed in, so the payment gets the key under Caption, and
        // its keys work from here as well.
        events().onKeyDown(button, [this](int key, auto) {
            const bool taken = m_payment->KeyDown(PayFocus::Caption, key);
            if (taken)
                sync(true);
            return taken;
        });
    }
    // Ties a caption's click to a payment command without arguments. KeyF09Coin takes one and is
    // connected by hand below. The captions of Hab, InMoney, Recv and Send get no command.
    const auto go = [this](PayBox which, void (zem::CashPayment::*command)()) {
        connect(m_captions[size_t(which)], &QPushButton::clicked, this, [this, command] {
            (m_payment.get()->*command)();
            sync();
        });
    };
    go(PayBox::Money, &zem::CashPayment::KeyF01Recv);
    go(PayBox::Card1, &zem::CashPayment::KeyF02Card);
    go(PayBox::Card2, &zem::CashPayment::KeyF03Card2);
    go(PayBox::Oisang, &zem::CashPayment::KeyF04Oisang);
    go(PayBox::CSobi, &zem::CashPayment::KeyF05CSobi);
    go(PayBox::JaSang, &zem::CashPayment::KeyF06JaSang);
    go(PayBox::TaSang, &zem::CashPayment::KeyF07TaSang);
    go(PayBox::Point, &zem::CashPayment::KeyF08Point);
    connect(m_captions[size_t(PayBox::Coin)], &QPushButton::clicked, this, [this] {
        m_payment->KeyF09Coin(0);
        sync();
    });

    auto *people = new QGridLayout;
    people->addWidget(label(this, "Label7", QStringLiteral("고객")), 0, 0);
    CstNameLbl = dataLabel(this, "CstNameLbl");
    CstBigoLbl = label(this, "CstBigoLbl");
    people->addWidget(CstNameLbl, 0, 1);
    people->addWidget(CstBigoLbl, 0, 2);
    people->addWidget(label(this, "Label19", QStringLiteral("거래처")), 1, 0);
    TrsNameLbl = dataLabel(this, "TrsNameLbl");
    TrsBigoLbl = label(this, "TrsBigoLbl");
    people->addWidget(TrsNameLbl, 1, 1);
    people->addWidget(TrsBigoLbl, 1, 2);
    people->addWidget(label(this, "Label8", QStringLiteral("가능점수")), 2, 0);
    CstMoneyLbl = label(this, "CstMoneyLbl");
    people->addWidget(CstMoneyLbl, 2, 1);
    people->setColumnStretch(1, 1);

    Frame3 = make<QFrame>(this, "Frame3");
    Frame3->setFrameShape(QFrame::Box);
    auto *approvals = new QGridLayout(Frame3);
    CardTitle1Lbl = label(Frame3, "CardTitle1Lbl", QStringLiteral("카드승인1"));
    CardName1Lbl = label(Frame3, "CardName1Lbl");
    CardGbn1Lbl = label(Frame3, "CardGbn1Lbl");
    CardDate1Lbl = label(Frame3, "CardDate1Lbl");
    CardCmit1Lbl = label(Frame3, "CardCmit1Lbl");
    CardTitle2Lbl = label(Frame3, "CardTitle2Lbl", QStringLiteral("카드승인2"));
    CardName2Lbl = label(Frame3, "CardName2Lbl");
    CardGbn2Lbl = label(Frame3, "CardGbn2Lbl");
    CardDate2Lbl = label(Frame3, "CardDate2Lbl");
    CardCmit2Lbl = label(Frame3, "CardCmit2Lbl");
    MnyTitleLbl = label(Frame3, "MnyTitleLbl", QStringLiteral("현금영수"));
    MnyGbnLbl = label(Frame3, "MnyGbnLbl");
    MnyDateLbl = label(Frame3, "MnyDateLbl");
    MnyCmitLbl = label(Frame3, "MnyCmitLbl");
    // The cash receipt has no name label. Its null holds column 1 free, so that the later columns
    // line up with those of the two cards.
    const std::array<std::array<QLabel *, 5>, 3> rows {{
        {CardTitle1Lbl, CardName1Lbl, CardGbn1Lbl, CardDate1Lbl, CardCmit1Lbl},
        {CardTitle2Lbl, CardName2Lbl, CardGbn2Lbl, CardDate2Lbl, CardCmit2Lbl},
        {MnyTitleLbl, nullptr, MnyGbnLbl, MnyDateLbl, MnyCmitLbl},
    }};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column) {
            if (rows[row][column])
                approvals->addWidget(rows[row][column], row, column);
        }
    }

    ZemMoneyChk = make<QCheckBox>(this, "ZemMoneyChk");
    ZemMoneyChk->setText(QStringLiteral("F11 : 현금영수증 발행"));
    ZemPrintNotChk = make<QCheckBox>(this, "ZemPrintNotChk");
    ZemPrintNotChk->setText(QStringLiteral("F12 : 영수증 발행안함"));
    for (QCheckBox *check : {ZemMoneyChk, ZemPrintNotChk}) {
        check->setFont(tillFont(13, true));
        events().onKeyDown(check, [this](int key, auto) {
            const bool taken = m_payment->KeyDown(PayFocus::Caption, key);
            if (taken)
                sync(true);
            return taken;
        });
    }
    // The click is only a request: the payment decides, and the sync that follows sets the tick
    // from its view, which may take it back. The check box below works the same way.
    connect(ZemMoneyChk, &QCheckBox::clicked, this, [this](bool on) {
        if (m_syncing)
            return;
        m_payment->ZemMoneyChk_Click(on ? 1 : 0);
        sync();
    });
    connect(ZemPrintNotChk, &QCheckBox::clicked, this, [this](bool on) {
        if (m_syncing)
            return;
        m_payment->ZemPrintNotChk_Click(on ? 1 : 0);
        sync();
    });
    auto *home = label(this, "Label1", QStringLiteral("Home : 수표조회"));

    ZemWriteBtn = make<QPushButton>(this, "ZemWriteBtn");
    ZemWriteBtn->setText(QStringLiteral("기록"));
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("취소"));
    for (QPushButton *button : {ZemWriteBtn, ZemExitBtn}) {
        button->setMinimumSize(180, 64);
        button->setFont(tillFont(16, true));
        button->setAutoDefault(false);
        const PayFocus where = button == ZemWriteBtn ? PayFocus::WriteBtn : PayFocus::ExitBtn;
        // Enter has to be turned into a click here, because a push button by itself reacts to the
        // space bar. Other keys go to the payment with the button they were pressed on.
        events().onKeyDown(button, [this, button, where](int key, auto) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                button->click();
                return true;
            }
            const bool taken = m_payment->KeyDown(where, key);
            if (taken)
                sync(true);
            return taken;
        });
    }
    ZemWriteBtn->installEventFilter(this);
    // The button stays disabled during the save, so a second click or Enter cannot start another
    // one while a dialog is open. The reset first drops any focus request left from an earlier
    // write.
    connect(ZemWriteBtn, &QPushButton::clicked, this, [this] {
        m_focusAfterWrite.reset();
        ZemWriteBtn->setEnabled(false);
        m_payment->ZemWriteBtn_Click();
        // A window the payment has closed is left as it is. Otherwise the button must be enabled
        // before the focus is given, or focus() would only store the request again.
        if (isVisible()) {
            ZemWriteBtn->setEnabled(true);
            sync();
            // A refused save asks for the write button again: Enter writes once more.
            if (const auto target = std::exchange(m_focusAfterWrite, std::nullopt))
                focus(*target);
        }
    });
    connect(ZemExitBtn, &QPushButton::clicked, this, [this] { m_payment->CashClose(); });

    auto *checks = new QHBoxLayout;
    checks->addWidget(ZemMoneyChk);
    checks->addWidget(ZemPrintNotChk);
    checks->addWidget(home);
    checks->addStretch(1);
    auto *commands = new QHBoxLayout;
    commands->addStretch(1);
    commands->addWidget(ZemWriteBtn);
    commands->addWidget(ZemExitBtn);
    auto *columns = new QHBoxLayout;
    auto *leftSide = new QVBoxLayout;
    leftSide->addLayout(left);
    leftSide->addLayout(people);
    leftSide->addWidget(Frame3);
    leftSide->addStretch(1);
    columns->addLayout(leftSide, 1);
    columns->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(columns, 1);
    layout->addLayout(checks);
    layout->addLayout(commands);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(zem::timings().tickMs);
    connect(Timer1, &QTimer::timeout, this, &CashFrm::Timer1_Timer);
    resize(ScreenWidth, ScreenHeight - 60);
}

// The payment loads first, so that the sync shows the loaded state and not an empty one.
void CashFrm::Form_Load()
{
    m_payment->Form_Load();
    Timer1->start();
    sync();
}

void CashFrm::Form_Activate()
{
    m_payment->Form_Activate();
    sync();
}

void CashFrm::Form_Unload()
{
    Timer1->stop();
}

// No sync follows, so a tick never disturbs what is being typed.
void CashFrm::Timer1_Timer()
{
    m_payment->DisplayCashMirror();
}

// True from Form_QueryUnload means that the payment refuses to close; the window then stays open
// and the base class does not see the event.
void CashFrm::closeEvent(QCloseEvent *event)
{
    if (m_payment->Form_QueryUnload()) {
        event->ignore();
        return;
    }
    ZemForm::closeEvent(event);
}

// None stands both for a box that is only shown and for a control that is no box at all, so
// callers need a single test.
PayFocus CashFrm::focusOf(QObject *control) const
{
    for (int i = 0; i < zem::PayBoxCount; ++i) {
        if (m_boxes[i] == control)
            return Boxes[i].focus;
    }
    return PayFocus::None;
}

bool CashFrm::eventFilter(QObject *watched, QEvent *event)
{
    const bool in = event->type() == QEvent::FocusIn;
    const bool out = event->type() == QEvent::FocusOut;
    // Tested before the reason for the focus change, so the focus is also passed on when
    // activating the window puts it in one of these two boxes.
    if (in) {
        for (PayBox shown : {PayBox::Hab, PayBox::InMoney}) {
            if (watched == box(shown)) {
                m_captions[size_t(PayBox::Recv)]->setFocus();
                return ZemForm::eventFilter(watched, event);
            }
        }
    }
    if ((in || out) && !windowFocusChange(event)) {
        // Only arriving at the write button matters to the payment; leaving it is not reported.
        if (watched == ZemWriteBtn) {
            if (in) {
                m_payment->ZemWriteBtn_GotFocus();
                sync();
            }
        } else if (const PayFocus which = focusOf(watched); which != PayFocus::None) {
            if (in)
                boxGotFocus(which);
            // Kept in the box, its own leave would drop the selection and hide the caret.
            else if (boxLostFocus(which))
                return true;
        }
    }
    return ZemForm::eventFilter(watched, event);
}

void CashFrm::boxGotFocus(PayFocus which)
{
    QLineEdit *edit = box(zem::typedBox(which));
    setBackColor(edit, EntryColour);
    m_payment->BoxGotFocus(which);
    sync();
    // Comes after sync, whose setText would drop the selection. With all selected, the first digit
    // typed replaces the old amount.
    edit->selectAll();
}

bool CashFrm::boxLostFocus(PayFocus which)
{
    QLineEdit *edit = box(zem::typedBox(which));
    setBackColor(edit, ColorWhite);
    // The typed text must be handed over before sync, which overwrites the box with the payment's
    // own text. During this call the payment may ask for the focus back, and the test below finds
    // that out.
    m_payment->BoxLostFocus(which, edit->text());
    sync();
    if (focusWidget() != edit)
        return false;
    // Sent back into the box it was leaving: entered again once its text is refreshed.
    setBackColor(edit, EntryColour);
    edit->selectAll();
    return true;
}

void CashFrm::showApproval(const zem::ApprovalLabels &labels, QLabel *name, QLabel *gbn,
    QLabel *date, QLabel *cmit)
{
    for (auto [control, text] : {std::pair {name, labels.name}, std::pair {gbn, labels.gbn},
             std::pair {date, labels.date}, std::pair {cmit, labels.cmit}}) {
        if (!control)
            continue;
        control->setText(text);
        setForeColor(control, labels.colour);
    }
}

// Copies in one direction only, from the payment to the controls. Key handlers pass keepTyping,
// because the payment does not know the unfinished text yet; after clicks and focus moves every
// box is rewritten.
void CashFrm::sync(bool keepTyping)
{
    // While this is set, the click handlers of the two check boxes ignore what they receive, so a
    // refresh cannot come back as a command.
    m_syncing = true;
    const zem::CashPayment &pay = *m_payment;
    const zem::PaymentView &view = pay.view();
    const zem::PaymentApprovals &approvals = pay.approvals();
    for (int i = 0; i < zem::PayBoxCount; ++i) {
        QLineEdit *edit = m_boxes[i];
        // A key that leaves the typed text where it is must not replace it.
        if (!(keepTyping && edit->hasFocus()))
            edit->setText(pay.boxText(PayBox(i)));
        // The total and the cash due are always enabled, and the other shown-only boxes never are,
        // whatever the payment says. The payment decides for the boxes that can be typed into.
        edit->setEnabled(passesFocus(PayBox(i))
            || (Boxes[i].focus != PayFocus::None && pay.boxEnabled(PayBox(i))));
    }
    ZemTitleLbl->setText(view.ZemTitleLbl);
    ZemChtNoLbl->setText(view.ZemChtNoLbl);
    CstNameLbl->setText(view.CstNameLbl);
    CstBigoLbl->setText(view.CstBigoLbl);
    TrsNameLbl->setText(view.TrsNameLbl);
    TrsBigoLbl->setText(view.TrsBigoLbl);
    CstMoneyLbl->setText(view.CstMoneyLbl);
    showApproval(approvals.cardLabels(0), CardName1Lbl, CardGbn1Lbl, CardDate1Lbl, CardCmit1Lbl);
    showApproval(approvals.cardLabels(1), CardName2Lbl, CardGbn2Lbl, CardDate2Lbl, CardCmit2Lbl);
    showApproval(approvals.moneyLabels(), nullptr, MnyGbnLbl, MnyDateLbl, MnyCmitLbl);
    setForeColor(CardTitle1Lbl, approvals.cardTitleColour(0));
    setForeColor(CardTitle2Lbl, approvals.cardTitleColour(1));
    setForeColor(MnyTitleLbl, approvals.moneyTitleColour());
    ZemMoneyChk->setChecked(view.ZemMoneyChk == 1);
    ZemMoneyChk->setEnabled(view.moneyChkEnabled);
    setForeColor(ZemMoneyChk, view.moneyChkColour);
    ZemPrintNotChk->setChecked(view.ZemPrintNotChk == 1);
    ZemPrintNotChk->setEnabled(view.printNotChkEnabled);
    setForeColor(ZemPrintNotChk, view.printNotChkColour);
    m_syncing = false;
}

// Null for None and Caption, so callers have to test the result. RecvBtn means the caption button
// of the received cash, while Recv means its box.
QWidget *CashFrm::focusTarget(PayFocus target) const
{
    switch (target) {
    case PayFocus::WriteBtn:
        return ZemWriteBtn;
    case PayFocus::ExitBtn:
        return ZemExitBtn;
    case PayFocus::RecvBtn:
        return m_captions[size_t(PayBox::Recv)];
    case PayFocus::None:
    case PayFocus::Caption:
        return nullptr;
    default:
        return box(zem::typedBox(target));
    }
}

// False both when no opener is registered and when the opened window answers false, so the payment
// sees no difference. The next two dialogs follow the same rule.
bool CashFrm::cardDialog()
{
    const auto &open = zem::windowOpeners().CardFrm;
    return open && open(this);
}

bool CashFrm::moneyDialog()
{
    const auto &open = zem::windowOpeners().MoneyFrm;
    return open && open(this);
}

bool CashFrm::supyoDialog()
{
    const auto &open = zem::windowOpeners().SupyoFrm;
    return open && open(this);
}

void CashFrm::printQuestion()
{
    PrintOnOffFrm question(this);
    question.exec();
}

// An enabled control gets the focus at once. The write button, disabled during a save, has its
// request stored for the click handler to carry out. For any other disabled control, or for no
// control, the request is dropped. The focus reason given here is not one that windowFocusChange
// filters out, so the payment is told of the move.
void CashFrm::focus(PayFocus target)
{
    QWidget *control = focusTarget(target);
    if (control && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
    else if (control == ZemWriteBtn)
        m_focusAfterWrite = target;
}

// Buttons fail the cast and are left alone. Only the control is emptied: a later full sync shows
// the payment's text again.
void CashFrm::clearText(PayFocus which)
{
    if (QWidget *control = focusTarget(which))
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->clear();
}

// Hides QWidget::close within this class, so a plain close() here leads to Unload.
void CashFrm::close()
{
    Unload();
}

void CashFrm::setBusyCursor(bool busy)
{
    // The qualified name is needed, because the bare one would find this method and call itself
    // without end.
    zem::ui::setBusyCursor(busy);
}

int CashFrm::askChoice(const QString &question, const QStringList &answers)
{
    // The leading :: reaches the free function, which the member of the same name hides.
    return ::askChoice(this, question, answers);
}

QString CashFrm::askSupervisorCode()
{
    return askPassword(this);
}
