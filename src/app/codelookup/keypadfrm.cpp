/*
 * Shows an on-screen keyboard of Latin letters, digits, signs and Hangul keys, and leaves the
 * accepted text in gsKeyPadText. Each character tile goes through KeyPadAppend, which records the
 * tap in m_buffer and updates the text box; Hangul taps have the whole buffer composed again.
 * Buffer and box are therefore two views of the input that have to be cleared together. Accepting
 * copies the box into the global, while closing leaves the global as Form_Load emptied it.
 */
#include "app/codelookup/keypadfrm.h"

#include "app/common/ui.h"
#include "app/codelookup/keypad.h"
#include "foundation/runstate.h"
#include "foundation/text.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zem::ui;

namespace {

// One sign tile: its object name, the character it types and, where that differs, the caption it
// shows. A null caption means the character is its own caption.
struct SignKey
{
    const char *name;
    char16_t character;
    const char16_t *caption;
};

// The first entry shows ₩ but types a backslash. Each sign placed in Rows needs an entry here, or
// its tile gets an empty object name.
const SignKey SignKeys[] = {{"KeyWonLbl", u'\\', u"₩"}, {"KeyColLbl", u':', nullptr},
    {"KeyScolLbl", u';', nullptr}, {"KeyULLbl", u'_', nullptr}, {"KeyVirLbl", u'|', nullptr},
    {"KeyLpLbl", u'(', nullptr}, {"KeyRpLbl", u')', nullptr}, {"KeyLBrkLbl", u'[', nullptr},
    {"KeyRBrkLbl", u']', nullptr}, {"KeyLbrLbl", u'{', nullptr}, {"KeyRbrLbl", u'}', nullptr},
    {"KeyLessLbl", u'<', nullptr}, {"KeyGreatLbl", u'>', nullptr}, {"KeyGraveLbl", u'`', nullptr},
    {"KeyTildeLbl", u'~', nullptr}, {"KeyExcLbl", u'!', nullptr}, {"KeyAndLbl", u'@', nullptr},
    {"KeySharpLbl", u'#', nullptr}, {"KeyDolLbl", u'$', nullptr}, {"KeyCircumLbl", u'^', nullptr},
    {"KeyAmpLbl", u'&', nullptr}, {"KeyPerLbl", u'%', nullptr}, {"KeyCommaLbl", u',', nullptr},
    {"KeyDotLbl", u'.', nullptr}, {"KeyQuestLbl", u'?', nullptr}, {"KeyQuoLbl", u'"', nullptr},
    {"KeyApoLbl", u'\'', nullptr}, {"KeyPlusLbl", u'+', nullptr}, {"KeyMinusLbl", u'-', nullptr},
    {"KeyAstLbl", u'*', nullptr}, {"KeySlashLbl", u'/', nullptr}, {"KeyEqlLbl", u'=', nullptr}};

// The nine rows of fifteen tiles; Enter and Exit take two.
const char16_t *const Rows[9][15] = {
    {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J", u"K", u"SPC", u"BS", u"ENTER",
        nullptr},
    {u"L", u"M", u"N", u"O", u"P", u"Q", u"R", u"S", u"T", u"U", u"V", u"\\", u"DEL", u"EXIT",
        nullptr},
    {u"W", u"X", u"Y", u"Z", u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"@", u"#", u"$", u"&"},
    {u"h", u"i", u"j", u"k", u"l", u"m", u"n", u"o", u"p", u"q", u"r", u":", u";", u"_", u"|"},
    {u"s", u"t", u"u", u"v", u"w", u"x", u"y", u"z", u"SPC2", u"(", u")", u"[", u"]", u"{", u"}"},
    {u"ㅃ", u"ㅉ", u"ㄸ", u"ㄲ", u"ㅆ", u"`", u"^", u"!", u"ㅒ", u"ㅖ", u"\"", u"7", u"8", u"9",
        u"+"},
    {u"ㅂ", u"ㅈ", u"ㄷ", u"ㄱ", u"ㅅ", u"ㅛ", u"ㅕ", u"ㅑ", u"ㅐ", u"ㅔ", u"'", u"4", u"5", u"6",
        u"-"},
    {u"ㅁ", u"ㄴ", u"ㅇ", u"ㄹ", u"ㅎ", u"ㅗ", u"ㅓ", u"ㅏ", u"ㅣ", u"<", u">", u"1", u"2", u"3",
        u"*"},
    {u"ㅋ", u"ㅌ", u"ㅊ", u"ㅍ", u"ㅠ", u"ㅜ", u"ㅡ", u"~", u",", u".", u"?", u"0", u"%", u"=",
        u"/"},
};

// Returns the key index, or -1 for a character that is not a Hangul key. The bound must match the
// number of keys KeyPadHanJamo knows.
qint32 hanIndex(QChar character)
{
    for (qint32 i = 0; i < 33; ++i) {
        if (KeyPadHanJamo(i) == character)
            return i;
    }
    return -1;
}

} // namespace

