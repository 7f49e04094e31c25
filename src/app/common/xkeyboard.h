#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// The till's keys on an X display. X reads keys in batches and Qt hands them on later, after
// keys read before them may have opened a modal window, and drops a key whose window that one
// blocks before any filter sees it: so the keys are taken as they are read. The till never
// grabs the keyboard: another program, a screen locker and the window manager keep theirs.
namespace zem::ui {

// A key as typed; the window it was typed into decides where it goes.
struct TypedKey
{
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    QPointer<QWidget> window;
};

struct XKeyTaker
{
    // A key read from the display; true when taken (Qt does not see it). A menu key is one an
    // open menu or the menu bar keeps; a modifier alone (Shift) has its effect in the state of
    // the key it goes with.
    std::function<bool(const TypedKey &key, bool menuKey, bool modifierOnly)> key;
    // Alt pressed and let go with no key between, its press taken.
    std::function<void(QWidget *window)> altAlone;
    // The window that takes the keys when no other window of the till is up.
    std::function<QWidget *()> entry;
};

// On X only (nothing elsewhere): the keys read for the till go to taker, and as a window of
// the till closes while it has the display's focus, the focus goes to the till's window under
// it before the display sees it close, so no key typed meanwhile reaches another program's
// window, or none, while a window manager catches up.
void watchXKeys(XKeyTaker taker);

// True when the display has given its focus to another program's window (not one of the
// till's, nor none, the root or the window manager's own, where a manager leaves it between
// two windows): the till then asks for no activation, which would take the keyboard from it.
// False off X.
bool focusOnAnotherProgram();

// Alt with a letter: the way a menu of the bar is opened.
inline bool isAltLetter(int key, Qt::KeyboardModifiers modifiers)
{
    return modifiers == Qt::AltModifier && key >= Qt::Key_A && key <= Qt::Key_Z;
}

} // namespace zem::ui
