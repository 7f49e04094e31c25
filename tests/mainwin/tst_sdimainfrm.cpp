#include "app/common/datalabel.h"
#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopzone.h"
#include "foundation/utilities.h"
#include "mainwin/sdimainfrm.h"
#include "mainwintest.h"
#include "records/poslogs.h"
#include "records/salestables.h"
#include "sale/printer.h"
#include "sale/saleslots.h"
#include "schema/createtables.h"
#include "session/logon.h"
#include "store/approvalasks.h"
#include "support/dbfixture.h"
#include "support/keymodel.h"
#include "support/tcpproxy.h"
#include "support/vantest.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

using mainwintest::prepareTill;
using mainwintest::start;
using zemtest::control;
using zemtest::DbFixture;
using zemtest::pressKey;
using zemtest::WindowDriver;

namespace {

QStringList logTitles()
{
    QStringList titles;
    QSqlQuery query = zemtest::runSql(
        MainCn, QStringLiteral("Select PlgSel, PlgText2 From PosLogs Order By PlgTime, PlgSeq"));
    while (query.next())
        titles << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString();
    return titles;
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
    // The status bar speaks Korean: no English beyond the version line's own words.
    QStringList latin;
    const QString status = control<QLabel>(&window, "toolStripStatusLabel")->text();
    for (const auto &word : QRegularExpression(QStringLiteral("[A-Za-z]{2,}")).globalMatch(status))
        latin << word.captured();
    EXPECT_EQ(latin,
        (QStringList {QStringLiteral("III"), QStringLiteral("for"), QStringLiteral("POS"),
            QStringLiteral("Ver")}));
}

// A till whose clock runs in another zone than the shop's, or whose shop's zone setting is
// refused, logs on: the sales window shows it in red beside the banner, whole, on the till's
// screen, and the banner, too long for what is left, gives way a whole word at a time.
TEST_P(MainWindow, StartUpShowsATillClockInAnotherZone)
{
    zemtest::runSql(
        MainCn, u"Insert Into PsnCode (PcdKey, PcdNo, PcdName) Values (7, 7, 'Kim')"_qs);
    zemtest::runSql(
        MainCn, u"Insert Into LogOn (LogID, LogPwd, LogPsnKey) Values ('demo', '1234', 7)"_qs);
    const struct
    {
        const char *name;
        const char *setting; // the shop's zone, none when empty
        QByteArray zone;
    } tills[] = {
        {"a clock in another zone", "", "Asia/Seoull"},
        // The longest warning the status line shows.
        {"a long setting refused", "Asia/Seoul/Gangnam/Yeoksam-dong", "Asia/Seoul"},
    };
    for (const auto &till : tills) {
        SCOPED_TRACE(till.name);
        zemtest::runSql(MainCn, u"Delete From ZemRegistry"_qs);
        if (*till.setting) {
            zemtest::runSql(MainCn,
                u"Insert Into ZemRegistry (RegKey, RegChar) Values (?, ?)"_qs,
                {zem::ShopTimeZoneKey, QString::fromUtf8(till.setting)});
        }
        const zemtest::TimeZoneScope clock(till.zone);
        zem::closeConnections();
        ASSERT_EQ(zem::connectAndLogOn(true, u"demo"_qs, u"1234"_qs), zem::LogOnStep::Passed);
        ASSERT_FALSE(zem::tillZoneNotice().isEmpty());
        SdiMainFrm window;
        start(window);
        const auto *notice = control<QLabel>(&window, "ZemZoneLbl");
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text(), zem::tillZoneNotice());
        EXPECT_TRUE(control<QLabel>(&window, "toolStripStatusLabel")->isVisible());
        EXPECT_LE(window.minimumSizeHint().width(), 1024);
        window.resize(1024, 768);
        EXPECT_GE(notice->width(), notice->sizeHint().width());
        const auto *banner = control<zem::ui::DataLabel>(&window, "toolStripStatusLabel");
        const QString whole = banner->text();
        const QFontMetrics metrics(banner->drawnFont());
        const int room = banner->contentsRect().width();
        ASSERT_GT(metrics.horizontalAdvance(whole), room) << "the banner is not cut";
        // Cut a whole word at a time, never through a character, and no dash left at the cut.
        const QString shown = banner->shownText();
        EXPECT_FALSE(shown.isEmpty());
        ASSERT_LT(shown.size(), whole.size()) << shown.toStdString();
        EXPECT_TRUE(whole.startsWith(shown)) << shown.toStdString();
        EXPECT_EQ(whole.at(shown.size()), u' ') << shown.toStdString();
        EXPECT_FALSE(shown.endsWith(u'-')) << shown.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(shown), room);
    }
}

// A card request whose answer a stopped run never stored: the start shows it and logs it.
TEST_P(MainWindow, StartUpShowsAnApprovalLeftUnanswered)
{
    zem::ApprovalAsk ask;
    ask.amount = Money::fromInt(4000);
    ask.network = 1;
    ask.date = QStringLiteral("20240115");
    ask.time = QStringLiteral("101500");
    ASSERT_TRUE(zem::keepApprovalAsk(ask));
    SdiMainFrm window;
    WindowDriver driver;
    driver.expect(QStringLiteral("MsgBox"), [](QWidget *w) {
        const QString text = static_cast<QMessageBox *>(w)->text();
        EXPECT_TRUE(text.contains(u"2024-01-15 10:15:00  KiCC  카드승인  4,000원"))
            << text.toStdString();
        pressKey(w, Qt::Key_Return);
    });
    start(window, &driver);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(logTitles().contains(u"901|카드승인미처리"));
    QSqlQuery left = zemtest::runSql(PosCn, QStringLiteral("Select Count(*) From VanAskCs"));
    ASSERT_TRUE(left.next());
    EXPECT_EQ(left.value(0).toInt(), 0);
}

// While the start's message is up the status bar shows the date and time of the window's
// opening, not blanks waiting for the clock's first tick.
TEST_P(MainWindow, StatusBarShowsTheOpeningTimeUnderTheStartMessage)
{
    // A scanner port that does not open: its message comes before the clock's first tick.
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("gsSetScanDevice"), QStringLiteral("/nonexistent/scanner")));
    giSetHandScaner = 0;
    giSetScanPort = 1;
    zem::setClockForTest(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)));
    const auto clockBack = qScopeGuard([] { zem::resetClockForTest(); });
    SdiMainFrm window;
    WindowDriver driver;
    driver.expect(QStringLiteral("MsgBox"), [&window](QWidget *w) {
        EXPECT_EQ(static_cast<QMessageBox *>(w)->text(), u"* 스캐너 포트 오픈에러 발생 (COM1) !");
        EXPECT_EQ(control<QLabel>(&window, "toolStripStatusLabel1")->text(), u"2024-03-15");
        EXPECT_EQ(control<QLabel>(&window, "toolStripStatusLabel2")->text(), u"오후 2:05:09");
        pressKey(w, Qt::Key_Return);
    });
    start(window, &driver);
    EXPECT_TRUE(driver.done());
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
            EXPECT_EQ(
                static_cast<QMessageBox *>(w)->text(), u"* 계산중에는 종료작업이 불가능합니다 !");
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

// A failure below the windows (here the receipt printer's port) reaches the cashier in a box
// over the sales window.
TEST_P(MainWindow, PrinterFailureIsToldOverTheWindow)
{
    SdiMainFrm window;
    start(window);
    const QTemporaryDir dir;
    const auto restore = qScopeGuard([] { zem::gsSetPrnDevice.clear(); });
    gsSetPrnPort = QStringLiteral("LPT1");
    zem::gsSetPrnDevice = dir.filePath(QStringLiteral("no-such-dir/lp0"));
    QString shown;
    QWidget *over = nullptr;
    {
        WindowDriver driver;
        driver.expect(QStringLiteral("MsgBox"), [&](QWidget *w) {
            shown = static_cast<QMessageBox *>(w)->text();
            over = w->parentWidget();
            pressKey(w, Qt::Key_Return);
        });
        PrinterOut(QStringLiteral("abc"));
        EXPECT_TRUE(driver.done());
    }
    EXPECT_EQ(shown, u"* 영수증 프린터 출력 오류 [LPT1] !");
    EXPECT_EQ(over, &window);
}

// The menus open on Alt and their letter, and each item shown with a letter in brackets runs
// on that letter.
TEST_P(MainWindow, MenuItemsRunOnTheirLetters)
{
    SdiMainFrm window;
    start(window);
    QApplication::setActiveWindow(&window);
    const auto openMenu = [&](Qt::Key title) {
        QApplication::setActiveWindow(&window);
        QWidget *focus = window.focusWidget();
        QTest::keyClick(focus ? focus : &window, title, Qt::AltModifier);
        return zemtest::waitUntil([] { return QApplication::activePopupWidget() != nullptr; });
    };
    {
        WindowDriver driver;
        driver.expect(QStringLiteral("MsgBox"), [](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), u"든든(iii) 정보");
            pressKey(w, Qt::Key_Return);
        });
        ASSERT_TRUE(openMenu(Qt::Key_H));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_A);
        EXPECT_TRUE(zemtest::waitUntil([&] { return driver.done(); }));
    }
    QSignalSpy end(&window, &SdiMainFrm::endProgram);
    ASSERT_TRUE(openMenu(Qt::Key_F));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_X);
    EXPECT_TRUE(zemtest::waitUntil([&] { return end.count() == 1; }));
    EXPECT_TRUE(window.close());
}

