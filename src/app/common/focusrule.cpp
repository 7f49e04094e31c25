#include "app/common/focusrule.h"

#include "app/common/tillfilters.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <utility>
#include <vector>

#ifdef ZEM_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#endif

namespace zem::ui {

namespace {

#ifdef ZEM_HAVE_XCB
// The till's window of an X window id; null for another program's.
QWindow *tillWindow(xcb_window_t id)
{
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (window->handle() && xcb_window_t(window->winId()) == id)
            return window;
    }
    return nullptr;
}

// Marks a window shown while the cashier was elsewhere.
constexpr char KeptFromFocus[] = "_zem_keptFromFocus";

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// The display's focus as the till follows it. Where it went is looked up once, as it leaves
// the till or moves on the root (or a manager names another active window), by a request
// whose reply is read when next needed: never a guess per window.
class FocusWatch : public QAbstractNativeEventFilter
{
public:
    FocusWatch(xcb_connection_t *connection, std::function<QWidget *()> entry)
        : m_connection(connection)
        , m_entry(std::move(entry))
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        m_root = screen ? screen->root : XCB_NONE;
        m_activeAtom = internAtom(connection, "_NET_ACTIVE_WINDOW");
        m_checkAtom = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
        m_userTimeAtom = internAtom(connection, "_NET_WM_USER_TIME");
        m_clientListAtom = internAtom(connection, "_NET_CLIENT_LIST");
        m_clock.start();
        // Focus moves through the root (from none, to another program's window under none)
        // and a manager's active window are told on the root; Qt's own mask stays.
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, m_root), nullptr);
        if (attributes) {
            const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_FOCUS_CHANGE
                | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(connection);
            std::free(attributes);
        }
        followOtherPrograms();
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: {
            const auto &focus = *reinterpret_cast<xcb_focus_in_event_t *>(event);
            const bool in = (event->response_type & 0x7f) == XCB_FOCUS_IN;
            if (m_others.contains(focus.event)) {
                if (in)
                    wentTo(focus);
                break;
            }
            // Qt asks for the modal window's activation as a window it blocks gains or loses
            // the focus.
            const QWindow *modal = QGuiApplication::modalWindow();
            if (modal && modal->handle() && madeHere(focus.event)
                && xcb_window_t(modal->winId()) != focus.event)
                askedFor(xcb_window_t(modal->winId()));
            focusMoved(focus, in);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (property->window != m_root)
                break;
            if (property->atom == m_activeAtom)
                lookWhereFocusWent();
            else if (property->atom == m_clientListAtom)
                followOtherPrograms();
            break;
        }
        case XCB_MAP_NOTIFY:
            mapped(reinterpret_cast<xcb_map_notify_event_t *>(event)->window);
            break;
        default:
            break;
        }
        return false;
    }

    // A window shown: its close is watched from now on, as it may close before its map is
    // read here. While the cashier is elsewhere a window manager is told not to focus it as
    // it maps it (a user time of 0 on the window itself, where managers read it).
    void shown(QWindow *window)
    {
        if (!window->handle() || window->type() == Qt::Popup || window->type() == Qt::ToolTip)
            return;
        watchClose(window);
        if (!elsewhere())
            return;
        window->setProperty(KeptFromFocus, true);
        const uint32_t never = 0;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
            m_userTimeAtom, XCB_ATOM_CARDINAL, 32, 1, &never);
        xcb_flush(m_connection);
    }

    bool elsewhere()
    {
        if (m_looking) {
            m_looking = false;
            xcb_get_input_focus_reply_t *reply
                = xcb_get_input_focus_reply(m_connection, m_look, nullptr);
            // No answer is no news: the cashier is where last known.
            if (reply)
                m_elsewhere = isAnotherProgram(reply->focus);
            std::free(reply);
        }
        return m_elsewhere;
    }

    // Qt asks a manager by itself for the activation of a window of the till: as a modal
    // window maps, as a window it blocks gains or loses the focus, on activateWindow. The
    // manager grants it whenever it reads it, also after the cashier went to another program.
    void askedFor(xcb_window_t id)
    {
        // Dropped here too: without a manager no switch is seen that would drop them.
        dropOldAsks();
        m_asked.insert(id, m_clock.elapsed());
    }

    // Only a request of the last second can still be granted after a switch.
    void dropOldAsks()
    {
        const qint64 now = m_clock.elapsed();
        m_asked.removeIf([now](const auto &asked) { return now - asked.value() > AskedMs; });
    }

    void putOff(QObject *context, std::function<void()> then)
    {
        m_putOff.push_back({context, std::move(then)});
    }

    // A closing window is unmapped here, with the display grabbed from the look at the focus
    // on: a window manager's focus on it (a new window's) cannot land between the look and the
    // unmap, where the display would revert the focus to the window under the pointer (the
    // manager's frame, maybe) and the keys typed then were lost; after the unmap it fails.
    // With the focus, the window hands it first to the till's window that takes the keys next.
    // Qt's own unmap, which follows, finds it unmapped.
    void handOver(QWindow *closing)
    {
        if (!closing->handle())
            return;
        const auto id = xcb_window_t(closing->winId());
        xcb_grab_server(m_connection);
        xcb_get_input_focus_reply_t *reply
            = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const bool focused = reply && reply->focus == id;
        std::free(reply);
        if (QWindow *next = focused ? nextOf(closing) : nullptr) {
            const auto nextId = xcb_window_t(next->winId());
            xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, nextId, XCB_CURRENT_TIME);
        }
        xcb_unmap_window(m_connection, id);
        xcb_ungrab_server(m_connection);
        xcb_flush(m_connection);
    }

