// A checkout paying a sale of 10,000 won with two cards: it takes the first card's
// approval (4,000 won, approval "K1"), says "approved" and waits for the second card,
// where the test kills it.
//
// Environment: ZEM_CHILD_MAIN, ZEM_CHILD_LOCAL (connection texts), ZEM_CHILD_ONLINE (1 or
// 2). Exit codes: 2 no start, 3 the approval was not taken.

#include "childstart.h"

#include "payment/logic/cashpayment.h"
#include "store/sliprecords.h"
#include "van/common/vantranrec.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

class ChildHost : public zem::PaymentHost
{
public:
    bool cardDialog() override
    {
        giVanCardOk = 1;
        giVanCardResult = 1;
        giSetVanCardCmitNo = QStringLiteral("K1");
        giSetVanCardCmitDate = QStringLiteral("20240115");
        giSetVanCardComName = QStringLiteral("국민카드");
        giSetVanCardNo = QStringLiteral("123456******1234");
        return true;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (!crashchild::start())
        return 2;
    crashchild::buildSale();

    ChildHost host;
    zem::CashPayment pay(host);
    pay.Form_Load();
    pay.BoxGotFocus(zem::PayFocus::Card1);
    pay.BoxLostFocus(zem::PayFocus::Card1, QStringLiteral("4000"));
    if (pay.approvals().cardOk(0) != 1) {
        std::fprintf(stderr, "not approved\n");
        return 3;
    }
    std::printf("approved\n");
    std::fflush(stdout);
    // The second card's dialog would be open now.
    return app.exec();
}
