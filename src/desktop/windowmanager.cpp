#include "desktop/windowmanager.h"

#include <QCoreApplication>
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

QEvent::Type frameEdgesChangeEvent()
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

} // namespace zem::ui
