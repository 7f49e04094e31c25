#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/utilities.h"
#include "mainwin/sdimainfrm.h"
#include "sale/saleslots.h"
#include "schema/createtables.h"
#include "session/heartbeat.h"
#include "support/dbfixture.h"
#include "support/tcpproxy.h"
#include "support/windowdriver.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using zemtest::DbFixture;
using zemtest::WindowDriver;
using zemtest::control;
using zemtest::pressKey;

namespace {

QStringList logTitles()
{
    QStringList titles;
    QSqlQuery query = zemtest::runSql(MainCn,
        QStringLiteral("Select PlgSel, PlgText2 From PosLogs Order By PlgTime, PlgSeq"));
    while (query.next())
        titles << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString();
    return titles;
}

// Starts the main window as the log-on leaves it: both connections open, the tables there.
void prepareTill(bool online)
{
    ASSERT_TRUE(zem::createLocalTables(PosCn));
    if (online)
        ASSERT_TRUE(zem::provisionMainDatabase(MainCn, {}));
    LogID = QStringLiteral("demo");
    PcdName = QStringLiteral("김계산");
    giSetHandScaner = 1;
    giSetCcNot = 1;
    giSetPrint = 1;
    giSetDraw = 1;
    giSetCoin = 0;
    giSetVan = 3;
}

// Shows the window and lets its first activation (with the progress window) run.
void start(SdiMainFrm &window)
{
    WindowDriver driver;
    driver.allow(QStringLiteral("DataRecSendFrm"));
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(zemtest::waitUntil([&] { return window.activateState() >= 1; }));
    QApplication::setActiveWindow(&window);
    // The progress window has closed and the focus is in the barcode box.
    ASSERT_TRUE(zemtest::waitUntil([&] {
        return QApplication::activeModalWidget() == nullptr
            && window.focusWidget() == control<QLineEdit>(&window, "ZemBarcodeTxt");
    }));
}

class MainWindow : public zemtest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (db && db->isReady())
            prepareTill(true);
    }
};

TEST_P(MainWindow, StartUpShowsTheCashierAndLogsTheStart)
{
    SdiMainFrm window;
    EXPECT_FALSE(control<QPushButton>(&window, "ZemCoinOnBtn")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(&window, "ZemSignOnBtn")->isEnabled());
    EXPECT_EQ(SelectSignOnOff, 1);
    start(window);
    EXPECT_EQ(control<QLabel>(&window, "ZemOnOffLbl")->text(), u"온라인");
    EXPECT_EQ(control<QLineEdit>(&window, "ZemLogIdTxt")->text(), u"demo");
    EXPECT_EQ(control<QLineEdit>(&window, "ZemLogNameTxt")->text(), u"김계산");
    EXPECT_EQ(logTitles().first(), u"91|시작Kassenor(OnLine)");
    // A later activation runs nothing again.
    const qsizetype rows = logTitles().size();
    window.Form_Activate();
    EXPECT_EQ(logTitles().size(), rows);

    window.Timer1_Timer();
    EXPECT_EQ(window.activateState(), 2);
    EXPECT_FALSE(gsPanDate.isEmpty());
    EXPECT_EQ(control<QLineEdit>(&window, "ZemDateTxt")->text(), gsPanDate);
    EXPECT_TRUE(control<QLabel>(&window, "toolStripStatusLabel2")->text().startsWith(u"오"));
}

TEST_P(MainWindow, CloseIsRefusedExitWithLinesToo)
{
    SdiMainFrm window;
    start(window);
    {
        WindowDriver driver;
        driver.expect(QStringLiteral("MsgBox"), [](QWidget *w) {
            EXPECT_EQ(static_cast<QMessageBox *>(w)->text(),
                u"* 프로그램 종료는 (작업종료(끝내기)로 하세요 !");
            pressKey(w, Qt::Key_Return);
        });
        window.close();
    }
    EXPECT_TRUE(window.isVisible());
    gsLinBarcode[1] = QStringLiteral("8801234567893");
    QSignalSpy end(&window, &SdiMainFrm::endProgram);
    {
        WindowDriver driver;
        driver.expect(QStringLiteral("MsgBox"), [](QWidget *w) {
            EXPECT_EQ(static_cast<QMessageBox *>(w)->text(), u"* 계산중에는 종료작업이 불가능합니다 !");
            pressKey(w, Qt::Key_Return);
        });
        window.FileMenuExit_Click();
    }
    EXPECT_EQ(end.count(), 0);
    EXPECT_TRUE(MainCn.isOpen());
    gsLinBarcode[1].clear();
    window.FileMenuExit_Click();
    EXPECT_EQ(end.count(), 1);
    EXPECT_FALSE(MainCn.isOpen());
    EXPECT_FALSE(PosCn.isOpen());
    // Now the window may close.
    EXPECT_TRUE(window.close());
}

