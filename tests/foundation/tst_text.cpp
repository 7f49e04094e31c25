/*
 * Checks text helpers that measure text in Korean code page bytes, where a Hangul syllable takes
 * two and an ASCII character one. Most tests list calls with their wanted results in a table and
 * hand it to expectAll, which names the failing call. The split tests differ: StrSplitAry leaves
 * its words in the global arrays SplitAry200 and SplitAry2500 and their number in SplitCount.
 * Those tests therefore run in a fixture that resets this state, and within one test the order of
 * the splits matters.
 */
#include "foundation/text.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// One row per call: what the call gave, what it must give.
template<typename T> struct Case
{
    const char *call;
    T got;
    T want;
};

// The calls run while the list is being built, so a whole table has been evaluated before its
// first comparison. EXPECT rather than ASSERT lets the remaining rows report after one fails.
template<typename T> void expectAll(std::initializer_list<Case<T>> cases)
{
    for (const Case<T> &c : cases) {
        // A UTF-8 std::string prints readably in a failure message. Embedded NULs still count in
        // the comparison, so a one-NUL result differs from an empty one.
        if constexpr (std::is_same_v<T, QString>)
            EXPECT_EQ(c.got.toStdString(), c.want.toStdString()) << c.call;
        else
            EXPECT_EQ(c.got, c.want) << c.call;
    }
}

// Six bytes in the code page: 가 is bytes 1 and 2, 나 is 3 and 4, 다 is 5 and 6. An odd byte count
// therefore splits a character.
const QString Ganada = u"가나다"_s;

} // namespace

TEST(KoreanCodePage, EncodesExtendedSyllablesAsWindows949)
{
    // 똠 is outside KS X 1001; the IBM table that "CP949" names gets it wrong.
    EXPECT_EQ(zem::toKoreanBytes(u"똠가a"_s), QByteArray("\x8C\x63\xB0\xA1\x61"));
    // The last byte is written \x61 because a plain a after \xA1 would be read as a further hex
    // digit.
    EXPECT_EQ(zem::fromKoreanBytes(QByteArray("\x8C\x63\xB0\xA1\x61")), u"똠가a"_s);
    // Characters the code page lacks become one "?".
    EXPECT_EQ(zem::toKoreanBytes(u"😀x"_s), QByteArray("?x"));
    // The emoji is two UTF-16 units but is replaced by a single byte, so the width is 2 and not 3.
    EXPECT_EQ(StrLenB(u"😀x"_s), 2);
}

// AscVal gives the first character's code as a signed 16-bit number: 가 is B0A1, or 45217, and
// 45217 - 65536 = -20319. ChrStr accepts that negative number and gives the character back.
TEST(TextHelpers, LengthsAndCharacterCodes)
{
    expectAll<qint64>({
        {"StrLenB 가a", StrLenB(u"가a"_s), 3},
        {"StrLen 가a", StrLen(u"가a"_s), 2},
        {"StrLenB empty", StrLenB(QString()), 0},
        {"StrLenB 똠", StrLenB(u"똠"_s), 2},
        {"AscVal 가", AscVal(u"가나"_s), -20319},
        {"AscVal 똠", AscVal(u"똠"_s), qint16(0x8C63)},
        {"AscVal A", AscVal(u"AB"_s), 65},
        {"AscVal empty", AscVal(QString()), 0},
        {"AscVal ChrStr 27", AscVal(ChrStr(27)), 27},
    });
    expectAll<QString>({
        {"ChrStr -20319", ChrStr(-20319), u"가"_s},
        {"ChrStr code of 똠", ChrStr(AscVal(u"똠"_s)), u"똠"_s},
        {"ChrStr 65", ChrStr(65), u"A"_s},
        {"ChrStr 0", ChrStr(0), QString(QChar(0))},
        {"StrCrLf", StrCrLf(), u"\r\n"_s},
        {"StrSpace 3", StrSpace(3), u"   "_s},
        {"StrSpace -1", StrSpace(-1), QString()},
        {"StrRepeat ab 3", StrRepeat(u"ab"_s, 3), u"ababab"_s},
        {"StrRepeat ab 0", StrRepeat(u"ab"_s, 0), QString()},
    });
}

