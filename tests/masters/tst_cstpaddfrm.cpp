/*
 * Runs the points window against a test database while a WindowDriver answers the windows it
 * raises, and checks what is shown, refused and written. The fixture stores one customer and one
 * uncredited slip, and puts the same pair into the globals gCstCode and gPanChitCs. A test
 * registers what it expects with the driver first, because ShowCstPaddFrm returns only once the
 * window has been left. Afterwards it reads the customer's totals back from the database, and the
 * refusal tests also check that no log row was added.
 */
#include "masterwindows.h"

#include "masters/cstpaddfrm.h"
#include "records/sentrecord.h"
#include "store/sliprecords.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

using zemtest::WindowDriver;
using zemtest::control;
using zemtest::pressKey;
using zemtest::won;

namespace {

// Presses "확인" once the driver's action has returned, so that the message it raises is
// answered by the driver; closeAfter then closes the window that stayed open.
void clickLater(QWidget *w, bool closeAfter = false)
{
    // The timer's context object is w, so a click still pending is dropped if the window is
    // destroyed first. mouseClick returns once the message has been answered, so the lines after
    // it see the window as the message left it.
    QTimer::singleShot(0, w, [w, closeAfter] {
        QTest::mouseClick(control<QPushButton>(w, "ZemEnterBtn"), Qt::LeftButton);
        if (closeAfter) {
            EXPECT_TRUE(w->isVisible());
            pressKey(w, Qt::Key_Escape);
        }
    });
}

// The figures are chosen so that the outcomes differ: totals of 1000/50 plus a slip of 3000/30 end
// at 4000/80, while a refusal leaves 1000/50.
class PointsWindow : public zemtest::MasterDbTest
{
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // A skip or a fatal failure in the base only leaves the base's own SetUp, so it has to be
        // asked for here before master() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        OnOffLineSel = 1;
        giPanYear = 2024;
        giPanMon = 3;
        giPanDay = 15;
        CstCodeRec c;
        c.CcdKey = won(77);
        c.CcdNo = won(1077);
        c.CcdName = QStringLiteral("김고객");
        c.CcdPanme = won(1000);
        c.CcdJumsu = won(50);
        master().add(QStringLiteral("CstCode"), c);
        // PctCstKey 0 marks the slip as not credited yet; a test that puts another key there gets
        // the refusal for a slip already credited.
        master().exec(QStringLiteral("Insert Into PanChit (PctYear, PctMon, PctDay, PctDate, "
                                     "PctChtNo, PctPosNo, PctCstKey, PctPsnKey) "
                                     "Values (2024, 3, 15, '20240315', 7, 2, 0, 1)"));
        // Fills gCstCode by key, so the customer row must have been added before. The crediting
        // test later expects this global to follow the new points.
        ASSERT_TRUE(LoadCstCode(won(77), Money()));
        // Assigning a fresh ChitHead drops what an earlier test left. Date and ChtNo must name the
        // PanChit row inserted above; CstUp is the amount and Chk the points to add.
        gPanChitCs = ChitHead();
        gPanChitCs.Date = QStringLiteral("20240315");
        gPanChitCs.ChtNo = 7;
        gPanChitCs.Hab = won(3000);
        gPanChitCs.Money = won(3000);
        gPanChitCs.MoneyBillNo = 12;
        gPanChitCs.CstUp = 3000;
        gPanChitCs.Chk = 30;
    }
    QString totals()
    {
        // There is no Where clause: the text is right only while the customer of SetUp is the only
        // row in CstCode.
        return master()
            .scalar(QStringLiteral("Select CcdPanme || '/' || CcdJumsu From CstCode"))
            .toString();
    }
    qint32 logRows()
    {
        return master().scalar(QStringLiteral("Select count(*) From PosLogs")).toInt();
    }
    // The window opens telling message, 확인 off, and is left by Escape.
    static void openRefused(const QString &message)
    {
        // The message is registered before the window because it comes up while the window is
        // opening, and the window can take Escape only after it is answered.
        WindowDriver driver;
        driver.expect(QStringLiteral("MsgBox"), [&message](QWidget *w) {
            EXPECT_EQ(static_cast<QMessageBox *>(w)->text(), message);
            EXPECT_EQ(static_cast<QMessageBox *>(w)->icon(), QMessageBox::Critical);
            pressKey(w, Qt::Key_Return);
        });
        driver.expect(QStringLiteral("CstPaddFrm"), [](QWidget *w) {
            EXPECT_FALSE(control<QPushButton>(w, "ZemEnterBtn")->isEnabled());
            pressKey(w, Qt::Key_Escape);
        });
        ShowCstPaddFrm(nullptr);
        EXPECT_TRUE(driver.done());
    }
    // Makes the text independent of how a database prints decimals: "4000.00/80.0" becomes
    // "4000/80". QString::number keeps six significant digits, so totals from 1000000 up would
    // turn into exponent form.
    static QString whole(const QString &pair)
    {
        QStringList parts = pair.split('/');
        for (QString &part : parts)
            part = QString::number(part.toDouble());
        return parts.join('/');
    }
};

