/*
 * Checks the slip records through their layouts, which list the fields by name, so that a loop can
 * compare whole records without spelling out each member. The tests cover three things in turn:
 * names and prefixes, what the clear functions empty and keep, and which fields each copy takes
 * over. Stored columns and joined lookup fields are treated differently throughout, since a lookup
 * carries no prefix and survives clearColumns. Some tests write to the global records and have to
 * undo what the clears leave behind.
 */
#include "store/sliprecords.h"

#include "records/panchit.h"
#include "records/panmoney.h"
#include "support/recordcopy.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A set drops repeats, so a name used twice makes the size fall short of the number of fields.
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
    // A field added to or taken from a record changes its number here. For ChitHead, 130 is the
    // 120 stored columns and ten lookups such as CstName.
    EXPECT_EQ(columnWords<ChitHead>().size(), 130u);
    EXPECT_EQ(columnWords<ChitLine>().size(), 44u);
    EXPECT_EQ(columnWords<PanMoneyCsRec>().size(), 70u);
    EXPECT_EQ(columnWords<TemDepsCsRec>().size(), 23u);
    EXPECT_EQ(columnWords<TemDataRec>().size(), 132u);
}

TEST(SlipRecords, ColumnNamesFollowTheFamilyPrefix)
{
    const auto &layout = zem::recordLayout<ChitHead>();
    // Asked for in small letters although the table is written TemChit elsewhere, so the search
    // has to ignore case.
    const auto *table = layout.table("temchit");
    // Stops the test here on null, since the next lines read through the pointer.
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->prefix, "Wct");
    EXPECT_EQ(zem::columnName(*layout.field("Card2Msg3"), table->prefix), "WctCard2Msg3");
    // Joined fields keep their bare alias in every family.
    EXPECT_EQ(zem::columnName(*layout.field("CstEmail"), table->prefix), "CstEmail");
    // The start of a name is not enough: PanChitCs belongs to this record, PanChit does not.
    EXPECT_EQ(layout.table("PanChit"), nullptr);
}

TEST(SlipRecords, LineClearEmptiesSlotsOneTo210AndLeavesSlotZero)
{
    // Fills slot zero as well, so that the test can see it being spared.
    for (ChitLine &line : gPanGodsCs) {
        line.GdsKey = Money::fromInt(7);
        line.GdsName = "x";
    }
    gPanChitCs.Hab = Money::fromInt(100);

    PanGodsCsClear();

    EXPECT_EQ(gPanGodsCs[0].GdsKey, Money::fromInt(7));
    EXPECT_EQ(gPanGodsCs[0].GdsName, "x");
    // The end is inclusive because the slots count from 1, which gives the array one element more
    // than ChitLineSlots.
    for (int slot = 1; slot <= ChitLineSlots; ++slot) {
        EXPECT_TRUE(gPanGodsCs[slot].GdsKey.isZero()) << slot;
        EXPECT_TRUE(gPanGodsCs[slot].GdsName.isEmpty()) << slot;
    }
    EXPECT_EQ(gPanChitCs.Hab, Money::fromInt(100)); // the head is not touched

    PanChitCsClear();
    EXPECT_TRUE(gPanChitCs.Hab.isZero());
    EXPECT_EQ(gPanGodsCs[0].GdsKey, Money::fromInt(7)); // nor the lines by a head clear
    // Neither clear empties slot zero, so the test does it, or the value 7 would stay in the
    // global array.
    gPanGodsCs[0] = ChitLine {};
}

TEST(SlipRecords, ClearsEmptyJoinedFieldsToo)
{
    gPanMoneyCs.Money = Money::fromInt(5000);
    // A lookup that a read fills from the customer master. It must go with the columns, or the
    // next slip could show the wrong customer.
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

    // Narrower than the clear functions above: it empties the stored columns only, so PsnNo and
    // PsnName keep their values.
    zem::clearColumns(record);

    EXPECT_EQ(record.TemSss10, 0);
    EXPECT_TRUE(record.TemText3.isEmpty());
    EXPECT_EQ(record.PsnNo, 9);
    EXPECT_EQ(record.PsnName, "park");
}

