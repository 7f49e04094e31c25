/*
 * Checks three small goods windows that talk to their callers through globals or arguments: a
 * barcode notice, the question whether a repeated item is merged, and the choice of goods from the
 * shortcut slots. Each test fills the inputs, registers an action with a WindowDriver, calls the
 * launcher and then looks at the texts collected and the answer left in a global. The texts are
 * collected inside the action, while the window is still there. Answer globals start from a value
 * no window gives, so one that was never written shows up as a failure.
 */
#include "foundation/runstate.h"
#include "foundation/shopsettings.h"
#include "masters/launchers.h"
#include "records/shortcutkeys.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using zemtest::control;
using zemtest::pressKey;
using zemtest::typeText;
using zemtest::WindowDriver;

namespace {

using Action = std::function<void(QWidget *)>;

// Keys go out in list order, so a key that closes the window belongs at the end of the list.
void pressAll(QWidget *window, const std::vector<int> &keys)
{
    for (int key : keys)
        pressKey(window, key);
}

TEST(GdsNewFrm, ShowsTitleCodeAndCount)
{
    // A count of zero leaves the label empty instead of showing [0].
    for (const auto &[count, countText] : {std::pair {0, ""}, {1, "[1]"}, {3, "[3]"}}) {
        WindowDriver driver;
        QStringList shown;
        driver.expect(u"GdsNewFrm"_qs, [&](QWidget *w) {
            shown << w->windowTitle() << control<QLabel>(w, "GdsTitleLbl")->text()
                  << control<QLabel>(w, "GdsBarcodeLbl")->text()
                  << control<QLabel>(w, "GdsCountLbl")->text();
            // Uses both ways of leaving: Escape for the count of 3, Return for the others.
            pressKey(w, count == 3 ? Qt::Key_Escape : Qt::Key_Return);
        });
        ShowGdsNewFrm(nullptr, u"상품 바코드 중복"_qs, u"8809999999994"_qs, count);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(shown,
            (QStringList {u"바코드 오류 확인"_qs, u"상품 바코드 중복"_qs, u"8809999999994"_qs,
                QString::fromLatin1(countText)}));
    }
}

TEST(GdsRepeateFrm, OnlyConfirmMerges)
{
    // Tab moves from confirm to cancel, so the same Enter key answers 1 before it and 0 after it.
    // Escape and closing the frame count as cancel.
    const struct
    {
        const char *what;
        Action act;
        qint32 answer;
    } cases[] = {
        {"Enter", [](QWidget *w) { pressKey(w, Qt::Key_Return); }, 1},
        {"pad Enter", [](QWidget *w) { pressKey(w, Qt::Key_Enter); }, 1},
        {"Tab then pad Enter",
            [](QWidget *w) {
                pressAll(w, {Qt::Key_Tab, Qt::Key_Enter});
            },
            0},
        {"Esc", [](QWidget *w) { pressKey(w, Qt::Key_Escape); }, 0},
        {"Tab then Enter",
            [](QWidget *w) {
                pressAll(w, {Qt::Key_Tab, Qt::Key_Return});
            },
            0},
        {"Esc on cancel",
            [](QWidget *w) {
                pressAll(w, {Qt::Key_Tab, Qt::Key_Escape});
            },
            0},
        {"click confirm",
            [](QWidget *w) {
                QTest::mouseClick(control<QPushButton>(w, "ZemEnterBtn"), Qt::LeftButton);
            },
            1},
        {"click cancel",
            [](QWidget *w) {
                QTest::mouseClick(control<QPushButton>(w, "ZemExitBtn"), Qt::LeftButton);
            },
            0},
        {"frame closed", [](QWidget *w) { w->close(); }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        gsGdsNewBarcode = u"2 : 8801234567893"_qs;
        giGdsRepLine = 1;
        gsGdsRepName = u"우유"_qs;
        gsGdsRepKyg = u"1L"_qs;
        gcGdsRepDanga = Money::fromInt(1500);
        // 7 is neither of the two answers, so a window that forgets to answer cannot pass.
        giGdsRepAns = 7;
        WindowDriver driver;
        QStringList shown;
        driver.expect(u"GdsRepeateFrm"_qs, [&](QWidget *w) {
            // The labels are read before the action, because the action ends the window.
            for (const char *name : {"GdsTitleLbl", "GdsBarcodeLbl", "GdsLineLbl", "GdsNameLbl",
                     "GdsKygLbl", "GdsPriceLbl"})
                shown << control<QLabel>(w, name)->text();
            c.act(w);
        });
        ShowGdsRepeateFrm(nullptr);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(giGdsRepAns, c.answer);
        EXPECT_EQ(shown,
            (QStringList {u"+ 상품 중복 합치기 +"_qs, u"2 : 8801234567893"_qs, u"1"_qs, u"우유"_qs,
                u"1L"_qs, u"1,500"_qs}));
    }
    // An empty price must be shown as 0 and not as a blank label; the other inputs are still those
    // of the last case.
    gcGdsRepDanga = Money();
    WindowDriver driver;
    QString price;
    driver.expect(u"GdsRepeateFrm"_qs, [&](QWidget *w) {
        price = control<QLabel>(w, "GdsPriceLbl")->text();
        pressKey(w, Qt::Key_Escape);
    });
    ShowGdsRepeateFrm(nullptr);
    EXPECT_EQ(price, u"0"_qs);
}

// Slot 1 lives in gKeyCode and the later ones in gKeyCode2 under their own number. Slot n from 2
// to 5 gets key 100 + n, price 100 * n and sale-day price 90 * n, so slot 2 has 102, 200 and 180.
// The slots after 5 stay empty.
class GdsSelectFrmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearKeyCode();
        ClearKeyCode2();
        gKeyCode.KeyGcdKey = Money::fromInt(101);
        gKeyCode.GdsName = u"우유"_qs;
        gKeyCode.GdsMech = Money::fromInt(1500);
        for (qint32 slot = 2; slot <= 5; ++slot) {
            gKeyCode2[size_t(slot)].Key2GcdKey = Money::fromInt(100 + slot);
            gKeyCode2[size_t(slot)].GdsName = u"상품%1"_qs.arg(slot);
            gKeyCode2[size_t(slot)].GdsKyg = u"1개"_qs;
            gKeyCode2[size_t(slot)].GdsMech = Money::fromInt(100 * slot);
            gKeyCode2[size_t(slot)].GdsMech2 = Money::fromInt(90 * slot);
        }
        giSaleDayOn = 0;
    }
    void TearDown() override
    {
        // The slots and the sale-day switch are globals, so they are emptied again for the tests
        // that follow.
        ClearKeyCode();
        ClearKeyCode2();
        giSaleDayOn = 0;
    }
};

