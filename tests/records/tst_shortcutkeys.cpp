/*
 * Checks that loading a shortcut key fills the key's record and, for a pack key, the array of its
 * items, each joined with its goods row. The fixture writes ten goods to an SQLite master
 * database, and each test adds key and item rows before loading. The result goes to globals that
 * keep earlier contents, so tests clear them where a zero has to prove that nothing was stored.
 */
#include "masterdb.h"

#include "records/shortcutkeys.h"

using zemtest::won;

namespace {

class ShortcutKeys : public zemtest::SqliteMasterTest
{
protected:
    void SetUp() override
    {
        SqliteMasterTest::SetUp();
        // Every value derives from the key, so a wrong join shows: goods 102 gets number 10010102
        // and prices 1020 and 918.
        for (qint64 key = 101; key <= 110; ++key) {
            GdsCodeRec rec;
            rec.GcdKey = won(key);
            rec.GcdNo = won(10010000 + key);
            rec.GcdName = QStringLiteral("상품%1").arg(key);
            rec.GcdKyg = QStringLiteral("1개");
            rec.GcdMech = won(key * 10);
            rec.GcdMech2 = won(key * 9);
            master().add(QStringLiteral("GdsCode"), rec);
        }
    }
    // The value is a QVariant so that a test can store NULL in it.
    void addKey(qint32 layout, qint32 no, QVariant value, qint64 goodsKey, qint32 pack)
    {
        master().exec(QStringLiteral("Insert Into KeyCode (KeySel, KeyNo, KeyValue, KeyGcdKey, "
                                     "GcdSss2) Values (?, ?, ?, ?, ?)"),
            {layout, no, value, qlonglong(goodsKey), pack});
    }
    void addItem(qint32 layout, qint32 no, qint32 place, qint64 goodsKey)
    {
        master().exec(QStringLiteral("Insert Into KeyCode2 (Key2Sel, Key2No, Key2Pack, "
                                     "Key2GcdKey) Values (?, ?, ?, ?)"),
            {layout, no, place, qlonglong(goodsKey)});
    }
};

TEST_F(ShortcutKeys, PackItemsLandAtTheirPlacesTwoToSixty)
{
    addKey(0, 5, 1, 101, 1);
    for (const auto &[place, goodsKey] :
        {std::pair {2, 102}, {5, 105}, {60, 106}, {1, 107}, {61, 108}, {0, 109}})
        addItem(0, 5, place, goodsKey);
    addItem(1, 5, 3, 110); // another keyboard layout

    ClearKeyCode();
    ClearKeyCode2();
    // The load returns 2 for a key with pack items, 1 for a key alone and 0 when there is none.
    ASSERT_EQ(LoadKeyCode(5), 2);
    EXPECT_EQ(gKeyCode.KeyGcdKey, won(101));
    EXPECT_EQ(gKeyCode.GdsName, QStringLiteral("상품101"));
    EXPECT_EQ(gKeyCode2[2].Key2GcdKey, won(102));
    EXPECT_EQ(gKeyCode2[2].GdsMech, won(1020));
    EXPECT_EQ(gKeyCode2[5].Key2Pack, 5);
    EXPECT_EQ(gKeyCode2[60].GdsKyg, QStringLiteral("1개"));
    // Items at 0 and 1 fall outside the range, and the one at 3 belongs to the other layout, so
    // these places stay zero.
    for (size_t place : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(6), size_t(59)})
        EXPECT_TRUE(gKeyCode2[place].Key2GcdKey.isZero()) << place;
}

TEST_F(ShortcutKeys, TwoItemsAtOnePlaceKeepTheLastRead)
{
    addKey(0, 6, 1, 101, 1);
    addItem(0, 6, 2, 104);
    addItem(0, 6, 2, 103);
    ASSERT_EQ(LoadKeyCode(6), 2);
    // Goods 104 was inserted first and still wins, so insertion order does not decide which is
    // read last.
    EXPECT_EQ(gKeyCode2[2].Key2GcdKey, won(104));
}

TEST_F(ShortcutKeys, PlainKeysAndMisses)
{
    addKey(0, 7, 1, 101, 1); // a pack key without items
    addKey(0, 8, 1, 999, 0); // goods without a row
    addKey(1, 9, 1, 101, 0); // layout 1 only
    addItem(0, 9, 2, 102);
    addKey(0, 10, QVariant(), 103, 0); // several rows for one key: the last one read stays
    addKey(0, 10, 2, 102, 0);
    addKey(0, 10, 1, 104, 0);

    EXPECT_EQ(LoadKeyCode(7), 1);
    EXPECT_EQ(LoadKeyCode(8), 1);
    // The key loads without its goods row: the goods key stays, while name and price come back
    // empty and zero.
    EXPECT_EQ(gKeyCode.KeyGcdKey, won(999));
    EXPECT_EQ(gKeyCode.GdsName, QString());
    EXPECT_TRUE(gKeyCode.GdsMech.isZero());

    ClearKeyCode();
    ClearKeyCode2();
    // The item of key 9 is in layout 0, but without a key row there it is not loaded either.
    EXPECT_EQ(LoadKeyCode(9), 0);
    EXPECT_TRUE(gKeyCode.KeyGcdKey.isZero());
    EXPECT_TRUE(gKeyCode2[2].Key2GcdKey.isZero());

    EXPECT_EQ(LoadKeyCode(10), 1);
    // The row with value 2 stays although it was inserted between the other two.
    EXPECT_EQ(gKeyCode.KeyGcdKey, won(102));
}

} // namespace
