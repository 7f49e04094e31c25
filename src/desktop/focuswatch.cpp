#ifdef ZEM_HAVE_XCB

#include "desktop/focuswatch.h"

#include "desktop/nextwindow.h"

#include <QApplication>
#include <QTimer>
#include <QtGui/private/qwindow_p.h>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace zem::ui {

namespace {

// The till's window of an X window id; null for another program's.
QWindow *tillWindow(xcb_window_t id)
{
    for (QWindow *window : QGuiApplication::allWindows()) {
        if (window->handle() && xcb_window_t(window->winId()) == id)
            return window;
    }
    return nullptr;
}

bool byGrab(const xcb_focus_in_event_t &event)
{
    return event.mode == XCB_NOTIFY_MODE_GRAB || event.mode == XCB_NOTIFY_MODE_UNGRAB
        || event.detail == XCB_NOTIFY_DETAIL_POINTER;
}

// The display's clock counts milliseconds and wraps.
xcb_timestamp_t later(xcb_timestamp_t a, xcb_timestamp_t b)
{
    if (a == XCB_CURRENT_TIME)
        return b;
    if (b == XCB_CURRENT_TIME)
        return a;
    return int32_t(a - b) >= 0 ? a : b;
}

} // namespace

FocusWatch::FocusWatch(XDisplay &display, std::function<QWidget *()> entry)
    : m_display(display)
    , m_connection(display.connection())
    , m_entry(std::move(entry))
{
    m_clock.start();
    m_display.timeTold = [this](xcb_timestamp_t time) { timeTold(time); };
    waitForClientListAndFollow();
}

void FocusWatch::read(xcb_generic_event_t *event)
{
    endQtsActivationOff();
    switch (event->response_type & 0x7f) {
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        const auto &focus = *reinterpret_cast<xcb_focus_in_event_t *>(event);
        const bool in = (event->response_type & 0x7f) == XCB_FOCUS_IN;
        // The focus moved before the till's own move was read: that may have been ignored.
        if (m_ownMove.to != XCB_NONE && int16_t(uint16_t(focus.sequence - m_ownMove.sequence)) < 0)
            m_ownMove = {};
        // Another program's window, followed while the manager lists it.
        if (focus.event != m_display.root() && !m_display.madeHere(focus.event)) {
            if (!in)
                leftOtherProgram(focus);
            else if (m_others.contains(focus.event))
                wentTo(focus);
            break;
        }
        // Qt asks for the modal window's activation as a window it blocks gains or loses
        // the focus. Under a manager a loss is not followed: the focus went to the modal
        // window, or the cashier to another program, which the manager's grant would undo.
        QWindow *modal = QGuiApplication::modalWindow();
        if (modal && modal->handle() && m_display.madeHere(focus.event)
            && xcb_window_t(modal->winId()) != focus.event) {
            if (!in && m_display.managerWindow() != XCB_NONE)
                keepQtsActivationOff(modal);
            else
                askedFor(xcb_window_t(modal->winId()));
        }
        focusMoved(focus, in);
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
        if (property->window != m_display.root())
            break;
        if (property->atom == m_display.activeWindowAtom()) {
            // With the focus on a window followed here, a move away is told by its focus-out.
            if (!m_focusKnown)
                lookWhereFocusWent(property->sequence);
        } else if (property->atom == m_display.clientListAtom()) {
            waitForClientListAndFollow();
        }
        break;
    }
    case XCB_MAP_NOTIFY:
        mapped(reinterpret_cast<xcb_map_notify_event_t *>(event)->window);
        break;
    default:
        break;
    }
}

// Its close is watched from now on, as it may close before its map is read here.
void FocusWatch::showing(QWindow *window)
{
    if (!window->handle() || window->type() == Qt::Popup || window->type() == Qt::ToolTip)
        return;
    watchClose(window);
}

bool FocusWatch::settleElsewhere()
{
    if (m_lookDue)
        sendLook();
    if (m_looking) {
        m_looking = false;
        const auto reply = m_display.wait(xcb_get_input_focus_reply, m_look);
        // No answer is no news: the cashier is where last known.
        if (reply) {
            m_elsewhere = isAnotherProgram(reply->focus);
            m_focus = reply->focus;
            m_focusRevert = reply->revert_to;
        }
    }
    return m_elsewhere;
}