// Character positions start at 1. A length of 0 means "to the end" for StrMid but "nothing" for
// StrLeft, and a start of 0 or beyond the text gives an empty string.
TEST(TextHelpers, CutsByCharacters)
{
    expectAll<QString>({
        {"StrTrim keeps tab and line break", StrTrim(u" \tab\n  "_s), u"\tab\n"_s},
        {"StrTrim blanks only", StrTrim(u"   "_s), QString()},
        {"StrLeft 0", StrLeft(u"abc"_s, 0), QString()},
        {"StrLeft 2", StrLeft(u"가나다"_s, 2), u"가나"_s},
        {"StrLeft past end", StrLeft(u"abc"_s, 9), u"abc"_s},
        {"StrRight 5 of abc", StrRight(u"abc"_s, 5), u"abc"_s},
        {"StrRight 1", StrRight(u"abc"_s, 1), u"c"_s},
        {"StrRight -1", StrRight(u"abc"_s, -1), QString()},
        {"StrMid 3 0", StrMid(u"abcdef"_s, 3, 0), u"cdef"_s},
        {"StrMid 3 2", StrMid(u"abcdef"_s, 3, 2), u"cd"_s},
        {"StrMid 5 9", StrMid(u"abcdef"_s, 5, 9), u"ef"_s},
        {"StrMid 4 of abc", StrMid(u"abc"_s, 4, 1), QString()},
        {"StrMid 0", StrMid(u"abc"_s, 0, 2), QString()},
        {"StrMid2 2 1", StrMid2(u"가나다"_s, 2, 1), u"나"_s},
    });
}

// The half of a split character that falls inside the cut becomes a blank, which keeps the byte
// width. StrMidB(Ganada, 2, 4) covers bytes 2 to 5: the tail of 가, all of 나 and the head of 다,
// hence blank, 나, blank.
TEST(TextHelpers, CutsByBytesBlankASplitCharacter)
{
    expectAll<QString>({
        {"StrLeftB 3", StrLeftB(Ganada, 3), u"가 "_s},
        {"StrLeftB 4", StrLeftB(Ganada, 4), u"가나"_s},
        {"StrLeftB 1", StrLeftB(Ganada, 1), u" "_s},
        {"StrLeftB abc 10", StrLeftB(u"abc"_s, 10), u"abc"_s},
        {"StrLeftB 0", StrLeftB(Ganada, 0), QString()},
        {"StrLeftB mixed", StrLeftB(u"a가b"_s, 2), u"a "_s},
        {"StrRightB 3", StrRightB(Ganada, 3), u" 다"_s},
        {"StrRightB 4", StrRightB(Ganada, 4), u"나다"_s},
        {"StrRightB 10", StrRightB(Ganada, 10), Ganada},
        {"StrMidB 2 4", StrMidB(Ganada, 2, 4), u" 나 "_s},
        {"StrMidB 2 0", StrMidB(Ganada, 2, 0), u" 나다"_s},
        {"StrMidB 3 2", StrMidB(Ganada, 3, 2), u"나"_s},
        {"StrMidB past end", StrMidB(Ganada, 7, 1), QString()},
        {"StrMidB ascii", StrMidB(u"abcdef"_s, 2, 3), u"bcd"_s},
        {"StrLeftB empty", StrLeftB(QString(), 5), QString()},
        {"StrLeftB 똠", StrLeftB(u"똠똠"_s, 3), u"똠 "_s},
    });
    // The width asked for is always met exactly.
    for (qint32 n = 0; n <= 7; ++n) {
        // The text is 9 bytes wide, so widths up to 7 can be met. Cutting does not pad: asking for
        // 10 bytes of abc gives just abc.
        EXPECT_EQ(StrLenB(StrLeftB(u"가a나bc다"_s, n)), n) << "StrLeftB " << n;
        EXPECT_EQ(StrLenB(StrRightB(u"가a나bc다"_s, n)), n) << "StrRightB " << n;
    }
}