// The operator label answers a click of the mouse: the first shows the eight buttons, the
// next hides them; the customer registration opens from its button.
TEST_P(MainWindow, OperatorLabelClickShowsTheEightButtons)
{
    SdiMainFrm window;
    start(window);
    const char *const names[] = {"ZemPrintOnBtn", "ZemDrawOnBtn", "ZemCoinOnBtn", "ZemSignOnBtn",
        "CstInsBtn", "CstEdtBtn", "GdsInsBtn", "GdsEdtBtn"};
    auto *label = control<QLabel>(&window, "LogOnLbl");
    for (const char *name : names)
        ASSERT_TRUE(control<QPushButton>(&window, name)->isHidden()) << name;
    QTest::mouseClick(label, Qt::LeftButton);
    for (const char *name : names)
        EXPECT_TRUE(control<QPushButton>(&window, name)->isVisible()) << name;

    WindowDriver driver;
    driver.expect(QStringLiteral("CstInstFrm"), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"고객신규등록");
        static_cast<QDialog *>(w)->reject();
    });
    QTest::mouseClick(control<QPushButton>(&window, "CstInsBtn"), Qt::LeftButton);
    EXPECT_TRUE(zemtest::waitUntil([&] { return driver.done(); }));
    EXPECT_EQ(window.focusWidget(), control<QLineEdit>(&window, "ZemBarcodeTxt"));

    QTest::mouseClick(label, Qt::LeftButton);
    for (const char *name : names)
        EXPECT_TRUE(control<QPushButton>(&window, name)->isHidden()) << name;
    // A press on the label released off it is no click.
    QTest::mousePress(label, Qt::LeftButton);
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() + 5, 2));
    EXPECT_TRUE(control<QPushButton>(&window, "GdsEdtBtn")->isHidden());
}

TEST_P(MainWindow, DeviceTogglesPaintAndLog)
{
    SdiMainFrm window;
    start(window);
    QTest::mouseClick(control<QLabel>(&window, "LogOnLbl"), Qt::LeftButton);
    auto *drawer = control<QPushButton>(&window, "ZemDrawOnBtn");
    ASSERT_TRUE(drawer->isVisible());
    QTest::mouseClick(drawer, Qt::LeftButton);
    EXPECT_EQ(SelectDrawOnOff, 1);
    EXPECT_EQ(drawer->palette().color(QPalette::Button), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(window.focusWidget(), control<QLineEdit>(&window, "ZemBarcodeTxt"));
    QTest::mouseClick(drawer, Qt::LeftButton);
    EXPECT_EQ(drawer->palette().color(QPalette::Button), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(logTitles().filter(QStringLiteral("902|")).size(), 2);
    QTest::mouseClick(control<QLabel>(&window, "LogOnLbl"), Qt::LeftButton);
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

// A till on-line to a scratch PostgreSQL main database through a line the test can cut.
struct TillOnALine
{
    zemtest::TempHome home;
    zemtest::PgScratchDatabase scratch;
    std::optional<zemtest::TcpProxy> proxy;

    bool connect()
    {
        const auto server = zemtest::pgServer();
        if (!scratch.isValid() || !server)
            return false;
        proxy.emplace(server->host, quint16(server->port));
        ResetRunState();
        gsSetMainDB = zem::joinConnectionText(QStringLiteral("127.0.0.1:%1").arg(proxy->port()),
            zem::PostgresDriver, server->user, server->password, scratch.name());
        gsSetPosDB = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, home.file("pos.db"));
        OnOffLineSel = 1;
        return DbConnectAll() == 0;
    }
};

// The main database goes away mid-run: the next tick switches to off-line once, within the
// heartbeat's wait, whether the server is gone or hangs; a switch a save made first (its
// main commit cut off) is shown and logged by that tick too. The wait is set short, so that
// a loaded machine has seconds of room before the limit while a tick that hangs still fails.
TEST(MainWindowHeartbeat, SwitchesOfflineWhenTheMainDatabaseStops)
{
    ZEM_REQUIRE_PG();
    EXPECT_LT(zem::timings().heartbeatMs, 3000); // as the till runs
    const zemtest::TimingsScope shortWait({.heartbeatMs = 400});
    enum Loss { Stopped, Silent, SwitchedBySave };
    for (const Loss loss : {Stopped, Silent, SwitchedBySave}) {
        const bool silent = loss == Silent;
        SCOPED_TRACE(loss == Stopped ? "stopped server" : silent ? "silent server" : "by a save");
        TillOnALine till;
        ASSERT_TRUE(till.connect());
        prepareTill(true);
        zemtest::TcpProxy &proxy = *till.proxy;
        {
            SdiMainFrm window;
            start(window);
            window.Timer1_Timer();
            EXPECT_EQ(control<QLabel>(&window, "ZemOnOffLbl")->text(), u"온라인");
            silent ? proxy.silence() : proxy.cut();
            if (loss == SwitchedBySave) {
                EXPECT_EQ(CheckMainDb(), 1);
            }
            QElapsedTimer clock;
            clock.start();
            window.Timer1_Timer();
            if (silent) { // it was the heartbeat's wait that ended it
                EXPECT_GE(clock.elapsed(), zem::timings().heartbeatMs);
            }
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

// A scan whose lookup the main database does not answer names no code unregistered. While
// the main database still answers the heartbeat, the cashier is told the cause; once it
// stopped, the till switches to off-line and rings the code up from the local database.
TEST(MainWindowHeartbeat, ScanTheMainDatabaseCannotAnswerIsNoUnregisteredCode)
{
    ZEM_REQUIRE_PG();
    const zemtest::TimingsScope shortWait({.heartbeatMs = 400});
    TillOnALine till;
    ASSERT_TRUE(till.connect());
    prepareTill(true);
    const QString barcode = QStringLiteral("8801234567893");
    for (const QSqlDatabase &db : {MainCn, PosCn}) {
        zemtest::runSql(db,
            QStringLiteral("Insert Into GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdMech) "
                           "Values (101, 10010101, ?, '우유', 1500)"),
            {barcode});
    }
    zemtest::runSql(MainCn,
        QStringLiteral("Insert Into BarCode (BarBarcode, BarGubun, BarGdsKey) Values (?, 0, 101)"),
        {barcode});
    {
        SdiMainFrm window;
        start(window);
        window.Timer1_Timer();
        auto *box = control<QLineEdit>(&window, "ZemBarcodeTxt");
        auto *grid = control<QTableWidget>(&window, "vaSpread1");
        const auto scan = [box] {
            QTest::keyClicks(box, QStringLiteral("8801234567893"));
            QTest::keyClick(box, Qt::Key_Return);
        };
        {
            ASSERT_TRUE(QSqlQuery(MainCn).exec(
                QStringLiteral("Alter Table BarCode Rename To BarCodeGone")));
            WindowDriver driver;
            driver.expect(QStringLiteral("MsgBox"), [](QWidget *w) {
                EXPECT_EQ(
                    static_cast<QMessageBox *>(w)->text(), u"* 네트워크 오류발생으로 작업취소 !");
                pressKey(w, Qt::Key_Return);
            });
            scan();
            EXPECT_TRUE(driver.done());
            EXPECT_EQ(OnOffLineSel, 1);
            EXPECT_EQ(grid->item(0, 0) ? grid->item(0, 0)->text() : QString(), QString());
        }
        {
            WindowDriver driver;
            till.proxy->cut();
            scan();
            EXPECT_EQ(driver.seen(), QStringList());
            EXPECT_EQ(OnOffLineSel, 2);
            EXPECT_EQ(control<QLabel>(&window, "ZemOnOffLbl")->text(), u"오프라인");
            ASSERT_TRUE(grid->item(0, 1));
            EXPECT_EQ(grid->item(0, 1)->text(), u"우유");
            window.Timer1_Timer();
            EXPECT_EQ(logTitles().filter(QStringLiteral("전환(OffLine)")).size(), 1);
        }
        PanLineClear(0);
        window.FileMenuExit_Click();
    }
    zem::closeConnections();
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
    // The till's scanner port, opened when the window starts.
    void useAsScanner()
    {
        ASSERT_FALSE(m_slave.isEmpty());
        ASSERT_TRUE(SaveSetupValue(
            zem::SetupApplication, zem::SetupSection, QStringLiteral("gsSetScanDevice"), m_slave));
        giSetHandScaner = 0;
        giSetScanPort = 1;
        gsSetScan = QStringLiteral("9600,N,8,1");
    }
    void send(const QByteArray &bytes)
    {
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), bytes.size());
    }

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
    terminal.useAsScanner();
    ASSERT_FALSE(HasFatalFailure());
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
        [&](const QString &text) {
            if (!text.isEmpty())
                delivered << text;
        });
    // The shop has no goods: each code that reaches the box ends in the notice.
    WindowDriver notices;
    for (int i = 0; i < 3; ++i)
        notices.expect(
            QStringLiteral("GdsNewFrm"), [](QWidget *w) { pressKey(w, Qt::Key_Return); });

    terminal.send("8801234567893\r12345678\r");
    ASSERT_TRUE(zemtest::waitUntil([&] { return delivered.size() == 2; }));
    EXPECT_EQ(
        delivered, QStringList({QStringLiteral("8801234567893"), QStringLiteral("12345678")}));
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

// Ringing up at the window: goods in the main database, looked up through BarCode.
class SaleEntryWindow : public MainWindow
{
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        PanLineClear(0);
        giSetKey = 0;
        giSetGdsAddNot = 0;
        const struct
        {
            qint64 key;
            const char *barcode;
            const char *name;
            qint64 mech;
        } goods[] = {{101, "8801234567893", "우유", 1500}, {102, "8801234567890", "빵", 2000},
            {106, "8809999999994", "중복A", 100}, {107, "8809999999994", "중복B", 100}};
        for (const auto &g : goods) {
            zemtest::runSql(MainCn,
                QStringLiteral("Insert Into GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdMech) "
                               "Values (?, ?, ?, ?, ?)"),
                {qlonglong(g.key), qlonglong(10010000 + g.key), QString::fromLatin1(g.barcode),
                    QString::fromUtf8(g.name), qlonglong(g.mech)});
            zemtest::runSql(MainCn,
                QStringLiteral("Insert Into BarCode (BarBarcode, BarGubun, BarGdsKey) "
                               "Values (?, 0, ?)"),
                {QString::fromLatin1(g.barcode), qlonglong(g.key)});
        }
        zemtest::runSql(MainCn,
            QStringLiteral("Insert Into KeyCode (KeySel, KeyNo, KeyValue, KeyGcdKey, GcdSss2) "
                           "Values (0, 18, 0, 101, 1)"));
        zemtest::runSql(MainCn,
            QStringLiteral("Insert Into KeyCode2 (Key2Sel, Key2No, Key2Pack, Key2GcdKey) "
                           "Values (0, 18, 2, 102)"));
    }
    void TearDown() override
    {
        PanLineClear(0);
        MainWindow::TearDown();
    }
    static QString cell(SdiMainFrm &window, int line, int column)
    {
        const QTableWidgetItem *item
            = control<QTableWidget>(&window, "vaSpread1")->item(line - 1, column - 1);
        return item ? item->text() : QString();
    }
    static void type(SdiMainFrm &window, const QString &text)
    {
        auto *box = control<QLineEdit>(&window, "ZemBarcodeTxt");
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The window started at the till's screen size with a line of milk (1,500 won).
    static void startWithMilk(SdiMainFrm &window)
    {
        start(window);
        window.resize(1024, 768);
        window.Timer1_Timer();
        type(window, QStringLiteral("8801234567893"));
    }
};

TEST_P(SaleEntryWindow, ScannedGoodsAndQuantityReachTheGridAndTotals)
{
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    type(window, QStringLiteral("8801234567893"));
    EXPECT_EQ(cell(window, 1, 1), u"8801234567893");
    EXPECT_EQ(cell(window, 1, 2), u"우유");
    EXPECT_EQ(cell(window, 1, 6), u"1,500");
    EXPECT_EQ(control<QLabel>(&window, "ZemTotHabLbl")->text(), u"1,500");
    EXPECT_EQ(control<QLabel>(&window, "GdsInfoNameLbl")->text(), u"우유");
    EXPECT_TRUE(control<QLineEdit>(&window, "ZemBarcodeTxt")->text().isEmpty());
    type(window, QStringLiteral("3"));
    EXPECT_EQ(cell(window, 1, 4), u"3");
    EXPECT_EQ(control<QLabel>(&window, "ZemTotHabLbl")->text(), u"4,500");
    // Letters never reach the box.
    QTest::keyClicks(control<QLineEdit>(&window, "ZemBarcodeTxt"), QStringLiteral("12a"));
    EXPECT_EQ(control<QLineEdit>(&window, "ZemBarcodeTxt")->text(), u"12");
    QTest::keyClick(control<QLineEdit>(&window, "ZemBarcodeTxt"), Qt::Key_Escape);
    EXPECT_TRUE(control<QLineEdit>(&window, "ZemBarcodeTxt")->text().isEmpty());

    {
        WindowDriver driver;
        QString count;
        driver.expect(QStringLiteral("GdsNewFrm"), [&](QWidget *w) {
            count = control<QLabel>(w, "GdsCountLbl")->text();
            pressKey(w, Qt::Key_Return);
        });
        // The goods sharing the barcode are offered in the goods lookup.
        int offered = -1;
        driver.expect(QStringLiteral("GdsHelpFrm"), [&](QWidget *w) {
            auto *poll = new QTimer(w);
            QObject::connect(poll, &QTimer::timeout, w, [w, poll, &offered] {
                if (control<QLabel>(w, "DataLoadLbl")->isVisible()
                    || control<QTableView>(w, "vaSpread1")->model()->rowCount() == 0)
                    return;
                poll->stop();
                offered = control<QTableView>(w, "vaSpread1")->model()->rowCount();
                QTest::mouseClick(control<QPushButton>(w, "ZemExitBtn"), Qt::LeftButton);
            });
            poll->start(20);
        });
        type(window, QStringLiteral("8809999999994"));
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(count, u"[2]");
        EXPECT_EQ(offered, 2);
    }
    {
        WindowDriver driver;
        driver.expect(
            QStringLiteral("GdsRepeateFrm"), [](QWidget *w) { pressKey(w, Qt::Key_Return); });
        type(window, QStringLiteral("8801234567893"));
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(cell(window, 1, 4), u"4");
        EXPECT_TRUE(cell(window, 2, 1).isEmpty());
        EXPECT_EQ(control<QLabel>(&window, "ZemTotHabLbl")->text(), u"6,000");
    }
    PanLineClear(0);
    window.FileMenuExit_Click();
}

// The scanner's next code, already waiting when Enter of the first is handled, runs after
// it: inside it the first's re-entry guard would drop its Enter.
TEST_P(SaleEntryWindow, ScanQueuedDuringAScanRunsAfterIt)
{
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    auto *box = control<QLineEdit>(&window, "ZemBarcodeTxt");
    QTest::keyClicks(box, QStringLiteral("8801234567893"));
    const QString next = QStringLiteral("8801234567890");
    for (const QChar digit : next)
        QCoreApplication::postEvent(
            box, new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), {}, digit));
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(PanLineCount(), 1);
    EXPECT_TRUE(box->text().isEmpty()) << "nothing of the next code ran inside the first";
    EXPECT_TRUE(zemtest::waitUntil([] { return PanLineCount() == 2; }, 10000));
    EXPECT_EQ(cell(window, 2, 1), next);
    EXPECT_TRUE(box->text().isEmpty());
    PanLineClear(0);
    window.FileMenuExit_Click();
}

// Rows of a kind in table as text, every column but the sequence the write gives, by line.
QStringList actionRows(const QSqlDatabase &db, const QString &table, qint32 kind)
{
    QStringList columns = zem::recordColumns<PosLogsRec>();
    columns.removeOne(QStringLiteral("PlgSeq"));
    QSqlQuery query = zemtest::runSql(db,
        QStringLiteral("Select %1 From %2 Where PlgSel=? Order By PlgNo")
            .arg(columns.join(QStringLiteral(", ")), table),
        {kind});
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int column = 0; column < columns.size(); ++column)
            values << query.value(column).toString();
        rows << values.join(u'|');
    }
    return rows;
}

