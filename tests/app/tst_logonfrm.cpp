/*
 * Tests the log-on window against real SQLite files in a temporary home, from loading the settings
 * to the cashier being logged on or refused. The fixture builds the main database with one cashier
 * and saves both connection texts; a LogOnFrm picks the settings up as it is built, so a test
 * stores its changes first. Most tests then type through logOn and check the loggedOn or
 * endProgram signal, the focus and the globals. Message boxes are modal, so the WindowDriver that
 * answers one is set up before the typing. The database connections are shared by the whole
 * process and have to be closed between log-ons.
 */
#include "app/common/openers.h"
#include "app/common/ui.h"
#include "app/logonfrm.h"
#include "app/pcanyfrm.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"
#include "support/windowdriver.h"
#include "van/common/vantranrec.h"
#include "van/fdk/fdklink.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

#include <vector>

using zemtest::WindowDriver;
using zemtest::control;
using zemtest::pressKey;
using zemtest::typeText;

namespace {

// The connection text as the settings hold it. Server, user and password stay empty, since SQLite
// needs only the driver and the file.
QString sqliteText(const QString &file)
{
    return zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, file);
}

// A till: main and local SQLite databases with their tables, the cashier "demo"/"1234" on
// the main database, and the settings pointing at both, as the start-up reads them.
class LogOnTest : public ::testing::Test
{
protected:
    // Makes only the main database. The local file pos.db is named in the settings but not created
    // here, so a test that needs local tables or users has to add them itself.
    void SetUp() override
    {
        ResetRunState();
        zem::resetSetupPos();
        mainText = sqliteText(home.file("main.db"));
        posText = sqliteText(home.file("pos.db"));
        ASSERT_TRUE(zem::createPrivateFile(home.file("main.db")));
        {
            // The block ends the life of this handle before removeDatabase is called. Qt warns
            // that a connection is still in use when a QSqlDatabase copy of it is alive at that
            // point.
            QSqlDatabase main = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "setup");
            main.setDatabaseName(home.file("main.db"));
            ASSERT_TRUE(main.open());
            ASSERT_TRUE(zem::provisionMainDatabase(main, {}));
            addUser(main, QStringLiteral("demo"), QStringLiteral("1234"));
            main.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        saveConnections(mainText, posText);
    }
    void TearDown() override
    {
        // Runs before home is destroyed, so the database files are no longer held open when the
        // temporary directory goes.
        zem::closeConnections();
        ResetRunState();
        zem::resetSetupPos();
    }

    // Adds a person and a log-on tied together by key 7, which is how a log-on as this user comes
    // to the person's name. The key is fixed, so call it once for each database; the database must
    // be open and have both tables.
    static void addUser(QSqlDatabase db, const QString &id, const QString &password)
    {
        zemtest::runSql(db, QStringLiteral("Insert Into PsnCode (PcdKey, PcdNo, PcdName) "
                                           "Values (7, 7, '김계산')"));
        zemtest::runSql(db,
            QStringLiteral("Insert Into LogOn (LogID, LogPwd, LogPsnKey) Values (?, ?, 7)"),
            {id, password});
    }

    // Stores the two connection texts and POS number 3. A test that wants another POS number must
    // write it after this call, or the 3 replaces it.
    static void saveConnections(const QString &main, const QString &pos)
    {
        gsSetMainDB = main;
        gsSetPosDB = pos;
        giSetPosNo = 3;
        ASSERT_TRUE(SaveSetupPos());
        // Drops the values just set in memory, so that the next window has to get them from the
        // stored settings.
        zem::resetSetupPos();
    }

    // Types the ID and password and presses Enter through to the log-on button.
    static void logOn(LogOnFrm &window, const QString &id, const QString &password)
    {
        // Each Enter is checked to move one step on, from ID to password to the log-on button.
        // This needs a non-empty ID and password, as an empty box keeps the focus.
        auto *idBox = control<QLineEdit>(&window, "ZemIdTxt");
        idBox->setFocus();
        // The boxes may already be filled from a remembered ID, and typing would add to that text.
        idBox->clear();
        QTest::keyClicks(idBox, id);
        QTest::keyClick(idBox, Qt::Key_Return);
        auto *passBox = control<QLineEdit>(&window, "ZemPassTxt");
        EXPECT_EQ(window.focusWidget(), passBox);
        passBox->clear();
        QTest::keyClicks(passBox, password);
        QTest::keyClick(passBox, Qt::Key_Return);
        EXPECT_EQ(window.focusWidget(), control<QPushButton>(&window, "ZemEnterBtn"));
        // The click is handled before keyClick returns, including a message box the driver
        // answers, so callers can check the result on the next line.
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
    }

