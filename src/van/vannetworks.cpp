/*
 * Loads the payment settings, with defaults for missing or unusable values, and creates the driver
 * for a chosen network. The shared settings come from one read of the stored section, and each
 * remaining network then loads its own.
 */
#include "van/vannetworks.h"

#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "van/fdk/fdkdriver.h"
#include "van/kicc/kiccdriver.h"
#include "van/kis/kisdriver.h"
#include "van/nice/nicedriver.h"
#include "van/smartro/smartrodriver.h"

void zem::LoadVanSetup()
{
    const QHash<QString, QString> stored = readSetupSection(SetupApplication, SetupSection);
    const auto read = [&stored](const char *key) { return stored.value(QLatin1String(key)); };
    const qint32 wait = StrToLng(read("giSetVanWait"));
    // Missing, zero and negative values all give 120, so the wait always has an end.
    giSetVanWait = wait > 0 ? wait : 120;
    const QString host = read("gsSetKiccHost");
    gsSetKiccHost = host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
    const qint32 port = StrToLng(read("giSetKiccPort"));
    // Keeps ports 1 to 65535; 0 or 65536 falls back to 80.
    giSetKiccPort = port > 0 && port < 65536 ? port : 80;
    const QString standIn = read("gsSetVanStandIn").toLower();
    gsSetVanStandIn = standIn.isEmpty() ? QStringLiteral("approve") : standIn;
    giSetVanStandInDelay = qMax(0, StrToLng(read("giSetVanStandInDelay")));
    LoadKisSetup();
    LoadSmartroSetup();
    LoadNiceSetup();
    LoadFdkSetup();
}

std::unique_ptr<zem::VanDriver> zem::makeVanDriver(VanNetwork network)
{
    switch (network) {
    case VanNetwork::Kicc:
        return std::make_unique<KiccDriver>();
    case VanNetwork::Nice:
        return std::make_unique<NiceDriver>();
    case VanNetwork::Kis:
        return std::make_unique<KisDriver>();
    case VanNetwork::Fdk:
        return std::make_unique<FdkDriver>();
    case VanNetwork::Smartro:
        return std::make_unique<SmartroDriver>();
    case VanNetwork::None:
        break;
    }
    // Reached for None, so callers must be ready for a null driver.
    return nullptr;
}
