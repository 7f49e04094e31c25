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
    // The display's time of the press; none for a key the program makes.
    quint64 time = 0;
    // Its number in the key trace (keytrace.h); 0 when not traced.
    quint32 traced = 0;
};

struct XKeyTaker
{
    // A key read from the display; true when taken (Qt does not see it). A menu key is one an
    // open menu or the menu bar keeps; a modifier alone (Shift) has its effect in the state of
    // the key it goes with.
    std::function<bool(const TypedKey &key, bool menuKey, bool modifierOnly)> key;
    // Alt pressed and let go with no key between, its press taken.
    std::function<void(QWidget *window)> altAlone;
};

// On X only (nothing elsewhere): the keys read for the till go to taker.
void watchXKeys(XKeyTaker taker);

// Alt with a letter: the way a menu of the bar is opened.
inline bool isAltLetter(int key, Qt::KeyboardModifiers modifiers)
{
    return modifiers == Qt::AltModifier && key >= Qt::Key_A && key <= Qt::Key_Z;
}

} // namespace zem::ui
