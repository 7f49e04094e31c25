#pragma once

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QObject;

// The windows of the till the key stream (keystream.h) hands keys to: what each says of its
// keys before it is shown, and its way from its show to its hide, followed from the events the
// application sends it.
namespace zem::ui {

// What a window of the till says of its keys before it is shown.
struct Traits
{
    // It says when it is ready to take keys (keysWindowReady); until then they wait.
    bool saysReady = false;
    // It only waits on something else: keys wait behind it, but own ones typed while it is up.
    bool waitsOnly = false;
    std::function<bool(int key)> own;
    // The next scan closes it by this path.
    std::function<void()> cancel;
};

// A modal window of the till from its show (one a scan closes from its making) to its
// hide. Its keys go to it in state Active only.
struct KeyWindow
{
    QPointer<QWidget> window;
    enum Role {
        Answers, // takes the keys typed for it
        ClosedByScan, // the next scan closes it by its cancel path and goes on behind it
        WaitsOnly, // waits on something else: keys wait behind it but its own
    } role = Answers;
    enum State {
        Made, // not shown yet
        Opening, // shown; keys wait until it says it is ready
        CloseOnReady, // opening, and a scan came for it: closed as soon as it is ready
        Ready, // ready, not active: keys ask the display to make it so
        Activating, // asked to be made active: keys wait for it, ActivationWaitMs at most
        Active, // takes its keys (active, or waited for long enough)
        Closing, // closed by a scan, on its way out
    } state = Made;
};

class KeyWindows
{
public:
    // context: the key stream, which outlives the windows it follows. schedulePump asks for
    // its next pass over the keys that wait; modalShows tells it of a modal window's show
    // before the window is counted; entrySet: the sales window is there, and windows shown
    // are counted.
    KeyWindows(QObject *context, std::function<void()> schedulePump,
        std::function<void(QWidget *window)> modalShows, std::function<bool()> entrySet);

    // What a window of the till says of its keys, before it is shown.
    void setTraits(QWidget *window, std::function<void(Traits &)> change);
    // Null for a window that said nothing.
    const Traits *traitsOf(const QObject *window) const;

    void closeOnScan(QWidget *window, std::function<void()> cancel);
    void windowReady(QWidget *window);
    bool closeForScan();
    void closeByScan(KeyWindow &scanWindow);
    // True from a window's close by a scan until the sales entry takes that scan's keys.
    bool scanOwed() const { return m_scanOwed; }
    void scanTaken() { m_scanOwed = false; }

    // The windows' way through the states, from the events the application sends them.
    void windowEvent(QObject *watched, QEvent::Type type);

    KeyWindow *trackedOf(const QObject *object);
    // A scan window on its way up, or one a scan closed that is still there.
    bool scanWindowOpeningOrClosing() const;
    bool empty() const { return m_windows.empty(); }
    // Forgets the windows destroyed meanwhile.
    void dropGone();

private:
    void windowShown(QWidget *window, KeyWindow *tracked);
    static void traceWindow(QWidget *window, QEvent::Type type);

    QObject *m_context;
    std::function<void()> m_schedulePump;
    std::function<void(QWidget *)> m_modalShows;
    std::function<bool()> m_entrySet;
    QHash<const QObject *, Traits> m_traits;
    std::vector<KeyWindow> m_windows;
    bool m_scanOwed = false;
};

} // namespace zem::ui
