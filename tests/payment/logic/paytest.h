#pragma once

// A payment without its window: the payment logic on a host that answers the tender
// dialogs as a test says, over the databases of the sale-save tests (SQLite main,
// PostgreSQL main, off-line) with the receipt printer writing into a file.

#include "payment/logic/cashpayment.h"
#include "payment/logic/checkout.h"

#include "../../sale/savefixture.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace paytest {

// How the card network answers one card or cash-receipt request.
struct Reply
{
    bool approve = true;
    QString cmitNo;
    QString cmitDate = QStringLiteral("20240115");
};

class FakeHost : public zem::PaymentHost
{
public:
    bool cardDialog() override;
    bool moneyDialog() override;
    bool supyoDialog() override;
    void printQuestion() override;
    void focus(zem::PayFocus target) override { focused = target; }
    void clearText(zem::PayFocus box) override { cleared << box; }
    void close() override { ++closed; }
    int askChoice(const QString &question, const QStringList &answers) override
    {
        questions << question;
        offered = answers;
        return choice;
    }
    QString askSupervisorCode() override { return supervisorCode; }

    QList<Reply> cards; // answered in order; none left: declined
    QStringList questions; // the questions asked, answered `choice`
    QStringList offered; // the answers of the last one
    int choice = -1;
    QString supervisorCode;
    QList<Reply> receipts;
    qint32 printAnswer = 1;
    QStringList messages; // what the cashier was told, while a PayTest runs
    QList<zem::PayFocus> cleared;
    zem::PayFocus focused = zem::PayFocus::None;
    int closed = 0;
    int cardRequests = 0;
    int receiptRequests = 0;
    int supyoRequests = 0;
    int printQuestions = 0;
    // What each card request asked: amount, card number, approval to cancel.
    QList<Money> cardAmounts;
    QStringList cancelledApprovals;
    QList<Money> receiptAmounts;
    // Runs inside a card dialog, after the answer is in the block (a kill, a second key).
    std::function<void(int request)> duringCard;
    // The card and cash-receipt requests go to the network of giSetVan, whose stand-in the
    // test sets up, instead of being answered from cards and receipts.
    bool throughNetwork = false;
};

// Databases, settings and a printer file for one payment case.
class PayTest : public savetest::SaveTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A sale of the given lines (one of each at price + slot won) built for payment.
    void sale(std::initializer_list<qint32> goodsSlots, qint64 price = 1000);
    // Opens the payment in the current giCashMode.
    zem::CashPayment &open();
    // Types text into a box and leaves it, as the window does.
    void type(zem::PayFocus box, const QString &text);
    // Leaves the received box with that text and presses Write.
    void payCash(const QString &received);

    QByteArray printed() const;

    QTemporaryDir m_dir;
    FakeHost host;
    zemtest::CashierRecorder m_told {&host.messages};
    std::unique_ptr<zem::CashPayment> pay;
};


} // namespace paytest
