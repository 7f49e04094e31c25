#include "foundation/settings.h"
#include "support/keymodel.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QLockFile>
#include <QMargins>
#include <QProcess>
#include <QRandomGenerator>
#include <QRect>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// In a case of a fixture below: openbox on the display from here on, else the case is
// skipped (failed under CI, whose machine must have it).
#define ZEM_START_WINDOW_MANAGER_OR_SKIP()                                                         \
    do {                                                                                           \
        if (!startWindowManager())                                                                 \
            ZEM_SKIP_OR_FAIL_IN_CI("openbox missing (Debian: apt-get install openbox)");           \
    } while (false)

// A cashier at the built program on a real X display: Xvfb at the till's 1024x768 with no
// window manager (a till often runs the program alone on X), every key typed with xdotool.
namespace {

const QRect TillScreen(0, 0, 1024, 768);
// Generous: on two loaded cores a Qt program takes seconds to start and a window to come.
constexpr int WindowWaitMs = 30000;
constexpr int StepWaitMs = 20000;

// A process stopped (SIGSTOP) for a step goes on at the step's end, a failed one's too.
struct GoesOnAtEnd
{
    pid_t pid;
    ~GoesOnAtEnd() { ::kill(pid, SIGCONT); }
};

// The program's window titles.
const QString LogOnTitle = QStringLiteral("로그온 \\[1\\]");
const QString MainTitle = QStringLiteral("^ZemPos ");
const QString CodeBoxTitle = QStringLiteral("^포스설정작업$");
const QString SettingsTitle = QStringLiteral("^포스 설정 작업$");
const QString PaymentTitle = QStringLiteral("^계산하기$");
const QString CardTitle = QStringLiteral("^카드승인");
const QString PrintChoiceTitle = QStringLiteral("^영수증 출력 선택$");
const QString HeldListTitle = QStringLiteral("^대기 전표 조회$");
const QString ApprovalWaitTitle = QStringLiteral("^카드승인 \\(IC\\)$");
const QString GoodsRegistrationTitle = QStringLiteral("^상품신규등록$");

// Action-log kinds (PosLogs.PlgSel) the steps wait on.
constexpr int LogSale = 1;
constexpr int LogChange = 2;
constexpr int LogDelete = 3;
constexpr int LogHold = 4;
constexpr int LogHoldRestore = 5;
constexpr int LogStart = 91;

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    const qint64 end = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
    while (!condition()) {
        if (QDateTime::currentMSecsSinceEpoch() > end)
            return condition();
        QThread::msleep(100);
    }
    return true;
}

struct XWindow
{
    QString id;
    QString title;
    QRect geometry;
};

class XDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        startLoad();
        m_xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (m_xvfb.isEmpty() || m_xdotool.isEmpty())
            ZEM_SKIP_OR_FAIL_IN_CI(
                "Xvfb or xdotool missing (Debian: apt-get install xvfb xdotool)");
        ASSERT_TRUE(m_home.isValid());
        qputenv("ZEMPOS_HOME", m_home.path().toLocal8Bit());
        m_shots = qEnvironmentVariable("ZEMPOS_SHOTS");
        if (!m_shots.isEmpty())
            QDir().mkpath(m_shots);

        ASSERT_TRUE(startServer()) << "no display of its own accepts a connection";

        QProcess demo;
        demo.start(QStringLiteral(ZEM_DEMOSHOP_PROGRAM), {});
        ASSERT_TRUE(demo.waitForFinished(60000));
        ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();

        // The card network's stand-in on a free port, and the settings pointed at it.
        if (!m_ownAgent)
            return;
        ASSERT_NO_FATAL_FAILURE(startAgent({QStringLiteral("--port"), QStringLiteral("0")}));
        ASSERT_TRUE(SaveSetupValues(zem::SetupApplication, zem::SetupSection,
            {{QStringLiteral("giSetKiccPort"), m_agentPort},
                {QStringLiteral("giSetVanWait"), QStringLiteral("30")}}));
    }

    // The card network's stand-in with these options; the port it took is kept.
    void startAgent(const QStringList &options)
    {
        m_agent.start(QStringLiteral(ZEM_KICCAGENT_PROGRAM), options);
        ASSERT_TRUE(m_agent.waitForStarted(10000));
        ASSERT_TRUE(waitForLine(m_agent)) << "the KICC stand-in names no port";
        m_agentPort = QString::fromLatin1(m_agent.readLine().trimmed().split(' ').value(1));
        ASSERT_FALSE(m_agentPort.isEmpty());
    }

    // The stand-in answers on the same port from now on as the options say.
    void restartAgent(const QStringList &options)
    {
        m_agent.terminate();
        ASSERT_TRUE(m_agent.waitForFinished(10000));
        ASSERT_NO_FATAL_FAILURE(startAgent(QStringList {QStringLiteral("--port"), m_agentPort} + options));
    }

    void TearDown() override
    {
        for (QProcess *process : {&m_program, &m_manager, &m_agent, &m_server}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(10000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        // The next case reads its own home folder's databases, never these.
        for (const QString &name : QSqlDatabase::connectionNames()) {
            if (name.startsWith(QLatin1String("xdisplay")))
                QSqlDatabase::removeDatabase(name);
        }
        qunsetenv("ZEMPOS_HOME");
        stopLoad();
    }

    // ZEMPOS_X_LOAD=N: N busy loops beside the case for its whole length, as on a loaded till,
    // where the races between the till, the display and another program show.
    void startLoad()
    {
        const int loops = qEnvironmentVariableIntValue("ZEMPOS_X_LOAD");
        m_loadStop = false;
        for (int i = 0; i < loops; ++i) {
            m_load.emplace_back([this] {
                volatile unsigned spin = 0;
                while (!m_loadStop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
        }
    }

    void stopLoad()
    {
        m_loadStop = true;
        for (std::thread &loop : m_load)
            loop.join();
        m_load.clear();
    }

    // Openbox on the display, as a till with a desktop runs it; false when not installed.
    bool startWindowManager()
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            return false;
        m_manager.setProcessEnvironment(displayEnvironment());
        // Why it would not manage the display is its own to say.
        m_manager.setProcessChannelMode(QProcess::ForwardedChannels);
        m_manager.start(openbox, {QStringLiteral("--sm-disable")});
        EXPECT_TRUE(m_manager.waitForStarted(10000)) << "openbox does not start";
        // The desktops are announced once it manages the screen.
        EXPECT_TRUE(waitFor(
            [&] {
                bool ok = false;
                xdotool({QStringLiteral("get_num_desktops")}, 10000, &ok);
                return ok;
            },
            StepWaitMs))
            << "openbox does not manage the display";
        return true;
    }

    // The log-on window of a till just started holds the display's focus, which it gets as it
    // maps: keys typed before that (a while on a loaded machine) reach no window of the till.
    void waitLogOnFocus()
    {
        ASSERT_TRUE(waitFor(
            [&] {
                const QString id = windowNamed(LogOnTitle);
                return !id.isEmpty() && focusedWindow() == id;
            },
            WindowWaitMs))
            << "the log-on window does not get the display's focus" << shownNow();
    }

    // The demo cashier's log-on typed from the ID box: the ID, the password, then "확인".
    void typeLogOn()
    {
        key(QStringLiteral("ctrl+a"));
        type(QStringLiteral("demo"));
        key(QStringLiteral("Return"));
        type(QStringLiteral("1234"));
        key(QStringLiteral("Return")); // to the button "확인"
        key(QStringLiteral("Return"));
    }

    // The customer history: the work menu (작업), its seventh item.
    void openCustomerHistory()
    {
        key(QStringLiteral("alt+m"));
        for (int i = 0; i < 6; ++i)
            key(QStringLiteral("Down"));
        key(QStringLiteral("Return"));
    }

    // Xvfb on a display of its own, once it accepts connections: a number far above those
    // started by hand, with no lock file, no socket and nobody answering there; another one
    // when a server started meanwhile takes it, or when this one never answers.
    bool startServer()
    {
        for (int attempt = 0; attempt < 12; ++attempt) {
            const int number = QRandomGenerator::global()->bounded(200, 2000);
            m_display = u':' + QString::number(number);
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
                || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
                || !displayAnswers().isNull())
                continue;
            m_server.setProgram(m_xvfb);
            // No reset when the last client leaves: a program connecting meanwhile (after
            // a probe here) would find no display. No auto-repeat: on a loaded machine
            // xdotool can hold a key longer than the repeat delay, and the display typed it
            // again (the other program got "34444567" of "34567").
            m_server.setArguments({m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-noreset"), QStringLiteral("-r")});
            m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            if (!m_serverEnvironment.isEmpty())
                m_server.setProcessEnvironment(m_serverEnvironment);
            m_server.start();
            if (!m_server.waitForStarted(10000))
                continue;
            // Its answer counts only while it runs and holds the display's lock: one that
            // lost the number to another server has ended or is ending.
            const bool ready = waitFor(
                [&] {
                    return m_server.state() != QProcess::Running
                        || (displayAnswers() == "1024 768" && ownsDisplay(number));
                },
                StepWaitMs);
            if (ready && m_server.state() == QProcess::Running && ownsDisplay(number))
                return true;
            m_server.kill();
            m_server.waitForFinished(5000);
        }
        return false;
    }

    // The display's lock file names this test's server.
    bool ownsDisplay(int number)
    {
        QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
        return m_server.state() == QProcess::Running && lock.open(QIODevice::ReadOnly)
            && lock.readAll().trimmed().toLongLong() == m_server.processId();
    }

    // The size of the display's screen when a client can connect to it now; null when not.
    QByteArray displayAnswers()
    {
        bool ok = false;
        const QByteArray size = xdotool({QStringLiteral("getdisplaygeometry")}, 5000, &ok);
        return ok ? size.trimmed() : QByteArray();
    }

    static bool waitForLine(QProcess &process)
    {
        const qint64 end = QDateTime::currentMSecsSinceEpoch() + 20000;
        while (!process.canReadLine()) {
            const qint64 left = end - QDateTime::currentMSecsSinceEpoch();
            if (left <= 0 || process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(int(left));
        }
        return true;
    }

    QProcessEnvironment displayEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        environment.insert(QStringLiteral("ZEMPOS_HOME"), m_home.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return environment;
    }

    // xdotool on the display: its output, empty when it failed or ran out of time.
    QByteArray xdotool(const QStringList &arguments, int timeoutMs = 10000, bool *ok = nullptr,
        QByteArray *errors = nullptr)
    {
        return onDisplay(m_xdotool, arguments, timeoutMs, ok, errors);
    }

    // A tool run on the display: its output, empty when it failed or ran out of time.
    QByteArray onDisplay(const QString &program, const QStringList &arguments,
        int timeoutMs = 10000, bool *ok = nullptr, QByteArray *errors = nullptr)
    {
        QProcess tool;
        tool.setProcessEnvironment(displayEnvironment());
        tool.start(program, arguments);
        const bool finished = tool.waitForFinished(timeoutMs);
        if (!finished) {
            tool.kill();
            tool.waitForFinished(5000);
        }
        if (ok)
            *ok = finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
        if (errors)
            *errors = tool.readAllStandardError();
        return finished ? tool.readAllStandardOutput() : QByteArray();
    }

    // The window holding the display's focus, as xdotool names it.
    QString focusedWindow()
    {
        return QString::fromLatin1(xdotool({QStringLiteral("getwindowfocus")}).trimmed());
    }

    // Keys as typed on the keyboard, to whatever holds the focus.
    void type(const QString &text)
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
    void key(const QString &keys)
    {
        xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
    }

    // The first visible window whose title matches, once it is there; empty after the wait.
    QString waitWindow(const QString &title, int timeoutMs = WindowWaitMs)
    {
        QString id;
        waitFor(
            [&] {
                id = windowNamed(title);
                return !id.isEmpty();
            },
            timeoutMs);
        if (!id.isEmpty())
            checkWindows();
        return id;
    }

    // The first visible window whose title matches; empty for none.
    QString windowNamed(const QString &title)
    {
        const QRegularExpression pattern(title);
        for (const XWindow &window : windows()) {
            if (pattern.match(window.title).hasMatch())
                return window.id;
        }
        return QString();
    }

    bool visible(const QString &title) { return !windowNamed(title).isEmpty(); }

    // The program's windows on the screen, an open menu among them.
    qint64 programWindows() { return programWindowIds().size(); }

    QList<QByteArray> programWindowIds()
    {
        return visibleWindows({QStringLiteral("--class"), QStringLiteral("^ZemPos$")});
    }

    // The visible windows xdotool's search finds. The search dies of an X error, with
    // nothing found, when any window of the display goes while it looks (a manager's frame of
    // a window just closed): then it looks again.
    QList<QByteArray> visibleWindows(const QStringList &what)
    {
        QByteArray ids;
        QByteArray errors;
        for (int tries = 0; tries < 5; ++tries) {
            ids = xdotool(QStringList {QStringLiteral("search"), QStringLiteral("--onlyvisible")}
                    + what,
                10000, nullptr, &errors);
            if (!errors.contains("X Error"))
                break;
        }
        QList<QByteArray> found;
        for (const QByteArray &id : ids.split('\n')) {
            if (!id.trimmed().isEmpty())
                found << id.trimmed();
        }
        return found;
    }

    bool waitGone(const QString &title, int timeoutMs = StepWaitMs)
    {
        return waitFor([&] { return !visible(title); }, timeoutMs);
    }

    // Every visible window with a title and its place on the screen.
    QList<XWindow> windows()
    {
        // Nothing but the program shows windows on this display.
        QList<XWindow> found;
        for (const QByteArray &id :
            visibleWindows({QStringLiteral("--name"), QStringLiteral(".")})) {
            XWindow window;
            window.id = QString::fromLatin1(id);
            window.title = QString::fromUtf8(
                xdotool({QStringLiteral("getwindowname"), window.id}).trimmed());
            window.geometry = geometry(window.id);
            // Gone between the search and the question: nothing left to check.
            if (window.geometry.isNull())
                continue;
            found << window;
        }
        return found;
    }

    // For a failure's message: the program's windows on the screen (a menu has no title)
    // and the window with the focus.
    std::string shownNow() { return shownOf(programWindowIds()); }

    // The same of windows already searched, so that a count and its listing agree.
    std::string shownOf(const QList<QByteArray> &ids)
    {
        QStringList shown;
        for (const QByteArray &id : ids) {
            shown << QStringLiteral("%1 \"%2\"")
                         .arg(QString::fromLatin1(id),
                             QString::fromUtf8(
                                 xdotool({QStringLiteral("getwindowname"), QString::fromLatin1(id)})
                                     .trimmed()));
        }
        return QStringLiteral("; shown: %1; the focus on %2")
            .arg(shown.join(QStringLiteral(", ")), focusedWindow())
            .toStdString();
    }

    // A window's place as xdotool tells it; null when the window is gone.
    QRect geometry(const QString &id)
    {
        return placeFrom(
            xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}), '=',
            {"X", "Y", "WIDTH", "HEIGHT"});
    }

    // A place read from a tool's lines "name<separator>value", given the names of its x, y,
    // width and height; null when it tells no size.
    static QRect placeFrom(
        const QByteArray &text, char separator, const std::array<QByteArray, 4> &names)
    {
        std::array<int, 4> values {};
        for (const QByteArray &line : text.split('\n')) {
            const QList<QByteArray> pair = line.trimmed().split(separator);
            const auto name = std::find(names.cbegin(), names.cend(), pair.value(0));
            if (pair.size() == 2 && name != names.cend())
                values[std::size_t(name - names.cbegin())] = pair[1].trimmed().toInt();
        }
        return values[2] == 0 && values[3] == 0 ? QRect()
                                                : QRect(values[0], values[1], values[2], values[3]);
    }

    // Each window on the screen now lies wholly on it.
    void checkWindows()
    {
        for (const XWindow &window : windows()) {
            m_seen.insert(window.title.toStdString());
            const QRect &g = window.geometry;
            EXPECT_TRUE(TillScreen.contains(g))
                << "window \"" << window.title.toStdString() << "\" at " << g.x() << "," << g.y()
                << " " << g.width() << "x" << g.height() << " does not fit 1024x768";
        }
    }

    void shot(const QString &step)
    {
        if (m_shots.isEmpty())
            return;
        const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
        if (import.isEmpty())
            return;
        onDisplay(import,
            {QStringLiteral("-window"), QStringLiteral("root"),
                QDir(m_shots).filePath(QStringLiteral("XDisplay-%1-%2.png")
                                           .arg(++m_shot, 2, 10, QLatin1Char('0'))
                                           .arg(step))},
            20000);
    }

    void startProgram()
    {
        QProcessEnvironment environment = displayEnvironment();
        environment.insert(m_programEnvironment);
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(QStringLiteral(ZEM_PROGRAM), {});
        ASSERT_TRUE(m_program.waitForStarted(20000)) << "the program does not start";
    }

    bool waitProgramEnd(int timeoutMs = StepWaitMs)
    {
        return m_program.state() == QProcess::NotRunning || m_program.waitForFinished(timeoutMs);
    }

    static QString connectionName(const char *file)
    {
        return QStringLiteral("xdisplay") + QLatin1String(file);
    }

    // The first value read from a database of the home folder (local.db or main.db); invalid
    // when not read.
    QVariant value(const char *file, const QString &sql)
    {
        const QString name = connectionName(file);
        QSqlDatabase db = QSqlDatabase::contains(name)
            ? QSqlDatabase::database(name)
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (!db.isOpen()) {
            db.setDatabaseName(m_home.filePath(QLatin1String(file)));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
            if (!db.open())
                return {};
        }
        QSqlQuery query(db);
        if (!query.exec(sql) || !query.next())
            return {};
        return query.value(0);
    }

    // A number read from a database of the home folder; -1 when not read.
    qint64 number(const char *file, const QString &sql)
    {
        const QVariant read = value(file, sql);
        return read.isValid() ? read.toLongLong() : -1;
    }

    // On-line the action log is kept on the main database.
    qint64 logCount(int kind)
    {
        return number(
            "main.db", QStringLiteral("Select Count(*) From PosLogs Where PlgSel=%1").arg(kind));
    }

    // The action log of the till holds that many rows of the kind: the step was taken.
    bool waitLog(int kind, qint64 count, int timeoutMs = StepWaitMs)
    {
        return waitFor([&] { return logCount(kind) >= count; }, timeoutMs);
    }

    qint64 mainSales() { return number("main.db", QStringLiteral("Select Count(*) From PanChit")); }

    bool waitSales(qint64 count, int timeoutMs = StepWaitMs)
    {
        return waitFor([&] { return mainSales() >= count; }, timeoutMs);
    }

    // The receipt asked for and printed (PgUp in the choice window), the sale stored and the
    // payment window gone.
    void printAndStore(qint64 sales)
    {
        ASSERT_FALSE(waitWindow(PrintChoiceTitle).isEmpty()) << "no receipt choice";
        key(QStringLiteral("Prior"));
        ASSERT_TRUE(waitSales(sales)) << "sale " << sales << " was not stored";
        ASSERT_TRUE(waitGone(PaymentTitle)) << "the payment window stays";
    }

    // Space on the sale, the received cash typed, Enter to the write button and Enter.
    void payCash(const QString &received, qint64 sales)
    {
        key(QStringLiteral("space"));
        ASSERT_FALSE(waitWindow(PaymentTitle).isEmpty()) << "no payment window";
        type(received);
        key(QStringLiteral("Return"));
        shot(QStringLiteral("cash"));
        key(QStringLiteral("Return"));
        printAndStore(sales);
    }

    // Space on the sale, F2 puts the amount in the card box, Enter asks for the approval and
    // Enter again takes no instalments.
    void askCardApproval()
    {
        key(QStringLiteral("space"));
        ASSERT_FALSE(waitWindow(PaymentTitle).isEmpty()) << "no payment window";
        key(QStringLiteral("F2"));
        key(QStringLiteral("Return"));
        ASSERT_FALSE(waitWindow(CardTitle).isEmpty()) << "no card window";
        shot(QStringLiteral("card"));
        key(QStringLiteral("Return"));
    }

    // The action-log rows of card requests that got no answer the till could use.
    qint64 unansweredCardRows()
    {
        return number("main.db",
            QStringLiteral("Select Count(*) From PosLogs Where PlgText2='카드승인미처리'"));
    }

    // A code typed into the barcode box and Enter; the line is rung up.
    void ringUp(const QString &code, qint64 linesBefore)
    {
        type(code);
        key(QStringLiteral("Return"));
        ASSERT_TRUE(waitLog(LogSale, linesBefore + 1))
            << "no line for " << code.toStdString()
            << " (the barcode box must be empty and hold the focus after every command)";
    }

    // False: the demo shop's settings stay as made, and the case starts its agent itself.
    bool m_ownAgent = true;
    // What the program's environment has besides the display's (another display, say).
    QProcessEnvironment m_programEnvironment;
    // Set before SetUp: Xvfb runs with this environment (a clock of its own, say).
    QProcessEnvironment m_serverEnvironment;
    QString m_agentPort;
    QTemporaryDir m_home;
    QProcess m_server;
    QProcess m_agent;
    QProcess m_program;
    QProcess m_manager;
    QString m_xvfb;
    QString m_xdotool;
    QString m_display;
    QString m_shots;
    int m_shot = 0;
    std::set<std::string> m_seen;
    std::vector<std::thread> m_load;
    std::atomic<bool> m_loadStop {false};
};

} // namespace

// The supervisor opens the settings window from the log-on window and leaves it with Esc:
// it fits the screen, nothing is saved and the program ends.
TEST_F(XDisplay, SettingsWindowFitsAndEscLeavesIt)
{
    QFile settingsFile(m_home.filePath(QStringLiteral("ZemPanme.ini")));
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    const QByteArray before = settingsFile.readAll();
    settingsFile.close();

    startProgram();
    ASSERT_FALSE(waitWindow(LogOnTitle).isEmpty()) << "no log-on window";
    ASSERT_NO_FATAL_FAILURE(waitLogOnFocus());
    shot(QStringLiteral("logon"));
    // From the ID box along the tab order (password, the on-line/off-line choice, "확인",
    // "취소") to the settings button "S".
    for (int i = 0; i < 5; ++i)
        key(QStringLiteral("Tab"));
    shot(QStringLiteral("on-settings-button"));
    key(QStringLiteral("space"));
    ASSERT_FALSE(waitWindow(CodeBoxTitle).isEmpty()) << "no box for the supervisor code";
    type(QStringLiteral("5218806"));
    shot(QStringLiteral("supervisor-code"));
    key(QStringLiteral("Return"));
    ASSERT_FALSE(waitWindow(SettingsTitle).isEmpty()) << "no settings window";
    shot(QStringLiteral("settings"));
    key(QStringLiteral("Escape"));
    EXPECT_TRUE(waitProgramEnd()) << "Esc did not leave the settings window";
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(settingsFile.readAll(), before);
}

// A cashier's day in short, by keys only: log-on, a cash sale of three lines (one of them
// three times) with change, a card sale through the KICC stand-in, a held sale recalled and
// paid. The sales land on the main database, the receipts in the printer's file, and every
// window that opened lies on the screen.
TEST_F(XDisplay, CashierRingsUpPaysHoldsAndRecallsByKeys)
{
    startProgram();
    ASSERT_FALSE(waitWindow(LogOnTitle).isEmpty()) << "no log-on window";
    ASSERT_NO_FATAL_FAILURE(waitLogOnFocus());
    shot(QStringLiteral("logon"));
    typeLogOn();
    ASSERT_FALSE(waitWindow(MainTitle).isEmpty()) << "no main window";
    ASSERT_TRUE(waitLog(LogStart, 1)) << "the main window did not start";
    shot(QStringLiteral("main"));

    // Two goods by typed barcode, a third one three times.
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000012"), 0));
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000029"), 1));
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000036"), 2));
    type(QStringLiteral("3"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitLog(LogChange, 1)) << "the quantity was not taken";
    shot(QStringLiteral("three-lines"));

    // Cash with change.
    ASSERT_NO_FATAL_FAILURE(payCash(QStringLiteral("50000"), 1));
    shot(QStringLiteral("cash-done"));

    // By card: F2 puts the amount in the card box, Enter asks for the approval.
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000043"), 3));
    ASSERT_NO_FATAL_FAILURE(askCardApproval());
    ASSERT_NO_FATAL_FAILURE(printAndStore(2));
    shot(QStringLiteral("card-done"));

    // Held, then recalled from the held-slip list and paid in cash.
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000050"), 4));
    key(QStringLiteral("Next"));
    ASSERT_TRUE(waitLog(LogHold, 1)) << "the sale was not held";
    shot(QStringLiteral("held"));
    key(QStringLiteral("Next"));
    ASSERT_FALSE(waitWindow(HeldListTitle).isEmpty()) << "no held-slip list";
    shot(QStringLiteral("held-list"));
    // The list takes Enter once it has loaded its rows: pressed again while it stays.
    for (int press = 0; press < 3 && logCount(LogHoldRestore) < 1; ++press) {
        key(QStringLiteral("Return"));
        waitLog(LogHoldRestore, 1, 5000);
    }
    ASSERT_TRUE(waitLog(LogHoldRestore, 1)) << "the held sale was not recalled";
    ASSERT_TRUE(waitGone(HeldListTitle));
    shot(QStringLiteral("recalled"));
    ASSERT_NO_FATAL_FAILURE(payCash(QStringLiteral("100000"), 3));
    shot(QStringLiteral("recalled-done"));
    checkWindows();

    // The main database: three sales, the first of 3 lines with 5 pieces paid 50,000 with
    // the change that is left, the second by card.
    EXPECT_EQ(mainSales(), 3);
    EXPECT_EQ(number("main.db",
                  QStringLiteral("Select Count(*) From PanGods Where PcgChtNo="
                                 "(Select Min(PctChtNo) From PanChit)")),
        3);
    EXPECT_EQ(number("main.db",
                  QStringLiteral("Select Sum(PcgSu) From PanGods Where PcgChtNo="
                                 "(Select Min(PctChtNo) From PanChit)")),
        5);
    EXPECT_EQ(
        number("main.db", QStringLiteral("Select PctRGum From PanChit Order By PctChtNo")), 50000);
    EXPECT_EQ(number("main.db",
                  QStringLiteral("Select PctRGum - PctHab - PctCGum From PanChit "
                                 "Order By PctChtNo")),
        0);
    EXPECT_EQ(number("main.db",
                  QStringLiteral("Select Count(*) From PanChit Where PctCard<>0 "
                                 "And PctCard=PctHab")),
        1);

    // The receipts: one per sale (the card sale's card slip besides), each opening with the
    // shop's headers whole.
    QFile receipt(m_home.filePath(QStringLiteral("receipt.prn")));
    ASSERT_TRUE(receipt.open(QIODevice::ReadOnly)) << "no receipt file";
    const QString printed = QStringDecoder("windows-949").decode(receipt.readAll());
    EXPECT_GE(printed.count(QStringLiteral("\x1bi")), 3);
    EXPECT_EQ(printed.count(QStringLiteral("환영합니다! 행복마트\r\n")), 3);
    const qint64 change
        = number("main.db", QStringLiteral("Select PctCGum From PanChit Order By PctChtNo"));
    EXPECT_GT(change, 0);
    EXPECT_TRUE(printed.contains(QRegularExpression(QStringLiteral("거 스 름 돈 : +")
        + QLocale(QLocale::English).toString(change) + QStringLiteral("\r\n"))))
        << "no change of " << change << " on the receipt";

    for (const std::string &title : m_seen)
        std::cout << "window seen: " << title << "\n";
    EXPECT_GE(m_seen.size(), 3u);
}

// Another program holds the main database's write lock: the keys typed while a line waits
// ring up after it in their order, and the lines' action rows wait in the local database
// until the main one is free, then reach it in that order.
TEST_F(XDisplay, BusyMainDatabaseLosesNoTypedKeyNorActionRow)
{
    startProgram();
    ASSERT_FALSE(waitWindow(LogOnTitle).isEmpty()) << "no log-on window";
    ASSERT_NO_FATAL_FAILURE(waitLogOnFocus());
    typeLogOn();
    ASSERT_FALSE(waitWindow(MainTitle).isEmpty()) << "no main window";
    ASSERT_TRUE(waitLog(LogStart, 1)) << "the main window did not start";
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000012"), 0));

    QSqlDatabase holder
        = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName("holder"));
    holder.setDatabaseName(m_home.filePath(QStringLiteral("main.db")));
    ASSERT_TRUE(holder.open());
    QSqlQuery lock(holder);
    ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
    // Typed straight on, without waiting for the screen.
    type(QStringLiteral("8801000000029"));
    key(QStringLiteral("Return"));
    type(QStringLiteral("8801000000036"));
    key(QStringLiteral("Return"));
    const QString kept = QStringLiteral("Select Count(*) From PlgWaitCs Where PlgSel=1");
    EXPECT_TRUE(waitFor([&] { return number("local.db", kept) == 2; }, StepWaitMs))
        << "the lines' rows are not kept";
    shot(QStringLiteral("main-database-busy"));
    EXPECT_EQ(logCount(LogSale), 1);

    ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
    holder.close();
    EXPECT_TRUE(waitLog(LogSale, 3)) << "the kept rows were not written";
    EXPECT_TRUE(waitFor([&] { return number("local.db", kept) == 0; }, StepWaitMs));
    // Line 2 and line 3, in the order typed.
    for (const auto &[code, line] : {std::pair {"8801000000029", 2}, {"8801000000036", 3}})
        EXPECT_EQ(number("main.db",
                      QStringLiteral("Select PlgNo From PosLogs Where PlgSel=1 And PlgText1 "
                                     "Like '%%1%'")
                          .arg(QLatin1String(code))),
            line);
    EXPECT_EQ(number("main.db",
                  QStringLiteral("Select Count(*) From PosLogs Where PlgSel=1 "
                                 "And rowid > (Select rowid From PosLogs Where PlgSel=1 "
                                 "And PlgText1 Like '%8801000000029%')"
                                 "And PlgText1 Like '%8801000000036%'")),
        1)
        << "the rows were written out of order";
}

namespace {

// The cashier's way through windows that once held the keyboard: every step by keys alone.
class XDisplayKeys : public XDisplay
{
protected:
    // The log-on from the ID box; the main window up and started.
    void logOnFromIdBox()
    {
        typeLogOn();
        ASSERT_FALSE(waitWindow(MainTitle).isEmpty()) << "no main window" << shownNow();
        ASSERT_TRUE(waitLog(LogStart, 1)) << "the main window did not start";
    }

    void logOn()
    {
        startProgram();
        ASSERT_FALSE(waitWindow(LogOnTitle).isEmpty()) << "no log-on window";
        ASSERT_NO_FATAL_FAILURE(waitLogOnFocus());
        logOnFromIdBox();
    }

    void click(int x, int y)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y),
            QStringLiteral("click"), QStringLiteral("1")});
    }

    // The operator label at the right of the head row shows the tool buttons, "CI" opens
    // the customer registration (the till's layout).
    void clickCustomerRegistration()
    {
        click(997, 41);
        QThread::msleep(300);
        click(388, 726);
    }

    // Logged on, the customer registration up (form), its name and mobile number typed.
    void registrationToItsMobileNumber(QString &form)
    {
        ASSERT_NO_FATAL_FAILURE(logOn());
        clickCustomerRegistration();
        form = waitWindow(QStringLiteral("^고객신규등록$"));
        ASSERT_FALSE(form.isEmpty()) << "no customer registration";
        type(QStringLiteral("Kim"));
        for (int i = 0; i < 4; ++i) // to the mobile number
            key(QStringLiteral("Return"));
        type(QStringLiteral("010-1234-0000"));
    }

    // The customer registration filled in by clicks into its boxes, each click followed at
    // once by its text at 1 ms a key: every key reaches the box clicked, and the customer is
    // stored so.
    void clickIntoBoxesThenKeysAtOnce()
    {
        QString form;
        ASSERT_NO_FATAL_FAILURE(registrationToItsMobileNumber(form));
        // The boxes' places in the window (the till's layout), from the mobile number's box.
        const struct
        {
            const char *box;
            int x, y;
            const char *text;
        } clicks[] = {{"address", 400, 352, "suwon"}, {"telephone", 400, 260, "0311234"},
            {"address", 400, 352, "12"}};
        for (const auto &c : clicks) {
            SCOPED_TRACE(c.box);
            QStringList keys {QStringLiteral("mousemove"), QStringLiteral("--window"), form,
                QString::number(c.x), QString::number(c.y), QStringLiteral("click"),
                QStringLiteral("1"), QStringLiteral("key"), QStringLiteral("--delay"),
                QStringLiteral("1")};
            for (const char *character = c.text; *character; ++character)
                keys << QString(QLatin1Char(*character));
            bool ok = false;
            xdotool(keys, StepWaitMs, &ok);
            ASSERT_TRUE(ok);
        }
        // "확인"
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), form,
            QStringLiteral("390"), QStringLiteral("557"), QStringLiteral("click"),
            QStringLiteral("1")});
        EXPECT_TRUE(waitGone(QStringLiteral("^고객신규등록$"))) << "the registration stays";
        shot(QStringLiteral("registration-clicked-and-typed"));
        EXPECT_EQ(number("main.db",
                      QStringLiteral("Select Count(*) From CstCode Where CcdName='Kim' And "
                                     "CcdHp='010-1234-0000' And CcdTel='0311234' And "
                                     "CcdJuso='suwon12'")),
            1)
            << "a key typed behind a click reached another box";
    }

    // The goods registration filled in by clicks, box after box and on to "확인", each click
    // followed at once by its text at 1 ms a key: with no pause or 0.3 s between boxes; with
    // the till stopped while the whole form is typed (a loaded machine), so that it reads the
    // clicks and the keys before and behind them at once; under a manager, with the manager
    // stopped a moment at each click, which holds the till's press back (openbox acts on a
    // click first) while the keys behind it reach the till, or while the whole form is typed,
    // so that the display hands the presses it held on at the pointer's last place ("확인").
    // Every key reaches the box clicked before it, and the goods is stored as typed.
    void goodsRegistrationByClicks()
    {
        ASSERT_NO_FATAL_FAILURE(logOn());
        click(997, 41); // the tool buttons
        enum class Stopped { None, Till, Manager, ManagerWhole };
        const struct
        {
            const char *name;
            int pauseMs;
            Stopped stopped;
        } cases[] = {{"no pause", 0, Stopped::None}, {"0.3 s between boxes", 300, Stopped::None},
            {"no pause, the till stopped", 0, Stopped::Till},
            {"0.3 s between boxes, the till stopped", 300, Stopped::Till},
            {"the manager stopped 0.5 s at each click", 0, Stopped::Manager},
            {"the manager stopped while the whole form is typed", 0, Stopped::ManagerWhole}};
        const bool manager = m_manager.state() == QProcess::Running;
        int made = 0;
        for (const auto &c : cases) {
            if ((c.stopped == Stopped::Manager || c.stopped == Stopped::ManagerWhole) && !manager)
                continue;
            SCOPED_TRACE(c.name);
            ++made;
            QThread::msleep(300);
            click(559, 726); // "GI"
            const QString form = waitWindow(GoodsRegistrationTitle);
            ASSERT_FALSE(form.isEmpty()) << "no goods registration";
            const QString barcode = QStringLiteral("880999908630%1").arg(made);
            const QString name = QStringLiteral("goods%1n").arg(made);
            const QString spec = QStringLiteral("s%1").arg(made);
            // The boxes' places in the window (the till's layout), not all in their order,
            // and "확인".
            const struct
            {
                int x, y;
                QString text;
            } boxes[] = {{213, 85, barcode}, {348, 131, name}, {348, 223, QStringLiteral("6")},
                {348, 315, QStringLiteral("2500")}, {348, 177, spec}, {391, 667, QString()}};
            QList<QStringList> steps;
            for (const auto &box : boxes) {
                QStringList step {QStringLiteral("mousemove"), QStringLiteral("--window"), form,
                    QString::number(box.x), QString::number(box.y), QStringLiteral("click"),
                    QStringLiteral("1")};
                if (!box.text.isEmpty())
                    step << QStringLiteral("key") << QStringLiteral("--delay") << QStringLiteral("1");
                for (const QChar character : box.text)
                    step << QString(character);
                if (c.pauseMs && !box.text.isEmpty())
                    step << QStringLiteral("sleep") << QString::number(c.pauseMs / 1000.0);
                steps << step;
            }
            const auto typed = [&](const QStringList &stream) {
                bool ok = false;
                xdotool(stream, StepWaitMs, &ok);
                return ok;
            };
            if (c.stopped == Stopped::Manager) {
                const pid_t openbox = pid_t(m_manager.processId());
                for (const QStringList &step : steps) {
                    ASSERT_EQ(::kill(openbox, SIGSTOP), 0);
                    const bool ok = typed(step);
                    QThread::msleep(500);
                    ASSERT_EQ(::kill(openbox, SIGCONT), 0);
                    ASSERT_TRUE(ok);
                    // The press let go before the pointer is moved on: a press the display
                    // holds takes the pointer's place at its letting go.
                    QThread::msleep(1000);
                }
            } else {
                QStringList stream;
                for (const QStringList &step : steps)
                    stream << step;
                const pid_t stopped = c.stopped == Stopped::Till
                    ? pid_t(m_program.processId())
                    : c.stopped == Stopped::ManagerWhole ? pid_t(m_manager.processId()) : 0;
                if (stopped) {
                    ASSERT_EQ(::kill(stopped, SIGSTOP), 0);
                }
                const bool ok = typed(stream);
                if (stopped) {
                    QThread::msleep(300);
                    ASSERT_EQ(::kill(stopped, SIGCONT), 0);
                }
                ASSERT_TRUE(ok);
            }
            const bool closed = waitGone(GoodsRegistrationTitle);
            shot(QStringLiteral("goods-registration-clicked-and-typed"));
            const QString stored = QStringLiteral("%1|%2|%3|%4|%5").arg(barcode, name, spec,
                QStringLiteral("6"), QStringLiteral("2500"));
            EXPECT_EQ(value("main.db",
                          QStringLiteral("Select GcdBarcode || '|' || GcdName || '|' || GcdKyg || "
                                         "'|' || GcdBoxSu || '|' || GcdMech From GdsCode Where "
                                         "rowid = (Select Max(rowid) From GdsCode)"))
                          .toString()
                          .toStdString(),
                stored.toStdString())
                << "a key typed before or behind a click reached another box";
            ASSERT_TRUE(closed) << "the registration stays (a box it needs was left empty)";
        }
    }
};

const QString RemoteSupportTitle = QStringLiteral("^원격제어$");
const QString CustomerHistoryTitle = QStringLiteral("^고객 상세 조회$");
const QString KeyGuideTitle = QStringLiteral("^든든\\(iii\\) 정보$");

} // namespace

// The agent takes a card request and its connection ends before any answer: it closes it,
// or it is killed once it logged the request. The request went out once, the action log
// holds it for a cancel by hand and the till keeps nothing; the sale is then paid in cash.
TEST_F(XDisplayKeys, CardRequestWhoseConnectionEndsIsSentOnceAndLogged)
{
    const QString requests = m_home.filePath(QStringLiteral("agent-requests.log"));
    const auto received = [&requests] {
        QFile log(requests);
        return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
    };
    ASSERT_NO_FATAL_FAILURE(logOn());
    const struct
    {
        const char *what;
        QStringList agent;
        bool kill;
    } cases[] = {
        {"the agent closes after reading it", {QStringLiteral("--mode"), QStringLiteral("close")},
            false},
        {"the agent killed once it logged it", {QStringLiteral("--delay"), QStringLiteral("60000")},
            true},
    };
    qint64 round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(restartAgent(c.agent + QStringList {QStringLiteral("--log"), requests}));
        ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000043"), round));
        ++round;
        ASSERT_NO_FATAL_FAILURE(askCardApproval());
        ASSERT_TRUE(waitFor([&] { return received() >= round; }, StepWaitMs))
            << "the request did not reach the agent";
        if (c.kill) {
            m_agent.kill();
            m_agent.waitForFinished(5000);
        }
        ASSERT_TRUE(waitFor([&] { return unansweredCardRows() >= round; }, StepWaitMs))
            << "no action-log row for the request without an answer";
        ASSERT_TRUE(waitGone(ApprovalWaitTitle)) << "the approval wait stays";
        shot(QStringLiteral("card-no-answer"));
        EXPECT_EQ(number("local.db", QStringLiteral("Select Count(*) From VanAskCs")), 0);
        key(QStringLiteral("Escape"));
        key(QStringLiteral("Escape"));
        ASSERT_TRUE(waitGone(PaymentTitle)) << "the payment window stays";
        ASSERT_NO_FATAL_FAILURE(payCash(QStringLiteral("50000"), round));
        EXPECT_EQ(received(), round) << "the request went out more than once";
    }
    EXPECT_EQ(unansweredCardRows(), 2);
    EXPECT_EQ(number("main.db",
                  QStringLiteral("Select Count(*) From PanChit Where PctCard<>0")),
        0);
}