private:
    struct PutOff
    {
        QPointer<QObject> context;
        std::function<void()> then;
    };

    // The till's window that takes the keys once closing has gone; null for none.
    QWindow *nextOf(QWindow *closing) const
    {
        QWindow *next = closing->transientParent();
        if (!next || !next->isVisible()) {
            QWidget *entry = m_entry ? m_entry() : nullptr;
            next = entry && entry->isVisible() ? entry->windowHandle() : nullptr;
        }
        return next && next != closing && next->handle() ? next : nullptr;
    }

    void focusMoved(const xcb_focus_in_event_t &event, bool in)
    {
        // A grab takes the keys for a moment (a menu, a screen locker): the focus stays.
        if (event.mode == XCB_NOTIFY_MODE_GRAB || event.mode == XCB_NOTIFY_MODE_UNGRAB
            || event.detail == XCB_NOTIFY_DETAIL_POINTER)
            return;
        if (event.event == m_root) {
            lookWhereFocusWent();
            return;
        }
        if (!madeHere(event.event))
            return;
        if (!in) {
            if (event.detail != XCB_NOTIFY_DETAIL_INFERIOR)
                lookWhereFocusWent();
            return;
        }
        dropLook();
        if (handingBack() || !m_elsewhere)
            return;
        m_elsewhere = false;
        QMetaObject::invokeMethod(
            qApp, [this, id = event.event] { cameBack(id); }, Qt::QueuedConnection);
    }

    void lookWhereFocusWent()
    {
        dropLook();
        m_look = xcb_get_input_focus(m_connection);
        m_looking = true;
        xcb_flush(m_connection);
        // Read once its answer is in, unless a window needs it before.
        QMetaObject::invokeMethod(
            qApp, [this] { elsewhere(); }, Qt::QueuedConnection);
    }

    void dropLook()
    {
        if (m_looking)
            xcb_discard_reply(m_connection, m_look.sequence);
        m_looking = false;
    }

    // The focus went to another program's window, as the display told it in order: a look
    // at the focus made later may find it back on a window of the till already. A request
    // for the activation of a till window asked just before may reach the manager after the
    // cashier's switch, and be granted: the other program's window is asked for again at
    // once, which the manager reads after those.
    void wentTo(const xcb_focus_in_event_t &event)
    {
        if (event.mode == XCB_NOTIFY_MODE_GRAB || event.mode == XCB_NOTIFY_MODE_UNGRAB
            || event.detail == XCB_NOTIFY_DETAIL_POINTER)
            return;
        dropLook();
        m_elsewhere = true;
        m_wentTo = event.event;
        if (m_wentTo == m_handingBackTo) {
            m_handingBackTo = XCB_NONE;
            return;
        }
        dropOldAsks();
        if (!m_asked.isEmpty())
            handBack();
    }

    // The other program's window asked for again, as a task bar would.
    void handBack()
    {
        for (auto asked = m_asked.cbegin(); asked != m_asked.cend(); ++asked) {
            if (QWindow *window = tillWindow(asked.key()))
                window->alert(0);
        }
        m_asked.clear();
        m_handingBackTo = m_wentTo;
        m_handingBackSince = m_clock.elapsed();
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_wentTo;
        message.type = m_activeAtom;
        message.data.data32[0] = 2; // from the user
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, m_root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
        QTimer::singleShot(HandBackMs + 1, qApp, [this] { handingBack(); });
    }

    // Until the other program's window has the focus back, a till window's focus is a grant
    // asked before the switch.
    bool handingBack()
    {
        if (m_handingBackTo == XCB_NONE)
            return false;
        if (m_clock.elapsed() - m_handingBackSince <= HandBackMs)
            return true;
        m_handingBackTo = XCB_NONE;
        // It did not come back (closed, refused, or the cashier came back at once): where
        // the focus is decides.
        dropLook();
        xcb_get_input_focus_reply_t *reply
            = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        if (reply && madeHere(reply->focus) && m_elsewhere) {
            m_elsewhere = false;
            QMetaObject::invokeMethod(
                qApp, [this, id = reply->focus] { cameBack(id); }, Qt::QueuedConnection);
        } else if (reply) {
            m_elsewhere = isAnotherProgram(reply->focus);
        }
        std::free(reply);
        return false;
    }

    // Other programs' windows, as a manager lists them: their focus is followed too.
    void followOtherPrograms()
    {
        if (m_clientListAtom == XCB_NONE)
            return;
        xcb_get_property_reply_t *list = xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, m_root, m_clientListAtom, XCB_ATOM_WINDOW, 0, 4096),
            nullptr);
        QSet<xcb_window_t> others;
        if (list) {
            const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(list));
            const int count = xcb_get_property_value_length(list) / int(sizeof(xcb_window_t));
            for (int i = 0; i < count; ++i) {
                if (madeHere(ids[i]))
                    continue;
                others.insert(ids[i]);
                if (m_others.contains(ids[i]))
                    continue;
                // One gone meanwhile answers with an error, which is let go.
                const uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
                xcb_discard_reply(m_connection,
                    xcb_change_window_attributes_checked(
                        m_connection, ids[i], XCB_CW_EVENT_MASK, &mask)
                        .sequence);
            }
            std::free(list);
        }
        m_others.swap(others);
        xcb_flush(m_connection);
    }

    // A window the till made, also one Qt has let go already (a window just closed): its id
    // is among those the display gave this connection.
    bool madeHere(xcb_window_t id) const
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        return (id & ~setup->resource_id_mask) == setup->resource_id_base;
    }

    // Not the till's, nor none, the root or the window manager's own, where a manager leaves
    // the focus between two windows.
    bool isAnotherProgram(xcb_window_t focus)
    {
        if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == m_root
            || madeHere(focus))
            return false;
        return focus != managerWindow();
    }

    // The window a manager names on the root window as its own; none without a manager.
    xcb_window_t managerWindow()
    {
        xcb_get_property_reply_t *property = xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, 0, m_root, m_checkAtom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t manager = XCB_NONE;
        if (property && xcb_get_property_value_length(property) >= int(sizeof(xcb_window_t)))
            manager = *static_cast<xcb_window_t *>(xcb_get_property_value(property));
        std::free(property);
        return manager;
    }

    // A window of the till just mapped. While the cashier is elsewhere it asks for attention,
    // and Qt's activation of it, which follows the map, is left undone.
    void mapped(xcb_window_t id)
    {
        QWindow *window = tillWindow(id);
        if (!window || window->type() == Qt::Popup || window->type() == Qt::ToolTip)
            return;
        // Qt asks for the activation of a modal window as it reads its map.
        askedFor(id);
        if (!elsewhere())
            return;
        // Qt sets the focus itself for a window that bypasses the manager (rather than asking
        // the manager for an activation), with the time of the last event it read: the focus
        // set again where it is, one past that time, leaves Qt's request undone.
        const Qt::WindowFlags flags = window->flags();
        window->setFlags(flags | Qt::X11BypassWindowManagerHint);
        QTimer::singleShot(0, window, [window, flags] {
            window->setFlags(flags);
            window->alert(0);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        xcb_get_input_focus_reply_t *reply
            = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        if (reply && isAnotherProgram(reply->focus)) {
            xcb_set_input_focus(m_connection, reply->revert_to, reply->focus, XCB_CURRENT_TIME);
            xcb_flush(m_connection);
        }
        std::free(reply);
    }

    void watchClose(QWindow *window)
    {
        if (m_watched.contains(window))
            return;
        m_watched.insert(window);
        QObject::connect(
            window, &QObject::destroyed, qApp, [this, window] { m_watched.remove(window); });
        // Emitted before the window is unmapped: the display still gives it the keys.
        QObject::connect(
            window, &QWindow::visibleChanged, qApp,
            [this, window](bool shown) {
                if (!shown)
                    handOver(window);
            },
            Qt::DirectConnection);
    }

    // The cashier is back at the till: the window on top of it takes the focus, and the
    // waits put off meanwhile run.
    void cameBack(xcb_window_t focused)
    {
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (window->property(KeptFromFocus).toBool()) {
                window->setProperty(KeptFromFocus, false);
                if (window->handle())
                    xcb_delete_property(
                        m_connection, xcb_window_t(window->winId()), m_userTimeAtom);
            }
        }
        QWidget *front = QApplication::activeModalWidget();
        if (front && front->isVisible() && front->windowHandle()
            && xcb_window_t(front->winId()) != focused) {
            if (managerWindow() != XCB_NONE) {
                askedFor(xcb_window_t(front->winId()));
                front->activateWindow();
            } else {
                const uint32_t above = XCB_STACK_MODE_ABOVE;
                const auto id = xcb_window_t(front->winId());
                xcb_configure_window(m_connection, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
                xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
                xcb_flush(m_connection);
            }
        }
        std::vector<PutOff> waits;
        waits.swap(m_putOff);
        for (PutOff &wait : waits) {
            if (wait.context)
                QMetaObject::invokeMethod(wait.context, std::move(wait.then), Qt::QueuedConnection);
        }
    }

    xcb_connection_t *m_connection;
    std::function<QWidget *()> m_entry;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_activeAtom = XCB_NONE;
    xcb_atom_t m_checkAtom = XCB_NONE;
    xcb_atom_t m_userTimeAtom = XCB_NONE;
    xcb_get_input_focus_cookie_t m_look {};
    bool m_looking = false;
    bool m_elsewhere = false;
    QSet<QWindow *> m_watched;
    // A request asked this long before the cashier's switch is read may still be granted
    // after it; the other program's window is back this soon after it is asked for again.
    static constexpr qint64 AskedMs = 1000;
    static constexpr qint64 HandBackMs = 500;
    xcb_atom_t m_clientListAtom = XCB_NONE;
    QSet<xcb_window_t> m_others;
    QElapsedTimer m_clock;
    QHash<xcb_window_t, qint64> m_asked;
    xcb_window_t m_wentTo = XCB_NONE;
    xcb_window_t m_handingBackTo = XCB_NONE;
    qint64 m_handingBackSince = 0;
    std::vector<PutOff> m_putOff;
};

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
            focusWatch->shown(static_cast<QWindow *>(watched));
        return false;
    }
};