    // Answers one message box with Enter after checking its text and caption. The text is captured
    // by value because the box opens after this function has returned, when a temporary string
    // passed in is already gone.
    static void expectMessage(WindowDriver &driver, const QString &text)
    {
        driver.expect(QStringLiteral("MsgBox"), [text](QWidget *w) {
            EXPECT_EQ(static_cast<QMessageBox *>(w)->text(), text);
            EXPECT_EQ(w->windowTitle(), u"확인");
            pressKey(w, Qt::Key_Return);
        });
    }

    zemtest::TempHome home;
    QString mainText;
    QString posText;
};

// The plain on-line log-on. The ID is typed with a blank on either side and must still be found,
// with LogID holding the trimmed form.
TEST_F(LogOnTest, LoadsSettingsAndLogsOnOnline)
{
    LogOnFrm window;
    ASSERT_FALSE(window.startRefused());
    EXPECT_EQ(window.windowTitle(), u"로그온 [3]");
    window.show();
    // Qt sends focus events only within the active window, and the keys typed here depend on the
    // focus moving from box to box.
    QApplication::setActiveWindow(&window);
    // Has to exist before the log-on, since a QSignalSpy records only signals sent after it was
    // made.
    QSignalSpy loggedOn(&window, &LogOnFrm::loggedOn);
    logOn(window, QStringLiteral(" demo "), QStringLiteral("1234"));
    EXPECT_EQ(loggedOn.count(), 1);
    EXPECT_TRUE(window.isHidden());
    // 1 stands for on-line and 2 for off-line, as the fallback test below shows.
    EXPECT_EQ(OnOffLineSel, 1);
    EXPECT_EQ(LogID, u"demo");
    EXPECT_EQ(PcdName, u"김계산");
    EXPECT_FALSE(zem::mainSharesLocal());
}

// With the FDK network the agent's link opens at log-on; when it cannot, the cashier is
// told and the log-on stands.
TEST_F(LogOnTest, FdkLinkThatCannotOpenIsToldAndTheLogOnStands)
{
    ASSERT_TRUE(SaveSetupValue(
        zem::SetupApplication, zem::SetupSection, QStringLiteral("giSetVan"), QStringLiteral("4")));
    // A path in the temporary home where no file was made, so loading the library is bound to
    // fail.
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("gsSetFdkLib"), home.file("no-such-library")));
    LogOnFrm window;
    ASSERT_FALSE(window.startRefused());
    EXPECT_EQ(zem::gsSetFdkLib, home.file("no-such-library"));
    window.show();
    QApplication::setActiveWindow(&window);
    QSignalSpy loggedOn(&window, &LogOnFrm::loggedOn);
    WindowDriver driver;
    expectMessage(driver, QStringLiteral("Win4POS 구동 실패"));
    logOn(window, QStringLiteral("demo"), QStringLiteral("1234"));
    // The message is only a notice: the log-on goes through, and the run flag stays 0 because the
    // link never opened.
    EXPECT_EQ(loggedOn.count(), 1);
    EXPECT_EQ(giFdkRun, 0);
}

// A stored ID and password fill both boxes, the password still masked. Without a stored ID the
// password box stays empty, even though a password is still stored.
TEST_F(LogOnTest, RememberedIdFillsBothBoxes)
{
    // The fixture's saveConnections ended by resetting the setup values, so the two connections
    // are set again before everything is saved.
    gsSetMainDB = mainText;
    gsSetPosDB = posText;
    gsSetID = QStringLiteral("demo");
    gsSetPWD = QStringLiteral("1234");
    ASSERT_TRUE(SaveSetupPos());
    {
        LogOnFrm window;
        EXPECT_EQ(control<QLineEdit>(&window, "ZemIdTxt")->text(), u"demo");
        EXPECT_EQ(control<QLineEdit>(&window, "ZemPassTxt")->text(), u"1234");
        EXPECT_EQ(control<QLineEdit>(&window, "ZemPassTxt")->displayText(), u"****");
    }
    // Only the ID is cleared; the password is left in the settings on purpose.
    gsSetID.clear();
    ASSERT_TRUE(SaveSetupPos());
    LogOnFrm window;
    EXPECT_TRUE(control<QLineEdit>(&window, "ZemPassTxt")->text().isEmpty());
}

