/*
 * Tests the main setup dialog against a temporary home directory: how stored settings are
 * corrected, shown, saved, copied to the main database and loaded back. A typical test fills the
 * global setup variables, calls store() to write and empty them, and only then builds a SetupFrm,
 * which therefore shows what the store holds. Message boxes are answered by expectations queued on
 * a WindowDriver before the click. Whether anything was written is judged by comparing the
 * settings file byte for byte, or by emptying the variables and reading them again.
 */
#include "app/setupfrm.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

using zemtest::WindowDriver;
using zemtest::control;
using zemtest::pressKey;

namespace {

// Keeps the tests apart although the run state, setup variables and connections are shared by the
// whole process: both ends reset them. The home member lives as long as the test object, so files
// under it are available to SetUp(), the body and TearDown().
class SetupFrmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRunState();
        zem::resetSetupPos();
        mainText = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, home.file("main.db"));
    }
    void TearDown() override
    {
        // Closes the connections while the temporary directory still exists; the home member is
        // destroyed only after TearDown().
        zem::closeConnections();
        ResetRunState();
        zem::resetSetupPos();
    }

    // Stores the variables as set, then empties them as before a start.
    static void store()
    {
        // A failed assertion returns from this helper only, and the calling test carries on.
        ASSERT_TRUE(SaveSetupPos());
        zem::resetSetupPos();
    }

    // Creates the SQLite main database with its tables over a connection of its own, leaving
    // MainCn untouched for the window to open.
    void provisionMain()
    {
        ASSERT_TRUE(zem::createPrivateFile(home.file("main.db")));
        {
            QSqlDatabase main = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "setup");
            main.setDatabaseName(home.file("main.db"));
            ASSERT_TRUE(main.open());
            ASSERT_TRUE(zem::provisionMainDatabase(main, {}));
            main.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    }

    // Returns the raw settings file so that a test can detect any write, not just a change in the
    // values it knows. A file that cannot be opened gives an empty array, which is why the tests
    // call store() first.
    QByteArray storeBytes() const
    {
        QFile file(zem::settingsFilePath(zem::SetupApplication));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void click(SetupFrm &window, const char *name)
    {
        control<QPushButton>(&window, name)->click();
    }

    // Queues the reply to one message box and checks its exact wording. The text and button are
    // captured by value, since the lambda runs after this function has returned. done() closes the
    // box with the button's code as its result, just as a real click on that button would report
    // it.
    static void answer(WindowDriver &driver, const QString &text, QMessageBox::StandardButton button)
    {
        driver.expect(QStringLiteral("MsgBox"), [text, button](QWidget *w) {
            auto *box = static_cast<QMessageBox *>(w);
            EXPECT_EQ(box->text(), text);
            box->done(button);
        });
    }

    zemtest::TempHome home;
    QString mainText;
};

