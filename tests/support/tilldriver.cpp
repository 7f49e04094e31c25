/*
 * Plays a cashier by sending keys and clicks to the real log-on, main and dialog windows. A public
 * step usually puts the focus in the barcode box and passes its key presses as a trigger to
 * runStep(), which answers the expected windows through a WindowDriver and waits until they are
 * gone. Windows announced with expect() collect in m_queued and are used up by the next step;
 * payment steps place them behind the payment window. Actions that make a window open another one
 * post the key or click to the event loop, so that the action has returned before the next window
 * needs its answer. Apart from saveSettings() and the static helpers, the steps need a successful
 * logOn() first.
 */
#include "support/tilldriver.h"

#include "app/common/openers.h"
#include "app/logonfrm.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/utilities.h"
#include "mainwin/sdimainfrm.h"
#include "mainwin/windowopeners.h"
#include "mainwintest.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <utility>

namespace zemtest {

namespace tilldriverparts {

// Presses the key once the driver's action has returned, so that a window the key opens
// is answered by the driver as well.
void pressLater(QWidget *window, int key)
{
    // The window is the timer's context object: if it is destroyed before the event loop gets
    // here, the key is dropped instead of reaching a dead pointer.
    QTimer::singleShot(0, window, [window, key] { zemtest::pressKey(window, key); });
}

void saveValue(const char *key, const QString &value)
{
    ASSERT_TRUE(
        SaveSetupValue(zem::SetupApplication, zem::SetupSection, QLatin1String(key), value));
}

QLineEdit *barcodeBox(SdiMainFrm &window)
{
    return control<QLineEdit>(&window, "ZemBarcodeTxt");
}

} // namespace tilldriverparts

using namespace tilldriverparts;

TillDriver::TillDriver()
{
    // The till opens its windows as the program does, in a test or a benchmark alike.
    zem::windowOpeners() = zem::programWindowOpeners();
}

TillDriver::~TillDriver()
{
    // A test that ends while logged on still leaves by the program's own exit command.
    if (m_main)
        exit();
}

void TillDriver::saveSettings(const TillSetup &setup)
{
    zem::resetSetupPos();
    // The settings are process-wide variables: they are filled here, written by SaveSetupPos(),
    // and reset again at the end. The values reach a later logOn() through the stored settings.
    gsSetMainDB = setup.mainText;
    gsSetPosDB = setup.localText;
    giSetPosNo = setup.posNo;
    giSetHandScaner = 1;
    // The stored flag is the reverse of the field: copyMasterData true gives 0.
    giSetCcNot = setup.copyMasterData ? 0 : 1;
    giSetKey = 0;
    // An empty printerFile writes 0 for both giSetPrint and giSetDraw further down, so the file's
    // name decides over both.
    giSetPrint = setup.printerFile.isEmpty() ? 0 : 5;
    gsSetPrnPort = setup.printerFile;
    giSetDraw = setup.printerFile.isEmpty() ? 0 : 2;
    giSetDrawAuto = 0;
    giSetPrintMenu = 1;
    giSetCoin = setup.coinDispenser ? 2 : 0;
    giSetCoinPortNo = 2;
    // A kiccPort of 0 sets giSetVan to 0; the port itself is still stored below, as "0".
    giSetVan = setup.kiccPort != 0 ? 1 : 0;
    giSetGdsAddNot = 0;
    giSetZemWdel = 1;
    ASSERT_TRUE(SaveSetupPos());
    saveValue("gsSetCoinDevice",
        setup.coinDispenser ? QStringLiteral("standin") : QStringLiteral("none"));
    saveValue("giSetVanWait", QString::number(setup.vanWaitSeconds));
    saveValue("gsSetKiccHost", QStringLiteral("127.0.0.1"));
    saveValue("giSetKiccPort", QString::number(setup.kiccPort));
    saveValue("giSetDeviceWait", QStringLiteral("5"));
    zem::resetSetupPos();
}

TillDriver &TillDriver::expect(const QString &window, Action action)
{
    // Nothing happens to the window yet: the entry waits here until a step takes the list.
    // Returning the driver lets several calls be chained in the order the windows come.
    m_queued.append({window, std::move(action)});
    return *this;
}

void TillDriver::runStep(const std::string &step, const std::function<void(WindowDriver &)> &queue,
    const std::function<void()> &trigger, int timeoutMs)
{
    SCOPED_TRACE("till step: " + step);
    // Each step has a driver of its own, so an answer left over from one step cannot serve a
    // window of the next. m_queued is emptied before the trigger runs, hence an expect() called
    // from inside an action counts for the following step.
    WindowDriver driver(timeoutMs);
    driver.allow(QStringLiteral("DataRecSendFrm"));
    driver.allow(QStringLiteral("VanCardFrm"));
    driver.allow(QStringLiteral("VanMoneyFrm"));
    for (const Queued &queued : std::exchange(m_queued, {}))
        driver.expect(queued.window, queued.action);
    // The step's own windows come after those queued by the caller. A step that needs another
    // order takes m_queued away first, as paymentStep() does.
    if (queue)
        queue(driver);
    trigger();
    // A window may still be on its way (a key pressed from the event loop).
    EXPECT_TRUE(waitFor([&] { return driver.done() && !QApplication::activeModalWidget(); },
        timeoutMs))
        << "windows left: " << driver.seen().join(u',').toStdString();
}

bool TillDriver::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return waitUntil(condition, timeoutMs);
}

