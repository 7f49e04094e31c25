#include "desktop/keystream.h"

#include "desktop/commandguard.h"
#include "desktop/focusrule.h"
#include "desktop/keyclicks.h"
#include "desktop/keymenus.h"
#include "desktop/keyqueue.h"
#include "desktop/keytrace.h"
#include "desktop/keywindows.h"
#include "desktop/tillfilters.h"
#include "desktop/xkeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QtCore/private/qobject_p.h>
#include <QtCore/private/qthread_p.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zem::ui {

namespace {

using Key = TypedKey;

// One press of the keyboard: the same key at the same time of the display.
bool samePress(const TypedKey &a, const TypedKey &b)
{
    return a.key == b.key && a.modifiers == b.modifiers && a.time == b.time;
}

QWidget *focusIn(QWidget *window)
{
    QWidget *focus = window->focusWidget();
    return focus ? focus : window;
}

// Hands a key on again as it came. One the display sent stays spontaneous: sent by the
// program, Qt would look for a shortcut of it a second time, which it found none of as it
// came, at every key.
bool sendAsCame(QObject *to, QEvent *event)
{
    if (!event->spontaneous())
        return QCoreApplication::sendEvent(to, event);
    // As QCoreApplication::sendSpontaneousEvent does, which Qt keeps to itself.
    const QScopedScopeLevelCounter scope(QObjectPrivate::get(to)->threadData.loadAcquire());
    return QCoreApplication::instance()->notify(to, event);
}

class KeyStream : public QObject
{
public:
    static KeyStream &instance()
    {
        static KeyStream *stream = new KeyStream(QCoreApplication::instance());
        return *stream;
    }

    void setEntry(QWidget *window, CommandGuard *commands, std::function<void()> letGoMenuBar)
    {
        m_entry = window;
        m_commands = commands;
        m_letGoMenuBar = std::move(letGoMenuBar);
        if (!window) {
            // The sales window goes with the program: what waits for it goes too.
            if (keyTraceOn() && !m_queue.empty())
                traceKeys(QStringLiteral("the sales window goes: %1 waiting keys dropped")
                              .arg(m_queue.size()));
            m_queue.clear();
            m_clicks.dropHeld();
            m_releaseTaken.clear();
            m_windows.scanTaken();
            m_withQt.reset();
            m_takenBack.reset();
            return;
        }
        if (commands)
            commands->setOnIdle([this] { schedulePump(); });
        watchXKeys({[this](const Key &key, bool menuKey, bool modifierOnly) {
                        return nativeKey(key, menuKey, modifierOnly);
                    },
            [this](QWidget *typedInto) { nativeAltAlone(typedInto); },
            [this](QWidget *window, quint64 time, bool withQt, QPointF place) {
                if (m_entry)
                    m_clicks.nativeClick(window, time, withQt, place);
            },
            [this](quint64 time, bool comes) { m_clicks.nativeClickForQt(time, comes); }});
        watchFocus([this]() -> QWidget * { return m_entry; });
    }

    // The windows it hands keys to, and what each says of its keys.
    KeyWindows &windows() { return m_windows; }

    bool scanWaiting() const { return m_windows.scanOwed(); }

    // A key of the program's own, not the cashier's: it reaches to at once, past the queue.
    void sendPast(QWidget *to, QKeyEvent *key)
    {
        if (keyTraceOn())
            traceKeys(QStringLiteral("the program's own %1 to %2")
                          .arg(tracedText(to, key->key(), key->modifiers(), key->text()),
                              tracedPlace(to)));
        pass(key, to, true);
        QCoreApplication::sendEvent(to, key);
    }

    bool takeEntryForCode()
    {
        if (!m_queue.empty() || !isEntry(takerOf(nullptr)))
            return false;
        m_windows.scanTaken();
        return true;
    }