TEST_F(SetupFrmTest, ShowsCorrectedValuesAndSavesThem)
{
    // Values outside the accepted choices: 12 comes back as 3, and 3, 2 and 9 come back as 0. The
    // key setting 2 is valid and must survive unchanged.
    giSetVan = 12;
    giSetDisp = 3;
    giSetZemSave = 2;
    giSetKey = 2;
    giSetPrint = 9;
    // Without a database part the text is not accepted piecemeal: a, b and c are all dropped, and
    // only the driver is kept in the saved result.
    gsSetMainDB = QStringLiteral("server=a;driver={SQLite};uid=b;pwd=c"); // four parts
    gsSetPosDB = zem::joinConnectionText(QStringLiteral("host:5432"), zem::PostgresDriver,
        QStringLiteral("pos"), QStringLiteral("secret"), QStringLiteral("zem"));
    gsSetPWD = QStringLiteral("1234");
    store();
    {
        SetupFrm window;
        EXPECT_TRUE(control<QRadioButton>(&window, "SetVan3Opt")->isChecked());
        // Neither display button is checked for the bad value, and saving with no choice made
        // gives 0.
        EXPECT_FALSE(control<QRadioButton>(&window, "SetDisp0Opt")->isChecked());
        EXPECT_FALSE(control<QRadioButton>(&window, "SetDisp5Opt")->isChecked());
        EXPECT_FALSE(control<QCheckBox>(&window, "ZemSaveChk")->isChecked());
        EXPECT_TRUE(control<QRadioButton>(&window, "SetKey2Opt")->isChecked());
        EXPECT_TRUE(control<QRadioButton>(&window, "SetPrint0Opt")->isChecked());
        EXPECT_EQ(control<QLineEdit>(&window, "MainServerTxt")->text(), QString());
        EXPECT_EQ(control<QLineEdit>(&window, "PosServerTxt")->text(), u"host:5432");
        EXPECT_EQ(control<QLineEdit>(&window, "PosDbTxt")->text(), u"zem");
        EXPECT_EQ(control<QLineEdit>(&window, "PosIdTxt")->text(), u"pos");
        EXPECT_EQ(control<QLineEdit>(&window, "PosPassTxt")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(control<QLineEdit>(&window, "ZemPassTxt")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(control<QLineEdit>(&window, "ZemPosNoTxt")->text(), u"1"); // load default
        EXPECT_EQ(control<QLineEdit>(&window, "ScanComTxt")->text(), u"9600,N,8,1");
        // Text that is no number is saved as 0, which the next load replaces with 1. The user name
        // below loses its outer spaces and is saved as pos2.
        control<QLineEdit>(&window, "ScanPortTxt")->setText(QStringLiteral("abc"));
        control<QLineEdit>(&window, "PosIdTxt")->setText(QStringLiteral("  pos2 "));
        click(window, "ZemEnterBtn");
        EXPECT_TRUE(window.isHidden());
    }
    // Emptied first, so that the values checked below come from the store and not from what the
    // window left in memory.
    zem::resetSetupPos();
    GetSetupPos();
    EXPECT_EQ(giSetVan, 3);
    EXPECT_EQ(giSetDisp, 0);
    EXPECT_EQ(giSetZemSave, 0);
    EXPECT_EQ(giSetKey, 2);
    EXPECT_EQ(giSetPrint, 0);
    EXPECT_EQ(giSetScanPort, 1); // saved as 0, read back as the default
    EXPECT_EQ(gsSetPWD, u"1234");
    EXPECT_EQ(gsSetMainDB, u"server=;driver={SQLite};uid=;pwd=;database=");
    EXPECT_EQ(gsSetPosDB, u"server=host:5432;driver={PostgreSQL};uid=pos2;pwd=secret;database=zem");
}

TEST_F(SetupFrmTest, TerminalButtonsFollowTheStoredNetwork)
{
    // One stored setup and the buttons it should enable: the FDK pair needs network 4 and a
    // terminal id, the NICE button network 9 and a terminal id.
    struct Case
    {
        qint32 van;
        const char *danId;
        bool fdk;
        bool nice;
    };
    for (const Case &c : {Case{4, "T1", true, false}, Case{9, "T1", false, true},
             Case{4, "", false, false}, Case{1, "T1", false, false}}) {
        zem::resetSetupPos();
        giSetVan = c.van;
        // Filled in for each case, so the differences come from the network and the terminal id
        // alone.
        gsSaupNo = QStringLiteral("1234567890");
        gsSetDanId = QString::fromLatin1(c.danId);
        store();
        SetupFrm window;
        EXPECT_EQ(control<QPushButton>(&window, "FdkStartCmd")->isEnabled(), c.fdk) << c.van;
        EXPECT_EQ(control<QPushButton>(&window, "FdkPosCmd")->isEnabled(), c.fdk) << c.van;
        EXPECT_EQ(control<QPushButton>(&window, "NiceSiteDownCmd")->isEnabled(), c.nice) << c.van;
        // Another choice does not change them while the window is open.
        control<QRadioButton>(&window, "SetVan4Opt")->setChecked(true);
        EXPECT_EQ(control<QPushButton>(&window, "FdkStartCmd")->isEnabled(), c.fdk);
    }
}

TEST_F(SetupFrmTest, CancelLeavesTheStoreAsItWas)
{
    giSetPosNo = 3;
    store();
    const QByteArray before = storeBytes();
    SetupFrm window;
    control<QLineEdit>(&window, "ZemPosNoTxt")->setText(QStringLiteral("7"));
    control<QRadioButton>(&window, "SetVan5Opt")->setChecked(true);
    click(window, "ZemExitBtn");
    EXPECT_TRUE(window.isHidden());
    // The edits above live only in the widgets; a byte comparison shows that cancelling did not
    // rewrite the file at all.
    EXPECT_EQ(storeBytes(), before);
}

// A save that does not land is not passed off as done: the window stays with the message
// and the button, so the cashier can try again or cancel.
TEST_F(SetupFrmTest, SaveThatFailsKeepsTheWindowOpen)
{
    giSetPosNo = 3;
    store();
    const QByteArray before = storeBytes();
    SetupFrm window;
    window.show();
    control<QLineEdit>(&window, "ZemPosNoTxt")->setText(QStringLiteral("7"));
    {
        // Another program holds the settings file longer than a write waits for it.
        QLockFile lock(zem::settingsFilePath(zem::SetupApplication) + QStringLiteral(".lock"));
        // tryLock(0) does not wait. The test must hold the lock before the click, or the save
        // would simply succeed; the end of the block releases it.
        ASSERT_TRUE(lock.tryLock(0));
        WindowDriver driver;
        answer(driver, QStringLiteral("* 설정저장 오류발생 - 다시 저장하세요 !"), QMessageBox::Ok);
        click(window, "ZemEnterBtn");
        EXPECT_TRUE(driver.done());
    }
    EXPECT_FALSE(window.isHidden());
    EXPECT_TRUE(control<QPushButton>(&window, "ZemEnterBtn")->isEnabled());
    EXPECT_EQ(storeBytes(), before);
}

TEST_F(SetupFrmTest, EscLeavesAsCancelDoes)
{
    giSetPosNo = 3;
    store();
    const QByteArray before = storeBytes();
    SetupFrm window;
    window.show();
    bool closed = false;
    // Listens for finished() because a hidden window alone does not prove that the dialog ended
    // through its normal close path.
    QObject::connect(&window, &QDialog::finished, [&closed] { closed = true; });
    auto *box = control<QLineEdit>(&window, "ZemPosNoTxt");
    box->setText(QStringLiteral("7"));
    // The key goes to the edit box, not the window: a line edit passes Escape on to its parent,
    // and the dialog has to act on it from there.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(storeBytes(), before);
}

TEST_F(SetupFrmTest, SemicolonInAConnectionFieldIsRefused)
{
    store();
    const QByteArray before = storeBytes();
    SetupFrm window;
    window.show();
    // Connection texts separate their parts with semicolons, so this database name would bring a
    // second pwd part into the saved text.
    control<QLineEdit>(&window, "MainDbTxt")->setText(QStringLiteral("zem;pwd=x"));
    WindowDriver driver;
    driver.allow(QStringLiteral("SetupFrm"));
    driver.expect(QStringLiteral("MsgBox"), [](QWidget *w) { pressKey(w, Qt::Key_Return); });
    click(window, "ZemEnterBtn");
    EXPECT_TRUE(driver.done());
    EXPECT_FALSE(window.isHidden());
    EXPECT_TRUE(control<QPushButton>(&window, "ZemEnterBtn")->isEnabled());
    EXPECT_EQ(storeBytes(), before);
}

// Saves copies for POS 1 and POS 11 to the main database, then loads the first back. Keys in the
// copy start with the POS number, as in 11giSetVan, so 1 is also the beginning of every key of 11
// and a loose match would mix the two.
TEST_F(SetupFrmTest, BackupRoundTripKeepsPosNumbersApart)
{
    provisionMain();
    gsSetMainDB = mainText;
    gsSetPWD = QStringLiteral("1234");
    store();
    {
        SetupFrm window;
        window.show();
        WindowDriver driver;
    driver.allow(QStringLiteral("SetupFrm"));
        for (const char *pos : {"1", "11"}) {
            control<QLineEdit>(&window, "ZemPosNoTxt")->setText(QString::fromLatin1(pos));
            // pos[1] is the closing zero for "1" and a digit for "11", so POS 1 gets network 4 and
            // POS 11 gets network 9. The terminal ids become T1 and T11 the same way.
            control<QRadioButton>(&window, pos[1] ? "SetVan9Opt" : "SetVan4Opt")->setChecked(true);
            control<QLineEdit>(&window, "DanNoTxt")->setText(QStringLiteral("T") + pos);
            answer(driver,
                QStringLiteral("* 설정값을 저장 후 메인PC[%1]로 저장할까요 ?").arg(pos),
                QMessageBox::Yes);
            click(window, "ZemSaveBtn");
        }
        // The store now holds POS 11; take POS 1 back.
        control<QLineEdit>(&window, "ZemPosNoTxt")->setText(QStringLiteral("1"));
        answer(driver, QStringLiteral("* 메인PC[1]의 설정값을 불러와서 저장할까요 ?"),
            QMessageBox::Yes);
        click(window, "ZemLoadBtn");
        EXPECT_TRUE(driver.done());
        EXPECT_TRUE(control<QRadioButton>(&window, "SetVan4Opt")->isChecked());
        EXPECT_EQ(control<QLineEdit>(&window, "DanNoTxt")->text(), u"T1");
        // The copy holds no password, so the local one must still be there after a load.
        EXPECT_EQ(control<QLineEdit>(&window, "ZemPassTxt")->text(), u"1234");
    }
    zem::resetSetupPos();
    GetSetupPos();
    EXPECT_EQ(giSetPosNo, 1);
    EXPECT_EQ(giSetVan, 4);
    EXPECT_EQ(gsSetDanId, u"T1");
    EXPECT_EQ(gsSetMainDB, mainText);

    // The password never reaches the shared copy.
    gsSetMainDB = mainText;
    ASSERT_EQ(DbOpen(0, 0), 0);
    // An empty result here and a filled terminal id next to it show that the password alone was
    // left out, not the whole copy.
    EXPECT_EQ(RegGetChar(QStringLiteral("11gsSetPWD"), 1), QString());
    EXPECT_EQ(RegGetChar(QStringLiteral("11gsSetDanId"), 1), u"T11");
    EXPECT_EQ(RegGetChar(QStringLiteral("11giSetVan"), 1), u"9");
    // The connection text contains a password part as well; the shared copy must not hold it in
    // the form used locally.
    EXPECT_NE(RegGetText(QStringLiteral("11gsSetMainDB"), 1), mainText);
}

// Asks for the copy of a POS number that was never saved, then deletes that same number. The load
// must leave both the window and the settings file alone.
TEST_F(SetupFrmTest, LoadWithoutACopyIsRefusedAndDeleteBlanks)
{
    provisionMain();
    gsSetMainDB = mainText;
    giSetVan = 5;
    store();
    const QByteArray before = storeBytes();
    SetupFrm window;
    window.show();
    control<QLineEdit>(&window, "ZemPosNoTxt")->setText(QStringLiteral("4"));
    WindowDriver driver;
    driver.allow(QStringLiteral("SetupFrm"));
    // The click raises two boxes in a row, the question and then the error, so both answers are
    // queued beforehand in that order.
    answer(driver, QStringLiteral("* 메인PC[4]의 설정값을 불러와서 저장할까요 ?"), QMessageBox::Yes);
    driver.expect(QStringLiteral("MsgBox"), [](QWidget *w) {
        EXPECT_EQ(static_cast<QMessageBox *>(w)->text(), u"* 작업 오류 발생 [?] !");
        EXPECT_EQ(w->windowTitle(), u"오류발생");
        pressKey(w, Qt::Key_Return);
    });
    click(window, "ZemLoadBtn");
    EXPECT_TRUE(control<QRadioButton>(&window, "SetVan5Opt")->isChecked());
    EXPECT_EQ(storeBytes(), before);
    EXPECT_TRUE(control<QPushButton>(&window, "ZemLoadBtn")->isEnabled());

    // The question is answered with No first and Yes second, which covers both ways out of it.
    answer(driver, QStringLiteral("* 메인PC[4]의 설정값을 삭제할까요 ?"), QMessageBox::No);
    click(window, "ZemDeleteBtn");
    answer(driver, QStringLiteral("* 메인PC[4]의 설정값을 삭제할까요 ?"), QMessageBox::Yes);
    click(window, "ZemDeleteBtn");
    EXPECT_TRUE(driver.done());
    ASSERT_EQ(DbOpen(0, 0), 0);
    QSqlQuery count(MainCn);
    ASSERT_TRUE(count.exec(QStringLiteral("Select Count(*) From ZemKorea Where RegKey Like '4%'")));
    ASSERT_TRUE(count.next());
    // Deleting does not remove rows: it leaves 37 keys for POS 4, although no copy had been saved
    // under that number.
    EXPECT_EQ(count.value(0).toInt(), 37);
    zem::closeConnections();

    // An empty or zero POS number does nothing at all.
    control<QLineEdit>(&window, "ZemPosNoTxt")->setText(QStringLiteral("0"));
    click(window, "ZemSaveBtn");
    // Four boxes so far: the load question, its error and the two delete questions. A save with
    // POS 0 must not add a fifth.
    EXPECT_EQ(driver.seen().size(), 4);
}

TEST_F(SetupFrmTest, ConnectionTestColoursTheGroupOnly)
{
    provisionMain();
    store();
    SetupFrm window;
    auto *server = control<QLineEdit>(&window, "MainServerTxt");
    auto *db = control<QLineEdit>(&window, "MainDbTxt");
    auto *posServer = control<QLineEdit>(&window, "PosServerTxt");
    // Remembered up front, to show later that testing the main connection does not recolour the
    // POS group.
    const QColor posBefore = posServer->palette().color(QPalette::Text);
    // A server that does not answer: red, nothing else changes.
    server->setText(QStringLiteral("127.0.0.1:1"));
    db->setText(QStringLiteral("zem"));
    click(window, "ZemMainBtn");
    EXPECT_EQ(server->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(control<QLineEdit>(&window, "MainPassTxt")->palette().color(QPalette::Text),
        QColor(255, 0, 0));
    EXPECT_EQ(LastErrMark, u"?");
    EXPECT_TRUE(control<QPushButton>(&window, "ZemMainBtn")->isEnabled());
    // The fields as they stand count: now the main SQLite file.
    server->setText(QString());
    // An empty server box with a file path makes an SQLite text. The spaces around the path have
    // to be trimmed, or the result could not equal mainText below.
    db->setText(QStringLiteral("  ") + home.file("main.db") + QStringLiteral(" "));
    click(window, "ZemMainBtn");
    EXPECT_EQ(server->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(posServer->palette().color(QPalette::Text), posBefore);
    // The test connection is closed again even after a success; what remains is the colour and the
    // connection text in gsSetMainDB.
    EXPECT_FALSE(MainCn.isOpen());
    EXPECT_EQ(gsSetMainDB, mainText);
}

// Runs the same button against a PostgreSQL database that the fixture object provides. It does not
// use SetupFrmTest, so it has to tidy up the shared state itself.
TEST(SetupFrmLive, ConnectionTestOpensALivePostgres)
{
    ZEM_REQUIRE_PG();
    zemtest::DbFixture db(zemtest::MainEngine::PostgreSQL);
    ASSERT_TRUE(db.isReady());
    // Drops the connections the fixture opened, so that the blue colour can come only from a
    // connection made by the button.
    zem::closeConnections();
    const zem::ConnectionText parts = zem::splitConnectionText(db.mainText());
    SetupFrm window;
    control<QLineEdit>(&window, "MainServerTxt")->setText(parts.server);
    control<QLineEdit>(&window, "MainDbTxt")->setText(parts.database);
    control<QLineEdit>(&window, "MainIdTxt")->setText(parts.user);
    control<QLineEdit>(&window, "MainPassTxt")->setText(parts.password);
    control<QPushButton>(&window, "ZemMainBtn")->click();
    EXPECT_EQ(control<QLineEdit>(&window, "MainDbTxt")->palette().color(QPalette::Text),
        QColor(0, 0, 255));
    // A successful test leaves the error mark empty, whereas a failed one sets it to a question
    // mark.
    EXPECT_EQ(LastErrMark, QString());
    EXPECT_FALSE(MainCn.isOpen());
    // A database that is not there turns the fields red.
    control<QLineEdit>(&window, "MainDbTxt")->setText(QStringLiteral("zem_no_such_db"));
    control<QPushButton>(&window, "ZemMainBtn")->click();
    EXPECT_EQ(control<QLineEdit>(&window, "MainDbTxt")->palette().color(QPalette::Text),
        QColor(255, 0, 0));
    // No TearDown() does this here, and the connection text of the missing database would
    // otherwise stay in the globals for later tests.
    zem::resetSetupPos();
}

TEST_F(SetupFrmTest, LeavingABoxCleansItAndFillsDefaults)
{
    store();
    SetupFrm window;
    window.show();
    // Focus changes reach the boxes only in an active window, and both the colouring and the
    // clean-up depend on them.
    QApplication::setActiveWindow(&window);
    // A box, the text typed into it and the text that should be left once the focus has moved on.
    struct Case
    {
        const char *box;
        const char *typed;
        const char *left;
    };
    // The clean-up differs by box. Port names and scanner settings become upper case, but a device
    // path keeps its case. An empty box gets its default, such as 3, 1 or LPT1. An apostrophe
    // turns into a backtick in SaupNoTxt and stays as it is in MainServerTxt. Text that is no
    // number, like abc, is left for the save to deal with.
    for (const Case &c : {Case{"PrnPortTxt", "com3", "COM3"}, Case{"SignPortNoTxt", "", "3"},
             Case{"ScanComTxt", " 9600,n,8,1 ", "9600,N,8,1"}, Case{"CoinPortNoTxt", "abc", "abc"},
             Case{"ZemPosNoTxt", " ", "1"}, Case{"SaupNoTxt", " 12'3 ", "12`3"},
             Case{"MainServerTxt", " srv'1 ", "srv'1"}, Case{"PrnPortTxt", "", "LPT1"},
             Case{"PrnPortTxt", "/dev/ttyUSB0", "/dev/ttyUSB0"}}) {
        auto *box = control<QLineEdit>(&window, c.box);
        box->setFocus();
        QApplication::processEvents();
        // The yellow background marks the box that has the focus; it must be white again after
        // leaving.
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 255, 128)) << c.box;
        box->setText(QString::fromUtf8(c.typed));
        // Return does not save: it moves the focus to SetFocusBtn, and leaving the box is what
        // triggers the clean-up.
        pressKey(box, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(box->text(), QString::fromUtf8(c.left)) << c.box;
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white)) << c.box;
        EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>(&window, "SetFocusBtn"));
    }
}

