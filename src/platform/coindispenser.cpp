/*
 * Chooses the coin dispenser from a device setting and keeps one instance for the whole program,
 * created on first use. The setting is matched against a table of known names; a match with a
 * behaviour gives the simulated dispenser, anything else one whose calls all fail. The simulated
 * one must be opened before it pays or closes.
 */
#include "platform/coindispenser.h"

#include "foundation/settings.h"

namespace {

std::unique_ptr<zem::CoinDispenser> &installed()
{
    static std::unique_ptr<zem::CoinDispenser> dispenser;
    return dispenser;
}

using StandIn = zem::CoinDispenserStandIn;

// The values of the device setting; a kind without a stand-in behaviour is no dispenser.
struct DeviceKind
{
    QLatin1StringView name;
    std::optional<StandIn::Behaviour> standIn;
};

constexpr DeviceKind DeviceKinds[] = {
    {QLatin1StringView(""), std::nullopt},
    {QLatin1StringView("none"), std::nullopt},
    {QLatin1StringView("standin"), StandIn::Pays},
    {QLatin1StringView("standin-busy"), StandIn::Busy},
    {QLatin1StringView("standin-short"), StandIn::Short},
};

const DeviceKind *deviceKind(const QString &setting)
{
    // Spaces around the name and its letter case do not matter, so " StandIn " matches "standin".
    const QString name = setting.trimmed().toLower();
    for (const DeviceKind &kind : DeviceKinds) {
        if (name == kind.name)
            return &kind;
    }
    return nullptr;
}

QString deviceSetting()
{
    return GetSetupValue(
        zem::SetupApplication, zem::SetupSection, QStringLiteral("gsSetCoinDevice"));
}

} // namespace

zem::CoinDispenserStandIn::CoinDispenserStandIn(Behaviour behaviour, qint32 busyAnswers)
    : m_behaviour(behaviour)
    , m_busyAnswers(busyAnswers)
{
}

std::optional<qint32> zem::CoinDispenserStandIn::CoinOpen(qint32 portNo)
{
    if (portNo < 1)
        return std::nullopt;
    m_open = true;
    m_port = portNo;
    // Refilled on each open, so a reopened port is busy again.
    m_busyLeft = m_behaviour == Busy ? m_busyAnswers : 0;
    return 0;
}

std::optional<qint32> zem::CoinDispenserStandIn::CoinOut(qint32 won)
{
    if (!m_open)
        return std::nullopt;
    // Recorded before the checks below, so refused and busy calls are listed too.
    m_outCalls.append(won);
    if (won < 10 || won > 990 || won % 10 != 0)
        return -2; // refused amount: neither paid nor a shortage
    // With 2 busy answers, the first two valid calls return -1 and the third pays; refused amounts
    // use none up.
    if (m_busyLeft > 0) {
        --m_busyLeft;
        return -1;
    }
    // The whole amount is reported as missing and the paid total stays unchanged.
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
    const DeviceKind *kind = deviceKind(setting);
    if (kind && kind->standIn)
        return std::make_unique<CoinDispenserStandIn>(*kind->standIn);
    return std::make_unique<NoCoinDispenser>();
}

QString zem::coinDeviceSettingMessage()
{
    const QString setting = deviceSetting();
    if (deviceKind(setting))
        return {};
    return QStringLiteral("* 동전지급기 장치 설정 오류 [") + setting.trimmed()
        + QStringLiteral("] !");
}

zem::CoinDispenser &zem::coinDispenser()
{
    // A reference to the shared pointer itself, so the assignment below fills it for later
    // callers.
    std::unique_ptr<CoinDispenser> &dispenser = installed();
    if (!dispenser)
        dispenser = makeCoinDispenser(deviceSetting());
    return *dispenser;
}

void zem::setCoinDispenser(std::unique_ptr<CoinDispenser> dispenser)
{
    // Destroys the previous dispenser, so references obtained earlier from coinDispenser() must
    // not be used afterwards.
    installed() = std::move(dispenser);
}