TEST(TextHelpers, ByteCutsTurnNulIntoBlank)
{
    // Five bytes: a, NUL, b and two for 가. The last four therefore begin at the NUL.
    const QString withNul = u"a"_s + QChar(0) + u"b가"_s;
    const QString asciiNul = u"a"_s + QChar(0) + u"b"_s;
    expectAll<QString>({
        {"StrLeftB Hangul text", StrLeftB(withNul, 5), u"a b가"_s},
        {"StrRightB Hangul text", StrRightB(withNul, 4), u" b가"_s},
        {"StrMidB ascii text", StrMidB(asciiNul, 1, 0), u"a b"_s},
        {"StrPadRB", StrPadRB(asciiNul, 4), u"a b "_s},
    });
}

// Width 0 returns the text whole in all four functions, while StrPadR and StrPadL give an empty
// string for -1. A text that is too long loses its end when padded on the right and its start when
// padded on the left.
TEST(TextHelpers, PadsToAWidth)
{
    const QString longText = u"가나다라마바사아자차카타파하"_s;
    expectAll<QString>({
        {"StrPadRB 5", StrPadRB(Ganada, 5), u"가나 "_s},
        {"StrPadRB 8", StrPadRB(Ganada, 8), u"가나다  "_s},
        {"StrPadRB 0", StrPadRB(longText, 0), longText},
        {"StrPadLB 12 5", StrPadLB(u"12"_s, 5), u"   12"_s},
        {"StrPadLB 5", StrPadLB(Ganada, 5), u" 나다"_s},
        {"StrPadLB 0", StrPadLB(longText, 0), longText},
        {"StrPadR 0", StrPadR(longText, 0), longText},
        {"StrPadR 4", StrPadR(u"가a"_s, 4), u"가a  "_s},
        {"StrPadR cut", StrPadR(u"abcdef"_s, 3), u"abc"_s},
        {"StrPadR -1", StrPadR(u"abc"_s, -1), QString()},
        {"StrPadL 4", StrPadL(u"ab"_s, 4), u"  ab"_s},
        {"StrPadL cut", StrPadL(u"abcdef"_s, 3), u"def"_s},
        {"StrPadL -1", StrPadL(u"abc"_s, -1), QString()},
    });
    // The text is 6 bytes wide, so 1 to 5 cut it, 6 fits and 7 to 9 pad it. Width 0 is left out
    // because it does not limit anything.
    for (qint32 n = 1; n <= 9; ++n) {
        EXPECT_EQ(StrLenB(StrPadRB(u"가a나b"_s, n)), n) << "StrPadRB " << n;
        EXPECT_EQ(StrLenB(StrPadLB(u"가a나b"_s, n)), n) << "StrPadLB " << n;
    }
}

// An empty search text makes StrReplace return an empty string, not the unchanged text. StrInStr
// counts from 1 and uses 0 for "not found". Case folding covers ASCII letters only, so é and
// full-width letters keep their case.
TEST(TextHelpers, SearchReplaceAndCase)
{
    expectAll<QString>({
        {"StrReplace empty find", StrReplace(u"abc"_s, QString(), u"x"_s), QString()},
        {"StrReplace empty text", StrReplace(QString(), u"a"_s, u"x"_s), QString()},
        {"StrReplace", StrReplace(u"aXbXc"_s, u"X"_s, u"--"_s), u"a--b--c"_s},
        {"StrReplace case", StrReplace(u"aAa"_s, u"a"_s, u"b"_s), u"bAb"_s},
        {"StrReplace left to right", StrReplace(u"aaa"_s, u"aa"_s, u"b"_s), u"ba"_s},
        {"StrUCaseAsc", StrUCaseAsc(u"abc가1ａz"_s), u"ABC가1ａZ"_s},
        {"StrUCaseAsc accented", StrUCaseAsc(u"é"_s), u"é"_s},
    });
    expectAll<qint64>({
        {"StrInStr empty find", StrInStr(u"abc"_s, QString()), 0},
        {"StrInStr empty text", StrInStr(QString(), u"a"_s), 0},
        {"StrInStr", StrInStr(u"가나다"_s, u"다"_s), 3},
        {"StrInStr case matters", StrInStr(u"abc"_s, u"B"_s), 0},
        {"StrDiffer same", StrDiffer(u"abc"_s, u"abc"_s, false), false},
        {"StrDiffer case", StrDiffer(u"abc"_s, u"ABC"_s, false), true},
        {"StrDiffer ignore case", StrDiffer(u"abc"_s, u"ABC"_s, true), false},
        {"StrDiffer full-width", StrDiffer(u"ａ"_s, u"Ａ"_s, true), true},
    });
}

