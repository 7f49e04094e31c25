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
    // A mouse button pressed on a window of the till, read between the keys from the first
    // device that tells it; time is the display's time of the press, which Qt's press carries
    // too. withQt: Qt has the press now; else a window manager's grab holds Qt's back while
    // it acts on the click, and clickForQt tells later whether it comes (read now) or not
    // (the manager kept it: the pointer went on without it). place: where the device pressed,
    // on the screen; the display hands a press it held on at the pointer's place when let go.
    std::function<void(QWidget *window, quint64 time, bool withQt, QPointF place)> click;
    std::function<void(quint64 time, bool comes)> clickForQt;
};

// On X only (nothing elsewhere): the keys read for the till go to taker.
void watchXKeys(XKeyTaker taker);

// Alt with a letter: the way a menu of the bar is opened.
inline bool isAltLetter(int key, Qt::KeyboardModifiers modifiers)
{
    return modifiers == Qt::AltModifier && key >= Qt::Key_A && key <= Qt::Key_Z;
}

} // namespace zem::ui