// --- log-on and the end of the run ----------------------------------------------------------

bool TillDriver::logOn(const QString &id, const QString &password, bool online)
{
    EXPECT_FALSE(m_main) << "already logged on";
    // The run state and settings are reset at each log-on, so that a second logOn() on the same
    // driver begins like a restart of the program.
    ResetRunState();
    zem::resetSetupPos();
    m_logOn = std::make_unique<LogOnFrm>();
    if (m_logOn->startRefused()) {
        ADD_FAILURE() << "the log-on window refused to start";
        return false;
    }
    // The path is taken from the setting and not from a TillSetup, because saveSettings() is
    // static and keeps nothing in the driver.
    m_printerFile = gsSetPrnPort;
    // The main window is built inside the loggedOn signal, after the test's connected hook. If the
    // signal never comes, m_main stays null and logOn() returns false further down.
    QObject::connect(m_logOn.get(), &LogOnFrm::loggedOn, m_logOn.get(),
        [this] {
            if (connected)
                connected();
            m_main = std::make_unique<SdiMainFrm>();
        });
    m_logOn->show();
    QApplication::setActiveWindow(m_logOn.get());
    saveShot(m_logOn.get());
    auto *option = m_logOn->findChild<QWidget *>(
        QLatin1String(online ? "ZemOnOpt" : "ZemOffOpt"));
    if (option)
        QTest::mouseClick(option, Qt::LeftButton);
    // Windows queued before are the main window's start's (a message it shows).
    const QList<Queued> atStart = std::exchange(m_queued, {});
    auto *idBox = control<QLineEdit>(m_logOn.get(), "ZemIdTxt");
    auto *passBox = control<QLineEdit>(m_logOn.get(), "ZemPassTxt");
    // Return after the ID and after the password, then once more on the window itself. The
    // caller's queued windows were set aside above, since runStep() would otherwise expect them
    // during the log-on.
    runStep("log-on", {}, [&] {
        idBox->setFocus();
        idBox->selectAll();
        QTest::keyClicks(idBox, id);
        QTest::keyClick(idBox, Qt::Key_Return);
        passBox->selectAll();
        QTest::keyClicks(passBox, password);
        QTest::keyClick(passBox, Qt::Key_Return);
        zemtest::pressKey(m_logOn.get(), Qt::Key_Return);
    });
    if (!m_main)
        return false;
    // The start of the main window gets a second driver, which holds only the windows the caller
    // queued.
    WindowDriver driver;
    for (const Queued &queued : atStart)
        driver.expect(queued.window, queued.action);
    {
        SCOPED_TRACE("till step: main window start");
        mainwintest::start(*m_main, &driver);
    }
    EXPECT_TRUE(driver.done());
    saveShot(m_main.get());
    {
        // Whatever the file already holds counts as taken. With 300 bytes from an earlier run, the
        // first takePrinted() begins at byte 300.
        QFile printer(m_printerFile);
        m_printedTaken = printer.exists() ? printer.size() : 0;
    }
    // A fatal failure earlier in the same test also gives false here, even though the main window
    // is up and isLoggedOn() is true.
    return !::testing::Test::HasFatalFailure();
}

