/*
 * Checks the texts built for slip lines, the key help and the program information. The line texts
 * are read from four global slip line sets, one for each slip family, and the help also takes in
 * the scale prefixes and the sale day settings. The fixture resets these sets and the sale day, so
 * that each test starts with no lines and the sale day off.
 */
#include "sale/saletexts.h"

#include "foundation/runstate.h"
#include "foundation/shopsettings.h"
#include "sale/saletest.h"
#include "store/sliprecords.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using saletest::won;

void setLine(ChitLines &lines, qint32 slot, qint64 key, Money quantity, qint64 price, Money amount)
{
    lines[slot].GdsKey = won(key);
    lines[slot].Su = quantity;
    lines[slot].Danga = won(price);
    lines[slot].Hab = amount;
}

class SaleTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRunState();
        PanGodsCsClear();
        BdlGodsCsClear();
        WatGodsCsClear();
        PrtGodsCsClear();
        giSaleDayOn = 0;
        gsSaleDayText.clear();
    }
};

TEST_F(SaleTextsTest, LineTextsOfEverySlipFamily)
{
    struct Family
    {
        const char *name;
        ChitLines *lines;
        QString (*text)();
    };
    // Each family pairs its own line set with the function that reads it, so a function reading
    // another family's set returns an empty or outdated text and fails.
    const Family families[] = {
        {"sale", &gPanGodsCs, PanLinesText},
        {"delivery", &gBdlGodsCs, BdlLinesText},
        {"held", &gWatGodsCs, WatLinesText},
        {"screen", &gPrtGodsCs, PrtLinesText},
    };
    for (const Family &family : families) {
        SCOPED_TRACE(family.name);
        EXPECT_EQ(family.text(), QString());

        setLine(*family.lines, 1, 1001, won(1), 1500, won(1500));
        setLine(*family.lines, 3, 2002, won(2), 700, won(1400));
        family.lines->at(2).Su = won(5); // no goods key: not a line
        // Each line is written as slot, goods key, quantity, price and amount, closed by a
        // semicolon. Slot 2 is skipped for its zero key, and slot 3 keeps its own number instead
        // of moving up.
        EXPECT_EQ(family.text(), QStringLiteral("1,1001,1,1500,1500;3,2002,2,700,1400;"));

        setLine(*family.lines, 1, 1001, won(-1), 700, won(-700));
        // Raw 5000 is half a piece, written as 0.5 without trailing zeros; 0.5 times 1000 gives
        // the amount 500. Slot 210 shows that the last slot is read too.
        setLine(*family.lines, 210, 3003, Money::fromRaw(5000), 1000, won(500));
        EXPECT_EQ(family.text(),
            QStringLiteral("1,1001,-1,700,-700;3,2002,2,700,1400;210,3003,0.5,1000,500;"));
    }
}

TEST_F(SaleTextsTest, KeyHelpShowsSaleDayAndScalePrefixes)
{
    gsJulBarcode1 = QStringLiteral("20");
    gsJulBarcode2 = QStringLiteral("21");
    for (QString *prefix : {&gsJulBarcode3, &gsJulBarcode4, &gsJulBarcode5, &gsJulBarcode6})
        *prefix = QStringLiteral("XX");

    QStringList lines = PanKeyHelpText().split(u'\n');
    ASSERT_EQ(lines.size(), 41);
    EXPECT_EQ(lines[0], QStringLiteral("( 단축 번호 설명서 )"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[13],
        QStringLiteral("F12 -->반품 | 메인전체전표(반품,전표불러오기(판매),영수증재발행(출력M))"));
    EXPECT_EQ(lines[20],
        QStringLiteral("End -->전표번호로 불러오기 (젼표번호 또는 일자6-전표번호), "
                       "식별번호14자리가능(판매전표), "
                       "식별번호13자리가능(대기/배달/화면전표)"));
    EXPECT_EQ(lines[33],
        QStringLiteral("비고-->(과세상품무표시),N:면세상품,Z:영세상품,M:묶음판매,X:고객점수제외"));
    EXPECT_EQ(lines[34], QStringLiteral("행사--> : 해제"));
    EXPECT_EQ(lines[36],
        QStringLiteral("( 전자저울식별번호: 20,21,XX,XX,XX,XX / 고객바코드식별번호: 27 )"));
    EXPECT_EQ(lines[40],
        QStringLiteral("       상품코드에 등록된 바코드 사용시는 바13+'0' 또는 바7 입력"));
    // These blank lines separate the sections; the fixed line numbers used in this test depend on
    // them.
    for (qint32 empty : {1, 14, 22, 32, 35})
        EXPECT_TRUE(lines[empty].isEmpty()) << empty;

    // The same line now carries the period and the word for on, where it had an empty period and
    // the word for off.
    giSaleDayOn = 1;
    gsSaleDayText = QStringLiteral("2024-01-01~2024-01-31");
    lines = PanKeyHelpText().split(u'\n');
    EXPECT_EQ(lines[34], QStringLiteral("행사-->2024-01-01~2024-01-31 : 설정"));
    EXPECT_FALSE(PanKeyHelpText().endsWith(u'\n'));
}

TEST_F(SaleTextsTest, AboutTextLayout)
{
    const QString text = AboutText();
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "( 프로그램 정보 )\n\n프로그램명 : 든든(iii) 용 계산대용 POS 프로그램\n* 개발툴 : ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n* 시  작 : 2021.10.20\n ")));
    const QStringList lines = text.split(u'\n');
    // The text ends in a line break and one space, so the split yields that space as the eighth
    // part.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("* 개  발 : ")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("* 자  문 : ")));
}

} // namespace
