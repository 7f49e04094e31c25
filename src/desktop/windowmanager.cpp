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

// The event a till window is sent once the manager has changed the edges of its frame: on X
// it does so after it moved or resized the window, as the last step of a restore or of its
// placing, with no move or resize for Qt to report. The first call sets the following up.
QEvent::Type followFrameEdges()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
#ifdef ZEM_HAVE_XCB
    static const bool followed = [] {
        XDisplay *display = XDisplay::instance();
        if (display) {
            // Posted: Qt reads the new edges only after this filter has seen the event.
            display->frameEdges = [](xcb_window_t id) {
                if (QWidget *window = QWidget::find(WId(id)))
                    QCoreApplication::postEvent(window, new QEvent(type));
            };
        }
        return display != nullptr;
    }();
    Q_UNUSED(followed);
#endif
    return type;
}

// What a fit that makes a window smaller does to its largest size.
enum class LargestSize {
    // Narrowed to the room: a manager that places the window again holds to that.
    Narrowed,
    // Left as it is: a window the manager maximizes must fill the work area again.
    Kept,
};

// Nothing before the window is framed, nor a window the manager places itself.
void fitFrameOnScreen(QWidget *window, LargestSize largest)
{
    const QRect place = placeOnScreen(window);
    const QRect frame = frameOnScreen(window);
    if (!window->isWindow() || frame == place || placedByManager(window))
        return;
    const QRect screen = window->screen()->availableGeometry();
    const QSize edges = frame.size() - place.size();
    const QSize room = screen.size() - edges;
    const QSize fits = place.size().boundedTo(room).expandedTo(window->minimumSize());
    // Also its largest size: a manager that places it again holds to that, and a resize it
    // passed over while it placed the window is not left standing.
    if (fits != place.size() && largest == LargestSize::Narrowed) {
        window->setMaximumSize(
            window->maximumSize().boundedTo(room).expandedTo(window->minimumSize()));
    }
    const QSize framed = fits + edges;
    const QPoint onScreen(qBound(screen.left(), frame.left(), screen.right() + 1 - framed.width()),
        qBound(screen.top(), frame.top(), screen.bottom() + 1 - framed.height()));
    const QRect fitted(onScreen + (place.topLeft() - frame.topLeft()), fits);
    if (fitted != placeOnScreen(window))
        setPlaceOnScreen(window, fitted);
}

class FrameFitter : public QObject
{
public:
    FrameFitter(QWidget *window, std::function<void(QWidget *)> afterFit)
        : QObject(window)
        , m_afterFit(std::move(afterFit))
    {
        setObjectName(QStringLiteral("FormFrameFitter"));
        window->installEventFilter(this);
    }

protected:
    // Placed once shown, where a dialog has centred itself: a move before the show would
    // keep it from centring.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent()) {
            const QEvent::Type type = event->type();
            if (type == QEvent::HideToParent)
                m_shown = false;
            else if (type == QEvent::ShowToParent)
                m_shown = true;
            auto *window = static_cast<QWidget *>(watched);
            if (m_shown
                && (type == QEvent::ShowToParent || type == QEvent::Move || type == QEvent::Resize
                    || type == QEvent::WindowActivate || type == QEvent::WindowStateChange
                    || type == m_frameEdgesChange)) {
                // A restore is fitted at its move, resize or frame edges; its state's change
                // alone calls for none.
                if (placedByManager(window))
                    leaveLargestSize(window);
                else if (type != QEvent::WindowStateChange)
                    fit(window);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A resize the fit causes itself (a narrowed largest size) comes back at once: the fit
    // under way finishes it.
    void fit(QWidget *window)
    {
        if (m_fitting)
            return;
        m_fitting = true;
        const QSize largest = window->maximumSize();
        fitFrameOnScreen(window, m_maximizes ? LargestSize::Kept : LargestSize::Narrowed);
        if (!m_largest.isValid() && window->maximumSize() != largest)
            m_largest = largest;
        if (m_afterFit)
            m_afterFit(window);
        m_fitting = false;
    }

    // Maximized or full screen: a manager holds such a window to its largest size too, so a
    // largest size the fit narrowed is given back (larger: no resize that would take the
    // window out of that state) and no later fit narrows it again.
    void leaveLargestSize(QWidget *window)
    {
        m_maximizes = true;
        if (m_largest.isValid())
            window->setMaximumSize(m_largest);
        m_largest = QSize();
    }

    const QEvent::Type m_frameEdgesChange = followFrameEdges();
    const std::function<void(QWidget *)> m_afterFit;
    bool m_shown = false;
    bool m_fitting = false;
    bool m_maximizes = false;
    // The window's largest size before a fit narrowed it; invalid when none did.
    QSize m_largest;
};

} // namespace

void keepFrameOnScreen(QWidget *window, std::function<void(QWidget *)> afterFit)
{
    if (window->findChild<QObject *>(
            QStringLiteral("FormFrameFitter"), Qt::FindDirectChildrenOnly))
        return;
    new FrameFitter(window, std::move(afterFit));
}

} // namespace zem::ui
