/*
 * Runs the widget tests, choosing the till screen before the application object is constructed.
 */
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    zemtest::useTillScreen();
    zemtest::TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    zemtest::prepareTestRun();
    return RUN_ALL_TESTS();
}