// Another program holds the main database (PostgreSQL: the action log's table): a scan
// stands still a moment, not for the lock's whole wait, the cashier sees why, the keys
// typed meanwhile ring up in their order, and the lines' rows reach the main database
// once it is free, as they were made.
TEST_P(SaleEntryWindow, BusyMainDatabaseHoldsAScanAMomentAndLosesNoRowNorKey)
{
    const zemtest::TimingsScope shorter({.tickMs = 100});
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    auto *box = control<QLineEdit>(&window, "ZemBarcodeTxt");
    auto *state = control<QLabel>(&window, "ZemOnOffLbl");
    ASSERT_EQ(state->text(), u"온라인");
    zemtest::MainLockHolder lock;
    ASSERT_TRUE(lock.isHeld());
    const QString codes[] = {QStringLiteral("8801234567893"), QStringLiteral("8801234567890")};
    // Both scans are waiting before the first is handled, as when typed during its wait.
    for (const QString &code : codes) {
        for (const QChar digit : code)
            QCoreApplication::postEvent(
                box, new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), {}, digit));
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}));
    }
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(zemtest::waitUntil([] { return PanLineCount() == 2; }, 20000));
    EXPECT_LT(waited.elapsed(), 5000);
    EXPECT_EQ(cell(window, 1, 1), codes[0]);
    EXPECT_EQ(cell(window, 2, 1), codes[1]);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(state->text(), u"메인 DB 사용중");
    const QStringList kept = actionRows(PosCn, QStringLiteral("PlgWaitCs"), zem::PlgSale);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_TRUE(kept[0].contains(codes[0]) && kept[1].contains(codes[1]));

    lock.release();
    EXPECT_TRUE(zemtest::waitUntil([&] { return state->text() == u"온라인"; }, 10000));
    EXPECT_EQ(actionRows(MainCn, QStringLiteral("PosLogs"), zem::PlgSale), kept);
    PanLineClear(0);
    window.FileMenuExit_Click();
}

