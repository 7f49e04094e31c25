#pragma once

#include "foundation/money.h"
#include "support/testsupport.h"

namespace saletest {

// Whole won as a money value.
using zemtest::won;

} // namespace saletest
