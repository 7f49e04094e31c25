/*
 * Setup is checked first, and force cannot override it; only the switch yields to force.
 */
#include "sale/drawer.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/printer.h"

void OpenCashDrawer(qint32 force)
{
    if (giSetDraw != 2 || (giSetPrint != 4 && giSetPrint != 5))
        return;
    if (force == 0 && SelectDrawOnOff == 1)
        return;
    PrtDrawerOpen();
}
