/*
 * Builds four wait windows and shows the one asked for. The card, cash-receipt and cheque windows
 * take their layout and request handling from common bases; the pad window lays itself out and
 * starts the request behind its own flag. showVanNiceWindow runs the window modally and then reads
 * the stored result for its kind.
 */
#include "cardwindows/nice/nicewaitform.h"

#include "app/common/ui.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "van/common/vantranrec.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zem::ui;

VanCardNiceFrm::VanCardNiceFrm(QWidget *parent)
    : NiceWaitForm("VanCardNiceFrm", QStringLiteral("카드승인 (IC) - NiCE"), parent)
{
    // Loaded here because the protected base constructor leaves that to its caller. By now the
    // virtual call to exitButtonShown reaches the override in NiceWaitForm, which it would not
    // from inside a base constructor.
    Form_Load();
}

VanMoneyNiceFrm::VanMoneyNiceFrm(QWidget *parent)
    : NiceWaitForm("VanMoneyNiceFrm", QStringLiteral("현금영수승인 (IC) - NiCE"), parent)
{
    Form_Load();
}

VanSupyoNiceFrm::VanSupyoNiceFrm(QWidget *parent)
    : NiceWaitForm("VanSupyoNiceFrm", QStringLiteral("수표조회 (IC) - NiCE"), parent)
{
    Form_Load();
}

VanSignNiceFrm::VanSignNiceFrm(QWidget *parent)
    : VanWaitForm("VanSignNiceFrm", QStringLiteral("고객정보 - NiCE"), zem::VanKind::Sign, parent)
{
    auto *title = make<QLabel>(this, "ZemTitleLbl");
    title->setText(QStringLiteral("고객 정보 입력 대기"));
    title->setFont(tillFont(16, true));
    title->setAlignment(Qt::AlignCenter);
    // Its own title says what it waits for.
    VanWaitLbl->hide();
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
    loadRequest();
}

// Replaces the base activation. The flag is set before the driver runs, so an activation arriving
// meanwhile sees 1 and starts no second request.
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
    std::unique_ptr<VanWaitForm> window;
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
    window->exec();
    return zem::vanResult(kind);
}
