#include "platform/coindispenser.h"

#include "foundation/settings.h"

namespace {

std::unique_ptr<zem::CoinDispenser> &installed()
{
    static std::unique_ptr<zem::CoinDispenser> dispenser;
    return dispenser;
}

} // namespace

zem::CoinDispenserStandIn::CoinDispenserStandIn(Behaviour behaviour, qint32 busyAnswers)
    : m_behaviour(behaviour)
    , m_busyAnswers(busyAnswers)
{
}

std::optional<qint32> zem::CoinDispenserStandIn::CoinOpen(qint32 portNo)
{
    if (m_behaviour == Missing || portNo < 1)
        return std::nullopt;
    m_open = true;
    m_port = portNo;
    m_busyLeft = m_behaviour == Busy ? m_busyAnswers : 0;
    return 0;
}

std::optional<qint32> zem::CoinDispenserStandIn::CoinOut(qint32 won)
{
    if (!m_open)
        return std::nullopt;
    m_outCalls.append(won);
    if (won < 10 || won > 990 || won % 10 != 0)
        return -2; // refused amount: neither paid nor a shortage
    if (m_busyLeft > 0) {
        --m_busyLeft;
        return -1;
    }
    if (m_behaviour == Short)
        return won;
    m_paid += won;
    return 0;
}

std::optional<qint32> zem::CoinDispenserStandIn::CoinClose()
{
    if (!m_open)
        return std::nullopt;
    m_open = false;
    return 0;
}

std::unique_ptr<zem::CoinDispenser> zem::makeCoinDispenser(const QString &setting)
{
    const QString kind = setting.trimmed().toLower();
    CoinDispenserStandIn::Behaviour behaviour = CoinDispenserStandIn::Pays;
    if (kind == QLatin1String("standin-busy"))
        behaviour = CoinDispenserStandIn::Busy;
    else if (kind == QLatin1String("standin-short"))
        behaviour = CoinDispenserStandIn::Short;
    else if (kind == QLatin1String("none"))
        behaviour = CoinDispenserStandIn::Missing;
    return std::make_unique<CoinDispenserStandIn>(behaviour);
}

zem::CoinDispenser &zem::coinDispenser()
{
    std::unique_ptr<CoinDispenser> &dispenser = installed();
    if (!dispenser) {
        dispenser = makeCoinDispenser(
            GetSetupValue(SetupApplication, SetupSection, QStringLiteral("gsSetCoinDevice")));
    }
    return *dispenser;
}

void zem::setCoinDispenser(std::unique_ptr<CoinDispenser> dispenser)
{
    installed() = std::move(dispenser);
}