TEST_P(MainWindow, DeviceTogglesPaintAndLog)
{
    SdiMainFrm window;
    start(window);
    window.LogOnLbl_Click();
    auto *drawer = control<QPushButton>(&window, "ZemDrawOnBtn");
    ASSERT_TRUE(drawer->isVisible());
    QTest::mouseClick(drawer, Qt::LeftButton);
    EXPECT_EQ(SelectDrawOnOff, 1);
    EXPECT_EQ(drawer->palette().color(QPalette::Button), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(window.focusWidget(), control<QLineEdit>(&window, "ZemBarcodeTxt"));
    QTest::mouseClick(drawer, Qt::LeftButton);
    EXPECT_EQ(drawer->palette().color(QPalette::Button), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(logTitles().filter(QStringLiteral("902|")).size(), 2);
    window.LogOnLbl_Click();
    EXPECT_TRUE(drawer->isHidden());
}

ZEM_DB_ENGINES(MainWindow);

TEST(MainWindowOffline, OfflineStart)
{
    DbFixture db(zemtest::MainEngine::SQLite, zemtest::Line::Offline);
    ASSERT_TRUE(db.isReady());
    prepareTill(false);
    SdiMainFrm window;
    start(window);
    EXPECT_EQ(control<QLabel>(&window, "ZemOnOffLbl")->text(), u"오프라인");
    EXPECT_EQ(MonthTableSel, 0);
    EXPECT_EQ(logTitles().first(), u"91|시작Kassenor(OffLine)");
}

// The main database goes away mid-run: the next tick switches to off-line once, within the
// heartbeat's wait, whether the server is gone or hangs.
TEST(MainWindowHeartbeat, SwitchesOfflineWhenTheMainDatabaseStops)
{
    ZEM_REQUIRE_PG();
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent server" : "stopped server");
        zemtest::TempHome home;
        zemtest::PgScratchDatabase scratch;
        ASSERT_TRUE(scratch.isValid());
        const auto server = zemtest::pgServer();
        zemtest::TcpProxy proxy(server->host, quint16(server->port));
        ResetRunState();
        gsSetMainDB = zem::joinConnectionText(QStringLiteral("127.0.0.1:%1").arg(proxy.port()),
            zem::PostgresDriver, server->user, server->password, scratch.name());
        gsSetPosDB = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, home.file("pos.db"));
        OnOffLineSel = 1;
        ASSERT_EQ(DbConnectAll(), 0);
        prepareTill(true);
        {
            SdiMainFrm window;
            start(window);
            window.Timer1_Timer();
            EXPECT_EQ(control<QLabel>(&window, "ZemOnOffLbl")->text(), u"온라인");
            silent ? proxy.silence() : proxy.cut();
            QElapsedTimer clock;
            clock.start();
            window.Timer1_Timer();
            EXPECT_LT(clock.elapsed(), 3000);
            EXPECT_EQ(OnOffLineSel, 2);
            EXPECT_EQ(control<QLabel>(&window, "ZemOnOffLbl")->text(), u"오프라인");
            EXPECT_TRUE(zem::mainSharesLocal());
            window.Timer1_Timer();
            EXPECT_EQ(logTitles().filter(QStringLiteral("전환(OffLine)")).size(), 1);
            window.FileMenuExit_Click();
        }
        zem::closeConnections();
    }
}

// A scanner on a pseudo-terminal.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~PseudoTerminal()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    const QString &device() const { return m_slave; }
    void send(const QByteArray &bytes) { ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), bytes.size()); }

private:
    int m_master = -1;
    QString m_slave;
};

class CountingSounds : public zem::SoundPlayer
{
public:
    explicit CountingSounds(QStringList *played)
        : m_played(played)
    {
    }
    void play(const QString &path) override { m_played->append(path); }

private:
    QStringList *m_played;
};

TEST(MainWindowScanner, CodesFromThePortReachTheBarcodeBox)
{
    DbFixture db(zemtest::MainEngine::SQLite, zemtest::Line::Offline);
    ASSERT_TRUE(db.isReady());
    prepareTill(false);
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.device().isEmpty());
    SaveSetupValue(zem::SetupApplication, zem::SetupSection, QStringLiteral("gsSetScanDevice"),
        terminal.device());
    giSetHandScaner = 0;
    giSetScanPort = 1;
    gsSetScan = QStringLiteral("9600,N,8,1");
    // Only the error sound is there to be heard.
    QTemporaryDir waves;
    QFile error(waves.filePath(zem::soundName(30) + QStringLiteral(".wav")));
    ASSERT_TRUE(error.open(QIODevice::WriteOnly));
    error.close();
    zem::setWaveFolder(waves.path());
    QStringList sounds;
    zem::setSoundPlayer(std::make_unique<CountingSounds>(&sounds));
    SdiMainFrm window;
    start(window);
    sounds.clear();
    QStringList delivered;
    QObject::connect(control<QLineEdit>(&window, "ZemBarcodeTxt"), &QLineEdit::textChanged,
        [&](const QString &text) { delivered << text; });

    terminal.send("8801234567893\r12345678\r");
    ASSERT_TRUE(zemtest::waitUntil([&] { return delivered.size() == 2; }));
    EXPECT_EQ(delivered, QStringList({QStringLiteral("8801234567893"), QStringLiteral("12345678")}));
    EXPECT_TRUE(sounds.isEmpty());

    terminal.send("880123456789\r\n");
    ASSERT_TRUE(zemtest::waitUntil([&] { return delivered.size() == 3; }));
    EXPECT_EQ(delivered.last(), u"880123456789");

    terminal.send("12345\r");
    ASSERT_TRUE(zemtest::waitUntil([&] { return sounds.size() == 1; }));
    EXPECT_EQ(delivered.size(), 3);
    EXPECT_EQ(window.lastScanCode(), u"880123456789");
    window.FileMenuExit_Click();
    zem::setSoundPlayer(nullptr);
    zem::setWaveFolder(QString());
}

} // namespace
