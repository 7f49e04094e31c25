#include "desktop/keystream.h"

#include "desktop/commandguard.h"
#include "desktop/focusrule.h"
#include "desktop/keymenus.h"
#include "desktop/keytrace.h"
#include "desktop/tillfilters.h"
#include "desktop/xkeyboard.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zem::ui {

namespace {

using Key = TypedKey;

// How long a click read from the display holds the keys read after it back when Qt never
// hands its press on: once Qt has it, dropped on its way (a window a modal one blocks); before,
// kept by a window manager that holds the pointer to act on a click first (openbox focuses and
// raises the window, then lets the press go on: late on a loaded machine) with no event of
// the pointer after it to tell that the manager kept it.
constexpr int ClickWaitMs = 300;
constexpr int ClickWithManagerWaitMs = 3000;

// A mouse event of the display's as Qt made it, held. Qt changes the place in the event it
// made last as it makes the next one: the event is made again from these when let go.
struct HeldMouse
{
    explicit HeldMouse(const QMouseEvent &made)
        : made(made.clone())
        , position(made.position())
        , scenePosition(made.scenePosition())
        , globalPosition(made.globalPosition())
    {
    }
    // For its type, time and flags.
    std::unique_ptr<QMouseEvent> made;
    QPointF position;
    QPointF scenePosition;
    QPointF globalPosition;
};

// A held mouse event made again, as from the display: Qt gives the focus to the box clicked
// for a press from the display only, so sendEvent (the program's own) is not the way.
class DisplayMouseEvent : public QMouseEvent
{
public:
    explicit DisplayMouseEvent(const HeldMouse &held)
        : QMouseEvent(held.made->type(), held.position, held.scenePosition, held.globalPosition,
            held.made->button(), held.made->buttons(), held.made->modifiers(),
            held.made->source(), held.made->pointingDevice())
    {
        setTimestamp(held.made->timestamp());
        // Its type and flags, spontaneous among them.
        QEvent::operator=(*held.made);
    }
};

// A click read from the display between the keys: Qt hands its press on after the keys read
// before it were read, and before the stream hands them on.
struct Click
{
    quint64 time = 0;
    // Qt has its press (read from the display), and has handed it on.
    bool withQt = false;
    bool handed = false;
    // Held until the keys before it are handed on: the window Qt gave it to and its events
    // there (press, double click, moves, release).
    QPointer<QWindow> target;
    std::vector<HeldMouse> events;
};

// A key or a click in the queue, in the order read.
struct Queued : Key
{
    Queued(Key key, std::shared_ptr<Click> click = {})
        : Key(std::move(key))
        , click(std::move(click))
    {
    }
    std::shared_ptr<Click> click;
};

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
            m_holding.reset();
            m_releaseTaken.clear();
            m_scanOwed = false;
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
            [this](QWidget *window, quint64 time, bool withQt) {
                nativeClick(window, time, withQt);
            },
            [this](quint64 time, bool comes) { nativeClickForQt(time, comes); }});
        watchFocus([this]() -> QWidget * { return m_entry; });
    }

    // What a window of the till says of its keys, before it is shown.
    void setTraits(QWidget *window, std::function<void(Traits &)> change)
    {
        if (!m_traits.contains(window))
            connect(window, &QObject::destroyed, this, [this](QObject *gone) {
                m_traits.remove(gone);
                schedulePump();
            });
        change(m_traits[window]);
    }

    void closeOnScan(QWidget *window, std::function<void()> cancel)
    {
        setTraits(window, [&](Traits &traits) { traits.cancel = std::move(cancel); });
        // Counted from its making: a scan typed while it is on its way up waits for it.
        m_windows.push_back({window, Window::ClosedByScan, Window::Made});
    }

    void windowReady(QWidget *window)
    {
        Window *tracked = trackedOf(window);
        if (!tracked)
            return;
        if (tracked->state == Window::CloseOnReady)
            closeByScan(*tracked);
        else if (tracked->state == Window::Made || tracked->state == Window::Opening)
            tracked->state = Window::Active;
        schedulePump();
    }

    bool closeForScan()
    {
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
            if (!it->window || it->role != Window::ClosedByScan)
                continue;
            if (it->state == Window::Active) {
                closeByScan(*it);
                return true;
            }
            if (it->state == Window::Made || it->state == Window::Opening) {
                it->state = Window::CloseOnReady;
                m_scanOwed = true;
                return true;
            }
        }
        return false;
    }

    bool scanWaiting() const { return m_scanOwed; }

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
        m_scanOwed = false;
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
            if (menuKey)
                return leaveToQt(key);
            QWidget *modal = QApplication::activeModalWidget();
            const Window *typedInto = trackedOf(key.window);
            // A key read for a window gone meanwhile (a menu just closed) would be dropped.
            const bool ours = key.window == m_entry
                || (typedInto && typedInto->role == Window::ClosedByScan)
                || (modal && key.window && key.window != modal) || !key.window
                || !key.window->isVisible();
            if (!ours && takerOf(key.window).to)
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

    // A click read from the display takes its place in the queue: the keys read after it
    // wait until Qt has handed its press on (the focus in the box clicked), and it waits for
    // the keys read before it (mouseEvent).
    void nativeClick(QWidget *window, quint64 time, bool withQt)
    {
        if (!m_entry)
            return;
        // Qt drops a press on a window that a modal one blocks.
        QWidget *modal = QApplication::activeModalWidget();
        if (!QApplication::activePopupWidget() && modal && window != modal
            && !modal->isAncestorOf(window))
            return;
        auto click = std::make_shared<Click>();
        click->time = time;
        m_queue.emplace_back(Key {0, Qt::NoModifier, {}, window, time}, click);
        if (withQt)
            clickWithQt(click);
        else
            dropUnhanded(click, ClickWithManagerWaitMs);
    }

    // Qt's event of a click told first by another device: read now, or never to come.
    void nativeClickForQt(quint64 time, bool comes)
    {
        const auto told = std::find_if(m_queue.begin(), m_queue.end(), [&](const Queued &q) {
            return q.click && q.click->time == time && !q.click->withQt;
        });
        if (told == m_queue.end())
            return;
        if (comes) {
            clickWithQt(told->click);
            return;
        }
        m_queue.erase(told);
        schedulePump();
    }

    void clickWithQt(const std::shared_ptr<Click> &click)
    {
        click->withQt = true;
        dropUnhanded(click, ClickWaitMs);
    }

    // The click's press not handed on by Qt after waitMs: it never comes, and the keys read
    // after it go on.
    void dropUnhanded(const std::shared_ptr<Click> &click, int waitMs)
    {
        const bool withQt = click->withQt;
        QTimer::singleShot(waitMs, this, [this, withQt, weak = std::weak_ptr<Click>(click)] {
            const std::shared_ptr<Click> late = weak.lock();
            // Qt's press came meanwhile: its own wait counts from then.
            if (!late || late->handed || late->withQt != withQt)
                return;
            std::erase_if(m_queue, [&](const Queued &queued) { return queued.click == late; });
            schedulePump();
        });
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
            return mouseEvent(watched, static_cast<QMouseEvent *>(event));
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
            windowEvent(watched, type);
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
                    m_scanOwed = false;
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
                QCoreApplication::sendEvent(widget, event);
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
    // A modal window of the till from its show (one a scan closes from its making) to its
    // hide. Its keys go to it in state Active only.
    struct Window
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

    // Where the next key goes: to null while keys wait.
    struct Taker
    {
        QWidget *to = nullptr;
        Window *window = nullptr;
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
    {
        installTillFilter(TillFilter::KeyStream, this);
    }

    bool active() const { return m_entry || !m_windows.empty() || !m_queue.empty(); }

    // The windows' way through the states, from the events the application sends them.
    void windowEvent(QObject *watched, QEvent::Type type)
    {
        if (!watched->isWidgetType())
            return;
        auto *widget = static_cast<QWidget *>(watched);
        if (!widget->isWindow())
            return;
        Window *tracked = trackedOf(widget);
        if (keyTraceOn() && tracked && type != QEvent::Show)
            traceWindow(widget, type);
        switch (type) {
        case QEvent::Show:
            if (widget->windowModality() != Qt::NonModal && widget->windowType() != Qt::Popup)
                windowShown(widget, tracked);
            break;
        case QEvent::Hide:
            if (tracked) {
                std::erase_if(m_windows, [widget](const Window &w) { return w.window == widget; });
                schedulePump();
            }
            break;
        case QEvent::WindowActivate:
            if (tracked && tracked->state == Window::Activating)
                tracked->state = Window::Active;
            if (tracked)
                schedulePump();
            break;
        case QEvent::WindowDeactivate:
            // Another window took the activation: asked for again when keys wait for it.
            if (tracked && tracked->role != Window::ClosedByScan
                && (tracked->state == Window::Active || tracked->state == Window::Activating))
                tracked->state = Window::Ready;
            break;
        default:
            break;
        }
    }

    // A modal window of the till comes up: keys wait until it is ready, at once for one that
    // does not say so itself (its activation is asked for when keys wait for it).
    void windowShown(QWidget *window, Window *tracked)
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
        const auto traits = m_traits.constFind(window);
        const bool saysReady = traits != m_traits.constEnd() && traits->saysReady;
        if (!tracked) {
            if (!m_entry)
                return;
            const bool waits = traits != m_traits.constEnd() && traits->waitsOnly;
            m_windows.push_back({window, waits ? Window::WaitsOnly : Window::Answers});
            tracked = &m_windows.back();
        }
        if (tracked->state == Window::Made) {
            if (saysReady)
                tracked->state = Window::Opening;
            else
                tracked->state
                    = tracked->role == Window::ClosedByScan ? Window::Active : Window::Ready;
        }
        if (keyTraceOn())
            traceWindow(window, QEvent::Show);
        schedulePump();
    }

    // A window's controls learn they have the focus while it is active (a payment box takes
    // its amount then): it is asked for once, and keys wait for it, unless it never comes (a
    // manager that keeps the keyboard elsewhere). While the cashier works in another program
    // they wait for the return.
    void askActivation(const Taker &taker)
    {
        if (!taker.activationOwed)
            return;
        Window &tracked = *taker.window;
        tracked.state = Window::Activating;
        if (keyTraceOn())
            traceKeys(QStringLiteral("keys wait for %1 to be made active")
                          .arg(tracedName(tracked.window)));
        activateTillWindow(tracked.window);
        afterActivationWait(this, ActivationWaitMs, [this, window = tracked.window] {
            Window *late = trackedOf(window);
            if (late && late->state == Window::Activating) {
                if (keyTraceOn())
                    traceKeys(QStringLiteral("%1 not made active in time: takes keys")
                                  .arg(tracedName(window)));
                late->state = Window::Active;
                takeKeysUnactivated(window);
                schedulePump();
            }
        });
    }

    Window *trackedOf(const QObject *object)
    {
        for (Window &tracked : m_windows) {
            if (tracked.window == object)
                return &tracked;
        }
        return nullptr;
    }

    // A key the taker takes as it comes: not a scan's first character at a window a scan
    // closes, and at a window that only waits, one of its own keys alone.
    bool takesAsTyped(const Taker &taker, const Key &key) const
    {
        if (!taker.window)
            return true;
        if (taker.window->role == Window::ClosedByScan)
            return !sentByScanner(key);
        if (taker.window->role == Window::WaitsOnly) {
            const auto traits = m_traits.constFind(taker.window->window.data());
            return traits != m_traits.constEnd() && traits->own && traits->own(key.key);
        }
        return true;
    }

    // Where the next key goes now; a question only.
    Taker takerOf(QWidget *typedInto)
    {
        // A scan window on its way up, or one a scan closed that is still there.
        for (const Window &tracked : m_windows) {
            if (tracked.window && tracked.role == Window::ClosedByScan
                && tracked.state != Window::Active)
                return {.why = "a window a scan closes is opening or closing"};
        }
        if (QWidget *popup = QApplication::activePopupWidget())
            return {focusIn(popup)};
        if (QWidget *modal = QApplication::activeModalWidget()) {
            Window *tracked = trackedOf(modal);
            if (busy(modal))
                return {.why = "the modal window handles a key"};
            if (tracked) {
                if (tracked->state == Window::Ready && !modal->isActiveWindow())
                    return {nullptr, tracked, true, "the modal window is not active"};
                if (tracked->state != Window::Active && tracked->state != Window::Ready)
                    return {.why = "the modal window is not ready or not active"};
                if (tracked->role != Window::Answers)
                    return {focusIn(modal), tracked};
            }
            // The keys of a scan that closed a window are the sales entry's.
            if (m_scanOwed)
                return {.why = "a scan's keys wait for the sales entry"};
            return {focusIn(modal), tracked};
        }
        if (typedInto && typedInto != m_entry && typedInto->isVisible())
            return m_scanOwed ? Taker {.why = "a scan's keys wait for the sales entry"}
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

    void closeByScan(Window &scanWindow)
    {
        scanWindow.state = Window::Closing;
        m_scanOwed = true;
        const auto traits = m_traits.constFind(scanWindow.window.data());
        if (traits != m_traits.constEnd() && traits->cancel) {
            const std::function<void()> cancel = traits->cancel;
            cancel();
        }
        schedulePump();
    }

    void enqueue(Key key)
    {
        if (keyTraceOn())
            traceKey(key, QStringLiteral("waits, %1 in line before it").arg(m_queue.size()));
        m_queue.push_back(std::move(key));
        schedulePump();
    }

    // The mouse's events as Qt hands them to a window of the till, before any control sees
    // them: the press of a click read while keys before it wait is held with the events
    // behind it, until those keys are handed on. True when held.
    bool mouseEvent(QObject *watched, QMouseEvent *event)
    {
        if (m_queue.empty() && !m_holding)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !event->spontaneous() || event == m_replaying)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            const auto read = std::find_if(m_queue.begin(), m_queue.end(), [&](const Queued &q) {
                return q.click && !q.click->handed && q.click->time == event->timestamp();
            });
            if (read == m_queue.end())
                return false;
            read->click->handed = true;
            if (read == m_queue.begin()) {
                m_queue.pop_front();
                // The keys behind it once it has moved the focus.
                schedulePump();
                return false;
            }
            m_holding = read->click;
            m_holding->target = window;
        }
        if (!m_holding || m_holding->target != window)
            return false;
        m_holding->events.emplace_back(*event);
        if (event->type() == QEvent::MouseButtonRelease)
            m_holding.reset();
        schedulePump();
        return true;
    }

    // A click held behind keys, its turn come: its events go to its window as Qt made them,
    // unless its window is gone or one opened since (by those keys) blocks it: Qt would have
    // dropped it then.
    void replay(const std::shared_ptr<Click> &click, QWidget *clicked)
    {
        if (m_holding == click)
            m_holding.reset();
        QWidget *modal = QApplication::activeModalWidget();
        if (!clicked || !clicked->isVisible()
            || (!QApplication::activePopupWidget() && modal && clicked != modal
                && !modal->isAncestorOf(clicked)))
            return;
        for (const HeldMouse &held : click->events) {
            if (!click->target)
                return;
            DisplayMouseEvent event(held);
            m_replaying = &event;
            // Not sendEvent, which makes it the program's own.
            QCoreApplication::instance()->notify(click->target, &event);
        }
        m_replaying = nullptr;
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
        std::erase_if(m_windows, [](const Window &tracked) { return !tracked.window; });
        while (!m_queue.empty()) {
            if (const std::shared_ptr<Click> click = m_queue.front().click) {
                // Its press still on its way through Qt.
                if (!click->handed)
                    return;
                const QPointer<QWidget> clicked = m_queue.front().window;
                m_queue.pop_front();
                replay(click, clicked);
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
            if (taker.window && taker.window->role == Window::ClosedByScan
                && sentByScanner(m_queue.front())) {
                if (keyTraceOn())
                    traceKey(m_queue.front(),
                        QStringLiteral("closes %1, then waits")
                            .arg(tracedName(taker.window->window)));
                closeByScan(*taker.window);
                continue;
            }
            // Keys that waited behind a window that only waits are for the windows after it.
            if (taker.window && taker.window->role == Window::WaitsOnly) {
                if (keyTraceOn())
                    traceWait(m_queue.front(), "a window that only waits is up");
                return;
            }
            const Key key = std::move(m_queue.front());
            m_queue.pop_front();
            if (isEntry(taker)) {
                m_scanOwed = false;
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
    static void traceWindow(QWidget *window, QEvent::Type type)
    {
        const char *what = type == QEvent::Show ? "shown"
            : type == QEvent::Hide              ? "hidden"
            : type == QEvent::WindowActivate    ? "made active"
            : type == QEvent::WindowDeactivate  ? "no longer active"
                                                : nullptr;
        if (what)
            traceKeys(tracedName(window) + u' ' + QLatin1String(what));
    }

    struct Passing
    {
        const QEvent *event = nullptr;
        QPointer<QWidget> to;
        bool fresh = false;
    };

    QPointer<QWidget> m_entry;
    QHash<const QObject *, Traits> m_traits;
    CommandGuard *m_commands = nullptr;
    std::function<void()> m_letGoMenuBar;
    std::vector<Window> m_windows;
    std::vector<QPointer<QWidget>> m_busy;
    std::deque<Queued> m_queue;
    // The click whose events are held, until its release.
    std::shared_ptr<Click> m_holding;
    // The held event handed on now, which the stream lets pass.
    const QEvent *m_replaying = nullptr;
    QSet<int> m_releaseTaken;
    std::array<Passing, 8> m_passing;
    size_t m_nextPassing = 0;
    bool m_pumpScheduled = false;
    bool m_scanOwed = false;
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
    KeyStream::instance().closeOnScan(window, std::move(cancel));
}

void keysWaitForReady(QWidget *window)
{
    KeyStream::instance().setTraits(window, [](Traits &traits) { traits.saysReady = true; });
}

void keysPassOver(QWidget *window, std::function<bool(int key)> own)
{
    KeyStream::instance().setTraits(window, [&](Traits &traits) {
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
    KeyStream::instance().windowReady(window);
}

bool closeForScan()
{
    return KeyStream::instance().closeForScan();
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
