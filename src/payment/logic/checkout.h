#pragma once

// Handing the sale on screen to the payment window and dealing with its outcome: the
// amount gate, the checkout of a new sale, the return of a recalled slip, the repayment
// of a recalled credit-sale slip and the resumption of an interrupted payment at start-up,
// with their action-log rows. The sales window shows the results.

#include "entry/seeksearch.h" // gsLastChtDate, giLastChtNo
#include "foundation/money.h"

#include <QString>
#include <QtGlobal>

// The held copy of the open sale stored while its payment window is open.
inline QString gsPanWatDate;
inline qint32 giPanWatNo = 0;

namespace zem {

// What the checkout asks of the sales window.
class CheckoutHost
{
public:
    virtual ~CheckoutHost() = default;
    // The payment window, modally; giCashMode tells the outcome afterwards.
    virtual void showCashFrm() = 0;
    // The supervisor code typed into a masked box (empty when left).
    virtual QString askSupervisorCode() = 0;
    virtual void panLineFirstFree() = 0;
    virtual void focusRefresh() = 0;
    // After a completed sale: row highlight off, the held slip taken back deleted, the
    // customer, supplier and lines cleared and redrawn, the finished totals shown.
    virtual void saleCompleted(Money total, Money received, Money change) = 0;
    // After a completed return or credit repayment, whose lines never reached the grid:
    // the totals area shows that slip instead of the sale before it.
    virtual void storedSlipPaid(Money total, Money received, Money change) = 0;
    virtual void setBusyCursor(bool) { }
};

// Sales totals from -CheckoutCeiling to CheckoutCeiling need no supervisor code.
inline constexpr qint64 CheckoutCeiling = 5000000;

class Checkout
{
public:
    explicit Checkout(CheckoutHost &host);

    void PanCalcCheck();
    void PanCalculate();
    void PanCalcReturn();
    void PanCalcDeposit();
    void PanCalcResume();

    bool busy() const { return m_busy; }

private:
    bool enter();
    void startRow(const QString &prefix);
    void cancelRow();
    // The payment window over a recalled slip (return -1, credit repayment -2) and its row.
    void payStoredSlip(qint32 mode, const QString &rowPrefix);
    void completed();
    // The end of a completed sale: the announcer, the sales window.
    void saleCompleted();

    CheckoutHost &m_host;
    bool m_busy = false;
};

// "고객:" number ":" name of the sale's customer and "거래:" ... of its supplier, as the
// checkout's start row carries them.
QString checkoutPartiesText();

} // namespace zem
