#pragma once

// The cashier's messages are reported from every layer, so they live at the bottom now.
#include "foundation/notifier.h"
