// The payment window's keys, without a database: go-to keys, the POS keypad, the card
// box's Esc, the check boxes, the cheque inquiry and cancel; with one, an amount refused.
#include "app/common/openers.h"
#include "app/common/ui.h"
#include "desktop/focusrule.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "payment/cashfrm.h"
#include "sale/customerdisplay.h"
#include "store/sliprecords.h"
#include "support/windowdriver.h"
#include "van/common/vantranrec.h"

#include "../../sale/savefixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using zemtest::WindowDriver;
using zemtest::control;
using zemtest::pressKey;
using zemtest::typeText;

namespace {

// As the program starts: the window under a closed dialog is activated again.
void keepWindowsActive()
{
    static const bool kept = [] {
        zem::ui::keepWindowsActive(*qApp);
        return true;
    }();
    (void)kept;
}

class CashWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRunState();
        zem::resetShopSettings();
        zem::resetVanTran();
        DisplayCstClear();
        PanChitCsClear();
        PanMoneyCsClear();
        gPanChitCs.Hab = Money::fromInt(10000);
        gPanChitCs.Money = Money::fromInt(10000);
        giCashMode = 0;
        giSetPrint = 5;
    }
    void TearDown() override { zem::windowOpeners() = {}; }

    QString text(QWidget *w, const char *box) { return control<QLineEdit>(w, box)->text(); }
    // F2 and the amount typed over what the card box offers, then Enter.
    static void payByCard(QWidget *w, const QString &amount)
    {
        pressKey(w, Qt::Key_F2);
        control<QLineEdit>(w, "ZemCardTxt")->selectAll();
        typeText(w, amount);
        pressKey(w, Qt::Key_Return);
    }
};

TEST_F(CashWindow, KeysMoveBetweenTheTenders)
{
    giSetKey = 2;
    int inquiries = 0;
    zem::windowOpeners().SupyoFrm = [&](QWidget *) {
        ++inquiries;
        return false;
    };
    WindowDriver driver;
    driver.expect(QStringLiteral("CashFrm"), [&](QWidget *w) {
        EXPECT_EQ(control<QLabel>(w, "ZemTitleLbl")->text(), "계산하기");
        EXPECT_EQ(control<QLabel>(w, "ZemChtNoLbl")->text(), "000000");
        EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "ZemRecvTxt"));
        typeText(w, QStringLiteral("4."));
        EXPECT_EQ(text(w, "ZemRecvTxt"), "4000") << "the keypad's point is three zeros";
        pressKey(w, Qt::Key_F2);
        EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "ZemCardTxt"));
        EXPECT_EQ(text(w, "ZemCardTxt"), "6,000") << "what is still owed";
        EXPECT_EQ(text(w, "ZemSendTxt"), "");
        pressKey(w, Qt::Key_Escape);
        EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "ZemRecvTxt"));
        EXPECT_EQ(text(w, "ZemCardTxt"), "") << "Esc drops the card";
        EXPECT_EQ(text(w, "ZemSendTxt"), "-6,000");
        pressKey(w, Qt::Key_F5);
        EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "ZemCSobiTxt"));
        EXPECT_EQ(text(w, "ZemCSobiTxt"), "10,000") << "the cash due becomes in-house use";
        pressKey(w, Qt::Key_F11);
        EXPECT_TRUE(control<QCheckBox>(w, "ZemMoneyChk")->isChecked());
        pressKey(w, Qt::Key_F12);
        EXPECT_TRUE(control<QCheckBox>(w, "ZemPrintNotChk")->isChecked());
        pressKey(w, Qt::Key_F4); // credit sale: nothing
        EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "ZemCSobiTxt"));
        pressKey(w, Qt::Key_Home);
        EXPECT_EQ(inquiries, 1);
        EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "ZemWriteBtn"));
        EXPECT_EQ(text(w, "ZemSendTxt"), "");
        pressKey(w, Qt::Key_Escape);
    });
    CashFrm window;
    window.exec();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(giCashMode, 0) << "cancelled";
}

TEST_F(CashWindow, ApprovedCardKeepsTheWindowOpen)
{
    zem::windowOpeners().CardFrm = [](QWidget *) {
        giVanCardOk = 1;
        giSetVanCardCmitNo = QStringLiteral("A123");
        giSetVanCardComName = QStringLiteral("국민카드");
        return true;
    };
    WindowDriver driver;
    driver.expect(QStringLiteral("CashFrm"), [&](QWidget *w) {
        // No database here: the approval cannot be kept with the recovery slip, and the
        // cashier is told so.
        QString told;
        WindowDriver notice;
        notice.expect(QStringLiteral("MsgBox"), [&told](QWidget *box) {
            told = static_cast<QMessageBox *>(box)->text();
            pressKey(box, Qt::Key_Return);
        });
        payByCard(w, QStringLiteral("6000"));
        EXPECT_TRUE(notice.done());
        EXPECT_EQ(told, "* 승인내역 보관 오류발생 - 결제를 마치거나 승인을 취소하세요 !");
        EXPECT_FALSE(control<QLineEdit>(w, "ZemCardTxt")->isEnabled());
        EXPECT_EQ(control<QLabel>(w, "CardCmit1Lbl")->text(), "A123");
        EXPECT_EQ(control<QLabel>(w, "CardName1Lbl")->text(), "국민카드");
        EXPECT_EQ(text(w, "ZemSendTxt"), "-4,000");
        pressKey(w, Qt::Key_F1);
        pressKey(w, Qt::Key_Escape); // to the Write button
        pressKey(w, Qt::Key_Escape); // cancel: refused
        EXPECT_TRUE(w->isVisible());
        w->close();
        EXPECT_TRUE(w->isVisible());
        // Left open on purpose: the test ends the window itself.
        static_cast<CashFrm *>(w)->Unload();
    });
    CashFrm window;
    window.exec();
    EXPECT_TRUE(driver.done());
}

