/*
 * Drives the cash receipt dialog through its keys, with the receipt number coming from the
 * customer's record, the keyboard, the sign pad or the manual entry window. SetUp presets an
 * approval of 10000 won; a test changes what it needs and queues its window answers before
 * openMoneyFrm, which returns only when the dialog has closed. The outcome is then read from the
 * receipt globals, the agent's log, the mailbox, the event log or the customer's row.
 */
#include "dialogtest.h"

#include "cardwindows/dialogs/tenderdialogs.h"
#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "records/customers.h"
#include "sale/customerdisplay.h"
#include "support/windowdriver.h"
#include "van/common/mailbox.h"
#include "van/common/vantranrec.h"
#include "van/kis/kissignpad.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dialogtest::labelText;
using dialogtest::later;
using dialogtest::mailbox;
using dialogtest::won;
using zemtest::control;

// Besides the digits of the receipt number this box takes the function keys, Return and Escape, so
// the tests send most of their keys here.
QLineEdit *numberBox(QWidget *window)
{
    return control<QLineEdit>(window, "MnyNoTxt");
}

// Adds a preset amount and a customer to the shared fixture. MoneyTelAutoNot is a global that
// outlives the test, so it is cleared before and after each one; left at 1 it would hide the
// stored number from the tests that follow.
class MoneyDialog : public dialogtest::TenderTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it opens the databases and resets the van state, and the amount is
        // set on top of that.
        dialogtest::TenderTest::SetUp();
        MoneyTelAutoNot = 0;
        giSetVanMoneyHab = won(10000);
    }
    void TearDown() override { MoneyTelAutoNot = 0; }

    // A customer of the sale with a stored cash-receipt number.
    void addCustomer(const QString &bank)
    {
        ClearCstCodeEdit();
        gCstCodeEdit.CcdKey = won(11);
        gCstCodeEdit.CcdNo = won(11);
        gCstCodeEdit.CcdName = QStringLiteral("김고객");
        ASSERT_TRUE(InsertCstCode());
        // The receipt number is written by a separate update, which needs the row that
        // InsertCstCode has just made.
        ASSERT_TRUE(UpdateCstBank(gCstCodeEdit.CcdKey, bank));
        // Ties the customer to the sale; storedBank() finds the row by this key too.
        gcVanMoneyCstKey = gCstCodeEdit.CcdKey;
        customerNo = CurToStr(gCstCodeEdit.CcdNo, 0, 0);
    }
    // Reads the number from the database again, as the copy in gCstCodeEdit would not show a later
    // change. A missing row gives "?", so it cannot pass for a customer without a number.
    QString storedBank() const
    {
        QSqlQuery query(MainCn);
        query.prepare(QStringLiteral("Select CcdBank From CstCode Where CcdKey=?"));
        query.addBindValue(CurToStr(gcVanMoneyCstKey, 0, 0));
        query.exec();
        return query.next() ? query.value(0).toString().trimmed() : QStringLiteral("?");
    }
    QString customerNo;
};