    // A key read from the display (X): taken here unless it is for a window the stream
    // leaves alone. True when taken. A modifier alone (Shift, Control) is taken without a
    // key: its effect is in the state of the key it goes with.
    bool nativeKey(const Key &key, bool menuKey, bool modifierOnly)
    {
        if (!m_entry) {
            if (keyTraceOn())
                traceKey(key, QStringLiteral("to Qt: no sales window yet"));
            return false;
        }
        // An open menu's keys go through the queue too: an item they choose may open a window
        // before Qt hands on a key passed to it, and the keys typed behind would pass it.
        // One key at a time is left to Qt: Qt hands a key on only once the event loop runs
        // again, and drops it if the key before it opened a modal window meanwhile (traced:
        // a receipt choice's PageUp typed right behind the Enter that asked for the approval).
        if (m_queue.empty() && !QApplication::activePopupWidget() && !m_withQt) {
            // A key read for a window gone meanwhile would be dropped by Qt: one typed into a
            // menu before the Esc that closed it, for the bar that holds the keyboard now.
            const bool gone = !key.window || !key.window->isVisible();
            if (menuKey && !gone)
                return leaveToQt(key);
            QWidget *modal = QApplication::activeModalWidget();
            const KeyWindow *typedInto = m_windows.trackedOf(key.window);
            const bool ours = key.window == m_entry
                || (typedInto && typedInto->role == KeyWindow::ClosedByScan)
                || (modal && key.window && key.window != modal) || gone;
            if (!menuKey && !ours && takerOf(key.window).to)
                return leaveToQt(key);
        }
        if (!modifierOnly)
            enqueue(key);
        else if (keyTraceOn() && key.traced)
            traceKey(key, QStringLiteral("taken: alone it counts only as let go"));
        return true;
    }

    // Qt hands the key on, or takes it for a shortcut, as its event loop runs next; should
    // it do neither, the key is let go then.
    bool leaveToQt(const Key &key)
    {
        if (keyTraceOn())
            traceKey(key, QStringLiteral("left to Qt"));
        m_withQt = key;
        QMetaObject::invokeMethod(
            this,
            [this, key] {
                if (m_withQt && samePress(*m_withQt, key)) {
                    if (keyTraceOn())
                        traceKey(key, QStringLiteral("let go: Qt did not hand it on"));
                    m_withQt.reset();
                }
            },
            Qt::QueuedConnection);
        return false;
    }

    // Alt pressed and let go with no key between, its press taken: Alt alone, in its place.
    void nativeAltAlone(QWidget *window)
    {
        if (m_entry)
            enqueue({Qt::Key_Alt, Qt::NoModifier, {}, window, 0,
                keyTraceOn() ? nextTracedKey() : 0});
    }