// A network of the till's other card drivers, and how its request ends without an answer
// the till can use.
struct CardEndRow
{
    const char *name;
    bool fdk; // else the NICE terminal, whose stand-in answers as mode says
    const char *mode;
};

// A card request that went out on the NICE terminal or to the FDK agent and got no answer
// the till can use (a reply not in the code page, the library's failure, a reply without its
// packet, the agent gone inside Execute): the request went out once and the action log
// holds it for a cancel by hand; the till keeps nothing and the sale is paid in cash.
class XDisplayCardEnds : public XDisplayKeys, public ::testing::WithParamInterface<CardEndRow>
{
protected:
    void TearDown() override
    {
        if (m_fdkAgent.state() != QProcess::NotRunning) {
            m_fdkAgent.kill();
            m_fdkAgent.waitForFinished(5000);
        }
        XDisplayKeys::TearDown();
    }

    // The row's network set up before the program starts; every request logged.
    void useNetwork(const CardEndRow &row)
    {
        m_requests = m_home.filePath(QStringLiteral("requests.log"));
        if (!row.fdk) {
            m_programEnvironment.insert(QStringLiteral("ZEMPOS_NICE_STANDIN"),
                QString::fromLatin1(row.mode));
            m_programEnvironment.insert(QStringLiteral("ZEMPOS_NICE_STANDIN_LOG"), m_requests);
            ASSERT_TRUE(SaveSetupValues(zem::SetupApplication, zem::SetupSection,
                {{QStringLiteral("giSetVan"), QStringLiteral("9")},
                    {QStringLiteral("gsSetNiceLib"), QStringLiteral(ZEM_NICELIB)}}));
            return;
        }
        // Execute answered only long after the till's wait: the agent is stopped inside it.
        m_fdkAgent.start(QStringLiteral(ZEM_FDKAGENT_PROGRAM),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--delay"),
                QStringLiteral("600000"), QStringLiteral("--log"), m_requests});
        ASSERT_TRUE(m_fdkAgent.waitForStarted(10000));
        ASSERT_TRUE(waitForLine(m_fdkAgent)) << "the FDK stand-in names no port";
        const QString port
            = QString::fromLatin1(m_fdkAgent.readLine().trimmed().split(' ').value(1));
        ASSERT_TRUE(SaveSetupValues(zem::SetupApplication, zem::SetupSection,
            {{QStringLiteral("giSetVan"), QStringLiteral("4")},
                {QStringLiteral("gsSetFdkLib"), QStringLiteral(ZEM_FDK_LIBRARY)},
                {QStringLiteral("giSetFdkPort"), port}}));
    }

    // The requests the network got: NICE's each end in a carriage return, FDK's are the
    // library's Execute calls.
    qint64 received(const CardEndRow &row) const
    {
        QFile log(m_requests);
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray logged = log.readAll();
        if (!row.fdk)
            return logged.count('\r');
        qint64 executes = 0;
        for (const QByteArray &line : logged.split('\n'))
            executes += line.startsWith("Execute") ? 1 : 0;
        return executes;
    }

    QProcess m_fdkAgent;
    QString m_requests;
};

TEST_P(XDisplayCardEnds, CardRequestWithoutAnAnswerIsSentOnceAndLogged)
{
    const CardEndRow &row = GetParam();
    ASSERT_NO_FATAL_FAILURE(useNetwork(row));
    ASSERT_NO_FATAL_FAILURE(logOn());
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000043"), 0));
    ASSERT_NO_FATAL_FAILURE(askCardApproval());
    ASSERT_TRUE(waitFor([&] { return received(row) >= 1; }, StepWaitMs))
        << "the request did not reach the network";
    if (row.fdk) {
        m_fdkAgent.kill();
        m_fdkAgent.waitForFinished(5000);
    }
    ASSERT_TRUE(waitFor([this] { return unansweredCardRows() >= 1; }, StepWaitMs))
        << "no action-log row for the request without an answer";
    ASSERT_TRUE(waitGone(QStringLiteral("^카드승인 \\(IC\\)"))) << "the approval wait stays";
    shot(QStringLiteral("card-no-answer"));
    EXPECT_EQ(number("local.db", QStringLiteral("Select Count(*) From VanAskCs")), 0);
    key(QStringLiteral("Escape"));
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitGone(PaymentTitle)) << "the payment window stays";
    ASSERT_NO_FATAL_FAILURE(payCash(QStringLiteral("50000"), 1));
    EXPECT_EQ(received(row), 1) << "the request went out more than once";
    EXPECT_EQ(unansweredCardRows(), 1);
    EXPECT_EQ(number("main.db", QStringLiteral("Select Count(*) From PanChit Where PctCard<>0")),
        0);
}

INSTANTIATE_TEST_SUITE_P(Networks, XDisplayCardEnds,
    ::testing::Values(CardEndRow {"NiceBadCode", false, "badcode"},
        CardEndRow {"NiceFail", false, "fail"}, CardEndRow {"NiceNoPacket", false, "nopacket"},
        CardEndRow {"FdkKilledInsideExecute", true, ""}),
    [](const ::testing::TestParamInfo<CardEndRow> &info) {
        return std::string(info.param.name);
    });

// A second copy started beside the running till is refused in a box in the screen's middle;
// once the box is closed by its key the running till has the keyboard again, with no window
// manager to give it back.
TEST_F(XDisplayKeys, SecondCopyGivesTheKeyboardBackToTheRunningTill)
{
    ASSERT_NO_FATAL_FAILURE(logOn());
    const QString main = waitWindow(MainTitle);
    ASSERT_FALSE(main.isEmpty());
    QProcess second;
    second.setProcessEnvironment(displayEnvironment());
    second.start(QStringLiteral(ZEM_PROGRAM), {});
    ASSERT_TRUE(second.waitForStarted(20000));
    // The box has the log-on window's title, before the till's number is in it.
    const QString box = waitWindow(QStringLiteral("^로그온"));
    ASSERT_FALSE(box.isEmpty()) << "no refusal of the second copy";
    const QRect g = geometry(box);
    EXPECT_LT(std::abs(g.center().x() - TillScreen.center().x()), 20) << "not in the middle";
    shot(QStringLiteral("second-copy"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(second.waitForFinished(StepWaitMs)) << "the second copy stays";
    EXPECT_EQ(focusedWindow(), main);
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000012"), 0));
}

// A wrong supervisor code, the code box left with Esc and the remote-support window closed
// by its keys: after each the log-on window has the keyboard, and the cashier logs on.
TEST_F(XDisplayKeys, WrongSupervisorCodeThenLogOnByKeys)
{
    startProgram();
    ASSERT_FALSE(waitWindow(LogOnTitle).isEmpty()) << "no log-on window";
    ASSERT_NO_FATAL_FAILURE(waitLogOnFocus());
    // From the ID box along the tab order to the settings button "S".
    for (int i = 0; i < 5; ++i)
        key(QStringLiteral("Tab"));
    key(QStringLiteral("space"));
    ASSERT_FALSE(waitWindow(CodeBoxTitle).isEmpty()) << "no box for the supervisor code";
    type(QStringLiteral("9999999"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitGone(CodeBoxTitle)) << "the code box stays";
    shot(QStringLiteral("wrong-code"));

    key(QStringLiteral("space"));
    ASSERT_FALSE(waitWindow(CodeBoxTitle).isEmpty())
        << "the settings button has not the keyboard after a wrong code";
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitGone(CodeBoxTitle)) << "Esc does not leave the code box";

    key(QStringLiteral("Tab")); // to "R"
    key(QStringLiteral("space"));
    ASSERT_FALSE(waitWindow(RemoteSupportTitle).isEmpty())
        << "the log-on window has not the keyboard after the code box was left";
    shot(QStringLiteral("remote-support"));
    // Along its buttons to "종료".
    for (int i = 0; i < 3; ++i)
        key(QStringLiteral("Tab"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitGone(RemoteSupportTitle)) << "the remote-support window is not left by keys";

    key(QStringLiteral("Tab")); // from "R" round to the ID box
    ASSERT_NO_FATAL_FAILURE(logOnFromIdBox());
    EXPECT_TRUE(visible(MainTitle));
}

// The customer history from the work menu: listed, then left by Tab to "종료" and Enter;
// the sales window has the keyboard again.
TEST_F(XDisplayKeys, CustomerHistoryWindowIsLeftByKeys)
{
    ASSERT_NO_FATAL_FAILURE(logOn());
    // A sale of the demo shop's first customer (card barcode), so that the list has rows.
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000012"), 0));
    type(QStringLiteral("2700000000014"));
    key(QStringLiteral("Return"));
    ASSERT_NO_FATAL_FAILURE(payCash(QStringLiteral("10000"), 1));
    const QString customerSales = QStringLiteral("Select Count(*) From PanChit Where PctCstKey<>0");
    ASSERT_EQ(number("main.db", customerSales), 1);
    type(QStringLiteral("2700000000014"));
    key(QStringLiteral("Return"));

    openCustomerHistory();
    ASSERT_FALSE(waitWindow(CustomerHistoryTitle).isEmpty()) << "no customer history window";
    // From the grid: the number box, the end date's three parts, "조회하기".
    for (int i = 0; i < 5; ++i)
        key(QStringLiteral("Tab"));
    key(QStringLiteral("Return"));
    shot(QStringLiteral("customer-history"));
    // Back in the grid with the slip's rows: on to "종료".
    for (int i = 0; i < 6; ++i)
        key(QStringLiteral("Tab"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitGone(CustomerHistoryTitle))
        << "the customer history window is not left by keys";
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000029"), 1));
}

// The key guide from the utilities menu lies on the screen and Esc leaves it.
TEST_F(XDisplayKeys, KeyGuideWindowFits)
{
    ASSERT_NO_FATAL_FAILURE(logOn());
    key(QStringLiteral("alt+u"));
    key(QStringLiteral("Return")); // its first item
    ASSERT_FALSE(waitWindow(KeyGuideTitle).isEmpty()) << "no key guide";
    shot(QStringLiteral("key-guide"));
    key(QStringLiteral("End"));
    shot(QStringLiteral("key-guide-end"));
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitGone(KeyGuideTitle)) << "Esc does not leave the key guide";
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000012"), 0));
}

// A thumb on Alt before each scan: Alt alone leaves the menu bar holding the keyboard with
// no menu open, yet each scan is rung up and its Enter opens no menu. Alt+M still opens the
// work menu; a scan then closes it and is rung up, its Enter picking no item.
TEST_F(XDisplayKeys, ScanAfterAltAloneIsRungUp)
{
    ASSERT_NO_FATAL_FAILURE(logOn());
    // An open menu is one more window of the program on the screen.
    const qint64 shown = programWindows();
    const char *const codes[] = {"8801000000012", "8801000000029"};
    qint64 lines = 0;
    for (const char *code : codes) {
        SCOPED_TRACE(code);
        key(QStringLiteral("alt"));
        shot(QStringLiteral("alt-alone"));
        ASSERT_NO_FATAL_FAILURE(ringUp(QString::fromLatin1(code), lines++));
        shot(QStringLiteral("alt-alone-scanned"));
        EXPECT_EQ(programWindows(), shown) << "the scan's Enter opened a menu";
    }
    key(QStringLiteral("alt+m"));
    ASSERT_TRUE(waitFor([&] { return programWindows() == shown + 1; }, StepWaitMs))
        << "Alt+M opens no menu";
    shot(QStringLiteral("alt-m"));
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000036"), lines));
    shot(QStringLiteral("alt-m-scanned"));
    EXPECT_EQ(programWindows(), shown) << "the menu stays open";
}

// A scanner types its next code at once after a duplicate scan, in one stream at a scanner's
// pace: its first digits come while the duplicate is still being rung up, before the merge
// question it opens has the keyboard. The question is closed as its cancel does and every
// goods is rung up and paid, none merged.
TEST_F(XDisplayKeys, ScanRightAfterADuplicateScanIsRungUp)
{
    ASSERT_NO_FATAL_FAILURE(logOn());
    const QString repeated = QStringLiteral("8801000000012");
    ASSERT_NO_FATAL_FAILURE(ringUp(repeated, 0));
    const QString next[] = {QStringLiteral("8801000000029"), QStringLiteral("8801000000036"),
        QStringLiteral("8801000000043")};
    qint64 lines = 1;
    for (const QString &code : next) {
        SCOPED_TRACE(code.toStdString());
        QStringList keys = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("3")};
        for (const QString &scanned : {repeated, code}) {
            for (const QChar digit : scanned)
                keys << QString(digit);
            keys << QStringLiteral("Return");
        }
        xdotool(keys);
        lines += 2;
        EXPECT_TRUE(waitLog(LogSale, lines)) << "a scan was lost";
        EXPECT_TRUE(waitGone(QStringLiteral("^상품 중복 합치기$"))) << "the question stays";
    }
    shot(QStringLiteral("scans-after-duplicates"));
    EXPECT_EQ(
        number("main.db", QStringLiteral("Select Count(*) From PosLogs Where PlgText2='합체'")), 0);
    ASSERT_NO_FATAL_FAILURE(payCash(QStringLiteral("50000"), 1));
    QFile receipt(m_home.filePath(QStringLiteral("receipt.prn")));
    ASSERT_TRUE(receipt.open(QIODevice::ReadOnly)) << "no receipt file";
    const QString printed = QStringDecoder("windows-949").decode(receipt.readAll());
    EXPECT_EQ(printed.count(repeated + QStringLiteral("     1 ")), 4);
    for (const QString &code : next)
        EXPECT_EQ(printed.count(code + QStringLiteral("     1 ")), 1) << code.toStdString();
}

// The display takes the keyboard from the till for a moment in the middle of a scan (a window
// under a closed one handed it back late, another program's window): the digits typed before
// stay in the barcode box, and the scan is rung up whole once the till has the keyboard again.
TEST_F(XDisplayKeys, ScanIsRungUpWholeWhenTheKeyboardIsTakenAwayAMoment)
{
    ASSERT_NO_FATAL_FAILURE(logOn());
    const QString main = waitWindow(MainTitle);
    const QString root
        = QString::fromLatin1(xdotool({QStringLiteral("search"), QStringLiteral("--maxdepth"),
            QStringLiteral("0"), QStringLiteral("--name"), QString()})
                .trimmed());
    ASSERT_FALSE(root.isEmpty());
    const QString code = QStringLiteral("8801000000029");
    type(code.left(6));
    QThread::msleep(300);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), root});
    // Longer than the toolkit waits for the focus to come back before it deactivates the till.
    QThread::msleep(500);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), main});
    type(code.mid(6));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitLog(LogSale, 1)) << "the scan was lost";
    EXPECT_FALSE(visible(QStringLiteral("^바코드 오류 확인$"))) << "the scan was split";
    EXPECT_EQ(number("main.db",
                  QStringLiteral("Select Count(*) From PosLogs Where PlgSel=1 And PlgText1 "
                                 "Like '%%1%'")
                      .arg(code)),
        1);
}

// The customer registration filled in to its address, the display takes the keyboard away a
// moment, then the cashier clicks "확인" while the window still lacks it: the address is
// stored with the customer, not refused as missing.
TEST_F(XDisplayKeys, ClickOnRegisterAfterTheKeyboardWasTakenAwayStoresTheLastBox)
{
    QString form;
    ASSERT_NO_FATAL_FAILURE(registrationToItsMobileNumber(form));
    key(QStringLiteral("Return"));
    type(QStringLiteral("Suwon 12"));
    QThread::msleep(300);
    const QString root
        = QString::fromLatin1(xdotool({QStringLiteral("search"), QStringLiteral("--maxdepth"),
            QStringLiteral("0"), QStringLiteral("--name"), QString()})
                .trimmed());
    ASSERT_FALSE(root.isEmpty());
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), root});
    QThread::msleep(800);
    shot(QStringLiteral("registration-keyboard-away"));
    // "확인" left of "취소" at the window's bottom right.
    const QRect place = geometry(form);
    click(place.right() - 228, place.bottom() - 42);
    EXPECT_TRUE(waitGone(QStringLiteral("^고객신규등록$")))
        << "the registration stays (the address was taken for missing)";
    shot(QStringLiteral("registration-clicked"));
    EXPECT_EQ(number("main.db",
                  QStringLiteral("Select Count(*) From CstCode Where CcdName='Kim' And "
                                 "CcdHp='010-1234-0000' And CcdJuso='Suwon 12'")),
        1);
}

TEST_F(XDisplayKeys, KeysTypedRightAfterAClickReachTheBoxClicked)
{
    clickIntoBoxesThenKeysAtOnce();
}

TEST_F(XDisplayKeys, KeysTypedRightAfterAClickReachTheBoxClickedUnderAWindowManager)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    clickIntoBoxesThenKeysAtOnce();
}

TEST_F(XDisplayKeys, GoodsRegistrationFilledByClicksIsStoredAsTyped)
{
    goodsRegistrationByClicks();
}

TEST_F(XDisplayKeys, GoodsRegistrationFilledByClicksIsStoredAsTypedUnderAWindowManager)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    goodsRegistrationByClicks();
}

// Three of the same goods then another in one stream at a scanner's pace: the fourth scan's
// keys may meet the question the second opened and the one the third opened. Every scan is
// rung up in its order, none merged. Then a duplicate scan and Space at once: the Space
// reaches the question while it is still opening and answers it (merged).
TEST_F(XDisplayKeys, ScansAcrossTwoQuestionsThenSpaceAtAnOpeningOne)
{
    ASSERT_NO_FATAL_FAILURE(logOn());
    const QString repeated = QStringLiteral("8801000000012");
    const QString other = QStringLiteral("8801000000029");
    ASSERT_NO_FATAL_FAILURE(ringUp(repeated, 0));
    const auto stream = [&](const QStringList &scans, const QStringList &after) {
        QStringList keys = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("3")};
        for (const QString &scanned : scans) {
            for (const QChar digit : scanned)
                keys << QString(digit);
            keys << QStringLiteral("Return");
        }
        xdotool(keys + after);
    };
    const QString question = QStringLiteral("^상품 중복 합치기$");
    stream({repeated, repeated, other}, {});
    EXPECT_TRUE(waitLog(LogSale, 4)) << "a scan was lost";
    EXPECT_TRUE(waitGone(question)) << "a question stays";
    shot(QStringLiteral("scans-across-two-questions"));
    const QString lineOf
        = QStringLiteral("Select Max(PlgNo) From PosLogs Where PlgSel=1 And PlgText1 Like '%%1%'");
    EXPECT_EQ(number("main.db", lineOf.arg(repeated)), 3);
    EXPECT_EQ(number("main.db", lineOf.arg(other)), 4) << "the scans were rung up out of order";
    const QString merged = QStringLiteral("Select Count(*) From PosLogs Where PlgText2='합체'");
    EXPECT_EQ(number("main.db", merged), 0);

    stream({repeated}, {QStringLiteral("space")});
    EXPECT_TRUE(waitFor([&] { return number("main.db", merged) == 1; }, StepWaitMs))
        << "Space at the opening question did not merge";
    EXPECT_TRUE(waitGone(question)) << "the question stays";
    shot(QStringLiteral("space-at-an-opening-question"));
    ASSERT_NO_FATAL_FAILURE(payCash(QStringLiteral("50000"), 1));
    QFile receipt(m_home.filePath(QStringLiteral("receipt.prn")));
    ASSERT_TRUE(receipt.open(QIODevice::ReadOnly)) << "no receipt file";
    const QString printed = QStringDecoder("windows-949").decode(receipt.readAll());
    EXPECT_EQ(printed.count(repeated + QStringLiteral("     1 ")), 2);
    EXPECT_EQ(printed.count(repeated + QStringLiteral("     2 ")), 1);
    EXPECT_EQ(printed.count(other + QStringLiteral("     1 ")), 1);
}