// Creates the tiles from Rows, choosing name, caption and action by token. Words such as BS are
// tested before single characters, because the last branch looks only at the first letter and
// would make BS a B key.
KeyPadFrm::KeyPadFrm(QWidget *parent)
    : ZemForm("KeyPadFrm", QStringLiteral("숫자 문자 입력"), parent)
{
    KeyGumTxt = make<QLineEdit>(this, "KeyGumTxt");
    KeyGumTxt->setFont(tillFont(18, true));
    KeyGumTxt->setMinimumHeight(52);
    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 15; ++c) {
            const char16_t *token = Rows[r][c];
            // A null cell is the space covered by the wide tile to its left.
            if (!token)
                continue;
            const QString key = QString::fromUtf16(token);
            QPushButton *button = nullptr;
            int span = 1;
            if (key == u"ENTER" || key == u"EXIT") {
                const bool enter = key == u"ENTER";
                button = tile(enter ? QStringLiteral("KeyEnterLbl") : QStringLiteral("KeyExitLbl"),
                    enter ? QStringLiteral("확인") : QStringLiteral("닫기"));
                connect(button, &QPushButton::clicked, this,
                    enter ? &KeyPadFrm::KeyPadAccept : &KeyPadFrm::KeyPadClose);
                // Enter and Exit stand in column 13 and also cover column 14, which is null in
                // their rows.
                span = 2;
            } else if (key == u"BS" || key == u"DEL") {
                const bool back = key == u"BS";
                button = tile(back ? QStringLiteral("KeyBsLbl") : QStringLiteral("KeyDelLbl"),
                    back ? QStringLiteral("←") : QStringLiteral("지움"));
                connect(button, &QPushButton::clicked, this,
                    back ? &KeyPadFrm::KeyBsLbl_Click : &KeyPadFrm::KeyDelLbl_Click);
            } else if (key.startsWith(u"SPC")) {
                // The two space tiles do the same thing but need different object names.
                button = tile(
                    key == u"SPC" ? QStringLiteral("KeySpcLbl") : QStringLiteral("KeySpc2Lbl"),
                    QStringLiteral("Space"));
                connect(button, &QPushButton::clicked, this,
                    [this] { KeyPadAppend(QLatin1Char(' '), 0); });
            } else {
                const QChar ch = key.at(0);
                QString name;
                QString caption = key;
                // Tells KeyPadAppend whether the tap has to be composed; it becomes 1 only for the
                // Hangul keys.
                qint32 jamo = 0;
                if (const qint32 han = hanIndex(ch); han >= 0) {
                    name = QStringLiteral("KeyHanLbl_%1").arg(han);
                    jamo = 1;
                } else if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) {
                    // Capitals carry an extra h to keep the names apart: A gives KeyAhLbl and a
                    // gives KeyALbl.
                    name = QStringLiteral("Key%1hLbl").arg(ch);
                } else if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) {
                    name = QStringLiteral("Key%1Lbl").arg(ch.toUpper());
                } else if (ch.isDigit()) {
                    name = QStringLiteral("Key%1Lbl").arg(ch);
                } else {
                    for (const SignKey &sign : SignKeys) {
                        if (ch == QChar(sign.character)) {
                            name = QString::fromLatin1(sign.name);
                            if (sign.caption)
                                caption = QString::fromUtf16(sign.caption);
                        }
                    }
                }
                // "&" would mark a mnemonic on a button.
                if (caption == u"&")
                    caption = QStringLiteral("&&");
                // Only the caption was doubled for the ampersand; ch still types a single one.
                button = tile(name, caption);
                connect(button, &QPushButton::clicked, this,
                    [this, ch, jamo] { KeyPadAppend(ch, jamo); });
            }
            grid->addWidget(button, r, c, 1, span);
        }
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(KeyGumTxt);
    layout->addLayout(grid, 1);
    resize(ScreenWidth - 64, ScreenHeight - 160);

    events().onKeyDown(KeyGumTxt, [this](int key, auto) { return KeyGumTxt_KeyDown(key); });
    Form_Load();
}

