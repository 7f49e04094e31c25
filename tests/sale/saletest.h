#pragma once

#include "foundation/money.h"

namespace saletest {

// Whole won as a money value.
inline Money won(qint64 units)
{
    return Money::fromInt(units);
}

} // namespace saletest
