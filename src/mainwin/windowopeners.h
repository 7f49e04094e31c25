#pragma once

#include "app/common/openers.h"

namespace zem {

// Every window of the program, as the program installs them at its start.
WindowOpeners programWindowOpeners();

} // namespace zem
