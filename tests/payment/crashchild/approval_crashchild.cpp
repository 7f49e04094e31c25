// A checkout whose card network is answering when the test kills it: the payment of a sale
// of 10,000 won asks for a card approval of 4,000 won (or, with ZEM_CHILD_CANCEL=1, a card
// cancel of 4,000 won is asked for on its own), the network (the in-process SMARTRO
// stand-in) takes a minute to approve, and the child says "asked" once the request is out.
//
// Environment: ZEM_CHILD_MAIN, ZEM_CHILD_LOCAL (connection texts), ZEM_CHILD_ONLINE (1 or
// 2), ZEM_CHILD_CANCEL. Exit codes: 2 no start, 3 the request ended.

#include "childstart.h"

#include "payment/logic/cashpayment.h"
#include "van/common/vantranrec.h"
#include "van/smartro/smartrocontrol.h"
#include "van/vanrequest.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>

namespace {

// Sends the request and waits for an answer that the kill forestalls.
bool askAndWait()
{
    zem::VanRequest request(zem::VanKind::Card);
    request.prepare();
    QEventLoop loop;
    QObject::connect(&request, &zem::VanRequest::finished, &loop, &QEventLoop::quit);
    request.start();
    if (!request.isRunning())
        return false;
    std::printf("asked\n");
    std::fflush(stdout);
    loop.exec();
    return true;
}

class ChildHost : public zem::PaymentHost
{
public:
    bool cardDialog() override
    {
        giVanCardCancel = giSetVanCardHab > Money() ? 0 : 1;
        askAndWait();
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (!crashchild::start())
        return 2;
    giSetVan = 5;
    zem::gsSetSmartroControl = QStringLiteral("standin");
    zem::gsSetVanStandIn = QStringLiteral("approve");
    zem::giSetVanStandInDelay = 60000;
    zem::giSetVanWait = 120;

    if (qEnvironmentVariableIntValue("ZEM_CHILD_CANCEL") == 1) {
        zem::resetVanTran();
        giVanCardCancel = 1;
        giSetVanCardHab = Money::fromInt(-4000);
        giSetVanCardOrgCmitNo = QStringLiteral("K1");
        giSetVanCardOrgCmitDate = QStringLiteral("20240114");
        return askAndWait() ? 0 : 3;
    }

    crashchild::buildSale();

    ChildHost host;
    zem::CashPayment pay(host);
    pay.Form_Load();
    pay.BoxGotFocus(zem::PayFocus::Card1);
    pay.BoxLostFocus(zem::PayFocus::Card1, QStringLiteral("4000"));
    return 3;
}
