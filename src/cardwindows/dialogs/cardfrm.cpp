/*
 * Runs the approval or cancel of one card or barcode payment, with a small second window for
 * scanning the barcode. Form_Load() fills the rows from the shared giSetVan values; Enter in the
 * months box then goes, by way of the scan if a barcode kind is chosen, to CardApprove() and the
 * base's approve(). prepareRequest() and recordApproval() supply the steps that differ for cards.
 * The two windows exchange values through globals: giSetVanKaKaoZero carries the kind in and
 * giSetVanKakaoZeroBar carries the barcode out. giVanCardCancel set to 1 locks the months and the
 * choice of kind.
 */
#include "cardwindows/dialogs/cardfrm.h"

#include "app/common/ui.h"
#include "cardwindows/dialogs/tenderdialogs.h"
#include "cardwindows/vanedtfrm.h"
#include "cardwindows/cardcontrols.h"
#include "desktop/keytrace.h"
#include "foundation/cardnetworks.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "sale/customerdisplay.h"
#include "van/common/vandialogs.h"
#include "van/common/vantranrec.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace zem::ui;

namespace {

// Qt reports the main Enter key and the keypad's as different codes, so both are tested.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

CardFrm::CardFrm(QWidget *parent)
    : TenderForm("CardFrm", QStringLiteral("카드승인"), zem::VanKind::Card,
        {"CardCheckCodeLbl", "CardCheckMsg1Lbl", "CardCheckMsg2Lbl"},
        {&giVanCardOk, openVanCardEdt, &giVanCardEdtOk}, parent)
{
    CardNoTxt = vanDisplayBox(this, "CardNoTxt");
    CardGumLbl = make<QLabel>(this, "CardGumLbl");
    CardGumLbl->setFont(tillFont(13, true));
    CardGumTxt = vanDisplayBox(this, "CardGumTxt");
    CardGbnTxt = vanDigitBox(this, events(), "CardGbnTxt");
    CardCmitNoTxt = vanDisplayBox(this, "CardCmitNoTxt");
    CardCmitDateTxt = vanDisplayBox(this, "CardCmitDateTxt");
    KzTitleLbl = make<QLabel>(this, "KzTitleLbl");
    KzTitleLbl->setFont(tillFont(16, true));
    KzMsgLbl = make<QLabel>(this, "KzMsgLbl");
    KzMsgLbl->setText(QStringLiteral("F4:X,F5:K,F6:Z"));
    KzMsgLbl->setFont(tillFont(12));
    CardSignNotChk = make<QCheckBox>(this, "CardSignNotChk");
    CardSignNotChk->setText(QStringLiteral("F12 : 사인패드 사용안함 (X)"));
    CardSignNotChk->setFont(tillFont(13, true));
    addRow(QStringLiteral("카드번호"), CardNoTxt);
    addRow(CardGumLbl, CardGumTxt);
    addRow(QStringLiteral("할부개월"), CardGbnTxt, QStringLiteral("F1   공백(00)은 일시불"));
    addRow(QStringLiteral("승인번호"), CardCmitNoTxt, QStringLiteral("8"));
    addRow(QStringLiteral("승인일자"), CardCmitDateTxt, QStringLiteral("6,8 = (YY)YYMMDD"));
    addRow(KzTitleLbl, KzMsgLbl);
    addRow(QStringLiteral("사인패드"), CardSignNotChk);
    finishLayout(CardGbnTxt);
    resize(600, 620);

    events().onKeyDown(CardGbnTxt, [this](int key, auto) { return CardGbnTxt_KeyDown(key); });
    events().onKeyPress(CardGbnTxt, [this](QChar c) { return CardGbnTxt_KeyPress(c); });
    events().onLostFocus(CardGbnTxt, [this] { CardGbnTxt_LostFocus(); });
    for (QPushButton *button : {ZemEnterBtn, ZemExitBtn})
        events().onKeyDown(button, [this](int key, auto) { return Button_KeyDown(key); });
    connect(CardSignNotChk, &QCheckBox::toggled, this, &CardFrm::CardSignNotChk_Click);
    // Comes last because it fills controls that must all exist by then.
    Form_Load();
}

void CardFrm::Form_Load()
{
    m_scanBusy = false;
    KzTitleLbl->clear();
    // Hidden first because only the approval branch below can show it again; a cancel offers no
    // choice of kind.
    KzMsgLbl->hide();
    // Runs before the rows are filled, since its result decides between the approval and the
    // cancel layout and supplies the card text.
    const zem::CardDialogSetup setup = zem::VanCardDialogLoad();
    m_orphanMessage = setup.orphanMessage;
    CardGumTxt->setText(CurFmtInt(giSetVanCardHab, 0));
    vanShowMode(this, CardGumLbl, setup.cancel, QStringLiteral("카드승인"));
    CardNoTxt->setText(setup.cardNoText);
    if (setup.cancel) {
        CardGbnTxt->setText(LngFmt2(giSetVanCardHalbu, 0));
        CardCmitNoTxt->setText(giSetVanCardOrgCmitNo);
        CardCmitDateTxt->setText(giSetVanCardOrgCmitDate);
        KzTitleLbl->setText(setup.kzTitle);
    } else {
        KzMsgLbl->setVisible(setup.kzKeys);
    }
}

// Handles the months box, where the whole sale can be run from the keyboard. Digits and other keys
// without a case return false and go on to CardGbnTxt_KeyPress().
bool CardFrm::CardGbnTxt_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        Unload();
        return true;
    // The boxes above are disabled, so there is nowhere to go up to and the key is just swallowed.
    case Qt::Key_Up:
        return true;
    case Qt::Key_Down:
        ZemEnterBtn->setFocus();
        return true;
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
        // The three key codes are consecutive, so the difference is the kind: F4 gives 0 (no
        // barcode), F5 gives 1 (Kakao Pay), F6 gives 2 (Zero Pay). The keys are swallowed even
        // where the choice is not allowed.
        if (giVanCardCancel == 0 && zem::cardNetwork().barcodePay)
            chooseKind(key - Qt::Key_F4);
        return true;
    case Qt::Key_F12:
        CardSignToggle();
        return true;
    case Qt::Key_Insert:
        CardKeyIn();
        return true;
    default:
        break;
    }
    if (!isEnter(key))
        return false;
    // Kinds 1 and 2 need a barcode before the approval; kind 0 and every cancel skip straight to
    // it.
    if (giVanCardCancel == 0 && (giSetVanKaKaoZero == 1 || giSetVanKaKaoZero == 2)) {
        zem::VanKakaoScanBegin();
        if (zem::cardNetwork().barcodePay && !m_scanBusy) {
            // exec() runs its own event loop, so keys can still be handled while the scan window
            // is up; the flag keeps a second one from opening.
            m_scanBusy = true;
            KzScanFrm scan(this);
            scan.exec();
            m_scanBusy = false;
        }
        // KzScanFrm empties the barcode when it opens, so leaving it by Escape or its cancel
        // button ends here, with no approval sent.
        if (giSetVanKakaoZeroBar.isEmpty()) {
            messageBox(this, QStringLiteral("* 바코드스캔이 잘못되었습니다 !"),
                QStringLiteral("확인"), QMessageBox::Information);
            return true;
        }
        // The letter shows the kind in front of the code: kind 1 with barcode 2812 appears as
        // "K2812", kind 2 as "Z2812".
        CardNoTxt->setText((giSetVanKaKaoZero == 1 ? QStringLiteral("K") : QStringLiteral("Z"))
            + giSetVanKakaoZeroBar);
    }
    // Moving the focus first makes CardGbnTxt_LostFocus() reformat the months, which
    // prepareRequest() then reads from the box.
    ZemEnterBtn->setFocus();
    CardApprove();
    return true;
}

