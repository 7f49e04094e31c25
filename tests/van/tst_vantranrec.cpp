/*
 * Checks how a card network's tagged reply is split into the shared fields of VanReplyTags, which
 * VanTag then reads by tag, and how tax shares, agent result codes and receipt lines are worked
 * out. VanParseTagged returns the value of SUC and leaves the other values in those fields, so a
 * VanTag check speaks of the latest parse. The tax choice and the card message lines are globals
 * too, which is why the fixture resets state before each case.
 */
#include "support/testsupport.h"
#include "support/vantest.h"

#include "foundation/text.h"
#include "van/common/vantranrec.h"

#include <gtest/gtest.h>

namespace {

using zemtest::won;

class ReplyBlock : public ::testing::Test
{
protected:
    void SetUp() override { vantest::resetVan(); }
};

TEST_F(ReplyBlock, TaggedReplyFillsOnlyItsTags)
{
    EXPECT_EQ(VanParseTagged(QStringLiteral("({'SUC:00','MSG:OK','RS04:12345678'})")),
        QStringLiteral("00"));
    EXPECT_EQ(VanTag(QStringLiteral("MSG")), QStringLiteral("OK"));
    EXPECT_EQ(VanTag(QStringLiteral("RS04")), QStringLiteral("12345678"));
    int filled = 0;
    for (const QString &field : VanReplyTags)
        filled += field.isEmpty() ? 0 : 1;
    // SUC, MSG and RS04; a value landing in a further field would raise the count.
    EXPECT_EQ(filled, 3);

    // Without the wrapper, and behind a callback name, the items read the same.
    EXPECT_EQ(
        VanParseTagged(QStringLiteral("'SUC:00','MSG:OK','RS04:12345678'")), QStringLiteral("00"));
    EXPECT_EQ(VanTag(QStringLiteral("RS04")), QStringLiteral("12345678"));
    EXPECT_EQ(VanParseTagged(QStringLiteral("jsonp1({'SUC:01'})")), QStringLiteral("01"));
}

TEST_F(ReplyBlock, TagsAreMatchedWholeAndCommasEndAValue)
{
    VanParseTagged(QStringLiteral("({'RS20:X','MSG:A,B','RQ02: T1 '})"));
    EXPECT_EQ(VanTag(QStringLiteral("RS20")), QStringLiteral("X"));
    // QString() equals any empty string in Qt, so this does not tell a null field from an empty
    // one.
    EXPECT_EQ(VanTag(QStringLiteral("RS10")), QString());
    EXPECT_EQ(VanTag(QStringLiteral("MSG")), QStringLiteral("A"));
    EXPECT_EQ(VanTag(QStringLiteral("RQ02")), QStringLiteral("T1"));
}

TEST_F(ReplyBlock, EmptyOrTaglessReplyClearsEveryField)
{
    // Fills fields first, so that the empty reply has something to clear.
    VanParseTagged(QStringLiteral("({'SUC:00','MSG:earlier'})"));
    EXPECT_EQ(VanParseTagged(QString()), QString());
    for (const QString &field : VanReplyTags)
        EXPECT_TRUE(field.isEmpty());
    VanParseTagged(QStringLiteral("({'SUC:00'})"));
    EXPECT_EQ(VanParseTagged(QStringLiteral("<html>500</html>")), QString());
    for (const QString &field : VanReplyTags)
        EXPECT_TRUE(field.isEmpty());
}

TEST_F(ReplyBlock, ReplyOfMoreThanTwoHundredItemsLooksAtTheFirstTwoHundred)
{
    QStringList items;
    for (int i = 0; i < 250; ++i)
        items << QStringLiteral("'RS01:%1'").arg(i);
    items << QStringLiteral("'SUC:00'");
    EXPECT_EQ(
        VanParseTagged(QStringLiteral("({") + items.join(u',') + QStringLiteral("})")), QString());
    // Items 0 to 199 are read and a repeated tag keeps its last value, hence 199. SUC is item 251,
    // so the parse above returned an empty string.
    EXPECT_EQ(VanTag(QStringLiteral("RS01")), QStringLiteral("199"));
}

TEST_F(ReplyBlock, TaxShareOfAnAmount)
{
    struct Case
    {
        qint64 amount;
        qint64 full;
        qint64 half;
    };
    // The full share is amount / 11 and the half share half of that, both cut toward zero: 1001
    // gives 91 and 45, -1001 gives -91 and -45.
    const Case cases[] = {{11000, 1000, 500}, {1001, 91, 45}, {100, 9, 4}, {-11000, -1000, -500},
        {50000, 4545, 2272}, {1, 0, 0}, {0, 0, 0}, {-1001, -91, -45}};
    for (const Case &c : cases) {
        EXPECT_EQ(VanVatOf(won(c.amount), 0), won(c.full)) << c.amount;
        EXPECT_EQ(VanVatOf(won(c.amount), 1), won(c.half)) << c.amount;
    }

    // The tax a request carries follows the shop-wide choice, whatever the caller set.
    for (const auto &[choice, tax] : {std::pair {1, 1000}, {2, 500}, {0, 0}, {3, 0}}) {
        // The numbering differs from VanVatOf's second argument: here 1 is the full tax and 2 the
        // half, and 0 or 3 sends none.
        PosCardTaxSelt = choice;
        EXPECT_EQ(zem::vanTaxToSend(won(11000)), won(tax)) << choice;
    }
}

TEST_F(ReplyBlock, AgentResultCodes)
{
    EXPECT_EQ(VanErrMsg(QStringLiteral(" -9 ")), QStringLiteral("TimerOut"));
    EXPECT_EQ(VanErrMsg(QStringLiteral("-30")), QStringLiteral("서버 연결 실패"));
    EXPECT_EQ(VanErrMsg(QStringLiteral("-95")), QStringLiteral("단말기 COM, TCP 선택오류"));
    EXPECT_EQ(VanErrMsg(QStringLiteral("-99")), QStringLiteral("정의되지 않은 오류"));
    EXPECT_EQ(VanErrMsg(QStringLiteral("-1")), QString());
    // The whole text must be a known code; a leading -9 is not enough.
    EXPECT_EQ(VanErrMsg(QStringLiteral("-9x")), QString());
}

TEST_F(ReplyBlock, ReplyLinesCutToTwentyBytes)
{
    giSetVanCardMsg1 = QStringLiteral("123456789012345678901234567890");
    giSetVanCardMsg2 = QStringLiteral("가나다라마바사아자차카"); // 22 bytes
    giSetVanCardMsg3 = QStringLiteral("1가나다라마바사아자차"); // a syllable across byte 20
    zem::vanCutCardLines();
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("12345678901234567890"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("가나다라마바사아자차"));
    // The digit and nine syllables take 19 bytes; the tenth would end at byte 21, so a space fills
    // byte 20.
    EXPECT_EQ(giSetVanCardMsg3, QStringLiteral("1가나다라마바사아자 "));
    EXPECT_EQ(StrLenB(giSetVanCardMsg3), 20);
}

} // namespace