void FocusWatch::activate(QWidget *window)
{
    if (window->windowHandle())
        askedFor(xcb_window_t(window->winId()));
    window->activateWindow();
}

void FocusWatch::askedFor(xcb_window_t id)
{
    // Dropped here too: without a manager no switch is seen that would drop them.
    dropOldAsks();
    // A no-op marks where in the stream of requests Qt's own follows; it waits for nothing.
    m_asked.insert(id, {m_clock.elapsed(), uint16_t(xcb_no_operation(m_connection).sequence)});
}

// Only a request of the last second can still be granted after a switch.
void FocusWatch::dropOldAsks()
{
    const qint64 now = m_clock.elapsed();
    m_asked.removeIf([now](const auto &asked) { return now - asked.value().at > AskedMs; });
}

// The window had the focus after the manager was sent the request for it: the request was
// read, and a switch read after this came later. Without this a till that reads the switch
// late (stopped, or busy) took a request answered before it for one still to come, and gave
// the focus away again once the cashier was back (traced under openbox: a request 0.9 s
// before a stop of the till; 144 hand-backs in 150 tries, 2 of them after the return). The
// hand-over at close still counts the request: Qt may ask again unseen.
void FocusWatch::answered(const xcb_focus_in_event_t &event)
{
    const auto asked = m_asked.find(event.event);
    if (asked != m_asked.end() && int16_t(uint16_t(event.sequence - asked->after)) > 0)
        asked->granted = true;
}

void FocusWatch::putOff(QObject *context, std::function<void()> then)
{
    m_putOff.push_back({context, std::move(then)});
}

// A closing window hands the focus to the till's window that takes the keys next, and is
// unmapped here right behind it: unmapped with the focus, the display would give the focus to
// the window under the pointer (the manager's frame, maybe) until someone moves it, and the
// keys typed meanwhile were lost. Qt's own unmap, which follows, finds the window unmapped.
// The move is stamped with the till's own time (ownTime), so a switch to another program made
// before it stands, also one not read here yet: stamped with the latest event read, it won
// over a switch made in that event's millisecond, and windows close in a burst of events (the
// receipt choice after a card's approval took the keys typed into the other program). But a
// manager may still grant the activation Qt asked for the window within the last second,
// stamped later: the grant would land on the closing window between the move and the unmap,
// or the move would be refused as older (traced under openbox: an About box closed by the key
// behind the one that opened it). Then the display is held for the two requests alone, and
// the focus handed on outright; a switch made just before is given back as for any late
// grant (handBack). Nothing waits for the display here.
void FocusWatch::handOver(QWindow *closing)
{
    if (!closing->handle())
        return;
    const auto id = xcb_window_t(closing->winId());
    QWindow *next = settleElsewhere() ? nullptr : nextOf(closing);
    dropOldAsks();
    const bool grantMayCome = next && m_display.managerWindow() != XCB_NONE
        && m_asked.contains(id);
    const auto to = next ? xcb_window_t(next->winId()) : xcb_window_t(XCB_NONE);
    const xcb_timestamp_t time = grantMayCome ? XCB_CURRENT_TIME : ownTime();
    const uint16_t sequence = m_display.unmapWithFocusOn(id, to, time, grantMayCome);
    if (to != XCB_NONE && !grantMayCome)
        ownMove(to, time, sequence);
}

xcb_timestamp_t FocusWatch::ownTime() const
{
    // The display's time is asked after a focus-in and not told yet: the latest event read
    // bounds the focus's coming as before.
    const xcb_timestamp_t came
        = m_timesAsked > 0 ? later(m_focusTime, m_display.lastEventTime()) : m_focusTime;
    const xcb_timestamp_t time = later(m_display.inputTime(), came);
    return time != XCB_CURRENT_TIME ? time : m_display.lastEventTime();
}

// The display stamps the focus's coming with the move's own time: if the move is not ignored,
// the focus-in that follows tells it.
void FocusWatch::ownMove(xcb_window_t to, xcb_timestamp_t time, uint16_t sequence)
{
    m_ownMove = {to, time, sequence};
}

