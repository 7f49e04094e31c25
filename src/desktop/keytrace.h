#pragma once

#include <QtGlobal>
#include <qnamespace.h>

class QObject;
class QString;
class QWidget;

// A trace of the till's keys, so that a key lost at a till can be followed afterwards: each key
// read from the display and what became of it (taken by which window and control, waiting,
// left to Qt, dropped and why), a line each, in the file ZEMPOS_KEY_TRACE names. Off without
// it, and then a key costs one test of a flag. A key's text is written only where it is handed
// to a control, and masked there for a box that hides what is typed (a password).
namespace zem::ui {

namespace trace {
extern const bool keysOn;
} // namespace trace

inline bool keyTraceOn()
{
    return trace::keysOn;
}

// A number for a key read from the display, to follow it from line to line.
quint32 nextTracedKey();

// A line of the trace; call only when keyTraceOn().
void traceKeys(const QString &line);

// A window and its control as the trace names them: class and object name.
QString tracedName(const QObject *object);

// A key as read, before anyone knows where it goes: its name, no text for a character.
QString tracedKey(int key, Qt::KeyboardModifiers modifiers, const QString &text);

// A box whose text the trace masks although it shows it (a card or identity number).
void hideFromKeyTrace(QWidget *box);

// A key as handed to a control: its text, masked at a box that hides what is typed or was
// hidden from the trace.
QString tracedText(
    const QWidget *to, int key, Qt::KeyboardModifiers modifiers, const QString &text);

} // namespace zem::ui