namespace {

const QString QuestionTitle = QStringLiteral("^상품 중복 합치기$");
const QString NoticeTitle = QStringLiteral("^바코드 오류 확인$");

// The keys of a stream at a fast scanner's pace, 1 ms a key, to whatever holds the focus, while
// another program holds the main database for holdMs from the first key on (none for 0).
class XDisplayScans : public XDisplayKeys
{
protected:
    void typeRandomStreams(unsigned seed);
    void typeAheadCases();
    void approvalAndMenuItemCases();

    // Keys typed ahead at 1 ms a key, and what they must leave, counted from the case before.
    struct TypedAhead
    {
        const char *what;
        QStringList keys; // xdotool's key names; a code whole
        int holdMs; // the main database held that long from the first key
        qint64 lines; // lines rung up
        qint64 sales; // sales stored
        qint64 receipts; // sales receipts printed
        qint64 cards; // of the sales, paid by card
        qint64 cashReceipts; // cash receipts issued
        // Once the keys above have opened that window: these keys typed into the till
        // stopped (as a busy one), so that it reads them all at once as it runs on, each
        // behind a key that opens a window before that window is up.
        QString windowUp = QString();
        QStringList intoStopped = QStringList();
        // Under a manager, it is stopped that long from the first key: a loaded one maps and
        // activates the windows the keys open late.
        int managerStoppedMs = 0;
    };
    void typeAhead(const std::vector<TypedAhead> &cases);

    static QString keyName(QChar key)
    {
        const zemtest::NamedKey *named = zemtest::namedKey(key);
        return named ? QString::fromLatin1(named->xName) : QString(key);
    }

    static QStringList keyNames(const QString &keys)
    {
        QStringList names;
        for (const QChar key : keys)
            names << keyName(key);
        return names;
    }

    void logOn()
    {
        ASSERT_NO_FATAL_FAILURE(XDisplayKeys::logOn());
        const QList<QByteArray> ids = programWindowIds();
        m_mainWindows = ids.size();
        m_mainWindowsShown = shownOf(ids);
    }

    // The receipt file's text printed since it held that many bytes.
    QString printedSince(qint64 before)
    {
        QFile receipt(m_home.filePath(QStringLiteral("receipt.prn")));
        if (!receipt.open(QIODevice::ReadOnly))
            return QString();
        receipt.seek(before);
        return QStringDecoder("windows-949").decode(receipt.readAll());
    }

    void typeFast(const QString &keys, int holdMs = 0) { typeFast(keyNames(keys), holdMs); }

    void typeFast(const QStringList &keys, int holdMs = 0)
    {
        QStringList arguments
            = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("1")};
        arguments << keys;
        QElapsedTimer held;
        held.start();
        if (holdMs > 0) {
            ASSERT_NO_FATAL_FAILURE(holdMainDatabase());
        }
        xdotool(arguments);
        if (holdMs > 0) {
            QThread::msleep(ulong(std::max<qint64>(0, holdMs - held.elapsed())));
            letMainDatabaseGo();
        }
    }

    // Another program takes the main database's write lock, as a busy checkout does.
    void holdMainDatabase()
    {
        m_holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName("holder"));
        m_holder.setDatabaseName(m_home.filePath(QStringLiteral("main.db")));
        ASSERT_TRUE(m_holder.open());
        ASSERT_TRUE(QSqlQuery(m_holder).exec(QStringLiteral("BEGIN IMMEDIATE")));
    }

    void letMainDatabaseGo()
    {
        if (m_holder.isOpen()) {
            EXPECT_TRUE(QSqlQuery(m_holder).exec(QStringLiteral("ROLLBACK")));
        }
        m_holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName("holder"));
    }

    void TearDown() override
    {
        if (m_stopped)
            ::kill(pid_t(m_program.processId()), SIGCONT);
        letMainDatabaseGo();
        XDisplayKeys::TearDown();
    }

    // The till stopped (SIGSTOP) as a hung or a busy one, or let go on (SIGCONT).
    void stopProgram(int signal)
    {
        ASSERT_EQ(::kill(pid_t(m_program.processId()), signal), 0);
        m_stopped = signal == SIGSTOP;
    }

    // The sales paid wholly by card, and the cash receipts issued, once the main database
    // holds that many; then exactly that many.
    void expectTenders(qint64 cards, qint64 cashReceipts)
    {
        const auto count
            = [&](const char *sql) { return number("main.db", QString::fromLatin1(sql)); };
        const char *cardSales = "Select Count(*) From PanChit Where PctCard<>0 And PctCard=PctHab";
        const char *issued = "Select Count(*) From PanMoney";
        EXPECT_TRUE(waitFor(
            [&] { return count(cardSales) >= cards && count(issued) >= cashReceipts; }, StepWaitMs))
            << "a card payment or a cash receipt was not stored";
        EXPECT_EQ(count(cardSales), cards);
        EXPECT_EQ(count(issued), cashReceipts);
    }

    qint64 merges()
    {
        return number(
            "main.db", QStringLiteral("Select Count(*) From PosLogs Where PlgText2='합체'"));
    }

    // The sale's lines as the receipt of its cash payment prints them: how many lines of each
    // code and quantity.
    std::map<std::string, int> paidLines(
        const std::vector<zemtest::KeyModel::Line> &expected, qint64 sales)
    {
        QFile receipt(m_home.filePath(QStringLiteral("receipt.prn")));
        const qint64 before = receipt.exists() ? receipt.size() : 0;
        payCash(QStringLiteral("500000"), sales);
        std::map<std::string, int> printed;
        if (!receipt.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no receipt file";
            return printed;
        }
        receipt.close();
        return zemtest::printedLines(printedSince(before), expected);
    }

    const QString repeated = QStringLiteral("8801000000012");
    const QString other = QStringLiteral("8801000000029");
    // The program's windows on the screen with the sales window alone up.
    qint64 m_mainWindows = 0;
    // What they were, for a failure's message.
    std::string m_mainWindowsShown;
    QSqlDatabase m_holder;
    bool m_stopped = false;
};

} // namespace

// The same goods scanned again, the cashier's Enter and another scan at once, before the merge
// question is up: the Enter waits for the question and answers it (merged), and the other
// scan is rung up whole.
TEST_F(XDisplayScans, EnterAtAnOpeningQuestionThenAScanAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(logOn());
    ASSERT_NO_FATAL_FAILURE(ringUp(repeated, 0));
    typeFast(repeated + u'\r' + u'\r' + other + u'\r');
    EXPECT_TRUE(waitLog(LogSale, 3)) << "a scan was lost";
    EXPECT_TRUE(waitFor([&] { return merges() == 1; }, StepWaitMs)) << "the Enter did not merge";
    EXPECT_TRUE(waitGone(QuestionTitle)) << "the question stays";
    EXPECT_TRUE(waitGone(NoticeTitle)) << "a scan was split";
    shot(QStringLiteral("enter-at-an-opening-question"));
    EXPECT_EQ(paidLines({{repeated, 2}, {other, 1}}, 1),
        zemtest::countedLines({{repeated, 2}, {other, 1}}));
}

// Three of the same goods and another while another program holds the main database: the
// keys of the last two scans wait behind the first question; the third scan closes it and
// opens the second, which the fourth scan closes. Every scan is rung up, none merged.
TEST_F(XDisplayScans, SecondQuestionIsClosedByTheScanBehindItWhileMainIsHeld)
{
    ASSERT_NO_FATAL_FAILURE(logOn());
    typeFast(repeated + u'\r' + repeated + u'\r' + repeated + u'\r' + other + u'\r', 700);
    EXPECT_TRUE(waitLog(LogSale, 4)) << "a scan was lost";
    EXPECT_TRUE(waitGone(QuestionTitle)) << "a question stays";
    shot(QStringLiteral("second-question-closed-by-a-scan"));
    EXPECT_EQ(merges(), 0);
    const std::vector<zemtest::KeyModel::Line> lines
        = {{repeated, 1}, {repeated, 1}, {repeated, 1}, {other, 1}};
    EXPECT_EQ(paidLines(lines, 1), zemtest::countedLines(lines));
}

// Random streams at 1 ms a key, some with the main database held: scans and answers at the
// questions, a menu opened by Alt and its letter with a scan right behind, a menu item whose
// window the keys behind it close, and payments in cash, by card or with a cash receipt typed
// ahead to the receipt choice's answer with the next sale's scans right behind. Every scan is
// rung up, every sale stored with its tender, the receipts printed are those PageUp asked
// for, each once, and no window stays up. ZEMPOS_KEY_STREAMS=N runs N of them, and
// ZEMPOS_KEY_STREAM_SEED=N starts them from another seed.
void XDisplayScans::typeRandomStreams(unsigned seed)
{
    seed = zemtest::keyStreamSeed(seed);
    ASSERT_NO_FATAL_FAILURE(logOn());
    const int streams = zemtest::keyStreamCount(4);
    std::cout << "key streams on X: " << streams << ", seed " << seed << std::endl;
    QFile receipt(m_home.filePath(QStringLiteral("receipt.prn")));
    qint64 rungUp = 0;
    qint64 merged = 0;
    qint64 sales = 0;
    qint64 cards = 0;
    qint64 cashReceipts = 0;
    qint64 notices = 0;
    qint64 menus = 0;
    qint64 menuItems = 0;
    std::vector<zemtest::KeyModel::Line> open;
    int typedStreams = 0;
    for (int stream = 0; stream < streams; ++stream) {
        std::mt19937 random(seed + unsigned(stream));
        zemtest::KeyModel model;
        // The sale left open by the stream before goes on in this one.
        model.lines = open;
        const std::vector<zemtest::KeyStep> steps = zemtest::randomKeyStream(random,
            {repeated, other, QStringLiteral("8809999999990")}, model, zemtest::AllKeyRoads);
        SCOPED_TRACE(("stream " + QString::number(stream) + ": " + model.typed).toStdString());
        QStringList keys;
        int holdMs = 0;
        for (const zemtest::KeyStep &step : steps) {
            if (step.key.isNull())
                holdMs = step.holdMs;
            else if (step.alt)
                keys << QStringLiteral("alt+") + step.key;
            else
                keys << keyName(step.key);
        }
        const qint64 printedBefore = receipt.exists() ? receipt.size() : 0;
        typeFast(keys, holdMs);
        rungUp += model.rungUp;
        merged += model.merges;
        sales += qint64(model.paid.size());
        for (const zemtest::KeyModel::Sale &sale : model.paid) {
            cards += sale.tender == zemtest::Tender::Card;
            cashReceipts += sale.tender == zemtest::Tender::CashReceipt;
        }
        EXPECT_TRUE(waitLog(LogSale, rungUp)) << "a scan was lost";
        EXPECT_TRUE(waitSales(sales)) << "a payment was not stored";
        EXPECT_TRUE(waitFor([&] { return programWindows() == m_mainWindows; }, StepWaitMs))
            << "a window or a menu stays" << shownNow() << " (after the log-on"
            << m_mainWindowsShown << ")";
        EXPECT_TRUE(waitFor([&] { return merges() == merged; }, 3000));
        EXPECT_EQ(logCount(LogSale), rungUp);
        EXPECT_EQ(mainSales(), sales);
        expectTenders(cards, cashReceipts);
        // The receipts of the sales PageUp printed, each once and whole.
        qint64 receipts = 0;
        const std::vector<zemtest::KeyModel::Line> printed = model.linesPrinted(&receipts);
        const QString text = printedSince(printedBefore);
        EXPECT_EQ(text.count(QStringLiteral("환영합니다! 행복마트\r\n")), receipts);
        EXPECT_EQ(zemtest::printedLines(text, printed), zemtest::countedLines(printed));
        open = model.lines;
        notices += model.notices;
        menus += model.menus;
        menuItems += model.menuItems;
        ++typedStreams;
        if (HasFailure())
            break;
    }
    std::cout << "key streams typed: " << typedStreams << "; scans rung up " << rungUp
              << " (merged " << merged << "), unknown-code notices " << notices << ", menus "
              << menus << ", menu items " << menuItems << ", sales " << sales << " (cash "
              << sales - cards - cashReceipts << ", card " << cards << ", cash receipt "
              << cashReceipts << ")" << std::endl;
}

// The keys that lost a scan or a payment at windows the till opens and closes, each typed
// ahead at 1 ms a key: two menus opened by Alt and their letter in one burst, a scan behind
// each; a payment to its receipt choice's answer with the next sale's scan right behind it,
// also behind a scan while the main database is held; a scan right behind a menu opened by
// Alt and its letter; a scan across two questions and one behind Esc at a question; a payment
// whose windows a loaded manager maps and activates only after the till's wait for it.
void XDisplayScans::typeAheadCases()
{
    ASSERT_NO_FATAL_FAILURE(logOn());
    const QString unknown = QStringLiteral("8809999999990");
    const QString third = QStringLiteral("8801000000036");
    const QString fourth = QStringLiteral("8801000000043");
    // Each case's goods are new to the sale the case before left open, but where a question
    // is meant.
    typeAhead({
        {"two menus opened back to back, a scan behind each",
            {QStringLiteral("alt+m"), third, QStringLiteral("Return"), QStringLiteral("alt+f"),
                fourth, QStringLiteral("Return")},
            0, 2, 0, 0, 0, 0},
        {"PageUp at the receipt choice, the next sale's scan behind",
            {QStringLiteral("space"), QStringLiteral("500000"), QStringLiteral("Return"),
                QStringLiteral("Return"), QStringLiteral("Prior"), other, QStringLiteral("Return")},
            0, 1, 1, 1, 0, 0},
        {"Esc at the receipt choice, the next sale's scan behind",
            {QStringLiteral("space"), QStringLiteral("500000"), QStringLiteral("Return"),
                QStringLiteral("Return"), QStringLiteral("Escape"), repeated,
                QStringLiteral("Return")},
            0, 1, 1, 0, 0, 0},
        {"a scan and the payment behind it while the main database is held",
            {other, QStringLiteral("Return"), QStringLiteral("space"), QStringLiteral("500000"),
                QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Prior"),
                repeated, QStringLiteral("Return")},
            700, 2, 1, 1, 0, 0},
        {"a scan right behind Alt+M", {QStringLiteral("alt+m"), other, QStringLiteral("Return")}, 0,
            1, 0, 0, 0, 0},
        {"a scan right behind Alt+F", {QStringLiteral("alt+f"), third, QStringLiteral("Return")}, 0,
            1, 0, 0, 0, 0},
        {"a scan across two questions",
            {repeated, QStringLiteral("Return"), repeated, QStringLiteral("Return"),
                QStringLiteral("8801000000050"), QStringLiteral("Return")},
            0, 3, 0, 0, 0, 0},
        {"Esc at a question, a scan behind, then the notice closed by a scan",
            {repeated, QStringLiteral("Return"), QStringLiteral("Escape"), unknown,
                QStringLiteral("Return"), fourth, QStringLiteral("Return")},
            0, 2, 0, 0, 0, 0},
        {"a cash payment to its receipt choice's answer while the manager is slow, a scan behind",
            {QStringLiteral("space"), QStringLiteral("500000"), QStringLiteral("Return"),
                QStringLiteral("Return"), QStringLiteral("Prior"), other, QStringLiteral("Return")},
            0, 1, 1, 1, 0, 0, QString(), {}, 2500},
    });
    if (HasFailure())
        return;
    // The scans of the last sale are its lines, none split into an unknown code.
    EXPECT_EQ(number("main.db",
                  QStringLiteral("Select Count(*) From PosLogs Where PlgSel=1 And PlgText1 "
                                 "Like '%8809999999990%'")),
        0);
}

// The approvals' and the menu items' roads typed ahead at 1 ms a key, the next scans right
// behind: a card payment and a cash receipt each to its receipt choice's answer, also behind
// a scan while the main database is held (the keys behind the approval wait for the windows
// after its wait); the About box chosen by its letter and closed by Enter, the first utility
// chosen by Enter and closed by Esc. Every sale is stored with its tender, every scan rung up
// whole in its sale, and no window stays.
void XDisplayScans::approvalAndMenuItemCases()
{
    using zemtest::Tender;
    ASSERT_NO_FATAL_FAILURE(logOn());
    const QString third = QStringLiteral("8801000000036");
    const QString fourth = QStringLiteral("8801000000043");
    const auto scan = [](const QString &code) {
        return QStringList {code, QStringLiteral("Return")};
    };
    const auto pay
        = [](Tender tender, bool print) { return keyNames(zemtest::paymentKeys(tender, print)); };
    const auto menuItem = [](const zemtest::MenuItemKeys &item) {
        return QStringList {QStringLiteral("alt+") + item.menu} + keyNames(item.keys);
    };
    typeAhead({
        {"by card, PageUp, the next sale's scan behind", pay(Tender::Card, true) + scan(repeated),
            0, 1, 1, 1, 1, 0},
        {"by card, Esc, behind a scan while the main database is held",
            scan(third) + pay(Tender::Card, false) + scan(fourth), 700, 2, 1, 0, 1, 0},
        {"a cash receipt, PageUp, the next sale's scan behind",
            pay(Tender::CashReceipt, true) + scan(other), 0, 1, 1, 1, 0, 1},
        {"a cash receipt, Esc, behind a scan while the main database is held",
            scan(third) + pay(Tender::CashReceipt, false) + scan(fourth), 700, 2, 1, 0, 0, 1},
        {"the About box by its letter, closed by Enter, a scan behind",
            menuItem(zemtest::AboutBoxKeys) + scan(other), 0, 1, 0, 0, 0, 0},
        {"the first utility by Enter, closed by Esc, a scan behind",
            menuItem(zemtest::FirstUtilityKeys) + scan(third), 0, 1, 0, 0, 0, 0},
        // The scan's first keys can be read for the menu after its Esc closed it.
        {"two menus by their letters, each left by Esc, a scan behind each",
            QStringList {QStringLiteral("alt+m"), QStringLiteral("Escape")}
                + scan(QStringLiteral("8801000000050"))
                + QStringList {QStringLiteral("alt+u"), QStringLiteral("Escape")}
                + scan(QStringLiteral("8801000000074")),
            0, 2, 0, 0, 0, 0},
        {"by card: the approval's Enter, the next Enter and PageUp read at once, a scan behind",
            {QStringLiteral("space"), QStringLiteral("F2")}, 0, 1, 1, 1, 1, 0, PaymentTitle,
            QStringList {QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Prior")}
                + scan(repeated)},
    });
}

// Every scan is rung up whole in its sale, every payment stored with its tender, every
// receipt PageUp asked for printed once, and no window stays.
void XDisplayScans::typeAhead(const std::vector<TypedAhead> &cases)
{
    QFile receipt(m_home.filePath(QStringLiteral("receipt.prn")));
    qint64 lines = 0;
    qint64 sales = 0;
    qint64 cards = 0;
    qint64 cashReceipts = 0;
    ASSERT_NO_FATAL_FAILURE(ringUp(other, lines++));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto keysOf = [](const QStringList &typed) {
            QStringList keys;
            for (const QString &key : typed) {
                const bool code = !key.isEmpty() && key.at(0).isDigit();
                if (code) {
                    for (const QChar digit : key)
                        keys << QString(digit);
                } else {
                    keys << key;
                }
            }
            return keys;
        };
        const qint64 printedBefore = receipt.exists() ? receipt.size() : 0;
        const bool managerStopped
            = c.managerStoppedMs > 0 && m_manager.state() == QProcess::Running;
        QElapsedTimer held;
        held.start();
        if (managerStopped)
            ::kill(pid_t(m_manager.processId()), SIGSTOP);
        typeFast(keysOf(c.keys), c.holdMs);
        if (managerStopped) {
            QThread::msleep(ulong(std::max<qint64>(0, c.managerStoppedMs - held.elapsed())));
            ::kill(pid_t(m_manager.processId()), SIGCONT);
        }
        if (!c.windowUp.isEmpty()) {
            // Not yet placed under a manager: where it lies is not asked.
            ASSERT_TRUE(waitFor([&] { return visible(c.windowUp); }, WindowWaitMs))
                << "no window" << shownNow();
            // Its keys read meanwhile on a quiet machine.
            QThread::msleep(1000);
            ASSERT_NO_FATAL_FAILURE(stopProgram(SIGSTOP));
            typeFast(keysOf(c.intoStopped));
            ASSERT_NO_FATAL_FAILURE(stopProgram(SIGCONT));
        }
        lines += c.lines;
        sales += c.sales;
        cards += c.cards;
        cashReceipts += c.cashReceipts;
        EXPECT_TRUE(waitLog(LogSale, lines)) << "a scan was lost";
        EXPECT_TRUE(waitSales(sales)) << "the payment was not stored";
        EXPECT_TRUE(waitFor([&] { return programWindows() == m_mainWindows; }, StepWaitMs))
            << "a window or a menu stays" << shownNow() << " (after the log-on"
            << m_mainWindowsShown << ")";
        EXPECT_EQ(logCount(LogSale), lines);
        EXPECT_EQ(mainSales(), sales);
        expectTenders(cards, cashReceipts);
        EXPECT_EQ(printedSince(printedBefore).count(QStringLiteral("환영합니다! 행복마트\r\n")),
            c.receipts);
        if (HasFailure())
            return;
    }
}

