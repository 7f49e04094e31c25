#pragma once

#include "foundation/money.h"
#include "support/windowdriver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class LogOnFrm;
class SdiMainFrm;

namespace zemtest {

// The devices and connections of one till, written into its per-POS settings as the
// settings window would, so that the log-on reads them.
struct TillSetup
{
    QString mainText; // connection text of the main database
    QString localText; // connection text of the local database
    qint32 posNo = 1;
    QString printerFile; // the receipt printer's port: a file that collects its bytes
    quint16 kiccPort = 0; // the KICC agent's port; 0 leaves the card network unset
    bool coinDispenser = true; // the coin dispenser stand-in pays the coin part of change
    qint32 vanWaitSeconds = 20;
    // The first on-line start of a day copies the master data into the local database, so
    // that goods are found off-line too.
    bool copyMasterData = true;
};

// What the cashier read on the main window after a sale completed.
struct Paid
{
    QString total;
    QString received;
    QString change;
};

// A cashier at one till: each step is done through the real windows and keys, as the
// cashier does it, and the modal windows the step opens are answered on the way. A step
// fails the test (and never hangs) when a window it expects does not come.
class TillDriver
{
public:
    using Action = WindowDriver::Action;

    TillDriver();
    ~TillDriver();
    TillDriver(const TillDriver &) = delete;
    TillDriver &operator=(const TillDriver &) = delete;

    // Writes the per-POS settings of the till (into the current ZEMPOS_HOME).
    static void saveSettings(const TillSetup &setup);

    // Windows the next step opens besides its own (a repeated-barcode notice, a message):
    // queued in order, answered by the next step before its own windows; for the steps
    // that open the payment window, after the payment window (they open from it).
    TillDriver &expect(const QString &window, Action action);

    // --- log-on and the end of the run -------------------------------------------------
    // The log-on window: ID, password and on-line or off-line; the main window then starts
    // (with its progress window) until the focus is in the barcode box; windows queued
    // with expect() are those the start opens. False when the main window did not come.
    bool logOn(const QString &id, const QString &password, bool online = true);
    // The exit command of the main window; the program's windows are gone afterwards.
    void exit();
    bool isLoggedOn() const { return m_main != nullptr; }
    // Runs at each log-on once the databases are open, before the main window starts: a
    // test's setting on the till's own connections (which a restart opens afresh).
    std::function<void()> connected;
    SdiMainFrm &window() const;

    // --- ringing up ---------------------------------------------------------------------
    // A code as the hand scanner sends it: the characters and Enter.
    void scan(const QString &code);
    // A code typed on the keyboard, then the quantity typed and Enter (1: none typed).
    void typeCode(const QString &code, qint32 quantity = 1);
    // A shortcut key pressed on the empty barcode box.
    void shortcutKey(QChar key);
    // The label a scale prints: prefix, five-digit item number and five-digit price, with
    // its check digit; scanned.
    void scaleBarcode(const QString &prefix, qint32 item, qint32 price);
    static QString scaleCode(const QString &prefix, qint32 item, qint32 price);
    // The customer's card scanned: the customer is attached to the sale.
    void attachCustomer(const QString &cardBarcode);
    // A key on the barcode box (function and page keys run their commands).
    void pressKey(int key);

    // What the main window shows.
    QString totalText() const; // ZemTotHabLbl
    qint32 gridLines() const; // goods lines of the sale
    QString cell(qint32 line, qint32 column) const;
    QString label(const char *name) const;
    QString customerName() const;

    // --- payment ------------------------------------------------------------------------
    // Space on the empty barcode box: the payment window opens and the action answers it
    // (more windows may be queued with expect() first). Returns what the main window
    // shows afterwards.
    Paid checkout(Action onPayment);
    // Cash typed into the received box and the sale written.
    Paid payCash(const QString &received);
    // The whole sale by card through the KICC agent (instalments as typed, "" none).
    Paid payCard(const QString &instalments = QString());
    // Cash with a cash receipt: the receipt's identity (a phone number) typed into its
    // dialog and approved through the agent.
    Paid payCashWithReceipt(const QString &received, const QString &identity);
    // Escape on the payment window: the sale stays on screen.
    void cancelPayment();

