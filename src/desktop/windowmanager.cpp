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

QRect frameOnScreen(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? window->geometry().marginsAdded(handle->frameMargins()) : window->geometry();
}

void fitFrameOnScreen(QWidget *window, LargestSize largest)
{
    const QRect frame = frameOnScreen(window);
    if (!window->isWindow() || frame == window->geometry() || placedByManager(window))
        return;
    const QPoint inFrame = window->geometry().topLeft() - frame.topLeft();
    const QRect screen = window->screen()->availableGeometry();
    const QSize edges = frame.size() - window->size();
    const QSize room = screen.size() - edges;
    const QSize fits = window->size().boundedTo(room);
    if (fits != window->size()) {
        // Also its largest size: a manager that places it again holds to that, and a
        // resize it passed over while it placed the window is not left standing.
        if (largest == LargestSize::Narrowed) {
            window->setMaximumSize(
                window->maximumSize().boundedTo(room).expandedTo(window->minimumSize()));
        }
        window->resize(fits);
    }
    const QSize framed = window->size() + edges;
    const QPoint onScreen(qBound(screen.left(), frame.left(), screen.right() + 1 - framed.width()),
        qBound(screen.top(), frame.top(), screen.bottom() + 1 - framed.height()));
    // The window's own place: a move would count the frame's edges the widget kept.
    if (onScreen != frame.topLeft())
        window->setGeometry(QRect(onScreen + inFrame, window->size()));
}

} // namespace zem::ui