TEST_F(LogOnTest, RefusalMessages)
{
    struct Case
    {
        const char *what;
        QString main;
        QString pos;
        QString id;
        QString password;
        QString message;
        // Object name of the control that must have the focus once the message is answered.
        const char *focus;
        const char *posNo = "3"; // as stored
    };
    // SQLite creates a missing file but not a missing directory, so this path cannot be opened.
    const QString gone = sqliteText(QStringLiteral("/nonexistent-zem-dir/pos.db"));
    // What is wrong with the settings file or the local database file is named.
    const QString settings = zem::settingsFilePath(zem::SetupApplication);
    const QString damaged = home.file("damaged.db");
    QFile damagedFile(damaged);
    ASSERT_TRUE(damagedFile.open(QIODevice::WriteOnly));
    // A valid SQLite file begins with a fixed header text. These 4096 bytes do not, so the file
    // exists and can be read but is refused as a database.
    damagedFile.write(QByteArray(4096, 'x'));
    damagedFile.close();
    // The focus after a refusal points to the remedy. Wrong settings lead to the settings button,
    // a local database that cannot be opened or is damaged to the exit button, and a wrong ID or
    // password back to the ID box. Quotes typed into the boxes must end in the ordinary
    // wrong-password message and not in a database error.
    const std::vector<Case> cases {
        {"main setting", QStringLiteral("server=;driver={SQLite};uid=;pwd="), posText,
            QStringLiteral("demo"), QStringLiteral("1234"),
            QStringLiteral("* 메인 설정을 확인하세요 !"), "ZemSetsBtn"},
        {"stray semicolon", mainText + QStringLiteral(";"), posText, QStringLiteral("demo"),
            QStringLiteral("1234"), QStringLiteral("* 메인 설정을 확인하세요 !"), "ZemSetsBtn"},
        {"unknown driver",
            QStringLiteral("server=;driver={Access};uid=;pwd=;database=") + home.file("main.db"),
            posText, QStringLiteral("demo"), QStringLiteral("1234"),
            QStringLiteral("* 메인 설정을 확인하세요 !"), "ZemSetsBtn"},
        {"local setting", mainText, QString(), QStringLiteral("demo"), QStringLiteral("1234"),
            QStringLiteral("* 포스 설정을 확인하세요 !"), "ZemSetsBtn"},
        {"same database", mainText, mainText, QStringLiteral("demo"), QStringLiteral("1234"),
            QStringLiteral("* 메인 포스 DB명이 동일합니다 !"), "ZemSetsBtn"},
        {"local cannot open", mainText, gone, QStringLiteral("demo"), QStringLiteral("1234"),
            QStringLiteral("* 로그인 오류 발생, 설정을 확인 하세요 !"), "ZemExitBtn"},
        {"damaged local file", mainText, sqliteText(damaged), QStringLiteral("demo"),
            QStringLiteral("1234"), u"* 포스 DB 오류 (파일 손상) ["_qs + damaged + u"] !"_qs,
            "ZemExitBtn"},
        {"POS number abc", mainText, posText, QStringLiteral("demo"), QStringLiteral("1234"),
            u"* 설정값 오류 [giSetPosNo=abc] 파일: "_qs + settings + u" !"_qs, "ZemSetsBtn",
            "abc"},
        {"POS number -5", mainText, posText, QStringLiteral("demo"), QStringLiteral("1234"),
            u"* 설정값 오류 [giSetPosNo=-5] 파일: "_qs + settings + u" !"_qs, "ZemSetsBtn", "-5"},
        {"wrong password", mainText, posText, QStringLiteral("demo"), QStringLiteral("9999"),
            QStringLiteral("* 사용자ID 또는 비밀번호를 확인하세요 !"), "ZemIdTxt"},
        {"quotes", mainText, posText, QStringLiteral("de'mo"), QStringLiteral("12\"34"),
            QStringLiteral("* 사용자ID 또는 비밀번호를 확인하세요 !"), "ZemIdTxt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        saveConnections(c.main, c.pos);
        // Comes after saveConnections, which has just stored 3. It is written as text because a
        // value such as "abc" does not fit the integer global.
        ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection, u"giSetPosNo"_qs,
            QString::fromLatin1(c.posNo)));
        LogOnFrm window;
        window.show();
        QApplication::setActiveWindow(&window);
        QSignalSpy loggedOn(&window, &LogOnFrm::loggedOn);
        {
            WindowDriver driver;
            expectMessage(driver, c.message);
            logOn(window, c.id, c.password);
        }
        EXPECT_EQ(loggedOn.count(), 0);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.focusWidget()->objectName(), QString::fromLatin1(c.focus));
        // The button has to be usable again, or the cashier could not try once more.
        EXPECT_TRUE(control<QPushButton>(&window, "ZemEnterBtn")->isEnabled());
        if (c.message.startsWith(QStringLiteral("* 사용자ID"))) {
            // A wrong password leaves no connection open.
            EXPECT_FALSE(MainCn.isOpen());
            EXPECT_FALSE(PosCn.isOpen());
        }
        // Only the wrong-password cases are checked for closed connections, so whatever another
        // refusal left open is closed before the next case.
        zem::closeConnections();
    }
}

