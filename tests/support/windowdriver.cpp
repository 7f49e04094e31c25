#include "support/windowdriver.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace zemtest {

namespace {

int shotNumber = 0;

bool matches(QWidget *window, const QString &name)
{
    return window->objectName() == name
        || QString::fromLatin1(window->metaObject()->className()) == name;
}

QWidget *openModal()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible())
        return modal;
    return nullptr;
}

void closeStray(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

} // namespace

WindowDriver::WindowDriver(int timeoutMs)
    : m_timeoutMs(timeoutMs)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &WindowDriver::poll);
    m_timer.start();
    m_idleSince = QDateTime::currentMSecsSinceEpoch();
}

WindowDriver::~WindowDriver()
{
    for (const Expected &expected : m_expected)
        ADD_FAILURE() << "window never opened: " << expected.name.toStdString();
}

WindowDriver &WindowDriver::expect(const QString &name, Action action)
{
    m_expected.append({name, std::move(action)});
    return *this;
}

WindowDriver &WindowDriver::allow(const QString &name)
{
    m_allowed.append(name);
    return *this;
}

void WindowDriver::poll()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QWidget *modal = openModal();
    if (!modal) {
        m_current = nullptr;
        return;
    }
    for (const QString &name : std::as_const(m_allowed)) {
        if (matches(modal, name))
            return;
    }
    if (modal == m_current) {
        if (now - m_currentSince > m_timeoutMs) {
            ADD_FAILURE() << "window still open after its answer: "
                          << modal->objectName().toStdString();
            m_current = nullptr;
            closeStray(modal);
        }
        return;
    }
    if (m_answered.contains(modal)
        && (m_expected.isEmpty() || !matches(modal, m_expected.first().name))) {
        // A window answered before, on top again while it finishes its work (a payment
        // window completing after its card window): it has the same time to close.
        m_current = modal;
        m_currentSince = now;
        return;
    }
    if (m_expected.isEmpty() || !matches(modal, m_expected.first().name)) {
        // Give a window a moment to be replaced before calling it a stray.
        if (now - m_idleSince < 200) {
            return;
        }
        ADD_FAILURE() << "unexpected window: " << modal->objectName().toStdString() << " ("
                      << modal->metaObject()->className() << "), expected "
                      << (m_expected.isEmpty() ? std::string("none")
                                               : m_expected.first().name.toStdString());
        closeStray(modal);
        return;
    }
    // Wait until it is the active window, so that keys reach its focused control.
    if (QApplication::activeWindow() != modal) {
        modal->activateWindow();
        return;
    }
    const Expected expected = m_expected.takeFirst();
    m_current = modal;
    m_currentSince = now;
    m_idleSince = now;
    m_answered.append(modal);
    m_seen.append(expected.name);
    // Let the window's activation handlers run before acting.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    saveShot(modal);
    expected.action(modal);
    m_idleSince = QDateTime::currentMSecsSinceEpoch();
}

void saveShot(QWidget *window)
{
    const QString folder = qEnvironmentVariable("ZEMPOS_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString name = window->objectName().isEmpty()
        ? QString::fromLatin1(window->metaObject()->className())
        : window->objectName();
    window->grab().save(QDir(folder).filePath(
        QStringLiteral("%1-%2.png").arg(++shotNumber, 3, 10, QLatin1Char('0')).arg(name)));
}

void pressKey(QWidget *window, int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void typeText(QWidget *window, const QString &text)
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClicks(target, text);
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    const qint64 end = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
    while (!condition()) {
        if (QDateTime::currentMSecsSinceEpoch() > end)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

} // namespace zemtest
