/*
 * Exercises four windows through their child widgets: a scrolling print preview, a two-switch
 * setup dialog, a remote-support launcher and the code prompt raised on the way. Widgets are
 * looked up by object name, then driven with keys and clicks, and the results are read back from
 * widget state, process-wide variables and stored settings. Answers for a modal box are queued on
 * a WindowDriver before the click that raises it, because click() runs the handler at once.
 */
#include "app/pcanyfrm.h"
#include "app/prnviewfrm.h"
#include "app/setup2frm.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "support/dbfixture.h"
#include "schema/createtables.h"
#include "session/logon.h"
#include "support/windowdriver.h"
#include "van/common/vantranrec.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

using zemtest::WindowDriver;
using zemtest::control;
using zemtest::pressKey;

namespace {

TEST(PrnViewFrm, KeysScrollWithinTheirBounds)
{
    zemtest::TempHome home;
    PrnViewFrm window;
    window.show();
    auto *v = control<QScrollBar>(&window, "VScroll1");
    auto *h = control<QScrollBar>(&window, "HScroll1");
    auto *pic = control<QLabel>(&window, "PrnViewPic");
    // More presses than the range needs: the bar must stop at 400, and the picture moves by the
    // negated value, so its y becomes -400.
    for (int i = 0; i < 25; ++i)
        pressKey(&window, Qt::Key_Down);
    EXPECT_EQ(v->value(), 400);
    EXPECT_EQ(pic->y(), -400);
    // A page down from 300 would pass the end, so it stops at 400.
    v->setValue(300);
    pressKey(&window, Qt::Key_PageDown);
    EXPECT_EQ(v->value(), 400);
    // With less than one step left, Up is ignored instead of going to 0: 10 stays 10. Only Home
    // reaches 0 from here.
    v->setValue(10);
    pressKey(&window, Qt::Key_Up);
    EXPECT_EQ(v->value(), 10);
    pressKey(&window, Qt::Key_Home);
    EXPECT_EQ(v->value(), 0);
    pressKey(&window, Qt::Key_End);
    pressKey(&window, Qt::Key_PageUp);
    EXPECT_EQ(v->value(), 200);
    pressKey(&window, Qt::Key_Home);
    EXPECT_EQ(pic->y(), 0);
    // Keys have a tighter limit sideways than the bar itself. Left moves 20 at a time (400 to 380
    // below), so 20 presses of that size would give 400, yet Right stops at 220.
    for (int i = 0; i < 20; ++i)
        pressKey(&window, Qt::Key_Right);
    EXPECT_EQ(h->value(), 220);
    EXPECT_EQ(pic->x(), -220);
    h->setValue(400); // the mouse reaches the whole range
    EXPECT_EQ(pic->x(), -400);
    pressKey(&window, Qt::Key_Left);
    EXPECT_EQ(h->value(), 380);
    pressKey(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isHidden());
}

TEST(PrnViewFrm, DrawsTheFirstPageOfAPreview)
{
    zemtest::TempHome home;
    zem::ReportPage page;
    page.lines.append(QLineF(0, 10, 195, 10));
    PrnViewFrm window;
    // Taken before drawPage() so that there is an untouched picture to compare with.
    const QImage blank = control<QLabel>(&window, "PrnViewPic")->pixmap().toImage();
    window.drawPage(page);
    const QImage drawn = control<QLabel>(&window, "PrnViewPic")->pixmap().toImage();
    EXPECT_NE(blank, drawn);
    // 10 mm down on a 297-unit square of 1000 dots: row 33 or 34 holds the line.
    const int y = int(10.0 * PrnViewFrm::SurfaceSide / 297.0);
    // Column 300 lies on the line: 195 mm scales to about dot 656, so the line covers dots 0 to
    // 656. Forty rows further down is about 12 mm below it and must still be white.
    EXPECT_NE(drawn.pixelColor(300, y), QColor(Qt::white));
    EXPECT_EQ(drawn.pixelColor(300, y + 40), QColor(Qt::white));
}

// Gives each test a provisioned main database for the engine under test, with the online state and
// tax choice 2 as the starting point.
class Setup2Test : public zemtest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns only from that function, so it has
        // to be checked before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(zem::provisionMainDatabase(MainCn, {}));
        OnOffLineSel = 1;
        PosCardTaxSelt = 2;
    }
    // Reads a switch straight from the settings store; a key that was not saved compares equal to
    // an empty string.
    static QString stored(const char *key)
    {
        return GetSetupValue(zem::SetupApplication, zem::SetupSection, QLatin1String(key));
    }
};

