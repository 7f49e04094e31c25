/*
 * Drives the card dialog through its keys and checks both ends of it: what the window shows, and
 * what reaches the agent's log, the settings mailbox and the card globals. Each test sets the
 * sale's globals and queues its window answers before openCardFrm, because that call returns only
 * when the dialog has closed. The sign of giSetVanCardHab decides between approval and cancel.
 * Tests that start agent() find the request in its log, while those that start the helper find it
 * in the mailbox.
 */
#include "dialogtest.h"

#include "cardwindows/dialogs/cardfrm.h"
#include "cardwindows/dialogs/tenderdialogs.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/customerdisplay.h"
#include "sale/slipchecks.h"
#include "support/windowdriver.h"
#include "van/common/mailbox.h"
#include "van/common/vantranrec.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dialogtest::labelText;
using dialogtest::later;
using dialogtest::mailbox;
using dialogtest::won;
using zemtest::control;

// The dialog opens with the focus on this box, and it takes Return, Escape and the function keys
// as well as digits, so it gets most of the keys in these tests.
QLineEdit *instalmentBox(QWidget *window)
{
    return control<QLineEdit>(window, "CardGbnTxt");
}

// Adds nothing to the shared fixture; it gives the card tests a suite name of their own.
class CardDialog : public dialogtest::TenderTest
{
};

