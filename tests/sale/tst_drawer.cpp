/*
 * Checks over a table of settings that the drawer opens only with the right drawer and printer
 * settings, and that force overrides the switch but neither of those.
 */
#include "printfixture.h"

#include "sale/drawer.h"

using DrawerTest = zemtest::PrintTest;

TEST_F(DrawerTest, KickOnlyWithTheDrawerOnAPrinterOfTheRightModel)
{
    const struct
    {
        qint32 draw, printer, switchedOff, force;
        bool opens;
    } cases[] = {
        {2, 5, 0, 0, true},
        {2, 4, 1, 1, true}, // the drawer key ignores the switch
        {2, 5, 1, 0, false},
        {1, 5, 0, 1, false}, // direct connection is never driven
        {2, 0, 0, 1, false},
        {0, 5, 0, 1, false},
    };
    for (const auto &c : cases) {
        QFile::remove(gsSetPrnPort);
        giSetDraw = c.draw;
        giSetPrint = c.printer;
        SelectDrawOnOff = c.switchedOff;
        OpenCashDrawer(c.force);
        // The length is given because the third byte is zero, where a plain C string would end.
        EXPECT_EQ(printed(), c.opens ? QByteArray("\x1B\x70\x00\x40\x50", 5) : QByteArray())
            << c.draw << " " << c.printer << " " << c.switchedOff << " " << c.force;
    }
}