#endif

} // namespace

void watchFocus(std::function<QWidget *()> entry)
{
#ifdef ZEM_HAVE_XCB
    const auto *x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (focusWatch || !connection)
        return;
    focusWatch = new FocusWatch(connection, std::move(entry));
    QCoreApplication::instance()->installNativeEventFilter(focusWatch);
    installTillFilter(TillFilter::FocusRule, new ShowWatch(qApp));
#else
    Q_UNUSED(entry);
#endif
}

bool cashierElsewhere()
{
#ifdef ZEM_HAVE_XCB
    return focusWatch && focusWatch->elsewhere();
#else
    return false;
#endif
}

bool activateTillWindow(QWidget *window)
{
    if (!window)
        return false;
    if (cashierElsewhere()) {
        QApplication::alert(window);
        return false;
    }
#ifdef ZEM_HAVE_XCB
    if (focusWatch && window->windowHandle())
        focusWatch->askedFor(xcb_window_t(window->winId()));
#endif
    window->activateWindow();
    return true;
}

void afterActivationWait(QObject *context, int waitMs, std::function<void()> then)
{
    QTimer::singleShot(waitMs, context, [context, then = std::move(then)]() mutable {
#ifdef ZEM_HAVE_XCB
        if (focusWatch && focusWatch->elsewhere()) {
            focusWatch->putOff(context, std::move(then));
            return;
        }
#else
        Q_UNUSED(context);
#endif
        then();
    });
}

} // namespace zem::ui