// At the till's screen size a line reads whole without scrolling the grid sideways.
TEST_P(SaleEntryWindow, EveryColumnOfALineShowsWhole)
{
    SdiMainFrm window;
    startWithMilk(window);
    type(window, QStringLiteral("999"));
    QApplication::processEvents();
    auto *grid = control<QTableWidget>(&window, "vaSpread1");
    const QFontMetrics metrics(grid->font());
    int total = 0;
    for (int column = 0; column < grid->columnCount(); ++column) {
        total += grid->columnWidth(column);
        const QString text
            = column == 1 ? QStringLiteral("크리넥스 화장지") : cell(window, 1, column + 1);
        EXPECT_GT(grid->columnWidth(column), metrics.horizontalAdvance(text))
            << column << " " << text.toStdString();
    }
    EXPECT_EQ(cell(window, 1, 6), u"1,498,500");
    EXPECT_LE(total, grid->viewport()->width());
    PanLineClear(0);
    window.FileMenuExit_Click();
}

// A scan into the quantity box (Enter in the empty barcode box on a goods line takes the
// focus there) is refused: the line and the totals stay, the cashier is told, and the
// quantity box has the focus again, empty, for the right number. So is a quantity the grid
// cannot show whole; one it can show is taken.
TEST_P(SaleEntryWindow, QuantityBeyondTheMoneyOrTheGridIsRefusedAndTypedAgain)
{
    SdiMainFrm window;
    startWithMilk(window);
    auto *barcode = control<QLineEdit>(&window, "ZemBarcodeTxt");
    auto *quantity = control<QLineEdit>(&window, "ZemSuTxt");
    QTest::keyClick(barcode, Qt::Key_Up);
    QTest::keyClick(barcode, Qt::Key_Return);
    ASSERT_EQ(window.focusWidget(), quantity);
    for (const char *typed : {"8801000000050", "10000"}) {
        SCOPED_TRACE(typed);
        QStringList shown;
        {
            WindowDriver driver;
            driver.expect(QStringLiteral("MsgBox"), [&](QWidget *w) {
                shown << static_cast<QMessageBox *>(w)->text();
                pressKey(w, Qt::Key_Return);
            });
            QTest::keyClicks(quantity, QString::fromLatin1(typed));
            QTest::keyClick(quantity, Qt::Key_Return);
            EXPECT_TRUE(driver.done());
        }
        EXPECT_EQ(shown, QStringList {QStringLiteral("* 입력금액 한도초과 !")});
        EXPECT_EQ(gcLinSu[1], Money::fromInt(1));
        EXPECT_EQ(cell(window, 1, 4), u"1");
        EXPECT_EQ(cell(window, 1, 6), u"1,500");
        EXPECT_EQ(control<QLabel>(&window, "ZemTotHabLbl")->text(), u"1,500");
        EXPECT_EQ(control<QLabel>(&window, "ZemTotSuLbl")->text(), u"1");
        EXPECT_EQ(window.focusWidget(), quantity);
        EXPECT_TRUE(quantity->text().isEmpty());
        EXPECT_EQ(giCurLine, 1);
    }
    QTest::keyClicks(quantity, QStringLiteral("12"));
    QTest::keyClick(quantity, Qt::Key_Return);
    EXPECT_EQ(cell(window, 1, 4), u"12");
    EXPECT_EQ(control<QLabel>(&window, "ZemTotHabLbl")->text(), u"18,000");
    EXPECT_EQ(window.focusWidget(), barcode);
    PanLineClear(0);
    window.FileMenuExit_Click();
}

// A till often runs without a window manager: the window is then never active and gets
// no focus events, yet after every command the barcode box is empty and has the focus.
TEST_P(SaleEntryWindow, WithoutFocusEventsEveryCommandLeavesTheBoxEmpty)
{
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    QApplication::setActiveWindow(nullptr);
    ASSERT_FALSE(window.isActiveWindow());
    auto *box = control<QLineEdit>(&window, "ZemBarcodeTxt");
    type(window, QStringLiteral("8801234567893"));
    EXPECT_EQ(cell(window, 1, 2), u"우유");
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(window.focusWidget(), box);
    type(window, QStringLiteral("8801234567890"));
    EXPECT_EQ(cell(window, 2, 2), u"빵") << "the second code is not appended to the first";
    EXPECT_TRUE(box->text().isEmpty());
    QTest::keyClicks(box, QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(window.focusWidget(), box);

    // Held: nothing of the sale stays under the grid, the goods line of its last goods neither.
    EXPECT_EQ(control<QLabel>(&window, "GdsInfoNameLbl")->text(), u"빵");
    QTest::keyClick(box, Qt::Key_PageDown);
    EXPECT_EQ(PanLineCount(), 0);
    for (const char *name : {"GdsInfoNameLbl", "GdsInfoJegoLbl", "ZemRecvLbl", "ZemSendLbl"})
        EXPECT_TRUE(control<QLabel>(&window, name)->text().isEmpty()) << name;
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(window.focusWidget(), box);
    window.FileMenuExit_Click();
}

TEST_P(SaleEntryWindow, PackShortcutKeyOpensTheGoodsChoice)
{
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    WindowDriver driver;
    driver.expect(QStringLiteral("GdsSelectFrm"), [](QWidget *w) {
        QTest::mouseClick(control<QPushButton>(w, "GdsName02Cmd"), Qt::LeftButton);
    });
    QTest::keyClicks(control<QLineEdit>(&window, "ZemBarcodeTxt"), QStringLiteral("q"));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(cell(window, 1, 2), u"빵");
    EXPECT_EQ(control<QLabel>(&window, "ZemTotHabLbl")->text(), u"2,000");
    PanLineClear(0);
    window.FileMenuExit_Click();
}

// A goods name far longer than its column: the window keeps the till's width, the name is
// cut to its place under the grid, and the totals and the on-line mark stay in sight.
TEST_P(SaleEntryWindow, LongGoodsNameKeepsTheWindowWidth)
{
    // PostgreSQL holds a name of the column's length, still far wider than its place.
    const QString name(GetParam() == zemtest::MainEngine::SQLite ? 500 : 50, QChar(u'가'));
    zemtest::runSql(MainCn,
        QStringLiteral("Insert Into GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdMech) "
                       "Values (108, 10010108, '8809990000019', ?, 1000)"),
        {name});
    zemtest::runSql(MainCn,
        QStringLiteral("Insert Into BarCode (BarBarcode, BarGubun, BarGdsKey) "
                       "Values ('8809990000019', 0, 108)"));
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    type(window, QStringLiteral("8801234567893"));
    type(window, QStringLiteral("8809990000019"));
    QApplication::processEvents();
    EXPECT_EQ(cell(window, 2, 2), name);
    EXPECT_EQ(control<QLabel>(&window, "GdsInfoNameLbl")->text(), name);
    EXPECT_EQ(window.size(), QSize(1024, 768));
    EXPECT_LE(window.minimumSizeHint().width(), 1024);
    for (const char *part : {"GdsInfoNameLbl", "ZemTotHabLbl", "ZemSendLbl", "ZemOnOffLbl",
             "CstInfoGbx", "ZemF09Btn", "ZemEndBtn"}) {
        auto *shown = control<QWidget>(&window, part);
        const QRect at(shown->mapTo(&window, QPoint(0, 0)), shown->size());
        EXPECT_TRUE(window.rect().contains(at)) << part << " at " << at.x() << " " << at.width();
    }
    EXPECT_EQ(control<QLabel>(&window, "ZemTotHabLbl")->text(), u"2,500");
    PanLineClear(0);
    window.FileMenuExit_Click();
}

// After F10 or F9 the goods named under the grid are those of the line the cursor stands on
// (on a free line the ones above it), never the goods deleted; none on an empty sale.
TEST_P(SaleEntryWindow, DeletingALineNamesTheGoodsWhereTheCursorStands)
{
    struct Step
    {
        std::vector<Qt::Key> keys;
        const char16_t *name;
        qint32 lines;
    };
    // Each case starts with 우유 on line 1, 빵 on line 2 and the cursor on the free line 3.
    const struct
    {
        const char *what;
        std::vector<Step> steps;
    } cases[] = {{"F10 from the free line", {{{Qt::Key_F10}, u"우유", 1}, {{Qt::Key_F10}, u"", 0}}},
        {"Up and F9", {{{Qt::Key_Up, Qt::Key_F9}, u"우유", 1}, {{Qt::Key_Up, Qt::Key_F9}, u"", 0}}},
        {"F10 from the second line",
            {{{Qt::Key_Up, Qt::Key_F10}, u"빵", 1}, {{Qt::Key_F9}, u"", 0}}}};
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    auto *box = control<QLineEdit>(&window, "ZemBarcodeTxt");
    auto *name = control<QLabel>(&window, "GdsInfoNameLbl");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        type(window, QStringLiteral("8801234567893"));
        type(window, QStringLiteral("8801234567890"));
        ASSERT_EQ(name->text(), u"빵");
        ASSERT_EQ(giCurLine, 3);
        for (const Step &step : c.steps) {
            for (const Qt::Key key : step.keys)
                QTest::keyClick(box, key);
            EXPECT_EQ(PanLineCount(), step.lines);
            EXPECT_EQ(name->text(), QString::fromUtf16(step.name));
            EXPECT_TRUE(control<QLabel>(&window, "GdsInfoJegoLbl")->text().isEmpty());
        }
        ASSERT_EQ(PanLineCount(), 0);
    }
    window.FileMenuExit_Click();
}