TEST_F(XDisplayScans, TypedAheadAtTheWindowsThatOnceLostKeys)
{
    typeAheadCases();
}

TEST_F(XDisplayScans, TypedAheadAtTheWindowsThatOnceLostKeysUnderAWindowManager)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    typeAheadCases();
}

TEST_F(XDisplayScans, TypedAheadThroughApprovalsAndMenuItems)
{
    approvalAndMenuItemCases();
}

TEST_F(XDisplayScans, TypedAheadThroughApprovalsAndMenuItemsUnderAWindowManager)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    approvalAndMenuItemCases();
}

TEST_F(XDisplayScans, RandomKeyStreamsRingUpWhatTheModelSays)
{
    typeRandomStreams(7811);
}

TEST_F(XDisplayScans, RandomKeyStreamsRingUpWhatTheModelSaysUnderAWindowManager)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    typeRandomStreams(7911);
}

namespace {

const QString OtherClientTitle = QStringLiteral("^other-client$");
const QString RegistrationTitle = QStringLiteral("^고객신규등록$");

// Another program on the till's display: a window with an entry box that says what it got,
// and the keyboard grab a screen locker takes.
class XDisplayAnotherProgram : public XDisplayScans
{
protected:
    enum class Till { Busy, Stopped };

    void TearDown() override
    {
        if (m_scanner >= 0)
            ::close(m_scanner);
        if (m_other.state() != QProcess::NotRunning) {
            m_other.kill();
            m_other.waitForFinished(5000);
        }
        XDisplayScans::TearDown();
    }

    void startOtherClient()
    {
        m_other.setProcessEnvironment(displayEnvironment());
        m_other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_other.start(QStringLiteral(ZEM_OTHERCLIENT_PROGRAM), {});
        ASSERT_TRUE(m_other.waitForStarted(20000)) << "the other program does not start";
        // By its title alone: under a manager xdotool tells framed windows' places wrongly.
        ASSERT_TRUE(waitFor(
            [&] {
                m_otherWindow = QString::fromLatin1(
                    visibleWindows({QStringLiteral("--name"), OtherClientTitle}).value(0));
                return !m_otherWindow.isEmpty();
            },
            WindowWaitMs))
            << "no window of the other program";
    }

    // What the other program said, line by line; the text after the last line end is not
    // said whole yet.
    QList<QByteArray> otherLines()
    {
        m_other.waitForReadyRead(0);
        m_otherSaid += m_other.readAllStandardOutput();
        QList<QByteArray> lines = m_otherSaid.split('\n');
        lines.removeLast();
        return lines;
    }

    // The other program's entry box as it last said it.
    QString otherText()
    {
        const QList<QByteArray> lines = otherLines();
        const auto text = std::find_if(lines.crbegin(), lines.crend(),
            [](const QByteArray &line) { return !line.startsWith('#'); });
        return text == lines.crend() ? QString() : QString::fromUtf8(*text);
    }

    bool otherSaysItHasTheFocus()
    {
        const QList<QByteArray> lines = otherLines();
        const auto said = std::find_if(lines.crbegin(), lines.crend(),
            [](const QByteArray &line) { return line.startsWith("#focus"); });
        return said != lines.crend() && *said == "#focus in";
    }

    // The times the other program's window lost the display's focus after it had it, among the
    // lines it said from mark on; it has it at mark, or gains it after.
    qsizetype otherFocusLossesSince(qsizetype mark, bool hasItAtMark)
    {
        const QList<QByteArray> lines = otherLines();
        qsizetype losses = 0;
        bool hadIt = hasItAtMark;
        for (qsizetype i = mark; i < lines.size(); ++i) {
            if (lines.at(i) == "#focus in")
                hadIt = true;
            else if (lines.at(i) == "#focus out" && hadIt)
                ++losses;
        }
        return losses;
    }

    // The focus on the window as the cashier gives it: activated under a manager, set
    // directly without one.
    void giveFocus(const QString &id)
    {
        const bool manager = m_manager.state() == QProcess::Running;
        bool ok = false;
        xdotool({manager ? QStringLiteral("windowactivate") : QStringLiteral("windowfocus"),
                    QStringLiteral("--sync"), id},
            StepWaitMs, &ok);
        ASSERT_TRUE(ok) << "window " << id.toStdString() << " does not get the focus";
        // A manager's active window can still name the window from before it was minimized,
        // which --sync takes as done: the keys are typed once the display's focus is there.
        ASSERT_TRUE(waitFor([&] { return focusedWindow() == id; }, StepWaitMs))
            << "window " << id.toStdString() << " does not get the display's focus, which is on "
            << focusedWindow().toStdString() << " (the other program's window: "
            << m_otherWindow.toStdString() << ")";
    }

    // The cashier activates the till's sales window again: the focus goes to the till's
    // window on top of it, which under a manager need not be the sales window.
    void comeBack(const QString &main)
    {
        const bool manager = m_manager.state() == QProcess::Running;
        xdotool({manager ? QStringLiteral("windowactivate") : QStringLiteral("windowfocus"), main});
        const QString till = QString::number(m_program.processId());
        ASSERT_TRUE(waitFor(
            [&] {
                return QString::fromLatin1(
                           xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("getwindowpid")})
                               .trimmed())
                    == till;
            },
            StepWaitMs))
            << "the till did not get the focus back";
    }

    // Another program's active grab of the whole keyboard, tried for 3 s: what it said.
    QString grabFromAnotherProgram()
    {
        QProcess grab;
        grab.setProcessEnvironment(displayEnvironment());
        grab.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        grab.start(QStringLiteral(ZEM_OTHERCLIENT_PROGRAM),
            {QStringLiteral("--grab"), QStringLiteral("3000")});
        if (!grab.waitForFinished(StepWaitMs)) {
            grab.kill();
            grab.waitForFinished(5000);
            return QStringLiteral("no answer");
        }
        return QString::fromUtf8(grab.readAllStandardOutput()).trimmed();
    }

    static bool grabbedWithinASecond(const QString &said)
    {
        static const QRegularExpression grabbed(QStringLiteral("^grabbed (\\d+)$"));
        const QRegularExpressionMatch match = grabbed.match(said);
        return match.hasMatch() && match.captured(1).toInt() <= 1000;
    }

    // The till in front with a line rung up; another program's window is given the focus
    // while the till is busy (a scan waits on the held main database) or stopped, and "777"
    // typed there. Every key reaches that program; the till, free again, has rung up the
    // scan typed for it and no key of the other's, and rings the next scan up whole.
    void keysTypedIntoAnotherProgram(Till till)
    {
        ASSERT_NO_FATAL_FAILURE(logOn());
        const QString main = waitWindow(MainTitle);
        ASSERT_FALSE(main.isEmpty());
        ASSERT_NO_FATAL_FAILURE(ringUp(repeated, 0));
        ASSERT_NO_FATAL_FAILURE(startOtherClient());
        // A manager gives the new window the focus: the till's again for its scan.
        ASSERT_NO_FATAL_FAILURE(giveFocus(main));
        qint64 lines = 1;
        if (till == Till::Busy) {
            ASSERT_NO_FATAL_FAILURE(holdMainDatabase());
            // Its line waits on the main database for its action row.
            type(other);
            key(QStringLiteral("Return"));
            ++lines;
        } else {
            ASSERT_NO_FATAL_FAILURE(stopProgram(SIGSTOP));
        }
        ASSERT_NO_FATAL_FAILURE(giveFocus(m_otherWindow));
        type(QStringLiteral("777"));
        EXPECT_TRUE(waitFor([&] { return otherText() == QLatin1String("777"); }, StepWaitMs))
            << "the other program got \"" << otherText().toStdString()
            << "\" of the 777 typed into it";
        shot(QStringLiteral("typed-into-another-program"));
        if (till == Till::Busy)
            letMainDatabaseGo();
        else
            ASSERT_NO_FATAL_FAILURE(stopProgram(SIGCONT));
        EXPECT_TRUE(waitLog(LogSale, lines)) << "the scan typed for the till was lost";

        ASSERT_NO_FATAL_FAILURE(giveFocus(main));
        const QString next = QStringLiteral("8801000000036");
        type(next);
        key(QStringLiteral("Return"));
        EXPECT_TRUE(waitLog(LogSale, lines + 1))
            << "the next scan was not rung up: the till kept keys typed into the other program";
        shot(QStringLiteral("till-after-another-program"));
        EXPECT_FALSE(visible(NoticeTitle)) << "the next scan was rung up with other keys";
        EXPECT_EQ(logCount(LogSale), lines + 1);
        const QString linesOf = QStringLiteral(
            "Select Count(*) From PosLogs Where PlgSel=1 And PlgText1 Like '%%1%'");
        EXPECT_EQ(number("main.db", linesOf.arg(QLatin1String("777"))), 0);
        EXPECT_EQ(number("main.db", linesOf.arg(next)), 1);
        EXPECT_EQ(otherText(), QLatin1String("777")) << "the till's scan reached the other program";
    }

    // The till's scanner on a serial port: a pseudo-terminal whose other end the case writes.
    void useSerialScanner()
    {
        m_scanner = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_scanner, 0);
        ASSERT_EQ(::grantpt(m_scanner), 0);
        ASSERT_EQ(::unlockpt(m_scanner), 0);
        ASSERT_TRUE(SaveSetupValues(zem::SetupApplication, zem::SetupSection,
            {{QStringLiteral("giSetHandScaner"), QStringLiteral("0")},
                {QStringLiteral("giSetScanPort"), QStringLiteral("1")},
                {QStringLiteral("gsSetScan"), QStringLiteral("9600,N,8,1")},
                {QStringLiteral("gsSetScanDevice"),
                    QString::fromLocal8Bit(::ptsname(m_scanner))}}));
    }

    void scanSerially(const QString &code)
    {
        const QByteArray sent = code.toLatin1() + '\r';
        ASSERT_EQ(::write(m_scanner, sent.constData(), size_t(sent.size())), sent.size());
    }

    // The window up: with another program on the screen a manager places it around that one,
    // so its place is not checked.
    bool waitShown(const QString &title)
    {
        return waitFor([&] { return visible(title); }, WindowWaitMs);
    }

    // A window the till opens by itself while the cashier types into another program.
    struct ByItself
    {
        const char *what;
        // The card stand-in's options from this case on; none: as it is.
        QStringList agent;
        // At the till, before the cashier goes to the other program.
        std::function<void()> atTheTill;
        // With the other program in front: what brings the window up, until it is there.
        std::function<void()> meanwhile;
        // Typed once the cashier is back at the till, and what it must leave.
        std::function<void()> back;
    };

    // The other program, typed into before and after the window comes up, keeps the focus
    // and every key; the till rings none of them up. Back at the till (its sales window
    // activated), the window that came up takes the keys typed at once.
    void windowsOpenedByThemselves(const std::vector<ByItself> &cases)
    {
        ASSERT_NO_FATAL_FAILURE(useSerialScanner());
        ASSERT_NO_FATAL_FAILURE(logOn());
        const QString main = waitWindow(MainTitle);
        ASSERT_FALSE(main.isEmpty());
        ASSERT_NO_FATAL_FAILURE(startOtherClient());
        QString typed;
        for (const ByItself &c : cases) {
            SCOPED_TRACE(c.what);
            if (!c.agent.isEmpty()) {
                ASSERT_NO_FATAL_FAILURE(restartAgent(c.agent));
            }
            ASSERT_NO_FATAL_FAILURE(giveFocus(main));
            ASSERT_NO_FATAL_FAILURE(c.atTheTill());
            ASSERT_NO_FATAL_FAILURE(giveFocus(m_otherWindow));
            // From its own word of the focus on: a loss told late is one from before.
            ASSERT_TRUE(waitFor([&] { return otherSaysItHasTheFocus(); }, StepWaitMs))
                << "the other program does not tell the focus came";
            const qsizetype mark = otherLines().size();
            type(QStringLiteral("12345"));
            ASSERT_NO_FATAL_FAILURE(c.meanwhile());
            // Past the till's wait for an activation the display never gave.
            QThread::msleep(1300);
            type(QStringLiteral("67890"));
            typed += QStringLiteral("1234567890");
            EXPECT_TRUE(waitFor([&] { return otherText() == typed; }, StepWaitMs))
                << "the other program got \"" << otherText().toStdString() << "\" of \""
                << typed.toStdString() << "\"";
            EXPECT_EQ(focusedWindow(), m_otherWindow) << "a window of the till took the focus";
            EXPECT_EQ(otherFocusLossesSince(mark, true), 0)
                << "a window of the till took the focus a moment";
            ASSERT_NO_FATAL_FAILURE(comeBack(main));
            ASSERT_NO_FATAL_FAILURE(c.back());
            EXPECT_TRUE(waitFor([&] { return programWindows() == m_mainWindows; }, StepWaitMs))
                << "a window stays" << shownNow() << " (after the log-on" << m_mainWindowsShown
                << ")";
            EXPECT_EQ(number("main.db",
                          QStringLiteral("Select Count(*) From PosLogs Where PlgSel=1 And "
                                         "(PlgText1 Like '%12345%' Or PlgText1 Like '%67890%')")),
                0)
                << "the till rang up keys typed into the other program";
            if (HasFailure())
                return;
        }
    }

    void windowsOpenedByThemselvesCases()
    {
        using zemtest::Tender;
        const QString unknown = QStringLiteral("8809999999990");
        const QString third = QStringLiteral("8801000000036");
        const QString fourth = QStringLiteral("8801000000043");
        // The card road to its request (Space, card, the amount and its Enter), until the
        // till waits on the answer. The stand-in answers after answerDelay: long enough for
        // a loaded machine to show the wait before the answer closes it.
        const QString answerDelay = QStringLiteral("6000");
        const auto requestApproval = [&] {
            typeFast(zemtest::paymentKeys(Tender::Card, false).chopped(1));
            ASSERT_TRUE(waitShown(ApprovalWaitTitle)) << "no approval wait";
        };
        const auto rungUp = [&](const QString &code) {
            const qint64 lines = logCount(LogSale) + 1;
            typeFast(code + u'\r');
            EXPECT_TRUE(waitLog(LogSale, lines)) << "the scan typed back at the till was lost";
            EXPECT_EQ(number("main.db",
                          QStringLiteral("Select Count(*) From PosLogs Where PlgSel=1 And "
                                         "PlgText1 Like '%%1%'")
                              .arg(code)),
                1)
                << "the scan was not rung up whole";
        };
        // Esc in the received box goes to 기록, the next one closes; then a scan.
        const auto closePaymentWindow = [&](const QString &code) {
            key(QStringLiteral("Escape"));
            key(QStringLiteral("Escape"));
            EXPECT_TRUE(waitGone(PaymentTitle)) << "the payment window stays";
            rungUp(code);
        };
        std::vector<ByItself> cases {
            {"a serial scan of an unknown code: its notice", {}, [] {},
                [&] {
                    ASSERT_NO_FATAL_FAILURE(scanSerially(unknown));
                    ASSERT_TRUE(waitShown(NoticeTitle)) << "no notice";
                },
                [&] {
                    // The next scan closes the notice and is rung up.
                    rungUp(other);
                    EXPECT_TRUE(waitGone(NoticeTitle)) << "the notice stays";
                }},
            {"a serial scan of goods in the sale: the merge question", {}, [] {},
                [&] {
                    ASSERT_NO_FATAL_FAILURE(scanSerially(other));
                    ASSERT_TRUE(waitShown(QuestionTitle)) << "no question";
                },
                [&] {
                    key(QStringLiteral("Return"));
                    EXPECT_TRUE(waitFor([&] { return merges() == 1; }, StepWaitMs))
                        << "the Enter did not merge";
                }},
            {"the till stopped with an unknown code typed before the switch", {},
                [&] {
                    ASSERT_NO_FATAL_FAILURE(stopProgram(SIGSTOP));
                    typeFast(unknown + u'\r');
                },
                [&] {
                    ASSERT_NO_FATAL_FAILURE(stopProgram(SIGCONT));
                    ASSERT_TRUE(waitShown(NoticeTitle)) << "no notice";
                },
                [&] { rungUp(third); }},
            {"a card approved after the stand-in's delay: the receipt choice",
                {QStringLiteral("--delay"), answerDelay},
                [&] { ASSERT_NO_FATAL_FAILURE(requestApproval()); },
                [&] {
                    ASSERT_TRUE(waitShown(PrintChoiceTitle)) << "no receipt choice";
                },
                [&] {
                    key(QStringLiteral("Escape"));
                    EXPECT_TRUE(waitSales(1)) << "the card payment was not stored";
                    expectTenders(1, 0);
                    rungUp(fourth);
                }},
            {"a card declined after the stand-in's delay: the card window",
                {QStringLiteral("--delay"), answerDelay, QStringLiteral("--mode"),
                    QStringLiteral("decline")},
                [&] { ASSERT_NO_FATAL_FAILURE(requestApproval()); },
                [&] { ASSERT_TRUE(waitGone(ApprovalWaitTitle)) << "no answer"; },
                [&] {
                    key(QStringLiteral("Escape"));
                    key(QStringLiteral("Escape"));
                    EXPECT_TRUE(waitGone(PaymentTitle)) << "the payment window stays";
                    EXPECT_EQ(mainSales(), 1);
                    expectTenders(1, 0);
                }},
            {"the payment window opened by Space, another program activated 0.1 s later", {},
                [&] {
                    key(QStringLiteral("space"));
                    QThread::msleep(100);
                },
                [&] { ASSERT_TRUE(waitShown(PaymentTitle)) << "no payment window"; },
                [&] { closePaymentWindow(QStringLiteral("8801000000050")); }},
        };
        if (m_manager.state() == QProcess::Running) {
            // The manager stopped a moment: it maps the payment window and gives it the focus,
            // then reads the switch to the other program, and the till reads the map only after
            // that. From the switch on the other program keeps the focus, not a moment lost.
            cases.push_back({"the payment window mapped by a slow manager after the switch", {},
                [&] {
                    const auto manager = pid_t(m_manager.processId());
                    const qsizetype mark = otherLines().size();
                    ASSERT_EQ(::kill(manager, SIGSTOP), 0);
                    key(QStringLiteral("space"));
                    QThread::msleep(300);
                    std::thread([manager] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(300));
                        ::kill(manager, SIGCONT);
                    }).detach();
                    ASSERT_NO_FATAL_FAILURE(giveFocus(m_otherWindow));
                    ASSERT_TRUE(waitShown(PaymentTitle)) << "no payment window";
                    QThread::msleep(1500);
                    ASSERT_EQ(focusedWindow(), m_otherWindow)
                        << "the payment window took the focus";
                    EXPECT_EQ(otherFocusLossesSince(mark, false), 0)
                        << "the payment window took the focus a moment";
                },
                [] {}, [&] { closePaymentWindow(QStringLiteral("8801000000074")); }});
        }
        windowsOpenedByThemselves(cases);
    }

    QProcess m_other;
    QString m_otherWindow;
    QByteArray m_otherSaid;
    int m_scanner = -1;
};

} // namespace

