#pragma once

#include <QtGlobal>

// Opens the cash drawer on the receipt printer's drawer connector when the drawer hangs
// on the printer (giSetDraw 2) and the printer is model 4 or 5. force 0 honours the
// sales screen's drawer switch; any other value (the drawer key) ignores it.
void OpenCashDrawer(qint32 force);
