#include "foundation/settings.h"
#include "foundation/setupcheck.h"
#include "support/dbfixture.h"

#include <variant>

namespace {

QHash<QString, QString> one(const char *key, const char *text)
{
    return {{QLatin1String(key), QString::fromUtf8(text)}};
}

} // namespace

// A number setting is a whole number within its range, or empty: anything else names the
// setting and the text as stored.
TEST(SetupCheck, NumberSettingsOutsideTheirRangeAreFound)
{
    struct Case
    {
        const char *key;
        const char *text;
        bool bad;
    };
    const Case cases[] = {
        {"giSetPosNo", "abc", true},
        {"giSetPosNo", "-5", true},
        {"giSetPosNo", "100", true},
        {"giSetPosNo", "7x", true},
        {"giSetPosNo", "1.5", true},
        {"giSetPosNo", "99999999999999", true},
        {"giSetPosNo", "", false},
        {"giSetPosNo", "0", false}, // taken as 1, as always
        {"giSetPosNo", "99", false},
        {"giSetPosNo", "+7", false},
        // The Part's settings load by their rule and are never refused.
        {"giSetScanPort", "-1", false},
        {"giSetScanPort", "abc", false},
        {"giSetVan", "11", false},
        {"giSetSoundOff", "2", false},
        {"giBadalPrintSu", "4", false},
        {"giBadalPrintSu", "-1", false},
        {"giSetTrsPrs", "8", false},
        {"GiSelectSoundOff", "yes", false},
        // Ports and waits out of reach.
        {"giSetKiccPort", "65536", true},
        {"giSetKiccPort", "18080", false},
        {"giSetVanWait", "-1", true},
        {"giSetVanWait", "five", true},
        {"giSetDbAnswerWait", "2000", false},
        {"giSetDbStatementWait", "99999999", true},
        {"gsSetScan", "abc", false}, // a text setting
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        const std::optional<zem::BadSetting> bad = zem::findBadSetupNumber(one(c.key, c.text));
        ASSERT_EQ(bad.has_value(), c.bad);
        if (bad) {
            EXPECT_EQ(bad->key, QLatin1String(c.key));
            EXPECT_EQ(bad->text, QString::fromUtf8(c.text));
        }
    }
    EXPECT_FALSE(zem::findBadSetupNumber({}).has_value());
}

// Of the per-POS table only the POS number is checked: every other setting loads by its
// rule, whatever is stored.
TEST(SetupCheck, OnlyThePosNumberOfThePerPosTableIsChecked)
{
    for (const zem::SetupKey &key : zem::perPosSetupKeys()) {
        if (!std::holds_alternative<qint32 *>(key.value))
            continue;
        SCOPED_TRACE(key.name);
        const bool posNumber = qstrcmp(key.name, "giSetPosNo") == 0;
        EXPECT_EQ(zem::findBadSetupNumber(one(key.name, "abc")).has_value(), posNumber);
        EXPECT_EQ(zem::findBadSetupNumber(one(key.name, "-1")).has_value(), posNumber);
    }
}

TEST(SetupCheck, MessageNamesTheSettingAndTheFile)
{
    EXPECT_EQ(zem::badSettingMessage({u"giSetPosNo"_qs, u"abc"_qs}, u"/home/pos/ZemPanme.ini"_qs),
        u"* 설정값 오류 [giSetPosNo=abc] 파일: /home/pos/ZemPanme.ini !");
    // A long text is cut, the message stays one line.
    EXPECT_EQ(zem::badSettingMessage({u"giSetVan"_qs, QString(40, u'9')}, u"a.ini"_qs),
        u"* 설정값 오류 [giSetVan=99999999999999999999] 파일: a.ini !");
}