// Takes the stored number all the way: shown on opening, put into the box by F5, and approved by
// the agent on Return.
TEST_F(MoneyDialog, CustomersNumberOfferedAndApprovedThroughTheAgent)
{
    addCustomer(QStringLiteral("01099998888"));
    const auto running = agent();
    zemtest::WindowDriver driver;
    driver.allow(QStringLiteral("VanMoneyFrm"));
    driver.expect(QStringLiteral("MoneyFrm"), [this](QWidget *window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("현금영수증승인 (승인)"));
        EXPECT_EQ(labelText(window, "MnyGumLbl"), QStringLiteral("승인금액"));
        EXPECT_EQ(control<QLineEdit>(window, "MnyGumTxt")->text(), QStringLiteral("10,000"));
        EXPECT_EQ(labelText(window, "CstNoLbl"), customerNo);
        EXPECT_EQ(labelText(window, "CstNameLbl"), QStringLiteral("김고객"));
        EXPECT_EQ(labelText(window, "MnyNoOrgLbl"), QStringLiteral("01099998888"));
        // The reasons belong to a cancel, so they cannot be chosen in an approval.
        EXPECT_FALSE(control<QRadioButton>(window, "MnySelt1Opt")->isEnabled());
        // SignAsk is 2 while the dialog is open and has to be 0 again after it has closed, which
        // the last check covers.
        EXPECT_EQ(SignAsk, 2);
        QLineEdit *box = numberBox(window);
        EXPECT_EQ(window->focusWidget(), box);
        QTest::keyClick(box, Qt::Key_F5);
        EXPECT_EQ(box->text(), QStringLiteral("01099998888"));
        // F5 puts the number into SignText as well as into the box.
        EXPECT_EQ(SignText, QStringLiteral("01099998888"));
        QTest::keyClick(box, Qt::Key_F2);
        EXPECT_TRUE(control<QCheckBox>(window, "MnySaupChk")->isChecked());
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_TRUE(openMoneyFrm(nullptr));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(requests(), QStringList {QStringLiteral("B1^01^10000^^^^^^^^^30^M0")});
    EXPECT_EQ(giVanMoneyOk, 1);
    EXPECT_EQ(giSetVanMoneySaupChk, 1);
    EXPECT_FALSE(giSetVanMoneyCmitNo.isEmpty());
    EXPECT_EQ(SignAsk, 0);
}

// With MoneyTelAutoNot at 1 the customer's number is kept off both labels, and F5 has nothing to
// put into the box.
TEST_F(MoneyDialog, StoredNumberHiddenWhenTheShopSaysSo)
{
    addCustomer(QStringLiteral("01099998888"));
    MoneyTelAutoNot = 1;
    zemtest::WindowDriver driver;
    driver.expect(QStringLiteral("MoneyFrm"), [](QWidget *window) {
        EXPECT_TRUE(labelText(window, "CstBankLbl").isEmpty());
        EXPECT_TRUE(labelText(window, "MnyNoOrgLbl").isEmpty());
        QTest::keyClick(numberBox(window), Qt::Key_F5);
        EXPECT_TRUE(numberBox(window)->text().isEmpty());
        QTest::keyClick(numberBox(window), Qt::Key_Escape);
    });
    EXPECT_FALSE(openMoneyFrm(nullptr));
}

// Cancels an earlier receipt. Its number, date and business tick are set beforehand; the tick is
// shown but cannot be changed, while the reason can be stepped through with F8.
TEST_F(MoneyDialog, CancelWithItsReasonAndBusinessTick)
{
    const auto running = agent();
    // Replaces the 10000 from SetUp; the minus turns the dialog into a cancel.
    giSetVanMoneyHab = won(-10000);
    giSetVanMoneyNo = QStringLiteral("1234567890");
    giSetVanMoneySaupChk = 1;
    giSetVanMoneyOrgCmitNo = QStringLiteral("12345678");
    giSetVanMoneyOrgCmitDate = QStringLiteral("240115");
    zemtest::WindowDriver driver;
    driver.allow(QStringLiteral("VanMoneyFrm"));
    driver.expect(QStringLiteral("MoneyFrm"), [](QWidget *window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("현금영수증승인 (취소)"));
        EXPECT_EQ(labelText(window, "MnyGumLbl"), QStringLiteral("취소금액"));
        EXPECT_EQ(labelText(window, "MnyNoOrgLbl"), QStringLiteral("1234567890"));
        EXPECT_EQ(control<QLineEdit>(window, "MnyCmitNoTxt")->text(), QStringLiteral("12345678"));
        auto *business = control<QCheckBox>(window, "MnySaupChk");
        EXPECT_TRUE(business->isChecked());
        EXPECT_FALSE(business->isEnabled());
        EXPECT_TRUE(control<QRadioButton>(window, "MnySelt1Opt")->isChecked());
        QLineEdit *box = numberBox(window);
        QTest::keyClick(box, Qt::Key_F7); // the tick of the receipt stays
        EXPECT_TRUE(business->isChecked());
        QTest::keyClick(box, Qt::Key_F8);
        EXPECT_TRUE(control<QRadioButton>(window, "MnySelt2Opt")->isChecked());
        EXPECT_EQ(giSetVanMoneyCancelChk, 1);
        // The first F8 went from 0 to 1. Two more presses end at 0 again, so the round has three
        // steps; a mere switch between two reasons would end at 1.
        QTest::keyClick(box, Qt::Key_F8);
        QTest::keyClick(box, Qt::Key_F8);
        EXPECT_EQ(giSetVanMoneyCancelChk, 0);
        QTest::keyClick(box, Qt::Key_F5);
        EXPECT_EQ(box->text(), QStringLiteral("1234567890"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_TRUE(openMoneyFrm(nullptr));
    EXPECT_EQ(giVanMoneyCancel, 1);
    // B2 stands where an approval has B1, and the amount loses its minus. The date 240115 and the
    // number 12345678 belong to the receipt being cancelled.
    EXPECT_EQ(requests(), QStringList {QStringLiteral("B2^01^10000^^240115^12345678^^^^^^30^M0")});
}

// The number is cut when the focus leaves the box: of the fourteen digits typed, 12345678901234,
// the first thirteen remain after Down. F1 then brings the focus back and F4 empties the box.
TEST_F(MoneyDialog, NumberCutToThirteenOnLeaving)
{
    zemtest::WindowDriver driver;
    driver.expect(QStringLiteral("MoneyFrm"), [](QWidget *window) {
        QLineEdit *box = numberBox(window);
        QTest::keyClicks(box, QStringLiteral("12345678901234"));
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(box->text(), QStringLiteral("1234567890123"));
        zemtest::pressKey(window, Qt::Key_F1);
        EXPECT_EQ(window->focusWidget(), box);
        QTest::keyClick(box, Qt::Key_F4);
        EXPECT_TRUE(box->text().isEmpty());
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_FALSE(openMoneyFrm(nullptr));
}

TEST_F(MoneyDialog, HelperApprovalIsNotKeptOnTheCustomer)
{
    // The customer starts without a number, so whatever storedBank() found at the end would have
    // come from this approval.
    addCustomer(QString());
    const auto helper = vantest::startHelper({});
    giSetVan = 1;
    zemtest::WindowDriver driver(15000);
    driver.expect(QStringLiteral("MoneyFrm"), [](QWidget *window) {
        QTest::keyClicks(numberBox(window), QStringLiteral("01012345678"));
        QTest::keyClick(numberBox(window), Qt::Key_Return);
        // Return has only started the request: the key call is back, the wait label is up, and the
        // dialog closes later, on the helper's answer.
        EXPECT_TRUE(control<QWidget>(window, "VanWaitLbl")->isVisible());
    });
    EXPECT_TRUE(openMoneyFrm(nullptr));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(mailbox("giSetVanMoneyNo"), QStringLiteral("01012345678"));
    EXPECT_EQ(mailbox("giSetVanMoneyExecute"), QStringLiteral("0"));
    EXPECT_EQ(giVanMoneyOk, 1);
    EXPECT_EQ(giSetVanMoneyDanID, QStringLiteral("HELPER01"));
    // Empty and not "?": the customer's row was found, and the number typed for this receipt was
    // not written to it.
    EXPECT_TRUE(storedBank().isEmpty());
}

// F3 asks for a number from the sign pad by way of the helper. The number only fills the box; the
// receipt itself is not requested, and Escape leaves the dialog.
TEST_F(MoneyDialog, SignPadNumberThroughTheHelper)
{
    const auto helper = vantest::startHelper({QStringLiteral("--mode"), QStringLiteral("approve")});
    giSetVan = 1;
    zemtest::WindowDriver driver(15000);
    driver.expect(QStringLiteral("MoneyFrm"), [](QWidget *window) {
        QTest::keyClick(numberBox(window), Qt::Key_F3);
        // The helper answers after F3 has returned, so the box is checked repeatedly until the
        // number is there.
        ASSERT_TRUE(zemtest::waitUntil(
            [window] { return numberBox(window)->text() == QStringLiteral("01012345678"); }));
        EXPECT_EQ(window->focusWidget(), control<QPushButton>(window, "ZemEnterBtn"));
        EXPECT_FALSE(control<QWidget>(window, "VanWaitLbl")->isVisible());
        QTest::keyClick(numberBox(window), Qt::Key_Escape);
    });
    EXPECT_FALSE(openMoneyFrm(nullptr));
    // The sign pad has an answer flag of its own, and it too is back at -1 once the number has
    // been taken.
    EXPECT_EQ(VanSignDanFlgGet(), -1);
}

// With SelectSignOnOff at 1 both ways to the sign pad, F3 and the button, must leave the box empty
// and the wait label hidden.
TEST_F(MoneyDialog, SignPadSwitchedOffDoesNothing)
{
    SelectSignOnOff = 1;
    giSetVan = 10;
    zemtest::WindowDriver driver;
    driver.expect(QStringLiteral("MoneyFrm"), [](QWidget *window) {
        QTest::keyClick(numberBox(window), Qt::Key_F3);
        QTest::mouseClick(control<QPushButton>(window, "MnySignBtn"), Qt::LeftButton);
        EXPECT_TRUE(numberBox(window)->text().isEmpty());
        EXPECT_FALSE(control<QWidget>(window, "VanWaitLbl")->isVisible());
        QTest::keyClick(numberBox(window), Qt::Key_Escape);
    });
    EXPECT_FALSE(openMoneyFrm(nullptr));
}

// The number comes without the helper here, with VanSignFrm allowed to open meanwhile. F3 returns
// with the number already in the box, so it can be read at once, unlike in the helper's case.
TEST_F(MoneyDialog, SignPadNumberFromThePad)
{
    giSetVan = 10;
    zem::giSetVanStandInDelay = 50;
    zem::gsSetSignPadStandIn = QStringLiteral("sign");
    zem::gsSetSignPadStandInNo = QStringLiteral("01098765432");
    zemtest::WindowDriver driver;
    driver.allow(QStringLiteral("VanSignFrm"));
    driver.expect(QStringLiteral("MoneyFrm"), [](QWidget *window) {
        QTest::keyClick(numberBox(window), Qt::Key_F3);
        EXPECT_EQ(numberBox(window)->text(), QStringLiteral("01098765432"));
        EXPECT_EQ(window->focusWidget(), control<QPushButton>(window, "ZemEnterBtn"));
        zemtest::pressKey(window, Qt::Key_Escape);
    });
    EXPECT_FALSE(openMoneyFrm(nullptr));
    // The number stays in the global even though Escape ended the dialog and no receipt was
    // approved.
    EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("01098765432"));
}

// An approval left in the mailbox is reported before the dialog appears, so MsgBox is expected
// ahead of MoneyFrm. It is logged once and its flag reset, which keeps it from being reported
// again.
TEST_F(MoneyDialog, LateReceiptApprovalFoundOnOpening)
{
    for (const auto &[name, value] : {std::pair {"giSetVanMoneyHab", "5000"},
             std::pair {"giSetVanMoneyCmitNo", "60000001"}, std::pair {"giVanMoneyDanFlg", "1"}})
        ASSERT_TRUE(SaveSetupValue(
            zem::SetupApplication, zem::SetupSection, QLatin1String(name), QLatin1String(value)));
    zemtest::WindowDriver driver;
    driver
        .expect(QStringLiteral("MsgBox"),
            [](QWidget *window) {
                const QString text = qobject_cast<QMessageBox *>(window)->text();
                EXPECT_TRUE(text.contains(QStringLiteral("60000001"))) << text.toStdString();
                zemtest::pressKey(window, Qt::Key_Return);
            })
        .expect(QStringLiteral("MoneyFrm"),
            [](QWidget *window) { QTest::keyClick(numberBox(window), Qt::Key_Escape); });
    EXPECT_FALSE(openMoneyFrm(nullptr));
    EXPECT_EQ(VanMoneyDanFlgGet(), -1);
    EXPECT_EQ(vantest::logRows(QStringLiteral("현금영수미처리")), 1);
}

// Ins leads through the supervisor's password to a receipt entered by hand, which counts as
// approved although neither agent nor helper runs.
TEST_F(MoneyDialog, ManualReceiptBehindTheSupervisorCode)
{
    zemtest::WindowDriver driver;
    driver
        .expect(QStringLiteral("MoneyFrm"),
            [](QWidget *window) {
                // Ins opens the password window before the key call comes back, so it is pressed
                // only after this action has returned.
                later([window] { QTest::keyClick(numberBox(window), Qt::Key_Insert); });
            })
        .expect(QStringLiteral("PassWordFrm"),
            [](QWidget *window) {
                zemtest::typeText(window, QStringLiteral("5218806"));
                QTest::mouseClick(control<QPushButton>(window, "ZemEnterBtn"), Qt::LeftButton);
            })
        .expect(QStringLiteral("VanMoneyEdtFrm"), [](QWidget *window) {
            for (const auto &[name, text] : {std::pair {"MnyNoTxt", "01012345678"},
                     std::pair {"MnyCmitNoTxt", "12345"}, std::pair {"MnyCmitDateTxt", "240115"}}) {
                auto *box = control<QLineEdit>(window, name);
                box->setFocus();
                QTest::keyClicks(box, QLatin1String(text));
            }
            QTest::mouseClick(control<QPushButton>(window, "ZemEnterBtn"), Qt::LeftButton);
        });
    EXPECT_TRUE(openMoneyFrm(nullptr));
    EXPECT_TRUE(driver.done());
    // KeyIn stands where an approval from the helper has HELPER01, which tells the two kinds
    // apart.
    EXPECT_EQ(giSetVanMoneyDanID, QStringLiteral("KeyIn"));
    EXPECT_EQ(giSetVanMoneyCmitNo, QStringLiteral("12345"));
    EXPECT_EQ(vantest::logRows(QStringLiteral("현금수기승인")), 1);
}

} // namespace
