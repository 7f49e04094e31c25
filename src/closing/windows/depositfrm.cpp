/*
 * Takes a mid-day deposit from the amount box, has zem::saveDeposit store it and lists the open
 * deposits of the logged-on cashier. The typed text becomes m_amount only when the box loses the
 * focus, so Enter in the box moves on to the confirm button, whose click then works with m_amount.
 * A save ends by reloading the list and emptying the box, while a refused or failed one keeps both
 * the text and the amount. Esc is routed from every control to one handler that unloads the
 * window.
 */
#include "closing/windows/depositfrm.h"

#include "app/common/passwordfrm.h"
#include "app/common/ui.h"
#include "closing/logic/closinglists.h"
#include "closing/logic/deposit.h"
#include "closing/windows/amountbox.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zem::ui;

DepositFrm::DepositFrm(QWidget *parent)
    : ZemListForm("DepositFrm", QStringLiteral("중간입금"), Kind::Lookup, parent)
{
    ZemSeek0Btn = make<QPushButton>(this, "ZemSeek0Btn");
    ZemSeek0Btn->setText(QStringLiteral("중간입금"));
    // Only a caption in button form: no click is connected, and without focus it cannot pull the
    // cursor out of the amount box.
    ZemSeek0Btn->setFocusPolicy(Qt::NoFocus);
    ZemTextTxt = make<QLineEdit>(this, "ZemTextTxt");
    ZemTextTxt->setAlignment(Qt::AlignRight);
    ZemTextTxt->setFont(tillFont(16, true));
    ZemEnterBtn = make<QPushButton>(this, "ZemEnterBtn");
    ZemEnterBtn->setText(QStringLiteral("확인"));
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("취소"));
    setupGrid({QStringLiteral("번호"), QStringLiteral("중간입금"), QStringLiteral("일자"),
                  QStringLiteral("시간"), QStringLiteral("No"), QStringLiteral("사원명"),
                  QStringLiteral("비고")},
        0);

    auto *entry = new QHBoxLayout;
    entry->addWidget(ZemSeek0Btn);
    entry->addWidget(ZemTextTxt, 1);
    entry->addWidget(ZemEnterBtn);
    entry->addWidget(ZemExitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(loadingPanel());
    layout->addWidget(grid(), 1);
    resize(760, 480);
    setTabOrder(ZemTextTxt, ZemEnterBtn);
    setTabOrder(ZemEnterBtn, ZemExitBtn);
    setTabOrder(ZemExitBtn, grid());
    ZemTextTxt->setFocus(); // first in the tab order

    connect(ZemEnterBtn, &QPushButton::clicked, this, &DepositFrm::ZemEnterBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &DepositFrm::ZemExitBtn_Click);
    events().onKeyDown(ZemEnterBtn, [this](int key, auto) { return ZemEnterBtn_KeyDown(key); });
    events().onKeyDown(ZemExitBtn, [this](int key, auto) { return ZemExitBtn_KeyDown(key); });
    events().onKeyDown(grid(), [this](int key, auto) { return vaSpread1_KeyDown(key); });
    events().onKeyDown(ZemTextTxt, [this](int key, auto) { return ZemTextTxt_KeyDown(key); });
    events().onKeyPress(ZemTextTxt, [this](QChar c) { return ZemTextTxt_KeyPress(c); });
    events().onGotFocus(ZemTextTxt, [this] { setBackColor(ZemTextTxt, ColorLightYellow); });
    events().onLostFocus(ZemTextTxt, [this] { ZemTextTxt_LostFocus(); });
    // Comes last because it fills the grid and puts the focus in the amount box, both of which
    // must be built and wired by then.
    Form_Load();
}

// Reads the deposit password once per opening, so a password changed while the window is up counts
// from the next opening on.
void DepositFrm::Form_Load()
{
    m_busy = false;
    m_amount = Money();
    m_password = zem::depositPassword();
    // Loaded before the window shows: nothing typed meanwhile can be overtaken by the load.
    DepositListRefresh();
}