// Runs a whole approval against the agent: instalments typed, Return pressed, then the request
// text, the result globals and the split of the amount checked.
TEST_F(CardDialog, ApprovalThroughTheAgent)
{
    const auto running = agent();
    giSetVanCardHab = won(15000);
    zemtest::WindowDriver driver;
    // Named without an action: VanCardFrm may come up during the request, while CardFrm is the
    // window that has to appear and gets the keys.
    driver.allow(QStringLiteral("VanCardFrm"));
    driver.expect(QStringLiteral("CardFrm"), [](QWidget *window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("카드승인 (승인)"));
        EXPECT_EQ(labelText(window, "CardGumLbl"), QStringLiteral("승인금액"));
        EXPECT_EQ(control<QLineEdit>(window, "CardGumTxt")->text(), QStringLiteral("15,000"));
        EXPECT_FALSE(control<QLabel>(window, "KzMsgLbl")->isVisible()); // KICC has no Kakao Pay
        QLineEdit *box = instalmentBox(window);
        EXPECT_EQ(window->focusWidget(), box);
        // Only digits are taken; 123 goes out as its last two digits.
        QTest::keyClicks(box, QStringLiteral("1a2-3"));
        EXPECT_EQ(box->text(), QStringLiteral("123"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_TRUE(openCardFrm(nullptr));
    EXPECT_TRUE(driver.done());
    // The fields are separated by ^: D1, an empty one, the amount without its comma, then the
    // instalments. The 123 left in the box arrives here as 23.
    EXPECT_EQ(requests(), QStringList {QStringLiteral("D1^^15000^23^^^^^^^^30^M0^^")});
    EXPECT_EQ(giVanCardOk, 1);
    EXPECT_EQ(giVanCardResult, 1);
    EXPECT_EQ(giSetVanCardHalbu, 23);
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234"));
    EXPECT_FALSE(giSetVanCardCmitNo.isEmpty());
    // Supply value and tax were derived for the opener, who left them 0.
    EXPECT_EQ(giSetVanCardGum, won(13636));
    EXPECT_EQ(giSetVanCardBuga, won(1364));
}

// A decline must not close the window. Its code and message are shown, the focus is back on the
// instalments, and Return sends the request once more. Escape then leaves, so openCardFrm gives
// false and giVanCardOk is 0.
TEST_F(CardDialog, DeclineStaysOpenAndSendsAgainOnEnter)
{
    const auto running
        = agent({QStringLiteral("--mode"), QStringLiteral("decline"), QStringLiteral("--code"),
            QStringLiteral("8001"), QStringLiteral("--message"), QStringLiteral("한도초과")});
    giSetVanCardHab = won(30000);
    zemtest::WindowDriver driver;
    driver.allow(QStringLiteral("VanCardFrm"));
    driver.expect(QStringLiteral("CardFrm"), [](QWidget *window) {
        QLineEdit *box = instalmentBox(window);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(labelText(window, "CardCheckCodeLbl"), QStringLiteral("8001"));
        EXPECT_EQ(labelText(window, "CardCheckMsg1Lbl"), QStringLiteral("한도초과"));
        EXPECT_EQ(window->focusWidget(), box);
        // Nothing was typed, yet the box reads 00 after the first request, and both requests carry
        // the same 00.
        EXPECT_EQ(box->text(), QStringLiteral("00"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(window->isVisible());
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_FALSE(openCardFrm(nullptr));
    EXPECT_TRUE(driver.done());
    // Two equal entries show that the second Return reached the agent too; the window alone could
    // not tell, as it would show the same code and message either way.
    EXPECT_EQ(requests(),
        QStringList({QStringLiteral("D1^^30000^00^^^^^^^^30^M0^^"),
            QStringLiteral("D1^^30000^00^^^^^^^^30^M0^^")}));
    EXPECT_EQ(giVanCardOk, 0);
}

// The agent gives no answer here, so the wait itself has to end the request. The dialog then shows
// -9 with the timeout text and stays open until Escape, as after a decline.
TEST_F(CardDialog, SilentAgentEndsAsADeclineTheCashierSees)
{
    // Held in a variable so that it lasts to the end of the test; a temporary would be gone before
    // the dialog opens and waits.
    const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
    const auto running = agent({QStringLiteral("--mode"), QStringLiteral("silent")});
    giSetVanCardHab = won(15000);
    zemtest::WindowDriver driver(8000);
    driver.allow(QStringLiteral("VanCardFrm"));
    driver.expect(QStringLiteral("CardFrm"), [](QWidget *window) {
        QTest::keyClick(instalmentBox(window), Qt::Key_Return);
        EXPECT_EQ(labelText(window, "CardCheckCodeLbl"), QStringLiteral("-9"));
        EXPECT_EQ(labelText(window, "CardCheckMsg2Lbl"), QStringLiteral("응답시간 초과"));
        zemtest::pressKey(window, Qt::Key_Escape);
    });
    EXPECT_FALSE(openCardFrm(nullptr));
    EXPECT_TRUE(driver.done());
}

// A negative amount opens the dialog as a cancel. Number, date and instalments of the earlier
// approval are set beforehand; the dialog shows them, keeps the instalments at 12 whatever is
// typed, and sends them along.
TEST_F(CardDialog, CancelShowsTheApprovalAndKeepsItsInstalments)
{
    const auto running = agent();
    giSetVanCardHab = won(-240000);
    giSetVanCardHalbu = 12;
    // A stored number beginning with "Z" is a plain card cancel on KICC.
    giSetVanCardNo = QStringLiteral("Z949094******1234");
    giSetVanCardOrgCmitNo = QStringLiteral("0077");
    giSetVanCardOrgCmitDate = QStringLiteral("240115");
    zemtest::WindowDriver driver;
    driver.allow(QStringLiteral("VanCardFrm"));
    driver.expect(QStringLiteral("CardFrm"), [](QWidget *window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("카드승인 (취소)"));
        EXPECT_EQ(labelText(window, "CardGumLbl"), QStringLiteral("취소금액"));
        EXPECT_EQ(
            control<QLineEdit>(window, "CardNoTxt")->text(), QStringLiteral("Z949094******1234"));
        EXPECT_EQ(control<QLineEdit>(window, "CardCmitNoTxt")->text(), QStringLiteral("0077"));
        EXPECT_EQ(control<QLineEdit>(window, "CardCmitDateTxt")->text(), QStringLiteral("240115"));
        EXPECT_TRUE(labelText(window, "KzTitleLbl").isEmpty());
        QLineEdit *box = instalmentBox(window);
        EXPECT_EQ(box->text(), QStringLiteral("12"));
        // Nothing can be typed, and F5 chooses no Kakao Pay in a cancel.
        QTest::keyClicks(box, QStringLiteral("3"));
        QTest::keyClick(box, Qt::Key_F5);
        EXPECT_EQ(box->text(), QStringLiteral("12"));
        EXPECT_TRUE(labelText(window, "KzTitleLbl").isEmpty());
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_TRUE(openCardFrm(nullptr));
    EXPECT_EQ(giVanCardCancel, 1);
    EXPECT_EQ(giSetVanKaKaoZero, 0);
    // The amount goes out without its minus, as 240000, and D4 stands where an approval has D1.
    // After it come the 12 instalments, then the date 240115 and the number 0077 of the approval
    // being cancelled.
    EXPECT_EQ(requests().join(u'\n').toStdString(), "D4^^240000^12^240115^0077^^^^^^30^M0^^");
}

// Follows a barcode payment through the helper. F6 and then F5 show that the later choice replaces
// the earlier one; Return opens the scan window, and the scanned code travels on in the mailbox
// with the amount.
TEST_F(CardDialog, KakaoPayScannedAndSentThroughTheHelper)
{
    giSetVan = 5;
    const auto helper = vantest::startHelper({QStringLiteral("--delay"), QStringLiteral("50")});
    giSetVanCardHab = won(60000);
    zemtest::WindowDriver driver(15000);
    driver
        .expect(QStringLiteral("CardFrm"),
            [](QWidget *window) {
                EXPECT_TRUE(control<QLabel>(window, "KzMsgLbl")->isVisible());
                // Return opens KzScanFrm before the key call comes back, so the keys have to wait
                // until this action has returned. Otherwise the driver would still be busy here
                // when the scan window needs its answer.
                later([window] {
                    QLineEdit *box = instalmentBox(window);
                    QTest::keyClick(box, Qt::Key_F6);
                    EXPECT_EQ(labelText(window, "KzTitleLbl"), QStringLiteral("제로페이"));
                    QTest::keyClick(box, Qt::Key_F5);
                    EXPECT_EQ(labelText(window, "KzTitleLbl"), QStringLiteral("카카오페이"));
                    QTest::keyClick(box, Qt::Key_Return);
                });
            })
        .expect(QStringLiteral("KzScanFrm"),
            [](QWidget *window) {
                EXPECT_EQ(window->windowTitle(), QStringLiteral("QR바코드스캔"));
                EXPECT_EQ(
                    labelText(window, "ZemTitleLbl"), QStringLiteral("카카오페이 바코드 스캔"));
                auto *scan = control<QLineEdit>(window, "BarScanTxt");
                EXPECT_EQ(window->focusWidget(), scan);
                // Typed with a space at each end, while the mailbox value checked below has none:
                // the spaces are dropped on the way.
                QTest::keyClicks(scan, QStringLiteral(" 2812345678901234 "));
                QTest::keyClick(scan, Qt::Key_Return);
            })
        // Back in the card dialog, which closes on the helper's approval.
        .expect(QStringLiteral("CardFrm"), [](QWidget *) {});
    EXPECT_TRUE(openCardFrm(nullptr));
    EXPECT_TRUE(driver.done());
    // The request as the helper read it.
    EXPECT_EQ(mailbox("giSetVanCardExecute"), QStringLiteral("0"));
    // 1 is the choice made by F5; F6 would leave 2, as the next test shows.
    EXPECT_EQ(mailbox("giSetVanKaKaoZero"), QStringLiteral("1"));
    EXPECT_EQ(mailbox("giSetVanKakaoZeroBar"), QStringLiteral("2812345678901234"));
    EXPECT_EQ(mailbox("giSetVanKakaoZeroHab"), QStringLiteral("60000"));
    // With no instalments typed the mailbox holds a plain 0, where the agent's request text has
    // 00.
    EXPECT_EQ(mailbox("giSetVanCardHalbu"), QStringLiteral("0"));
    EXPECT_EQ(mailbox("giSetDspCashSignOnOff"), QStringLiteral("1"));
    // The answer flag is back at -1 once the result has been read. A 1 left here would make the
    // next opening report this approval as a late one.
    EXPECT_EQ(VanCardDanFlgGet(), -1);
    // In helper mode the signature request stays for the display.
    EXPECT_EQ(SignAsk, 1);
    EXPECT_EQ(giVanCardOk, 1);
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234"));
    // The barcode is kept for a later cancel of this approval.
    EXPECT_EQ(KzbBarsGet(1, giSetVanCardCmitDate, giSetVanCardCmitNo),
        QStringLiteral("2812345678901234"));
}

// Leaving the scan window without a barcode has to end in a message and bring the cashier back to
// the card dialog. That is why CardFrm is expected twice, before the scan and after the message.
TEST_F(CardDialog, ScanLeftEmptySendsNothing)
{
    giSetVan = 10;
    giTicRun = 1; // no helper runs: a request posted would stay in the mailbox
    giSetVanCardHab = won(20000);
    zemtest::WindowDriver driver;
    driver
        .expect(QStringLiteral("CardFrm"),
            [](QWidget *window) {
                later([window] {
                    QLineEdit *box = instalmentBox(window);
                    QTest::keyClick(box, Qt::Key_F6);
                    QTest::keyClick(box, Qt::Key_Return);
                });
            })
        .expect(QStringLiteral("KzScanFrm"),
            [](QWidget *window) {
                auto *scan = control<QLineEdit>(window, "BarScanTxt");
                QTest::keyClick(scan, Qt::Key_Return); // empty: the window stays
                EXPECT_TRUE(window->isVisible());
                QTest::keyClick(scan, Qt::Key_Escape);
            })
        .expect(QStringLiteral("MsgBox"),
            [](QWidget *window) {
                EXPECT_EQ(qobject_cast<QMessageBox *>(window)->text(),
                    QStringLiteral("* 바코드스캔이 잘못되었습니다 !"));
                EXPECT_EQ(window->windowTitle(), QStringLiteral("확인"));
                zemtest::pressKey(window, Qt::Key_Return);
            })
        .expect(QStringLiteral("CardFrm"),
            [](QWidget *window) { QTest::keyClick(instalmentBox(window), Qt::Key_Escape); });
    EXPECT_FALSE(openCardFrm(nullptr));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(VanCardDanFlgGet(), -1);
    // Giving up the scan does not undo the choice made with F6.
    EXPECT_EQ(giSetVanKaKaoZero, 2);
}

// Checks the limit from both sides: 50000 asks for no signature and 50001 does. The third amount,
// -50001, shows that a cancel is judged by its size and not by its sign.
TEST_F(CardDialog, SignatureAskedFromFiftyThousandAndOneWon)
{
    const auto helper = vantest::startHelper({});
    giSetVan = 1;
    for (const auto &[amount, asked] :
        {std::pair {50000, 0}, std::pair {50001, 1}, std::pair {-50001, 1}}) {
        SCOPED_TRACE(amount);
        // The dialog opens three times in one test, so the results of the previous round are
        // cleared before the next amount is set.
        zem::resetVanTran();
        giSetVanCardHab = won(amount);
        // Set in each round, though only -50001 is a cancel that has an earlier approval to refer
        // to.
        giSetVanCardOrgCmitNo = QStringLiteral("12345678");
        giSetVanCardOrgCmitDate = QStringLiteral("240115");
        // 7 is neither of the expected values, so a dialog that left SignAsk untouched would fail
        // in the 50000 round too, where a starting 0 would hide it.
        SignAsk = 7;
        // A new driver for each round, so that its one expectation is met by the window of that
        // round.
        zemtest::WindowDriver driver(15000);
        driver.expect(QStringLiteral("CardFrm"),
            [](QWidget *window) { QTest::keyClick(instalmentBox(window), Qt::Key_Return); });
        EXPECT_TRUE(openCardFrm(nullptr));
        EXPECT_EQ(SignAsk, asked);
        EXPECT_EQ(mailbox("giSetDspCashSignOnOff"), QString::number(asked));
        EXPECT_EQ(
            mailbox("giSetVanCardExecute"), amount < 0 ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// The mailbox holds an answered approval of 15000 while the new sale is for 7000. Opening the
// dialog has to report the old approval first, log it, and then go on with the new amount.
TEST_F(CardDialog, LateApprovalFoundOnOpeningIsShownAndLogged)
{
    // A helper answer to a request given up earlier waits in the mailbox.
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("giSetVanCardHab"), QStringLiteral("15000")));
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("giSetVanCardCmitNo"), QStringLiteral("50000009")));
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("giSetVanCardNo"), QStringLiteral("9490941234567890")));
    // This flag marks the values above as an answer that still waits to be read.
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("giVanCardDanFlg"), QStringLiteral("1")));
    giSetVanCardHab = won(7000);
    zemtest::WindowDriver driver;
    driver
        .expect(QStringLiteral("MsgBox"),
            [](QWidget *window) {
                const QString text = qobject_cast<QMessageBox *>(window)->text();
                EXPECT_TRUE(text.contains(QStringLiteral("50000009"))) << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("15,000")));
                zemtest::pressKey(window, Qt::Key_Return);
            })
        .expect(QStringLiteral("CardFrm"), [](QWidget *window) {
            // 7,000 shows that the 15000 read from the mailbox did not replace the amount of the
            // new sale.
            EXPECT_EQ(control<QLineEdit>(window, "CardGumTxt")->text(), QStringLiteral("7,000"));
            zemtest::pressKey(window, Qt::Key_Escape);
        });
    EXPECT_FALSE(openCardFrm(nullptr));
    EXPECT_TRUE(driver.done());
    // Taken off the mailbox, so the same approval is not reported again on the next opening.
    EXPECT_EQ(VanCardDanFlgGet(), -1);
    EXPECT_EQ(vantest::logRows(QStringLiteral("카드승인미처리")), 1);
    const QString detail = vantest::logDetail(QStringLiteral("카드승인미처리"));
    EXPECT_TRUE(detail.contains(QStringLiteral("50000009")));
    // The log row names the approval but must not give away the card: these are the last ten
    // digits of the number stored above.
    EXPECT_FALSE(detail.contains(QStringLiteral("1234567890")));
}

// Ins leads through the supervisor's password to an approval entered by hand, with neither agent
// nor helper running. A wrong code is tried first, so two password windows are expected before the
// entry window.
TEST_F(CardDialog, ManualApprovalBehindTheSupervisorCode)
{
    // The 7 typed as the company number below matches EcdNo of this row, and the company name
    // checked at the end comes from its EcdName.
    QSqlQuery query(MainCn);
    ASSERT_TRUE(query.exec(QStringLiteral(
        "Insert Into ExtCode (EcdIO, EcdKey, EcdNo, EcdName) Values (401, 1, 7, '국민카드')")));
    giSetVanCardHab = won(15000);
    zemtest::WindowDriver driver;
    driver
        .expect(QStringLiteral("CardFrm"),
            [](QWidget *window) {
                later([window] {
                    // This call returns only when the password window it opened has closed, so the
                    // second Ins below starts a fresh attempt.
                    QTest::keyClick(instalmentBox(window), Qt::Key_Insert);
                    // The wrong code opened nothing: Ins again.
                    QTest::keyClick(instalmentBox(window), Qt::Key_Insert);
                });
            })
        .expect(QStringLiteral("PassWordFrm"),
            [](QWidget *window) {
                zemtest::typeText(window, QStringLiteral("1111"));
                QTest::mouseClick(control<QPushButton>(window, "ZemEnterBtn"), Qt::LeftButton);
            })
        .expect(QStringLiteral("PassWordFrm"),
            [](QWidget *window) {
                zemtest::typeText(window, QStringLiteral("5218806"));
                QTest::mouseClick(control<QPushButton>(window, "ZemEnterBtn"), Qt::LeftButton);
            })
        .expect(QStringLiteral("VanCardEdtFrm"), [](QWidget *window) {
            const auto fill = [window](const char *name, const QString &text) {
                auto *box = control<QLineEdit>(window, name);
                // Each box gets the focus before its keys and Return after them, as when a cashier
                // fills in the window from field to field.
                box->setFocus();
                QTest::keyClicks(box, text);
                QTest::keyClick(box, Qt::Key_Return);
            };
            fill("CardNoTxt", QStringLiteral("9490941234567890"));
            fill("CardCmitNoTxt", QStringLiteral("30012345"));
            fill("CardCmitDateTxt", QStringLiteral("240115"));
            fill("CardComNoTxt", QStringLiteral("7"));
            QTest::mouseClick(control<QPushButton>(window, "ZemEnterBtn"), Qt::LeftButton);
        });
    EXPECT_TRUE(openCardFrm(nullptr));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(giVanCardOk, 1);
    // KeyIn in the message field tells an approval entered by hand from one that was received.
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("KeyIn"));
    EXPECT_EQ(giSetVanCardComName, QStringLiteral("국민카드"));
    // The whole number was typed, but its last eight digits must not stay readable in the global.
    EXPECT_FALSE(giSetVanCardNo.contains(QStringLiteral("34567890")));
    EXPECT_EQ(vantest::logRows(QStringLiteral("카드수기승인")), 1);
}

