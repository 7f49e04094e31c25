#ifdef ZEM_HAVE_XCB

#include "desktop/xdisplay.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>

#include <cstring>
#include <utility>

namespace zem::ui {

XDisplay *XDisplay::install()
{
    if (s_instance)
        return s_instance;
    const auto *x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    s_instance = new XDisplay(connection);
    QCoreApplication::instance()->installNativeEventFilter(s_instance);
    return s_instance;
}

XDisplay::XDisplay(xcb_connection_t *connection)
    : m_connection(connection)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    m_root = screen ? screen->root : XCB_NONE;
    m_activeAtom = intern("_NET_ACTIVE_WINDOW");
    m_clientListAtom = intern("_NET_CLIENT_LIST");
    m_checkAtom = intern("_NET_SUPPORTING_WM_CHECK");
    m_frameExtentsAtom = intern("_NET_FRAME_EXTENTS");
    // Focus moves through the root (from none, to another program's window under none), a
    // manager's active window and its coming and going are told on the root; Qt's own mask
    // stays.
    auto attributes = wait(xcb_get_window_attributes_reply,
        xcb_get_window_attributes(connection, m_root));
    if (attributes) {
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_FOCUS_CHANGE
            | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
    }
    lookUpManager();
    const char input[] = "XInputExtension";
    const auto extension = wait(xcb_query_extension_reply,
        xcb_query_extension(connection, uint16_t(sizeof input - 1), input));
    if (extension && extension->present)
        m_inputOpcode = extension->major_opcode;
    m_clock = xcb_generate_id(connection);
    const uint32_t clockValues[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_clock, m_root, -1, -1, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
        XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, clockValues);
    xcb_flush(connection);
}

xcb_atom_t XDisplay::intern(const char *name)
{
    auto reply = wait(xcb_intern_atom_reply,
        xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name));
    return reply ? reply->atom : xcb_atom_t(XCB_NONE);
}

bool XDisplay::madeHere(xcb_window_t id) const
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    return (id & ~setup->resource_id_mask) == setup->resource_id_base;
}

xcb_window_t XDisplay::checkWindowOf(xcb_window_t window)
{
    auto reply = wait(xcb_get_property_reply,
        xcb_get_property(m_connection, 0, window, m_checkAtom, XCB_ATOM_WINDOW, 0, 1));
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32
        && xcb_get_property_value_length(reply.get()) >= int(sizeof(xcb_window_t)))
        return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    return XCB_NONE;
}

// A manager that follows the window-manager hints names its check window on the root, and
// the check window names itself while the manager runs: a name left behind by a manager
// that stopped names a window gone. The check window's end is followed from then on.
void XDisplay::lookUpManager()
{
    m_manager = XCB_NONE;
    if (m_checkAtom == XCB_NONE)
        return;
    const xcb_window_t check = checkWindowOf(m_root);
    if (check == XCB_NONE || checkWindowOf(check) != check)
        return;
    m_manager = check;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Gone meanwhile: an error, let go; its end was then told already.
    xcb_discard_reply(m_connection,
        xcb_change_window_attributes_checked(m_connection, check, XCB_CW_EVENT_MASK, &mask)
            .sequence);
    xcb_flush(m_connection);
}

void XDisplay::setFocus(xcb_window_t window, uint8_t revertTo, xcb_timestamp_t time)
{
    xcb_set_input_focus(m_connection, revertTo, window, time);
    xcb_flush(m_connection);
}

uint16_t XDisplay::unmapWithFocusOn(
    xcb_window_t closing, xcb_window_t next, xcb_timestamp_t time, bool held)
{
    if (held)
        xcb_grab_server(m_connection);
    uint16_t sequence = 0;
    if (next != XCB_NONE)
        sequence = uint16_t(
            xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, next, time).sequence);
    xcb_unmap_window(m_connection, closing);
    if (held)
        xcb_ungrab_server(m_connection);
    xcb_flush(m_connection);
    return sequence;
}

