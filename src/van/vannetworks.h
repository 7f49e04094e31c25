#pragma once

#include "foundation/cardnetworks.h"
#include "van/common/vandriver.h"

#include <memory>

// Above the network drivers: the one place that knows each of them.

namespace zem {

// The card-payment settings of the shared settings, each network's own included.
void LoadVanSetup();

// The driver of a network: KICC over local HTTP; KIS and SMARTRO through their agent
// controls; NICE through its terminal library; FDK through its agent library; none
// (nullptr) for no network.
std::unique_ptr<VanDriver> makeVanDriver(VanNetwork network);

} // namespace zem
