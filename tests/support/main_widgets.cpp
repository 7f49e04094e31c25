#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Windows are driven offscreen, on the till's screen (1024x768, no window manager's
    // frame): no display is needed.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZEM_TILL_SCREEN);
    zemtest::TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    zemtest::prepareTestRun();
    return RUN_ALL_TESTS();
}
