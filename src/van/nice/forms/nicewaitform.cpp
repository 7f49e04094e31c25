/*
 * Shows a waiting window while the terminal answers one request for a card, cash receipt, cheque
 * or customer number. An opener calls showVanNiceWindow, which builds the window for the kind; the
 * constructor ends in Form_Load, which prepares the request. The first activation starts it, and
 * then either the request's finished signal or the exit button leads to CloseWait, which unloads
 * the window. The outcome goes back through the shared request block, not through the window.
 */
#include "van/nice/forms/nicewaitform.h"

#include "app/common/ui.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/customerdisplay.h"
#include "van/common/vantranrec.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zem::ui;

NiceWaitForm::NiceWaitForm(
    const char *name, const QString &caption, zem::VanKind kind, QWidget *parent)
    : ZemForm(name, caption, parent)
    , m_request(kind)
{
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("취소"));
    ZemExitBtn->setMinimumSize(140, 60);
    connect(ZemExitBtn, &QPushButton::clicked, this, &NiceWaitForm::ZemExitBtn_Click);
    events().onKeyDown(ZemExitBtn, [this](int key, auto) { return ZemExitBtn_KeyDown(key); });
    connect(&m_request, &zem::VanRequest::finished, this, [this] { CloseWait(); });
}

// Clearing m_activated lets the next activation run the request again after a reload. The exit
// button is hidden while the request is prepared and then set by the rule below: with giSetVan at
// 9 it shows only if the caller keeps it, with any other value it shows either way.
void NiceWaitForm::loadRequest(bool keepExitButton)
{
    m_activated = false;
    ZemExitBtn->hide();
    m_request.prepare();
    yield();
    ZemExitBtn->setVisible(keepExitButton || giSetVan != 9);
}

void NiceWaitForm::Form_Activate()
{
    if (m_activated)
        return;
    // Set before RunDriver, so that an activation arriving while the request is being started does
    // not start it a second time.
    m_activated = true;
    if (ZemExitBtn->isVisible())
        ZemExitBtn->setFocus();
    RunDriver();
}

void NiceWaitForm::RunDriver()
{
    yield();
    m_request.start();
}

void NiceWaitForm::CloseWait()
{
    // On the exit path the request may still be waiting and has to be given up before the window
    // goes; one that has ended needs only the unload.
    if (m_request.isRunning())
        m_request.giveUp();
    Unload();
}

void NiceWaitForm::ZemExitBtn_Click()
{
    CloseWait();
}

bool NiceWaitForm::ZemExitBtn_KeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    CloseWait();
    return true;
}

VanCardNiceFrm::VanCardNiceFrm(QWidget *parent)
    : NiceWaitForm("VanCardNiceFrm", QStringLiteral("카드승인 (IC) - NiCE"), zem::VanKind::Card,
        parent)
{
    auto *card = make<QFrame>(this, "MtCardLbl");
    auto *cardText = new QLabel(QStringLiteral("마그네틱 카드를 읽혀주세요 ~"), card);
    cardText->setFont(tillFont(16, true));
    (new QVBoxLayout(card))->addWidget(cardText);
    MtCardLbl = card;
    auto *sign = make<QFrame>(this, "MtSignLbl");
    MtSignDispLbl = make<QLabel>(sign, "MtSignDispLbl");
    MtSignDispLbl->setText(QStringLiteral("서명안내"));
    MtSignDispLbl->setFont(tillFont(16, true));
    MtSignDispLbl->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(sign))->addWidget(MtSignDispLbl);
    MtSignLbl = sign;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MtCardLbl);
    layout->addWidget(MtSignLbl, 1);
    layout->addWidget(ZemExitBtn, 0, Qt::AlignRight);
    resize(480, 260);
    // Runs last, because Form_Load hides and fills the widgets made above and their pointers are
    // unset before that.
    Form_Load();
}

void VanCardNiceFrm::Form_Load()
{
    MtCardLbl->hide();
    MtSignDispLbl->setText(QStringLiteral("Sign"));
    // The request's preparation asks for a signature from 50,001 won either way.
    loadRequest(false);
    // Read after loadRequest, whose preparation settles SignAsk; read earlier, it would be the
    // value from before this request.
    MtSignLbl->setVisible(SignAsk == 1);
}

void VanCardNiceFrm::Form_Unload()
{
    SignAsk = 0;
}

VanMoneyNiceFrm::VanMoneyNiceFrm(QWidget *parent)
    : NiceWaitForm("VanMoneyNiceFrm", QStringLiteral("현금영수승인 (IC) - NiCE"),
        zem::VanKind::Money, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(ZemExitBtn, 0, Qt::AlignRight);
    resize(420, 200);
    Form_Load();
}

void VanMoneyNiceFrm::Form_Load()
{
    loadRequest(false);
}

VanSupyoNiceFrm::VanSupyoNiceFrm(QWidget *parent)
    : NiceWaitForm("VanSupyoNiceFrm", QStringLiteral("수표조회 (IC) - NiCE"), zem::VanKind::Supyo,
        parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(ZemExitBtn, 0, Qt::AlignRight);
    resize(420, 200);
    Form_Load();
}

void VanSupyoNiceFrm::Form_Load()
{
    loadRequest(false);
}

VanSignNiceFrm::VanSignNiceFrm(QWidget *parent)
    : NiceWaitForm("VanSignNiceFrm", QStringLiteral("고객정보 - NiCE"), zem::VanKind::Sign, parent)
{
    auto *title = make<QLabel>(this, "ZemTitleLbl");
    title->setText(QStringLiteral("고객 정보 입력 대기"));
    title->setFont(tillFont(16, true));
    title->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title, 1);
    layout->addWidget(ZemExitBtn, 0, Qt::AlignRight);
    resize(420, 200);
    Form_Load();
}

void VanSignNiceFrm::Form_Load()
{
    m_padFlag = QStringLiteral("0");
    giSetVanSignNo.clear();
    loadRequest(true);
}

// Replaces the base activation, so m_padFlag does the work of m_activated here: "0" after a load,
// "1" from the first activation on. It too changes before the request starts.
void VanSignNiceFrm::Form_Activate()
{
    if (StrToLng(m_padFlag) != 0)
        return;
    m_padFlag = QStringLiteral("1");
    NicePadInput();
}

void VanSignNiceFrm::NicePadInput()
{
    RunDriver();
}

qint32 showVanNiceWindow(QWidget *parent, zem::VanKind kind)
{
    std::unique_ptr<NiceWaitForm> window;
    switch (kind) {
    case zem::VanKind::Card:
        window = std::make_unique<VanCardNiceFrm>(parent);
        break;
    case zem::VanKind::Money:
        window = std::make_unique<VanMoneyNiceFrm>(parent);
        break;
    case zem::VanKind::Supyo:
        window = std::make_unique<VanSupyoNiceFrm>(parent);
        break;
    case zem::VanKind::Sign:
        window = std::make_unique<VanSignNiceFrm>(parent);
        break;
    }
    yield();
    window->exec();
    // Read only once exec has returned, when the request has been answered or given up.
    return zem::vanResult(kind);
}