// A menu opened by its Alt key and left with Esc gives the keys back to the barcode box: the
// scan typed next is rung up and its Enter opens no menu.
TEST_P(SaleEntryWindow, MenuLeftByEscGivesTheKeysBackToTheBarcodeBox)
{
    const struct
    {
        const char *what;
        std::vector<QKeyCombination> keys;
    } cases[] = {{"work menu", {Qt::ALT | Qt::Key_M}}, {"utilities menu", {Qt::ALT | Qt::Key_U}},
        {"along the bar", {Qt::ALT | Qt::Key_M, QKeyCombination(Qt::Key_Right)}}};
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    auto *box = control<QLineEdit>(&window, "ZemBarcodeTxt");
    // Keys go where the keyboard is, as a scanner's do.
    const auto keys = [](const QString &text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QKeyCombination key : c.keys) {
            QWidget *to = QApplication::activePopupWidget();
            QTest::keyClick(
                to ? to : QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        }
        QWidget *menu = QApplication::activePopupWidget();
        ASSERT_TRUE(qobject_cast<QMenu *>(menu)) << "no menu open";
        QTest::keyClick(menu, Qt::Key_Escape);
        QApplication::processEvents();
        // The display gives the keyboard back to the window under a closed menu; this
        // platform activates none.
        QApplication::setActiveWindow(&window);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(window.menuBar()->activeAction(), nullptr);
        keys(QStringLiteral("8801234567893"));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Enter opened a menu";
        if (QWidget *opened = QApplication::activePopupWidget())
            opened->close();
        EXPECT_EQ(PanLineCount(), 1);
        EXPECT_EQ(gsLinBarcode[1], u"8801234567893");
        QTest::keyClick(box, Qt::Key_F10);
        ASSERT_EQ(PanLineCount(), 0);
    }
    window.FileMenuExit_Click();
}

// Alt pressed and let go alone gives the menu bar the keyboard with no menu open: each scan
// typed next still goes to the barcode box and is rung up, its Enter opening no menu.
TEST_P(SaleEntryWindow, ScanAfterAltAloneIsRungUp)
{
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    auto *box = control<QLineEdit>(&window, "ZemBarcodeTxt");
    const QString codes[] = {QStringLiteral("8801234567893"), QStringLiteral("8801234567890")};
    int lines = 0;
    for (const QString &code : codes) {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
        ASSERT_EQ(QApplication::focusWidget(), window.menuBar()) << "the bar has not the keys";
        // Each key goes where the keyboard is, as a scanner's do.
        for (const QChar digit : code)
            QTest::keyClick(QApplication::focusWidget(), digit.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Enter opened a menu";
        if (QWidget *opened = QApplication::activePopupWidget())
            opened->close();
        EXPECT_EQ(QApplication::focusWidget(), box);
        ASSERT_EQ(PanLineCount(), ++lines);
        EXPECT_EQ(gsLinBarcode[lines], code);
    }
    for (; lines > 0; --lines)
        QTest::keyClick(box, Qt::Key_F10);
    ASSERT_EQ(PanLineCount(), 0);
    window.FileMenuExit_Click();
}

// A scanner typing on the keyboard: each key of its codes goes where the keyboard is (the
// window on top, else the sales window), one key a moment apart, while the till runs.
class KeyboardScanner
{
public:
    explicit KeyboardScanner(QWidget *main)
        : m_main(main)
    {
        m_timer.setInterval(3);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { next(); });
    }
    void scan(const QString &code)
    {
        m_keys += code + u'\r';
        m_timer.start();
    }
    bool done() const { return m_keys.isEmpty(); }

private:
    void next()
    {
        if (m_keys.isEmpty()) {
            m_timer.stop();
            return;
        }
        const QChar key = m_keys.front();
        m_keys.remove(0, 1);
        QWidget *top = QApplication::activeModalWidget();
        if (!top)
            top = m_main;
        QWidget *to = top->focusWidget() ? top->focusWidget() : top;
        if (key == u'\r')
            QTest::keyClick(to, Qt::Key_Return);
        else
            QTest::keyClick(to, key.toLatin1());
    }

    QWidget *m_main;
    QString m_keys;
    QTimer m_timer;
};

// Keys all waiting already for the control (the till was busy while they were typed):
// digits, "\r" for an Enter, " " for a Space.
void postKeys(QWidget *to, const QString &keys)
{
    for (const QChar key : keys) {
        if (key == u'\r') {
            QCoreApplication::postEvent(
                to, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}, QString(key)));
        } else if (key == u' ') {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(
                    to, new QKeyEvent(type, Qt::Key_Space, {}, QString(key)));
        } else {
            QCoreApplication::postEvent(
                to, new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + key.digitValue(), {}, key));
        }
    }
}

// The keys of a code and its Enter, all waiting already for the control.
void postScan(QWidget *to, const QString &code)
{
    postKeys(to, code + u'\r');
}

const QString Milk = QStringLiteral("8801234567893");
const QString Bread = QStringLiteral("8801234567890");
const QString Unknown = QStringLiteral("8801111111110");

// Deletes every line from the window, as the cashier does.
void deleteLines(SdiMainFrm &window)
{
    auto *box = control<QLineEdit>(&window, "ZemBarcodeTxt");
    for (int i = 0; i < 5 && PanLineCount() > 0; ++i)
        QTest::keyClick(box, Qt::Key_F10);
    ASSERT_EQ(PanLineCount(), 0);
}

struct ExpectedLine
{
    const QString &code;
    qint64 quantity;
};

// The sale holds these lines in this order; then the box and the sale are emptied for the next
// case.
void expectLinesThenClear(SdiMainFrm &window, const std::vector<ExpectedLine> &lines)
{
    const qint32 count = qint32(lines.size());
    EXPECT_EQ(PanLineCount(), count);
    for (qint32 line = 1; line <= std::min(count, PanLineCount()); ++line) {
        EXPECT_EQ(gsLinBarcode[line], lines[line - 1].code) << "line " << line;
        EXPECT_EQ(gcLinSu[line], Money::fromInt(lines[line - 1].quantity)) << "line " << line;
    }
    control<QLineEdit>(&window, "ZemBarcodeTxt")->clear();
    deleteLines(window);
}

// Alt pressed alone, then two scans back to back at the scanner's pace: the menu bar holding
// the keyboard lets go at the first digit and both are rung up in order; no Enter opens a
// menu, where the next Enter would pick 끝내기. The same with a menu of the bar left open
// (Down or a letter opened it): the scan's first digit closes it.
TEST_P(SaleEntryWindow, ScansAtScannerPaceAfterAltAloneAreRungUpInOrder)
{
    const struct
    {
        const char *what;
        int opener; // after Alt; 0: the bar holds the keyboard, no menu open
    } cases[] = {
        {"the bar holding the keyboard", 0},
        {"a menu Down opened", Qt::Key_Down},
        {"a menu its letter opened", 'f'},
    };
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    QSignalSpy ended(&window, &SdiMainFrm::endProgram);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
        ASSERT_EQ(QApplication::focusWidget(), window.menuBar()) << "the bar has not the keys";
        if (c.opener == Qt::Key_Down)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        else if (c.opener != 0)
            QTest::keyClick(QApplication::focusWidget(), char(c.opener));
        if (c.opener != 0) {
            ASSERT_TRUE(zemtest::waitUntil([] { return QApplication::activePopupWidget(); }))
                << "no menu opened";
            // Offscreen, the menu's activation arrives late: after the menu has closed it
            // would still take the activation from the sales window under the scan.
            ASSERT_TRUE(zemtest::waitUntil([] {
                const QWidget *menu = QApplication::activePopupWidget();
                return menu && QGuiApplication::focusWindow() == menu->windowHandle();
            }));
        }
        KeyboardScanner scanner(&window);
        scanner.scan(Milk);
        scanner.scan(Bread);
        bool menuOpened = false;
        EXPECT_TRUE(zemtest::waitUntil([&] {
            if (c.opener == 0) {
                if (QWidget *menu = QApplication::activePopupWidget()) {
                    menuOpened = true;
                    menu->close();
                }
            }
            return scanner.done() && PanLineCount() == 2;
        }));
        EXPECT_FALSE(menuOpened) << "Enter opened a menu";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu stays open";
        EXPECT_EQ(ended.count(), 0) << "the program was ended";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(&window, "ZemBarcodeTxt"));
        expectLinesThenClear(window, {{Milk, 1}, {Bread, 1}});
    }
    window.FileMenuExit_Click();
}