// A card refused in its box: the card amount drops out and the focus is on "취소" where the
// cashier sees it, in the window that has the keyboard again.
TEST_F(CashWindow, RefusedCardLeavesTheFocusOnCancel)
{
    keepWindowsActive();
    zem::windowOpeners().CardFrm = [](QWidget *parent) {
        // The card dialog as it closes on a screen without a window manager.
        QDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("CardFrm"));
        QTimer::singleShot(0, &dialog, [&dialog] {
            QApplication::setActiveWindow(nullptr);
            dialog.reject();
        });
        dialog.exec();
        giVanCardOk = 0;
        return false;
    };
    WindowDriver driver;
    driver.expect(QStringLiteral("CashFrm"), [&](QWidget *w) {
        payByCard(w, QStringLiteral("6000"));
        EXPECT_EQ(text(w, "ZemCardTxt"), "");
        EXPECT_EQ(text(w, "ZemSendTxt"), "-10,000");
        EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "ZemExitBtn"));
        EXPECT_TRUE(zemtest::waitUntil([w] { return w->isActiveWindow(); }));
        pressKey(w, Qt::Key_Return); // cancel
    });
    CashFrm window;
    window.exec();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(giCashMode, 0) << "cancelled";
}

// The total and the cash due are the figures the cashier reads out: shown enabled, never
// typed into; a click on either hands the focus to the received-cash caption.
TEST_F(CashWindow, TotalAndCashDueReadClearlyAndPassTheFocusOn)
{
    WindowDriver driver;
    driver.expect(QStringLiteral("CashFrm"), [&](QWidget *w) {
        for (const char *name : {"ZemHabTxt", "ZemInMoneyTxt"}) {
            auto *box = control<QLineEdit>(w, name);
            EXPECT_TRUE(box->isEnabled()) << name;
            EXPECT_EQ(box->text(), "10,000") << name;
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "ZemRecvBtn")) << name;
            EXPECT_EQ(box->text(), "10,000") << name;
        }
        for (const char *name : {"ZemSendTxt", "ZemMoneyTxt", "ZemOisangTxt", "ZemCoinTxt"})
            EXPECT_FALSE(control<QLineEdit>(w, name)->isEnabled()) << name;
        pressKey(w, Qt::Key_Escape);
        EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "ZemRecvTxt"));
        pressKey(w, Qt::Key_Escape); // to the Write button
        pressKey(w, Qt::Key_Escape); // cancel
    });
    CashFrm window;
    window.exec();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(giCashMode, 0) << "cancelled";
}

// An amount beyond the limit, typed or scanned into a tender box, is refused with a message;
// the focus is back in that box, its text selected, so the digits typed next go there, and
// Enter on 기록 then writes the sale.
TEST_F(CashWindow, AmountOverTheLimitIsTypedAgainInItsBox)
{
    const auto db = savetest::openSetup(savetest::Setup::Offline);
    ASSERT_TRUE(db);
    keepWindowsActive();
    giSetPrint = 0; // no receipt, nor its question
    giSetPrintMenu = 1;
    const struct
    {
        const char *name;
        Qt::Key goTo; // into the box
        const char *box;
        const char *refused;
        int entersToWrite; // from the box to 기록
        const char *stored; // the column of the amount typed again
    } cases[] = {
        {"received, typed", Qt::Key_F1, "ZemRecvTxt", "1000000000", 1, "PctRGum"},
        {"received, scanned", Qt::Key_F1, "ZemRecvTxt", "8801000000012", 1, "PctRGum"},
        {"in-house use", Qt::Key_F5, "ZemCSobiTxt", "1000000000", 2, "PctCSobi"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        savetest::buildSale({1}, 9999);
        giCashMode = 0;
        QStringList told;
        WindowDriver driver;
        driver.expect(QStringLiteral("CashFrm"), [&](QWidget *w) {
            auto *box = control<QLineEdit>(w, c.box);
            pressKey(w, c.goTo);
            ASSERT_EQ(w->focusWidget(), box);
            box->selectAll();
            WindowDriver notice;
            notice.expect(QStringLiteral("MsgBox"), [&told](QWidget *message) {
                told << static_cast<QMessageBox *>(message)->text();
                pressKey(message, Qt::Key_Return);
            });
            typeText(w, QString::fromLatin1(c.refused));
            pressKey(w, Qt::Key_Return);
            EXPECT_TRUE(notice.done());
            EXPECT_TRUE(zemtest::waitUntil([w] { return w->isActiveWindow(); }));
            EXPECT_EQ(w->focusWidget(), box);
            EXPECT_EQ(box->selectedText(), box->text());
            typeText(w, QStringLiteral("10000"));
            EXPECT_EQ(box->text(), "10000") << "the digits typed next";
            for (int enter = 0; enter < c.entersToWrite; ++enter)
                pressKey(w, Qt::Key_Return);
            EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "ZemWriteBtn"));
            pressKey(w, Qt::Key_Return);
        });
        CashFrm window;
        window.exec();
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(told, QStringList {QStringLiteral("* 입력금액 한도초과 !")});
        EXPECT_EQ(giCashMode, 1) << "written";
        EXPECT_EQ(savetest::money(PosCn,
                      QStringLiteral("Select %1 From PanChitCs Where PctYear<>0 And PctChtNo=?")
                          .arg(QLatin1String(c.stored)),
                      {gPanChitCs.ChtNo}),
            Money::fromInt(10000));
    }
}

} // namespace