// Another program's window activated while the till waits on a held main database: the keys
// typed there are that program's, with no window manager and under one.
TEST_F(XDisplayAnotherProgram, AnotherProgramGetsTheKeysTypedIntoItWhileTheTillIsBusy)
{
    keysTypedIntoAnotherProgram(Till::Busy);
}

TEST_F(XDisplayAnotherProgram,
    AnotherProgramGetsTheKeysTypedIntoItWhileTheTillIsBusyUnderAWindowManager)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    keysTypedIntoAnotherProgram(Till::Busy);
}

// The same while the till is stopped (hung): it rings up none of those keys once it runs on.
TEST_F(XDisplayAnotherProgram, AnotherProgramGetsTheKeysTypedIntoItWhileTheTillIsStopped)
{
    keysTypedIntoAnotherProgram(Till::Stopped);
}

TEST_F(XDisplayAnotherProgram,
    AnotherProgramGetsTheKeysTypedIntoItWhileTheTillIsStoppedUnderAWindowManager)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    keysTypedIntoAnotherProgram(Till::Stopped);
}

// Windows the till opens by itself while the cashier types into another program: by a serial
// scan, a card network's answer, the end of a stop, and one the cashier's key opened just
// before the switch.
TEST_F(XDisplayAnotherProgram, WindowsOpenedByThemselvesLeaveAnotherProgramItsKeys)
{
    windowsOpenedByThemselvesCases();
}

TEST_F(XDisplayAnotherProgram, WindowsOpenedByThemselvesLeaveAnotherProgramItsKeysUnderAWindowManager)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    windowsOpenedByThemselvesCases();
}

// Under a window manager Alt+Tab leaves the till for another program and comes back, from the
// sales window, a notice and the payment window: the keys typed there are that program's, back
// at the till the window left takes its keys, and a scan typed at once is rung up whole.
TEST_F(XDisplayAnotherProgram, UnderAWindowManagerAltTabLeavesTheTillAndComesBack)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(logOn());
    const QString main = waitWindow(MainTitle);
    ASSERT_FALSE(main.isEmpty());
    ASSERT_NO_FATAL_FAILURE(ringUp(repeated, 0));
    ASSERT_NO_FATAL_FAILURE(startOtherClient());
    ASSERT_NO_FATAL_FAILURE(giveFocus(main));
    const struct
    {
        const char *what;
        // The window left, up at the till, and the keys that leave it typed before the scan
        // back at the till; a notice is closed by the scan itself.
        QString title;
        std::function<void()> open;
        QString leave;
        QString scan;
    } cases[] = {
        {"the sales window", MainTitle, [] {}, {}, other},
        {"a notice: an unknown code's", NoticeTitle,
            [&] {
                type(QStringLiteral("8809999999990"));
                key(QStringLiteral("Return"));
            },
            {}, QStringLiteral("8801000000036")},
        // Esc to the write button, Esc at it.
        {"the payment window", PaymentTitle, [&] { key(QStringLiteral("space")); },
            QString(2, QChar(zemtest::EscKey)), QStringLiteral("8801000000043")},
    };
    qint64 lines = 1;
    QString typed;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.open());
        ASSERT_TRUE(waitShown(c.title)) << "the window is not up";
        const QString left
            = QString::fromLatin1(visibleWindows({QStringLiteral("--name"), c.title}).value(0));
        key(QStringLiteral("alt+Tab"));
        ASSERT_TRUE(waitFor([&] { return focusedWindow() == m_otherWindow; }, StepWaitMs))
            << "Alt+Tab did not reach the other program";
        type(QStringLiteral("777"));
        typed += QStringLiteral("777");
        EXPECT_TRUE(waitFor([&] { return otherText() == typed; }, StepWaitMs))
            << "the other program got \"" << otherText().toStdString() << "\" of "
            << typed.toStdString();
        key(QStringLiteral("alt+Tab"));
        // Typed once the focus is there: openbox lets its grab go before it moves the focus,
        // and a key typed in between reaches the window left, the other program's.
        ASSERT_TRUE(waitFor([&] { return focusedWindow() == left; }, StepWaitMs))
            << "Alt+Tab did not come back to the window left";
        typeFast(c.leave + c.scan + u'\r');
        if (c.title != MainTitle) {
            EXPECT_TRUE(waitGone(c.title)) << "the window left stays";
        }
        EXPECT_TRUE(waitLog(LogSale, ++lines)) << "the scan typed back at the till was lost";
        shot(QStringLiteral("back-by-alt-tab"));
        EXPECT_FALSE(visible(NoticeTitle)) << "the scan was split";
        const QString linesOf = QStringLiteral(
            "Select Count(*) From PosLogs Where PlgSel=1 And PlgText1 Like '%%1%'");
        EXPECT_EQ(number("main.db", linesOf.arg(c.scan)), 1) << "the scan was not rung up whole";
        EXPECT_EQ(number("main.db", linesOf.arg(QLatin1String("777"))), 0);
        EXPECT_EQ(otherText(), typed) << "the till's keys reached the other program";
        if (HasFailure())
            return;
    }
}

// A notice up, the focus goes to the sales window a moment (the till asks for the notice's
// activation again), to another program, and back to the notice, where Esc closes it. The till,
// stopped meanwhile, reads it all at once: it hands the focus back to the other program for the
// open request, and the return and the Esc fall within the half second it waits for that. The
// manager, stopped too, grants neither late. The notice hands the focus on to the sales window,
// and the scan typed next is rung up there.
TEST_F(XDisplayAnotherProgram, UnderAWindowManagerAWindowClosedDuringAHandBackHandsTheFocusOn)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(logOn());
    const QString main = waitWindow(MainTitle);
    ASSERT_FALSE(main.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startOtherClient());
    ASSERT_NO_FATAL_FAILURE(giveFocus(main));
    typeFast(QStringLiteral("8809999999990\r"));
    ASSERT_TRUE(waitShown(NoticeTitle)) << "no notice";
    const QString notice = windowNamed(NoticeTitle);
    ASSERT_TRUE(waitFor([&] { return focusedWindow() == notice; }, StepWaitMs))
        << "the notice does not get the focus";
    const pid_t openbox = pid_t(m_manager.processId());
    ASSERT_EQ(::kill(openbox, SIGSTOP), 0);
    const GoesOnAtEnd managerGoesOn {openbox};
    ASSERT_NO_FATAL_FAILURE(stopProgram(SIGSTOP));
    for (const QString &id : {main, m_otherWindow, notice}) {
        bool ok = false;
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id}, StepWaitMs, &ok);
        ASSERT_TRUE(ok) << "window " << id.toStdString() << " does not get the focus";
    }
    key(QStringLiteral("Escape"));
    ASSERT_NO_FATAL_FAILURE(stopProgram(SIGCONT));
    EXPECT_TRUE(waitGone(NoticeTitle)) << "Esc did not close the notice";
    type(other);
    key(QStringLiteral("Return"));
    EXPECT_TRUE(waitLog(LogSale, 1))
        << "the scan typed after the notice's close was lost: the focus on "
        << focusedWindow().toStdString() << " (the sales window: " << main.toStdString() << ")";
    EXPECT_EQ(otherText(), QString()) << "the till's scan reached the other program";
}

// A screen locker takes the keyboard within a second while the till is in front: idle, busy
// on a held main database, and with a form up.
TEST_F(XDisplayAnotherProgram,
    UnderAWindowManagerAnotherProgramGrabsTheKeyboardWhileTheTillIsInFront)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    // With no till on the display the grab is taken at once: a refusal below is the till's.
    const QString alone = grabFromAnotherProgram();
    if (alone == QLatin1String("unsupported"))
        ZEM_SKIP_OR_FAIL_IN_CI("the other program has no X grab (Debian: apt-get install "
                               "libxcb1-dev)");
    ASSERT_TRUE(grabbedWithinASecond(alone)) << "with no till: " << alone.toStdString();
    ASSERT_NO_FATAL_FAILURE(logOn());
    const struct
    {
        const char *what;
        std::function<void()> enter;
        std::function<void()> leave;
    } states[] = {
        {"idle", [] {}, [] {}},
        {"busy: a scan waits on the held main database",
            [&] {
                ASSERT_NO_FATAL_FAILURE(holdMainDatabase());
                type(repeated);
                key(QStringLiteral("Return"));
            },
            [&] {
                letMainDatabaseGo();
                EXPECT_TRUE(waitLog(LogSale, 1)) << "the scan was lost";
            }},
        {"the customer registration up",
            [&] {
                clickCustomerRegistration();
                ASSERT_TRUE(waitFor([&] { return visible(RegistrationTitle); }, WindowWaitMs))
                    << "no customer registration";
            },
            [] {}},
    };
    for (const auto &state : states) {
        SCOPED_TRACE(state.what);
        ASSERT_NO_FATAL_FAILURE(state.enter());
        shot(QStringLiteral("grab-in-front"));
        const QString said = grabFromAnotherProgram();
        EXPECT_TRUE(grabbedWithinASecond(said))
            << "another program's keyboard grab: " << said.toStdString();
        ASSERT_NO_FATAL_FAILURE(state.leave());
    }
}

// The till minimized and restored by the window manager, twice: a scan typed at a scanner's
// pace right after the restore is rung up whole.
TEST_F(XDisplayAnotherProgram, UnderAWindowManagerAScanTypedRightAfterARestoreIsRungUpWhole)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(logOn());
    const QString main = waitWindow(MainTitle);
    ASSERT_FALSE(main.isEmpty());
    qint64 lines = 0;
    for (const QString &code : {other, QStringLiteral("8801000000036")}) {
        SCOPED_TRACE(code.toStdString());
        bool ok = false;
        xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), main}, StepWaitMs,
            &ok);
        ASSERT_TRUE(ok) << "the till is not minimized";
        ASSERT_TRUE(waitGone(MainTitle)) << "the till stays on the screen";
        ASSERT_NO_FATAL_FAILURE(giveFocus(main));
        typeFast(code + u'\r');
        EXPECT_TRUE(waitLog(LogSale, ++lines)) << "the scan typed after the restore was lost";
        shot(QStringLiteral("scan-after-restore"));
        EXPECT_FALSE(visible(NoticeTitle)) << "the scan was split";
        EXPECT_EQ(number("main.db",
                      QStringLiteral("Select Count(*) From PosLogs Where PlgSel=1 And PlgText1 "
                                     "Like '%%1%'")
                          .arg(code)),
            1);
    }
}

namespace {

// The display's clock slowed a thousandfold (Xvfb under libfaketime, its monotonic clock too):
// a millisecond of the display's lasts a second, and as a window of the till maps,
// the last event Qt read and the till's move of the focus back to another program fall in one
// millisecond, where the display does not take Qt's activation of the window, stamped with
// that event's time, for older than the move.
class XDisplaySlowClock : public XDisplayAnotherProgram
{
protected:
    void SetUp() override
    {
        const QString library = fakeTimeLibrary();
        if (library.isEmpty())
            ZEM_SKIP_OR_FAIL_IN_CI("libfaketime missing (Debian: apt-get install faketime)");
        m_serverEnvironment = QProcessEnvironment::systemEnvironment();
        m_serverEnvironment.insert(QStringLiteral("LD_PRELOAD"), library);
        m_serverEnvironment.insert(QStringLiteral("FAKETIME"), QStringLiteral("+0 x0.001"));
        m_serverEnvironment.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("0"));
        XDisplayAnotherProgram::SetUp();
    }

    static QString fakeTimeLibrary()
    {
        QStringList folders {QStringLiteral("/usr/lib/faketime"),
            QStringLiteral("/usr/local/lib/faketime"), QStringLiteral("/usr/lib64/faketime")};
        for (const QString &folder :
            QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            folders.prepend(QStringLiteral("/usr/lib/%1/faketime").arg(folder));
        for (const QString &folder : folders) {
            const QString library = QDir(folder).filePath(QStringLiteral("libfaketime.so.1"));
            if (QFile::exists(library))
                return library;
        }
        return QString();
    }
};

} // namespace

// A serial scan's notice maps while the cashier types into another program, in the
// millisecond of the display's in which Qt read its last event: the other program keeps the
// focus and every key.
TEST_F(XDisplaySlowClock, AWindowOpenedByItselfInTheMillisecondOfQtsLastEventLeavesAnotherProgramItsKeys)
{
    const QString unknown = QStringLiteral("8809999999990");
    windowsOpenedByThemselves({{"a serial scan of an unknown code: its notice", {}, [] {},
        [&] {
            ASSERT_NO_FATAL_FAILURE(scanSerially(unknown));
            ASSERT_TRUE(waitShown(NoticeTitle)) << "no notice";
        },
        [&] {
            // The next scan closes the notice and is rung up.
            const qint64 lines = logCount(LogSale) + 1;
            typeFast(other + u'\r');
            EXPECT_TRUE(waitLog(LogSale, lines)) << "the scan typed back at the till was lost";
            EXPECT_TRUE(waitGone(NoticeTitle)) << "the notice stays";
        }}});
}

namespace {

// The requests of the till that the display answers, each a wait of the till's GUI thread on
// the display, read from the log of xtrace (Debian's X protocol tracer): the till connects to
// xtrace's display, which hands every request on to the test's own.
class ProtocolLog
{
public:
    struct Counted
    {
        // By request, "Extension:Request" for an extension's.
        std::map<std::string, int> roundTrips;
        // Requests that stop every other client of the display until let go.
        int serverGrabs = 0;
        // Requests with no answer that the manager answers (a window's place asked for).
        std::map<std::string, int> asked;
    };

    explicit ProtocolLog(QString path)
        : m_path(std::move(path))
    {
    }

    // Where the log ends now: counted from, by since().
    qint64 mark()
    {
        read();
        return m_read;
    }

    Counted since(qint64 mark)
    {
        read();
        Counted counted;
        for (const Entry &entry : m_entries) {
            if (entry.at < mark)
                continue;
            if (entry.grab)
                ++counted.serverGrabs;
            else if (entry.asked)
                ++counted.asked[entry.request];
            else
                ++counted.roundTrips[entry.request];
        }
        return counted;
    }

    // Once no request was answered for quietMs: the step's last waits are in, also on a
    // loaded machine.
    bool settle(int quietMs = 2500, int timeoutMs = StepWaitMs)
    {
        QElapsedTimer quiet;
        quiet.start();
        size_t known = m_entries.size();
        return waitFor(
            [&] {
                read();
                if (m_entries.size() != known) {
                    known = m_entries.size();
                    quiet.restart();
                }
                return quiet.elapsed() >= quietMs;
            },
            timeoutMs);
    }

    static std::string describe(const Counted &counted)
    {
        std::string text;
        for (const auto &[request, count] : counted.roundTrips)
            text += (text.empty() ? "" : ", ") + request + " " + std::to_string(count);
        if (counted.serverGrabs)
            text += (text.empty() ? "" : ", ") + std::string("GrabServer ")
                + std::to_string(counted.serverGrabs);
        for (const auto &[request, count] : counted.asked)
            text += (text.empty() ? "" : ", ") + request + " " + std::to_string(count) + " asked";
        return text.empty() ? std::string("none") : text;
    }

private:
    struct Entry
    {
        qint64 at; // offset of its line in the log
        std::string request;
        bool grab = false;
        bool asked = false;
    };

    // Whole lines only: xtrace may be writing the last one.
    void read()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_read))
            return;
        const QByteArray text = file.readAll();
        const qsizetype end = text.lastIndexOf('\n') + 1;
        qsizetype from = 0;
        while (from < end) {
            const qsizetype to = text.indexOf('\n', from);
            readLine(QString::fromUtf8(text.constData() + from, to - from), m_read + from);
            from = to + 1;
        }
        m_read += end;
    }

    // "001:<:002a: 4: Request(43): GetInputFocus" from the till, "001:>:002a:32: Reply to
    // GetInputFocus: ..." or "001:>:002a:Error ..." to it, by connection and sequence number.
    void readLine(const QString &line, qint64 at)
    {
        static const QRegularExpression request(
            QStringLiteral("^(\\d+):<:([0-9a-f]+): *\\d+: (?:(.+)-)?Request\\([0-9,]+\\): (\\w+)"));
        static const QRegularExpression answer(QStringLiteral(
            "^(\\d+):>:([0-9a-f]+):(?:\\d+: (?:Reply to|unexpected Reply)|(Error))"));
        // A property read is named with the property: the till's own are told from Qt's.
        static const QRegularExpression property(
            QStringLiteral(" property=0x[0-9a-f]+\\(\"(\\w+)\"\\)"));
        QRegularExpressionMatch match = request.match(line);
        if (match.hasMatch()) {
            const QString extension = match.captured(3);
            QString name = (extension.isEmpty() ? QString() : extension + u':') + match.captured(4);
            if (name == QLatin1String("GetProperty"))
                name += u'(' + property.match(line).captured(1) + u')';
            m_requests[match.captured(1) + u':' + match.captured(2)] = name.toStdString();
            if (name == QLatin1String("GrabServer"))
                m_entries.push_back({at, name.toStdString(), true});
            else if (name == QLatin1String("ConfigureWindow"))
                m_entries.push_back({at, name.toStdString(), false, true});
            return;
        }
        match = answer.match(line);
        if (!match.hasMatch())
            return;
        const std::string name = m_requests.value(match.captured(1) + u':' + match.captured(2));
        // An error answers a request that has no reply too; in a reply's place it was waited on.
        if (match.captured(3).isEmpty() || RepliedRequests.count(name.substr(0, name.find('('))))
            m_entries.push_back({at, name.empty() ? std::string("unknown") : name});
    }

    // The core requests the display answers.
    inline static const std::set<std::string> RepliedRequests = {"GetWindowAttributes",
        "GetGeometry", "QueryTree", "InternAtom", "GetAtomName", "GetProperty", "ListProperties",
        "GetSelectionOwner", "GrabPointer", "GrabKeyboard", "QueryPointer", "GetMotionEvents",
        "TranslateCoordinates", "GetInputFocus", "QueryKeymap", "QueryFont", "QueryTextExtents",
        "ListFonts", "ListFontsWithInfo", "GetFontPath", "GetImage", "ListInstalledColormaps",
        "AllocColor", "AllocNamedColor", "AllocColorCells", "AllocColorPlanes", "QueryColors",
        "LookupColor", "QueryBestSize", "QueryExtension", "ListExtensions", "GetKeyboardMapping",
        "GetKeyboardControl", "GetPointerControl", "GetScreenSaver", "ListHosts",
        "SetPointerMapping", "GetPointerMapping", "SetModifierMapping", "GetModifierMapping"};

    QString m_path;
    qint64 m_read = 0;
    QHash<QString, std::string> m_requests;
    std::vector<Entry> m_entries;
};

// The till behind xtrace: what it waits on the display for on the cashier's way.
class XDisplayRoundTrips : public XDisplayAnotherProgram
{
protected:
    // Round trips allowed in a step, by request; any other is a fault.
    using Allowed = std::map<std::string, int>;

    struct Steps
    {
        Allowed scan; // 13 digits and Enter typed, the line rung up
        Allowed open; // Space: the payment window up
        Allowed close; // Esc, Esc: back at the sales window
        Allowed away; // another program's window given the focus
        Allowed back; // the till's sales window given it again
        // Places the till asks for as the payment window opens (the manager answers each).
        Allowed openAsked;
        // The manager stopped this long as the payment window opens: its reports on the
        // window's framing pile up, and its answers come late, after older reports.
        int managerStopMs = 0;
    };

