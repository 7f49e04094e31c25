/*
 * Shows a modal window while one request to the card network, or one entry on the sign pad, is
 * under way. Building a window loads it, which prepares the request; the first activation starts
 * it, and the finished signal, the exit button or Esc on that button closes it. Results lie in
 * run-state globals, which showVanWaitWindow reads after the window closes. VanSignFrm stands
 * apart: it has no VanRequest and leaves load, activation and closing to its VanSignEntry.
 */
#include "cardwindows/vanwaitfrm.h"

#include "desktop/keystream.h"
#include "app/common/ui.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/customerdisplay.h"
#include "van/common/vantranrec.h"
#include "van/kis/kissignpad.h"
#include "van/smartro/smartrodriver.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zem::ui;

VanWaitForm::VanWaitForm(
    const char *name, const QString &caption, zem::VanKind kind, QWidget *parent)
    : ZemForm(name, caption, parent)
    , m_request(kind)
{
    // Without a window manager no title bar says what the window waits for: it says so itself.
    VanWaitLbl = make<QLabel>(this, "VanWaitLbl");
    VanWaitLbl->setText(caption + QStringLiteral("\n승인 요청 중 ~"));
    VanWaitLbl->setFont(tillFont(16, true));
    VanWaitLbl->setAlignment(Qt::AlignCenter);
    VanWaitLbl->setFrameShape(QFrame::Box);
    VanWaitLbl->setMinimumHeight(90);
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("취소"));
    ZemExitBtn->setMinimumSize(140, 60);
    connect(ZemExitBtn, &QPushButton::clicked, this, &VanWaitForm::ZemExitBtn_Click);
    events().onKeyDown(ZemExitBtn, [this](int key, auto) { return ZemExitBtn_KeyDown(key); });
    // The keys typed behind the one that asked for the approval are for the windows after
    // it: only Esc at the exit is the wait's own.
    keysPassOver(
        this, [this](int key) { return key == Qt::Key_Escape && ZemExitBtn->isVisible(); });
    connect(&m_request, &zem::VanRequest::finished, this, [this] { CloseWait(); });
}

// The exit is hidden first and shown again only after prepare has told whether a driver serves the
// network. exitButtonShown is virtual and this runs during construction, so it resolves to the
// class whose constructor is running; a window that overrides it must load from its own
// constructor.
void VanWaitForm::loadRequest()
{
    m_activated = false;
    ZemExitBtn->hide();
    const bool served = m_request.prepare();
    ZemExitBtn->setVisible(exitButtonShown(served));
}

void VanWaitForm::Form_Activate()
{
    if (m_activated)
        return;
    // Set before the request starts, so an activation that comes back while the driver works does
    // not start another.
    m_activated = true;
    if (ZemExitBtn->isVisible())
        ZemExitBtn->setFocus();
    // Shown whole before the request goes out, whatever the driver does while it waits.
    repaint();
    RunDriver();
}

void VanWaitForm::RunDriver()
{
    m_request.start();
}

void VanWaitForm::CloseWait()
{
    // A request still running is given up before the window goes; one already finished needs only
    // the closing.
    if (m_request.isRunning())
        m_request.giveUp();
    Unload();
}

void VanWaitForm::ZemExitBtn_Click()
{
    CloseWait();
}

bool VanWaitForm::ZemExitBtn_KeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    CloseWait();
    return true;
}

// A close box (the caption strip's or a manager's) does what Esc on the exit does: no way
// out while a driver waits for the network's answer, which could not be taken back.
void VanWaitForm::closeEvent(QCloseEvent *event)
{
    // Three cases: running with the exit hidden refuses the close, running with it visible gives
    // the request up and closes, and not running just closes.
    if (m_request.isRunning() && !ZemExitBtn->isVisible()) {
        event->ignore();
        return;
    }
    if (m_request.isRunning())
        m_request.giveUp();
    ZemForm::closeEvent(event);
}

void VanWaitForm::plainLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(VanWaitLbl, 1);
    layout->addWidget(ZemExitBtn, 0, Qt::AlignRight);
    resize(420, 200);
}

// Delegates to the named constructor, which does not load, and then loads once. A derived window
// uses the named one too, so it is not loaded here first and then again by itself.
VanCardFrm::VanCardFrm(QWidget *parent)
    : VanCardFrm("VanCardFrm", QStringLiteral("카드승인 (IC)"), parent)
{
    Form_Load();
}

