/*
 * Checks the list of goods bound to shortcut keys, first as read by readKeyList and then in its
 * window. The fixture stores the same bindings for the keyboard types 0, 1 and 2, so the type in
 * use changes the labels but not the goods. The window takes its type from giSetKey and leaves the
 * chosen goods key in gcKeyListKey.
 */
#include "app/codelookup/keylistfrm.h"
#include "app/codelookup/launchers.h"
#include "app/codelookup/logic/lookuplist.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "lookupdriving.h"
#include "records/masterdb.h"
#include "support/windowdriver.h"

#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace zem::lookup;
using zemtest::control;
using zemtest::pressKey;

namespace {

class KeyList : public LookupDbTest
{
protected:
    void SetUp() override
    {
        LookupDbTest::SetUp();
        // A skip or failure in the base SetUp only returns from that function, so it has to be
        // checked here before rows are inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        giSetKey = 0;
        addGoods(9001, 10010001, "우유", "2100001000000", 0);
        addGoods(9002, 10010002, "빵", "8801234567890", 1800);
        // Key 18 is stored before key 5, so the ascending order in the list does not come from the
        // order of insertion. The binding to goods 9999 has no goods row and is not listed, which
        // leaves two rows of three.
        for (qint32 type : {0, 1, 2}) {
            addKey(type, 18, 9001, 0);
            addKey(type, 5, 9002, 1);
            addKey(type, 30, 9999, 0); // goods item gone
        }
    }
    void TearDown() override
    {
        // The window test sets type 2, which would otherwise stay on for later tests.
        giSetKey = 0;
        LookupDbTest::TearDown();
    }
    // The first price is fixed at 0 and only the second varies.
    void addGoods(qint64 key, qint64 no, const char *name, const char *barcode, int mech2)
    {
        master().exec(QStringLiteral("Insert Into GdsCode (GcdKey, GcdNo, GcdName, GcdKyg, "
                                     "GcdBarcode, GcdMech, GcdMech2) "
                                     "Values (?, ?, ?, '1L', ?, 0, ?)"),
            {key, no, QString::fromUtf8(name), QString::fromUtf8(barcode), mech2});
    }
    // A pack of 1 shows as ○ in the third cell, and 0 leaves that cell empty.
    void addKey(qint32 type, qint32 keyNo, qint64 goodsKey, qint32 pack)
    {
        master().exec(QStringLiteral("Insert Into KeyCode (KeySel, KeyNo, KeyValue, KeyGcdKey, "
                                     "GcdSss2) Values (?, ?, 0, ?, ?)"),
            {type, keyNo, goodsKey, pack});
    }
};

// The first cell is 1000 plus the key number, so keys 5 and 18 give 1005 and 1018 in each type.
// Type 1 has no labels, yet its keys are still listed.
TEST_P(KeyList, ListsBoundKeysOfTheTypeInUse)
{
    const struct
    {
        qint32 setKey;
        const char *label18;
    } cases[] = {{0, "Q"}, {2, ">"}, {1, ""}};
    for (const auto &c : cases) {
        const LookupList list = readKeyList(c.setKey);
        ASSERT_TRUE(list.ok);
        ASSERT_EQ(list.rows.size(), 2) << c.setKey;
        EXPECT_EQ(list.rows[0].cells,
            (QStringList {QStringLiteral("1005"), KeyListKeyLabel(5, c.setKey), QStringLiteral("○"),
                QStringLiteral("0010010002"), QStringLiteral("8801234567890"), QStringLiteral("빵"),
                QStringLiteral("1L"), QStringLiteral("0"), QStringLiteral("1,800"),
                QStringLiteral("0000009002")}))
            << c.setKey;
        EXPECT_EQ(list.rows[1].cells.mid(0, 3),
            (QStringList {QStringLiteral("1018"), QString::fromUtf8(c.label18), QString()}));
        // A second price of 0 is left blank, unlike the first price, which shows "0".
        EXPECT_EQ(list.rows[1].cells[8], QString()); // no second price
        using Colors = QList<QPair<int, quint32>>;
        EXPECT_EQ(list.rows[1].cellColors, (Colors {{4, ScaleBarcodeColor}}));
    }
}

TEST_P(KeyList, WindowTakesTheGoodsKeyOrLeavesNothing)
{
    giSetKey = 2;
    // Taking comes first, so gcKeyListKey still holds 9001 when the second window opens, and the
    // zero expected after Esc shows that the old answer was cleared.
    for (const bool take : {true, false}) {
        zemtest::WindowDriver driver;
        driver.expect(QStringLiteral("KeyListFrm"), [take](QWidget *w) {
            whenLoaded(w, [w, take] {
                EXPECT_EQ(w->windowTitle(), QStringLiteral("단축키 상품 조회"));
                auto *list = control<QTableView>(w, "vaSpread1");
                EXPECT_EQ(list->model()->rowCount(), 2);
                EXPECT_EQ(list->model()->index(1, 1).data().toString(), QStringLiteral(">"));
                // Moves to the second row, key 18 with goods 9001; the first row holds goods 9002.
                QTest::keyClick(list, Qt::Key_Down);
                pressKey(w, take ? Qt::Key_Return : Qt::Key_Escape);
            });
        });
        ShowKeyListFrm(nullptr);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(gcKeyListKey, take ? Money::fromInt(9001) : Money()) << take;
    }
}

ZEM_DB_ENGINES(KeyList);

} // namespace
