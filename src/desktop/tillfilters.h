#pragma once

class QObject;

namespace zem::ui {

// The till's application-wide event filters, in the order they see an event. Qt runs the
// filter installed last first: they are installed through here only, so the order holds
// whoever comes first.
enum class TillFilter {
    // Every key into one queue, handed on to one window at a time (keystream.h).
    KeyStream,
    // A box left while the display had the keyboard away stores its text before a click or
    // key acts elsewhere (FormEvents): after the stream, so it sees a key where it is handed.
    KeyboardAway,
    // The window under a closed modal one made active again (ui.h).
    WindowActivation,
    // A window shown while the cashier works in another program takes no focus (focusrule.h).
    FocusRule,
};

void installTillFilter(TillFilter which, QObject *filter);
void removeTillFilter(QObject *filter);

// On X, the filter of the display's own events that the desktop code reads them through (the
// keys, the focus, the frames' edges); nothing elsewhere. Once, at start-up, before the till's
// first window: without it the till follows nothing of the display.
void installDisplayFilter();

} // namespace zem::ui