void TillDriver::exit()
{
    // Without a main window there is nothing to leave, so a second call does nothing, and neither
    // does the destructor after an explicit exit().
    if (!m_main)
        return;
    auto *exitItem = m_main->findChild<QAction *>(QStringLiteral("FileMenuExit"));
    runStep("exit", {}, [&] {
        if (exitItem)
            exitItem->trigger();
        else
            m_main->FileMenuExit_Click();
    });
    // The log-on window lives as long as the run and goes after the main window, the same order in
    // which the members would be destroyed.
    m_main->close();
    m_main.reset();
    m_logOn.reset();
}

SdiMainFrm &TillDriver::window() const
{
    // Valid only between a successful logOn() and exit(); m_main is null otherwise.
    return *m_main;
}

// --- ringing up ---------------------------------------------------------------------------

void TillDriver::focusBarcode()
{
    // A dialog closed by the step before may have left the focus elsewhere. The refresh is asked
    // for only in that case, and the wait gives the event loop up to five seconds to move it.
    QApplication::setActiveWindow(m_main.get());
    QLineEdit *box = barcodeBox(*m_main);
    if (m_main->focusWidget() != box)
        m_main->focusRefresh();
    EXPECT_TRUE(waitFor([&] { return m_main->focusWidget() == box; }, 5000))
        << "the barcode box has no focus";
}

void TillDriver::scan(const QString &code)
{
    focusBarcode();
    runStep("scan", {}, [&] {
        QLineEdit *box = barcodeBox(*m_main);
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
    });
}

void TillDriver::typeCode(const QString &code, qint32 quantity)
{
    // The quantity goes in as a second scan: code "123" with quantity 3 sends "123" and Return,
    // then "3" and Return. For 1 the second part is left out.
    scan(code);
    if (quantity != 1)
        scan(QString::number(quantity));
}

void TillDriver::shortcutKey(QChar key)
{
    focusBarcode();
    // No Return follows: the character alone has to set off the command.
    runStep("shortcut key", {}, [&] { QTest::keyClicks(barcodeBox(*m_main), QString(key)); });
}

QString TillDriver::scaleCode(const QString &prefix, qint32 item, qint32 price)
{
    // Both numbers are filled with zeros to five digits: prefix "20", item 123 and price 4500 give
    // "200012304500", to which the check digit is added. A number with more than five digits is
    // not cut, so the code would grow longer.
    const QString code = prefix + QStringLiteral("%1").arg(item, 5, 10, QLatin1Char('0'))
        + QStringLiteral("%1").arg(price, 5, 10, QLatin1Char('0'));
    return code + EanCheckDigit(code);
}

void TillDriver::scaleBarcode(const QString &prefix, qint32 item, qint32 price)
{
    scan(scaleCode(prefix, item, price));
}

void TillDriver::attachCustomer(const QString &cardBarcode)
{
    scan(cardBarcode);
}

void TillDriver::pressKey(int key)
{
    focusBarcode();
    runStep("key " + std::to_string(key), {},
        [&] { QTest::keyClick(barcodeBox(*m_main), Qt::Key(key)); });
}

QString TillDriver::totalText() const
{
    return label("ZemTotHabLbl");
}

