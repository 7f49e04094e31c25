/*
 * Shows a cash counting panel in a modal window with a clear and an exit button. The panel gets
 * false for keepCounts, so its counts are not saved, and a callback that closes the window, so
 * Escape works from the boxes as well as from both buttons.
 */
#include "closing/windows/calccoinfrm.h"

#include "app/common/ui.h"
#include "closing/windows/coincountpnl.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zem::ui;

CalcCoinFrm::CalcCoinFrm(QWidget *parent)
    : ZemForm("CalcCoinFrm", QStringLiteral("동전계산기"), parent)
{
    m_panel = new CoinCountPnl(this, events(), false, [this] { Unload(); });
    ZemClearBtn = make<QPushButton>(this, "ZemClearBtn");
    ZemClearBtn->setText(QStringLiteral("C"));
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("X"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ZemClearBtn);
    buttons->addWidget(ZemExitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addLayout(buttons);
    // Zem10Txt is the panel's last box, so Tab leads from it to the buttons.
    setTabOrder(m_panel->findChild<QLineEdit *>("Zem10Txt"), ZemClearBtn);
    setTabOrder(ZemClearBtn, ZemExitBtn);
    m_panel->firstBox()->setFocus();

    connect(ZemClearBtn, &QPushButton::clicked, this, &CalcCoinFrm::ZemClearBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &CalcCoinFrm::ZemExitBtn_Click);
    events().onKeyDown(ZemClearBtn, [this](int key, auto) { return ZemClearBtn_KeyDown(key); });
    events().onKeyDown(ZemExitBtn, [this](int key, auto) { return ZemExitBtn_KeyDown(key); });
    Form_Load();
}

void CalcCoinFrm::ZemExitBtn_Click()
{
    Unload();
}

void CalcCoinFrm::ZemClearBtn_Click()
{
    m_panel->clear();
    m_panel->firstBox()->setFocus();
}

bool CalcCoinFrm::ZemExitBtn_KeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    Unload();
    return true;
}

bool CalcCoinFrm::ZemClearBtn_KeyDown(int key)
{
    // Only Escape is handled, exactly as on the exit button.
    return ZemExitBtn_KeyDown(key);
}

void openCalcCoin(QWidget *parent)
{
    // exec runs its own event loop, so another request can arrive while the window is open. The
    // flag turns it away until exec returns.
    static bool busy = false;
    if (busy)
        return;
    busy = true;
    CalcCoinFrm window(parent);
    window.exec();
    busy = false;
}