// A command key after Alt pressed alone is the sales window's, not lost at the bar: F9
// deletes the current line.
TEST_P(SaleEntryWindow, CommandKeyAfterAltAloneRunsItsCommand)
{
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    KeyboardScanner scanner(&window);
    scanner.scan(Milk);
    scanner.scan(Bread);
    ASSERT_TRUE(zemtest::waitUntil([&] { return scanner.done() && PanLineCount() == 2; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); // onto the bread's line
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    ASSERT_EQ(QApplication::focusWidget(), window.menuBar()) << "the bar has not the keys";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    EXPECT_TRUE(zemtest::waitUntil([] { return PanLineCount() == 1; })) << "F9 was lost";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    expectLinesThenClear(window, {{Milk, 1}});
    window.FileMenuExit_Click();
}

// The next scan reaching the merge question or a barcode notice that the scan before it
// opened closes the window as its cancel does (no merge) and is rung up, whether its keys
// come at the scanner's pace or were all waiting; Enter or Space alone still answers.
TEST_P(SaleEntryWindow, KeysAtAWindowTheScanBeforeOpened)
{
    enum class Keys { ScannerPace, Waiting, EnterAlone, SpaceAlone };
    struct Line
    {
        const QString &code;
        qint64 quantity;
    };
    const struct
    {
        const char *what;
        const QString &second;
        const char *window;
        Keys keys;
        std::vector<Line> lines;
    } cases[] = {
        {"merge question, scanner's pace", Milk, "GdsRepeateFrm", Keys::ScannerPace,
            {{Milk, 1}, {Milk, 1}, {Bread, 1}}},
        {"merge question, keys waiting", Milk, "GdsRepeateFrm", Keys::Waiting,
            {{Milk, 1}, {Milk, 1}, {Bread, 1}}},
        {"unregistered barcode, scanner's pace", Unknown, "GdsNewFrm", Keys::ScannerPace,
            {{Milk, 1}, {Bread, 1}}},
        {"unregistered barcode, keys waiting", Unknown, "GdsNewFrm", Keys::Waiting,
            {{Milk, 1}, {Bread, 1}}},
        {"Enter alone merges", Milk, "GdsRepeateFrm", Keys::EnterAlone, {{Milk, 2}}},
        {"Space alone merges", Milk, "GdsRepeateFrm", Keys::SpaceAlone, {{Milk, 2}}},
        {"Enter alone closes the notice", Unknown, "GdsNewFrm", Keys::EnterAlone, {{Milk, 1}}},
    };
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    auto *box = control<QLineEdit>(&window, "ZemBarcodeTxt");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        type(window, Milk);
        ASSERT_EQ(PanLineCount(), 1);
        KeyboardScanner scanner(&window);
        WindowDriver driver;
        driver.expect(QString::fromLatin1(c.window), [&](QWidget *w) {
            switch (c.keys) {
            case Keys::ScannerPace:
                scanner.scan(Bread);
                break;
            case Keys::Waiting:
                postScan(w->focusWidget(), Bread);
                break;
            case Keys::EnterAlone:
                pressKey(w, Qt::Key_Return);
                break;
            case Keys::SpaceAlone:
                pressKey(w, Qt::Key_Space);
                break;
            }
        });
        type(window, c.second);
        const qint32 lines = qint32(c.lines.size());
        EXPECT_TRUE(zemtest::waitUntil(
            [&] { return scanner.done() && PanLineCount() == lines && box->text().isEmpty(); }));
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(PanLineCount(), lines);
        for (qint32 line = 1; line <= std::min(lines, PanLineCount()); ++line) {
            EXPECT_EQ(gsLinBarcode[line], c.lines[line - 1].code) << "line " << line;
            EXPECT_EQ(gcLinSu[line], Money::fromInt(c.lines[line - 1].quantity)) << "line " << line;
            EXPECT_EQ(cell(window, line, 1), c.lines[line - 1].code) << "line " << line;
        }
        EXPECT_EQ(window.focusWidget(), box);
        // Nothing of the scan is left over for the next entry: a quantity.
        type(window, QStringLiteral("3"));
        EXPECT_EQ(gcLinSu[PanLineCount()], Money::fromInt(3));
        deleteLines(window);
    }
    window.FileMenuExit_Click();
}

// Counts the windows of a name shown, those closed before anyone could answer them too.
class ShownWindows : public QObject
{
public:
    explicit ShownWindows(const char *name)
        : m_name(QString::fromLatin1(name))
    {
        qApp->installEventFilter(this);
    }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == m_name)
            ++m_count;
        return false;
    }

private:
    QString m_name;
    int m_count = 0;
};

// Three of the same goods then another, at the scanner's pace with the till busy: the third
// scan closes the merge question of the second and opens its own, and the fourth begins at
// the first question and closes the second as soon as that one is up. Every scan is rung up
// in its order, none merged; Space alone at the second question still merges.
TEST_P(SaleEntryWindow, ScanAcrossTwoMergeQuestionsIsRungUpInOrder)
{
    using Line = ExpectedLine;
    const struct
    {
        const char *what;
        QString atFirst; // keys waiting at the first question
        QString atBox; // keys reaching the barcode box once that question is gone
        QString atSecond; // keys at the second question, after those before
        std::vector<Line> lines;
        QString withEnter = {}; // keys waiting with the second scan's Enter, before any question
    } cases[] = {
        {"the fourth scan's keys waiting at both questions", Milk + QStringLiteral("\r880"), {},
            QStringLiteral("1234567890\r"), {{Milk, 1}, {Milk, 1}, {Milk, 1}, {Bread, 1}}},
        {"a key of it reaching the box between them", Milk + QStringLiteral("\r88"),
            QStringLiteral("0"), QStringLiteral("1234567890\r"),
            {{Milk, 1}, {Milk, 1}, {Milk, 1}, {Bread, 1}}},
        {"Space alone at the second question", Milk + QStringLiteral("\r"), {}, QStringLiteral(" "),
            {{Milk, 1}, {Milk, 2}}},
        {"the third scan's keys waiting with the second's Enter", {}, {},
            QStringLiteral("1234567890\r"), {{Milk, 1}, {Milk, 1}, {Milk, 1}, {Bread, 1}},
            Milk + QStringLiteral("\r880")},
    };
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    auto *box = control<QLineEdit>(&window, "ZemBarcodeTxt");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        type(window, Milk);
        ASSERT_EQ(PanLineCount(), 1);
        ShownWindows questions("GdsRepeateFrm");
        WindowDriver driver;
        // Keys waiting with the Enter close the first question before it is up.
        if (c.withEnter.isEmpty()) {
            driver.expect(QStringLiteral("GdsRepeateFrm"),
                [&](QWidget *w) { postKeys(w->focusWidget(), c.atFirst); });
        }
        // A scan waiting already closes the second question once it is up: nobody sees it.
        const bool secondAnswered = !c.atSecond.front().isDigit();
        if (secondAnswered) {
            driver.expect(QStringLiteral("GdsRepeateFrm"),
                [&](QWidget *w) { postKeys(w->focusWidget(), c.atSecond); });
        }
        if (c.withEnter.isEmpty()) {
            type(window, Milk);
        } else {
            QTest::keyClicks(box, Milk);
            postKeys(box, u'\r' + c.withEnter);
        }
        QTest::keyClicks(box, c.atBox);
        if (!secondAnswered)
            postKeys(box, c.atSecond);
        const qint32 lines = qint32(c.lines.size());
        EXPECT_TRUE(zemtest::waitUntil(
            [&] { return driver.done() && PanLineCount() == lines && box->text().isEmpty(); }));
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(questions.count(), 2);
        EXPECT_EQ(box->text(), QString());
        expectLinesThenClear(window, c.lines);
    }
    window.FileMenuExit_Click();
}

// A window left up for good (nobody answers it and no key ever reaches it) is a failure and
// is closed, so that the case goes on and tells what it found.
class WindowLeftUp : public QObject
{
public:
    WindowLeftUp()
    {
        m_timer.setInterval(500);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *up = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (up != m_up) {
                m_up = up;
                m_since.start();
            } else if (up && m_since.elapsed() > 8000) {
                const auto *box = qobject_cast<QMessageBox *>(up);
                ADD_FAILURE() << "window left up: " << up->objectName().toStdString()
                              << (box ? " \"" + box->text().toStdString() + '"' : std::string());
                up->reject();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    QPointer<QDialog> m_up;
    QElapsedTimer m_since;
};

// Keys all waiting behind the Enter of a scan that opens a window, typed before the window is
// up: an Enter or Space alone there answers it once it is up and the scan behind is rung up;
// a scan there closes it, and a second question that scan's keys open is closed by the scan
// behind them in the same way.
TEST_P(SaleEntryWindow, KeysWaitingWhileAQuestionOpensReachItThenTheBox)
{
    using Line = ExpectedLine;
    const struct
    {
        const char *what;
        QString keys;
        int questions;
        std::vector<Line> lines;
    } cases[] = {
        {"Enter at the opening question, then another scan", Milk + u'\r' + u'\r' + Bread + u'\r',
            1, {{Milk, 2}, {Bread, 1}}},
        {"Space at the opening question, then another scan", Milk + u'\r' + u' ' + Bread + u'\r', 1,
            {{Milk, 2}, {Bread, 1}}},
        {"Enter at the opening notice, then another scan", Unknown + u'\r' + u'\r' + Bread + u'\r',
            0, {{Milk, 1}, {Bread, 1}}},
        {"a second question opened by the scan that closed the first",
            Milk + u'\r' + Milk + u'\r' + Bread + u'\r', 2,
            {{Milk, 1}, {Milk, 1}, {Milk, 1}, {Bread, 1}}},
        {"the second question answered by Enter behind it",
            Milk + u'\r' + Milk + u'\r' + u'\r' + Bread + u'\r', 2,
            {{Milk, 1}, {Milk, 2}, {Bread, 1}}},
    };
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    auto *box = control<QLineEdit>(&window, "ZemBarcodeTxt");
    const WindowLeftUp leftUp;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        type(window, Milk);
        ASSERT_EQ(PanLineCount(), 1);
        ShownWindows questions("GdsRepeateFrm");
        postKeys(box, c.keys);
        const qint32 lines = qint32(c.lines.size());
        EXPECT_TRUE(zemtest::waitUntil([&] {
            return !QApplication::activeModalWidget() && PanLineCount() == lines
                && box->text().isEmpty();
        }));
        if (QWidget *left = QApplication::activeModalWidget())
            static_cast<QDialog *>(left)->reject();
        EXPECT_EQ(questions.count(), c.questions);
        expectLinesThenClear(window, c.lines);
    }
    window.FileMenuExit_Click();
}

// A cashier and a scanner on the till's keyboard, for the key stream model below: each key goes
// where the keyboard is when it is typed (the window on top, else the sales window) and waits
// there until the till takes it, as on the display. The keys are typed by a thread of their
// own, so that they keep coming while the till is busy; the main database is held from here.
class TillKeyboard : public QObject
{
public:
    using Step = zemtest::KeyStep;