qint32 TillDriver::gridLines() const
{
    // Counts down the first column until a cell is empty. With three filled lines cell(4, 1) is
    // empty and the result is 3; past the last row cell() returns an empty text too, so the loop
    // ends there at the latest.
    qint32 lines = 0;
    while (!cell(lines + 1, 1).isEmpty())
        ++lines;
    return lines;
}

QString TillDriver::cell(qint32 line, qint32 column) const
{
    // Lines and columns count from 1 here, but from 0 in QTableWidget: cell(1, 1) reads item(0,
    // 0). A cell without an item reads as empty.
    auto *grid = control<QTableWidget>(m_main.get(), "vaSpread1");
    const QTableWidgetItem *item = grid->item(line - 1, column - 1);
    return item ? item->text() : QString();
}

QString TillDriver::label(const char *name) const
{
    return control<QLabel>(m_main.get(), name)->text();
}

QString TillDriver::customerName() const
{
    return label("CstInfoNameLbl");
}

// --- payment --------------------------------------------------------------------------------

Paid TillDriver::shownPaid() const
{
    return {label("ZemTotHabLbl"), label("ZemRecvLbl"), label("ZemSendLbl")};
}

void TillDriver::typeCash(QWidget *payment, const QString &received)
{
    // F1 is pressed only if the focus is not in the received box yet. Selecting the old content
    // makes the typed amount replace it.
    auto *box = control<QLineEdit>(payment, "ZemRecvTxt");
    if (payment->focusWidget() != box)
        zemtest::pressKey(payment, Qt::Key_F1);
    EXPECT_EQ(payment->focusWidget(), box);
    box->selectAll();
    typeText(payment, received);
    zemtest::pressKey(payment, Qt::Key_Return);
}

void TillDriver::writeSale(QWidget *payment)
{
    // This belongs at the end of an action: Return is only posted, so anything the action does
    // afterwards happens before the sale is written.
    auto *write = control<QPushButton>(payment, "ZemWriteBtn");
    if (payment->focusWidget() != write)
        write->setFocus();
    // The write may open the cash-receipt or card windows: pressed from the event loop.
    pressLater(payment, Qt::Key_Return);
}

void TillDriver::paymentStep(
    const std::string &step, Action onPayment, const std::function<void()> &trigger)
{
    // Taken out before runStep() can put them first: the caller's windows open from the payment
    // window and so must be expected after "CashFrm".
    const QList<Queued> after = std::exchange(m_queued, {});
    focusBarcode();
    runStep(
        step,
        [&](WindowDriver &driver) {
            // The total is read before the caller's action runs, because that action may write the
            // sale and the window may be gone by the time the step returns.
            driver.expect(QStringLiteral("CashFrm"), [this, onPayment](QWidget *w) {
                m_paymentTotal = control<QLineEdit>(w, "ZemHabTxt")->text();
                onPayment(w);
            });
            for (const Queued &queued : after)
                driver.expect(queued.window, queued.action);
        },
        trigger);
}

Paid TillDriver::checkout(Action onPayment)
{
    // The sale as the cashier sees it before the payment window comes up.
    saveShot(m_main.get());
    // runStep() returns after the windows have closed, so the labels read below are those of the
    // main window after the payment.
    paymentStep(
        "checkout", onPayment, [&] { QTest::keyClick(barcodeBox(*m_main), Qt::Key_Space); });
    return shownPaid();
}

Paid TillDriver::payCash(const QString &received)
{
    return checkout([received](QWidget *w) {
        typeCash(w, received);
        writeSale(w);
    });
}

TillDriver::Action TillDriver::cardWindow(const QString &instalments)
{
    // The text is captured by value, since the action runs later, when the caller's string may no
    // longer exist. A disabled instalment box, or an empty text, gets Return alone.
    return [instalments](QWidget *w) {
        auto *box = control<QLineEdit>(w, "CardGbnTxt");
        if (!instalments.isEmpty() && box->isEnabled()) {
            box->selectAll();
            QTest::keyClicks(box, instalments);
        }
        QTest::keyClick(box, Qt::Key_Return);
    };
}