VanCardFrm::VanCardFrm(const char *name, const QString &caption, QWidget *parent)
    : VanWaitForm(name, caption, zem::VanKind::Card, parent)
{
    auto *card = make<QFrame>(this, "MtCardLbl");
    auto *cardText = make<QLabel>(card, "Label2");
    cardText->setText(QStringLiteral("마그네틱 카드를 읽혀주세요 ~"));
    cardText->setFont(tillFont(16, true));
    (new QVBoxLayout(card))->addWidget(cardText);
    MtCardLbl = card;
    auto *sign = make<QFrame>(this, "MtSignLbl");
    MtSignDispLbl = make<QLabel>(sign, "MtSignDispLbl");
    MtSignDispLbl->setFont(tillFont(16, true));
    MtSignDispLbl->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(sign))->addWidget(MtSignDispLbl);
    MtSignLbl = sign;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(VanWaitLbl);
    layout->addWidget(MtCardLbl);
    layout->addWidget(MtSignLbl, 1);
    layout->addWidget(ZemExitBtn, 0, Qt::AlignRight);
    resize(480, 260);
}

void VanCardFrm::Form_Load()
{
    MtCardLbl->hide();
    MtSignDispLbl->setText(QStringLiteral("Sign"));
    // The request's preparation sets SignAsk from 50,001 won either way.
    loadRequest();
    MtSignLbl->setVisible(SignAsk == 1);
}

void VanCardFrm::Form_Unload()
{
    // SignAsk is shared beyond this window, so it is cleared here and does not outlast the
    // request.
    SignAsk = 0;
}

VanMoneyFrm::VanMoneyFrm(QWidget *parent)
    : VanMoneyFrm("VanMoneyFrm", QStringLiteral("현금영수승인 (IC)"), parent)
{
    Form_Load();
}

VanMoneyFrm::VanMoneyFrm(const char *name, const QString &caption, QWidget *parent)
    : VanWaitForm(name, caption, zem::VanKind::Money, parent)
{
    plainLayout();
}

void VanMoneyFrm::Form_Load()
{
    loadRequest();
}

VanSupyoFrm::VanSupyoFrm(QWidget *parent)
    : VanSupyoFrm("VanSupyoFrm", QStringLiteral("수표조회 (IC)"), parent)
{
    Form_Load();
}

VanSupyoFrm::VanSupyoFrm(const char *name, const QString &caption, QWidget *parent)
    : VanWaitForm(name, caption, zem::VanKind::Supyo, parent)
{
    plainLayout();
}

void VanSupyoFrm::Form_Load()
{
    loadRequest();
}

VanSignFrm::VanSignFrm(QWidget *parent)
    : ZemForm("VanSignFrm", QStringLiteral("고객정보"), parent)
    , m_entry(new zem::VanSignEntry(this))
{
    ZemTitleLbl = make<QLabel>(this, "ZemTitleLbl");
    ZemTitleLbl->setText(QStringLiteral("고객 정보 입력 대기"));
    ZemTitleLbl->setFont(tillFont(16, true));
    ZemTitleLbl->setAlignment(Qt::AlignCenter);
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("취소"));
    ZemExitBtn->setMinimumSize(140, 60);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ZemTitleLbl, 1);
    layout->addWidget(ZemExitBtn, 0, Qt::AlignRight);
    resize(420, 220);
    connect(ZemExitBtn, &QPushButton::clicked, this, &VanSignFrm::ZemExitBtn_Click);
    events().onKeyDown(ZemExitBtn, [this](int key, auto) { return ZemExitBtn_KeyDown(key); });
    // Esc is kept without the visibility test of VanWaitForm, as this window does not hide its
    // exit.
    keysPassOver(this, [](int key) { return key == Qt::Key_Escape; });
    // Connected before Form_Load, so a close asked for during the load is not missed. The exit
    // button and its Esc only call CloseWait on the entry; the window itself unloads on this
    // signal.
    connect(m_entry, &zem::VanSignEntry::closeRequested, this, [this] { Unload(); });
    Form_Load();
}

VanSignFrm::~VanSignFrm() = default;

void VanSignFrm::Form_Load()
{
    m_entry->Form_Load();
}

void VanSignFrm::Form_Activate()
{
    // Focus goes to the exit first so that Esc reaches its key handler while the entry runs. No
    // first-time flag is kept here: repeated activations are passed on to the entry.
    ZemExitBtn->setFocus();
    m_entry->Form_Activate();
}

void VanSignFrm::ZemExitBtn_Click()
{
    m_entry->CloseWait();
}

bool VanSignFrm::ZemExitBtn_KeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    m_entry->CloseWait();
    return true;
}

// Each case reads its global after exec has returned, while the window object still exists. A
// value outside the four kinds shows nothing and gives 0.
qint32 showVanWaitWindow(QWidget *parent, zem::VanKind kind)
{
    switch (kind) {
    case zem::VanKind::Card: {
        VanCardFrm window(parent);
        window.exec();
        return giVanCardResult;
    }
    case zem::VanKind::Money: {
        VanMoneyFrm window(parent);
        window.exec();
        return giVanMoneyResult;
    }
    case zem::VanKind::Supyo: {
        VanSupyoFrm window(parent);
        window.exec();
        return giVanSupyoResult;
    }
    case zem::VanKind::Sign: {
        VanSignFrm window(parent);
        window.exec();
        return giVanSignResult;
    }
    }
    return 0;
}
