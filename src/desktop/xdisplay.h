#pragma once

// The X display as the till's own connection sees it: one native event filter reads every
// event the desktop code acts on, in the order the display sent them, and hands it to the
// keyboard, the focus watch and the frame fit; the window manager is looked up once and then
// followed by its events. Only the desktop code includes this, and only on X.
#ifdef ZEM_HAVE_XCB

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace zem::ui {

class XDisplay : public QAbstractNativeEventFilter
{
public:
    // Makes the till's own view of the display and installs its event filter: once, at
    // start-up, with the till's application. Null off X.
    static XDisplay *install();
    // The one install made; null before it and off X.
    static XDisplay *instance() { return s_instance; }

    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    xcb_atom_t activeWindowAtom() const { return m_activeAtom; }
    xcb_atom_t clientListAtom() const { return m_clientListAtom; }
    // XInput 2's events (Qt reads clicks as those) carry this; 0 without the extension.
    uint8_t inputOpcode() const { return m_inputOpcode; }

    // A window the till made, also one Qt has let go already (a window just closed): its id
    // is among those the display gave this connection.
    bool madeHere(xcb_window_t id) const;

    // The window a running manager names as its own (where it leaves the focus between two
    // windows); none without a manager. Known from the start and followed by events: no
    // round trip.
    xcb_window_t managerWindow() const { return m_manager; }

    // The time of the latest event read that has one (a key, a click, a property's change):
    // what Qt stamps its own focus requests with.
    xcb_timestamp_t lastEventTime() const { return m_lastTime; }
    // The time the display gave the last key or button pressed or let go that was read here;
    // none before the first.
    xcb_timestamp_t inputTime() const { return m_inputTime; }

    // The two places the till itself moves the display's focus. Stamped with an event's time,
    // the display ignores the move when the focus moved since; stamped now (XCB_CURRENT_TIME),
    // the move takes the focus from whoever has it.
    void setFocus(xcb_window_t window, uint8_t revertTo, xcb_timestamp_t time);
    // Unmaps closing with the focus set on next first (none: no move), in one write; held,
    // no other client's request comes between the two. The number of the focus request.
    uint16_t unmapWithFocusOn(
        xcb_window_t closing, xcb_window_t next, xcb_timestamp_t time, bool held);
    // The display's time now, told to timeTold once its event is read: nothing waits for it.
    void askTime();
    // Qt's own stamp for its requests (the time of the last event it read) put back by
    // `back` milliseconds, older than any move made from now on; the next event it reads with
    // a time sets it again. Returns the stamp it had (none without one).
    xcb_timestamp_t putQtStampBack(xcb_timestamp_t back);
    // Qt's stamp back to one it had, unless an event read since set a later one.
    void restoreQtStamp(xcb_timestamp_t stamp);
    // Asks the manager for window's activation, as a task bar does (the cashier's own choice).
    void askManagerToActivate(xcb_window_t window);
    // The number of the last request sent: an event numbered as that or later was sent after
    // the display had read it. Costs a request that needs no answer.
    uint16_t lastRequest();

    // A reply read: the GUI thread waits for the display.
    template <typename Reply, typename Cookie>
    std::unique_ptr<Reply, decltype(&std::free)> wait(
        Reply *(*read)(xcb_connection_t *, Cookie, xcb_generic_error_t **), Cookie cookie)
    {
        return {read(m_connection, cookie, nullptr), &std::free};
    }

    // Who reads the events after the display: each takes the ones it acts on. A key or
    // press returned true is taken (Qt does not see it).
    std::function<bool(xcb_generic_event_t *)> keyboard;
    std::function<void(xcb_generic_event_t *)> focus;
    // A report on a window itself of how the manager frames it: its place (moved or
    // resized), its map, or its frame's edges, which the manager tells after it has moved and
    // resized the window. With the number of the till's last request the display had read
    // when it sent the report, and whether it tells the edges.
    std::function<void(xcb_window_t, uint16_t sequence, bool edges)> framing;
    std::function<void(xcb_timestamp_t)> timeTold;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

private:
    explicit XDisplay(xcb_connection_t *connection);
    static inline XDisplay *s_instance = nullptr;
    xcb_atom_t intern(const char *name);
    void lookUpManager();
    xcb_window_t checkWindowOf(xcb_window_t window);

    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_activeAtom = XCB_NONE;
    xcb_atom_t m_clientListAtom = XCB_NONE;
    xcb_atom_t m_checkAtom = XCB_NONE;
    xcb_atom_t m_frameExtentsAtom = XCB_NONE;
    xcb_window_t m_manager = XCB_NONE;
    xcb_timestamp_t m_lastTime = XCB_CURRENT_TIME;
    xcb_timestamp_t m_inputTime = XCB_CURRENT_TIME;
    // Qt reads clicks as events of XInput 2.
    uint8_t m_inputOpcode = 0;
    // A window of its own, never shown, whose property changes tell the display's time.
    xcb_window_t m_clock = XCB_NONE;
};

} // namespace zem::ui

#endif
