/*
 * Checks the lookup lists at the level of their queries, with no window involved. Texts for the
 * three search boxes pass through buildLookupSearch, whose condition goes to readLookup, and the
 * returned rows are compared by key, by cell text and by colour. The fixture inserts goods,
 * customers and suppliers straight into their tables, and a test can also hand readLookup a ready
 * condition in place of a search. Preset conditions and the scale prefix are globals, so they are
 * set anew for each database test. The last test drops tables to see a failed read reported.
 */
#include "lookupdb.h"

#include "app/codelookup/logic/lookuplist.h"
#include "foundation/text.h"

#include <gtest/gtest.h>

using namespace zem::lookup;

namespace {

// Type 0 labels the numbers 4 to 50, so 3 and 51 on either side are blank. Type 2 has its own
// layout from 3 to 66 with a gap at 12: number 18 is Q in type 0 but ">" in type 2. Types 1, 3 and
// 4 give no label, even for numbers that have one elsewhere.
TEST(KeyListLabels, FollowTheKeyboardType)
{
    const struct
    {
        qint32 setKey;
        qint32 keyNo;
        const char *label;
    } cases[] = {
        {0, 4, "`"},
        {0, 16, "="},
        {0, 17, "\\"},
        {0, 18, "Q"},
        {0, 27, "P"},
        {0, 28, "["},
        {0, 30, "A"},
        {0, 40, "'"},
        {0, 41, "Z"},
        {0, 47, "M"},
        {0, 50, "/"},
        {0, 3, ""},
        {0, 51, ""},
        {2, 3, "'"},
        {2, 4, "\""},
        {2, 6, "@"},
        {2, 11, "\\"},
        {2, 18, ">"},
        {2, 22, "|"},
        {2, 25, "A"},
        {2, 36, "J"},
        {2, 54, "Z"},
        {2, 55, "/"},
        {2, 58, "("},
        {2, 61, "}"},
        {2, 66, "="},
        {2, 12, ""},
        {2, 67, ""},
        {1, 18, ""},
        {3, 25, ""},
        {4, 4, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyListKeyLabel(c.keyNo, c.setKey), QString::fromUtf8(c.label))
            << c.setKey << "/" << c.keyNo;
}

// The defaults let a test give only key, number and name. A null boxBarcode is stored as SQL NULL,
// while the other texts default to empty strings.
struct Goods
{
    qint64 key;
    qint64 no;
    const char *name;
    const char *kyg = "";
    const char *barcode = "";
    int tax = 0;
    int zeroTax = 0;
    int greyed = 0;
    const char *boxBarcode = nullptr;
};

class Lookups : public LookupDbTest
{
protected:
    void SetUp() override
    {
        LookupDbTest::SetUp();
        // These conditions are globals that outlive a test; one left over would narrow the list a
        // later test expects to see whole.
        gsGdsHelpWhere = {};
        gsCstHelpWhere = {};
        gsTrsHelpWhere = {};
    }

    // The prices are the same for all goods: 1500, 0 and 1200, which the column test expects back
    // as "1,500", "0" and "1,200".
    void addGoods(const Goods &g)
    {
        master().exec(QStringLiteral("Insert Into GdsCode (GcdKey, GcdNo, GcdName, GcdKyg, "
                                     "GcdBarcode, GcdBoxBarcode, GcdTax, GcdZTax, GcdMech, "
                                     "GcdMech2, GcdSalega, GcdPSel1) "
                                     "Values (?, ?, ?, ?, ?, ?, ?, ?, 1500, 0, 1200, ?)"),
            {g.key, g.no, QString::fromUtf8(g.name), QString::fromUtf8(g.kyg),
                QString::fromUtf8(g.barcode),
                g.boxBarcode ? QVariant(QString::fromUtf8(g.boxBarcode)) : QVariant(), g.tax,
                g.zeroTax, g.greyed});
    }

    // The degree is fixed at 4, which the list shows as VIP. A supplierKey of 0 leaves the
    // supplier cells empty, and a status of 1 puts the customer after those with 0 and colours the
    // row.
    void addCustomer(qint64 key, qint64 no, const char *name, const char *tel, const char *hp,
        qint64 supplierKey, const char *lastSale, int status = 0)
    {
        master().exec(QStringLiteral("Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdDegree, "
                                     "CcdTel, CcdHp, CcdTrsKey, CcdLpDate, CcdSss5) "
                                     "Values (?, ?, ?, 4, ?, ?, ?, ?, ?)"),
            {key, no, QString::fromUtf8(name), QString::fromUtf8(tel), QString::fromUtf8(hp),
                supplierKey, QString::fromUtf8(lastSale), status});
    }

    // An io of 1 makes the row appear in the supplier list; 2 keeps it out. The fixed business
    // number comes back from the list with hyphens added.
    void addSupplier(qint64 key, qint64 no, int io, const char *name, const char *tele1)
    {
        master().exec(QStringLiteral("Insert Into TrsCode (TcdKey, TcdIO, TcdNo, TcdName, "
                                     "TcdTele1, TcdSaupNo, TcdDegree) Values (?, ?, ?, ?, ?, "
                                     "'1234567890', 0)"),
            {key, io, no, QString::fromUtf8(name), QString::fromUtf8(tele1)});
    }

    // The key column of every row the search lists.
    QStringList search(
        LookupKind kind, const char *name, const char *second = "", const char *third = "")
    {
        // The texts are prepared with StrSqlSafeTrim before the search is built, which is where a
        // typed quote turns into a grave. A refused search is recorded with EXPECT because
        // googletest's ASSERT macros cannot be used in a function that returns a value.
        const LookupSearch s = buildLookupSearch(kind,
            {StrSqlSafeTrim(QString::fromUtf8(name)), StrSqlSafeTrim(QString::fromUtf8(second)),
                StrSqlSafeTrim(QString::fromUtf8(third))});
        EXPECT_EQ(s.status, LookupSearch::Ready) << name;
        return keys(readLookup(kind, s.condition));
    }

    static QStringList keys(const LookupList &list)
    {
        // A failed read has no rows either, so without this check a test that expects an empty
        // list would pass on a broken query.
        EXPECT_TRUE(list.ok);
        QStringList result;
        // The last cell holds the key padded to ten digits: 1001 becomes "0000001001".
        for (const LookupRow &row : list.rows)
            result << row.cells.last();
        return result;
    }
};

// Each word must occur somewhere in the name, and the texts of several boxes must all match: "깡"
// finds 1001 and 1002, and adding "75" leaves 1002. The two quoted names differ only in their
// quote signs and endings, so "it's", searched as "it`s", finds 1004 and not 1003. As a wildcard,
// "1%0" would have matched the "100" in both names.
TEST_P(Lookups, GoodsWordsMatchInAnyOrderIgnoringBlanks)
{
    addGoods({1001, 101, "새우 깡", "90g", "8801111111111"});
    addGoods({1002, 102, "감자깡", "75g", "8802222222222"});
    addGoods({1003, 103, "It's \"new\" 100%", "", "8803333333333"});
    addGoods({1004, 104, "It`s `new` 100 won", "", "8804444444444", 0, 0, 0, "8809999000010"});
    const QString shrimp = QStringLiteral("0000001001");
    const struct
    {
        const char *name, *kyg, *barcode;
        QStringList expected;
    } cases[] = {
        {"새우깡", "", "", {shrimp}}, {"깡 새우", "", "", {shrimp}},
        {"깡", "", "", {shrimp, QStringLiteral("0000001002")}},
        {"깡", "75", "", {QStringLiteral("0000001002")}},
        {"새우  깡", "", "", {shrimp}}, // the empty word matches every name
        {"it's", "", "", {QStringLiteral("0000001004")}}, // quotes are searched as graves
        {"\"new\"", "", "", {QStringLiteral("0000001004")}},
        {"100%", "", "", {QStringLiteral("0000001003")}},
        {"1%0", "", "", {}}, // typed signs are literal, not wildcards
        {"", "", "2222", {QStringLiteral("0000001002")}},
        {"", "", "9000", {QStringLiteral("0000001004")}}, // box barcodes are searched too
    };
    for (const auto &c : cases)
        EXPECT_EQ(search(LookupKind::Goods, c.name, c.kyg, c.barcode), c.expected) << c.name;
}

// The name needs more than one Latin letter, though a single Hangul syllable is enough, and the
// barcode needs four characters. Boxes count from 0, and a filled box that is too short refuses
// the whole search even when the others are long enough: "ab", "x", "1234" is sent back to box 1.
TEST_P(Lookups, ShortOrEmptyTextsAreRefusedWithTheirBox)
{
    const struct
    {
        const char *texts[3];
        LookupSearch::Status status;
        qint32 box;
    } cases[] = {
        {{"", "", ""}, LookupSearch::Empty, 0},
        {{"a", "", ""}, LookupSearch::TooShort, 0},
        {{"깡", "", ""}, LookupSearch::Ready, 0},
        {{"ab", "x", "1234"}, LookupSearch::TooShort, 1},
        {{"", "", "123"}, LookupSearch::TooShort, 2},
        {{"", "", "1234"}, LookupSearch::Ready, 0},
        {{"   ", "", ""}, LookupSearch::Empty, 0},
    };
    for (const auto &c : cases) {
        const LookupSearch s = buildLookupSearch(LookupKind::Goods,
            {StrSqlSafeTrim(QString::fromUtf8(c.texts[0])),
                StrSqlSafeTrim(QString::fromUtf8(c.texts[1])),
                StrSqlSafeTrim(QString::fromUtf8(c.texts[2]))});
        EXPECT_EQ(s.status, c.status) << c.texts[0] << "|" << c.texts[1] << "|" << c.texts[2];
        // The box only matters when there is one to go back to; the 0 in the Ready cases is a
        // filler.
        if (c.status != LookupSearch::Ready) {
            EXPECT_EQ(s.box, c.box) << c.texts[0] << "|" << c.texts[1] << "|" << c.texts[2];
        }
    }
}

// Each word becomes a bound value of its own, repeated or not, so 200 copies of one word reach the
// limit. Exactly 200 are accepted without the cut being flagged.
TEST_P(Lookups, MoreThanTwoHundredWordsSearchTheFirstTwoHundred)
{
    addGoods({1001, 101, "사과 배", "", "8801111111111"});
    QStringList words(200, QStringLiteral("사과"));
    LookupSearch s = buildLookupSearch(LookupKind::Goods, {words.join(u' '), {}, {}});
    EXPECT_FALSE(s.wordsCut);
    EXPECT_EQ(keys(readLookup(LookupKind::Goods, s.condition)).size(), 1);
    words << QStringLiteral("포도"); // word 201 would match nothing
    s = buildLookupSearch(LookupKind::Goods, {words.join(u' '), {}, {}});
    EXPECT_TRUE(s.wordsCut);
    EXPECT_EQ(s.condition.values.size(), 200);
    EXPECT_EQ(keys(readLookup(LookupKind::Goods, s.condition)).size(), 1);
}

TEST_P(Lookups, GroupNumbersNeverListedAndPresetConditionsStayBound)
{
    // 0, 10000 and 20000 are group numbers and stay out of the list. The keys are 5000 plus the
    // number, so 10001 and 29999 come back as 15001 and 34999.
    for (qint64 no : {0, 10000, 20000, 10001, 29999})
        addGoods({5000 + no, no, "라면", "", ""});
    EXPECT_EQ(keys(readLookup(LookupKind::Goods, {})),
        (QStringList {QStringLiteral("0000015001"), QStringLiteral("0000034999")}));
    // Asking for a group number by a preset condition finds nothing either: the exclusion applies
    // on top of the condition passed in.
    const zem::SqlCondition exact {QStringLiteral("A.GcdNo=?"), {10000}};
    EXPECT_TRUE(keys(readLookup(LookupKind::Goods, exact)).isEmpty());
    // As a bound value this is compared with the name as one text and matches nothing. Pasted into
    // the statement, its quotes would make a condition that is true for all rows.
    const zem::SqlCondition hostile {
        QStringLiteral("A.GcdName=?"), {QStringLiteral("x' Or '1'='1")}};
    EXPECT_TRUE(keys(readLookup(LookupKind::Goods, hostile)).isEmpty());
}

// The first barcode has 13 characters and starts with the prefix "21" set by the fixture, so its
// cell gets the scale colour; the second has the prefix but one character fewer. Tax 0 shows as
// 과세, tax 1 as 면세, and tax 1 with zeroTax 1 as 영세.
TEST_P(Lookups, GoodsRowsShowTheirColumnsAndColours)
{
    addGoods({1001, 10010001, "저울 상품", "kg", "2100001000000"});
    addGoods({1002, 10010002, "저울 아님", "", "210000100000", 1, 0});
    addGoods({1003, 10010003, "단종", "", "2100003000000", 1, 1, 1});
    master().exec(QStringLiteral("Insert Into GdsAbcd (GabKey, GabDegree) Values (1001, 'A')"));
    const LookupList list = readLookup(LookupKind::Goods, {});
    ASSERT_EQ(list.rows.size(), 3);
    EXPECT_EQ(list.rows[0].cells,
        (QStringList {QStringLiteral("0010010001"), QStringLiteral("2100001000000"),
            QStringLiteral("저울 상품"), QStringLiteral("kg"), QStringLiteral("과세"),
            QStringLiteral("A"), QStringLiteral("1,500"), QStringLiteral("0"),
            QStringLiteral("1,200"), QString(), QString(), QString(),
            QStringLiteral("0000001001")}));
    using Colors = QList<QPair<int, quint32>>;
    // Each pair is the index of a cell and its colour.
    EXPECT_EQ(list.rows[0].cellColors, (Colors {{1, ScaleBarcodeColor}}));
    EXPECT_FALSE(list.rows[0].hasRowColor);
    EXPECT_EQ(list.rows[1].cells[4], QStringLiteral("면세"));
    EXPECT_EQ(list.rows[1].cellColors, (Colors {{4, TaxFreeColor}})); // 12 characters: no scale
    EXPECT_EQ(list.rows[2].cells[4], QStringLiteral("영세"));
    EXPECT_TRUE(list.rows[2].hasRowColor);
    EXPECT_EQ(list.rows[2].rowColor, GreyRowColor);
}

TEST_P(Lookups, CustomerPhonesIgnoreStoredHyphensAndOrderByStatusAndLastSale)
{
    addSupplier(8800000101, 7, 1, "대한상사", "02-111-2222");
    addCustomer(301, 1, "김하나", "02-987-6543", "", 8800000101, "20240101");
    addCustomer(302, 2, "김두리", "", "010-1234-5678", 0, "20240301");
    addCustomer(303, 3, "김세나", "0212345678", "", 0, "", 1);
    // Status comes first, then the latest sale: 302 (20240301) before 301 (20240101), and 303 last
    // because its status is 1.
    EXPECT_EQ(search(LookupKind::Customers, "김"),
        (QStringList {QStringLiteral("0000000302"), QStringLiteral("0000000301"),
            QStringLiteral("0000000303")}));
    // Both phone columns are searched: 302 matches by its mobile number 010-1234-5678, 303 by its
    // telephone number 0212345678.
    EXPECT_EQ(search(LookupKind::Customers, "", "", "1234"),
        (QStringList {QStringLiteral("0000000302"), QStringLiteral("0000000303")}));
    // Hyphens are dropped from the stored number only. A typed one stays in the search text and
    // can match nothing.
    EXPECT_TRUE(search(LookupKind::Customers, "", "", "010-1234").isEmpty());
    EXPECT_EQ(search(LookupKind::Customers, "", "", "01012345678"),
        QStringList {QStringLiteral("0000000302")});

    // With the order above, row 1 is customer 301, the one with a supplier, and row 2 is the one
    // with status 1.
    const LookupList list = readLookup(LookupKind::Customers, {});
    ASSERT_EQ(list.rows.size(), 3);
    EXPECT_EQ(list.rows[1].cells.mid(0, 4),
        (QStringList {
            QStringLiteral("1"), QString(), QStringLiteral("김하나"), QStringLiteral("VIP")}));
    EXPECT_EQ(list.rows[1].cells.mid(8, 3),
        (QStringList {
            QStringLiteral("7"), QStringLiteral("대한상사"), QStringLiteral("20240101")}));
    EXPECT_EQ(list.rows[0].cells.mid(8, 2), (QStringList {QString(), QString()}));
    EXPECT_TRUE(list.rows[2].hasRowColor);

    // A condition from the opener is the whole Where clause.
    const zem::SqlCondition preset {QStringLiteral("A.CcdNo=?"), {3}};
    EXPECT_EQ(keys(readLookup(LookupKind::Customers, preset)),
        QStringList {QStringLiteral("0000000303")});
}

// The keys 8800000000 and 8800000001 are left out although their io is 1, and 8800000002 is left
// out for its io of 2. Only the fourth supplier remains, and its phone is found without the stored
// hyphens.
TEST_P(Lookups, SuppliersOnlyAndNeverTheReservedKeys)
{
    addSupplier(8800000000, 1, 1, "예약0", "");
    addSupplier(8800000001, 2, 1, "예약1", "");
    addSupplier(8800000002, 3, 2, "매출처", "");
    addSupplier(8800000003, 4, 1, "한빛유통", "031-555-0101");
    const LookupList list = readLookup(LookupKind::Suppliers, {});
    EXPECT_EQ(keys(list), QStringList {QStringLiteral("8800000003")});
    EXPECT_EQ(list.rows[0].cells[6], QStringLiteral("123-45-67890"));
    EXPECT_EQ(search(LookupKind::Suppliers, "", "", "5550101"),
        QStringList {QStringLiteral("8800000003")});
}

// A parameterised suite runs only once it is instantiated.
ZEM_DB_ENGINES(Lookups);

// A list that cannot be read tells so, with no rows.
TEST_P(Lookups, RefusedReadIsReported)
{
    addGoods({9001, 1001, "우유"});
    // KeyCode goes first, while GdsCode still stands, so the failure of the key list comes from
    // its own table.
    ASSERT_TRUE(QSqlQuery(MainCn).exec(QStringLiteral("Drop Table KeyCode")));
    EXPECT_FALSE(readKeyList(0).ok);
    ASSERT_TRUE(QSqlQuery(MainCn).exec(QStringLiteral("Drop Table GdsCode")));
    const LookupList list = readLookup(LookupKind::Goods, {});
    EXPECT_FALSE(list.ok);
    EXPECT_TRUE(list.rows.isEmpty());
}

} // namespace