    explicit TillKeyboard(QWidget *main)
        : m_main(main)
    {
    }
    ~TillKeyboard() override
    {
        if (m_typist.joinable())
            m_typist.join();
    }

    void type(std::vector<Step> steps)
    {
        m_done = false;
        m_typist = std::thread([this, steps = std::move(steps)] {
            for (const Step &step : steps) {
                std::this_thread::sleep_for(std::chrono::milliseconds(step.delayMs));
                ++m_inHand;
                QCoreApplication::postEvent(this, new StepEvent(step));
            }
            m_done = true;
        });
    }
    // Typed to the end, every key handed to the till and every hold of the main database
    // released.
    bool done() const { return m_done && m_inHand == 0 && !m_lock; }
    void finish()
    {
        if (m_typist.joinable())
            m_typist.join();
        m_lock.reset();
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != StepEvent::Kind && event->type() != Addressed::Kind)
            return QObject::event(event);
        if (event->type() == Addressed::Kind) {
            // To the control that has the focus in the window it was typed into, as the
            // display's key reaches the window; typed into a window gone meanwhile: to the
            // one that has the keyboard now.
            const auto *addressed = static_cast<Addressed *>(event);
            QWidget *to = addressed->to && addressed->to->isVisible()
                ? (addressed->to->focusWidget() ? addressed->to->focusWidget()
                                                : addressed->to.data())
                : keyboardHolder();
            // An open menu takes the keys the application receives, whatever their window.
            if (QWidget *menu = QApplication::activePopupWidget())
                to = menu->focusWidget() ? menu->focusWidget() : menu;
            const Qt::KeyboardModifiers modifiers
                = addressed->alt ? Qt::AltModifier : Qt::NoModifier;
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent key(type, addressed->key, modifiers, addressed->text);
                QCoreApplication::sendEvent(to, &key);
            }
            --m_inHand;
            return true;
        }
        const Step step = static_cast<StepEvent *>(event)->step;
        if (step.key.isNull()) {
            m_lock = std::make_unique<zemtest::MainLockHolder>();
            QTimer::singleShot(step.holdMs, this, [this] { m_lock.reset(); });
            --m_inHand;
            return true;
        }
        // A digit's or a letter's code is the character's (upper case).
        const zemtest::NamedKey *named = zemtest::namedKey(step.key);
        const int key = named ? named->qtKey : step.key.toUpper().unicode();
        const bool characterless = step.alt || step.key.category() == QChar::Other_PrivateUse;
        const QChar text = characterless ? QChar() : step.key;
        QCoreApplication::postEvent(
            this, new Addressed(keyboardHolder()->window(), key, text, step.alt));
        return true;
    }

private:
    QWidget *keyboardHolder() const
    {
        QWidget *top = QApplication::activeModalWidget();
        if (!top || !top->isVisible())
            top = m_main;
        return top->focusWidget() ? top->focusWidget() : top;
    }

    struct Addressed : QEvent
    {
        static constexpr QEvent::Type Kind = QEvent::Type(QEvent::User + 79);
        Addressed(QWidget *window, int typed, QChar character, bool withAlt)
            : QEvent(Kind)
            , to(window)
            , key(typed)
            , text(character.isNull() ? QString() : QString(character))
            , alt(withAlt)
        {
        }
        QPointer<QWidget> to;
        int key;
        QString text;
        bool alt;
    };

    struct StepEvent : QEvent
    {
        static constexpr QEvent::Type Kind = QEvent::Type(QEvent::User + 78);
        explicit StepEvent(const Step &typed)
            : QEvent(Kind)
            , step(typed)
        {
        }
        Step step;
    };

    QWidget *m_main;
    std::thread m_typist;
    std::atomic_bool m_done {true};
    // Steps typed and keys not yet handed to the till: a key may wait in the keyboard while
    // the till is busy.
    std::atomic_int m_inHand {0};
    std::unique_ptr<zemtest::MainLockHolder> m_lock;
};

// A sale stored on the till: its lines in order and how it was paid.
struct StoredSale
{
    std::vector<zemtest::KeyModel::Line> lines;
    zemtest::Tender tender = zemtest::Tender::Cash;
    bool operator==(const StoredSale &) const = default;
};

void PrintTo(const StoredSale &sale, std::ostream *out)
{
    const char *tenders[] = {"cash", "card", "cash receipt"};
    *out << tenders[int(sale.tender)] << ' ' << ::testing::PrintToString(sale.lines);
}

// The sales of the model as the till stores them.
std::vector<StoredSale> storedAs(const std::vector<zemtest::KeyModel::Sale> &paid)
{
    std::vector<StoredSale> sales;
    for (const zemtest::KeyModel::Sale &sale : paid)
        sales.push_back({sale.lines, sale.tender});
    return sales;
}

// The sales stored on the till since the last look, each with its lines in order and its
// tender: a card part, or a cash receipt issued for it. A number stepped over while the main
// database was held is taken by a later sale, so they come in an order of their own: by
// tender, then by lines.
class StoredSales
{
public:
    StoredSales() { news(); }

    std::vector<StoredSale> news()
    {
        std::map<qint64, StoredSale> sales;
        QSqlQuery query = zemtest::runSql(PosCn,
            QStringLiteral("Select PcgChtNo, PcgGdsBarcode, PcgSu From PanGodsCs "
                           "Order By PcgChtNo, PcgSeqNo"));
        while (query.next()) {
            const qint64 slip = query.value(0).toLongLong();
            if (!m_seen.contains(slip))
                sales[slip].lines.push_back(
                    {query.value(1).toString().trimmed(), qint64(query.value(2).toDouble())});
        }
        std::vector<StoredSale> found;
        for (auto &[slip, sale] : sales) {
            QSqlQuery paid = zemtest::runSql(PosCn,
                QStringLiteral("Select PctCard, (Select Count(*) From PanMoneyCs Where PmoChtNo "
                               "= PctChtNo) From PanChitCs Where PctYear > 0 And PctChtNo = ?"),
                {slip});
            if (paid.next()) {
                if (paid.value(0).toDouble() != 0)
                    sale.tender = zemtest::Tender::Card;
                else if (paid.value(1).toInt() > 0)
                    sale.tender = zemtest::Tender::CashReceipt;
            }
            m_seen.insert(slip);
            found.push_back(std::move(sale));
        }
        return sorted(std::move(found));
    }

    static std::vector<StoredSale> sorted(std::vector<StoredSale> sales)
    {
        const auto lineBefore
            = [](const zemtest::KeyModel::Line &a, const zemtest::KeyModel::Line &b) {
                  return std::tie(a.code, a.quantity) < std::tie(b.code, b.quantity);
              };
        std::sort(sales.begin(), sales.end(), [&](const StoredSale &a, const StoredSale &b) {
            if (a.tender != b.tender)
                return a.tender < b.tender;
            return std::lexicographical_compare(
                a.lines.cbegin(), a.lines.cend(), b.lines.cbegin(), b.lines.cend(), lineBefore);
        });
        return sales;
    }

private:
    std::set<qint64> m_seen;
};

// The sales window up, the receipt choice asked after each payment, a card network whose
// stand-in approves, and the sales stored so far; a window left up is a failure.
struct PaymentRoad
{
    PaymentRoad()
    {
        giSetPrintMenu = 0;
        giSetVan = 1;
        giSetPrint = 5;
        gsSetPrnPort = printer.filePath(QStringLiteral("receipt.prn"));
        start(window);
        window.Timer1_Timer();
    }
    ~PaymentRoad() { window.FileMenuExit_Click(); }

    // The receipts printed since the last look, and how many of them are sales receipts:
    // each prints its identifier, which no card or cash-receipt slip does.
    QString printed(qint64 *receipts)
    {
        QFile file(gsSetPrnPort);
        QString text;
        if (file.open(QIODevice::ReadOnly) && file.seek(printedTo)) {
            const QByteArray bytes = file.readAll();
            printedTo += bytes.size();
            text = QStringDecoder("windows-949").decode(bytes);
        }
        *receipts = text.count(QStringLiteral("식별번호: "));
        return text;
    }

    const QTemporaryDir printer;
    qint64 printedTo = 0;
    const std::unique_ptr<vantest::Program> agent = vantest::startAgent({});
    SdiMainFrm window;
    QLineEdit *box = control<QLineEdit>(&window, "ZemBarcodeTxt");
    const WindowLeftUp leftUp;
    StoredSales stored;
};

