/*
 * Keeps the list of windows that can take keys and moves each through its states as Qt events and
 * ready calls arrive. What a window said of its keys is stored apart, by its address, and lasts
 * until it is destroyed, while its place in the list ends with its hide. Changes that may let
 * waiting keys go on end by asking for another pass over them. A close by a scan also marks that
 * scan as owed until its keys are taken.
 */
#include "desktop/keywindows.h"

#include "desktop/keytrace.h"

#include <QString>

#include <utility>

namespace zem::ui {

KeyWindows::KeyWindows(QObject *context, std::function<void()> schedulePump,
    std::function<void(QWidget *window)> modalShows, std::function<bool()> entrySet)
    : m_context(context)
    , m_schedulePump(std::move(schedulePump))
    , m_modalShows(std::move(modalShows))
    , m_entrySet(std::move(entrySet))
{
}

void KeyWindows::setTraits(QWidget *window, std::function<void(Traits &)> change)
{
    // Connects once per window, at its first trait. Without the removal, a new window at the same
    // address would inherit the old one's traits.
    if (!m_traits.contains(window))
        QObject::connect(window, &QObject::destroyed, m_context, [this](QObject *gone) {
            m_traits.remove(gone);
            m_schedulePump();
        });
    change(m_traits[window]);
}

// The pointer leads into the hash, so use it before traits are added or removed.
const Traits *KeyWindows::traitsOf(const QObject *window) const
{
    const auto traits = m_traits.constFind(window);
    return traits != m_traits.constEnd() ? &*traits : nullptr;
}

void KeyWindows::closeOnScan(QWidget *window, std::function<void()> cancel)
{
    setTraits(window, [&](Traits &traits) { traits.cancel = std::move(cancel); });
    // Counted from its making: a scan typed while it is on its way up waits for it.
    m_windows.push_back({window, KeyWindow::ClosedByScan, KeyWindow::Made});
}

void KeyWindows::windowReady(QWidget *window)
{
    KeyWindow *tracked = trackedOf(window);
    if (!tracked)
        return;
    // tracked is not used after this call, as the cancel path may hide the window and so erase its
    // entry.
    if (tracked->state == KeyWindow::CloseOnReady)
        closeByScan(*tracked);
    else if (tracked->state == KeyWindow::Made || tracked->state == KeyWindow::Opening)
        tracked->state = KeyWindow::Active;
    m_schedulePump();
}

bool KeyWindows::closeForScan()
{
    // Newest first, so the window opened last is the one to close. One already in CloseOnReady or
    // Closing is passed over.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        if (!it->window || it->role != KeyWindow::ClosedByScan)
            continue;
        if (it->state == KeyWindow::Active) {
            closeByScan(*it);
            return true;
        }
        if (it->state == KeyWindow::Made || it->state == KeyWindow::Opening) {
            // The cancel path runs later, from windowReady, but the scan is owed from now on.
            it->state = KeyWindow::CloseOnReady;
            m_scanOwed = true;
            return true;
        }
    }
    return false;
}

void KeyWindows::closeByScan(KeyWindow &scanWindow)
{
    // Set before the cancel path runs: that may hide the window, which erases this entry, so
    // scanWindow must not be touched afterwards.
    scanWindow.state = KeyWindow::Closing;
    m_scanOwed = true;
    const Traits *traits = traitsOf(scanWindow.window.data());
    if (traits && traits->cancel) {
        // Run from a copy, since cancelling may destroy the window and with it the traits that
        // hold the function.
        const std::function<void()> cancel = traits->cancel;
        cancel();
    }
    m_schedulePump();
}

void KeyWindows::windowEvent(QObject *watched, QEvent::Type type)
{
    if (!watched->isWidgetType())
        return;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow())
        return;
    KeyWindow *tracked = trackedOf(widget);
    // A show is traced in windowShown instead, where a window new to the list is tracked by then.
    if (keyTraceOn() && tracked && type != QEvent::Show)
        traceWindow(widget, type);
    switch (type) {
    case QEvent::Show:
        if (widget->windowModality() != Qt::NonModal && widget->windowType() != Qt::Popup)
            windowShown(widget, tracked);
        break;
    case QEvent::Hide:
        // The role goes with the entry: a window to be closed by a scan again needs another
        // closeOnScan before its next show.
        if (tracked) {
            std::erase_if(
                m_windows, [widget](const KeyWindow &w) { return w.window == widget; });
            m_schedulePump();
        }
        break;
    case QEvent::WindowActivate:
        // Only a window that was asked for becomes Active here; one still Opening waits for
        // windowReady, even if the display has activated it.
        if (tracked && tracked->state == KeyWindow::Activating)
            tracked->state = KeyWindow::Active;
        if (tracked)
            m_schedulePump();
        break;
    case QEvent::WindowDeactivate:
        // Another window took the activation: asked for again when keys wait for it.
        if (tracked && tracked->role != KeyWindow::ClosedByScan
            && (tracked->state == KeyWindow::Active || tracked->state == KeyWindow::Activating))
            tracked->state = KeyWindow::Ready;
        break;
    default:
        break;
    }
}

// A modal window of the till comes up: keys wait until it is ready, at once for one that
// does not say so itself (its activation is asked for when keys wait for it).
void KeyWindows::windowShown(QWidget *window, KeyWindow *tracked)
{
    m_modalShows(window);
    const Traits *traits = traitsOf(window);
    const bool saysReady = traits && traits->saysReady;
    if (!tracked) {
        if (!m_entrySet())
            return;
        const bool waits = traits && traits->waitsOnly;
        m_windows.push_back({window, waits ? KeyWindow::WaitsOnly : KeyWindow::Answers});
        tracked = &m_windows.back();
    }
    // Only Made moves on. A window that said it was ready before its show stays Active, and one in
    // CloseOnReady keeps the scan that came for it. From Made, a window that says when it is ready
    // goes to Opening, a scan window that does not goes to Active, and any other to Ready.
    if (tracked->state == KeyWindow::Made) {
        if (saysReady)
            tracked->state = KeyWindow::Opening;
        else
            tracked->state
                = tracked->role == KeyWindow::ClosedByScan ? KeyWindow::Active : KeyWindow::Ready;
    }
    if (keyTraceOn())
        traceWindow(window, QEvent::Show);
    m_schedulePump();
}

// The pointer leads into the vector: look it up again after a window is added or erased.
KeyWindow *KeyWindows::trackedOf(const QObject *object)
{
    for (KeyWindow &tracked : m_windows) {
        if (tracked.window == object)
            return &tracked;
    }
    return nullptr;
}

bool KeyWindows::scanWindowOpeningOrClosing() const
{
    for (const KeyWindow &tracked : m_windows) {
        if (tracked.window && tracked.role == KeyWindow::ClosedByScan
            && tracked.state != KeyWindow::Active)
            return true;
    }
    return false;
}

void KeyWindows::dropGone()
{
    // The QPointer turns null when its window is destroyed, so this also clears entries that no
    // hide removed.
    std::erase_if(m_windows, [](const KeyWindow &tracked) { return !tracked.window; });
}

void KeyWindows::traceWindow(QWidget *window, QEvent::Type type)
{
    const char *what = type == QEvent::Show ? "shown"
        : type == QEvent::Hide              ? "hidden"
        : type == QEvent::WindowActivate    ? "made active"
        : type == QEvent::WindowDeactivate  ? "no longer active"
                                            : nullptr;
    // windowEvent passes on every other event type of a tracked window too; those end here without
    // a line.
    if (what)
        traceKeys(tracedName(window) + u' ' + QLatin1String(what));
}

} // namespace zem::ui