TEST_F(SetupFrmTest, PortPanelWritesThePort)
{
    store();
    SetupFrm window;
    window.show();
    QApplication::setActiveWindow(&window);
    auto *panel = window.findChild<QWidget *>(QStringLiteral("PrnPortPnl"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isHidden());
    // The label is a push button that toggles the panel, so the first click opens it, the second
    // closes it and the third opens it for the choice below.
    click(window, "PrnPortLbl");
    EXPECT_FALSE(panel->isHidden());
    click(window, "PrnPortLbl");
    EXPECT_TRUE(panel->isHidden());
    click(window, "PrnPortLbl");
    // The object name ends in the port the button stands for. Choosing one fills the box, closes
    // the panel and puts the focus into the box.
    window.findChild<QPushButton *>(QStringLiteral("PrnLptComBtn_COM5"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(control<QLineEdit>(&window, "PrnPortTxt")->text(), u"COM5");
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(&window, "PrnPortTxt"));
    click(window, "PrnPortLbl");
    // The button ending in 0 only closes the panel; the port chosen before, COM5, must remain.
    window.findChild<QPushButton *>(QStringLiteral("PrnLptComBtn_0"))->click();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(control<QLineEdit>(&window, "PrnPortTxt")->text(), u"COM5");
}

TEST_F(SetupFrmTest, HelpTextLinesEndWithLineFeeds)
{
    const QString text = setupHelpText();
    EXPECT_TRUE(text.startsWith(u"\n< KIS >\n"));
    EXPECT_TRUE(text.endsWith(u"- 리더기(JSF-2600Q/Speed 38,400)\n\n\n\n\n\n"));
    // Counts the blank lines too: the six line feeds at the end are part of the 27.
    EXPECT_EQ(text.count(u'\n'), 27);
    EXPECT_FALSE(text.contains(u'\r'));
    // Four backslashes in this literal are two in the text, so the path is shown with doubled
    // separators.
    EXPECT_TRUE(text.contains(u"- C:\\\\Program Files\\\\KisAgent\\\\AgndInfo.ini"));
    EXPECT_FALSE(text.contains(u"FDK"));

    store();
    SetupFrm window;
    window.show();
    WindowDriver driver;
    driver.allow(QStringLiteral("SetupFrm"));
    driver.expect(QStringLiteral("MsgBox"), [&window](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"카드설정");
        // Checked from inside the box: the button is disabled while the help is open, which
        // prevents a second box, and is enabled again once it closes.
        EXPECT_FALSE(control<QPushButton>(&window, "ZemHelpBtn")->isEnabled());
        pressKey(w, Qt::Key_Return);
    });
    click(window, "ZemHelpBtn");
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(control<QPushButton>(&window, "ZemHelpBtn")->isEnabled());
}

TEST_F(SetupFrmTest, CardTableFollowsTheStoredNetwork)
{
    provisionMain();
    gsSetMainDB = mainText;
    // The stored network, 10, decides which card table is built; the button checked below is never
    // saved and must not count.
    giSetVan = 10;
    store();
    SetupFrm window;
    window.show();
    control<QRadioButton>(&window, "SetVan9Opt")->setChecked(true); // not stored: no effect
    WindowDriver driver;
    driver.allow(QStringLiteral("SetupFrm"));
    answer(driver, QStringLiteral("* 카드사 테이블을 만들까요 ?"), QMessageBox::No);
    click(window, "CardTableBtn");
    answer(driver, QStringLiteral("* 카드사 테이블을 만들까요 ?"), QMessageBox::Yes);
    click(window, "CardTableBtn");
    EXPECT_TRUE(driver.done());
    // Set again because store() emptied the variables, so DbOpen() does not depend on what the
    // window left there.
    gsSetMainDB = mainText;
    ASSERT_EQ(DbOpen(0, 0), 0);
    QSqlQuery count(MainCn);
    ASSERT_TRUE(count.exec(QStringLiteral("Select Count(*) From ExtCode Where EcdIO=401")));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 20);
}

TEST_F(SetupFrmTest, AdHocChangesNothing)
{
    store();
    const QByteArray before = storeBytes();
    SetupFrm window;
    window.show();
    WindowDriver driver;
    driver.allow(QStringLiteral("SetupFrm"));
    driver.expect(QStringLiteral("MsgBox"), [](QWidget *w) { pressKey(w, Qt::Key_Return); });
    click(window, "AdHocBtn");
    EXPECT_TRUE(driver.done());
    // The button may show its message, but the settings file must stay the same to the byte.
    EXPECT_EQ(storeBytes(), before);
}

} // namespace