TEST_F(GdsSelectFrmTest, ChoiceByKeysAndByMouse)
{
    // The selection starts on slot 1, so Right twice gives slot 3 and key 103, while Left lands on
    // an empty slot. Choosing an empty slot, by key or by mouse, keeps the window open, and Escape
    // then answers 0.
    const struct
    {
        const char *what;
        Action act;
        qint64 key;
    } cases[] = {
        {"Enter on slot 1", [](QWidget *w) { pressKey(w, Qt::Key_Return); }, 101},
        {"Right twice",
            [](QWidget *w) {
                pressAll(w, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Return});
            },
            103},
        {"digit picks the row",
            [](QWidget *w) {
                typeText(w, u"4"_qs);
                pressKey(w, Qt::Key_Return);
            },
            104},
        {"empty slot stays open, then Esc",
            [](QWidget *w) {
                pressAll(w, {Qt::Key_Left, Qt::Key_Return});
                EXPECT_TRUE(w->isVisible());
                pressKey(w, Qt::Key_Escape);
            },
            0},
        {"click a name",
            [](QWidget *w) {
                QTest::mouseClick(control<QPushButton>(w, "GdsName05Cmd"), Qt::LeftButton);
            },
            105},
        {"click an empty name, then Esc",
            [](QWidget *w) {
                QTest::mouseClick(control<QPushButton>(w, "GdsName41Cmd"), Qt::LeftButton);
                EXPECT_TRUE(w->isVisible());
                pressKey(w, Qt::Key_Escape);
            },
            0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // 999 belongs to no slot, which tells a cancelled choice, 0, from an answer never written.
        gcGdsSelectKey = Money::fromInt(999);
        WindowDriver driver;
        driver.expect(u"GdsSelectFrm"_qs, c.act);
        ShowGdsSelectFrm(nullptr);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(gcGdsSelectKey, Money::fromInt(c.key));
    }
}

// With the sale day on, slot 2 shows 90 * 2 = 180 instead of 200. Slot 1 was given no sale-day
// price and keeps its 1,500. An empty slot shows neither caption nor price.
TEST_F(GdsSelectFrmTest, SlotsShowCaptionsAndPrices)
{
    giSaleDayOn = 1;
    WindowDriver driver;
    QStringList texts;
    QColor saleDayColour;
    driver.expect(u"GdsSelectFrm"_qs, [&](QWidget *w) {
        texts << w->windowTitle() << control<QPushButton>(w, "GdsName02Cmd")->text()
              << control<QLabel>(w, "GdsPrice02Lbl")->text()
              << control<QLabel>(w, "GdsPrice01Lbl")->text()
              << control<QPushButton>(w, "GdsName06Cmd")->text()
              << control<QLabel>(w, "GdsPrice06Lbl")->text()
              << control<QLabel>(w, "GdsGroup3Lbl")->text();
        saleDayColour = control<QLabel>(w, "GdsPrice02Lbl")->palette().color(QPalette::WindowText);
        pressKey(w, Qt::Key_Escape);
    });
    ShowGdsSelectFrm(nullptr);
    EXPECT_EQ(texts,
        (QStringList {u"단축키 선택 작업"_qs, u"상품2 1개"_qs, u"180"_qs, u"1,500"_qs, QString(),
            QString(), u"그룹#3 ( F3, Home ) 21~30"_qs}));
    // The sale-day price also stands out by its magenta text.
    EXPECT_EQ(saleDayColour, QColor(255, 0, 255));
}

} // namespace
