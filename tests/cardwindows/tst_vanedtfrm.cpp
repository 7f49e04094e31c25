/*
 * Checks the windows in which the cashier types in a card approval or a cash receipt by hand.
 * PassWordFrm comes first, and the entry window follows only after the right supervisor code, so
 * the driver's steps are queued in that order before the blocking open call. A confirmed entry is
 * copied into the globals, with "KeyIn" in place of what a network would have supplied, and
 * returns 1. A wrong code or Escape returns 0.
 */
#include "cardwindows/vanedtfrm.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "support/testsupport.h"
#include "support/vantest.h"
#include "support/windowdriver.h"
#include "van/common/vantranrec.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Types into a box of the window and leaves it with Enter.
void fill(QWidget *window, const char *name, const QString &text)
{
    auto *box = zemtest::control<QLineEdit>(window, name);
    box->setFocus();
    // Emptied first because a box can be filled twice in one test: the 7 typed after the unknown
    // company would otherwise land behind 1234.
    box->clear();
    QTest::keyClicks(box, text);
    // Leaving the box with Enter is what makes the window tidy the value and look it up. Text that
    // was merely typed would not yet be padded, and the company name would still be missing.
    QTest::keyClick(box, Qt::Key_Return);
}

void enterSupervisorCode(QWidget *window, const QString &code)
{
    // Typed at the window and not into a named box, so it goes wherever the window has put the
    // focus on opening.
    zemtest::typeText(window, code);
    QTest::mouseClick(zemtest::control<QPushButton>(window, "ZemEnterBtn"), Qt::LeftButton);
}

class VanEdt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = vantest::openDatabases(zemtest::MainEngine::SQLite);
        ASSERT_TRUE(db);
        vantest::resetVan();
        QSqlQuery query(MainCn);
        // Company 7 is the one row added here, so 0007 finds a name while 1234 finds none.
        ASSERT_TRUE(query.exec(QStringLiteral("Insert Into ExtCode (EcdIO, EcdKey, EcdNo, "
                                              "EcdName) Values (401, 1, 7, '국민카드')")));
    }
    std::unique_ptr<zemtest::DbFixture> db;
};

TEST_F(VanEdt, WrongSupervisorCodeOpensNothing)
{
    // The start of the accepted code, the accepted code with one digit too many, and nothing at
    // all. A comparison that looked just at the beginning would let one of the first two through.
    for (const QString &code : {QStringLiteral("5218"), QStringLiteral("52188061"), QString()}) {
        zemtest::WindowDriver driver;
        driver.expect(QStringLiteral("PassWordFrm"),
            [code](QWidget *window) { enterSupervisorCode(window, code); });
        EXPECT_EQ(openVanCardEdt(nullptr), 0);
        EXPECT_TRUE(driver.done());
        // The driver saw the password window and no other, so the entry window was not opened even
        // for a moment.
        EXPECT_EQ(driver.seen(), QStringList {QStringLiteral("PassWordFrm")});
    }
    EXPECT_EQ(vantest::logRows(QStringLiteral("카드수기승인")), 0);
}