// F12 has to work wherever the focus is, so it is pressed once in the instalments, which sets the
// tick, and once on the Enter button, which clears it. Nothing is sent, as Escape closes the
// dialog, and openCardFrm gives false.
TEST_F(CardDialog, SignPadBoxToggledByF12)
{
    giSetVanCardHab = won(1000);
    zemtest::WindowDriver driver;
    driver.expect(QStringLiteral("CardFrm"), [](QWidget *window) {
        auto *check = control<QCheckBox>(window, "CardSignNotChk");
        EXPECT_EQ(check->text(), QStringLiteral("F12 : 사인패드 사용안함 (X)"));
        QTest::keyClick(instalmentBox(window), Qt::Key_F12);
        EXPECT_TRUE(check->isChecked());
        // From a button too; F1 there brings the focus back to the instalments.
        auto *enter = control<QPushButton>(window, "ZemEnterBtn");
        // Down moves the focus from the instalments to the Enter button, where the next F12 is
        // pressed.
        QTest::keyClick(instalmentBox(window), Qt::Key_Down);
        EXPECT_EQ(window->focusWidget(), enter);
        QTest::keyClick(enter, Qt::Key_F12);
        EXPECT_FALSE(check->isChecked());
        QTest::keyClick(enter, Qt::Key_F1);
        EXPECT_EQ(window->focusWidget(), instalmentBox(window));
        QTest::keyClick(instalmentBox(window), Qt::Key_Escape);
    });
    EXPECT_FALSE(openCardFrm(nullptr));
}

} // namespace
