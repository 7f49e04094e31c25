#include "foundation/resets.h"

#include <vector>

namespace zem {

namespace {

// Filled by static initialisers: a function-local static is made before its first use.
std::vector<void (*)()> &resets()
{
    static std::vector<void (*)()> registered;
    return registered;
}

} // namespace

ModuleReset::ModuleReset(void (*reset)())
{
    resets().push_back(reset);
}

void resetModuleState()
{
    for (void (*reset)() : resets())
        reset();
}

} // namespace zem