// The focus came to a window of the till: by the till's own move, whose stamp the display
// keeps, or by another's (Qt's, a manager's, the cashier's return), stamped later than any
// event read before it: the display's time asked now is as late.
void FocusWatch::focusCame(const xcb_focus_in_event_t &event)
{
    const OwnMove own = std::exchange(m_ownMove, {});
    if (own.to == event.event && int16_t(uint16_t(event.sequence - own.sequence)) >= 0) {
        m_focusTime = later(m_focusTime, own.time);
        return;
    }
    ++m_timesAsked;
    m_display.askTime();
}

void FocusWatch::timeTold(xcb_timestamp_t time)
{
    m_focusTime = later(m_focusTime, time);
    if (m_timesAsked > 0)
        --m_timesAsked;
}

// The till's window that takes the keys once closing has gone (nextwindow.h); null for none.
QWindow *FocusWatch::nextOf(QWindow *closing) const
{
    return windowAfterClose(closing, closing->transientParent(), m_entry ? m_entry() : nullptr);
}

void FocusWatch::focusMoved(const xcb_focus_in_event_t &event, bool in)
{
    // A grab takes the keys for a moment (a menu, a screen locker): the focus stays.
    if (byGrab(event))
        return;
    if (event.event == m_display.root()) {
        m_focusKnown = false;
        lookWhereFocusWent(event.sequence);
        return;
    }
    if (!m_display.madeHere(event.event))
        return;
    if (!in) {
        if (event.detail != XCB_NOTIFY_DETAIL_INFERIOR) {
            m_focusKnown = false;
            lookWhereFocusWent(event.sequence);
        }
        return;
    }
    m_focusKnown = true;
    dropLook();
    answered(event);
    focusCame(event);
    if (!m_elsewhere)
        return;
    // The keys come here now, a late grant's or the cashier's: a window that closes hands
    // them on. Whether the cashier came back waits for the end of a hand-back.
    m_elsewhere = false;
    if (handingBack())
        return;
    QMetaObject::invokeMethod(
        qApp, [this, id = event.event] { cameBack(id); }, Qt::QueuedConnection);
}

// Asked once the events read with this one are handled: a move between the till's own
// windows brings the focus-in that makes the look needless in the same read. A look the
// display answers after the event was sent (its number is past the event's) tells already
// where the focus went: a manager names the window it activated a moment after the move.
void FocusWatch::lookWhereFocusWent(uint16_t eventSequence)
{
    if (m_lookDue || (m_lookCounts && int16_t(uint16_t(m_lookSequence - eventSequence)) > 0))
        return;
    dropLook();
    m_lookDue = true;
    QMetaObject::invokeMethod(
        qApp, [this] { sendLook(); }, Qt::QueuedConnection);
}

void FocusWatch::sendLook()
{
    if (!m_lookDue)
        return;
    m_lookDue = false;
    m_look = xcb_get_input_focus(m_connection);
    m_looking = true;
    m_lookCounts = true;
    m_lookSequence = uint16_t(m_look.sequence);
    xcb_flush(m_connection);
    // Read once its answer is in, unless a window needs it before.
    QMetaObject::invokeMethod(
        qApp, [this] { settleElsewhere(); }, Qt::QueuedConnection);
}

void FocusWatch::dropLook()
{
    m_lookDue = false;
    m_lookCounts = false;
    if (m_looking)
        xcb_discard_reply(m_connection, m_look.sequence);
    m_looking = false;
}

// The focus left another program's window: where to is looked up, unless a window followed
// here tells it with its focus-in.
void FocusWatch::leftOtherProgram(const xcb_focus_in_event_t &event)
{
    if (byGrab(event) || event.detail == XCB_NOTIFY_DETAIL_INFERIOR)
        return;
    m_focusKnown = false;
    lookWhereFocusWent(event.sequence);
}

// The focus went to another program's window, as the display told it in order: a look at
// the focus made later may find it back on a window of the till already. A request for the
// activation of a till window asked just before, and not answered by the focus since, may
// reach the manager after the cashier's switch, and be granted: the other program's window
// is asked for again at once, which the manager reads after those.
void FocusWatch::wentTo(const xcb_focus_in_event_t &event)
{
    if (byGrab(event))
        return;
    dropLook();
    m_focusKnown = true;
    m_elsewhere = true;
    m_focus = event.event;
    m_focusRevert = XCB_INPUT_FOCUS_POINTER_ROOT;
    if (m_focus == m_handingBackTo) {
        m_handingBackTo = XCB_NONE;
        return;
    }
    dropOldAsks();
    if (grantMayCome())
        handBack();
}

