// A checkout paying a sale of 10,000 won with two cards: it takes the first card's
// approval (4,000 won, approval "K1"), says "approved" and waits for the second card,
// where the test kills it.
//
// Environment: ZEM_CHILD_MAIN, ZEM_CHILD_LOCAL (connection texts), ZEM_CHILD_ONLINE (1 or
// 2). Exit codes: 2 no start, 3 the approval was not taken.

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "payment/logic/cashpayment.h"
#include "sale/chitbuild.h"
#include "sale/saleslots.h"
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
    gsSetMainDB = qEnvironmentVariable("ZEM_CHILD_MAIN");
    gsSetPosDB = qEnvironmentVariable("ZEM_CHILD_LOCAL");
    const qint32 line = qEnvironmentVariableIntValue("ZEM_CHILD_ONLINE");
    OnOffLineSel = line;
    if (DbConnectAll() != 0 || OnOffLineSel != line) {
        std::fprintf(stderr, "no start\n");
        return 2;
    }
    giSetPosNo = 3;
    LogPsnKey = Money::fromInt(77);
    giPanYear = 2024;
    giPanMon = 1;
    giPanDay = 15;
    gsPanDay = QStringLiteral("20240115");
    gsPanTimeNo = QStringLiteral("101500");

    PanLineClear(0);
    gcLinGdsKey[1] = Money::fromInt(1001);
    gsLinBarcode[1] = QStringLiteral("880001");
    gsLinGdsName[1] = QStringLiteral("상품");
    gcLinSu[1] = Money::fromInt(1);
    gcLinDanga[1] = gcLinHab[1] = gcLinPanme[1] = Money::fromInt(10000);
    gcPanHab = Money::fromInt(10000);
    PanChitBuild();
    giCashMode = 0;

    ChildHost host;
    zem::CashPayment pay(host);
    pay.Form_Load();
    pay.BoxGotFocus(zem::PayFocus::Card1);
    pay.BoxLostFocus(zem::PayFocus::Card1, QStringLiteral("4000"));
    if (pay.iCard1Ok != 1) {
        std::fprintf(stderr, "not approved\n");
        return 3;
    }
    std::printf("approved\n");
    std::fflush(stdout);
    // The second card's dialog would be open now.
    return app.exec();
}