    // A command of the sales window that another way than its keys started (a menu item):
    // the keys behind it wait until it is done or for the window it opens.
    void runCommand(const std::function<void()> &command)
    {
        if (!m_entry) {
            command();
            return;
        }
        const Busy busy(*this, m_entry->window());
        command();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // The key left to Qt chose a shortcut (a menu's letter): no press follows.
        if (type == QEvent::Shortcut && m_withQt) {
            if (keyTraceOn())
                traceKey(*m_withQt, QStringLiteral("a shortcut of %1").arg(tracedPlace(watched)));
            m_withQt.reset();
        }
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove)
            return m_clicks.mouseEvent(watched, static_cast<QMouseEvent *>(event));
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
            m_windows.windowEvent(watched, type);
            return false;
        }
        if (!watched->isWidgetType() || !active())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (isPassing(event, widget))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (type == QEvent::KeyRelease) {
            // The stream hands on a release with each press it delivers.
            if (m_releaseTaken.remove(key->key()))
                return true;
            if (!m_queue.empty())
                return true;
            pass(event, widget);
            return false;
        }
        Key typed {key->key(), key->modifiers(), key->text(), widget->window(), key->timestamp()};
        // Known by the display's time of its press: the key left to Qt, whose followers wait
        // in the queue, or one the stream took back from Qt, in the queue already.
        const bool leftToQt = m_withQt && samePress(*m_withQt, typed);
        if (leftToQt) {
            typed.traced = m_withQt->traced;
            m_withQt.reset();
        }
        if (m_takenBack && samePress(*m_takenBack, typed)) {
            if (keyTraceOn())
                traceKey(*m_takenBack, QStringLiteral("handed on by Qt once taken back: waits"));
            m_takenBack.reset();
            return true;
        }
        if (keyTraceOn())
            traceHandedOn(typed, widget);
        bool forEntry = false;
        if (m_queue.empty()) {
            const Taker taker = takerOf(widget->window());
            forEntry = m_letGoMenuBar && heldByMenuBar(typed, taker.to, m_entry);
            // An open menu hands its keys on to the bar itself.
            const bool menu = QApplication::activePopupWidget() != nullptr;
            if (taker.to && !forEntry && takesAsTyped(taker, typed)
                && (menu || taker.to->window() == widget->window())) {
                if (isEntry(taker)) {
                    m_windows.scanTaken();
                    if (openMenuOf(typed, m_entry)) {
                        if (keyTraceOn())
                            traceKey(typed, QStringLiteral("opens a menu"));
                        return true;
                    }
                }
                if (keyTraceOn())
                    traceKey(typed, QStringLiteral("taken by ") + tracedPlace(widget, &typed));
                // Handed on here, so that its window counts as busy until it is handled.
                const Busy busy(*this, taker.to->window());
                pass(event, widget, true);
                sendAsCame(widget, event);
                // Handled: not offered again to the control's parents.
                event->accept();
                return true;
            }
            askActivation(taker);
        }
        if (!key->isAutoRepeat())
            m_releaseTaken.insert(key->key());
        if (leftToQt) {
            if (keyTraceOn())
                traceKey(typed, QStringLiteral("waits, first in line"));
            m_queue.push_front(std::move(typed));
            schedulePump();
        } else {
            enqueue(std::move(typed));
        }
        // The bar lets go at once: the keys typed behind this one reach the sales entry.
        if (forEntry)
            pump();
        return true;
    }