// The settings with a load rule load by it through the log-on, and never stop it.
TEST_F(LogOnTest, SettingsLoadByTheirRuleThroughTheLogOn)
{
    struct Case
    {
        const char *key;
        const char *text;
        // Points at the global itself, so one loop can check settings that live in different
        // variables.
        qint32 *variable;
        qint32 loaded;
    };
    // Delivery copies keep a 3, but 0, 4 and -1 all load as 2, and so does a 7 for the credit
    // copies. The scanner port keeps -1 as a valid value. Text that is no number gives the default
    // 2 for the coin port, and POS number 0 loads as 1, unlike -5 or "abc", which stop the log-on.
    const Case cases[] = {
        {"giBadalPrintSu", "3", &giBadalPrintSu, 3},
        {"giBadalPrintSu", "0", &giBadalPrintSu, 2},
        {"giBadalPrintSu", "4", &giBadalPrintSu, 2},
        {"giBadalPrintSu", "-1", &giBadalPrintSu, 2},
        {"giSetOiPrnSu", "7", &giSetOiPrnSu, 2},
        {"giSetScanPort", "-1", &giSetScanPort, -1},
        {"giSetCoinPortNo", "x", &giSetCoinPortNo, 2},
        {"giSetPosNo", "0", &giSetPosNo, 1},
    };
    // Logs on through a new window each time, because the settings are loaded as the window is
    // built. The connections are closed at the end so that the next round opens its own.
    const auto logOnWith = [this](const char *what) {
        SCOPED_TRACE(what);
        LogOnFrm window;
        EXPECT_FALSE(window.startRefused());
        window.show();
        QApplication::setActiveWindow(&window);
        QSignalSpy loggedOn(&window, &LogOnFrm::loggedOn);
        {
            const WindowDriver refusals; // a refusal message fails the test
            logOn(window, QStringLiteral("demo"), QStringLiteral("1234"));
        }
        EXPECT_EQ(loggedOn.count(), 1);
        zem::closeConnections();
    };
    for (const Case &c : cases) {
        // A named string, since the pointer from c_str is used during the log-on and the text
        // again in the check after it.
        const std::string what = std::string(c.key) + " = " + c.text;
        ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection, QLatin1String(c.key),
            QString::fromUtf8(c.text)));
        logOnWith(what.c_str());
        EXPECT_EQ(*c.variable, c.loaded) << what;
        // Empties the setting again, so that a bad value does not carry over into the cases for
        // other keys.
        ASSERT_TRUE(SaveSetupValue(
            zem::SetupApplication, zem::SetupSection, QLatin1String(c.key), QString()));
    }
    // A store holding only the two databases gives the defaults.
    ASSERT_TRUE(QFile::remove(zem::settingsFilePath(zem::SetupApplication)));
    // The fixture's connections went with the deleted file. Without these two the log-on would
    // stop at the check of the main setting and show no defaults.
    ASSERT_TRUE(SaveSetupValues(zem::SetupApplication, zem::SetupSection,
        {{QStringLiteral("gsSetMainDB"), EncodeSetting(mainText)},
            {QStringLiteral("gsSetPosDB"), EncodeSetting(posText)}}));
    logOnWith("empty store");
    // The fixture had stored 3, so a 1 here also shows that the old file is really gone.
    EXPECT_EQ(giSetPosNo, 1);
    EXPECT_EQ(gsSetScan, u"9600,N,8,1");
    EXPECT_EQ(giSetScanPort, 1);
    EXPECT_EQ(giSetSignPortNo, 3);
    EXPECT_EQ(gsSetPrnPort, u"LPT1");
    EXPECT_EQ(giSetCoinPortNo, 2);
    EXPECT_EQ(giBadalPrintSu, 2);
    EXPECT_EQ(giSetOiPrnSu, 2);
}