// Random streams of the till's keys against the model: every scan rung up once and in order,
// every answer given to the question open at that moment, a menu opened by Alt and its letter
// closed by the scan behind, a menu item's window closed by the keys behind it, every payment
// typed ahead (in cash, by card or with a cash receipt, through the approval's wait) stored
// with its tender and its receipt choice answered and the next sale's scans rung up in it,
// whatever the pace and however long the main database keeps the till waiting.
// ZEMPOS_KEY_STREAMS=N runs N of them.
TEST_P(SaleEntryWindow, RandomKeyStreamsRingUpWhatTheModelSays)
{
    const zemtest::TimingsScope shorter({.tickMs = 100});
    constexpr unsigned Seed = 7801;
    const int streams = zemtest::keyStreamCount(24);
    std::cout << "key streams: " << streams << ", seed " << Seed << std::endl;
    PaymentRoad till;
    SdiMainFrm &window = till.window;
    QLineEdit *box = till.box;
    for (int stream = 0; stream < streams; ++stream) {
        std::mt19937 random(Seed + unsigned(stream));
        zemtest::KeyModel model;
        TillKeyboard keyboard(&window);
        keyboard.type(
            zemtest::randomKeyStream(random, {Milk, Bread, Unknown}, model, zemtest::AllKeyRoads));
        SCOPED_TRACE(("stream " + QString::number(stream) + ": " + model.typed).toStdString());
        // Settled: everything typed, no window up, the box empty, the sale still a moment from
        // the first look that found it so (the till may have been busy long since the last).
        qint32 lines = -1;
        QElapsedTimer still;
        const bool settled = zemtest::waitUntil(
            [&] {
                if (!keyboard.done() || QApplication::activeModalWidget()
                    || QApplication::activePopupWidget() || !box->text().isEmpty()
                    || PanLineCount() != lines) {
                    lines = PanLineCount();
                    still.invalidate();
                    return false;
                }
                if (!still.isValid())
                    still.start();
                return still.elapsed() > 300;
            },
            30000);
        keyboard.finish();
        EXPECT_TRUE(settled) << "a window is still up or keys wait";
        if (QWidget *left = QApplication::activeModalWidget())
            static_cast<QDialog *>(left)->reject();
        std::vector<zemtest::KeyModel::Line> rungUp;
        for (qint32 line = 1; line <= PanLineCount(); ++line)
            rungUp.push_back({gsLinBarcode[line], gcLinSu[line].toInt()});
        EXPECT_EQ(rungUp, model.lines);
        EXPECT_EQ(till.stored.news(), StoredSales::sorted(storedAs(model.paid)));
        // The receipts of the sales PageUp printed, each once and whole.
        qint64 receipts = 0;
        qint64 printedReceipts = 0;
        const std::vector<zemtest::KeyModel::Line> printed = model.linesPrinted(&receipts);
        const QString text = till.printed(&printedReceipts);
        EXPECT_EQ(printedReceipts, receipts);
        EXPECT_EQ(zemtest::printedLines(text, printed), zemtest::countedLines(printed));
        box->clear();
        for (int i = 0; i < zem::SaleLineMax && PanLineCount() > 0; ++i)
            QTest::keyClick(box, Qt::Key_F10);
        ASSERT_EQ(PanLineCount(), 0);
        if (::testing::Test::HasFailure())
            break;
    }
}

// A payment typed ahead behind a scan, all of it waiting before the payment window is up,
// and the next sale's scan right behind the receipt choice's answer: the sale is stored with
// its tender, the choice answered as typed, and the scan rung up as the next sale's first
// line, also when the main database kept the till busy while the keys came. The keys behind
// the one that starts an approval wait for the windows after its wait.
TEST_P(SaleEntryWindow, PaymentTypedAheadThenTheNextScanIsRungUp)
{
    using zemtest::Tender;
    const struct
    {
        const char *what;
        Tender tender;
        bool print;
        int holdMs;
    } cases[] = {
        {"PgUp at the receipt choice", Tender::Cash, true, 0},
        {"Esc at the receipt choice", Tender::Cash, false, 0},
        {"PgUp, the main database held", Tender::Cash, true, 700},
        {"Esc, the main database held", Tender::Cash, false, 700},
        {"by card, PgUp", Tender::Card, true, 0},
        {"by card, Esc, the main database held", Tender::Card, false, 700},
        {"a cash receipt, Esc", Tender::CashReceipt, false, 0},
        {"a cash receipt, PgUp, the main database held", Tender::CashReceipt, true, 700},
    };
    PaymentRoad till;
    SdiMainFrm &window = till.window;
    QLineEdit *box = till.box;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        type(window, Milk);
        ASSERT_EQ(PanLineCount(), 1);
        ShownWindows choices("PrintOnOffFrm");
        std::vector<zemtest::KeyStep> steps;
        if (c.holdMs > 0)
            steps.push_back({QChar(), 0, c.holdMs});
        const QString keys = Bread + u'\r' + zemtest::paymentKeys(c.tender, c.print) + Milk + u'\r';
        for (const QChar key : keys)
            steps.push_back({key});
        giPrintOnOffAns = -1;
        TillKeyboard keyboard(&window);
        keyboard.type(steps);
        // Generous: the held main's wait and the save's fall-back come first on a busy machine.
        EXPECT_TRUE(zemtest::waitUntil(
            [&] {
                return keyboard.done() && !QApplication::activeModalWidget()
                    && PanLineCount() == 1 && box->text().isEmpty();
            },
            20000));
        keyboard.finish();
        if (QWidget *left = QApplication::activeModalWidget())
            static_cast<QDialog *>(left)->reject();
        EXPECT_EQ(choices.count(), 1);
        EXPECT_EQ(giPrintOnOffAns, c.print ? 1 : 0);
        qint64 receipts = 0;
        till.printed(&receipts);
        EXPECT_EQ(receipts, c.print ? 1 : 0);
        const std::vector<StoredSale> paid = {{{{Milk, 1}, {Bread, 1}}, c.tender}};
        EXPECT_EQ(till.stored.news(), paid);
        expectLinesThenClear(window, {{Milk, 1}});
    }
}

// A menu item chosen by keys with the keys behind it typed ahead: they go to the window the
// item opens and close it, and the scan behind them is rung up in the sale, also when the
// main database kept the till busy while the keys came.
TEST_P(SaleEntryWindow, MenuItemTypedAheadThenTheNextScanIsRungUp)
{
    const struct
    {
        const char *what;
        const zemtest::MenuItemKeys &item;
        const char *window;
        int holdMs;
    } cases[] = {
        {"the About box closed by Enter", zemtest::AboutBoxKeys, "MsgBox", 0},
        {"the first utility closed by Esc", zemtest::FirstUtilityKeys, "DisplayMsgFrm", 0},
        {"the About box, the main database held", zemtest::AboutBoxKeys, "MsgBox", 700},
        {"the first utility, the main database held", zemtest::FirstUtilityKeys, "DisplayMsgFrm",
            700},
    };
    PaymentRoad till;
    QLineEdit *box = till.box;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        type(till.window, Milk);
        ASSERT_EQ(PanLineCount(), 1);
        ShownWindows shown(c.window);
        std::vector<zemtest::KeyStep> steps;
        if (c.holdMs > 0)
            steps.push_back({QChar(), 0, c.holdMs});
        steps.push_back({c.item.menu, 0, 0, true});
        for (const QChar key : c.item.keys + Bread + u'\r')
            steps.push_back({key});
        TillKeyboard keyboard(&till.window);
        keyboard.type(steps);
        EXPECT_TRUE(zemtest::waitUntil(
            [&] {
                return keyboard.done() && !QApplication::activeModalWidget()
                    && !QApplication::activePopupWidget() && PanLineCount() == 2
                    && box->text().isEmpty();
            },
            20000));
        keyboard.finish();
        if (QWidget *left = QApplication::activeModalWidget())
            static_cast<QDialog *>(left)->reject();
        EXPECT_EQ(shown.count(), 1);
        expectLinesThenClear(till.window, {{Milk, 1}, {Bread, 1}});
    }
}

ZEM_DB_ENGINES(SaleEntryWindow);

// The serial scanner's code arriving while the merge question is up closes it as its cancel
// does and is rung up once the question's scan is over, whichever scanner opened it.
class SerialScanWindow : public SaleEntryWindow
{
protected:
    void SetUp() override
    {
        SaleEntryWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        terminal.useAsScanner();
    }

    PseudoTerminal terminal;
};

TEST_P(SerialScanWindow, CodeAtTheMergeQuestionIsRungUp)
{
    const struct
    {
        const char *what;
        bool bySerial;
    } cases[] = {
        {"question opened by a serial scan", true}, {"question opened by a keyboard scan", false}};
    SdiMainFrm window;
    start(window);
    window.Timer1_Timer();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        terminal.send(Milk.toLatin1() + '\r');
        ASSERT_TRUE(zemtest::waitUntil([] { return PanLineCount() == 1; }));
        WindowDriver driver;
        driver.expect(QStringLiteral("GdsRepeateFrm"),
            [&](QWidget *) { terminal.send(Bread.toLatin1() + '\r'); });
        if (c.bySerial)
            terminal.send(Milk.toLatin1() + '\r');
        else
            type(window, Milk);
        EXPECT_TRUE(zemtest::waitUntil([] { return PanLineCount() == 3; }));
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(PanLineCount(), 3);
        const QString codes[] = {Milk, Milk, Bread};
        for (qint32 line = 1; line <= std::min(3, PanLineCount()); ++line) {
            EXPECT_EQ(gsLinBarcode[line], codes[line - 1]) << "line " << line;
            EXPECT_EQ(gcLinSu[line], Money::fromInt(1)) << "line " << line;
        }
        deleteLines(window);
    }
    window.FileMenuExit_Click();
}

ZEM_DB_ENGINES(SerialScanWindow);

} // namespace
