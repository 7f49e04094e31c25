#pragma once

// Where the display's keyboard focus is, as the till follows it on X, and the moves the till
// makes of it. Only the desktop code includes this, and only on X.
#ifdef ZEM_HAVE_XCB

#include "desktop/xdisplay.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <functional>
#include <vector>

class QWidget;
class QWindow;

namespace zem::ui {

// The cashier's place is looked up once as the focus leaves a window followed here (the till's,
// another program's that a manager lists) or moves on the root, or a manager names another
// active window while the focus is on none of those, by a request whose reply is read when
// next needed: never a guess per window. A focus-in on a followed window read with the
// focus-out tells it without a look.
class FocusWatch
{
public:
    FocusWatch(XDisplay &display, std::function<QWidget *()> entry);

    // An event of the display, in the order sent.
    void read(xcb_generic_event_t *event);

    // A window about to be shown (Qt has not mapped it yet).
    void showing(QWindow *window);

    // True while the cashier works in another program's window. Reads the answer of a look at
    // the focus under way first, waiting for it when it is not in yet.
    bool settleElsewhere();

    // Asks Qt for the window's activation, which a manager may grant late.
    void activate(QWidget *window);

    // Qt asks a manager by itself for the activation of a window of the till: as a modal
    // window maps, as a window it blocks gains or loses the focus, on activateWindow. The
    // manager grants it whenever it reads it, also after the cashier went to another program.
    // Under a manager, a map's request while the cashier is at the till and every loss's
    // request are kept off (keepQtsActivationOff).
    void askedFor(xcb_window_t id);

    // Runs then within context once the cashier is back at the till.
    void putOff(QObject *context, std::function<void()> then);

private:
    struct PutOff
    {
        QPointer<QObject> context;
        std::function<void()> then;
    };

    // The time the till's own moves of the focus are stamped with: that of the cashier's last
    // key or click, or of the focus's coming to the till's window if later. A switch made
    // since is later than both, and the display ignores the move; one made in the very
    // millisecond of an event read last (as the stamp of the latest event read could be) is not.
    xcb_timestamp_t ownTime() const;
    void ownMove(xcb_window_t to, xcb_timestamp_t time, uint16_t sequence);
    void focusCame(const xcb_focus_in_event_t &event);
    void timeTold(xcb_timestamp_t time);
    void dropOldAsks();
    void answered(const xcb_focus_in_event_t &event);
    void handOver(QWindow *closing);
    QWindow *nextOf(QWindow *closing) const;
    void focusMoved(const xcb_focus_in_event_t &event, bool in);
    // eventSequence: the number of the last request the display had read when it sent the
    // event that calls for the look.
    void lookWhereFocusWent(uint16_t eventSequence);
    void sendLook();
    void dropLook();
    void leftOtherProgram(const xcb_focus_in_event_t &event);
    void wentTo(const xcb_focus_in_event_t &event);
    bool grantMayCome() const;
    void handBack();
    bool handingBack() const;
    void endHandBack();
    void waitForClientListAndFollow();
    bool isAnotherProgram(xcb_window_t focus) const;
    void mapped(xcb_window_t id);
    void keepQtsActivationOff(QWindow *window);
    void endQtsActivationOff();
    void watchClose(QWindow *window);
    void cameBack(xcb_window_t focused);

    XDisplay &m_display;
    xcb_connection_t *m_connection;
    std::function<QWidget *()> m_entry;
    xcb_get_input_focus_cookie_t m_look {};
    // A look wanted, not asked yet.
    bool m_lookDue = false;
    bool m_looking = false;
    // The last look asked, by its request's number, until a focus event told more.
    bool m_lookCounts = false;
    uint16_t m_lookSequence = 0;
    // The last focus event told the focus on a window whose focus-out is told here: the
    // till's or another program's the manager lists.
    bool m_focusKnown = false;
    bool m_elsewhere = false;
    // Where the focus went, as last looked up or told (another program's window).
    xcb_window_t m_focus = XCB_NONE;
    uint8_t m_focusRevert = XCB_INPUT_FOCUS_POINTER_ROOT;
    QSet<QWindow *> m_watched;
    // The focus's coming to the till's window, as the display stamped it or later: that of the
    // till's own move, or the display's time told after the focus-in; none before.
    xcb_timestamp_t m_focusTime = XCB_CURRENT_TIME;
    int m_timesAsked = 0;
    // The till's own move not yet seen arrive, by the number of its request.
    struct OwnMove
    {
        xcb_window_t to = XCB_NONE;
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        uint16_t sequence = 0;
    };
    OwnMove m_ownMove;
    // A request asked this long before the cashier's switch is read may still be granted
    // after it; the other program's window is back this soon after it is asked for again.
    static constexpr qint64 AskedMs = 1000;
    static constexpr qint64 HandBackMs = 500;
    // Older than any move of the focus the display keeps: a request stamped so is ignored.
    static constexpr xcb_timestamp_t DaysBackMs = 0x40000000;
    QSet<xcb_window_t> m_others;
    QElapsedTimer m_clock;
    struct Ask
    {
        qint64 at = 0;
        // The number of the request just before Qt's own: a focus event the display sent
        // past it came after the manager was sent the request.
        uint16_t after = 0;
        // The window had the focus since: no switch to come can be undone by it.
        bool granted = false;
    };
    QHash<xcb_window_t, Ask> m_asked;
    xcb_window_t m_handingBackTo = XCB_NONE;
    qint64 m_handingBackSince = 0;
    std::vector<PutOff> m_putOff;
    // Qt's activation of a window kept off while it handles the event read last.
    struct KeptOff
    {
        QPointer<QWindow> window;
        Qt::WindowFlags flags;
        xcb_timestamp_t stamp = XCB_CURRENT_TIME;
    };
    KeptOff m_keptOff;
};

} // namespace zem::ui

#endif