TillDriver::Action TillDriver::cashReceiptWindow(const QString &identity)
{
    return [identity](QWidget *w) {
        auto *box = control<QLineEdit>(w, "MnyNoTxt");
        box->selectAll();
        QTest::keyClicks(box, identity);
        QTest::keyClick(box, Qt::Key_Return);
    };
}

// With a "MsgBox" queued beforehand, the order expected is CashFrm, CardFrm, MsgBox: prepend puts
// the card window first in the list, and paymentStep() puts the payment window before it.
Paid TillDriver::payCard(const QString &instalments)
{
    // The card window opens before whatever the written sale shows (queued earlier).
    m_queued.prepend({QStringLiteral("CardFrm"), cardWindow(instalments)});
    return checkout(cardTender);
}

void TillDriver::cardTender(QWidget *payment)
{
    // F2 is expected to move the focus into the card box. Return is posted, so that this action is
    // over when the card window asks for its own answer.
    zemtest::pressKey(payment, Qt::Key_F2);
    EXPECT_EQ(payment->focusWidget(), control<QLineEdit>(payment, "ZemCardTxt"));
    // Leaving the box asks for the approval: the card window comes.
    pressLater(payment, Qt::Key_Return);
}

Paid TillDriver::payCashWithReceipt(const QString &received, const QString &identity)
{
    // Put at the front because the receipt window opens straight from the payment window, ahead of
    // whatever else the caller queued.
    m_queued.prepend({QStringLiteral("MoneyFrm"), cashReceiptWindow(identity)});
    return checkout([received](QWidget *w) {
        // F11: a cash receipt for the cash part.
        zemtest::pressKey(w, Qt::Key_F11);
        typeCash(w, received);
        writeSale(w);
    });
}

void TillDriver::cancelPayment()
{
    // The Paid result is dropped: no sale is completed, so the labels say nothing about a payment.
    checkout([](QWidget *w) {
        zemtest::pressKey(w, Qt::Key_Escape); // to the Write button
        zemtest::pressKey(w, Qt::Key_Escape); // cancel
    });
}

// --- stored slips ---------------------------------------------------------------------------

void TillDriver::hold()
{
    pressKey(Qt::Key_PageDown);
}

void TillDriver::recallHeld(qint32 row)
{
    expect(QStringLiteral("WatHelpFrm"), [row](QWidget *w) {
        // The list loads while the window lets events run: picked once it is there.
        auto *grid = control<QTableWidget>(w, "vaSpread1");
        // The poll timer is a child of the window and ends with it. It has no limit of its own: if
        // the wanted row never appears, the time-out of runStep() reports the step.
        auto *loading = control<QLabel>(w, "DataLoadLbl");
        auto *poll = new QTimer(w);
        QObject::connect(poll, &QTimer::timeout, w, [w, grid, loading, poll, row] {
            if (!loading->isHidden() || grid->rowCount() == 211 || grid->rowCount() <= row)
                return;
            // Stopped before the key is sent, as Return may let events run and another tick would
            // pick the row a second time. Row 2 needs at least three rows in the grid, and a count
            // of exactly 211 is also treated as not ready.
            poll->stop();
            grid->setCurrentCell(row, 0);
            grid->setFocus();
            zemtest::pressKey(w, Qt::Key_Return);
        });
        poll->start(10);
    });
    pressKey(Qt::Key_PageDown);
}

namespace tilldriverparts {

// The lookup panel opened by its key, the slip typed and Enter.
void seekSlip(SdiMainFrm &window, int key, const QString &slipText)
{
    // The slip's number is typed only after the focus has arrived in the lookup box; earlier the
    // panel may not have opened yet.
    QTest::keyClick(barcodeBox(window), Qt::Key(key));
    auto *seek = control<QLineEdit>(&window, "CdeSeekTxt");
    EXPECT_TRUE(waitUntil([&] { return window.focusWidget() == seek; }, 5000))
        << "the lookup panel did not open";
    seek->clear();
    QTest::keyClicks(seek, slipText);
    QTest::keyClick(seek, Qt::Key_Return);
}

} // namespace tilldriverparts