// A request of the last second still open, for a window still shown: a manager activates
// only a mapped window, and a closing one hands the focus on itself (handOver).
bool FocusWatch::grantMayCome() const
{
    for (auto asked = m_asked.cbegin(); asked != m_asked.cend(); ++asked) {
        const QWindow *window = tillWindow(asked.key());
        if (!asked->granted && window && window->isVisible())
            return true;
    }
    return false;
}

// The other program's window asked for again, as a task bar would.
void FocusWatch::handBack()
{
    for (auto asked = m_asked.cbegin(); asked != m_asked.cend(); ++asked) {
        if (QWindow *window = tillWindow(asked.key()))
            window->alert(0);
    }
    m_asked.clear();
    m_handingBackTo = m_focus;
    m_handingBackSince = m_clock.elapsed();
    m_display.askManagerToActivate(m_focus);
    QTimer::singleShot(HandBackMs + 1, qApp, [this] { endHandBack(); });
}

// Until the other program's window has the focus back, a till window's focus may be a grant
// asked before the switch: the cashier is not taken as back before then.
bool FocusWatch::handingBack() const
{
    return m_handingBackTo != XCB_NONE && m_clock.elapsed() - m_handingBackSince <= HandBackMs;
}

// The other program's window did not come back (closed, refused, or the cashier came back at
// once): where the focus is decides. Waits for the display's answer.
void FocusWatch::endHandBack()
{
    if (m_handingBackTo == XCB_NONE || handingBack())
        return;
    m_handingBackTo = XCB_NONE;
    dropLook();
    const auto reply = m_display.wait(xcb_get_input_focus_reply, xcb_get_input_focus(m_connection));
    if (reply && m_display.madeHere(reply->focus)) {
        m_elsewhere = false;
        QMetaObject::invokeMethod(
            qApp, [this, id = reply->focus] { cameBack(id); }, Qt::QueuedConnection);
    } else if (reply) {
        m_elsewhere = isAnotherProgram(reply->focus);
        m_focus = reply->focus;
        m_focusRevert = reply->revert_to;
    }
}

// Other programs' windows, as a manager lists them: their focus is followed too. Waits for
// the manager's list, at the start and at each change of it.
void FocusWatch::waitForClientListAndFollow()
{
    const xcb_atom_t clientList = m_display.clientListAtom();
    if (clientList == XCB_NONE)
        return;
    const auto list = m_display.wait(xcb_get_property_reply,
        xcb_get_property(
            m_connection, 0, m_display.root(), clientList, XCB_ATOM_WINDOW, 0, 4096));
    QSet<xcb_window_t> others;
    if (list) {
        const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(list.get()));
        const int count = xcb_get_property_value_length(list.get()) / int(sizeof(xcb_window_t));
        for (int i = 0; i < count; ++i) {
            if (m_display.madeHere(ids[i]))
                continue;
            others.insert(ids[i]);
            if (m_others.contains(ids[i]))
                continue;
            // One gone meanwhile answers with an error, which is let go.
            const uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
            xcb_discard_reply(m_connection,
                xcb_change_window_attributes_checked(m_connection, ids[i], XCB_CW_EVENT_MASK, &mask)
                    .sequence);
        }
    }
    m_others.swap(others);
    xcb_flush(m_connection);
}

// Not the till's, nor none, the root or the window manager's own, where a manager leaves
// the focus between two windows.
bool FocusWatch::isAnotherProgram(xcb_window_t focus) const
{
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == m_display.root()
        || m_display.madeHere(focus))
        return false;
    return focus != m_display.managerWindow();
}