    // Action parts for checkout(): the tender steps inside the payment window.
    static void typeCash(QWidget *payment, const QString &received);
    static void writeSale(QWidget *payment);
    // F2: the whole rest by card; leaving the box asks for the approval (the card window).
    static void cardTender(QWidget *payment);
    // Answers of the tender dialogs the payment window opens, for expect(): the card
    // window (Enter on the instalments, as typed) and the cash-receipt window (the identity
    // typed, Enter); both wait on the KICC agent.
    static Action cardWindow(const QString &instalments = QString());
    static Action cashReceiptWindow(const QString &identity);

    // --- stored slips -------------------------------------------------------------------
    // PgDn with lines: the sale is held.
    void hold();
    // PgDn on an empty sale: the held-slip list, the row-th slip (0 first) recalled.
    void recallHeld(qint32 row = 0);
    // F12, the slip's "yymmdd-number" typed into the lookup panel and the return written
    // in the payment window (a card part is cancelled through the agent: queue
    // cardWindow() first). The main window keeps showing the sale before, so the total
    // returned is the one the payment window showed.
    Paid returnSlip(const QString &slipText, Action onPayment = writeSale);
    // F7 on an empty sale, the slip typed and its cash receipt approved through the agent
    // with the identity typed into the cash-receipt window.
    void cashReceiptFor(const QString &slipText, const QString &identity);
    // Ins on an empty sale, the credit slip typed and the repayment taken in cash; the total
    // is the payment window's.
    Paid repayCredit(const QString &slipText, const QString &received);
    // The same with the payment window answered by the action.
    Paid repayCredit(const QString &slipText, Action onPayment);
    // The whole sale on credit (Ins with lines): the supplier must be attached first.
    void creditSale();
    // The supplier's number typed into its box.
    void attachSupplier(const QString &number);
    // F4 with lines: the sale becomes a delivery slip and is printed.
    void deliverySlip();
    // Del: a mid-day deposit of that amount taken out of the drawer.
    void deposit(qint64 amount);

    // --- closing ------------------------------------------------------------------------
    // The closing window from the work menu: the cash counted (amount of 50,000-won notes
    // and so on is left to the window), settled and its report printed; the action reads
    // the window's labels before the settlement.
    void closeTill(const std::function<void(QWidget *closing)> &beforeSettle = {});
    // The settlement refused once: its message is answered after afterRefusal ran (which
    // lifts the fault), and the cashier settles again.
    void closeTillAgainAfterRefusal(const std::function<void(QWidget *message)> &afterRefusal);

    // --- devices ------------------------------------------------------------------------
    // Bytes the receipt printer got since the last call (or since the log-on).
    QByteArray takePrinted();
    QByteArray allPrinted() const;
    const QString &printerFile() const { return m_printerFile; }

    // Runs the event loop until the condition holds (false after the time-out).
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000);

private:
    // One step: the windows it opens queued, the trigger run, and the step over once every
    // window was answered and closed; failures name the step.
    void runStep(const std::string &step, const std::function<void(WindowDriver &)> &queue,
        const std::function<void()> &trigger, int timeoutMs = 20000);
    // The payment window answered by the action, then the windows queued before.
    void paymentStep(
        const std::string &step, Action onPayment, const std::function<void()> &trigger);
    void focusBarcode();
    Paid shownPaid() const;

    struct Queued
    {
        QString window;
        Action action;
    };
    QList<Queued> m_queued;
    std::unique_ptr<LogOnFrm> m_logOn;
    std::unique_ptr<SdiMainFrm> m_main;
    QString m_printerFile;
    QString m_paymentTotal; // what the last payment window showed as its total
    qint64 m_printedTaken = 0;
};

} // namespace zemtest