// The labels show old and new totals before anything is written: 1000 + 3000 gives 4,000 and 50 +
// 30 gives 80. The second opening uses the same slip and must change neither the totals nor the
// log.
TEST_P(PointsWindow, CreditsOnceAndRefusesTheSecondTime)
{
    {
        WindowDriver driver;
        driver.expect(QStringLiteral("CstPaddFrm"), [](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), u"고객 점수 추가");
            zemtest::expectCaptionInside(w);
            EXPECT_EQ(control<QLabel>(w, "PanDateLbl")->text(), u"2024-03-15");
            EXPECT_EQ(control<QLabel>(w, "PanChtNoLbl")->text(), u"7");
            EXPECT_EQ(control<QLabel>(w, "PanHabLbl")->text(), u"3,000");
            EXPECT_EQ(control<QLabel>(w, "PanMoneyBillLbl")->text(), u"현금영수");
            EXPECT_EQ(control<QLabel>(w, "PanCardLbl")->text(), QString());
            EXPECT_EQ(control<QLabel>(w, "CstYGumLbl")->text(), u"1,000");
            EXPECT_EQ(control<QLabel>(w, "CstNGumLbl")->text(), u"4,000");
            EXPECT_EQ(control<QLabel>(w, "CstYPointLbl")->text(), u"50");
            EXPECT_EQ(control<QLabel>(w, "CstNPointLbl")->text(), u"80");
            ASSERT_TRUE(control<QPushButton>(w, "ZemEnterBtn")->isEnabled());
            clickLater(w);
        });
        zemtest::answerMessage(driver, QStringLiteral("* 고객점수 추가완료 !"));
        ShowCstPaddFrm(nullptr);
        EXPECT_TRUE(driver.done());
    }
    EXPECT_EQ(whole(totals()), "4000/80");
    EXPECT_EQ(gCstCode.CcdJumsu, won(80));
    // The log text carries what was added, 3000/30, and not the new totals. Without a Where clause
    // this also relies on a single log row.
    EXPECT_EQ(master()
                  .scalar(QStringLiteral("Select PlgSel || ':' || PlgText2 || ':' || PlgText1 "
                                         "|| ':' || PlgChtNo From PosLogs"))
                  .toString(),
        u"102:점수추가:고객:1077:김고객 (3000/30):7");

    openRefused(QStringLiteral("* 이미 고객점수가 반영 된 전표입니다 !"));
    EXPECT_EQ(whole(totals()), "4000/80");
    EXPECT_EQ(logRows(), 1);
}