// A window of the till just mapped. Qt (6.4) offers no way to show a modal window without
// activating it on X: its X plugin activates a modal window as it reads the window's map,
// right after this, and neither the zero user time of Qt::WA_ShowWithoutActivating (Qt writes
// the time anew as it activates) nor a window that takes no focus (the manager's offers of it
// then come alike for Qt's request and for the cashier's return) keeps the focus away. Qt asks
// the manager (_NET_ACTIVE_WINDOW), which grants it whenever it reads it, also after a switch
// the cashier made meanwhile; for a window that bypasses the manager, and without a manager,
// it sets the focus itself, stamped with the time of the last event it read.
//
// While the cashier is elsewhere the window asks for attention and takes no focus: it bypasses
// the manager until Qt has read its map, and the focus is set where it is first, stamped now:
// the display ignores a focus request older than the last move, and Qt's stamp is that of an
// event read already. But the display's clock counts milliseconds, and a request stamped in
// the millisecond of the last move is not older: with the map read within the millisecond of
// the event that stamped Qt's time, Qt's request won (a receipt choice took the focus in 2 of
// 80 tries without a manager; a pause of a millisecond before the move does not help where
// the display's millisecond lasts longer: 6 of 6 notices took it with its clock slowed). So
// Qt's stamp is put back behind that event first, older than the move whatever the clock does.
//
// With the cashier at the till, under a manager, the manager has focused the window as it
// mapped it, as it does a new window of the program it gives the keys to, in the order of the
// cashier's own moves: Qt's request, read after a switch made since, took the focus from the
// other program until the till read the switch (a payment window mapped by a manager stopped
// a moment). So Qt's request goes to the display instead, stamped days back, and is ignored.
// A manager that focuses no new window leaves it to the first key typed at it: the key stream
// asks for its activation then.
void FocusWatch::mapped(xcb_window_t id)
{
    QWindow *window = tillWindow(id);
    if (!window || window->type() == Qt::Popup || window->type() == Qt::ToolTip)
        return;
    if (!settleElsewhere() || m_focus == XCB_NONE) {
        if (m_display.managerWindow() != XCB_NONE && window->isModal())
            keepQtsActivationOff(window);
        else
            askedFor(id);
        return;
    }
    askedFor(id);
    const Qt::WindowFlags flags = window->flags();
    window->setFlags(flags | Qt::X11BypassWindowManagerHint);
    QTimer::singleShot(0, window, [window, flags] {
        window->setFlags(flags);
        window->alert(0);
    });
    m_display.putQtStampBack(2);
    m_display.setFocus(m_focus, m_focusRevert, XCB_CURRENT_TIME);
}

// Qt asks for window's activation as it handles the event read now: for a window that
// bypasses the manager it sets the focus itself, stamped with its own time, here days back,
// and the display ignores that. Qt alone is told the window bypasses the manager: the manager
// is not. Both are undone as the next event is read, or once the events read with this one
// are handled.
void FocusWatch::keepQtsActivationOff(QWindow *window)
{
    endQtsActivationOff();
    QWindowPrivate *qt = QWindowPrivate::get(window);
    m_keptOff = {window, qt->windowFlags, m_display.putQtStampBack(DaysBackMs)};
    qt->windowFlags |= Qt::X11BypassWindowManagerHint;
    QTimer::singleShot(0, qApp, [this] { endQtsActivationOff(); });
}

void FocusWatch::endQtsActivationOff()
{
    if (m_keptOff.window)
        QWindowPrivate::get(m_keptOff.window)->windowFlags = m_keptOff.flags;
    if (m_keptOff.stamp != XCB_CURRENT_TIME)
        m_display.restoreQtStamp(m_keptOff.stamp);
    m_keptOff = {};
}

void FocusWatch::watchClose(QWindow *window)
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

// The cashier is back at the till: the window on top of it takes the focus, and the waits
// put off meanwhile run.
void FocusWatch::cameBack(xcb_window_t focused)
{
    QWidget *front = QApplication::activeModalWidget();
    if (front && front->isVisible() && front->windowHandle()
        && xcb_window_t(front->winId()) != focused) {
        if (m_display.managerWindow() != XCB_NONE) {
            activate(front);
        } else {
            // Qt's own activation is stamped with the last event it read, older than a
            // return made by another program (a task bar): the display would ignore it.
            front->raise();
            m_display.setFocus(
                xcb_window_t(front->winId()), XCB_INPUT_FOCUS_PARENT, XCB_CURRENT_TIME);
        }
    }
    std::vector<PutOff> waits;
    waits.swap(m_putOff);
    for (PutOff &wait : waits) {
        if (wait.context)
            QMetaObject::invokeMethod(wait.context, std::move(wait.then), Qt::QueuedConnection);
    }
}

} // namespace zem::ui

#endif
