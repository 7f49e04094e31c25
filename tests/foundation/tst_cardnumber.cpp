/*
 * Runs zem::maskCardNumber over pairs of input and expected text.
 */
#include "foundation/cardnumber.h"

#include <gtest/gtest.h>

TEST(CardNumber, KeptMasked)
{
    // Hyphens keep their places and do not count towards the six leading and four trailing digits
    // that stay; of eight digits only the last four are shown.
    const std::pair<const char *, const char *> cases[] = {
        {"9490941234561234", "949094******1234"},
        {"949094******1234", "949094******1234"}, // already masked: unchanged
        {"9490-9412-3456-1234", "9490-94**-****-1234"},
        {"4000123412341234567", "400012*********4567"},
        {"12345678", "****5678"},
        {"K2812345678901234", "K2812345678901234"}, // barcode payments keep their barcode
        {"Z2812345678901234", "Z2812345678901234"},
        {"*카드2건승인*", "*카드2건승인*"}, // the older format's two-approval mark
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(zem::maskCardNumber(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}
