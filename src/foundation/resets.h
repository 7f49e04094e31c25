#pragma once

namespace zem {

// Module state that lives as long as the program (settings read at start-up, the card
// exchange, a fixed clock) is put back as it was at start by resetModuleState(), which the
// test programs run before every test so that none sees what the one before it left.
// A module registers its reset beside the state it resets, at namespace scope:
//     ZEM_MODULE_RESET(resetSomething);
// A module that is not linked holds no state, so nothing is missed.
struct ModuleReset
{
    explicit ModuleReset(void (*reset)());
};

void resetModuleState();

} // namespace zem

#define ZEM_MODULE_RESET_NAME2(line) zemModuleReset##line
#define ZEM_MODULE_RESET_NAME(line) ZEM_MODULE_RESET_NAME2(line)
// A name of its own per use: the files of a library may be compiled as one.
#define ZEM_MODULE_RESET(reset)                                                                    \
    static const zem::ModuleReset ZEM_MODULE_RESET_NAME(__COUNTER__)(&(reset))