// A POS number the log-on refuses never stands in the title as this till's.
TEST_F(LogOnTest, RefusedPosNumberIsNotInTheTitle)
{
    // -5, "abc" and 100 leave the caption without a number and 7 appears in brackets, while an
    // empty setting shows the default 1. The title is set while the window is built, so no case
    // has to show it or log on.
    const struct
    {
        const char *stored;
        const char *title;
    } cases[] = {{"-5", "로그온"}, {"abc", "로그온"}, {"100", "로그온"}, {"7", "로그온 [7]"},
        {"", "로그온 [1]"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection, u"giSetPosNo"_qs,
            QString::fromLatin1(c.stored)));
        LogOnFrm window;
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
    }
}

// With both boxes empty the click goes to the ID box; with only the ID filled it goes to the
// password box. Both clicks end before a database is opened.
TEST_F(LogOnTest, EmptyIdOrPasswordOnlyMovesTheFocus)
{
    LogOnFrm window;
    window.show();
    QApplication::setActiveWindow(&window);
    WindowDriver driver; // no message box may open
    window.ZemEnterBtn_Click();
    EXPECT_EQ(window.focusWidget()->objectName(), u"ZemIdTxt");
    control<QLineEdit>(&window, "ZemIdTxt")->setText(QStringLiteral("demo"));
    window.ZemEnterBtn_Click();
    EXPECT_EQ(window.focusWidget()->objectName(), u"ZemPassTxt");
    EXPECT_FALSE(MainCn.isOpen());
}

// With the main database out of reach, an on-line log-on goes on against the local copy without a
// message and counts as off-line: OnOffLineSel becomes 2 although on-line was chosen.
TEST_F(LogOnTest, OnlineWithMainUnreachableFallsBackOffline)
{
    // The user exists in the local copy of the log-on table.
    {
        QSqlDatabase local = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "setup");
        local.setDatabaseName(home.file("pos.db"));
        ASSERT_TRUE(local.open());
        ASSERT_TRUE(zem::createLocalTables(local));
        addUser(local, QStringLiteral("demo"), QStringLiteral("1234"));
        local.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    // The directory "gone" is never made, so SQLite cannot create the file there and the
    // connection fails.
    saveConnections(sqliteText(home.file("gone/main.db")), posText);
    LogOnFrm window;
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(control<QRadioButton>(&window, "ZemOnOpt")->isChecked());
    QSignalSpy loggedOn(&window, &LogOnFrm::loggedOn);
    WindowDriver driver; // no message
    logOn(window, QStringLiteral("demo"), QStringLiteral("1234"));
    EXPECT_EQ(loggedOn.count(), 1);
    EXPECT_EQ(OnOffLineSel, 2);
    EXPECT_TRUE(zem::mainSharesLocal());
}

