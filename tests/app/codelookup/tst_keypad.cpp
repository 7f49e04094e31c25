/*
 * Checks the on-screen keyboard, which keeps the tapped keys in a buffer and shows the text
 * composed from them. Most tests build the form without opening it and tap through KeyPadAppend or
 * the tile buttons. The last one opens it through ShowKeyPadFrm and reads the answer from
 * gsKeyPadText. Composition depends on a global table that one test empties, so the fixture loads
 * it before and after each test.
 */
#include "app/codelookup/keypad.h"
#include "app/codelookup/keypadfrm.h"
#include "app/codelookup/launchers.h"
#include "foundation/hangul.h"
#include "foundation/runstate.h"
#include "support/windowdriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using zemtest::control;

namespace {

// Each key of a sequence: a jamo is a Hangul tile, anything else a character tile.
void tapAll(KeyPadFrm &pad, const QString &keys)
{
    // KeyPadJamoClass gives a single blank for a character that is not a jamo. The second argument
    // is then 0, a plain key, and otherwise 1.
    for (QChar key : keys)
        pad.KeyPadAppend(key, KeyPadJamoClass(key) == u" " ? 0 : 1);
}

QString shown(KeyPadFrm &pad)
{
    return pad.findChild<QLineEdit *>(QStringLiteral("KeyGumTxt"))->text();
}

class KeyPad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KscJamoTableLoad();
        // An old answer, so that a window closing without writing one would be noticed.
        gsKeyPadText = QStringLiteral("old");
    }
    void TearDown() override { KscJamoTableLoad(); }
};

// A consonant after a vowel closes the syllable until a vowel follows and takes it over: ㄱㅏㄴ is 간,
// and one more ㅏ makes 가나. A final pair splits the same way, 값 with its ㅂㅅ against 납시. ㄴㄴ forms no
// pair, so the second stays alone, and a digit or blank between jamo keeps them apart.
TEST_F(KeyPad, ComposesKeystrokesIntoSyllables)
{
    const struct
    {
        const char *keys;
        const char *text;
    } cases[] = {
        {"ㄱㅏㄴ", "간"},
        {"ㄱㅏㄴㅏ", "가나"},
        {"ㄷㅏㄹㄱㅏ", "달가"},
        {"ㄱㅏㄹㄱ", "갉"},
        {"ㄱㅗㅏ", "과"},
        {"ㅇㅡㅣ", "의"},
        {"ㅇㅏㄴㄴ", "안ㄴ"},
        {"ㄱㅏㅏ", "가ㅏ"},
        {"ㄱㄱ", "ㄱㄱ"},
        {"ㅏ", "ㅏ"},
        {"Aㄱㅏ", "A가"},
        {"ㄱㅏ1ㄴㅏ", "가1나"},
        {"ㄱ1ㅏ", "ㄱ1ㅏ"},
        {"ㅅㅐㅇㅜㄲㅏㅇ", "새우깡"},
        {"ㄱㅏㅂㅅ", "값"},
        {"ㄴㅏㅂㅅㅣ", "납시"},
        {"ㅎㅏㄴ ㄱㅡㄹ", "한 글"},
    };
    for (const auto &c : cases) {
        KeyPadFrm pad;
        tapAll(pad, QString::fromUtf8(c.keys));
        EXPECT_EQ(shown(pad), QString::fromUtf8(c.text)) << c.keys;
        // The free function must agree with what the form shows key by key.
        EXPECT_EQ(KeyPadCompose(QString::fromUtf8(c.keys)), QString::fromUtf8(c.text)) << c.keys;
    }
}

// Backspace removes the last key, not the last character, and the rest is composed again: 갉 loses
// its second ㄱ and becomes 갈, then loses ㄹ and becomes 가. The first step clicks the tile and the
// second calls its handler directly.
TEST_F(KeyPad, BackspaceDropsOneKey)
{
    const struct
    {
        const char *keys;
        const char *afterOne;
        const char *afterTwo;
    } cases[] = {
        {"ㄱㅏㄹㄱ", "갈", "가"},
        {"ㄱㅏㄴㅏ", "간", "가"},
        {"ㄱㅗㅏ", "고", "ㄱ"},
    };
    for (const auto &c : cases) {
        KeyPadFrm pad;
        tapAll(pad, QString::fromUtf8(c.keys));
        QTest::mouseClick(control<QPushButton>(&pad, "KeyBsLbl"), Qt::LeftButton);
        EXPECT_EQ(shown(pad), QString::fromUtf8(c.afterOne)) << c.keys;
        pad.KeyBsLbl_Click();
        EXPECT_EQ(shown(pad), QString::fromUtf8(c.afterTwo)) << c.keys;
    }
}