// Refusals at "확인": nothing to add, off-line, and a slip credited by another checkout
// after the window opened.
TEST_P(PointsWindow, RefusalsWriteNothing)
{
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        QString message;
        // Tells clickLater whether the window survives its message and needs an Escape, or has
        // closed by itself.
        bool staysOpen;
    };
    // The credited slip goes last: its change is made in the database, and the loop puts back only
    // the globals.
    const std::vector<Case> cases {
        {"nothing to add", [] { gPanChitCs.CstUp = 0; gPanChitCs.Chk = 0; },
            QStringLiteral("* 고객점수 추가취소 (추가할 점수 없음) !"), false},
        {"off-line", [] { OnOffLineSel = 2; },
            QStringLiteral("* 고객점수 추가시 오류발생 [오프라인] !"), false},
        {"credited meanwhile",
            [this] { master().exec(QStringLiteral("Update PanChit Set PctCstKey = 5")); },
            QStringLiteral("* 네트워크 오류발생으로 작업취소 !"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ChitHead slip = gPanChitCs;
        WindowDriver driver;
        // The arrangement is made inside the open window, so the checks at opening have already
        // passed and the refusal comes from the click alone.
        driver.expect(QStringLiteral("CstPaddFrm"), [&](QWidget *w) {
            c.arrange();
            clickLater(w, c.staysOpen);
        });
        zemtest::answerMessage(driver, c.message);
        ShowCstPaddFrm(nullptr);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(whole(totals()), "1000/50");
        EXPECT_EQ(logRows(), 0);
        OnOffLineSel = 1;
        gPanChitCs = slip;
    }
}

// Why no points can be added, told as the window opens: the slip already has its customer,
// this till's slip has not reached the main database yet (the main database's slip 7 is
// another till's), or what the main database took could not be read. 확인 stays off and
// nothing is written.
TEST_P(PointsWindow, OpeningTellsWhyNoPointsCanBeAdded)
{
    // Has to succeed first, since the last case drops PosSentId and Drop Table fails on a table
    // that does not exist.
    ASSERT_TRUE(zem::ensureSentRecord());
    // This till's slip 7 waits here under an identity the main database has not taken.
    const auto waitingHere = [this] {
        // Goes to PosCn and not to the main connection. Year, month, day and number equal those of
        // the main database's slip, so only the identity tells the two apart.
        master().exec(QStringLiteral("Insert Into SlipIdCs (SidYear, SidMon, SidDay, SidChtNo, "
                                     "SidId, SidMainNo) Values (2024, 3, 15, 7, ?, 0)"),
            {QStringLiteral("a0000000000000000000000000000007")}, PosCn);
    };
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        QString message;
    };
    // The record of what the main database took goes last: no case after it needs it.
    const std::vector<Case> cases {
        {"credited already",
            [this] { master().exec(QStringLiteral("Update PanChit Set PctCstKey = 5")); },
            QStringLiteral("* 이미 고객점수가 반영 된 전표입니다 !")},
        {"not sent yet", waitingHere, QStringLiteral("* 메인 DB 미전송 전표 - 점수추가불가 !")},
        {"not readable",
            [&] {
                waitingHere();
                // Not prepared: PostgreSQL prepares no table statements.
                QSqlQuery drop(MainCn);
                ASSERT_TRUE(drop.exec(QStringLiteral("Drop Table PosSentId")))
                    << drop.lastError().text().toStdString();
            },
            QStringLiteral("* 네트워크 오류발생으로 작업취소 !")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        openRefused(c.message);
        EXPECT_EQ(whole(totals()), "1000/50");
        EXPECT_EQ(logRows(), 0);
        // Undoes both kinds of arrangement after each case, so that the next one meets an
        // uncredited slip and no waiting identity. The dropped table is not restored.
        master().exec(QStringLiteral("Update PanChit Set PctCstKey = 0"));
        master().exec(QStringLiteral("Delete From SlipIdCs"), {}, PosCn);
    }
}

// Zero points alone are no reason to refuse: the amount still goes from 1000 to 4000 and the
// points stay at 50. Only the case above with both at zero is cancelled.
TEST_P(PointsWindow, AmountWithoutPointsRaisesOnlyTheTotals)
{
    gPanChitCs.Chk = 0;
    WindowDriver driver;
    driver.expect(QStringLiteral("CstPaddFrm"), [](QWidget *w) { clickLater(w); });
    zemtest::answerMessage(driver, QStringLiteral("* 고객점수 추가완료 !"));
    ShowCstPaddFrm(nullptr);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(whole(totals()), "4000/50");
}

} // namespace

ZEM_DB_ENGINES(PointsWindow);