TEST(TextHelpers, DigitFiltersAndNumericTest)
{
    // StrNumClean keeps a sign only as the very first character, so the blank in " -7" costs the
    // minus. Later decimal points are dropped, and mode 1 drops the first one too.
    expectAll<QString>({
        {"StrDigits 4", StrDigits(u"12-34-56"_s, 4), u"1234"_s},
        {"StrDigits 0", StrDigits(u"12-34-56"_s, 0), u"123456"_s},
        {"StrDigits full-width", StrDigits(u"1２3"_s, 0), u"13"_s},
        {"StrNumClean 1,234.5", StrNumClean(u"1,234.5"_s, 0), u"1234.5"_s},
        {"StrNumClean -12.3.4", StrNumClean(u"-12.3.4"_s, 0), u"-12.34"_s},
        {"StrNumClean .5", StrNumClean(u".5"_s, 0), u"0.5"_s},
        {"StrNumClean blank -7", StrNumClean(u" -7"_s, 0), u"7"_s},
        {"StrNumClean 12a3", StrNumClean(u"12a3"_s, 0), u"123"_s},
        {"StrNumClean +5-", StrNumClean(u"+5-"_s, 0), u"+5"_s},
        {"StrNumClean mode 1", StrNumClean(u"1.5"_s, 1), u"15"_s},
        {"StrNumClean empty", StrNumClean(QString(), 0), QString()},
    });
    // Commas are ignored wherever they stand. For an empty text the second argument decides the
    // answer.
    expectAll<qint64>({
        {"IsNumStr -", IsNumStr(u"-"_s, 0), true},
        {"IsNumStr 1-", IsNumStr(u"1-"_s, 0), false},
        {"IsNumStr 1.2.3", IsNumStr(u"1.2.3"_s, 0), false},
        {"IsNumStr 1,234.5", IsNumStr(u"1,234.5"_s, 0), true},
        {"IsNumStr ,,1,", IsNumStr(u",,1,"_s, 0), true},
        {"IsNumStr leading blank", IsNumStr(u" 1"_s, 0), false},
        {"IsNumStr +1", IsNumStr(u"+1"_s, 0), false},
        {"IsNumStr empty 1", IsNumStr(QString(), 1), true},
        {"IsNumStr empty 0", IsNumStr(QString(), 0), false},
    });
}

TEST(TextHelpers, CharacterClasses)
{
    expectAll<qint64>({
        {"가 between 0 and 9", IsCharBetween(u"가"_s, u"0"_s, u"9"_s), false},
        {"5 between 0 and 9", IsCharBetween(u"5"_s, u"0"_s, u"9"_s), true},
        {"나 between 가 and 다", IsCharBetween(u"나"_s, u"가"_s, u"다"_s), true},
        {"IsDblByteChar empty", IsDblByteChar(QString()), false},
        {"IsDblByteChar 가", IsDblByteChar(u"가"_s), true},
        {"IsDblByteChar DEL", IsDblByteChar(QString(QChar(127))), true},
        {"IsSglByteChar ~", IsSglByteChar(u"~"_s), true},
        {"IsSglByteChar ESC", IsSglByteChar(ChrStr(27)), true},
    });
}

