/*
 * Rounds an amount to whole won, drops the last digit, accepts 10 to 990, and takes the dispenser
 * through open, up to ten payout calls and close before telling the cashier of any trouble.
 */
#include "sale/coin.h"

#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "platform/coindispenser.h"

#include <cmath>
#include <limits>

void CoinPay(Money amount, qint32 force)
{
    if (giSetCoin != 2)
        return;
    if (force == 0 && SelectCoinOnOff == 1)
        return;
    // Clamped while still a double, because converting a value outside the qint32 range is
    // undefined.
    const double nearest = qBound(double(std::numeric_limits<qint32>::min()),
        std::round(amount.toDouble()), double(std::numeric_limits<qint32>::max()));
    // 237 won becomes 230; 9 becomes 0 and is refused below.
    const qint32 won = LngDiv(qint32(nearest), 10) * 10;
    if (won < 10 || won > 990) {
        zem::CashierNotifier::inform(QStringLiteral("* 동전지급기 인출금액 오류(")
            + LngToStr(won, 0, 0) + QStringLiteral(") !"));
        return;
    }

    // As with the vendor library, a failing call is passed over and noticed at the end.
    bool failed = false;
    qint32 answer = 0;
    zem::CoinDispenser &dispenser = zem::coinDispenser();
    failed = !dispenser.CoinOpen(giSetCoinPortNo);
    for (qint32 call = 0; call < 10; ++call) {
        // A call without an answer leaves the previous one standing: 0 ends the loop, -1 tries
        // again.
        if (const std::optional<qint32> out = dispenser.CoinOut(won))
            answer = *out;
        else
            failed = true;
        if (answer != -1)
            break;
    }
    // CoinClose stands first so that an earlier failure can't short-circuit it away.
    failed = !dispenser.CoinClose() || failed;
    if (failed) {
        // The number conversion resets the error mark, so the mark is set after it.
        const QString message = QStringLiteral("* 동전지급기 포트 오픈에러 발생 [")
            + LngToStr(giSetCoinPortNo, 0, 0) + QStringLiteral("] !");
        LastErrMark = QStringLiteral("?");
        zem::CashierNotifier::inform(message);
    }
    if (answer > 0)
        zem::CashierNotifier::inform(QStringLiteral("* 동전지급기 인출금액 부족 !"));
}
