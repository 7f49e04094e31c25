#include "desktop/windowmanager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#ifdef ZEM_HAVE_XCB
#include "desktop/xdisplay.h"
#endif

namespace zem::ui {

bool windowManagerDrawsCaptions()
{
    const QString platform = QGuiApplication::platformName();
#ifdef ZEM_HAVE_XCB
    if (platform == QLatin1String("xcb")) {
        const XDisplay *display = XDisplay::instance();
        return display && display->managerWindow() != XCB_NONE;
    }
#endif
    // These always frame a window; offscreen, framebuffer and the like never do.
    return platform.startsWith(QLatin1String("wayland")) || platform == QLatin1String("windows")
        || platform == QLatin1String("cocoa");
}

// Qt takes a window out of that state to move or resize it, and the place it read may be
// older than the frame, so it is left alone.
bool placedByManager(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    const Qt::WindowStates states
        = window->windowState() | (handle ? handle->windowStates() : Qt::WindowNoState);
    return states & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

QRect placeOnScreen(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->geometry() : window->geometry();
}

QRect frameOnScreen(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameGeometry() : window->frameGeometry();
}

void setPlaceOnScreen(QWidget *window, const QRect &place)
{
    if (QWindow *handle = window->windowHandle())
        handle->setGeometry(place);
    else
        window->setGeometry(place);
}

namespace {

// A report of the manager on a till window: its place, its map or its frame's edges (the
// last step of a restore or of its placing, with no move or resize for Qt to report).
// Posted: Qt takes the place and the edges from the same batch of events before it.
class FramingReport : public QEvent
{
public:
    FramingReport(Type type, uint16_t sequence, bool edges)
        : QEvent(type)
        , sequence(sequence)
        , edges(edges)
    {
    }
    // The number of the till's last request the display had read when it sent the report.
    const uint16_t sequence;
    // The frame's edges changed.
    const bool edges;
};

// The type of the reports, none off X. The first call sets their following up.
QEvent::Type followFraming()
{
#ifdef ZEM_HAVE_XCB
    static const QEvent::Type type = [] {
        XDisplay *display = XDisplay::instance();
        if (!display)
            return QEvent::None;
        const auto reportType = QEvent::Type(QEvent::registerEventType());
        display->framing = [reportType](xcb_window_t id, uint16_t sequence, bool edges) {
            if (QWidget *window = QWidget::find(WId(id)))
                QCoreApplication::postEvent(window, new FramingReport(reportType, sequence, edges));
        };
        return reportType;
    }();
    return type;
#else
    return QEvent::None;
#endif
}

// The number of the last request sent; 0 off X (nothing is told older then).
uint16_t lastRequest()
{
#ifdef ZEM_HAVE_XCB
    if (XDisplay *display = XDisplay::instance())
        return display->lastRequest();
#endif
    return 0;
}

QSize roomFor(const QWidget *window, const QMargins &edges)
{
    return window->screen()->availableGeometry().size()
        - QSize(edges.left() + edges.right(), edges.top() + edges.bottom());
}

// The place that puts the window's frame on the screen; the place itself when unframed.
QRect fittedPlace(const QWidget *window, const QRect &place, const QMargins &edges)
{
    if (edges.isNull())
        return place;
    const QRect screen = window->screen()->availableGeometry();
    const QRect frame = place.marginsAdded(edges);
    const QSize fits
        = place.size().boundedTo(roomFor(window, edges)).expandedTo(window->minimumSize());
    const QSize framed = fits.grownBy(edges);
    const QPoint onScreen(qBound(screen.left(), frame.left(), screen.right() + 1 - framed.width()),
        qBound(screen.top(), frame.top(), screen.bottom() + 1 - framed.height()));
    return {onScreen + QPoint(edges.left(), edges.top()), fits};
}

// The widget's own place too: a largest size narrowed next then needs no resize, a request of
// its own. As the display's move, not the program's: a dialog shown again centres itself.
void askPlace(QWidget *window, const QRect &place)
{
    const bool moved = window->testAttribute(Qt::WA_Moved);
    const bool resized = window->testAttribute(Qt::WA_Resized);
    window->setGeometry(place);
    window->setAttribute(Qt::WA_Moved, moved);
    window->setAttribute(Qt::WA_Resized, resized);
    if (placeOnScreen(window) != place)
        setPlaceOnScreen(window, place);
}

class FrameFitter : public QObject
{
public:
    FrameFitter(QWidget *window, PlaceRule placeRule)
        : QObject(window)
        , m_placeRule(std::move(placeRule))
    {
        setObjectName(QStringLiteral("FormFrameFitter"));
        window->installEventFilter(this);
    }

protected:
    // Placed once shown, where a dialog has centred itself: a move before the show would
    // keep it from centring.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return QObject::eventFilter(watched, event);
        auto *window = static_cast<QWidget *>(watched);
        const QEvent::Type type = event->type();
        if (type == QEvent::HideToParent) {
            m_shown = false;
            m_edgesKnown = false;
            m_waiting = false;
        } else if (type == QEvent::ShowToParent) {
            m_shown = true;
            if (placedByManager(window))
                leaveLargestSize(window);
            else
                fit(window);
        } else if (type == m_framingReport) {
            const auto *report = static_cast<FramingReport *>(event);
            if (m_waiting && int16_t(uint16_t(report->sequence - m_asked)) >= 0)
                m_waiting = false;
            if (report->edges)
                m_edgesKnown = false;
            fitLater(window);
        } else if (type == fitNow()) {
            m_fitPosted = false;
            // Before its map (its exposure) the manager is still framing and placing it; a
            // report older than the place last asked for tells a place superseded.
            const QWindow *handle = window->windowHandle();
            if (m_shown && handle && (handle->isExposed() || m_framingReport == QEvent::None)
                && !m_waiting && !placedByManager(window))
                fit(window);
        } else if (m_shown
            && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate
                || type == QEvent::WindowStateChange)) {
            // A restore is fitted at its move, resize or frame edges; its state's change
            // alone calls for none.
            if (placedByManager(window))
                leaveLargestSize(window);
            else if (m_framingReport == QEvent::None && type != QEvent::WindowStateChange)
                fitLater(window);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Once per batch of events read, after Qt has taken them all: on the latest place.
    void fitLater(QWidget *window)
    {
        if (m_fitPosted)
            return;
        m_fitPosted = true;
        QCoreApplication::postEvent(window, new QEvent(fitNow()));
    }

    static QEvent::Type fitNow()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    // The frame's edges as the manager last told them. Qt reads them again at each move it
    // is told; on X they are kept until the manager tells new ones.
    QMargins edges(const QWidget *window)
    {
        if (m_edgesKnown)
            return m_edges;
        const QRect place = placeOnScreen(window);
        const QRect frame = frameOnScreen(window);
        m_edges = QMargins(place.left() - frame.left(), place.top() - frame.top(),
            frame.right() - place.right(), frame.bottom() - place.bottom());
        m_edgesKnown = m_framingReport != QEvent::None;
        return m_edges;
    }

    // The fit and the place rule in one request. The moves and resizes that causes come back
    // at once: the fit under way finishes them.
    void fit(QWidget *window)
    {
        if (m_fitting)
            return;
        m_fitting = true;
        const QRect place = placeOnScreen(window);
        const QMargins edges = this->edges(window);
        const QRect fitted = fittedPlace(window, place, edges);
        const QRect wanted
            = m_placeRule ? m_placeRule(window, fitted, fitted.marginsAdded(edges)) : fitted;
        if (wanted != place) {
            askPlace(window, wanted);
            m_asked = lastRequest();
            m_waiting = m_framingReport != QEvent::None;
        }
        // Also its largest size, once the window is no larger (else a resize of its own): a
        // manager that places it again holds to that, and a resize it passed over while it
        // placed the window is not left standing.
        m_narrowing = !m_maximizes && (m_narrowing || fitted.size() != place.size());
        const QSize largest = window->maximumSize();
        const QSize room = roomFor(window, edges);
        if (m_narrowing && window->size().boundedTo(room) == window->size()) {
            m_narrowing = false;
            window->setMaximumSize(largest.boundedTo(room).expandedTo(window->minimumSize()));
        }
        if (!m_largest.isValid() && window->maximumSize() != largest)
            m_largest = largest;
        m_fitting = false;
    }

    // Maximized or full screen: a manager holds such a window to its largest size too, so a
    // largest size the fit narrowed is given back (larger: no resize that would take the
    // window out of that state) and no later fit narrows it again.
    void leaveLargestSize(QWidget *window)
    {
        m_maximizes = true;
        m_narrowing = false;
        if (m_largest.isValid())
            window->setMaximumSize(m_largest);
        m_largest = QSize();
    }

    const QEvent::Type m_framingReport = followFraming();
    const PlaceRule m_placeRule;
    bool m_shown = false;
    bool m_fitPosted = false;
    bool m_fitting = false;
    bool m_maximizes = false;
    // A fit made the window smaller; its largest size is narrowed once it is.
    bool m_narrowing = false;
    QMargins m_edges;
    bool m_edgesKnown = false;
    // The place last asked for, by the number of its request; waiting for a report after it.
    uint16_t m_asked = 0;
    bool m_waiting = false;
    // The window's largest size before a fit narrowed it; invalid when none did.
    QSize m_largest;
};

} // namespace

void keepFrameOnScreen(QWidget *window, PlaceRule placeRule)
{
    if (window->findChild<QObject *>(
            QStringLiteral("FormFrameFitter"), Qt::FindDirectChildrenOnly))
        return;
    new FrameFitter(window, std::move(placeRule));
}

} // namespace zem::ui