private:
    // Where the next key goes: to null while keys wait.
    struct Taker
    {
        QWidget *to = nullptr;
        KeyWindow *window = nullptr;
        // Keys wait until the window is active, and it is not asked yet.
        bool activationOwed = false;
        // For the trace: why keys wait.
        const char *why = nullptr;
    };

    // A window is busy while a key handed to it is being handled: a window that key opened
    // and closed again gives the keys behind it to no window under it before that one is
    // done with the key (the payment window finishing the sale behind the receipt choice).
    class Busy
    {
    public:
        Busy(KeyStream &stream, QWidget *window)
            : m_stream(stream)
        {
            stream.m_busy.push_back(window);
        }
        ~Busy()
        {
            m_stream.m_busy.pop_back();
            m_stream.schedulePump();
        }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        KeyStream &m_stream;
    };
    bool busy(const QWidget *window) const
    {
        return std::find(m_busy.cbegin(), m_busy.cend(), window) != m_busy.cend();
    }

    explicit KeyStream(QObject *parent)
        : QObject(parent)
        , m_windows(
              this, [this] { schedulePump(); },
              [this](QWidget *window) { takeBackFromQt(window); },
              [this] { return m_entry != nullptr; })
        , m_clicks(this, m_queue, [this] { schedulePump(); })
    {
        installTillFilter(TillFilter::KeyStream, this);
    }

    bool active() const { return m_entry || !m_windows.empty() || !m_queue.empty(); }

    // A modal window of the till comes up.
    void takeBackFromQt(QWidget *window)
    {
        // Qt drops a key for a window a modal window blocks: the key left to Qt is the
        // stream's again, first in line.
        if (m_withQt && m_withQt->window != window) {
            if (keyTraceOn())
                traceKey(*m_withQt,
                    QStringLiteral("taken back from Qt as %1 shows: waits, first in line")
                        .arg(tracedName(window)));
            m_queue.push_front(*m_withQt);
            m_takenBack = std::move(m_withQt);
            m_withQt.reset();
        }
    }

    // A window's controls learn they have the focus while it is active (a payment box takes
    // its amount then): it is asked for once, and keys wait for it, unless it never comes (a
    // manager that keeps the keyboard elsewhere). While the cashier works in another program
    // they wait for the return.
    void askActivation(const Taker &taker)
    {
        if (!taker.activationOwed)
            return;
        KeyWindow &tracked = *taker.window;
        tracked.state = KeyWindow::Activating;
        if (keyTraceOn())
            traceKeys(QStringLiteral("keys wait for %1 to be made active")
                          .arg(tracedName(tracked.window)));
        activateTillWindow(tracked.window);
        afterActivationWait(this, ActivationWaitMs, [this, window = tracked.window] {
            KeyWindow *late = m_windows.trackedOf(window);
            if (late && late->state == KeyWindow::Activating) {
                if (keyTraceOn())
                    traceKeys(QStringLiteral("%1 not made active in time: takes keys")
                                  .arg(tracedName(window)));
                late->state = KeyWindow::Active;
                takeKeysUnactivated(window);
                schedulePump();
            }
        });
    }

    // A key the taker takes as it comes: not a scan's first character at a window a scan
    // closes, and at a window that only waits, one of its own keys alone.
    bool takesAsTyped(const Taker &taker, const Key &key) const
    {
        if (!taker.window)
            return true;
        if (taker.window->role == KeyWindow::ClosedByScan)
            return !sentByScanner(key);
        if (taker.window->role == KeyWindow::WaitsOnly) {
            const Traits *traits = m_windows.traitsOf(taker.window->window.data());
            return traits && traits->own && traits->own(key.key);
        }
        return true;
    }

    // Where the next key goes now; a question only.
    Taker takerOf(QWidget *typedInto)
    {
        if (m_windows.scanWindowOpeningOrClosing())
            return {.why = "a window a scan closes is opening or closing"};
        if (QWidget *popup = QApplication::activePopupWidget())
            return {focusIn(popup)};
        if (QWidget *modal = QApplication::activeModalWidget()) {
            KeyWindow *tracked = m_windows.trackedOf(modal);
            if (busy(modal))
                return {.why = "the modal window handles a key"};
            if (tracked) {
                if (tracked->state == KeyWindow::Ready && !modal->isActiveWindow())
                    return {nullptr, tracked, true, "the modal window is not active"};
                if (tracked->state != KeyWindow::Active && tracked->state != KeyWindow::Ready)
                    return {.why = "the modal window is not ready or not active"};
                if (tracked->role != KeyWindow::Answers)
                    return {focusIn(modal), tracked};
            }
            // The keys of a scan that closed a window are the sales entry's.
            if (m_windows.scanOwed())
                return {.why = "a scan's keys wait for the sales entry"};
            return {focusIn(modal), tracked};
        }
        if (typedInto && typedInto != m_entry && typedInto->isVisible())
            return m_windows.scanOwed() ? Taker {.why = "a scan's keys wait for the sales entry"}
                              : Taker {focusIn(typedInto)};
        if (!m_entry)
            return {QApplication::focusWidget()};
        if ((m_commands && m_commands->running()) || busy(m_entry))
            return {.why = "a command of the sales window runs"};
        return {focusIn(m_entry)};
    }

    // The taker is the sales entry.
    bool isEntry(const Taker &taker) const
    {
        return taker.to && !taker.window && m_entry && taker.to->window() == m_entry;
    }

    void enqueue(Key key)
    {
        if (keyTraceOn())
            traceKey(key, QStringLiteral("waits, %1 in line before it").arg(m_queue.size()));
        m_queue.push_back(std::move(key));
        schedulePump();
    }

    void schedulePump()
    {
        if (m_pumpScheduled)
            return;
        m_pumpScheduled = true;
        QMetaObject::invokeMethod(
            this, [this] { pump(); }, Qt::QueuedConnection);
    }

    // Hands the waiting keys on while their taker is ready. A key may open a window whose
    // event loop pumps the keys behind it; this one goes on with what is left then.
    void pump()
    {
        m_pumpScheduled = false;
        m_windows.dropGone();
        while (!m_queue.empty()) {
            if (const std::shared_ptr<Click> click = m_queue.front().click) {
                // Its press still on its way through Qt.
                if (!click->handed)
                    return;
                const QPointer<QWidget> clicked = m_queue.front().window;
                m_queue.pop_front();
                m_clicks.replay(click, clicked);
                continue;
            }
            Taker taker = takerOf(m_queue.front().window);
            if (m_letGoMenuBar && heldByMenuBar(m_queue.front(), taker.to, m_entry)) {
                letGoMenus(m_entry);
                m_letGoMenuBar();
                taker = takerOf(m_queue.front().window);
            }
            askActivation(taker);
            if (!taker.to) {
                if (keyTraceOn())
                    traceWait(m_queue.front(), taker.why);
                return;
            }
            if (taker.window && taker.window->role == KeyWindow::ClosedByScan
                && sentByScanner(m_queue.front())) {
                if (keyTraceOn())
                    traceKey(m_queue.front(),
                        QStringLiteral("closes %1, then waits")
                            .arg(tracedName(taker.window->window)));
                m_windows.closeByScan(*taker.window);
                continue;
            }
            // Keys that waited behind a window that only waits are for the windows after it.
            if (taker.window && taker.window->role == KeyWindow::WaitsOnly) {
                if (keyTraceOn())
                    traceWait(m_queue.front(), "a window that only waits is up");
                return;
            }
            const Key key = std::move(m_queue.front());
            m_queue.pop_front();
            if (isEntry(taker)) {
                m_windows.scanTaken();
                if (openMenuOf(key, m_entry)) {
                    if (keyTraceOn())
                        traceKey(key, QStringLiteral("opens a menu"));
                    continue;
                }
            }
            if (keyTraceOn())
                traceKey(key, QStringLiteral("taken by ") + tracedPlace(taker.to, &key));
            deliver(taker.to, key);
        }
    }

    void deliver(QWidget *to, const Key &key)
    {
        const Busy busy(*this, to->window());
        QPointer<QWidget> target(to);
        if (key.key == Qt::Key_Alt && !key.modifiers) {
            // Alt alone: the menu bar takes the keyboard on its release once told of it by
            // the override the display sends before a press.
            QKeyEvent override(QEvent::ShortcutOverride, key.key, key.modifiers);
            QCoreApplication::sendEvent(to, &override);
            if (!target)
                return;
        }
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
        pass(&press, to, true);
        QCoreApplication::sendEvent(to, &press);
        if (keyTraceOn() && !press.isAccepted())
            traceKey(key, QStringLiteral("ignored by every control it reached"));
        if (!target)
            return;
        // Space presses a button on its release.
        QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
        pass(&release, target, true);
        QCoreApplication::sendEvent(target, &release);
    }

    // A key event let through goes up to the parents of its control when the control ignores
    // it, and each of them passes it too; one the stream sends itself (fresh) passes where it
    // is sent as well. Another event may later lie at the same address: only a parent of the
    // control is the way up.
    void pass(const QEvent *event, QWidget *to, bool fresh = false)
    {
        m_passing[m_nextPassing] = {event, to, fresh};
        m_nextPassing = (m_nextPassing + 1) % m_passing.size();
    }
    bool isPassing(const QEvent *event, QWidget *watched)
    {
        for (Passing &passing : m_passing) {
            if (passing.event != event || !passing.to)
                continue;
            const bool up = passing.to != watched && watched->isAncestorOf(passing.to);
            if ((passing.fresh && passing.to == watched) || up) {
                passing.to = watched;
                passing.fresh = false;
                return true;
            }
        }
        return false;
    }

    // The key trace (keytrace.h): call only when it is on.
    static void traceKey(const Key &key, const QString &what)
    {
        traceKeys(u'#' + QString::number(key.traced) + u' ' + what);
    }
    // Where a key goes: the window, the control and the key as it reaches it.
    static QString tracedPlace(const QObject *to, const Key *key = nullptr)
    {
        if (!to || !to->isWidgetType())
            return tracedName(to);
        const auto *widget = static_cast<const QWidget *>(to);
        QString place = tracedName(widget->window());
        if (widget != widget->window())
            place += QStringLiteral(" at ") + tracedName(widget);
        if (key)
            place += u' ' + tracedText(widget, key->key, key->modifiers, key->text);
        return place;
    }
    // A key Qt hands on: one left to it, or one the display's reader never saw.
    void traceHandedOn(Key &key, QWidget *widget)
    {
        if (key.traced) {
            traceKey(key, QStringLiteral("handed on by Qt to ") + tracedPlace(widget));
            return;
        }
        key.traced = nextTracedKey();
        traceKey(key,
            QStringLiteral("from Qt: %1 to %2")
                .arg(tracedKey(key.key, key.modifiers, key.text), tracedPlace(widget)));
    }
    // A key that waits, once for each reason.
    void traceWait(const Key &key, const char *why)
    {
        if (m_tracedWait.first == key.traced && m_tracedWait.second == why)
            return;
        m_tracedWait = {key.traced, why};
        traceKey(key, QStringLiteral("waits: ") + QLatin1String(why ? why : "no taker"));
    }

    struct Passing
    {
        const QEvent *event = nullptr;
        QPointer<QWidget> to;
        bool fresh = false;
    };

    QPointer<QWidget> m_entry;
    CommandGuard *m_commands = nullptr;
    std::function<void()> m_letGoMenuBar;
    std::vector<QPointer<QWidget>> m_busy;
    KeyQueue m_queue;
    KeyWindows m_windows;
    ClickOrder m_clicks;
    QSet<int> m_releaseTaken;
    std::array<Passing, 8> m_passing;
    size_t m_nextPassing = 0;
    bool m_pumpScheduled = false;
    // The key read from the display and left to Qt, until Qt hands it on.
    std::optional<Key> m_withQt;
    // One left to Qt that the stream took back, should Qt still hand it on.
    std::optional<Key> m_takenBack;
    std::pair<quint32, const char *> m_tracedWait {0, nullptr};
};

} // namespace

