#include "store/sliprecords.h"

#include <gtest/gtest.h>

#include <set>

namespace {

template<class Record> std::set<QString> columnWords()
{
    std::set<QString> words;
    for (const auto &field : zem::recordLayout<Record>().fields)
        words.insert(QLatin1String(field.name));
    return words;
}

// Field words are unique within a record, so that loading by name is unambiguous.
TEST(SlipRecords, FieldWordsAreUnique)
{
    EXPECT_EQ(columnWords<ChitHead>().size(), 130u);
    EXPECT_EQ(columnWords<ChitLine>().size(), 44u);
    EXPECT_EQ(columnWords<PanMoneyCsRec>().size(), 70u);
    EXPECT_EQ(columnWords<TemDepsCsRec>().size(), 23u);
    EXPECT_EQ(columnWords<TemDataRec>().size(), 132u);
}

TEST(SlipRecords, ColumnNamesFollowTheFamilyPrefix)
{
    const auto &layout = zem::recordLayout<ChitHead>();
    const auto *table = layout.table("temchit");
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->prefix, "Wct");
    EXPECT_EQ(zem::columnName(*layout.field("Card2Msg3"), table->prefix), "WctCard2Msg3");
    // Joined fields keep their bare alias in every family.
    EXPECT_EQ(zem::columnName(*layout.field("CstEmail"), table->prefix), "CstEmail");
    EXPECT_EQ(layout.table("PanChit"), nullptr);
}

TEST(SlipRecords, LineClearEmptiesSlotsOneTo210AndLeavesSlotZero)
{
    for (ChitLine &line : gPanGodsCs) {
        line.GdsKey = Money::fromInt(7);
        line.GdsName = "x";
    }
    gPanChitCs.Hab = Money::fromInt(100);

    PanGodsCsClear();

    EXPECT_EQ(gPanGodsCs[0].GdsKey, Money::fromInt(7));
    EXPECT_EQ(gPanGodsCs[0].GdsName, "x");
    for (int slot = 1; slot <= ChitLineSlots; ++slot) {
        EXPECT_TRUE(gPanGodsCs[slot].GdsKey.isZero()) << slot;
        EXPECT_TRUE(gPanGodsCs[slot].GdsName.isEmpty()) << slot;
    }
    EXPECT_EQ(gPanChitCs.Hab, Money::fromInt(100)); // the head is not touched

    PanChitCsClear();
    EXPECT_TRUE(gPanChitCs.Hab.isZero());
    EXPECT_EQ(gPanGodsCs[0].GdsKey, Money::fromInt(7)); // nor the lines by a head clear
    gPanGodsCs[0] = ChitLine {};
}

TEST(SlipRecords, ClearsEmptyJoinedFieldsToo)
{
    gPanMoneyCs.Money = Money::fromInt(5000);
    gPanMoneyCs.CstName = "kim";
    gTemDataCs.TemMnyDps5WrtTime = "120000";
    gTemDataCs.PsnNo = 3;
    gTemDataCs.PsnName = "lee";

    PanMoneyCsClear();
    TemDataCsClear();

    EXPECT_TRUE(gPanMoneyCs.Money.isZero());
    EXPECT_TRUE(gPanMoneyCs.CstName.isEmpty());
    EXPECT_TRUE(gTemDataCs.TemMnyDps5WrtTime.isEmpty());
    EXPECT_EQ(gTemDataCs.PsnNo, 0);
    EXPECT_TRUE(gTemDataCs.PsnName.isEmpty());
}

TEST(SlipRecords, ClearColumnsKeepsTheJoinedFields)
{
    TemDataRec record;
    record.TemSss10 = 1;
    record.TemText3 = "returns";
    record.PsnNo = 9;
    record.PsnName = "park";

    zem::clearColumns(record);

    EXPECT_EQ(record.TemSss10, 0);
    EXPECT_TRUE(record.TemText3.isEmpty());
    EXPECT_EQ(record.PsnNo, 9);
    EXPECT_EQ(record.PsnName, "park");
}

} // namespace