// On-line chosen, the main database out of reach and no copy of the log-on table in the
// local database: the cashier is told so, not that the password is wrong.
TEST_F(LogOnTest, MainUnreachableWithoutALocalCopyIsSaid)
{
    saveConnections(sqliteText(home.file("gone/main.db")), posText);
    // The order counts, as both rounds use the same pos.db: the first has no tables in it, the
    // second adds them but no user. Either way there is nobody to log on as, and the message is
    // the same.
    for (const bool tablesMade : {false, true}) {
        SCOPED_TRACE(tablesMade ? "empty local tables" : "no local tables");
        if (tablesMade) {
            QSqlDatabase local = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "setup");
            local.setDatabaseName(home.file("pos.db"));
            ASSERT_TRUE(local.open());
            ASSERT_TRUE(zem::createLocalTables(local));
            local.close();
            // The handle is still in scope here, so it is emptied by hand before the connection is
            // removed.
            local = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        }
        LogOnFrm window;
        window.show();
        QApplication::setActiveWindow(&window);
        QSignalSpy loggedOn(&window, &LogOnFrm::loggedOn);
        {
            WindowDriver driver;
            expectMessage(driver,
                QStringLiteral("* 메인 DB에 연결할 수 없고, 로그온할 로컬 사본이 없습니다 !"));
            logOn(window, QStringLiteral("demo"), QStringLiteral("1234"));
        }
        EXPECT_EQ(loggedOn.count(), 0);
        EXPECT_FALSE(MainCn.isOpen());
        EXPECT_FALSE(PosCn.isOpen());
        // The log-on again from the ID box; Return there does not end the program.
        EXPECT_EQ(window.focusWidget(), control<QLineEdit>(&window, "ZemIdTxt"));
        // Made after the refusal, so it counts only what Return does from the ID box: it moves on
        // to the password and does not press exit.
        QSignalSpy ended(&window, &LogOnFrm::endProgram);
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
        EXPECT_EQ(ended.count(), 0);
        EXPECT_EQ(window.focusWidget(), control<QLineEdit>(&window, "ZemPassTxt"));
    }
}

// A log-on that cannot read the users says why, never that the password is wrong: a till
// whose local database was never filled from the main one (a new till off-line), or a LogOn
// table that cannot be read.
TEST_F(LogOnTest, UsersThatCannotBeReadAreNoWrongPassword)
{
    // Builds the local database for a case and runs extra statements on it. The inner block
    // destroys the handle before the connection is removed, so the file is not held open when the
    // log-on uses it.
    const auto onLocal = [this](const QStringList &statements) {
        {
            QSqlDatabase local = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "setup");
            local.setDatabaseName(home.file("pos.db"));
            ASSERT_TRUE(local.open());
            ASSERT_TRUE(zem::createLocalTables(local));
            for (const QString &statement : statements)
                zemtest::runSql(local, statement);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    };
    const QString notFilled
        = QStringLiteral("* 로컬 DB에 메인 DB 자료가 아직 없습니다, 온라인으로 먼저 시작하세요 !");
    const QString unreadable = QStringLiteral("* 사용자 정보 읽기 오류 발생, DB를 확인하세요 !");
    const struct
    {
        const char *name;
        bool online;
        std::function<void()> arrange;
        QString message;
        const char *focus; // after the message
    } cases[] = {
        {"off-line, a new local database", false, [] {}, notFilled, "ZemIdTxt"},
        {"off-line, local tables never filled", false, [&] { onLocal({}); }, notFilled, "ZemIdTxt"},
        {"off-line, a local LogOn that cannot be read", false,
            [&] {
                // The new table has a row, so it does not pass for one never filled, but it lacks
                // the ID and password columns, so reading the user fails.
                onLocal({QStringLiteral("Drop Table LogOn"),
                    QStringLiteral("Create Table LogOn (Other Integer)"),
                    QStringLiteral("Insert Into LogOn Values (1)")});
            },
            unreadable, "ZemExitBtn"},
        {"on-line, the main LogOn cannot be read", true,
            [this] {
                {
                    // This case comes last because it drops the LogOn table of the fixture's main
                    // database, which the on-line log-on needs and no later step puts back.
                    QSqlDatabase main
                        = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "setup");
                    main.setDatabaseName(home.file("main.db"));
                    ASSERT_TRUE(main.open());
                    zemtest::runSql(main, QStringLiteral("Drop Table LogOn"));
                }
                QSqlDatabase::removeDatabase(QStringLiteral("setup"));
            },
            unreadable, "ZemExitBtn"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the case before left, so each one starts without a local database unless
        // its arrange step builds it.
        QFile::remove(home.file("pos.db"));
        c.arrange();
        LogOnFrm window;
        window.show();
        QApplication::setActiveWindow(&window);
        // On-line is chosen when the window opens, so only the off-line cases have to click.
        if (!c.online)
            QTest::mouseClick(control<QRadioButton>(&window, "ZemOffOpt"), Qt::LeftButton);
        QSignalSpy loggedOn(&window, &LogOnFrm::loggedOn);
        {
            WindowDriver driver;
            expectMessage(driver, c.message);
            logOn(window, QStringLiteral("demo"), QStringLiteral("1234"));
        }
        EXPECT_EQ(loggedOn.count(), 0);
        EXPECT_EQ(OnOffLineSel, c.online ? 1 : 2);
        EXPECT_FALSE(MainCn.isOpen());
        EXPECT_FALSE(PosCn.isOpen());
        // Stops the test here, because the next line reads the name through this pointer.
        ASSERT_NE(window.focusWidget(), nullptr);
        EXPECT_EQ(window.focusWidget()->objectName(), QLatin1String(c.focus));
        // Only the message about the unfilled local database asks for a change to on-line; the
        // unreadable cases end here.
        if (c.message != notFilled)
            continue;
        // What the message asks, from where the focus is: the on-line choice, by F1.
        QSignalSpy ended(&window, &LogOnFrm::endProgram);
        QTest::keyClick(window.focusWidget(), Qt::Key_F1);
        EXPECT_TRUE(control<QRadioButton>(&window, "ZemOnOpt")->isChecked());
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
        EXPECT_EQ(ended.count(), 0);
    }
}