    void SetUp() override
    {
        XDisplayAnotherProgram::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        const QString xtrace = QStandardPaths::findExecutable(QStringLiteral("xtrace"));
        if (xtrace.isEmpty())
            ZEM_SKIP_OR_FAIL_IN_CI("xtrace missing (Debian: apt-get install xtrace)");
        ASSERT_TRUE(startTrace(xtrace)) << "xtrace does not offer a display";
        m_programEnvironment.insert(QStringLiteral("DISPLAY"), m_traceDisplay);
        // Qt's shared-memory images wait on the display (GetInputFocus) before painting over
        // a part shown last: at each key, and at each blink of the cursor and tick of the
        // clock, so the count would follow the clock. Put whole, the images need no answer.
        m_programEnvironment.insert(QStringLiteral("QT_XCB_NO_MITSHM"), QStringLiteral("1"));
    }

    void TearDown() override
    {
        XDisplayAnotherProgram::TearDown();
        if (m_trace.state() != QProcess::NotRunning) {
            m_trace.terminate();
            if (!m_trace.waitForFinished(10000)) {
                m_trace.kill();
                m_trace.waitForFinished(5000);
            }
        }
        // xtrace leaves its socket behind; it was not there before.
        if (!m_traceSocket.isEmpty())
            QFile::remove(m_traceSocket);
        unlockDisplay();
    }

    // xtrace on a display number of its own, once its socket is there. The number's lock is
    // taken first, as an X server takes it: xtrace takes no lock and replaces a socket it
    // finds, and a server started there meanwhile would take the till's connection.
    bool startTrace(const QString &xtrace)
    {
        m_log = std::make_unique<ProtocolLog>(m_home.filePath(QStringLiteral("x11.log")));
        for (int attempt = 0; attempt < 12; ++attempt) {
            const int number = QRandomGenerator::global()->bounded(200, 2000);
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            if (QFile::exists(socket) || !lockDisplay(number)) {
                unlockDisplay();
                continue;
            }
            m_traceDisplay = u':' + QString::number(number);
            // A server whose socket files are not in this /tmp answers by its abstract socket.
            if (answers(m_traceDisplay)) {
                unlockDisplay();
                continue;
            }
            m_trace.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_trace.setStandardOutputFile(QProcess::nullDevice());
            m_trace.start(xtrace,
                {QStringLiteral("-d"), m_display, QStringLiteral("-D"), m_traceDisplay,
                    QStringLiteral("-n"), QStringLiteral("-k"), QStringLiteral("-o"),
                    m_home.filePath(QStringLiteral("x11.log"))});
            if (!m_trace.waitForStarted(10000)) {
                unlockDisplay();
                continue;
            }
            m_traceSocket = socket;
            if (waitFor(
                    [&] { return m_trace.state() != QProcess::Running || QFile::exists(socket); },
                    StepWaitMs)
                && m_trace.state() == QProcess::Running)
                return true;
            m_trace.kill();
            m_trace.waitForFinished(5000);
            QFile::remove(m_traceSocket);
            m_traceSocket.clear();
            unlockDisplay();
        }
        return false;
    }

    // The lock file an X server holds for its display number, naming this process.
    bool lockDisplay(int number)
    {
        QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
        if (!lock.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        m_traceLock = lock.fileName();
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
        return lock.write(pid.rightJustified(10, ' ') + '\n') == 11;
    }

    void unlockDisplay()
    {
        if (!m_traceLock.isEmpty())
            QFile::remove(m_traceLock);
        m_traceLock.clear();
    }

    bool answers(const QString &display)
    {
        QProcessEnvironment environment = displayEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(m_xdotool, {QStringLiteral("getdisplaygeometry")});
        if (!probe.waitForFinished(5000)) {
            probe.kill();
            probe.waitForFinished(5000);
            return true;
        }
        return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }

    // The step's round trips, each one of those allowed and no more often; never a grab.
    void expectRoundTrips(
        const char *step, qint64 from, const Allowed &allowed, const Allowed &asked = {})
    {
        ASSERT_TRUE(m_log->settle()) << step << ": the till never stops asking the display";
        const ProtocolLog::Counted counted = m_log->since(from);
        const std::string all = ProtocolLog::describe(counted);
        std::cout << "round trips, " << step << ": " << all << std::endl;
        EXPECT_EQ(counted.serverGrabs, 0) << step << ": the display was grabbed (" << all << ")";
        for (const auto &[request, count] : counted.roundTrips) {
            const auto bound = allowed.find(request);
            EXPECT_LE(count, bound == allowed.end() ? 0 : bound->second)
                << step << ": " << request << " (" << all << ")";
        }
        for (const auto &[request, bound] : asked) {
            const auto count = counted.asked.find(request);
            EXPECT_LE(count == counted.asked.end() ? 0 : count->second, bound)
                << step << ": " << request << " asked (" << all << ")";
        }
    }

    // Logged on, a scan, the payment window opened and closed, and a switch to another program
    // and back, each step counted on its own.
    void cashierWay(const Steps &steps)
    {
        ASSERT_NO_FATAL_FAILURE(logOn());
        ASSERT_GT(m_log->mark(), 0) << "the till did not connect through xtrace";
        const QString main = waitWindow(MainTitle);
        ASSERT_FALSE(main.isEmpty());
        ASSERT_NO_FATAL_FAILURE(startOtherClient());
        // A manager gives the new window the focus.
        ASSERT_NO_FATAL_FAILURE(giveFocus(main));
        ASSERT_TRUE(m_log->settle()) << "the till never stops asking the display";

        qint64 from = m_log->mark();
        ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000012"), 0));
        expectRoundTrips("a scan by keys", from, steps.scan);

        from = m_log->mark();
        if (steps.managerStopMs > 0) {
            const pid_t openbox = pid_t(m_manager.processId());
            ASSERT_EQ(::kill(openbox, SIGSTOP), 0);
            const GoesOnAtEnd managerGoesOn {openbox};
            key(QStringLiteral("space"));
            QThread::msleep(steps.managerStopMs);
        } else {
            key(QStringLiteral("space"));
        }
        ASSERT_TRUE(waitShown(PaymentTitle)) << "no payment window";
        expectRoundTrips("the payment window opened", from, steps.open, steps.openAsked);
        from = m_log->mark();
        // Esc in the received box goes to 기록, the next one closes.
        key(QStringLiteral("Escape"));
        key(QStringLiteral("Escape"));
        ASSERT_TRUE(waitGone(PaymentTitle)) << "the payment window stays";
        expectRoundTrips("the payment window closed", from, steps.close);

        from = m_log->mark();
        ASSERT_NO_FATAL_FAILURE(giveFocus(m_otherWindow));
        expectRoundTrips("a switch to another program", from, steps.away);
        from = m_log->mark();
        ASSERT_NO_FATAL_FAILURE(comeBack(main));
        expectRoundTrips("back at the till", from, steps.back);
        // Still the till's keys.
        ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000029"), 1));
    }

    // Qt's as without a manager, and the frame's extents, the window's state and its place's
    // translation as the manager frames and maps it (how many depends on when Qt reads the
    // manager's changes: 2 translations seen at a load of 6); the till's read of the
    // manager's list and its look at the focus as without a manager.
    static Steps underAManager()
    {
        Steps steps;
        steps.open = {{"GetInputFocus", 6}, {"GetProperty(WM_HINTS)", 1},
            {"GetProperty(WM_STATE)", 1}, {"GetProperty(_NET_WM_STATE)", 4},
            {"GetProperty(_NET_FRAME_EXTENTS)", 3}, {"TranslateCoordinates", 2},
            {"XInputExtension:XIQueryDevice", 2}, {"GetProperty(_NET_CLIENT_LIST)", 1}};
        // The frame fit asks for the window's place once it is mapped: narrowed by the
        // frame's edges and under the sales window's menu bar in one request. The manager
        // answers each request in a batch of its own at worst, and Qt reads the frame's
        // extents again at each batch that moves the window.
        steps.openAsked = {{"ConfigureWindow", 1}};
        // Qt's as without a manager, the window under the pointer through the frames; the
        // till's read of the manager's list.
        steps.close = {{"GetInputFocus", 1}, {"QueryPointer", 1}, {"TranslateCoordinates", 4},
            {"XInputExtension:XIQueryDevice", 2}, {"GetProperty(_NET_CLIENT_LIST)", 1}};
        // The focus-in of the window the focus went to tells the till where it is; a look at
        // the focus when that comes in a later read than the focus-out.
        steps.away = {{"GetInputFocus", 1}};
        steps.back = {{"GetInputFocus", 1}};
        return steps;
    }

    QProcess m_trace;
    QString m_traceDisplay;
    QString m_traceSocket;
    QString m_traceLock;
    std::unique_ptr<ProtocolLog> m_log;
};

} // namespace

// The till waits on the display only where Qt does or where it must know where the focus went:
// a key waits on nothing, a window closes without a grab of the display nor a look at the focus,
// and a switch costs one look at the focus. The bounds are what Qt 6.4 does on its own, named.
TEST_F(XDisplayRoundTrips, CashierWayWaitsOnTheDisplayOnlyWhereNeeded)
{
    Steps steps;
    // A scan: none. Qt reads the keys and puts the box's and the grid's pictures with no
    // answer; the till reads the keyboard's map with the sales window, not at a key.
    // The payment window opened. Qt: an error check of the window's input events, a sync as
    // it makes and as it maps the window, one as the map is read (it activates the modal
    // window) and one as the sales window loses the focus (it sends the focus on to the
    // modal window): 5 GetInputFocus; it reads WM_HINTS as it makes it and _NET_WM_STATE
    // before the map and as it changes; the pointer's scroll devices as it enters the window.
    // The till: one look at where the focus went when the sales window's focus-out is read
    // apart from the payment window's focus-in (seen at a load of 24).
    steps.open = {{"GetInputFocus", 6}, {"GetProperty(WM_HINTS)", 1},
        {"GetProperty(_NET_WM_STATE)", 2}, {"XInputExtension:XIQueryDevice", 2}};
    // Closed. Qt: the pointer and the window under it as it hides the window, the sync of the
    // activation the till asks for the sales window, the scroll devices as the pointer enters
    // the sales window.
    steps.close = {{"GetInputFocus", 1}, {"QueryPointer", 1}, {"TranslateCoordinates", 1},
        {"XInputExtension:XIQueryDevice", 2}};
    // The till's one look at where the focus went; back, the sales window's focus-in tells it.
    steps.away = {{"GetInputFocus", 1}};
    cashierWay(steps);
}

// Under a manager Qt reads more of its windows' state, and the till the manager's list of
// windows (_NET_CLIENT_LIST) as one comes or goes.
TEST_F(XDisplayRoundTrips, CashierWayWaitsOnTheDisplayOnlyWhereNeededUnderAWindowManager)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    cashierWay(underAManager());
}

// The manager stopped half a second as the payment window opens, as a busy one: its reports on
// the window's framing come at once, and its answers to the till after older reports. Less
// than the till's wait for the window's activation (1 s): a stop as long makes the wait's end
// race the manager's answer, and Qt's looks at the focus vary (7 GetInputFocus in 2 of 7 runs).
TEST_F(XDisplayRoundTrips, CashierWayWaitsOnTheDisplayOnlyWhereNeededUnderAStalledWindowManager)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    Steps steps = underAManager();
    steps.managerStopMs = 500;
    cashierWay(steps);
}

namespace {

// The windows' place on the screen: long data, and a window manager that frames them.
class XDisplayLayout : public XDisplay
{
protected:

    // A statement on a database of the home folder while the program is not running.
    bool change(const char *file, const QString &sql, const QVariantList &values)
    {
        const QString name = QStringLiteral("xdisplaychange");
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_home.filePath(QLatin1String(file)));
            EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery query(db);
            done = db.isOpen() && query.prepare(sql);
            for (const QVariant &value : values)
                query.addBindValue(value);
            done = done && query.exec();
            EXPECT_TRUE(done) << query.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(name);
        return done;
    }

    // Under a window manager xdotool places a framed window wrongly (its offset in the frame
    // counts twice), so the checks there go by the frames, the children of the root window.
    bool waitShown(const QString &title)
    {
        return waitFor([&] { return visible(title); }, WindowWaitMs);
    }

    // The places of the frames on the screen, the root window's children.
    QList<QRect> frames()
    {
        QList<QRect> found;
        for (const QByteArray &id : visibleWindows({QStringLiteral("--maxdepth"),
                 QStringLiteral("1"), QStringLiteral("--name"), QString()})) {
            const QRect frame = geometry(QString::fromLatin1(id));
            // The manager's own 1x1 check window stands off the screen.
            if (frame.width() > 1 && frame.height() > 1)
                found << frame;
        }
        return found;
    }

    static bool fit(const QList<QRect> &shown)
    {
        return std::all_of(shown.cbegin(), shown.cend(),
            [](const QRect &frame) { return TillScreen.contains(frame); });
    }
    bool framesFit() { return fit(frames()); }

    // Each frame on the screen, and the window it holds, lies wholly on it, once the manager
    // has framed and placed them. On a failure the windows and their states are told.
    void checkFrames(const char *step)
    {
        SCOPED_TRACE(step);
        (void)waitFor([&] { return framesFit(); }, 5000);
        const QList<QRect> shown = frames();
        for (const QRect &frame : shown)
            EXPECT_TRUE(TillScreen.contains(frame))
                << "frame at " << text(frame) << " does not fit 1024x768";
        EXPECT_GE(shown.size(), 1);
        if (fit(shown))
            return;
        for (const XWindow &window : windows()) {
            const QByteArray states = onDisplay(QStringLiteral("xprop"),
                {QStringLiteral("-id"), window.id, QStringLiteral("_NET_WM_STATE"),
                    QStringLiteral("_NET_FRAME_EXTENTS"), QStringLiteral("WM_NORMAL_HINTS")});
            ADD_FAILURE() << "window \"" << window.title.toStdString() << "\" at "
                          << text(window.geometry) << ": " << states.simplified().toStdString();
        }
    }

    // The supervisor's way to the settings window: from the log-on window's ID box along its
    // tab order to the settings button "S", then the supervisor code.
    void openSettings()
    {
        ASSERT_TRUE(waitShown(LogOnTitle)) << "no log-on window";
        ASSERT_NO_FATAL_FAILURE(waitLogOnFocus());
        for (int i = 0; i < 5; ++i)
            key(QStringLiteral("Tab"));
        key(QStringLiteral("space"));
        ASSERT_TRUE(waitShown(CodeBoxTitle)) << "no box for the supervisor code";
        type(QStringLiteral("5218806"));
        key(QStringLiteral("Return"));
    }

    void logOn()
    {
        ASSERT_TRUE(waitShown(LogOnTitle)) << "no log-on window";
        ASSERT_NO_FATAL_FAILURE(waitLogOnFocus());
        typeLogOn();
        ASSERT_TRUE(waitShown(MainTitle)) << "no main window" << shownNow();
        ASSERT_TRUE(waitLog(LogStart, 1)) << "the main window did not start";
    }

    // The place of the first visible window whose title matches ("x,y wxh"); empty when none.
    std::string place(const QString &title)
    {
        const QRegularExpression pattern(title);
        for (const XWindow &window : windows()) {
            if (pattern.match(window.title).hasMatch())
                return text(window.geometry);
        }
        return {};
    }
    static std::string text(const QRect &r)
    {
        return QStringLiteral("%1,%2 %3x%4")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .toStdString();
    }

    // A framed window as the server and its manager tell it: the client's place on the
    // screen (xwininfo; xdotool counts its offset in the frame twice), the frame's edges
    // around it and whether it is maximized both ways. A null client when the window is gone.
    struct Framed
    {
        QRect client;
        QMargins edges;
        bool maximized = false;
        QRect frame() const { return client.marginsAdded(edges); }
    };
    Framed framed(const QString &id)
    {
        Framed window;
        window.client
            = placeFrom(onDisplay(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}), ':',
                {"Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"});
        if (window.client.isNull())
            return window;
        const QByteArray properties = onDisplay(QStringLiteral("xprop"),
            {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE"),
                QStringLiteral("_NET_FRAME_EXTENTS")});
        window.maximized = properties.contains("_NET_WM_STATE_MAXIMIZED_VERT")
            && properties.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
        // Left, right, top, bottom.
        const QRegularExpressionMatch extents
            = QRegularExpression(QStringLiteral("_NET_FRAME_EXTENTS\\(CARDINAL\\) = "
                                                "(\\d+), (\\d+), (\\d+), (\\d+)"))
                  .match(QString::fromLatin1(properties));
        if (extents.hasMatch()) {
            window.edges = QMargins(extents.captured(1).toInt(), extents.captured(3).toInt(),
                extents.captured(2).toInt(), extents.captured(4).toInt());
        }
        return window;
    }

    // Maximized, the window fills the work area under its title bar: the screen's width, and
    // its height less the title bar, with no edge.
    static bool fillsWorkArea(const Framed &window)
    {
        return window.maximized && window.edges.top() > 0
            && window.client
            == QRect(0, window.edges.top(), TillScreen.width(),
                TillScreen.height() - window.edges.top());
    }

    // Restored, the window's frame lies on the screen, and so does the window with the row
    // of buttons at its bottom.
    static bool restoredOnScreen(const Framed &window)
    {
        return !window.maximized && !window.client.isNull() && TillScreen.contains(window.frame())
            && TillScreen.contains(window.client);
    }

    // A double click on the window's title bar, above its client's middle: openbox's
    // toggle between maximized and the window's own size. The window as it is then. On a
    // loaded machine openbox may read the two clicks further apart than its double-click
    // time, as two single clicks that leave the window as it was: then they are clicked again.
    Framed toggleByTitleBar(const QString &id, Framed window)
    {
        const bool maximized = window.maximized;
        for (int tries = 0; tries < 3 && window.maximized == maximized; ++tries) {
            xdotool({QStringLiteral("mousemove"), QString::number(window.client.center().x()),
                QString::number(window.client.top() - window.edges.top() / 2),
                QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                QStringLiteral("1")});
            (void)waitFor(
                [&] {
                    window = framed(id);
                    return window.maximized != maximized;
                },
                5000);
        }
        return window;
    }

    // The window with that title, opened maximized, is restored and maximized again twice
    // by its title bar: restored on the screen, maximized over the work area.
    void restoreAndMaximize(const char *what, const QString &title)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(waitShown(title)) << "no window" << shownNow();
        const QString id = windowNamed(title);
        Framed window;
        ASSERT_TRUE(waitFor([&] { return fillsWorkArea(window = framed(id)); }, StepWaitMs))
            << "opened at " << text(window.client) << ", not maximized over the work area";
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            window = toggleByTitleBar(id, window);
            (void)waitFor(
                [&] {
                    window = framed(id);
                    return restoredOnScreen(window);
                },
                StepWaitMs);
            ASSERT_FALSE(window.maximized) << "the double click did not restore it";
            shot(QStringLiteral("restored"));
            EXPECT_TRUE(TillScreen.contains(window.client))
                << "restored at " << text(window.client) << ", its bottom is below the screen";
            checkFrames("restored");
            window = toggleByTitleBar(id, window);
            EXPECT_TRUE(waitFor([&] { return fillsWorkArea(window = framed(id)); }, StepWaitMs))
                << "maximized again at " << text(window.client) << " (title bar "
                << window.edges.top() << "), not over the work area";
            shot(QStringLiteral("maximized-again"));
            ASSERT_TRUE(window.maximized) << "the double click did not maximize it";
        }
    }

    // Each menu opened by its Alt key (or reached along the bar) and closed by Esc: the scan
    // typed next is rung up, and its Enter opens no menu.
    void escLeavesEveryMenuToTheScan()
    {
        startProgram();
        ASSERT_NO_FATAL_FAILURE(logOn());
        const struct
        {
            const char *what;
            QStringList keys;
            const char *code;
        } menus[] = {{"work menu", {QStringLiteral("alt+m")}, "8801000000012"},
            {"utilities menu", {QStringLiteral("alt+u")}, "8801000000029"},
            {"along the bar", {QStringLiteral("alt+m"), QStringLiteral("Right")}, "8801000000036"}};
        // An open menu is one more window of the program on the screen.
        const QList<QByteArray> ids = programWindowIds();
        const qint64 shown = ids.size();
        const std::string atStart = shownOf(ids);
        qint64 lines = 0;
        for (const auto &menu : menus) {
            SCOPED_TRACE(menu.what);
            for (const QString &keys : menu.keys)
                key(keys);
            ASSERT_TRUE(waitFor([&] { return programWindows() == shown + 1; }, StepWaitMs))
                << "no menu open" << shownNow() << " (at the start" << atStart << ")";
            shot(QStringLiteral("menu-open"));
            key(QStringLiteral("Escape"));
            ASSERT_TRUE(waitFor([&] { return programWindows() == shown; }, StepWaitMs))
                << "Esc does not close the menu";
            ASSERT_NO_FATAL_FAILURE(ringUp(QString::fromLatin1(menu.code), lines++));
            shot(QStringLiteral("menu-left-scanned"));
            EXPECT_EQ(programWindows(), shown) << "the scan's Enter opened a menu";
        }
    }

    // Whether the window shows the program's own caption strip (navy, across its top) on
    // the screen: its top right, clear of the caption's text, read back from the display.
    bool showsCaptionStrip(const QString &id)
    {
        const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
        if (import.isEmpty())
            return false;
        const QRect place = geometry(id);
        return onDisplay(import,
            {QStringLiteral("-window"), id, QStringLiteral("-crop"),
                QStringLiteral("1x1+%1+10").arg(place.width() - 8), QStringLiteral("-depth"),
                QStringLiteral("8"), QStringLiteral("txt:-")},
            20000)
            .contains("#000080");
    }

    // The window with that title shows one caption: the program's strip with no window
    // manager, the manager's title bar alone under one.
    void expectOneCaption(const QString &title, bool manager)
    {
        SCOPED_TRACE(title.toStdString());
        QString id;
        const QRegularExpression pattern(title);
        ASSERT_TRUE(waitFor(
            [&] {
                for (const XWindow &window : windows()) {
                    if (pattern.match(window.title).hasMatch())
                        id = window.id;
                }
                return !id.isEmpty();
            },
            WindowWaitMs))
            << "no window";
        shot(QStringLiteral("caption"));
        // Until it is drawn; a strip, once drawn, stays.
        const bool strip = waitFor([&] { return showsCaptionStrip(id); }, manager ? 3000 : 15000);
        EXPECT_EQ(strip, !manager) << (manager ? "a caption strip under the title bar"
                                               : "no caption strip without a window manager");
    }

    // The log-on, payment and held-slip windows each show one caption.
    void eachWindowShowsOneCaption(bool manager)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
            ZEM_SKIP_OR_FAIL_IN_CI("import missing (Debian: apt-get install imagemagick)");
        startProgram();
        ASSERT_NO_FATAL_FAILURE(expectOneCaption(LogOnTitle, manager));
        ASSERT_NO_FATAL_FAILURE(logOn());
        ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000012"), 0));
        key(QStringLiteral("space"));
        ASSERT_NO_FATAL_FAILURE(expectOneCaption(PaymentTitle, manager));
        type(QStringLiteral("1000"));
        key(QStringLiteral("Return"));
        key(QStringLiteral("Return"));
        // By the titles: under a manager xdotool tells framed windows' places wrongly.
        ASSERT_TRUE(waitShown(PrintChoiceTitle)) << "no receipt choice";
        key(QStringLiteral("Prior"));
        ASSERT_TRUE(waitSales(1)) << "the sale was not stored";
        ASSERT_TRUE(waitGone(PaymentTitle)) << "the payment window stays";
        ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000029"), 1));
        key(QStringLiteral("Next"));
        ASSERT_TRUE(waitLog(LogHold, 1)) << "the sale was not held";
        key(QStringLiteral("Next"));
        ASSERT_NO_FATAL_FAILURE(expectOneCaption(HeldListTitle, manager));
    }

    // Three lines rung up, the first clicked in the grid (its row at the till's layout) and
    // F9: the clicked line is the one deleted, whoever handles the window's focus.
    void gridClickThenF9DeletesTheClickedLine()
    {
        startProgram();
        ASSERT_NO_FATAL_FAILURE(logOn());
        const char *const codes[] = {"8801000000012", "8801000000029", "8801000000036"};
        for (qint64 line = 0; line < 3; ++line)
            ASSERT_NO_FATAL_FAILURE(ringUp(QString::fromLatin1(codes[line]), line));
        xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("132"),
            QStringLiteral("click"), QStringLiteral("1")});
        shot(QStringLiteral("grid-clicked"));
        key(QStringLiteral("F9"));
        ASSERT_TRUE(waitLog(LogDelete, 1)) << "F9 deleted nothing";
        shot(QStringLiteral("grid-clicked-deleted"));
        EXPECT_EQ(number("main.db",
                      QStringLiteral("Select PlgNo From PosLogs Where PlgSel=%1 And PlgText1 "
                                     "Like '%8801000000012%'")
                          .arg(LogDelete)),
            1);
    }

};

} // namespace