TEST_F(VanEdt, ManualCardApprovalIsMaskedAndLogged)
{
    giSetVanCardHab = Money::fromInt(15000);
    zemtest::WindowDriver driver;
    driver
        .expect(QStringLiteral("PassWordFrm"),
            [](QWidget *window) { enterSupervisorCode(window, QStringLiteral("5218806")); })
        .expect(QStringLiteral("VanCardEdtFrm"), [](QWidget *window) {
            EXPECT_EQ(window->windowTitle(), QStringLiteral("수기-카드승인 (승인)"));
            EXPECT_EQ(zemtest::control<QLineEdit>(window, "CardGumTxt")->text(),
                QStringLiteral("15,000"));
            auto *enter = zemtest::control<QPushButton>(window, "ZemEnterBtn");
            // Nothing typed: "확인" only moves the focus to the card number.
            QTest::mouseClick(enter, Qt::LeftButton);
            EXPECT_TRUE(window->isVisible());
            fill(window, "CardNoTxt", QStringLiteral("9490941234567890"));
            fill(window, "CardGbnTxt", QStringLiteral("3"));
            // A single 3 is padded to two digits in the box, while the global below holds it as
            // the number 3.
            EXPECT_EQ(
                zemtest::control<QLineEdit>(window, "CardGbnTxt")->text(), QStringLiteral("03"));
            fill(window, "CardCmitNoTxt", QStringLiteral("30012345"));
            fill(window, "CardCmitDateTxt", QStringLiteral("240115"));
            fill(window, "CardComNoTxt", QStringLiteral("123456"));
            // The box keeps four digits, so 123456 becomes 1234. No such company exists, the name
            // stays empty, and the button then refuses to close the window.
            EXPECT_EQ(zemtest::control<QLineEdit>(window, "CardComNoTxt")->text(),
                QStringLiteral("1234"));
            EXPECT_TRUE(zemtest::control<QLineEdit>(window, "CardComNameTxt")->text().isEmpty());
            QTest::mouseClick(enter, Qt::LeftButton);
            EXPECT_TRUE(window->isVisible()); // no company of that number
            // 7 is padded to 0007 and found, which fills in the name and lets the next press of
            // the button through.
            fill(window, "CardComNoTxt", QStringLiteral("7"));
            EXPECT_EQ(zemtest::control<QLineEdit>(window, "CardComNoTxt")->text(),
                QStringLiteral("0007"));
            EXPECT_EQ(zemtest::control<QLineEdit>(window, "CardComNameTxt")->text(),
                QStringLiteral("국민카드"));
            QTest::mouseClick(enter, Qt::LeftButton);
        });
    EXPECT_EQ(openVanCardEdt(nullptr), 1);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(giSetVanCardNo.left(6), QStringLiteral("949094"));
    // These are the last eight of the sixteen digits typed. The first six stay readable, but this
    // run must not appear in what is kept.
    EXPECT_FALSE(giSetVanCardNo.contains(QStringLiteral("34567890")));
    EXPECT_EQ(giSetVanCardHalbu, 3);
    EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("30012345"));
    EXPECT_EQ(giSetVanCardComNo, QStringLiteral("0007"));
    // There is no merchant number or answer text from a network, so both fields carry this mark
    // and tell a manual entry from a real approval.
    EXPECT_EQ(giSetVanCardGamyNo, QStringLiteral("KeyIn"));
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("KeyIn"));
    // One row for one confirmed entry; the wrong codes above wrote none.
    EXPECT_EQ(vantest::logRows(QStringLiteral("카드수기승인")), 1);
}

TEST_F(VanEdt, ManualCashReceiptCancelKeepsTheBusinessTick)
{
    giVanMoneyCancel = 1;
    // A cancel carries a negative amount. Together with the cancel flag it gives the "취소" title
    // and the label for the cancelled amount.
    giSetVanMoneyHab = Money::fromInt(-10000);
    // Set before the window opens, as the box takes its tick from here. In a cancel it has to come
    // back unchanged, whatever keys are pressed.
    giSetVanMoneySaupChk = 1;
    zemtest::WindowDriver driver;
    driver
        .expect(QStringLiteral("PassWordFrm"),
            [](QWidget *window) { enterSupervisorCode(window, QStringLiteral("5218806")); })
        .expect(QStringLiteral("VanMoneyEdtFrm"), [](QWidget *window) {
            EXPECT_EQ(window->windowTitle(), QStringLiteral("수기-현금영수승인 (취소)"));
            EXPECT_EQ(
                zemtest::control<QLabel>(window, "MnyGumLbl")->text(), QStringLiteral("취소금액"));
            auto *business = zemtest::control<QCheckBox>(window, "MnySaupChk");
            EXPECT_TRUE(business->isChecked());
            fill(window, "MnyNoTxt", QStringLiteral("1234567890"));
            // F7 is the key that would reach the tick, so pressing it shows that the cancel really
            // holds the box fixed.
            QTest::keyClick(zemtest::control<QLineEdit>(window, "MnyNoTxt"), Qt::Key_F7);
            EXPECT_TRUE(business->isChecked()); // disabled in cancel mode
            fill(window, "MnyCmitNoTxt", QStringLiteral("12345"));
            fill(window, "MnyCmitDateTxt", QStringLiteral("20240115"));
            QTest::mouseClick(zemtest::control<QPushButton>(window, "ZemEnterBtn"), Qt::LeftButton);
        });
    EXPECT_EQ(openVanMoneyEdt(nullptr), 1);
    EXPECT_EQ(giSetVanMoneySaupChk, 1);
    EXPECT_EQ(giSetVanMoneyDanID, QStringLiteral("KeyIn"));
    EXPECT_EQ(giSetVanMoneyCmitDate, QStringLiteral("20240115"));
}

TEST_F(VanEdt, EscapeLeavesTheBlockAlone)
{
    zemtest::WindowDriver driver;
    driver
        .expect(QStringLiteral("PassWordFrm"),
            [](QWidget *window) { enterSupervisorCode(window, QStringLiteral("5218806")); })
        .expect(QStringLiteral("VanMoneyEdtFrm"), [](QWidget *window) {
            // The number is in the box when Escape comes. It must not have reached the global, so
            // the copying has to wait for the confirmation and not happen as each box is left.
            fill(window, "MnyNoTxt", QStringLiteral("01012345678"));
            zemtest::pressKey(window, Qt::Key_Escape);
        });
    EXPECT_EQ(openVanMoneyEdt(nullptr), 0);
    EXPECT_TRUE(giSetVanMoneyNo.isEmpty());
}

} // namespace