Paid TillDriver::returnSlip(const QString &slipText, Action onPayment)
{
    // Cleared first, so that a payment window that never came gives an empty total and not the one
    // of an earlier payment. The received and change fields are left empty in the result.
    m_paymentTotal.clear();
    paymentStep("return", onPayment, [&] { seekSlip(*m_main, Qt::Key_F12, slipText); });
    return {m_paymentTotal, QString(), QString()};
}

void TillDriver::cashReceiptFor(const QString &slipText, const QString &identity)
{
    // Built like paymentStep(), but with the cash-receipt window in first place, since no payment
    // window is expected here. The caller's windows again follow it.
    const QList<Queued> after = std::exchange(m_queued, {});
    focusBarcode();
    runStep(
        "cash receipt of a stored slip",
        [&](WindowDriver &driver) {
            driver.expect(QStringLiteral("MoneyFrm"), cashReceiptWindow(identity));
            for (const Queued &queued : after)
                driver.expect(queued.window, queued.action);
        },
        [&] { seekSlip(*m_main, Qt::Key_F7, slipText); });
}

Paid TillDriver::repayCredit(const QString &slipText, const QString &received)
{
    return repayCredit(slipText, [received](QWidget *w) {
        typeCash(w, received);
        writeSale(w);
    });
}

Paid TillDriver::repayCredit(const QString &slipText, Action onPayment)
{
    // As in returnSlip(), the total comes from the payment window and is cleared so that no
    // earlier value remains.
    m_paymentTotal.clear();
    paymentStep("credit repayment", std::move(onPayment),
        [&] { seekSlip(*m_main, Qt::Key_Insert, slipText); });
    return {m_paymentTotal, QString(), QString()};
}

void TillDriver::attachSupplier(const QString &number)
{
    // The focus starts and ends in the barcode box; the second call also waits for it to come
    // back, so the next step finds the till ready for input.
    focusBarcode();
    auto *box = control<QLineEdit>(m_main.get(), "ZemTrsNoTxt");
    runStep("supplier", {}, [&] {
        QTest::mouseClick(box, Qt::LeftButton);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, number);
        QTest::keyClick(box, Qt::Key_Return);
    });
    focusBarcode();
}

void TillDriver::creditSale()
{
    // Appended to the list, so windows the caller queued earlier are expected before this
    // question.
    expect(QStringLiteral("YesNoFrm"), [](QWidget *w) { zemtest::pressKey(w, Qt::Key_Return); });
    pressKey(Qt::Key_Insert);
}

void TillDriver::deliverySlip()
{
    expect(QStringLiteral("YesNoFrm"), [](QWidget *w) { zemtest::pressKey(w, Qt::Key_Return); });
    pressKey(Qt::Key_F4);
}

void TillDriver::deposit(qint64 amount)
{
    expect(QStringLiteral("DepositFrm"), [amount](QWidget *w) {
        // The Returns follow each other directly, without going through the event loop, so each
        // has to find its button focused by the one before.
        typeText(w, QString::number(amount));
        zemtest::pressKey(w, Qt::Key_Return); // to the confirm button
        zemtest::pressKey(w, Qt::Key_Return); // stored
        zemtest::pressKey(w, Qt::Key_Return); // Enter on the close button
    });
    pressKey(Qt::Key_Delete);
}

// --- closing --------------------------------------------------------------------------------

namespace tilldriverparts {

// The closing window acts once its first activation is over and no settlement runs.
void whenClosingReady(QWidget *w, const std::function<void(QWidget *)> &action)
{
    // Looks again every 10 ms through a new single-shot timer until the clock runs and the settle
    // button is enabled. A child that is not found does not hold it up. The window is the timer's
    // context, so the chain ends when it is destroyed.
    auto *clock = w->findChild<QTimer *>(QStringLiteral("Timer1"));
    auto *settle = w->findChild<QPushButton *>(QStringLiteral("ZemDepositBtn"));
    if ((clock && !clock->isActive()) || (settle && !settle->isEnabled())) {
        QTimer::singleShot(10, w, [w, action] { whenClosingReady(w, action); });
        return;
    }
    action(w);
}

} // namespace tilldriverparts

