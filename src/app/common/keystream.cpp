#include "app/common/keystream.h"

#include "app/common/commandguard.h"
#include "app/common/formevents.h"

#include <QApplication>
#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <array>
#include <deque>
#include <utility>
#include <vector>

#ifdef ZEM_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace zem::ui {

namespace {

const char *const SaysReadyProperty = "zemKeysWaitForReady";

struct Key
{
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    // The window the key was typed into; the taker decides where it goes.
    QPointer<QWidget> window;
};

// A scanner sends printable characters other than a space, and Enter at the end.
bool sentByScanner(const Key &key)
{
    if (key.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key.text.size() != 1)
        return false;
    const QChar character = key.text.at(0);
    return character.isPrint() && !character.isSpace();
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
            m_queue.clear();
            m_releaseTaken.clear();
            m_scanOwed = false;
            return;
        }
        if (commands)
            commands->setOnIdle([this] { schedulePump(); });
        watchNativeKeys();
    }

    void closeOnScan(QWidget *window, std::function<void()> cancel)
    {
        m_windows.push_back({window, std::move(cancel), true});
        connect(window, &QObject::destroyed, this, [this] { schedulePump(); });
    }

    // A modal window of the till comes up: keys wait until it is ready, at once for one that
    // does not say so itself.
    void windowShown(QWidget *window)
    {
        if (Window *tracked = trackedOf(window)) {
            tracked->shown = true;
            return;
        }
        if (!m_entry)
            return;
        const bool saysReady = window->property(SaysReadyProperty).toBool();
        Window shown {window, {}, false, saysReady ? Window::Opening : Window::Ready};
        shown.shown = true;
        m_windows.push_back(std::move(shown));
        connect(window, &QObject::destroyed, this, [this] { schedulePump(); });
        schedulePump();
    }

    void windowReady(QWidget *window)
    {
        for (Window &tracked : m_windows) {
            if (tracked.window != window || tracked.state != Window::Opening)
                continue;
            tracked.state = Window::Ready;
            if (tracked.closeWhenReady)
                closeByScan(tracked);
        }
        schedulePump();
    }

    bool closeForScan()
    {
        prune();
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
            if (!it->scan)
                continue;
            if (it->state == Window::Ready) {
                closeByScan(*it);
                return true;
            }
            if (it->state == Window::Opening) {
                it->closeWhenReady = true;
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
        pass(key, to, true);
        QCoreApplication::sendEvent(to, key);
    }

    bool takeEntryForCode() { return m_queue.empty() && toEntry(takerOf(nullptr)); }

    QWidget *entryWindow() const { return m_entry; }

    // A key read from the display (X): taken here unless it is for a window the stream
    // leaves alone. True when taken. A modifier alone (Shift, Control) is taken without a
    // key: its effect is in the state of the key it goes with.
    bool nativeKey(Key key, bool menuKey, bool modifierOnly)
    {
        if (!m_entry)
            return false;
        if (m_queue.empty()) {
            if (menuKey)
                return false;
            QWidget *modal = QApplication::activeModalWidget();
            // A key read for a window gone meanwhile (a menu just closed) would be dropped.
            const bool ours = key.window == m_entry || isScanWindow(key.window)
                || (modal && key.window && key.window != modal) || !key.window
                || !key.window->isVisible();
            if (!ours && takerOf(key.window).to)
                return false;
        }
        if (!modifierOnly)
            enqueue(std::move(key));
        return true;
    }

    // Alt pressed and let go with no key between, its press taken: Alt alone, in its place.
    void nativeAltAlone(QWidget *window)
    {
        if (m_entry)
            enqueue({Qt::Key_Alt, Qt::NoModifier, {}, window});
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
            if (type == QEvent::Show && watched->isWidgetType()) {
                auto *window = static_cast<QWidget *>(watched);
                if (window->isWindow() && window->windowModality() != Qt::NonModal
                    && window->windowType() != Qt::Popup)
                    windowShown(window);
            } else if (type == QEvent::Hide && trackedOf(watched)) {
                schedulePump();
            } else if (type == QEvent::WindowActivate && trackedOf(watched)) {
                schedulePump();
            } else if (type == QEvent::WindowDeactivate) {
                // Another window took the activation: asked for again when keys wait for it.
                if (Window *tracked = trackedOf(watched)) {
                    tracked->activationAsked = false;
                    tracked->activationWaitOver = false;
                }
            }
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
        Key typed {key->key(), key->modifiers(), key->text(), widget->window()};
        bool forEntry = false;
        if (m_queue.empty()) {
            const Taker taker = takerOf(widget->window());
            forEntry = heldByMenuBar(typed, taker);
            // An open menu hands its keys on to the bar itself.
            const bool menu = QApplication::activePopupWidget() != nullptr;
            if (taker.to && !forEntry && !(taker.scanWindow && sentByScanner(typed))
                && (menu || taker.to->window() == widget->window())) {
                if (toEntry(taker) && openMenuOf(typed))
                    return true;
                // Handed on here, so that its window counts as busy until it is handled.
                const Busy busy(*this, taker.to->window());
                pass(event, widget, true);
                QCoreApplication::sendEvent(widget, event);
                // Handled: not offered again to the control's parents.
                event->accept();
                return true;
            }
        }
        if (!key->isAutoRepeat())
            m_releaseTaken.insert(key->key());
        enqueue(std::move(typed));
        // The bar lets go at once: the keys typed behind this one reach the sales entry.
        if (forEntry)
            pump();
        return true;
    }

private:
    // A modal window of the till: one a scan closes, or one whose keys wait till it is ready.
    struct Window
    {
        QPointer<QWidget> window;
        std::function<void()> cancel;
        bool scan = false;
        enum State { Opening, Ready, Closed } state = Opening;
        bool closeWhenReady = false;
        bool shown = false;
        // Asked to be made active for the keys that wait; past the wait for it.
        bool activationAsked = false;
        bool activationWaitOver = false;
    };

    // Where the next key goes: to null while keys wait.
    struct Taker
    {
        QWidget *to = nullptr;
        Window *scanWindow = nullptr;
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
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool active() const { return m_entry || !m_windows.empty() || !m_queue.empty(); }

    // A window's controls learn they have the focus while it is active (a payment box takes
    // its amount then): keys wait for it, and it is asked for, unless it never comes (a
    // manager that keeps the keyboard elsewhere).
    bool windowActive(Window &tracked)
    {
        if (tracked.window->isActiveWindow() || tracked.activationWaitOver)
            return true;
        if (!tracked.activationAsked) {
            tracked.activationAsked = true;
            tracked.window->activateWindow();
            QTimer::singleShot(ActivationWaitMs, this, [this, window = tracked.window] {
                if (Window *late = trackedOf(window)) {
                    late->activationWaitOver = true;
                    schedulePump();
                }
            });
        }
        return false;
    }

    Window *trackedOf(const QObject *object)
    {
        for (Window &tracked : m_windows) {
            if (tracked.window == object)
                return &tracked;
        }
        return nullptr;
    }
    bool isScanWindow(const QObject *object)
    {
        const Window *tracked = trackedOf(object);
        return tracked && tracked->scan;
    }

    // A window is gone once hidden; one a scan closes counts from its making.
    void prune()
    {
        std::erase_if(m_windows, [](const Window &tracked) {
            return !tracked.window
                || (!tracked.window->isVisible()
                    && (tracked.state != Window::Opening || tracked.shown));
        });
    }

    Taker takerOf(QWidget *typedInto)
    {
        prune();
        // A scan window on its way up, or one a scan closed that is still there.
        for (const Window &tracked : m_windows) {
            if (tracked.scan && tracked.state != Window::Ready
                && (tracked.state == Window::Closed || !tracked.shown))
                return {};
        }
        if (QWidget *popup = QApplication::activePopupWidget())
            return {focusIn(popup)};
        if (QWidget *modal = QApplication::activeModalWidget()) {
            Window *tracked = trackedOf(modal);
            if ((tracked && tracked->state != Window::Ready) || busy(modal)
                || (tracked && !tracked->scan && !windowActive(*tracked)))
                return {};
            if (tracked && tracked->scan)
                return {focusIn(modal), tracked};
            // The keys of a scan that closed a window are the sales entry's.
            if (m_scanOwed)
                return {};
            return {focusIn(modal)};
        }
        if (typedInto && typedInto != m_entry && typedInto->isVisible())
            return m_scanOwed ? Taker() : Taker {focusIn(typedInto)};
        if (!m_entry)
            return {QApplication::focusWidget()};
        if ((m_commands && m_commands->running()) || busy(m_entry))
            return {};
        return {focusIn(m_entry)};
    }

    // True for a key of the sales entry's that the sales window's menus would take: at the
    // bar holding the keyboard with no menu open (Alt pressed alone), any key but a letter
    // that picks a menu, the arrows, Esc and the modifiers; at one of its menus open, a
    // digit, the first of a scan. The menus are let go and the key goes to the entry.
    bool heldByMenuBar(const Key &key, const Taker &taker) const
    {
        if (!m_letGoMenuBar || !taker.to
            || (key.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const bool digit = key.key >= Qt::Key_0 && key.key <= Qt::Key_9;
        if (qobject_cast<QMenu *>(taker.to))
            return digit && sentByScanner(key) && menuOfEntry(taker.to);
        if (!qobject_cast<QMenuBar *>(taker.to) || taker.to->window() != m_entry)
            return false;
        switch (key.key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Escape:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return false;
        default:
            return !(key.text.size() == 1 && key.text.at(0).isLetter());
        }
    }

    // A menu of the sales window's bar, or one opened from such a menu.
    bool menuOfEntry(const QWidget *menu) const
    {
        for (const QWidget *parent = menu->parentWidget(); parent;
             parent = parent->parentWidget()) {
            if (qobject_cast<const QMenuBar *>(parent))
                return parent->window() == m_entry;
            if (!qobject_cast<const QMenu *>(parent))
                return false;
        }
        return false;
    }

    // Alt with a menu's letter, handed on after keys that waited (the shortcut it would have
    // been is past): opens that menu of the sales window's bar, as typed at once would.
    bool openMenuOf(const Key &key)
    {
        if (key.modifiers != Qt::AltModifier || key.key < Qt::Key_A || key.key > Qt::Key_Z)
            return false;
        auto *bar = m_entry ? m_entry->findChild<QMenuBar *>() : nullptr;
        if (!bar || !bar->isVisible())
            return false;
        const QKeySequence typed(QKeyCombination(Qt::AltModifier, Qt::Key(key.key)));
        for (QAction *title : bar->actions()) {
            if (title->menu() && title->isEnabled() && title->isVisible()
                && QKeySequence::mnemonic(title->text()) == typed) {
                bar->setActiveAction(title);
                // As the letter's shortcut opens it: on its first item, so that Enter or
                // Down starts from there.
                for (QAction *item : title->menu()->actions()) {
                    if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
                        title->menu()->setActiveAction(item);
                        break;
                    }
                }
                return true;
            }
        }
        return false;
    }

    // Closes the sales window's open menus and takes the keyboard from its bar.
    void letGoMenus()
    {
        while (QWidget *popup = QApplication::activePopupWidget()) {
            if (!qobject_cast<QMenu *>(popup) || !menuOfEntry(popup) || !popup->close())
                break;
        }
        m_letGoMenuBar();
    }

    // True when the taker is the sales entry: what a scan owed it is being handed on.
    bool toEntry(const Taker &taker)
    {
        if (!taker.to || taker.scanWindow || !m_entry || taker.to->window() != m_entry)
            return false;
        m_scanOwed = false;
        return true;
    }

    void closeByScan(Window &scanWindow)
    {
        scanWindow.state = Window::Closed;
        m_scanOwed = true;
        if (scanWindow.cancel)
            scanWindow.cancel();
        schedulePump();
    }

    void enqueue(Key key)
    {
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
        while (!m_queue.empty()) {
            Taker taker = takerOf(m_queue.front().window);
            if (heldByMenuBar(m_queue.front(), taker)) {
                letGoMenus();
                taker = takerOf(m_queue.front().window);
            }
            if (!taker.to)
                return;
            if (taker.scanWindow && sentByScanner(m_queue.front())) {
                closeByScan(*taker.scanWindow);
                continue;
            }
            const bool forEntry = toEntry(taker);
            const Key key = std::move(m_queue.front());
            m_queue.pop_front();
            if (forEntry && openMenuOf(key))
                continue;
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

    void watchNativeKeys();

    struct Passing
    {
        const QEvent *event = nullptr;
        QPointer<QWidget> to;
        bool fresh = false;
    };

    QPointer<QWidget> m_entry;
    CommandGuard *m_commands = nullptr;
    std::function<void()> m_letGoMenuBar;
    std::vector<Window> m_windows;
    std::vector<QPointer<QWidget>> m_busy;
    std::deque<Key> m_queue;
    QSet<int> m_releaseTaken;
    std::array<Passing, 8> m_passing;
    size_t m_nextPassing = 0;
    bool m_pumpScheduled = false;
    bool m_scanOwed = false;
};

#ifdef ZEM_HAVE_XCB
// While the till has the keyboard it holds it itself (an active grab on the sales window),
// so that no key typed while its windows open or close goes to a window in between or to
// none: a window manager gives the focus to a new window, and back to the one under a
// closed one, only a moment later. Keys the display would give to none of the till's windows
// then reach the sales window and so the stream. The hold is let go as soon as another
// program's window has the focus, and taken again when one of the till's has it. An open
// menu holds the keyboard by itself meanwhile.
class KeyboardHold : public QObject
{
public:
    KeyboardHold(xcb_connection_t *connection, xcb_window_t root)
        : QObject(QCoreApplication::instance())
        , m_connection(connection)
        , m_root(root)
    {
        m_retry.setSingleShot(true);
        m_retry.setInterval(RetryMs);
        connect(&m_retry, &QTimer::timeout, this, [this] { hold(); });
        QCoreApplication::instance()->installEventFilter(this);
    }

    void focusIn() { hold(); }
    void focusOut()
    {
        if (focusElsewhere())
            release();
        else
            hold();
    }

    // keyboardWasOurs: the till's own menu had the keyboard until now, so it is the till's
    // whichever window the display has given the focus to meanwhile.
    void hold(bool keyboardWasOurs = false)
    {
        QWidget *entry = KeyStream::instance().entryWindow();
        if (!entry || !entry->isVisible() || QApplication::activePopupWidget()
            || (!keyboardWasOurs && focusElsewhere())) {
            m_retry.stop();
            return;
        }
        if (m_held)
            return;
        xcb_grab_keyboard_reply_t *reply = xcb_grab_keyboard_reply(m_connection,
            xcb_grab_keyboard(m_connection, 1, xcb_window_t(entry->winId()), XCB_CURRENT_TIME,
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        m_held = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        // Not viewable yet, or another program (the manager's own menu) holds it a moment.
        if (!m_held)
            m_retry.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide)
            && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()
            && static_cast<QWidget *>(watched)->windowType() == Qt::Popup) {
            // A menu takes the keyboard as it opens and lets it go as it closes: the hold
            // is the menu's meanwhile and taken again once it has gone. At once when the last
            // menu has gone (Qt has let the keyboard go by then): a menu a scan's first digit
            // closed leaves the keys behind it to the display's focus, which a manager may
            // not have given back to the till yet, while the stream hands the scan on.
            m_held = false;
            if (event->type() == QEvent::Hide) {
                if (!QApplication::activePopupWidget())
                    hold(true);
                QTimer::singleShot(0, this, [this] { hold(); });
            }
        }
        return false;
    }

private:
    static constexpr int RetryMs = 50;

    void release()
    {
        m_retry.stop();
        if (!m_held)
            return;
        xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        m_held = false;
    }

    // True when a window of another program has the focus: not one of the till's, nor none,
    // the root window or the window manager's own (where a manager leaves it in between).
    bool focusElsewhere()
    {
        xcb_get_input_focus_reply_t *reply
            = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        xcb_window_t focus = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == m_root
            || focus == managerWindow())
            return false;
        // The window or one of its parents below the root is one of the till's.
        for (int depth = 0; depth < 8 && focus != XCB_NONE && focus != m_root; ++depth) {
            for (QWindow *window : QGuiApplication::allWindows()) {
                if (window->handle() && xcb_window_t(window->winId()) == focus)
                    return false;
            }
            xcb_query_tree_reply_t *tree
                = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, focus), nullptr);
            focus = tree ? tree->parent : XCB_NONE;
            std::free(tree);
        }
        return true;
    }

    // The window a manager names on the root window as its own; none without a manager.
    xcb_window_t managerWindow()
    {
        if (m_checkAtom == XCB_NONE) {
            static const char name[] = "_NET_SUPPORTING_WM_CHECK";
            xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(m_connection,
                xcb_intern_atom(m_connection, 0, sizeof(name) - 1, name), nullptr);
            m_checkAtom = atom ? atom->atom : XCB_NONE;
            std::free(atom);
        }
        xcb_get_property_reply_t *property = xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, m_root, m_checkAtom, XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        xcb_window_t manager = XCB_NONE;
        if (property && xcb_get_property_value_length(property) >= int(sizeof(xcb_window_t)))
            manager = *static_cast<xcb_window_t *>(xcb_get_property_value(property));
        std::free(property);
        return manager;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_checkAtom = XCB_NONE;
    QTimer m_retry;
    bool m_held = false;
};

// On X the keys are read in batches and handed on later, after keys read before them may have
// opened a modal window: Qt drops a key whose window that one blocks before any filter sees
// it. The keys for the sales window and for the windows over it are taken as they are read.
class NativeKeys : public QAbstractNativeEventFilter
{
public:
    explicit NativeKeys(KeyboardHold *hold)
        : m_hold(hold)
    {
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT) {
            // Only where the focus itself moved, not the pointer over a window.
            const auto *focus = reinterpret_cast<xcb_focus_in_event_t *>(event);
            if (focus->detail != XCB_NOTIFY_DETAIL_POINTER) {
                KeyboardHold *hold = m_hold;
                if (kind == XCB_FOCUS_IN)
                    QMetaObject::invokeMethod(
                        hold, [hold] { hold->focusIn(); }, Qt::QueuedConnection);
                else
                    QMetaObject::invokeMethod(
                        hold, [hold] { hold->focusOut(); }, Qt::QueuedConnection);
            }
            return false;
        }
        if (kind == XCB_MAPPING_NOTIFY) {
            m_keysyms.clear();
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto *xkey = reinterpret_cast<xcb_key_press_event_t *>(event);
        if (kind == XCB_KEY_RELEASE) {
            // A release goes with its press: Qt's when Qt had the press.
            if (m_passedCodes.remove(xkey->detail))
                return false;
            if (m_altAlone && xkey->detail == m_altCode) {
                m_altAlone = false;
                KeyStream::instance().nativeAltAlone(m_altWindow);
            }
            return m_takenCodes.remove(xkey->detail);
        }
        if (m_keysyms.isEmpty())
            loadKeyboardMap();
        Key key;
        bool modifierOnly = false;
        if (!convert(xkey->detail, xkey->state, key, modifierOnly))
            return false;
        QWidget *window = QWidget::find(WId(xkey->event));
        key.window = window ? window->window() : nullptr;
        // Alt and Alt with a letter take their place in the stream, so that the menu they open
        // opens after the keys typed before them and before those typed behind. An open menu
        // and the bar holding the keyboard keep their own keys, as do other keys with Alt.
        const bool altAlone = key.key == Qt::Key_Alt && !key.modifiers;
        const bool altLetter = key.modifiers == Qt::AltModifier && key.key >= Qt::Key_A
            && key.key <= Qt::Key_Z;
        const bool menuKey = ((key.modifiers & Qt::AltModifier) && !altLetter)
            || (key.key == Qt::Key_Alt && !altAlone) || QApplication::activePopupWidget()
            || qobject_cast<QMenuBar *>(QApplication::focusWidget());
        m_altAlone = false;
        if (!KeyStream::instance().nativeKey(key, menuKey, modifierOnly || altAlone)) {
            m_passedCodes.insert(xkey->detail);
            return false;
        }
        m_takenCodes.insert(xkey->detail);
        if (altAlone) {
            // Alt alone counts at its release, when no key came between.
            m_altAlone = true;
            m_altCode = xkey->detail;
            m_altWindow = key.window;
        }
        return true;
    }

private:
    // The key of an X key code as the keyboard map gives it. False for a code without one.
    bool convert(xcb_keycode_t code, uint16_t state, Key &key, bool &modifierOnly) const
    {
        const qsizetype at = qsizetype(code - m_firstCode) * m_perCode;
        if (m_perCode < 2 || code < m_firstCode || at + 1 >= m_keysyms.size())
            return false;
        const xcb_keysym_t plain = m_keysyms[at];
        const xcb_keysym_t shifted = m_keysyms[at + 1];
        if (state & XCB_MOD_MASK_SHIFT)
            key.modifiers |= Qt::ShiftModifier;
        if (state & XCB_MOD_MASK_CONTROL)
            key.modifiers |= Qt::ControlModifier;
        if (state & XCB_MOD_MASK_1)
            key.modifiers |= Qt::AltModifier;
        if (state & XCB_MOD_MASK_4)
            key.modifiers |= Qt::MetaModifier;
        constexpr xcb_keysym_t KeypadFirst = 0xff80, KeypadLast = 0xffbd;
        const bool keypad = shifted >= KeypadFirst && shifted <= KeypadLast;
        xcb_keysym_t symbol = plain;
        if (keypad ? bool(state & XCB_MOD_MASK_2) : bool(state & XCB_MOD_MASK_SHIFT))
            symbol = shifted ? shifted : plain;
        if (plain >= KeypadFirst && plain <= KeypadLast)
            key.modifiers |= Qt::KeypadModifier;
        static const struct
        {
            xcb_keysym_t symbol;
            int key;
            char16_t text;
        } specials[] = {{0xff0d, Qt::Key_Return, 13}, {0xff8d, Qt::Key_Enter, 13},
            {0xff1b, Qt::Key_Escape, 27}, {0xff08, Qt::Key_Backspace, 8}, {0xff09, Qt::Key_Tab, 9},
            {0xfe20, Qt::Key_Backtab, 0}, {0xff50, Qt::Key_Home, 0}, {0xff51, Qt::Key_Left, 0},
            {0xff52, Qt::Key_Up, 0}, {0xff53, Qt::Key_Right, 0}, {0xff54, Qt::Key_Down, 0},
            {0xff55, Qt::Key_PageUp, 0}, {0xff56, Qt::Key_PageDown, 0}, {0xff57, Qt::Key_End, 0},
            {0xff63, Qt::Key_Insert, 0}, {0xffff, Qt::Key_Delete, 127}, {0xff95, Qt::Key_Home, 0},
            {0xff96, Qt::Key_Left, 0}, {0xff97, Qt::Key_Up, 0}, {0xff98, Qt::Key_Right, 0},
            {0xff99, Qt::Key_Down, 0}, {0xff9a, Qt::Key_PageUp, 0}, {0xff9b, Qt::Key_PageDown, 0},
            {0xff9c, Qt::Key_End, 0}, {0xff9e, Qt::Key_Insert, 0}, {0xff9f, Qt::Key_Delete, 127},
            {0xffab, Qt::Key_Plus, u'+'}, {0xffad, Qt::Key_Minus, u'-'},
            {0xffaa, Qt::Key_Asterisk, u'*'}, {0xffaf, Qt::Key_Slash, u'/'},
            {0xffae, Qt::Key_Period, u'.'}, {0xffe9, Qt::Key_Alt, 0}, {0xffea, Qt::Key_Alt, 0}};
        for (const auto &special : specials) {
            if (special.symbol != symbol)
                continue;
            key.key = special.key;
            if (special.text && !(key.modifiers & (Qt::ControlModifier | Qt::AltModifier)))
                key.text = QString(QChar(special.text));
            return true;
        }
        if (symbol >= 0xffbe && symbol <= 0xffc9) { // F1 to F12
            key.key = Qt::Key_F1 + int(symbol - 0xffbe);
            return true;
        }
        if (symbol >= 0xffb0 && symbol <= 0xffb9) { // keypad digits
            key.key = Qt::Key_0 + int(symbol - 0xffb0);
            key.text = QString(QChar(char16_t(u'0' + (symbol - 0xffb0))));
            return true;
        }
        char32_t character = 0;
        if ((symbol >= 0x20 && symbol <= 0x7e) || (symbol >= 0xa0 && symbol <= 0xff))
            character = symbol;
        else if ((symbol & 0xff000000) == 0x01000000)
            character = symbol & 0x00ffffff;
        if (!character) {
            // Shift, Control, Caps Lock and the like: their effect is in the next key's state.
            modifierOnly = symbol >= 0xfe00;
            return modifierOnly;
        }
        QString text = QString::fromUcs4(&character, 1);
        if ((state & XCB_MOD_MASK_LOCK) && !(state & XCB_MOD_MASK_SHIFT))
            text = text.toUpper();
        key.key = text.toUpper().at(0).unicode();
        if (!(key.modifiers & (Qt::ControlModifier | Qt::AltModifier)))
            key.text = text;
        return true;
    }

    void loadKeyboardMap()
    {
        const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return;
        const xcb_setup_t *setup = xcb_get_setup(connection);
        m_firstCode = setup->min_keycode;
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(connection,
            xcb_get_keyboard_mapping(
                connection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
            nullptr);
        if (!reply)
            return;
        m_perCode = reply->keysyms_per_keycode;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(reply);
        m_keysyms = QList<xcb_keysym_t>(
            symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }

    KeyboardHold *m_hold;
    QList<xcb_keysym_t> m_keysyms;
    xcb_keycode_t m_firstCode = 0;
    uint8_t m_perCode = 0;
    QSet<xcb_keycode_t> m_passedCodes;
    QSet<xcb_keycode_t> m_takenCodes;
    bool m_altAlone = false;
    xcb_keycode_t m_altCode = 0;
    QPointer<QWidget> m_altWindow;
};
#endif

void KeyStream::watchNativeKeys()
{
#ifdef ZEM_HAVE_XCB
    static KeyboardHold *hold = [] () -> KeyboardHold * {
        const auto *x11
            = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return nullptr;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        auto *keyboard = new KeyboardHold(connection, screen ? screen->root : XCB_NONE);
        QCoreApplication::instance()->installNativeEventFilter(new NativeKeys(keyboard));
        return keyboard;
    }();
    if (hold)
        QMetaObject::invokeMethod(hold, [] { hold->hold(); }, Qt::QueuedConnection);
#endif
}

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
    window->setProperty(SaysReadyProperty, true);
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
