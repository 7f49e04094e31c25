/*
 * Translates keyboard input for the entry boxes into commands, shortcut numbers or text changes.
 * Function and navigation keys go through one table that is searched in either direction, while
 * typed characters are judged by BarcodeKeyPress or EditKeyPress. These keep no state: the caller
 * passes the box text and keyboard model and carries out the returned KeyPressResult. Characters
 * with a meaning of their own are dealt with before the test for acceptable ones.
 */
#include "entry/keymap.h"

#include "foundation/text.h"

#include <Qt>

namespace zem {

namespace {

// Searches take the first match, so order matters where a command has two keys: BarcodeEnter maps
// back to Key_Return, not Key_Enter.
const EntryKey keyMap[] = {
    {Qt::Key_Return, 13, EntryCommand::BarcodeEnter, "BarcodeEnter"},
    {Qt::Key_Enter, 13, EntryCommand::BarcodeEnter, "BarcodeEnter"},
    {Qt::Key_Escape, 27, EntryCommand::KeyEscEntry, "KeyEscEntry"},
    {Qt::Key_Up, 38, EntryCommand::KeyUpLine, "KeyUpLine"},
    {Qt::Key_Down, 40, EntryCommand::KeyDownLine, "KeyDownLine"},
    {Qt::Key_F1, 112, EntryCommand::KeyF01GdsSeek, "KeyF01GdsSeek"},
    {Qt::Key_F2, 113, EntryCommand::KeyF02CstSeek, "KeyF02CstSeek"},
    {Qt::Key_F3, 114, EntryCommand::KeyF03TrsSeek, "KeyF03TrsSeek"},
    {Qt::Key_F4, 115, EntryCommand::KeyF04Badal, "KeyF04Badal"},
    {Qt::Key_F5, 116, EntryCommand::KeyF05CstJumsu, "KeyF05CstJumsu"},
    {Qt::Key_F6, 117, EntryCommand::KeyF06DangaEdit, "KeyF06DangaEdit"},
    {Qt::Key_F7, 118, EntryCommand::KeyF07CashReceipt, "KeyF07CashReceipt"},
    {Qt::Key_F8, 119, EntryCommand::KeyF08DrawOpen, "KeyF08DrawOpen"},
    {Qt::Key_F9, 120, EntryCommand::KeyF09LineDelete, "KeyF09LineDelete"},
    {Qt::Key_F10, 121, EntryCommand::KeyF10UpDelete, "KeyF10UpDelete"},
    {Qt::Key_F11, 122, EntryCommand::KeyF11Supyo, "KeyF11Supyo"},
    {Qt::Key_F12, 123, EntryCommand::KeyF12Return, "KeyF12Return"},
    {Qt::Key_PageUp, 33, EntryCommand::KeyPgUpReprint, "KeyPgUpReprint"},
    {Qt::Key_PageDown, 34, EntryCommand::KeyPgDnWait, "KeyPgDnWait"},
    {Qt::Key_Insert, 45, EntryCommand::KeyInsOisang, "KeyInsOisang"},
    {Qt::Key_Delete, 46, EntryCommand::KeyDelDeposit, "KeyDelDeposit"},
    {Qt::Key_Home, 36, EntryCommand::KeyHomeScreenPrint, "KeyHomeScreenPrint"},
    {Qt::Key_End, 35, EntryCommand::KeyEndChtLoad, "KeyEndChtLoad"},
};

// Ordinary keyboard: the keys of its letter rows stand for shortcut keys.
qint32 ordinaryShortcut(QChar ch)
{
    // Each row is numbered from its first letter: Q to P give 18 to 27, A to L 30 to 38, and Z to
    // M 41 to 47. The punctuation below fills the numbers between and after them.
    static const QString row1 = QStringLiteral("QWERTYUIOP");
    static const QString row2 = QStringLiteral("ASDFGHJKL");
    static const QString row3 = QStringLiteral("ZXCVBNM");
    // Letters are matched in upper case, so Shift and Caps Lock make no difference to them.
    const QChar upper = ch.toUpper();
    if (row1.contains(upper))
        return 18 + qint32(row1.indexOf(upper));
    if (row2.contains(upper))
        return 30 + qint32(row2.indexOf(upper));
    if (row3.contains(upper))
        return 41 + qint32(row3.indexOf(upper));
    switch (ch.unicode()) {
    case '`':
        return 4;
    case '=':
        return 16;
    case '\\':
        return 17;
    case '[':
        return 28;
    case ']':
        return 29;
    case ';':
        return 39;
    case '\'':
        return 40;
    case ',':
        return 48;
    case '.':
        return 49;
    case '/':
        return 50;
    // Digits, "+" and "-" end here with 0, which leaves them free to start an entry in an empty
    // box.
    default:
        return 0;
    }
}

// The 98-key POS keyboard sends these characters from its shortcut keys.
qint32 posKeyboardShortcut(QChar ch)
{
    const QChar upper = ch.toUpper();
    if (upper >= QLatin1Char('A') && upper <= QLatin1Char('I'))
        return 25 + (upper.unicode() - 'A');
    if (upper >= QLatin1Char('J') && upper <= QLatin1Char('R'))
        return 36 + (upper.unicode() - 'J');
    if (upper >= QLatin1Char('S') && upper <= QLatin1Char('Z'))
        return 47 + (upper.unicode() - 'S');
    switch (ch.unicode()) {
    case '\'':
        return 3;
    case '"':
        return 4;
    case '!':
        return 5;
    case '@':
        return 6;
    case '#':
        return 7;
    case '$':
        return 8;
    case '%':
        return 9;
    case '&':
        return 10;
    case '\\':
        return 11;
    case '^':
        return 14;
    case '<':
        return 15;
    case '*':
        return 16;
    case '?':
        return 17;
    case '>':
        return 18;
    case ',':
        return 19;
    case '_':
        return 20;
    case ':':
        return 21;
    case '|':
        return 22;
    case '/':
        return 55;
    case '(':
        return 58;
    case ')':
        return 59;
    case '~':
        return 60;
    case '}':
        return 61;
    case '[':
        return 62;
    case ']':
        return 63;
    case ';':
        return 64;
    case '.':
        return 65;
    case '=':
        return 66;
    default:
        return 0;
    }
}

// "=" adds two zeros and "." three on the POS keyboard, where those keys read 00 and 000.
bool expandZeros(QChar ch, const QString &boxText, qint32 setKey, KeyPressResult &result)
{
    // An empty box has nothing to multiply, and there BarcodeKeyPress has already taken "=" and
    // "." as shortcuts 66 and 65. With "12" in the box, "=" gives "1200" and "." gives "12000".
    if (setKey != 2 || boxText.isEmpty())
        return false;
    if (ch == QLatin1Char('=') || ch == QLatin1Char('.')) {
        result.replaceText = true;
        result.text
            = boxText + (ch == QLatin1Char('=') ? QStringLiteral("00") : QStringLiteral("000"));
        return true;
    }
    return false;
}

bool isBackspace(QChar ch)
{
    // Backspace arrives as control character 8 and has to be accepted like a typed one, or the box
    // could not be corrected.
    return ch.unicode() == 8;
}

} // namespace

// The table is static and stays owned by this module; count must point to a variable, as it is
// written unconditionally.
const EntryKey *entryKeyMap(qsizetype *count)
{
    *count = qsizetype(std::size(keyMap));
    return keyMap;
}

EntryCommand barcodeKeyCommand(int qtKey)
{
    for (const EntryKey &key : keyMap) {
        if (key.qtKey == qtKey)
            return key.command;
    }
    return EntryCommand::None;
}

const char *entryCommandName(EntryCommand command)
{
    for (const EntryKey &key : keyMap) {
        if (key.command == command)
            return key.name;
    }
    return "";
}

int entryCommandKey(EntryCommand command)
{
    for (const EntryKey &key : keyMap) {
        if (key.command == command)
            return key.qtKey;
    }
    return 0;
}

qint32 ShortcutNumber(QChar ch, qint32 setKey)
{
    // A setKey other than 0 or 2 has no shortcut characters at all.
    if (setKey == 0)
        return ordinaryShortcut(ch);
    if (setKey == 2)
        return posKeyboardShortcut(ch);
    return 0;
}

KeyPressResult BarcodeKeyPress(QChar ch, const QString &boxText, qint32 setKey)
{
    KeyPressResult result;
    // Shortcuts work only while the box is blank. Once an entry has begun, the same letter is not
    // accepted further down, so it cannot ring up goods in the middle of a number.
    if (StrTrim(boxText).isEmpty())
        result.shortcut = ShortcutNumber(ch, setKey);
    if (result.shortcut != 0)
        return result;
    if (expandZeros(ch, boxText, setKey, result))
        return result;
    if (ch == QLatin1Char(' ')) {
        // Space never goes into the box; it is reported only when the box is blank and otherwise
        // swallowed.
        result.space = StrTrim(boxText).isEmpty();
        return result;
    }
    // isDigit also admits digits of other scripts, so the limit of 128 keeps entries to ASCII.
    result.accept = ch.isDigit() && ch.unicode() < 128;
    result.accept
        = result.accept || ch == QLatin1Char('+') || ch == QLatin1Char('-') || isBackspace(ch);
    return result;
}

KeyPressResult EditKeyPress(qint32 box, QChar ch, const QString &boxText, qint32 setKey)
{
    KeyPressResult result;
    if (expandZeros(ch, boxText, setKey, result))
        return result;
    // There are no shortcuts and no "+" here. A minus is let through for box 2 alone, at any
    // position, so the order of the characters is left to whoever reads the box.
    result.accept = (ch.isDigit() && ch.unicode() < 128) || isBackspace(ch)
        || (box == 2 && ch == QLatin1Char('-'));
    return result;
}

} // namespace zem
