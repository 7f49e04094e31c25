#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

namespace zem {

// Commands of the barcode box's keys.
enum class EntryCommand {
    None,
    BarcodeEnter,
    KeyEscEntry,
    KeyUpLine,
    KeyDownLine,
    KeyF01GdsSeek,
    KeyF02CstSeek,
    KeyF03TrsSeek,
    KeyF04Badal,
    KeyF05CstJumsu,
    KeyF06DangaEdit,
    KeyF07CashReceipt,
    KeyF08DrawOpen,
    KeyF09LineDelete,
    KeyF10UpDelete,
    KeyF11Supyo,
    KeyF12Return,
    KeyPgUpReprint,
    KeyPgDnWait,
    KeyInsOisang,
    KeyDelDeposit,
    KeyHomeScreenPrint,
    KeyEndChtLoad,
};

struct EntryKey
{
    int qtKey; // Qt::Key
    int keyCode; // the keyboard's virtual key code
    EntryCommand command;
    const char *name;
};

// The key map of the barcode box, in the order of the key guide.
const EntryKey *entryKeyMap(qsizetype *count);
EntryCommand barcodeKeyCommand(int qtKey);
const char *entryCommandName(EntryCommand command);
// The key of a command in the barcode box (Qt::Key); 0 for none.
int entryCommandKey(EntryCommand command);

// The shortcut-key number of a character typed into an empty barcode box under
// keyboard model setKey (0 ordinary, 2 the 98-key POS keyboard); 0 for none.
qint32 ShortcutNumber(QChar ch, qint32 setKey);

// What a typed character does to a box.
struct KeyPressResult
{
    bool accept = false; // the character goes into the box
    bool replaceText = false; // text holds the box's new text, caret at its end
    QString text;
    qint32 shortcut = 0; // barcode box only: shortcut key to ring up
    bool space = false; // barcode box only: Space on an empty box
};

// Barcode box: shortcut keys, "." and "=" on the POS keyboard, Space, digits and signs.
KeyPressResult BarcodeKeyPress(QChar ch, const QString &boxText, qint32 setKey);
// Edit boxes (box 2 quantity takes "-" too).
KeyPressResult EditKeyPress(qint32 box, QChar ch, const QString &boxText, qint32 setKey);

} // namespace zem