// F1 and F2 choose on-line and off-line from inside either box, and Up and Down move between the
// two. Off-line is shown in red once chosen.
TEST_F(LogOnTest, KeysOfTheBoxes)
{
    LogOnFrm window;
    window.show();
    QApplication::setActiveWindow(&window);
    auto *idBox = control<QLineEdit>(&window, "ZemIdTxt");
    auto *passBox = control<QLineEdit>(&window, "ZemPassTxt");
    auto *offline = control<QRadioButton>(&window, "ZemOffOpt");
    idBox->setFocus();
    QTest::keyClick(idBox, Qt::Key_F2);
    EXPECT_TRUE(offline->isChecked());
    EXPECT_EQ(offline->palette().color(QPalette::WindowText), QColor(Qt::red));
    QTest::keyClick(idBox, Qt::Key_Down);
    EXPECT_EQ(window.focusWidget(), passBox);
    QTest::keyClick(passBox, Qt::Key_F1);
    EXPECT_TRUE(control<QRadioButton>(&window, "ZemOnOpt")->isChecked());
    QTest::keyClick(passBox, Qt::Key_Up);
    EXPECT_EQ(window.focusWidget(), idBox);
    QTest::keyClicks(idBox, QStringLiteral("  ab'c "));
    QTest::keyClick(idBox, Qt::Key_Return);
    // Enter tidies the ID as it leaves the box: the outer blanks go and the quote becomes a grave
    // accent, so "  ab'c " turns into "ab`c".
    EXPECT_EQ(idBox->text(), u"ab`c");
    QSignalSpy end(&window, &LogOnFrm::endProgram);
    QTest::keyClick(passBox, Qt::Key_Escape);
    EXPECT_EQ(end.count(), 1);
}