bool DepositFrm::ZemTextTxt_KeyPress(QChar c)
{
    return amountBoxKeyPress(ZemTextTxt, c);
}

// Enter does not save yet. Moving the focus to the confirm button makes the box run its lost-focus
// handler, which brings m_amount up to date before the button can be pressed.
bool DepositFrm::ZemTextTxt_KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ZemEnterBtn->setFocus();
        return true;
    }
    return ZemExitBtn_KeyDown(key);
}

void DepositFrm::ZemTextTxt_LostFocus()
{
    m_amount = amountBoxLeft(ZemTextTxt);
}

void DepositFrm::ZemEnterBtn_Click()
{
    // The password and message windows below run their own event loops, so a second click could
    // arrive in the middle of a save; m_busy turns it away before it can store the deposit twice.
    if (m_busy)
        return;
    m_busy = true;
    ZemEnterBtn->setEnabled(false);
    QString typed;
    // The password is asked for only when there is an amount and a password is set. Otherwise
    // typed stays empty and saveDeposit decides by itself, answering Nothing when there is nothing
    // to report.
    if (m_amount != Money() && !m_password.isEmpty())
        typed = askPassword(this);
    switch (zem::saveDeposit(m_amount, m_password, typed)) {
    case zem::DepositResult::WrongPassword:
        messageBox(this, QStringLiteral("* 중간입금용 비밀번호가 틀립니다 !"));
        break;
    case zem::DepositResult::Failed:
        messageBox(this, QStringLiteral("* 중간입금을 저장하지 못했습니다 - 다시 입력하세요 !"));
        break;
    // The reload puts the focus back in the amount box. The box has to be emptied before the focus
    // moves to the exit button below, because leaving it reads its text into m_amount again and
    // would bring back the amount just stored.
    case zem::DepositResult::Stored:
        DepositListRefresh();
        m_amount = Money();
        ZemTextTxt->clear();
        break;
    case zem::DepositResult::Nothing:
        break;
    }
    ZemExitBtn->setFocus();
    ZemEnterBtn->setEnabled(true);
    m_busy = false;
}

void DepositFrm::ZemExitBtn_Click()
{
    Unload();
}

bool DepositFrm::ZemEnterBtn_KeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    Unload();
    return true;
}

bool DepositFrm::ZemExitBtn_KeyDown(int key)
{
    return ZemEnterBtn_KeyDown(key);
}

// While rows are still being loaded Esc is not acted on here, so the window is not unloaded under
// the loop that fills its grid.
bool DepositFrm::vaSpread1_KeyDown(int key)
{
    return !isLoading() && ZemEnterBtn_KeyDown(key);
}

void DepositFrm::DepositListRefresh()
{
    DepositListLoad(); // ends on the newest deposit
    ZemTextTxt->setFocus();
}

void DepositFrm::DepositListLoad()
{
    beginLoad();
    QList<zem::DepositListRow> rows;
    bool ok = zem::readOpenDeposits(LogPsnKey, rows);
    // Columns count from 1 in the order of the setupGrid captions. Row 0 from addRow means no row
    // was added: the loop stops, the rows already shown stay, and endLoad is told that the list is
    // incomplete.
    for (const zem::DepositListRow &deposit : std::as_const(rows)) {
        const qint32 r = addRow();
        if (r == 0) {
            ok = false;
            break;
        }
        setNumberCell(r, 1, LngToStr2(deposit.chtNo, 0, 0));
        setNumberCell(r, 2, CurFmtInt(deposit.amount, 0));
        setCell(r, 3, FormatYmd(deposit.wrtDate));
        setCell(r, 4, FormatHms(deposit.wrtTime));
        setNumberCell(r, 5, LngToStr2(deposit.staffNo, 0, 0));
        setCell(r, 6, deposit.staffName);
        setCell(r, 7, QString());
    }
    endLoad(ok);
}

void openDeposit(QWidget *parent)
{
    // Static so that it outlives the call: a second request while the window is open sees the same
    // flag.
    static qint32 busy = 0;
    openOnce<DepositFrm>(busy, parent);
}
