#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

// Every key the till receives goes into one queue, in the order it came, and is handed to one
// taker at a time: the window that is up and ready, or the sales entry (the focus control of
// the sales window). While a window opens or a command of the sales window runs, keys wait;
// they are never dropped, sent elsewhere or typed again. A key passes at once when nothing
// waits and its taker is ready.
//
// A click read from the display (a mouse button's press on a window of the till) takes its
// place among the keys: the keys read after it wait until Qt has handed its press on (the
// focus in the box clicked), and a press Qt hands on while keys read before it still wait is
// held, with the rest of the click, until they are handed on. A click whose window a window
// opened meanwhile blocks is dropped, as Qt drops it.
// A window manager that acts on a click first (openbox) holds Qt's press back a while, not
// the keys typed behind it: the click takes its place when the device under the pointer tells
// it, and its keys wait for Qt's press until the pointer goes on without it (3 s at most).
//
// Every modal window counts, whoever opens it: one that says when it is ready (the till's
// dialogs, once their activation has run) takes keys from then on, any other from its show,
// once the display has made it active (ActivationWaitMs at most; Qt's active window then, made
// so by the till). A window goes with its hide.
// A window that only waits (a card approval) takes none but its own. A window is busy while a key handed to it is handled: keys
// typed behind a key that opened and closed a window over it wait until that key is done, so
// they reach the window that is on top then (the sales entry after the payment's receipt
// choice, not the payment window on its way out).
//
// A window that a scan opened (a barcode notice, the merge question) is closed by the next
// scan, never answered by it: the first character a scanner sends (printable, no space) that
// reaches it closes it by its cancel path, and that scan and every key behind it wait for the
// sales entry. Enter or Space alone answers it, also when typed while it opens; any other key
// goes to it as by the keyboard.
//
// Alt pressed alone leaves the sales window's menu bar holding the keyboard with no menu open:
// any key without Alt, Control or Meta but a letter, an arrow or Esc then lets the bar go and
// goes on to the sales entry in its place, so no scan or command key is lost there nor opens
// a menu. Letters still pick a menu. At an open menu of the sales window, a scan's first digit
// closes the menus and goes on to the sales entry.
namespace zem::ui {

class CommandGuard;

// How long a window that is shown (or said it is ready) waits for the display to make it
// active before it runs its activation, or takes its keys, anyway.
constexpr int ActivationWaitMs = 1000;

// The sales window and the guard of its commands: keys for it wait while a command runs.
// letGoMenuBar takes the keyboard from its menu bar back to the sales entry.
void setKeyEntry(QWidget *window, CommandGuard *commands, std::function<void()> letGoMenuBar = {});

// A key of the program's own (not the cashier's), such as the menu bar's way out: it reaches
// to at once, past the keys that wait.
void sendPastKeyStream(QWidget *to, QKeyEvent *key);

// Makes window one that a scan closes; cancel is its cancel path. Keys wait until the window
// says it is ready (keysWindowReady); it is gone once hidden.
void closeOnScan(QWidget *window, std::function<void()> cancel);
void keysWindowReady(QWidget *window);
// Makes the keys for the window wait from its show until it says it is ready.
void keysWaitForReady(QWidget *window);

// Makes window one that waits on something else (a card approval): the keys typed while it
// is up are for the windows after it and wait until it has gone, but a key own names, typed
// while it is up with no key waiting before it, which goes to it.
void keysPassOver(QWidget *window, std::function<bool(int key)> own = {});

// Runs a command of the sales window that came another way than its keys (a menu item): the
// keys typed behind it wait until it is done, or go to the window it opens.
void runCommandOfEntry(const std::function<void()> &command);

// Closes the window that a scan closes, for a code that comes another way (the serial
// scanner hands its code on by itself); one still opening closes once ready. False when
// none is open.
bool closeForScan();

// True from a window's close by a scan until the sales entry takes that scan's keys.
bool scanKeysWaiting();

// Takes the sales entry for a code that came another way (the serial scanner), when it is
// free: no key waits, no window is over it and no command of it runs. True when taken; the
// code then takes the place of a scan that a window's close owed it (no longer owed).
bool takeKeyEntryForCode();

} // namespace zem::ui