// A click on a grid row makes it the line F9 deletes, with no window manager and under one.
TEST_F(XDisplayLayout, GridClickThenF9DeletesTheClickedLine)
{
    gridClickThenF9DeletesTheClickedLine();
}

TEST_F(XDisplayLayout, GridClickThenF9DeletesTheClickedLineUnderAWindowManager)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    gridClickThenF9DeletesTheClickedLine();
}

// Each window shows its caption once: the program's strip with no window manager, the
// manager's title bar alone under openbox.
TEST_F(XDisplayLayout, EachWindowShowsOneCaption)
{
    eachWindowShowsOneCaption(false);
}

TEST_F(XDisplayLayout, EachWindowShowsOneCaptionUnderAWindowManager)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    eachWindowShowsOneCaption(true);
}

// A goods name far longer than its column: the sales window keeps the screen's width, so
// the totals, the on-line mark and the keys stay in sight, during the sale and after it.
TEST_F(XDisplayLayout, LongGoodsNameKeepsTheMainWindowOnTheScreen)
{
    const QString name = QString(500, QChar(u'가'));
    ASSERT_TRUE(change("main.db",
        QStringLiteral("Insert Into GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdMech) "
                       "Values ((Select Max(GcdKey) + 1 From GdsCode), 99990001, ?, ?, 1000)"),
        {QStringLiteral("8809990000019"), name}));
    ASSERT_TRUE(change("main.db",
        QStringLiteral("Insert Into BarCode (BarBarcode, BarGubun, BarGdsKey) "
                       "Values (?, 0, (Select GcdKey From GdsCode Where GcdNo=99990001))"),
        {QStringLiteral("8809990000019")}));

    startProgram();
    ASSERT_NO_FATAL_FAILURE(logOn());
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000012"), 0));
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8809990000019"), 1));
    shot(QStringLiteral("long-name"));
    EXPECT_EQ(place(MainTitle), text(TillScreen));
    ASSERT_NO_FATAL_FAILURE(payCash(QStringLiteral("10000"), 1));
    shot(QStringLiteral("long-name-paid"));
    EXPECT_EQ(place(MainTitle), text(TillScreen));
    checkWindows();
    EXPECT_EQ(number("main.db",
                  QStringLiteral("Select Count(*) From PanGods Where PcgGdsKey="
                                 "(Select GcdKey From GdsCode Where GcdNo=99990001)")),
        1);
}

// Under a window manager the title bars no longer push the windows off the bottom: the
// settings window fits the work area, the sales window covers the whole screen.
TEST_F(XDisplayLayout, UnderAWindowManagerTheWindowsFitTheScreen)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());

    startProgram();
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_TRUE(waitShown(SettingsTitle)) << "no settings window";
    shot(QStringLiteral("wm-settings"));
    checkFrames("the settings window");
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitProgramEnd()) << "Esc did not leave the settings window";

    startProgram();
    ASSERT_NO_FATAL_FAILURE(logOn());
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000012"), 0));
    shot(QStringLiteral("wm-main"));
    // Full screen: no frame, so xdotool tells its place right.
    EXPECT_EQ(place(MainTitle), text(TillScreen));
    checkFrames("the sales window");

    // The payment window and the code lookups are as wide as the screen: framed, they are
    // narrowed by the frame's edges.
    key(QStringLiteral("space"));
    ASSERT_TRUE(waitShown(PaymentTitle)) << "no payment window";
    shot(QStringLiteral("wm-payment"));
    checkFrames("the payment window");
    key(QStringLiteral("Escape")); // to the write button
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitGone(PaymentTitle)) << "Esc did not leave the payment window";
    // Twice: the second time is the window made again, whose manager's placing once
    // passed over the fit.
    for (int shown = 0; shown < 2; ++shown) {
        key(QStringLiteral("F1")); // the lookup panel
        key(QStringLiteral("F1")); // its goods lookup
        ASSERT_TRUE(waitShown(QStringLiteral("^상품 코드 조회$"))) << "no goods lookup";
        shot(QStringLiteral("wm-code-lookup"));
        checkFrames("the goods lookup");
        key(QStringLiteral("Escape")); // to its close button
        key(QStringLiteral("Escape"));
        ASSERT_TRUE(waitGone(QStringLiteral("^상품 코드 조회$"))) << "Esc did not leave the lookup";
        key(QStringLiteral("Escape")); // the lookup panel, back to the barcode box
    }

    // The customer history (작업, its seventh item) is as tall as the screen: framed, it
    // fills the work area instead. It opens on the customer (card barcode) once F10 has
    // emptied the sale: no lookup while a sale is rung up.
    key(QStringLiteral("F10"));
    type(QStringLiteral("2700000000014"));
    key(QStringLiteral("Return"));
    openCustomerHistory();
    ASSERT_TRUE(waitShown(CustomerHistoryTitle)) << "no customer history window";
    shot(QStringLiteral("wm-customer-history"));
    checkFrames("the customer history");
}

// Under a window manager the windows that open maximized are restored by a double click on
// the title bar and maximized again by another: restored, each lies on the screen with its
// bottom row of buttons; maximized again, each fills the work area.
TEST_F(XDisplayLayout, UnderAWindowManagerRestoredWindowsFitAndMaximizedOnesFillTheWorkArea)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        ZEM_SKIP_OR_FAIL_IN_CI("xwininfo or xprop missing (Debian: apt-get install x11-utils)");

    startProgram();
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(restoreAndMaximize("the settings window", SettingsTitle));
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitProgramEnd()) << "Esc did not leave the settings window";

    startProgram();
    ASSERT_NO_FATAL_FAILURE(logOn());
    // The customer history opens on the customer chosen (card barcode).
    type(QStringLiteral("2700000000014"));
    key(QStringLiteral("Return"));
    // Each opened by its menu (작업 or 유틸) and the item that many places down.
    const struct
    {
        const char *what;
        QString title;
        const char *menu;
        int item;
    } windows[] = {
        {"the closing window", QStringLiteral("^마감 정산 작업$"), "alt+m", 1},
        {"the closing wait list", QStringLiteral("^마감 대기 조회$"), "alt+m", 2},
        {"the sales list", QStringLiteral("^판매 조회 작업$"), "alt+m", 3},
        {"the slip list", QStringLiteral("^판매 전표 조회$"), "alt+m", 4},
        {"the sold goods", QStringLiteral("^판매 상세 조회$"), "alt+m", 5},
        {"the customer history", CustomerHistoryTitle, "alt+m", 6},
        {"the sales by the hour", QStringLiteral("^시간 판매 조회$"), "alt+m", 7},
        {"the calendar", QStringLiteral("^달력$"), "alt+u", 3},
    };
    for (const auto &window : windows) {
        key(QString::fromLatin1(window.menu));
        for (int i = 0; i < window.item; ++i)
            key(QStringLiteral("Down"));
        key(QStringLiteral("Return"));
        ASSERT_NO_FATAL_FAILURE(restoreAndMaximize(window.what, window.title));
        // Closed by the manager, as its close box would.
        key(QStringLiteral("alt+F4"));
        ASSERT_TRUE(waitGone(window.title)) << window.what << " stays after Alt+F4";
    }
    // The payment window opens at its own size, narrowed so that its frame fits the screen:
    // maximized by its title bar it still fills the work area.
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000012"), 0));
    key(QStringLiteral("space"));
    ASSERT_TRUE(waitShown(PaymentTitle)) << "no payment window";
    const QString id = windowNamed(PaymentTitle);
    Framed payment;
    ASSERT_TRUE(waitFor([&] { return restoredOnScreen(payment = framed(id)); }, StepWaitMs))
        << "the payment window opened at " << text(payment.client);
    payment = toggleByTitleBar(id, payment);
    EXPECT_TRUE(waitFor([&] { return fillsWorkArea(payment = framed(id)); }, StepWaitMs))
        << "the payment window maximized at " << text(payment.client) << " (title bar "
        << payment.edges.top() << "), not over the work area";
}

// With no window manager a lookup that centres itself over the sales window opens under
// its menu bar (taller than 20 pixels in the till's font), and its close box leaves it.
TEST_F(XDisplayLayout, CodeLookupOpensUnderTheMenuBarAndItsCloseBoxLeavesIt)
{
    startProgram();
    ASSERT_NO_FATAL_FAILURE(logOn());
    key(QStringLiteral("F1")); // the lookup panel
    key(QStringLiteral("F1")); // its goods lookup
    const QString id = waitWindow(QStringLiteral("^상품 코드 조회$"));
    ASSERT_FALSE(id.isEmpty()) << "no goods lookup";
    shot(QStringLiteral("code-lookup"));
    const QRect place = geometry(id);
    EXPECT_GE(place.top(), 20) << "over the menu bar at " << text(place);
    EXPECT_TRUE(TillScreen.contains(place)) << text(place);
    // The close box at the right end of its caption strip.
    xdotool({QStringLiteral("mousemove"), QString::number(place.right() - 10),
        QString::number(place.top() + 10), QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitGone(QStringLiteral("^상품 코드 조회$"))) << "the close box leaves nothing";
    shot(QStringLiteral("code-lookup-closed"));
    key(QStringLiteral("Escape")); // the lookup panel, back to the barcode box
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000012"), 0));
}

// Under a window manager the cash-receipt window, opened over the payment window, leaves
// the payment window's title bar readable: its frame starts below it.
TEST_F(XDisplayLayout, UnderAWindowManagerTheCashReceiptLeavesThePaymentTitleReadable)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    startProgram();
    ASSERT_NO_FATAL_FAILURE(logOn());
    ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000012"), 0));
    // By the titles: under a manager xdotool tells framed windows' places wrongly.
    const auto idOf = [this](const QString &title) {
        const QRegularExpression pattern(title);
        for (const XWindow &window : windows()) {
            if (pattern.match(window.title).hasMatch())
                return window.id;
        }
        return QString();
    };
    key(QStringLiteral("space"));
    ASSERT_TRUE(waitShown(PaymentTitle)) << "no payment window";
    const QString payment = idOf(PaymentTitle);
    key(QStringLiteral("F11")); // a cash receipt for the cash
    type(QStringLiteral("5000"));
    key(QStringLiteral("Return"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitShown(QStringLiteral("^현금영수증승인"))) << "no cash-receipt window";
    const QString receipt = idOf(QStringLiteral("^현금영수증승인"));
    // The frames are the root window's children; xdotool counts a client's offset in its
    // frame twice, which gives the title bar's height.
    const auto frameOf = [this](const QRect &client) {
        for (const QRect &frame : frames()) {
            // A title bar and borders around the client; the sales window has no frame.
            const int around = frame.height() - client.height();
            if (frame != TillScreen && frame.width() >= client.width()
                && frame.width() - client.width() <= 4 && around > 0 && around <= 48)
                return frame;
        }
        return QRect();
    };
    QRect paymentFrame, receiptFrame;
    int title = 0;
    // Until the manager has framed and placed both.
    const bool placed = waitFor(
        [&] {
            const QRect paymentClient = geometry(payment);
            paymentFrame = frameOf(paymentClient);
            receiptFrame = frameOf(geometry(receipt));
            title = (paymentClient.top() - paymentFrame.top()) / 2;
            return !paymentFrame.isNull() && !receiptFrame.isNull() && title > 0
                && receiptFrame.top() >= paymentFrame.top() + title;
        },
        StepWaitMs);
    shot(QStringLiteral("wm-cash-receipt"));
    std::string shown;
    for (const QRect &frame : frames())
        shown += (shown.empty() ? "" : ", ") + text(frame);
    EXPECT_TRUE(placed) << "cash receipt at " << text(receiptFrame) << " (client "
                        << text(geometry(receipt)) << ") over the payment's title "
                        << text(paymentFrame) << " (title bar " << title << "); frames " << shown;
    EXPECT_TRUE(TillScreen.contains(receiptFrame)) << text(receiptFrame);
}

// A menu closed by Esc gives the keys back to the barcode box, with no window manager and
// under one.
TEST_F(XDisplayLayout, EscLeavesEveryMenuToTheScan)
{
    escLeavesEveryMenuToTheScan();
}

TEST_F(XDisplayLayout, EscLeavesEveryMenuToTheScanUnderAWindowManager)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    escLeavesEveryMenuToTheScan();
}

namespace {

// The demo shop as it is made, paying by card through the stand-in agent that run.sh starts
// for it (the demo port 18080, so one case at a time on this machine).
class XDisplayDemoAgent : public XDisplayLayout
{
protected:
    XDisplayDemoAgent() { m_ownAgent = false; }

    void TearDown() override
    {
        if (m_agentPid > 0)
            ::kill(pid_t(m_agentPid), SIGTERM);
        XDisplayLayout::TearDown();
    }

    // A card sale on the fresh demo shop, from log-on to the stored slip.
    void payByCardThroughTheDemoAgent()
    {
        m_portLock.setStaleLockTime(0);
        ASSERT_TRUE(m_portLock.tryLock(10 * 60 * 1000)) << "the demo port stays taken";
        QProcess probe;
        probe.start(QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("(exec 3<>/dev/tcp/127.0.0.1/18080)")});
        ASSERT_TRUE(probe.waitForFinished(10000));
        if (probe.exitCode() == 0)
            GTEST_SKIP() << "another program listens on the demo port 18080";

        QProcess start;
        start.setProcessEnvironment(displayEnvironment());
        start.start(QStringLiteral(ZEM_DEMOAGENT_SCRIPT), {QStringLiteral(ZEM_KICCAGENT_PROGRAM)});
        ASSERT_TRUE(start.waitForFinished(20000));
        m_agentPid = start.readAllStandardOutput().trimmed().toLongLong();
        ASSERT_GT(m_agentPid, 0) << "run.sh's start of the agent started none";

        startProgram();
        ASSERT_NO_FATAL_FAILURE(logOn());
        ASSERT_NO_FATAL_FAILURE(ringUp(QStringLiteral("8801000000012"), 0));
        key(QStringLiteral("space"));
        ASSERT_TRUE(waitShown(PaymentTitle)) << "no payment window";
        key(QStringLiteral("F2"));
        key(QStringLiteral("Return"));
        ASSERT_TRUE(waitShown(CardTitle)) << "no card window";
        shot(QStringLiteral("demo-agent-card"));
        key(QStringLiteral("Return")); // no instalments
        ASSERT_TRUE(waitShown(PrintChoiceTitle)) << "the card was not approved";
        key(QStringLiteral("Prior"));
        ASSERT_TRUE(waitSales(1)) << "the card sale was not stored";
        EXPECT_EQ(number("main.db",
                      QStringLiteral("Select Count(*) From PanChit Where PctCard<>0 "
                                     "And PctCard=PctHab")),
            1);
    }

    QLockFile m_portLock {QDir::temp().filePath(QStringLiteral("zempos-demo-port-18080.lock"))};
    qint64 m_agentPid = 0;
};

} // namespace

// ./run.sh on a fresh demo shop: its first card payment is approved through the agent that
// run.sh started, with no window manager and under one.
TEST_F(XDisplayDemoAgent, FirstCardPaymentThroughTheAgentOfRunSh)
{
    payByCardThroughTheDemoAgent();
}

TEST_F(XDisplayDemoAgent, FirstCardPaymentThroughTheAgentOfRunShUnderAWindowManager)
{
    ZEM_START_WINDOW_MANAGER_OR_SKIP();
    ASSERT_FALSE(HasFailure());
    payByCardThroughTheDemoAgent();
}
