// Another program on the till's display, for the tests that check the till takes only its
// own keys.
// - no argument: a window "other-client" with one entry box; each change of its text is
//   printed as one line, and each time its window gains or loses the display's focus
//   "#focus in" or "#focus out".
// - --grab MS: an active grab of the whole keyboard (the root window), as a screen locker
//   takes it, tried every 20 ms for MS milliseconds: "grabbed <ms>" once it succeeded (then
//   let go, exit 0), "refused" when it never did (exit 1), "unsupported" without X (exit 2).
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#ifdef ZEM_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstdio>
#include <cstdlib>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

#ifdef ZEM_HAVE_XCB
bool grabKeyboard()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    const xcb_screen_t *screen
        = connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data : nullptr;
    if (!screen)
        return false;
    xcb_grab_keyboard_reply_t *reply = xcb_grab_keyboard_reply(connection,
        xcb_grab_keyboard(connection, 0, screen->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
            XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    if (grabbed) {
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
    return grabbed;
}
#endif

#ifdef ZEM_HAVE_XCB
// Read from the display itself: Qt reports a loss of the focus only once it lasted a while,
// and a window that takes the focus for a few milliseconds could take keys typed here.
class FocusSayer : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT)
            return false;
        const auto *focus = reinterpret_cast<const xcb_focus_in_event_t *>(event);
        // A grab takes the keys for a moment (a manager's key binding) and gives them back.
        const bool grab
            = focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB;
        if (!grab && focus->detail != XCB_NOTIFY_DETAIL_INFERIOR
            && focus->detail != XCB_NOTIFY_DETAIL_POINTER)
            say(kind == XCB_FOCUS_IN ? QStringLiteral("#focus in") : QStringLiteral("#focus out"));
        return false;
    }
};
#endif

int tryGrab(QApplication &application, int forMs)
{
#ifdef ZEM_HAVE_XCB
    if (!qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        say(QStringLiteral("unsupported"));
        return 2;
    }
    QElapsedTimer trying;
    trying.start();
    QTimer attempt;
    attempt.setInterval(20);
    QObject::connect(&attempt, &QTimer::timeout, &application, [&] {
        const qint64 elapsed = trying.elapsed();
        if (grabKeyboard()) {
            say(QStringLiteral("grabbed %1").arg(elapsed));
            application.exit(0);
        } else if (elapsed >= forMs) {
            say(QStringLiteral("refused"));
            application.exit(1);
        }
    });
    attempt.start();
    return application.exec();
#else
    Q_UNUSED(application);
    Q_UNUSED(forMs);
    say(QStringLiteral("unsupported"));
    return 2;
#endif
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.value(1) == QLatin1String("--grab"))
        return tryGrab(application, arguments.value(2).toInt());

#ifdef ZEM_HAVE_XCB
    FocusSayer focusSayer;
    application.installNativeEventFilter(&focusSayer);
#endif
    QWidget window;
    window.setWindowTitle(QStringLiteral("other-client"));
    auto *layout = new QVBoxLayout(&window);
    auto *entry = new QLineEdit(&window);
    layout->addWidget(entry);
    QObject::connect(entry, &QLineEdit::textChanged, &window, [](const QString &text) { say(text); });
    // Small, in a corner clear of the till's middle, and wholly on its screen.
    window.setGeometry(40, 60, 320, 80);
    window.show();
    return application.exec();
}
