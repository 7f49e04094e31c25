/*
 * Checks two global tables, one pairing Hangul characters with their code page bytes in hex, the
 * other pairing syllables with the letters typed for them. The fixture builds both once for its
 * suite, and its tests only read them, directly or through zem::kscJamoLookup. The last test sets
 * the shared row count to zero for a moment and has to restore it, because other tests loop up to
 * that count.
 */
#include "foundation/hangul.h"
#include "foundation/text.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

class HangulTables : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        KscHexTableLoad();
        KscJamoTableLoad();
    }
};

TEST_F(HangulTables, CodeTableReadsLikeADictionaryIndex)
{
    struct Entry
    {
        int number;
        const char16_t *character;
        const char *code;
    };
    // The 2369 rows are 2350 syllables and 19 initial consonants, with a consonant placed just
    // before the syllables it starts. ㄱ is 1 and 가 to 깊 fill 2 to 172, so ㄲ lands on 173 although
    // its code A4A2 is lower than theirs.
    const Entry entries[] = {{1, u"ㄱ", "A4A1"}, {2, u"가", "B0A1"}, {172, u"깊", "B1ED"},
        {173, u"ㄲ", "A4A2"}, {174, u"까", "B1EE"}, {294, u"ㄴ", "A4A4"}, {1365, u"ㅇ", "A4B7"},
        {1366, u"아", "BEC6"}, {2227, u"ㅎ", "A4BE"}, {2228, u"하", "C7CF"}, {2369, u"힝", "C8FE"}};
    for (const Entry &e : entries) {
        EXPECT_EQ(gsKscHanChar[e.number], QString::fromUtf16(e.character)) << e.number;
        EXPECT_EQ(gsKscHanHex[e.number], QLatin1String(e.code)) << e.number;
    }
    EXPECT_TRUE(gsKscHanChar[0].isEmpty());
}

TEST_F(HangulTables, EveryCodeIsTheCharactersCodePageBytesAndNoneRepeats)
{
    QSet<QString> seen;
    for (int k = 1; k <= 2369; ++k) {
        const QString &character = gsKscHanChar[k];
        ASSERT_EQ(character.size(), 1) << k;
        EXPECT_EQ(
            gsKscHanHex[k], QString::fromLatin1(zem::toKoreanBytes(character).toHex().toUpper()))
            << k;
        seen.insert(character);
    }
    EXPECT_EQ(seen.size(), 2369);
}

TEST_F(HangulTables, KeystrokeTableCoversEverySyllableOnce)
{
    ASSERT_EQ(giKscJamoCount, 2350);
    EXPECT_EQ(gsKscJamoHan[1], QStringLiteral("가"));
    EXPECT_EQ(gsKscJamoKey[1], QStringLiteral("ㄱㅏ"));
    EXPECT_EQ(gsKscJamoHan[2350], QStringLiteral("힝"));
    EXPECT_EQ(gsKscJamoKey[2350], QStringLiteral("ㅎㅣㅇ"));
    EXPECT_TRUE(gsKscJamoHan[2351].isEmpty());

    int byLength[6] = {};
    QSet<QString> keys;
    const QString letters
        = QStringLiteral("ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎㅏㅐㅑㅒㅓㅔㅕㅖㅗㅛㅜㅠㅡㅣ");
    for (int k = 1; k <= giKscJamoCount; ++k) {
        const QString &key = gsKscJamoKey[k];
        ASSERT_GE(key.size(), 2);
        ASSERT_LE(key.size(), 5);
        // The length checks above must end the test first, since this array is indexed by length
        // and has slots 0 to 5 only.
        ++byLength[key.size()];
        keys.insert(key);
        for (const QChar letter : key)
            EXPECT_TRUE(letters.contains(letter)) << k;
    }
    EXPECT_EQ(keys.size(), 2350);
    EXPECT_EQ(byLength[2], 240);
    EXPECT_EQ(byLength[3], 1645);
    EXPECT_EQ(byLength[4], 464);
    EXPECT_EQ(byLength[5], 1);
}

TEST_F(HangulTables, KeystrokesComposeSyllables)
{
    struct Case
    {
        const char16_t *keys;
        const char16_t *syllable;
    };
    // Compound vowels and finals are typed letter by letter, so 괆 takes five keys, while the
    // doubled ㄲ is a single one.
    const Case cases[] = {{u"ㄱㅗㅏㄹㅁ", u"괆"}, {u"ㄱㅏㄹㄱ", u"갉"}, {u"ㅇㅡㅣ", u"의"},
        {u"ㄱㅏㅂㅅ", u"값"}, {u"ㅇㅗㅏ", u"와"}, {u"ㄲㅏ", u"까"}, {u"ㄱㅏㄱ", u"각"},
        // Not in the code page, incomplete, or nothing at all.
        {u"ㄱㅏㄱㅅ", u""}, {u"ㅂㅜㅔㄹㄱ", u""}, {u"ㄱ", u""}, {u"ㅏ", u""}, {u"ㄱㅗ ㅏ", u""},
        {u"ㅏㄱ", u""}, {u"", u""}};
    for (const Case &c : cases) {
        EXPECT_EQ(zem::kscJamoLookup(QString::fromUtf16(c.keys)), QString::fromUtf16(c.syllable))
            << QString::fromUtf16(c.keys).toStdString();
    }
}

TEST(HangulTablesUnbuilt, LookupFindsNothingBeforeTheBuild)
{
    const qint32 built = giKscJamoCount;
    // Only the count is changed, so the lookup has to go by it even if the rows are already
    // filled.
    giKscJamoCount = 0;
    EXPECT_TRUE(zem::kscJamoLookup(QStringLiteral("ㄱㅏ")).isEmpty());
    giKscJamoCount = built;
}

} // namespace
