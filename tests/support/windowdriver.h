#pragma once

#include <QApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

#include <QWidget>

namespace zemtest {

// Before the application starts: windows are driven offscreen on the till's screen (1024x768,
// no window manager's frame), not on the platform's smaller default one, unless another
// platform is chosen. No display is needed.
void useTillScreen();

// The application of the window tests. It counts the events being handled, so that the driver
// tells a window waiting in its own loop from one whose handler is still running (a handler
// that let events run, as one does after the window it opened has closed).
class TestApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
    // Events being handled on the main thread right now, one inside another.
    static int eventDepth();
};

// Answers the modal windows a flow opens, one after another: each expected window (matched by
// objectName or class name) is found once it is up and active, pictured into $ZEMPOS_SHOTS when
// that names a folder, and handed to its action, which presses keys or buttons so that the
// window's exec() returns. A modal window nobody expected, or one still open long after its
// action, fails the test and is closed so that the test never hangs. While several drivers
// are alive, only the newest one answers.
class WindowDriver : public QObject
{
public:
    using Action = std::function<void(QWidget *window)>;

    explicit WindowDriver(int timeoutMs = 5000);
    ~WindowDriver() override;

    // Queues the answer to the next modal window of that name.
    WindowDriver &expect(const QString &name, Action action);
    // Windows of that name are left alone (they close by themselves, as a progress window).
    WindowDriver &allow(const QString &name);
    // True once every queued window has been answered.
    bool done() const { return m_expected.isEmpty(); }
    // Names of the windows acted on, in order.
    const QStringList &seen() const { return m_seen; }

private:
    void poll();

    struct Expected
    {
        QString name;
        Action action;
    };
    QList<Expected> m_expected;
    QStringList m_allowed;
    QStringList m_seen;
    QTimer m_timer;
    int m_timeoutMs;
    // Guarded: a window opened again often takes the address of the one just gone.
    QPointer<QWidget> m_current;
    // Windows acted on: one that comes back on top when a window it opened has closed is
    // still at work (its action's flow goes on), not a stray.
    QList<QPointer<QWidget>> m_answered;
    qint64 m_currentSince = 0;
    qint64 m_idleSince = 0;
    // The window next in line whose handler is still running, and since when.
    QPointer<QWidget> m_busy;
    qint64 m_busySince = 0;
};

// Saves a picture of the window into $ZEMPOS_SHOTS, when set ("Suite.Test-NNN-name.png").
void saveShot(QWidget *window);

// The control of that objectName inside the window; fails the test when missing.
template<typename Control>
Control *control(QWidget *window, const char *name);

// The window shows its caption inside too, whole, in a strip at its top that no other
// control lies under (seen without a window manager's title bar).
void expectCaptionInside(QWidget *window);
// The window draws an edge of its own, dark on its left, right and bottom sides, so it
// stands off the window below it without a window manager's frame.
void expectEdge(QWidget *window);

// Presses a key on the widget that has the focus in the window.
void pressKey(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void typeText(QWidget *window, const QString &text);

// Runs the event loop until the condition holds or the time is up; the condition's last value.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

} // namespace zemtest

#include <gtest/gtest.h>

template<typename Control>
Control *zemtest::control(QWidget *window, const char *name)
{
    auto *found = window->findChild<Control *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no control " << name << " in "
                              << window->objectName().toStdString();
    return found;
}
