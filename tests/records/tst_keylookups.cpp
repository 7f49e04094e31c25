#include "masterdb.h"

#include "records/keylookups.h"

using zemtest::won;

namespace {

struct GoodsRow
{
    qint64 key;
    qint64 no;
    const char *unit;
    const char *box = "";
    const char *middleBox = "";
    const char *bigBox = "";
};

// Goods and barcodes that the cases below look up.
const GoodsRow goodsRows[] = {
    {101, 10010001, "8801234567890"},
    {102, 10010002, "", "8801234567890"}, // box barcode of another item
    {103, 10010003, "8805555555555", "8805555555555"}, // unit and box alike
    {104, 10010004, "8809999"}, // the first 7 of a 13-digit scan
    {105, 10010005, "8807777000000"}, // those 7 followed by six zeros
    {106, 10010006, "12345678"}, // 8 characters
    {107, 10010007, "123456789"}, // 9
    {108, 10010008, "1234567"}, // 7
    {109, 10010009, "", "", "", "ABCD5678"},
};

class KeyLookups : public zemtest::MasterDbTest
{
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const GoodsRow &row : goodsRows) {
            GdsCodeRec rec;
            rec.GcdKey = won(row.key);
            rec.GcdNo = won(row.no);
            rec.GcdBarcode = QString::fromLatin1(row.unit);
            rec.GcdBoxBarcode = QString::fromLatin1(row.box);
            rec.GcdMBoxBarcode = QString::fromLatin1(row.middleBox);
            rec.GcdBBoxBarcode = QString::fromLatin1(row.bigBox);
            master().add(QStringLiteral("GdsCode"), rec);
        }
        const struct
        {
            const char *barcode;
            QVariant kind;
            qint64 key;
        } barRows[] = {
            {"1111", 0, 201}, {"1111", 0, 201}, {"2222", 1, 202}, {"2222", 0, 203},
            {"8809999", 0, 204}, {"8807777000000", 0, 205}, {"22223333", 0, 206}, {"3333", 0, 208},
            {"3333", QVariant(), 207}, // no kind: sorts first on both engines
        };
        for (const auto &bar : barRows)
            master().exec(QStringLiteral("Insert Into BarCode (BarBarcode, BarGubun, BarGdsKey) "
                                         "Values (?, ?, ?)"),
                {QString::fromLatin1(bar.barcode), bar.kind, qlonglong(bar.key)});
    }

    void useGoodsTable() { giSetZemRbar = 1; }
};

struct BarcodeCase
{
    const char *scan;
    qint32 mode;
    qint32 count;
    qint64 key;
};

TEST_P(KeyLookups, BarcodeInTheGoodsTable)
{
    useGoodsTable();
    const BarcodeCase cases[] = {
        {"8801234567890", 0, 2, 102}, // unit of one, box of another: the higher number wins
        {"8805555555555", 0, 1, 103}, // one row although two columns match
        {"8801234567890 ", 0, 2, 102}, // trailing blanks do not count
        {"ABCD5678", 0, 1, 109}, // big-box barcode
        {"8809999123456", 0, 0, 0},
        {"8809999123456", 1, 1, 104},
        {"8809999123456", 2, 0, 0},
        {"8807777123456", 2, 1, 105},
        {"8807777123456", 1, 0, 0},
        {"nothing", 0, 0, 0},
    };
    for (const BarcodeCase &c : cases) {
        FindGdsKeyByBarcode(QString::fromLatin1(c.scan), c.mode);
        EXPECT_EQ(giFindCnt, c.count) << c.scan << " mode " << c.mode;
        EXPECT_EQ(gcFindKey, won(c.key)) << c.scan << " mode " << c.mode;
    }
}