// True drops the character. In a cancel that is every one, so the original months can't be typed
// over.
bool CardFrm::CardGbnTxt_KeyPress(QChar character)
{
    if (giVanCardCancel == 1)
        return true;
    // isDigit() also accepts digits of other scripts, hence the ASCII limit. "3" gives false and
    // is entered, "a" gives true and is dropped, and backspace (8) is let through.
    return !(character.isDigit() && character.unicode() < 128) && character != QChar(8);
}

void CardFrm::CardGbnTxt_LostFocus()
{
    setBackColor(CardGbnTxt, ColorWhite);
    // A cancel puts the original sale's months back whatever the box holds, so an edit that got
    // past the key filter has no effect.
    const qint32 months = giVanCardCancel == 1 ? giSetVanCardHalbu : StrToLng(CardGbnTxt->text());
    CardGbnTxt->setText(LngFmt2(months, 0));
}

// Shared by both buttons. Enter and Space are not handled here, so they keep their normal effect
// on the button.
bool CardFrm::Button_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        Unload();
        return true;
    case Qt::Key_F1:
        CardGbnTxt->setFocus();
        return true;
    case Qt::Key_F12:
        CardSignToggle();
        return true;
    case Qt::Key_Insert:
        CardKeyIn();
        return true;
    default:
        return false;
    }
}

// Only notes the kind and shows its title; the scan itself waits for Enter in the months box.
void CardFrm::chooseKind(qint32 kind)
{
    giSetVanKaKaoZero = kind;
    KzTitleLbl->setText(zem::vanKzTitle(kind));
}

void CardFrm::CardApprove()
{
    approve();
}

void CardFrm::prepareRequest()
{
    // 50,000 won needs no signature; the display is given the wait's time to show the
    // prompt.
    if (CurAbs(giSetVanCardHab) >= Money::fromInt(50001)) {
        SignAsk = 1;
        if (giDisplayCstOn == 1)
            zem::waitForSignShown(zem::vanWaitMs());
    } else {
        SignAsk = 0;
    }
    zem::VanCardRequestBegin(CardGbnTxt->text());
}