// KeyAhLbl sends a capital A but KeyZLbl a small z, and KeyWonLbl sends a backslash. The tiles 8,
// 28 and 11 send ㄱ, ㅏ and ㄴ, which join into 간.
TEST_F(KeyPad, TilesSendTheirCharacters)
{
    KeyPadFrm pad;
    for (const char *name :
        {"KeyAhLbl", "KeyZLbl", "Key7Lbl", "KeyWonLbl", "KeyQuoLbl", "KeyAmpLbl", "KeySpcLbl",
            "KeyHanLbl_8", "KeyHanLbl_28", "KeyHanLbl_11", "KeySpc2Lbl", "KeyPerLbl"})
        QTest::mouseClick(control<QPushButton>(&pad, name), Qt::LeftButton);
    EXPECT_EQ(shown(pad), QStringLiteral("Az7\\\"& 간 %"));
}

TEST_F(KeyPad, TypedTextGivesWayToTheComposition)
{
    KeyPadFrm pad;
    auto *box = control<QLineEdit>(&pad, "KeyGumTxt");
    // Text put straight into the box does not enter the key buffer. A plain key is added to the
    // box as it stands, while a jamo rewrites the box from the buffer, which holds only "1" and ㄱ.
    box->setText(QStringLiteral("typed"));
    pad.KeyPadAppend(QLatin1Char('1'), 0);
    EXPECT_EQ(shown(pad), QStringLiteral("typed1")); // kept by a plain key
    pad.KeyPadAppend(QChar(u'ㄱ'), 1);
    EXPECT_EQ(shown(pad), QStringLiteral("1ㄱ")); // replaced by the buffer's composition

    // Backspace on an empty buffer leaves typed text alone.
    pad.KeyDelLbl_Click();
    EXPECT_EQ(shown(pad), QString());
    box->setText(QStringLiteral("abc"));
    pad.KeyBsLbl_Click();
    EXPECT_EQ(shown(pad), QStringLiteral("abc"));
}

TEST_F(KeyPad, EmptyTableEmptiesTheBoxButKeepsTheKeys)
{
    KeyPadFrm pad;
    tapAll(pad, QStringLiteral("ㄱㅏ"));
    // With no table entries the composition is empty, but the keys are still collected, and
    // Backspace still removes one.
    giKscJamoCount = 0;
    pad.KeyPadAppend(QChar(u'ㄴ'), 1);
    EXPECT_EQ(shown(pad), QString());
    EXPECT_EQ(pad.keystrokes(), QStringLiteral("ㄱㅏㄴ"));
    pad.KeyBsLbl_Click();
    EXPECT_EQ(shown(pad), QString());
    EXPECT_EQ(pad.keystrokes(), QStringLiteral("ㄱㅏ"));
}

TEST_F(KeyPad, ConfirmTrimsAndLeaveAnswersNothing)
{
    const struct
    {
        const char *how;
        std::function<void(QWidget *)> act;
        const char *answer;
    } cases[] = {
        {"Enter key", [](QWidget *w) { zemtest::pressKey(w, Qt::Key_Return); }, "a 가"},
        {"Enter tile",
            [](QWidget *w) {
                QTest::mouseClick(control<QPushButton>(w, "KeyEnterLbl"), Qt::LeftButton);
            },
            "a 가"},
        {"Esc key", [](QWidget *w) { zemtest::pressKey(w, Qt::Key_Escape); }, ""},
        {"Exit tile",
            [](QWidget *w) {
                QTest::mouseClick(control<QPushButton>(w, "KeyExitLbl"), Qt::LeftButton);
            },
            ""},
    };
    // The Esc key pass starts with "a 가" left by the pass before it, so its empty answer has to
    // come from this window.
    for (const auto &c : cases) {
        zemtest::WindowDriver driver;
        driver.expect(QStringLiteral("KeyPadFrm"), [&](QWidget *w) {
            auto *pad = static_cast<KeyPadFrm *>(w);
            EXPECT_EQ(pad->windowTitle(), QStringLiteral("숫자 문자 입력"));
            // The blanks at both ends are trimmed from the answer, while the one between "a" and 가
            // stays.
            tapAll(*pad, QStringLiteral("  a ㄱㅏ  "));
            c.act(w);
        });
        ShowKeyPadFrm(nullptr);
        EXPECT_TRUE(driver.done()) << c.how;
        EXPECT_EQ(gsKeyPadText, QString::fromUtf8(c.answer)) << c.how;
    }
}

} // namespace
