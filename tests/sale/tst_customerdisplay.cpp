/*
 * Checks the texts and flags behind the customer display: clearing the slots, the twelve-hour
 * clock, the title line, the store message and the wait for the signature. Slots, flags and
 * company record are globals that the tests fill directly before each call.
 */
#include "foundation/shopsettings.h"
#include "records/companies.h"
#include "sale/customerdisplay.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(CustomerDisplay, ClearEmptiesEverySlotButKeepsTheDisplayFlag)
{
    giDisplayCstOn = 1;
    DspTitle = u"x"_s;
    DspKeyF08 = u"F08 서랍"_s;
    Spare12 = u"y"_s;
    DspPayShow = 1;
    SignShown = 1;
    DspPrintNotChk = 1;
    DisplayCstClear();
    EXPECT_TRUE(DspTitle.isEmpty());
    EXPECT_TRUE(DspKeyF08.isEmpty());
    EXPECT_TRUE(Spare12.isEmpty());
    EXPECT_EQ(DspPayShow + SignShown + DspPrintNotChk, 0);
    EXPECT_EQ(giDisplayCstOn, 1);
    giDisplayCstOn = 0;
}

TEST(CustomerDisplay, ClockOnTwelveHours)
{
    // Hour 0 shows as 12 in the morning, 12 stays 12 in the afternoon and 13 becomes 1. The hour
    // has no leading zero; minutes and seconds have two digits.
    const std::pair<QTime, const char16_t *> cases[] = {
        {QTime(0, 30, 0), u"오전 12:30:00"},
        {QTime(13, 5, 9), u"오후 1:05:09"},
        {QTime(12, 0, 1), u"오후 12:00:01"},
        {QTime(9, 7, 0), u"오전 9:07:00"},
        {QTime(23, 59, 59), u"오후 11:59:59"},
    };
    for (const auto &[time, text] : cases)
        EXPECT_EQ(zem::displayClockText(time), QString::fromUtf16(text));
}

TEST(CustomerDisplay, TitleAndStoreMessage)
{
    gComCode = ComCodeRec();
    gComCode.ComName = u"행복마트"_s;
    gComCode.ComSaupNo = u"1234567890"_s;
    gComCode.ComPsn = u"홍길동"_s;
    gComCode.ComTel = u"02-123-4567"_s;
    gComCode.ComAddr = u"서울시 중구"_s;
    EXPECT_EQ(
        zem::displayTitleText(), u" * 행복마트, 123-45-67890, 홍길동, 02-123-4567, 서울시 중구"_s);

    PosPrnHead1.clear();
    PosPrnHead2 = u"어서 오세요"_s;
    PosPrnHead3.clear();
    PosPrnMsg1 = u"감사합니다"_s;
    PosPrnMsg4 = u"또 오세요"_s;
    // Empty lines are skipped and each filled one ends in the mark; the blank line between heads
    // and messages appears only when a head is filled.
    EXPECT_EQ(zem::displayStoreMessage(), u"어서 오세요 ‡ \n\n감사합니다 ‡ 또 오세요 ‡ "_s);
    PosPrnHead2.clear();
    EXPECT_EQ(zem::displayStoreMessage(), u"감사합니다 ‡ 또 오세요 ‡ "_s);
    PosPrnMsg1.clear();
    PosPrnMsg4.clear();
}

TEST(CustomerDisplay, SignatureWaitIsBounded)
{
    SignShown = 0;
    EXPECT_FALSE(zem::waitForSignShown(50));
    SignShown = 1;
    EXPECT_TRUE(zem::waitForSignShown(50));
    SignShown = 0;
}