// The argument is ignored because a card approval is recorded the same way whether or not it came
// through the helper.
void CardFrm::recordApproval(bool)
{
    zem::VanCardApprovalTake();
}

void CardFrm::CardKeyIn()
{
    keyIn();
}

void CardFrm::CardSignToggle()
{
    // setChecked() raises toggled, so F12 and a mouse click both end in CardSignNotChk_Click() for
    // the colour.
    CardSignNotChk->setChecked(!CardSignNotChk->isChecked());
}

void CardFrm::CardSignNotChk_Click()
{
    setForeColor(CardSignNotChk, CardSignNotChk->isChecked() ? ColorBlue : ColorBlack);
}

KzScanFrm::KzScanFrm(QWidget *parent)
    : ZemForm("KzScanFrm", QStringLiteral("QR바코드스캔"), parent)
{
    ZemTitleLbl = make<QLabel>(this, "ZemTitleLbl");
    ZemTitleLbl->setFont(tillFont(16, true));
    ZemTitleLbl->setAlignment(Qt::AlignCenter);
    BarScanTxt = make<QLineEdit>(this, "BarScanTxt");
    hideFromKeyTrace(BarScanTxt); // a payment barcode
    BarScanTxt->setFont(tillFont(14));
    BarScanTxt->setMinimumHeight(40);
    BarDispLbl = make<QLabel>(this, "BarDispLbl");
    BarDispLbl->setFont(tillFont(13));
    ZemEnterBtn = vanButton(this, "ZemEnterBtn", QStringLiteral("확인"));
    ZemExitBtn = vanButton(this, "ZemExitBtn", QStringLiteral("취소"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ZemEnterBtn);
    buttons->addWidget(ZemExitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ZemTitleLbl);
    layout->addWidget(BarScanTxt);
    layout->addWidget(BarDispLbl);
    layout->addLayout(buttons);
    resize(520, 260);

    events().onGotFocus(BarScanTxt, [this] { setBackColor(BarScanTxt, ColorLightYellow); });
    events().onLostFocus(BarScanTxt, [this] {
        setBackColor(BarScanTxt, ColorWhite);
        BarScanTxt->setText(StrSqlSafeTrim(BarScanTxt->text()));
    });
    events().onKeyDown(BarScanTxt, [this](int key, auto) { return BarScanTxt_KeyDown(key); });
    for (QPushButton *button : {ZemEnterBtn, ZemExitBtn}) {
        // Escape is the one key taken from the buttons; the rest keep their usual effect.
        events().onKeyDown(button, [this](int key, auto) {
            if (key != Qt::Key_Escape)
                return false;
            Unload();
            return true;
        });
    }
    connect(ZemEnterBtn, &QPushButton::clicked, this, &KzScanFrm::KzScanTake);
    connect(ZemExitBtn, &QPushButton::clicked, this, &KzScanFrm::Unload);
    Form_Load();
}

// Resets the window and the scan globals, and takes the title from the kind chosen in CardFrm.
void KzScanFrm::Form_Load()
{
    m_activated = false;
    ZemTitleLbl->setText(giSetVanKaKaoZero == 1 ? QStringLiteral("카카오페이 바코드 스캔")
            : giSetVanKaKaoZero == 2            ? QStringLiteral("제로페이 바코드 스캔")
                                                : QString());
    BarScanTxt->clear();
    BarDispLbl->clear();
    // Must be emptied at opening: CardFrm judges the scan by this value alone, and an old barcode
    // would pass for a new one.
    giSetVanKakaoZeroBar.clear();
    giSetVanKakaoZeroSelt.clear();
    giSetVanKakaoZeroDc = Money();
    ZemEnterBtn->setEnabled(true);
    ZemExitBtn->setEnabled(true);
}

void KzScanFrm::Form_Activate()
{
    // Activation can come again, for instance after switching windows; the focus is set only the
    // first time, so that it is not pulled off a button later.
    if (m_activated)
        return;
    m_activated = true;
    BarScanTxt->setFocus();
}

bool KzScanFrm::BarScanTxt_KeyDown(int key)
{
    if (key == Qt::Key_Escape) {
        Unload();
        return true;
    }
    if (isEnter(key)) {
        // A scanner that sends Enter after the code therefore completes the scan without a key
        // from the cashier.
        KzScanTake();
        return true;
    }
    return false;
}

void KzScanFrm::KzScanTake()
{
    // The zem:: prefix is needed, since the plain name would mean this method. On a refusal the
    // window stays open with the focus in the box for another scan.
    if (!zem::KzScanTake(BarScanTxt->text())) {
        BarScanTxt->setFocus();
        return;
    }
    BarDispLbl->setText(giSetVanKakaoZeroBar);
    Unload();
}

// Passes the same giVanCardOk flag that the constructor hands to the base.
bool openCardFrm(QWidget *parent)
{
    return openTenderDialog<CardFrm>(giVanCardOk, parent);
}