// Each copy of a sale head, or of its money slip, takes over exactly its fields, each from
// the field it stands for; the rest of the copy is the caller's to fill. (The older-format
// head and summary are checked through their fills, with the sale.)
// Each card block reads its own numbered fields, all of them, and writes back only those.
TEST(SlipRecords, CardBlockTakesItsOwnNumberedFields)
{
    // The fields hold different values, so one read from the wrong place shows up.
    const ChitHead head = zemtest::distinctRecord<ChitHead>(1);
    // The block number is not always at the end: for block 2 the last three become Card2Msg1,
    // Card2Msg2 and Card2Msg3.
    const QStringList parts {QStringLiteral("Card%1"), QStringLiteral("CardNo%1"),
        QStringLiteral("CardDate%1"), QStringLiteral("CdGubun%1"), QStringLiteral("CmitNo%1"),
        QStringLiteral("CmitDate%1"), QStringLiteral("CdComNo%1"), QStringLiteral("CdComName%1"),
        QStringLiteral("GamyNo%1"), QStringLiteral("DanNo%1"), QStringLiteral("CdKey%1"),
        QStringLiteral("CdSign%1"), QStringLiteral("CdSel%1"), QStringLiteral("Card%1Msg1"),
        QStringLiteral("Card%1Msg2"), QStringLiteral("Card%1Msg3")};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ChitHead rebuilt;
        // Takes the block out of the full head and puts it into an empty one, which tests reading
        // and writing together.
        zem::setCardBlock(rebuilt, n, zem::cardBlock(head, n));
        QStringList own;
        for (const QString &part : parts)
            own << part.arg(n);
        const ChitHead empty;
        for (const auto &field : zem::recordLayout<ChitHead>().fields) {
            const QString name = QLatin1String(field.name);
            // The sixteen fields of block n must equal the source and all others must be empty, so
            // both a forgotten field and one written too many fail.
            const QString wanted = zemtest::fieldText(own.contains(name) ? head : empty, field.name);
            EXPECT_EQ(zemtest::fieldText(rebuilt, field.name), wanted) << field.name;
        }
    }
    // Blocks run from 1 to 3, and a number beyond them gives an empty block.
    EXPECT_EQ(zem::cardBlock(head, 4).CardNo, QString());
}

TEST(SlipRecords, HeadCopiesTakeOverTheirFieldsAndNoOthers)
{
    using zemtest::wrongCopies;
    const ChitHead head = zemtest::distinctRecord<ChitHead>(1);
    const PanMoneyCsRec money = zemtest::distinctRecord<PanMoneyCsRec>(1001);

    ChitLine line;
    zem::copyHeadFields(head, line);
    // Each pair names the source field first and the field of the copy second. An empty text means
    // that no field is wrong.
    EXPECT_EQ(wrongCopies(head, line,
                  {{"Year", "Year"}, {"Mon", "Mon"}, {"Day", "Day"}, {"Date", "Date"},
                      {"ChtNo", "ChtNo"}},
                  true),
        "");

    PanMoneyCsRec slip;
    zem::copyHeadFields(head, slip);
    EXPECT_EQ(wrongCopies(head, slip,
                  {{"Year", "Year"}, {"Mon", "Mon"}, {"Day", "Day"}, {"Date", "Date"},
                      {"ChtNo", "ChtNo"}, {"PosNo", "PosNo"}, {"PsnKey", "PsnKey"},
                      {"CstKey", "CstKey"}, {"TrsKey", "TrsKey"}, {"Hab", "Hab"},
                      {"WrtDate", "WrtDate"}, {"WrtTime", "WrtTime"}},
                  true),
        "");

    PanChitRec key;
    zem::copyHeadKey(head, key);
    EXPECT_EQ(wrongCopies(head, key,
                  {{"Year", "PctYear"}, {"Mon", "PctMon"}, {"Day", "PctDay"}, {"Date", "PctDate"},
                      {"ChtNo", "PctChtNo"}},
                  true),
        "");

    DlvChitRec delivery;
    zem::copyHeadFields(head, delivery);
    // The delivery number comes from BdlChtNo and not from ChtNo, while the date is still that of
    // the head. NTax goes to DlvNtx, so the target names cannot be formed by just adding the
    // prefix.
    EXPECT_EQ(wrongCopies(head, delivery,
                  {{"Year", "DlvYear"}, {"Mon", "DlvMon"}, {"Day", "DlvDay"}, {"Date", "DlvDate"},
                      {"BdlChtNo", "DlvChtNo"}, {"PosNo", "DlvPosNo"}, {"PsnKey", "DlvPsnKey"},
                      {"Hab", "DlvHab"}, {"Money", "DlvMoney"}, {"Card", "DlvCard"},
                      {"Tax", "DlvTax"}, {"Gum", "DlvGum"}, {"Buga", "DlvBuga"}, {"NTax", "DlvNtx"},
                      {"ZTax", "DlvZTax"}, {"WrtDate", "DlvWrtDate"}, {"WrtTime", "DlvWrtTime"}},
                  true),
        "");

    PanMoneyRec row;
    zem::copyHeadFields(money, row);
    EXPECT_EQ(wrongCopies(money, row,
                  {{"Year", "PmoYear"}, {"Mon", "PmoMon"}, {"Day", "PmoDay"}, {"Date", "PmoDate"},
                      {"ChtNo", "PmoChtNo"}, {"PosNo", "PmoPosNo"}, {"PsnKey", "PmoPsnKey"},
                      {"Buga", "PmoBuga"}, {"NTax", "PmoNtx"}, {"WrtDate", "PmoWrtDate"},
                      {"WrtTime", "PmoWrtTime"}},
                  true),
        "");
}

} // namespace