void setKeyEntry(QWidget *window, CommandGuard *commands, std::function<void()> letGoMenuBar)
{
    KeyStream::instance().setEntry(window, commands, std::move(letGoMenuBar));
}

void sendPastKeyStream(QWidget *to, QKeyEvent *key)
{
    KeyStream::instance().sendPast(to, key);
}

void closeOnScan(QWidget *window, std::function<void()> cancel)
{
    KeyStream::instance().windows().closeOnScan(window, std::move(cancel));
}

void keysWaitForReady(QWidget *window)
{
    KeyStream::instance().windows().setTraits(window, [](Traits &traits) { traits.saysReady = true; });
}

void keysPassOver(QWidget *window, std::function<bool(int key)> own)
{
    KeyStream::instance().windows().setTraits(window, [&](Traits &traits) {
        traits.waitsOnly = true;
        traits.own = std::move(own);
    });
}

void runCommandOfEntry(const std::function<void()> &command)
{
    KeyStream::instance().runCommand(command);
}

void keysWindowReady(QWidget *window)
{
    KeyStream::instance().windows().windowReady(window);
}

bool closeForScan()
{
    return KeyStream::instance().windows().closeForScan();
}

bool scanKeysWaiting()
{
    return KeyStream::instance().scanWaiting();
}

bool takeKeyEntryForCode()
{
    return KeyStream::instance().takeEntryForCode();
}

} // namespace zem::ui
