// Checkout, return, credit repayment and the resumption of an interrupted payment.
#include "mainwin/sdimainfrm.h"

#include "app/common/ui.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "payment/logic/checkout.h"
#include "records/customers.h"
#include "records/traders.h"
#include "sale/saleslots.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include <functional>

using namespace zem::ui;

namespace {

// What the checkout asks of the sales window.
class MainCheckoutHost : public zem::CheckoutHost
{
public:
    // The window owns this host through m_checkoutHost, so the plain pointer stays valid for as
    // long as the host exists.
    explicit MainCheckoutHost(SdiMainFrm *window)
        : m_window(window)
    {
    }

    void showCashFrm() override { m_window->ShowCashFrm(); }
    QString askSupervisorCode() override
    {
        return inputBox(m_window, QStringLiteral("* 비밀번호를 입력하세요 ?"),
            QStringLiteral("계산금액확인 (5백만초과)"), true);
    }
    void panLineFirstFree() override
    {
        // The sale's lines change first; the grid is drawn from them afterwards.
        m_window->saleEntry().PanLineFirstFree();
        m_window->PanGridDraw();
    }
    void focusRefresh() override { m_window->focusRefresh(); }
    void saleCompleted(Money total, Money received, Money change) override
    {
        m_window->checkoutCompleted(total, received, change);
    }
    void storedSlipPaid(Money total, Money received, Money change) override
    {
        // A stored slip leaves the sale being entered alone: the totals area and the goods
        // information change, while saleCompleted() empties the whole sale.
        m_window->finishedTotalsShow(total, received, change);
    }
    void setBusyCursor(bool busy) override { zem::ui::setBusyCursor(busy); }

private:
    SdiMainFrm *m_window;
};

// A click on a label.
class ClickFilter : public QObject
{
public:
    ClickFilter(QObject *parent, std::function<void()> click)
        : QObject(parent)
        , m_click(std::move(click))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, event);
        m_click();
        return true;
    }

private:
    std::function<void()> m_click;
};

} // namespace

void SdiMainFrm::checkoutInit()
{
    // The slip dates and numbers are reset on every call. What follows the check of m_checkout is
    // built once, so a repeated call adds no second caption.
    gsLastChtDate.clear();
    giLastChtNo = 0;
    gsPanWatDate.clear();
    giPanWatNo = 0;
    if (m_checkout)
        return;
    m_checkoutHost = std::make_unique<MainCheckoutHost>(this);
    m_checkout = std::make_unique<zem::Checkout>(*m_checkoutHost);
    // The caption of the total: a click acts as Space on the empty barcode box.
    ZemTotHabTitLbl = make<QLabel>(ZemMainPnl, "ZemTotHabTitLbl");
    ZemTotHabTitLbl->setText(QStringLiteral("합계"));
    ZemTotHabTitLbl->setFont(tillFont(16, true));
    // The filter is a child of the label and is deleted with it.
    ZemTotHabTitLbl->installEventFilter(
        new ClickFilter(ZemTotHabTitLbl, [this] { ZemTotHabTitLbl_Click(); }));
    // children() of a layout holds the nested layouts, not the widgets. indexOf() gives -1 for a
    // row without the total; with the total at place 2, the caption goes in at 2 and the total
    // moves to 3.
    for (QObject *child : ZemMainPnl->layout()->children()) {
        auto *row = qobject_cast<QBoxLayout *>(child);
        if (const int at = row ? row->indexOf(ZemTotHabLbl) : -1; at >= 0) {
            row->insertWidget(at, ZemTotHabTitLbl);
            break;
        }
    }
}

void SdiMainFrm::ZemTotHabTitLbl_Click()
{
    m_entry->KeySpaceEntry(ZemBarcodeTxt->text());
}

void SdiMainFrm::PanCalcCheck()
{
    m_checkout->PanCalcCheck();
}

void SdiMainFrm::PanCalcReturn()
{
    m_checkout->PanCalcReturn();
}

void SdiMainFrm::PanCalcDeposit()
{
    m_checkout->PanCalcDeposit();
}

void SdiMainFrm::PanCalcResume()
{
    m_checkout->PanCalcResume();
}

// Empties the finished sale, then redraws from the emptied state: customer, supplier and lines are
// cleared before their panels and the grid are drawn.
void SdiMainFrm::checkoutCompleted(Money total, Money received, Money change)
{
    m_entry->PanRowHighlight(false);
    WatMarkDelete();
    WatMarkClear();
    ClearCstCode();
    ClearTrsCode();
    PanLineClear(0);
    CstInfoShow();
    TrsInfoShow();
    m_entry->PanGridShowAll();
    PanGridDraw();
    // Must follow PanGridDraw(), which draws the totals of the now empty sale and would wipe out
    // the figures of the finished one.
    finishedTotalsShow(total, received, change);
    giCurLine = 1;
    focusRefresh();
}

void SdiMainFrm::finishedTotalsShow(Money total, Money received, Money change)
{
    ZemTotHabLbl->setText(CurFmtInt(total, 0));
    // No quantity is handed in for a finished payment, so its label is blanked. A total of 8,000
    // paid with 10,000 puts 8,000, 10,000 and 2,000 in the other three labels.
    ZemTotSuLbl->clear();
    ZemRecvLbl->setText(CurFmtInt(received, 0));
    ZemSendLbl->setText(CurFmtInt(change, 0));
    goodsInfoClear();
}