TEST_P(KeyLookups, BarcodeInTheBarCodeTableWhileOnline)
{
    const BarcodeCase cases[] = {
        {"1111", 0, 2, 201}, // two rows for one item count twice
        {"2222", 0, 2, 202}, // ordered by kind, then key
        {"3333", 0, 2, 208}, // a kind of NULL sorts first
        {"8809999123456", 1, 1, 204}, // mode terms apply to BarBarcode
        {"8807777123456", 2, 1, 205},
        {"8801234567890", 0, 0, 0}, // the goods table's barcodes are not searched
    };
    for (const BarcodeCase &c : cases) {
        FindGdsKeyByBarcode(QString::fromLatin1(c.scan), c.mode);
        EXPECT_EQ(giFindCnt, c.count) << c.scan;
        EXPECT_EQ(gcFindKey, won(c.key)) << c.scan;
    }
}

TEST_P(KeyLookups, OfflineSearchesTheGoodsTableWhateverTheSetting)
{
    FindGdsKeyByBarcode(QStringLiteral("1111"), 0);
    EXPECT_EQ(giFindCnt, 2);
    OnOffLineSel = 2;
    FindGdsKeyByBarcode(QStringLiteral("1111"), 0);
    EXPECT_EQ(giFindCnt, 0);
    FindGdsKeyByBarcode(QStringLiteral("8805555555555"), 0);
    EXPECT_EQ(giFindCnt, 1);
    EXPECT_EQ(gcFindKey, won(103));
}

TEST_P(KeyLookups, EightCharacterPrefix)
{
    useGoodsTable();
    const struct
    {
        const char *prefix;
        qint32 count;
        qint64 key;
    } cases[] = {
        {"1234", 1, 106}, // not the 9- or 7-character barcodes
        {"12345678", 1, 106},
        {"123456789", 0, 0},
        {"ABCD", 1, 109}, // any of the four columns
        {"abcd", 0, 0}, // letter case counts, on both engines
        {"12%4", 0, 0}, // pattern characters are plain text
        {"9", 0, 0},
    };
    for (const auto &c : cases) {
        FindGdsKeyByBarcode8(QString::fromLatin1(c.prefix));
        EXPECT_EQ(giFindCnt, c.count) << c.prefix;
        EXPECT_EQ(gcFindKey, won(c.key)) << c.prefix;
    }
    giSetZemRbar = 0;
    FindGdsKeyByBarcode8(QStringLiteral("2222"));
    EXPECT_EQ(giFindCnt, 1);
    EXPECT_EQ(gcFindKey, won(206));
}

TEST_P(KeyLookups, AMissAfterAHitLeavesZeros)
{
    FindGdsKeyByNo(won(10010003));
    EXPECT_EQ(giFindCnt, 1);
    EXPECT_EQ(gcFindKey, won(103));
    FindGdsKeyByNo(won(42));
    EXPECT_EQ(giFindCnt, 0);
    EXPECT_TRUE(gcFindKey.isZero());

    FindGdsKeyByBarcode(QStringLiteral("1111"), 0);
    FindGdsKeyByBarcode8(QStringLiteral("5555"));
    EXPECT_EQ(giFindCnt, 0);
    EXPECT_TRUE(gcFindKey.isZero());
}

TEST_P(KeyLookups, CustomerBarcode)
{
    for (const qint64 no : {3, 1}) {
        CstCodeRec rec;
        rec.CcdKey = won(900 + no);
        rec.CcdNo = won(no);
        rec.CcdName = QStringLiteral("홍길동");
        rec.CcdBarcode = QStringLiteral("2900000000017");
        master().add(QStringLiteral("CstCode"), rec);
    }
    FindCstKeyByBarcode(QStringLiteral("2900000000017"));
    EXPECT_EQ(giFindCnt, 2);
    EXPECT_EQ(gcFindKey, won(903)); // ordered by customer number
    FindCstKeyByBarcode(QStringLiteral("2900000000000"));
    EXPECT_EQ(giFindCnt, 0);
    EXPECT_TRUE(gcFindKey.isZero());
}

ZEM_DB_ENGINES(KeyLookups);

} // namespace