// Makes a tile with the look they all share. The form is its parent and so deletes it.
QPushButton *KeyPadFrm::tile(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    // The tiles never take the focus: typing from a keyboard keeps going into the box.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumSize(56, 52);
    button->setFont(tillFont(16, true));
    return button;
}

// Emptying gsKeyPadText here is what makes closing without accepting hand back nothing.
void KeyPadFrm::Form_Load()
{
    KeyGumTxt->clear();
    gsKeyPadText.clear();
    m_buffer.clear();
    KeyGumTxt->setFocus();
}

// A vowel can change the syllable before it, so a Hangul tap composes the whole buffer anew: with
// ㄱ in the buffer, ㅏ is composed together with it. Other characters are simply added to the text,
// but enter the buffer too, where they separate syllables and can be taken back by KeyBsLbl_Click.
void KeyPadFrm::KeyPadAppend(QChar character, qint32 isJamo)
{
    m_buffer += character;
    if (isJamo != 0)
        KeyGumTxt->setText(KeyPadCompose(m_buffer));
    else
        KeyGumTxt->setText(KeyGumTxt->text() + character);
    KeyPadCaretEnd();
}

// Takes back the last tap, not the last visible character: ㄱㅏㄴ becomes ㄱㅏ, so the syllable loses
// only its final consonant. With no taps recorded the box is left alone.
void KeyPadFrm::KeyBsLbl_Click()
{
    if (m_buffer.isEmpty())
        return;
    m_buffer.chop(1);
    KeyGumTxt->setText(KeyPadCompose(m_buffer));
    KeyPadCaretEnd();
}

// Both must go: a buffer left behind would bring the old text back at the next Hangul tap.
void KeyPadFrm::KeyDelLbl_Click()
{
    m_buffer.clear();
    KeyGumTxt->clear();
}

// Reads the box, not the buffer, so text typed on a real keyboard counts as well. Text of blanks
// alone is trimmed to nothing, which the code lookups treat like a closed pad.
void KeyPadFrm::KeyPadAccept()
{
    gsKeyPadText = StrTrim(KeyGumTxt->text());
    Unload();
}

void KeyPadFrm::KeyPadClose()
{
    Unload();
}

void KeyPadFrm::KeyPadCaretEnd()
{
    // The false moves the caret without selecting text, so the next typed character adds to the
    // text instead of replacing it.
    KeyGumTxt->end(false);
}

// Keys other than Enter and Escape are left to the box, which keeps normal typing and editing
// working.
bool KeyPadFrm::KeyGumTxt_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        KeyPadAccept();
        return true;
    case Qt::Key_Escape:
        KeyPadClose();
        return true;
    default:
        return false;
    }
}
