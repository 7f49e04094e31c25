#include "van/vannetworks.h"

#include "van/fdk/fdkdriver.h"
#include "van/kicc/kiccdriver.h"
#include "van/kis/kisdriver.h"
#include "van/nice/nicedriver.h"
#include "van/smartro/smartrodriver.h"

#include <gtest/gtest.h>

#include <functional>

using zem::VanNetwork;

namespace {

template<typename Driver> bool isA(const zem::VanDriver *driver)
{
    return dynamic_cast<const Driver *>(driver) != nullptr;
}

TEST(VanNetworks, EachNetworkGetsItsOwnDriver)
{
    const struct
    {
        VanNetwork network;
        std::function<bool(const zem::VanDriver *)> rightKind;
    } cases[] = {
        {VanNetwork::Kicc, isA<zem::KiccDriver>},
        {VanNetwork::Fdk, isA<zem::FdkDriver>},
        {VanNetwork::Smartro, isA<zem::SmartroDriver>},
        {VanNetwork::Nice, isA<zem::NiceDriver>},
        {VanNetwork::Kis, isA<zem::KisDriver>},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(zem::cardNetwork(c.network).name);
        const auto driver = zem::makeVanDriver(c.network);
        ASSERT_NE(driver, nullptr);
        EXPECT_TRUE(c.rightKind(driver.get()));
    }
    EXPECT_EQ(zem::makeVanDriver(VanNetwork::None), nullptr);
    // Every row of the table but none has its driver.
    for (const zem::CardNetwork &row : zem::cardNetworks())
        EXPECT_EQ(zem::makeVanDriver(row.network) != nullptr, row.network != VanNetwork::None)
            << row.name;
}

} // namespace
