/*
 * Decides which till window gets the keyboard, and when it must not be taken from another program.
 * With XCB a single FocusWatch, created by watchFocus, follows the display's focus events and
 * carries out the activations; without it the calls fall back to plain Qt. When a modal window
 * hides, ActivationKeeper picks the next window and sends it through activateTillWindow, which
 * only flashes it while the cashier works elsewhere. FocusGivenBack stands apart: it notes the
 * input focus when created and restores it when destroyed.
 */
#include "desktop/focusrule.h"

#include "desktop/keytrace.h"
#include "desktop/nextwindow.h"
#include "desktop/tillfilters.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#ifdef ZEM_HAVE_XCB
#include "desktop/focuswatch.h"
#endif

namespace zem::ui {

namespace {

// The sales entry's window, once the key stream has one.
std::function<QWidget *()> tillEntry;

// The window of the till that a window of the till is.
QWidget *widgetOf(const QWindow *window)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    // The null test comes first because a top-level widget without a native window yet has a null
    // handle too, and would match a null argument.
    const auto found = std::find_if(windows.cbegin(), windows.cend(),
        [window](const QWidget *widget) { return window && widget->windowHandle() == window; });
    return found != windows.cend() ? *found : nullptr;
}

#ifdef ZEM_HAVE_XCB
// Null until watchFocus has found a display, so callers test it. ShowWatch does not need to, being
// installed only after it is set.
FocusWatch *focusWatch = nullptr;

// Sees a window's show before Qt maps it.
class ShowWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWindowType())
            focusWatch->showing(static_cast<QWindow *>(watched));
        return false;
    }
};
#endif

// When a modal till window hides, picks the window that should work next and activates it. Other
// hides pass untouched, and the event itself is never swallowed.
class ActivationKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Hide || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow() || !window->isModal())
            return false;
        // Read now, while the closing window still exists. The QPointer turns null if the window
        // below is destroyed before the timer fires.
        QPointer<QWindow> below
            = window->parentWidget() ? window->parentWidget()->window()->windowHandle() : nullptr;
        QTimer::singleShot(0, this, [below] {
            // Its hide is done: it counts no longer.
            QWidget *next = widgetOf(
                windowAfterClose(nullptr, below, tillEntry ? tillEntry() : nullptr));
            // Asked even when Qt counts it active already: the display still has to give it
            // the input focus, or Qt deactivates it a moment later and its box loses what
            // the cashier typed meanwhile.
            if (next)
                activateTillWindow(next);
        });
        return false;
    }
};

} // namespace

void watchFocus(std::function<QWidget *()> entry)
{
    // Copied before entry is moved into the FocusWatch below. A later call replaces only this
    // function and does not create a second watcher.
    tillEntry = entry;
#ifdef ZEM_HAVE_XCB
    XDisplay *display = XDisplay::instance();
    if (focusWatch || !display)
        return;
    // Set before the event callback and the show filter are installed, as both use focusWatch
    // without testing it.
    focusWatch = new FocusWatch(*display, std::move(entry));
    display->focus = [](xcb_generic_event_t *event) { focusWatch->read(event); };
    installTillFilter(TillFilter::FocusRule, new ShowWatch(qApp));
#else
    Q_UNUSED(entry);
#endif
}

bool settleCashierElsewhere()
{
#ifdef ZEM_HAVE_XCB
    return focusWatch && focusWatch->settleElsewhere();
#else
    return false;
#endif
}

// True means that activation was asked for, not that the window is active already. False means no
// window, or a cashier busy in another program, in which case the window only draws attention to
// itself.
bool activateTillWindow(QWidget *window)
{
    if (!window)
        return false;
    if (settleCashierElsewhere()) {
        if (keyTraceOn())
            traceKeys(QStringLiteral("%1 not made active: the cashier works in another program")
                          .arg(tracedName(window)));
        QApplication::alert(window);
        return false;
    }
#ifdef ZEM_HAVE_XCB
    if (focusWatch) {
        focusWatch->activate(window);
        return true;
    }
#endif
    window->activateWindow();
    return true;
}

void afterActivationWait(QObject *context, int waitMs, std::function<void()> then)
{
    // With context as the timer's owner, the call is dropped if that object is destroyed during
    // the wait. The lambda is mutable so that then can be moved on to putOff, which takes it over
    // when the cashier is elsewhere as the wait ends.
    QTimer::singleShot(waitMs, context, [context, then = std::move(then)]() mutable {
#ifdef ZEM_HAVE_XCB
        if (focusWatch && focusWatch->settleElsewhere()) {
            if (keyTraceOn())
                traceKeys(QStringLiteral("%1 waits for the cashier back from another program")
                              .arg(tracedName(context)));
            focusWatch->putOff(context, std::move(then));
            return;
        }
#else
        Q_UNUSED(context);
#endif
        then();
    });
}

// Changes only Qt's own idea of the active window, so that it takes keys, and asks nothing of the
// display. A hidden or already active window is left alone.
void takeKeysUnactivated(QWidget *window)
{
    if (!window || !window->isVisible() || window->isActiveWindow())
        return;
    if (keyTraceOn())
        traceKeys(tracedName(window) + QStringLiteral(" made Qt's active window"));
    QApplication::setActiveWindow(window);
}

void keepWindowsActive(QApplication &app)
{
    installTillFilter(TillFilter::WindowActivation, new ActivationKeeper(&app));
}

FocusGivenBack::FocusGivenBack()
{
#ifdef ZEM_HAVE_XCB
    if (XDisplay *display = XDisplay::instance()) {
        // Waits for the display's answer; without one m_window is not set here.
        const auto reply = display->wait(
            xcb_get_input_focus_reply, xcb_get_input_focus(display->connection()));
        if (reply)
            m_window = reply->focus;
    }
#endif
}

// X numbers None as 0 and PointerRoot as 1, so only a value above 1 is a real window that can get
// the focus back.
FocusGivenBack::~FocusGivenBack()
{
#ifdef ZEM_HAVE_XCB
    XDisplay *display = XDisplay::instance();
    // None and PointerRoot are no window to give it back to.
    if (display && m_window > XCB_INPUT_FOCUS_POINTER_ROOT)
        display->setFocus(m_window, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
#endif
}

} // namespace zem::ui
