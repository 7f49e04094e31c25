#pragma once

#include "foundation/money.h"
#include "van/common/vandriver.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace zem {

// One approval, cancel or inquiry of a payment dialog: the one way the card, cash-receipt
// and cheque dialogs (and the wait windows between them and the network) reach a card
// network. The request stands in the block (VanTranRec) before start(); finished()
// carries the result (1 approved or valid, 2 declined or failed) when it stands there
// with its reply lines.
//
// With the card helper program running (giTicRun = 1) the request goes through the
// settings mailbox and is polled every 300 ms; otherwise the driver of giSetVan runs it
// with the tax part taken from PosCardTaxSelt for the time of the request, and the card
// and cash-receipt lines are cut to 20 bytes afterwards. Either way the wait ends after
// giSetVanWait seconds as a decline ("-9", "TimerOut"). Nothing blocks the caller: the
// caller's event loop (a modal window's exec()) runs meanwhile.
//
// A card or cash-receipt approval or cancel is kept on the local database before it goes
// out (store/approvalasks.h) and dropped when the network declines it or it never left
// the till (VanDriver::askEnd()); an approval stays kept until the recovery slip or the
// sale that stores its answer drops it. One that went out and got no answer read (the
// wait ran out, whichever side ended it, the connection ended after the request, or the
// answer could not be read or used) is written to the action log and stays kept when the
// log could not take it. A card cancel of that kind stays kept either way: it may have
// refunded. When it cannot be kept, nothing goes out and the request ends as a decline.
//
// A wait window calls prepare() when it loads (showing only its exit button when that is
// false), start() at its first activation and closes on finished(). A dialog in helper
// mode calls start() itself and shows its wait label until finished(). The dialog steps
// around a request (mode at load, instalments, barcode kept, manual entries) are in
// vandialogs.h; the mailbox check at a dialog's load in mailbox.h.
class VanRequest : public QObject
{
    Q_OBJECT

public:
    explicit VanRequest(VanKind kind, QObject *parent = nullptr);
    ~VanRequest() override;

    VanKind kind() const { return m_kind; }
    // The wait window's load: the result of the kind to 0 and its reply lines emptied;
    // for a card, SignAsk for an amount of 50,001 won or more either way. False when no
    // driver serves the network (the window then only offers its exit button).
    bool prepare();
    // True when the request goes through the card helper's mailbox.
    static bool usesHelper();
    // Starts the request; does nothing while one runs. A network without a driver
    // finishes at once with the result left at 0.
    void start();
    // The cashier gave up waiting: the request is dropped and finishes as a decline
    // ("-9", "TimerOut"); a late helper answer is caught when the next dialog opens.
    void giveUp();
    bool isRunning() const { return m_running; }

signals:
    void finished(qint32 result);

private:
    void pollHelper();
    void driverDone();
    void timedOut();
    void finish();
    bool keepAsk();
    void settleAsk(VanAskEnd end);

    VanKind m_kind;
    std::unique_ptr<VanDriver> m_driver;
    QTimer m_poll;
    QTimer m_deadline;
    Money m_keptTax;
    Money m_askedAmount;
    bool m_running = false;
    bool m_viaHelper = false;
    // How a request through the card helper ended; a driver's says itself.
    VanAskEnd m_helperEnd = VanAskEnd::SentNoAnswer;
    qint32 m_askNo = 0;
    bool m_askCancel = false;
};

// At start: every approval or cancel request left kept by a run that stopped before its
// answer was stored is written to the action log ("카드승인미처리", "현금영수미처리") and
// dropped, except a card cancel: that one stays kept, marked reported, until a return of
// its approval settles it. The text for the cashier lists them (time, network, kind,
// amount), approvals apart from cancels, says what to do with each, where the sale of an
// approval waits (its held slip, or on screen again) and which sale's return a cancel was
// (not recorded: returned again, its question answered). Each goes to the technical log as
// well. Empty when none was left or all were reported before.
QString vanAsksLeftOver();

} // namespace zem
