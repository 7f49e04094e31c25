#include "support/windowdriver.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zemtest {

void useTillScreen()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZEM_TILL_SCREEN);
}

namespace {

int shotNumber = 0;

int eventDepthNow = 0;

// The event depth at which a window was last shown: exec() runs its loop one level below.
const char *const ShownAtProperty = "zemtestShownAt";

// How long a window whose handler keeps running is waited for before it is answered all the
// same (a window answered while it waits on something of its own, as a wait window).
constexpr qint64 BusyGraceMs = 3000;

// Drivers alive, oldest first: only the newest answers, so that an older one left in scope
// never takes the newer one's windows for strays.
QList<const WindowDriver *> liveDrivers;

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

bool TestApplication::notify(QObject *receiver, QEvent *event)
{
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    ++eventDepthNow;
    const auto leave = qScopeGuard([] { --eventDepthNow; });
    if (event->type() == QEvent::Show && !event->spontaneous() && receiver->isWidgetType()
        && static_cast<QWidget *>(receiver)->isWindow())
        receiver->setProperty(ShownAtProperty, eventDepthNow);
    return QApplication::notify(receiver, event);
}

int TestApplication::eventDepth()
{
    return eventDepthNow;
}

WindowDriver::WindowDriver(int timeoutMs)
    : m_timeoutMs(timeoutMs)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &WindowDriver::poll);
    m_timer.start();
    m_idleSince = QDateTime::currentMSecsSinceEpoch();
    liveDrivers.append(this);
}

WindowDriver::~WindowDriver()
{
    liveDrivers.removeOne(this);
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
    if (liveDrivers.isEmpty() || liveDrivers.last() != this) {
        m_idleSince = now;
        return;
    }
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
    // Wait until it is the active window, so that keys reach its focused control; a till
    // window's activation handler runs only then and may put another window over it.
    if (QApplication::activeWindow() != modal && !m_answered.contains(modal)) {
        modal->activateWindow();
        m_idleSince = now;
        return;
    }
    if (m_expected.isEmpty() || !matches(modal, m_expected.first().name)) {
        if (m_answered.contains(modal)) {
            if (now - m_idleSince > m_timeoutMs) {
                ADD_FAILURE() << "window still open after its answer: "
                              << modal->objectName().toStdString();
                closeStray(modal);
            }
            return;
        }
        // Give a window a moment to be replaced before calling it a stray.
        if (now - m_idleSince < 200) {
            return;
        }
        const auto *box = qobject_cast<QMessageBox *>(modal);
        ADD_FAILURE() << "unexpected window: " << modal->objectName().toStdString() << " ("
                      << modal->metaObject()->className() << ")"
                      << (box ? " \"" + box->text().toStdString() + '"' : std::string())
                      << ", expected "
                      << (m_expected.isEmpty() ? std::string("none")
                                               : m_expected.first().name.toStdString());
        closeStray(modal);
        return;
    }
    // Its handler is still running (it let events run): answer once that is over, so that
    // the action sees what the handler did.
    const QVariant shownAt = modal->property(ShownAtProperty);
    if (shownAt.isValid() && TestApplication::eventDepth() > shownAt.toInt()) {
        if (m_busy != modal) {
            m_busy = modal;
            m_busySince = now;
        }
        if (now - m_busySince < BusyGraceMs)
            return;
    }
    m_busy = nullptr;
    const Expected expected = m_expected.takeFirst();
    m_current = modal;
    m_currentSince = now;
    m_idleSince = now;
    m_seen.append(expected.name);
    m_answered.removeAll(nullptr);
    m_answered.append(modal);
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
    // Tests run side by side share the folder: each names its pictures after itself.
    QString test;
    if (const auto *info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        test = QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.')
            + QString::fromLatin1(info->name()) + QLatin1Char('-');
        test.replace(QLatin1Char('/'), QLatin1Char('_'));
    }
    window->grab().save(QDir(folder).filePath(QStringLiteral("%1%2-%3.png")
                                                  .arg(test)
                                                  .arg(++shotNumber, 3, 10, QLatin1Char('0'))
                                                  .arg(name)));
}

void expectCaptionInside(QWidget *window)
{
    auto *strip = window->findChild<QLabel *>(
        QStringLiteral("FormCaptionLbl"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(strip, nullptr) << window->objectName().toStdString();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->text(), window->windowTitle());
    EXPECT_EQ(strip->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(strip->width(), window->width());
    EXPECT_LE(strip->fontMetrics().horizontalAdvance(strip->text()) + strip->indent(),
        strip->contentsRect().width())
        << "the caption is cut";
    // Drawn as a strip of its own: the text stands off the strip's background.
    const QColor back = strip->grab().toImage().pixelColor(1, 1);
    EXPECT_GT(std::abs(back.lightness() - strip->palette().color(QPalette::WindowText).lightness()),
        120)
        << back.name().toStdString();
    for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child == strip || !child->isVisible())
            continue;
        EXPECT_GT(child->y(), strip->geometry().bottom()) << child->objectName().toStdString();
    }
}

void expectEdge(QWidget *window)
{
    const QImage picture = window->grab().toImage();
    const int w = picture.width();
    const int h = picture.height();
    const struct
    {
        const char *side;
        QPoint at;
    } sides[] = {{"left", {0, h / 2}}, {"right", {w - 1, h / 2}}, {"bottom", {w / 2, h - 1}}};
    const int back = window->palette().color(QPalette::Window).lightness();
    for (const auto &side : sides) {
        const QColor edge = picture.pixelColor(side.at);
        EXPECT_GT(back - edge.lightness(), 100)
            << window->objectName().toStdString() << " " << side.side << " "
            << edge.name().toStdString();
    }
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