void TillDriver::closeTill(const std::function<void(QWidget *closing)> &beforeSettle)
{
    // Checked before anything is queued: if the menu item is missing, the method returns and
    // leaves no stray windows for the next step.
    auto *item = m_main->findChild<QAction *>(QStringLiteral("WorkMenuTerminate"));
    ASSERT_NE(item, nullptr);
    // Three answers in order: the closing window, the question the settlement asks, then the
    // closing window again once the question is gone. The click is posted so that the first action
    // has returned before YesNoFrm opens; clicked directly, the question would come up inside it.
    expect(QStringLiteral("TerminateFrm"), [beforeSettle](QWidget *w) {
        whenClosingReady(w, [beforeSettle](QWidget *w) {
            if (beforeSettle)
                beforeSettle(w);
            QTimer::singleShot(0, w,
                [w] { control<QPushButton>(w, "ZemDepositBtn")->click(); });
        });
    });
    expect(QStringLiteral("YesNoFrm"), [](QWidget *w) { zemtest::pressKey(w, Qt::Key_Return); });
    // The second answer also waits for the settle button to be enabled again, so the window is not
    // left while the settlement still runs.
    expect(QStringLiteral("TerminateFrm"), [](QWidget *w) {
        whenClosingReady(w, [](QWidget *w) { control<QPushButton>(w, "ZemExitBtn")->click(); });
    });
    runStep("closing", {}, [&] { item->trigger(); });
}

void TillDriver::closeTillAgainAfterRefusal(
    const std::function<void(QWidget *message)> &afterRefusal)
{
    auto *item = m_main->findChild<QAction *>(QStringLiteral("WorkMenuTerminate"));
    ASSERT_NE(item, nullptr);
    // Used twice, for the refused settlement and for the repeated one; the whole order is
    // TerminateFrm, YesNoFrm, MsgBox, TerminateFrm, YesNoFrm, TerminateFrm.
    const Action settle = [](QWidget *w) {
        whenClosingReady(w, [](QWidget *w) {
            QTimer::singleShot(0, w, [w] { control<QPushButton>(w, "ZemDepositBtn")->click(); });
        });
    };
    const Action yes = [](QWidget *w) { zemtest::pressKey(w, Qt::Key_Return); };
    expect(QStringLiteral("TerminateFrm"), settle);
    expect(QStringLiteral("YesNoFrm"), yes);
    // afterRefusal runs while the message is still open, so the cause is lifted before Return lets
    // the cashier go on. It is called without a check and must hold a function, unlike
    // beforeSettle in closeTill().
    expect(QStringLiteral("MsgBox"), [afterRefusal](QWidget *w) {
        afterRefusal(w);
        zemtest::pressKey(w, Qt::Key_Return);
    });
    expect(QStringLiteral("TerminateFrm"), settle);
    expect(QStringLiteral("YesNoFrm"), yes);
    expect(QStringLiteral("TerminateFrm"), [](QWidget *w) {
        whenClosingReady(w, [](QWidget *w) { control<QPushButton>(w, "ZemExitBtn")->click(); });
    });
    runStep("closing settled again", {}, [&] { item->trigger(); });
}

// --- devices --------------------------------------------------------------------------------

QByteArray TillDriver::allPrinted() const
{
    // Reads the file from its start, including bytes from before this log-on. A file that cannot
    // be opened counts as nothing printed.
    QFile file(m_printerFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TillDriver::takePrinted()
{
    // The mark moves to the size just read: at 300 before and 420 bytes now, the call returns the
    // last 120, and the next one starts at 420. Without new output the result is empty.
    const QByteArray all = allPrinted();
    const QByteArray taken = all.mid(m_printedTaken);
    m_printedTaken = all.size();
    return taken;
}

} // namespace zemtest