// Quotes become backticks one for one, so the length does not change. StrSqlSafeTrim must leave no
// outer blank even after its cut: trimming " ab cd" first and then taking 3 characters would leave
// a blank after ab.
TEST(TextHelpers, SqlSafeTexts)
{
    expectAll<QString>({
        {"StrNoQuote", StrNoQuote(u"it's \"x\""_s), u"it`s `x`"_s},
        {"StrSqlSafe 3", StrSqlSafe(u"a'bcd"_s, 3), u"a`b"_s},
        {"StrSqlSafe 0", StrSqlSafe(u" a'b "_s, 0), u" a`b "_s},
        {"StrSqlSafeTrim", StrSqlSafeTrim(u" a'b "_s, 0), u"a`b"_s},
        {"StrSqlSafeTrim 3", StrSqlSafeTrim(u" ab cd"_s, 3), u"ab"_s},
        {"StrSqlSafeB 5", StrSqlSafeB(Ganada, 5), u"가나"_s},
        {"StrSqlSafeB quotes", StrSqlSafeB(u" '가\"나' "_s, 10), u"`가`나`"_s},
        {"StrSqlSafeB ascii", StrSqlSafeB(u"abcdef"_s, 4), u"abcd"_s},
    });
    // Only an upper bound holds here: the split fourth syllable is not kept as a blank, so the
    // result may be narrower than asked.
    EXPECT_LE(StrLenB(StrSqlSafeB(u"가나다라마"_s, 7)), 7);
}

class SplitAryTest : public ::testing::Test
{
protected:
    // The arrays are global and keep old words, so leftovers from another test could satisfy or
    // break the checks on unused slots.
    void SetUp() override { zem::resetSplitArrays(); }
};

TEST_F(SplitAryTest, CountsEmptyWordsAndKeepsOlderSlots)
{
    EXPECT_EQ(StrSplitAry(u"x,y,z,w"_s, u","_s, 1), 4);
    // The last argument picks the array: 1 fills SplitAry200, 0 fills SplitAry2500. Words are
    // stored from index 1.
    EXPECT_EQ(StrSplitAry(u"a,,b"_s, u","_s, 1), 3);
    EXPECT_EQ(SplitCount, 3);
    EXPECT_EQ(SplitAry200[1], u"a"_s);
    EXPECT_EQ(SplitAry200[2], QString());
    EXPECT_EQ(SplitAry200[3], u"b"_s);
    EXPECT_EQ(SplitAry200[4], u"w"_s); // left from the longer split
    EXPECT_EQ(SplitAry2500[1], QString()); // the other array is untouched

    EXPECT_EQ(StrSplitAry(QString(), u","_s, 1), 0);
    EXPECT_EQ(SplitCount, 0);
    // An empty text sets the count to 0 but clears no slot, so readers must go by SplitCount and
    // not by what a slot holds.
    EXPECT_EQ(SplitAry200[1], u"a"_s);

    // An empty separator splits nothing: the whole text becomes one word.
    EXPECT_EQ(StrSplitAry(u",가{나,"_s, QString(), 0), 1);
    EXPECT_EQ(SplitAry2500[1], u",가{나,"_s);

    // The leading separator yields an empty first word, so the three words are "", "1}2" and
    // "3}4". The third is then split again into the other array, which is how nested lists can be
    // taken apart.
    EXPECT_EQ(StrSplitAry(u"{1}2{3}4"_s, u"{"_s, 0), 3);
    EXPECT_EQ(SplitAry2500[3], u"3}4"_s);
    EXPECT_EQ(StrSplitAry(SplitAry2500[3], u"}"_s, 1), 2);
    EXPECT_EQ(SplitAry200[2], u"4"_s);
}

TEST_F(SplitAryTest, WordsBeyondCapacityAreLost)
{
    QStringList words;
    for (int i = 1; i <= 2600; ++i)
        words << QString::number(i);
    // The returned number is what was stored, not what the text held: 250 words report 200.
    EXPECT_EQ(StrSplitAry(words.mid(0, 250).join(u"|"_s), u"|"_s, 1), 200);
    EXPECT_EQ(SplitCount, 200);
    EXPECT_EQ(SplitAry200[200], u"200"_s);
    EXPECT_EQ(StrSplitAry(words.join(u"<>"_s), u"<>"_s, 0), 2500);
    EXPECT_EQ(SplitAry2500[2500], u"2500"_s);
}
