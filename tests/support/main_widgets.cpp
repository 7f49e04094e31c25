#include "support/windowdriver.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Windows are driven offscreen: no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    zemtest::TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