TEST_P(Setup2Test, SavesBothSwitchesAndTheTaxBehindTheCode)
{
    // 2 is neither on nor off. The box must show it as unchecked, and the later save turns it into
    // 0.
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("GiSelectPrintOnOff"), QStringLiteral("2")));
    Setup2Frm window;
    window.show();
    EXPECT_FALSE(control<QCheckBox>(&window, "PrintOnOffChk")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(&window, "SoundOffChk")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(&window, "CardTax2Opt")->isChecked());
    EXPECT_TRUE(control<QGroupBox>(&window, "CardTaxFme")->isVisibleTo(&window));
    control<QCheckBox>(&window, "SoundOffChk")->setChecked(true);
    control<QRadioButton>(&window, "CardTax1Opt")->setChecked(true);
    WindowDriver driver;
    driver.allow(QStringLiteral("Setup2Frm"));
    // A wrong code changes nothing and keeps the window open.
    driver.expect(QStringLiteral("InputBox"), [](QWidget *w) {
        zemtest::typeText(w, QStringLiteral("0000"));
        pressKey(w, Qt::Key_Return);
    });
    control<QPushButton>(&window, "ZemEnterBtn")->click();
    // Can be checked right after click(), which returns only when the input box has been closed.
    EXPECT_FALSE(window.isHidden());
    EXPECT_EQ(PosCardTaxSelt, 2);
    EXPECT_EQ(stored("GiSelectSoundOff"), QString());
    EXPECT_TRUE(driver.done());
    // A driver of its own: the second input box may take the first one's place in memory.
    WindowDriver second;
    second.allow(QStringLiteral("Setup2Frm"));
    second.expect(QStringLiteral("InputBox"), [](QWidget *w) {
        zemtest::typeText(w, zem::supervisorCode());
        pressKey(w, Qt::Key_Return);
    });
    control<QPushButton>(&window, "ZemEnterBtn")->click();
    EXPECT_TRUE(second.done());
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(stored("GiSelectPrintOnOff"), u"0");
    EXPECT_EQ(stored("GiSelectSoundOff"), u"1");
    EXPECT_EQ(GiSelectSoundOff, 1);
    EXPECT_EQ(PosCardTaxSelt, 1);
    // The tax choice must reach the stored value as well as the variable.
    EXPECT_EQ(RegGetInt(QStringLiteral("PosCardTaxSelt"), 0), 1);
}

TEST_P(Setup2Test, OfflineLeavesTheTaxAndCancelWritesNothing)
{
    // In this state the tax group is hidden and saving asks for no code, so no driver is set up
    // for the click.
    OnOffLineSel = 2;
    {
        Setup2Frm window;
        // The window has not been shown yet; isVisibleTo() tells whether the group would appear
        // once it is.
        EXPECT_FALSE(control<QGroupBox>(&window, "CardTaxFme")->isVisibleTo(&window));
        control<QCheckBox>(&window, "PrintOnOffChk")->setChecked(true);
        control<QPushButton>(&window, "ZemEnterBtn")->click();
    }
    EXPECT_EQ(stored("GiSelectPrintOnOff"), u"1");
    EXPECT_EQ(stored("GiSelectSoundOff"), u"0");
    EXPECT_EQ(PosCardTaxSelt, 2);
    // The variable keeps 2 while the stored value reads 0, so the save wrote no tax choice.
    EXPECT_EQ(RegGetInt(QStringLiteral("PosCardTaxSelt"), 0), 0);
    {
        Setup2Frm window;
        window.show();
        control<QCheckBox>(&window, "PrintOnOffChk")->setChecked(false);
        pressKey(control<QPushButton>(&window, "ZemExitBtn"), Qt::Key_Escape);
        EXPECT_TRUE(window.isHidden());
    }
    EXPECT_EQ(stored("GiSelectPrintOnOff"), u"1");
    EXPECT_EQ(GiSelectPrintOnOff, 1);
}

// Supplies the engine parameter; without an instantiation the TEST_P bodies above would not run.
ZEM_DB_ENGINES(Setup2Test);

TEST(PcAnyFrm, StartsNothingMissingAndBuildsThePage)
{
    zemtest::TempHome home;
    // With no host stored there is no address to build, so the result is empty.
    EXPECT_EQ(PcAnyFrm::supportPage(), QString());
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("gsSupportHost"), QStringLiteral("support.example")));
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("gsTeamViewerPath1"), home.file("none")));
    EXPECT_EQ(PcAnyFrm::supportPage(),
        u"http://support.example/jdatas13.php?tb=2&id=229&pagenum=1");
    // Only the second path holds the program: the first start fails without a word.
    const QString marker = home.file("started");
    const QString program = home.file("teamviewer.sh");
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch \"" + marker.toUtf8() + "\"\n");
        // The script must be closed before it is started: its text has to be on disk, and Linux
        // refuses to execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ASSERT_TRUE(SaveSetupValue(
        zem::SetupApplication, zem::SetupSection, QStringLiteral("gsTeamViewerPath2"), program));
    PcAnyFrm window;
    window.show();
    control<QPushButton>(&window, "TeamViewCmd")->click();
    // The program runs as a separate process, so its marker file may appear some time after
    // click() returns.
    EXPECT_TRUE(zemtest::waitUntil([&] { return QFile::exists(marker); }));
    control<QPushButton>(&window, "TeamView13Btn")->click();
    EXPECT_FALSE(window.isHidden());
    control<QPushButton>(&window, "ZemExitBtn")->click();
    EXPECT_TRUE(window.isHidden());
}

} // namespace