// The code must match as a whole. An empty text, a wrong one and the right one with a digit added
// are all turned down.
TEST_F(LogOnTest, SettingsNeedTheWholeAccessCode)
{
    struct Case
    {
        const char *typed;
        bool opens;
    };
    const std::vector<Case> cases {{"1234", false}, {"", false}, {"52188069", false},
        {"5218806", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        LogOnFrm window;
        window.show();
        QApplication::setActiveWindow(&window);
        int opened = 0;
        // Counts the calls in place of opening the settings window, so this test needs only the
        // log-on window and the code box.
        zem::windowOpeners().SetupFrm = [&](QWidget *) { ++opened; };
        QSignalSpy end(&window, &LogOnFrm::endProgram);
        WindowDriver driver;
        driver.expect(QStringLiteral("InputBox"), [&](QWidget *w) {
            auto *box = w->findChild<QLineEdit *>();
            EXPECT_EQ(box->echoMode(), QLineEdit::Password);
            typeText(w, QString::fromLatin1(c.typed));
            pressKey(w, Qt::Key_Return);
        });
        window.ZemSetsBtn_Click();
        // The right code opens the settings once and then ends the log-on program, with the button
        // left disabled. After a wrong one nothing opens and the button can be used again.
        EXPECT_EQ(opened, c.opens ? 1 : 0);
        EXPECT_EQ(end.count(), c.opens ? 1 : 0);
        EXPECT_EQ(control<QPushButton>(&window, "ZemSetsBtn")->isEnabled(), !c.opens);
        // The openers are shared by the whole process and this one refers to the local counter, so
        // it must be cleared before the counter goes out of scope.
        zem::windowOpeners().SetupFrm = {};
    }
}

// A wrong supervisor code, a code box left with Esc and the remote-support window closed by
// its keys each give the keyboard back to the button the command came from; Tab goes on from
// there along the window's controls, never into the focus sink that swallows every key.
TEST_F(LogOnTest, KeyboardComesBackAfterTheCodeBoxAndTheRemoteSupportWindow)
{
    struct Case
    {
        const char *what;
        const char *button;
        const char *dialog;
        std::vector<int> keys;
        // Object name of the control one Tab further on, which shows that the focus returned to a
        // place in the normal tab order.
        const char *afterTab;
    };
    const std::vector<Case> cases {
        {"wrong code", "ZemSetsBtn", "InputBox", {Qt::Key_1, Qt::Key_2, Qt::Key_Return},
            "ZemWebBtn"},
        {"code box left with Esc", "ZemSetsBtn", "InputBox", {Qt::Key_Escape}, "ZemWebBtn"},
        // From the first button along to "종료", and Enter on it.
        {"remote support closed", "ZemWebBtn", "PcAnyFrm",
            {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, "ZemIdTxt"},
    };
    // Installs the real remote-support window, as this test is about what happens to the focus
    // when it closes. The settings opener is not needed, since no case enters a right code.
    zem::windowOpeners().PcAnyFrm = &zem::ui::showModal<PcAnyFrm>;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LogOnFrm window;
        window.show();
        QApplication::setActiveWindow(&window);
        auto *button = control<QPushButton>(&window, c.button);
        button->setFocus();
        WindowDriver driver;
        driver.expect(QString::fromLatin1(c.dialog), [&](QWidget *w) {
            for (int key : c.keys)
                pressKey(w, key);
        });
        // Space presses the focused button. The call returns once the dialog has been driven and
        // closed, so the focus can be checked straight after it.
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_TRUE(driver.done());
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(window.focusWidget()->objectName().toStdString(), c.button);
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        // The settings button is followed by the web button, and from there Tab wraps round to the
        // ID box.
        EXPECT_EQ(window.focusWidget()->objectName().toStdString(), c.afterTab);
    }
    zem::windowOpeners().PcAnyFrm = {};
}

// Sets up a lock file as another running copy would leave it and expects the window to refuse the
// start. The box opens while LogOnFrm is being built, so the driver has to be waiting before the
// window is declared.
TEST_F(LogOnTest, SecondCopyIsRefused)
{
    // A real process that stays alive during the test, so the lock names a running owner and
    // cannot pass for one left over after a crash.
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted());
    {
        QFile lock(home.file("zempos.lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // One entry to a line: process id, program name and host name, all true for the process
        // just started.
        lock.write(QByteArray::number(other.processId()) + "\nsleep\n"
            + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    WindowDriver driver;
    driver.expect(QStringLiteral("MsgBox"), [](QWidget *w) {
        EXPECT_EQ(static_cast<QMessageBox *>(w)->text(), u"* [ZemPosIC] 프로그램이 이미 실행 중 !");
        EXPECT_EQ(w->windowTitle(), u"로그온");
        // In the screen's middle, not in the corner of the log-on window that never shows
        // (Qt raises a box by the title bar it reckons a window manager would add).
        const QPoint off = w->frameGeometry().center() - w->screen()->availableGeometry().center();
        EXPECT_LE(std::abs(off.x()), 10) << off.x();
        EXPECT_LE(std::abs(off.y()), 40) << off.y();
        pressKey(w, Qt::Key_Return);
    });
    LogOnFrm window;
    EXPECT_TRUE(window.startRefused());
    EXPECT_EQ(giAlreadyRunning, 1);
    // Ends the helper at once instead of leaving it for the rest of its 30 seconds; waiting for it
    // means the QProcess is not destroyed while its process still runs.
    other.kill();
    other.waitForFinished();
}

} // namespace
