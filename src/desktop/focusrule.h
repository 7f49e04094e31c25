#pragma once

#include <QWidget>

#include <functional>

class QApplication;
class QObject;

// Where the display's keyboard focus goes: every move of it to a window of the till is made
// here. While the cashier works in another program's window, no window of the till takes the
// focus, however it comes up (a serial scan, a card network's answer, a timer, the end of a
// long call, a window closing, Qt's own activation of a modal window): it is shown, asks for
// attention, and the keys typed for that program stay there. Once the cashier comes back to
// any window of the till, the window on top of the till takes the focus and the waits for an
// activation put off meanwhile run.
namespace zem::ui {

// On X only (nothing elsewhere): follows the display's focus from now on. entry is the window
// that takes the keys when no other window of the till is up, made active again after a modal
// window closes on any platform.
void watchFocus(std::function<QWidget *()> entry);

// True from the cashier's going to another program's window (decided once, as the focus
// leaves the till) until the focus comes back to one of the till's windows. False off X.
// Settles it first: waits for the display's answer to a look at the focus still under way.
bool settleCashierElsewhere();

// Gives window the display's focus, as QWidget::activateWindow does, while the cashier is at
// the till; otherwise it only asks for attention. True when asked for the focus.
bool activateTillWindow(QWidget *window);

// Runs then after waitMs within context: the wait for an activation that the display may
// never give. While the cashier is elsewhere it waits on until the cashier comes back.
void afterActivationWait(QObject *context, int waitMs, std::function<void()> then);

// A window that takes its keys though the display has not made it active (the wait above ran
// out) is Qt's active window all the same: its controls learn of the focus only while it is,
// and the keys move the focus among them (a payment box hands its amount on as it is left).
void takeKeysUnactivated(QWidget *window);

// Without a window manager nobody activates the window under a modal one that closes: the
// keys would reach it, but no focus event would. It is activated from now on, as a manager
// would.
void keepWindowsActive(QApplication &app);

// Notes which window has the display's focus and gives it back to it when destroyed: without
// a window manager nobody does as a window of this program closes (the running copy's, after
// the refusal of a second copy).
class FocusGivenBack
{
public:
    FocusGivenBack();
    ~FocusGivenBack();
    FocusGivenBack(const FocusGivenBack &) = delete;
    FocusGivenBack &operator=(const FocusGivenBack &) = delete;

private:
    quint32 m_window = 0;
};

} // namespace zem::ui