// An empty append changes nothing but is told with the display's time.
void XDisplay::askTime()
{
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_clock, XCB_ATOM_WM_NAME,
        XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(m_connection);
}

namespace {

using SetQtTime = void (*)(QScreen *, xcb_timestamp_t);

// Qt's stamp and its setter, which moves the stamp only forward on the display's clock.
std::pair<xcb_timestamp_t, SetQtTime> qtStamp(QScreen *screen)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!native || !screen)
        return {XCB_CURRENT_TIME, nullptr};
    return {xcb_timestamp_t(quintptr(native->nativeResourceForScreen("apptime", screen))),
        // Qt hands its functions out under one type; through void (*)() the cast is plain.
        reinterpret_cast<SetQtTime>(reinterpret_cast<void (*)()>(
            native->nativeResourceFunctionForScreen("setapptime")))};
}

} // namespace

// The display's clock wraps: two moves forward of less than half its round each take the
// stamp back.
xcb_timestamp_t XDisplay::putQtStampBack(xcb_timestamp_t back)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const auto [now, setTime] = qtStamp(screen);
    if (!setTime || now == XCB_CURRENT_TIME)
        return XCB_CURRENT_TIME;
    xcb_timestamp_t earlier = now - back;
    if (earlier == XCB_CURRENT_TIME)
        --earlier;
    setTime(screen, earlier + 0x80000001u);
    setTime(screen, earlier);
    return now;
}

void XDisplay::restoreQtStamp(xcb_timestamp_t stamp)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const SetQtTime setTime = qtStamp(screen).second;
    if (setTime && stamp != XCB_CURRENT_TIME)
        setTime(screen, stamp);
}

uint16_t XDisplay::lastRequest()
{
    return uint16_t(xcb_no_operation(m_connection).sequence - 1);
}

void XDisplay::askManagerToActivate(xcb_window_t window)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_activeAtom;
    message.data.data32[0] = 2; // from the user
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, m_root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&message));
    xcb_flush(m_connection);
}

bool XDisplay::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
        m_inputTime = reinterpret_cast<xcb_key_press_event_t *>(event)->time;
        m_lastTime = m_inputTime;
        break;
    case XCB_MOTION_NOTIFY:
        m_lastTime = reinterpret_cast<xcb_motion_notify_event_t *>(event)->time;
        break;
    case XCB_GE_GENERIC: {
        // XInput 2's key and button presses and releases (2 to 5) carry the time after the
        // device.
        const auto *generic = reinterpret_cast<xcb_ge_generic_event_t *>(event);
        if (m_inputOpcode != 0 && generic->extension == m_inputOpcode && generic->event_type >= 2
            && generic->event_type <= 5) {
            std::memcpy(&m_inputTime, reinterpret_cast<const char *>(event) + 12,
                sizeof m_inputTime);
            m_lastTime = m_inputTime;
        }
        break;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        m_lastTime = reinterpret_cast<xcb_enter_notify_event_t *>(event)->time;
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
        m_lastTime = property->time;
        if (property->window == m_clock) {
            if (timeTold)
                timeTold(property->time);
            return false;
        }
        if (property->window == m_root && property->atom == m_checkAtom)
            lookUpManager();
        else if (property->atom == m_frameExtentsAtom && framing)
            framing(property->window, property->sequence, true);
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto *configure = reinterpret_cast<xcb_configure_notify_event_t *>(event);
        if (configure->event == configure->window && framing)
            framing(configure->window, configure->sequence, false);
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
        if (map->event == map->window && framing)
            framing(map->window, map->sequence, false);
        break;
    }
    case XCB_DESTROY_NOTIFY:
        if (m_manager != XCB_NONE
            && reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window == m_manager)
            m_manager = XCB_NONE;
        break;
    default:
        break;
    }
    // The focus is followed first: a key read after a switch is judged by where the focus
    // went.
    if (focus)
        focus(event);
    return keyboard && keyboard(event);
}

} // namespace zem::ui

#endif
