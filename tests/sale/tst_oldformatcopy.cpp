/*
 * Checks how a sale in the shared head and lines becomes rows of the older format. The fill tests
 * stay in memory: they set gPanChitCs, call the fill functions and read the gPan...W records. The
 * copy tests run once per database setup, write through MainCn and read the tables back with
 * queries. All of them share the same global records, so each sale starts by clearing or replacing
 * the head.
 */
#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "records/panchit.h"
#include "records/panmoney.h"
#include "sale/oldformatcopy.h"
#include "store/sliprecords.h"
#include "support/recordcopy.h"

using namespace savetest;

namespace {

// Fills one of the head's two card blocks with values that differ between the blocks, so a mix-up
// shows. Any block number other than 1 fills the second.
void cardBlock(qint32 block, qint64 amount, qint32 company)
{
    ChitHead &head = gPanChitCs;
    const QString no = QStringLiteral("9410-12**-****-%1").arg(block);
    if (block == 1) {
        head.Card1 = won(amount);
        head.CdComNo1 = company;
        head.CardNo1 = no;
        head.CdComName1 = QStringLiteral("국민");
        head.CmitNo1 = QStringLiteral("A1");
        head.CdGubun1 = QStringLiteral("00");
        head.GamyNo1 = QStringLiteral("G1");
    } else {
        head.Card2 = won(amount);
        head.CdComNo2 = company;
        head.CardNo2 = no;
        head.CdComName2 = QStringLiteral("신한");
        head.CmitNo2 = QStringLiteral("B2");
        head.CdGubun2 = QStringLiteral("03");
        head.GamyNo2 = QStringLiteral("G2");
    }
}

// Clears the head and lines before setting the common fields, since card blocks or payments of an
// earlier case would otherwise count in the next. The number 1015300 is the one the queries below
// look for.
void saleHead()
{
    PanChitCsClear();
    PanGodsCsClear();
    dateHead(gPanChitCs, 1015300);
    gPanChitCs.PosNo = 3;
    gPanChitCs.Hab = won(6000);
}

TEST(OldFormatFill, HeadTaxesPaymentsAndSupplier)
{
    saleHead();
    gPanChitCs.Tax = won(5000);
    gPanChitCs.Gum = won(4545);
    gPanChitCs.Buga = won(455);
    gPanChitCs.ZTax = won(1000);
    gPanChitCs.Money = won(6000);
    gPanChitCs.CstPntToMoney = won(500);
    gPanChitCs.CGum = won(300);
    gPanChitCs.Card = won(100);
    PanOldChitFill(1);
    // A head without a TrsKey gets this fixed key; the second fill below shows that a key already
    // set is kept.
    EXPECT_EQ(gPanChitW.PctTrsKey, won(8800000000));
    // The zero-rated 1,000 is added to both columns: 5,000 becomes 6,000 here, and 4,545 becomes
    // 5,545 in the next.
    EXPECT_EQ(gPanChitW.PctTax, won(6000));
    EXPECT_EQ(gPanChitW.PctGum, won(5545));
    // Points turned into money are taken off and CGum is added, giving 5,800; the next column adds
    // card and CGum to the full 6,000, giving 6,400.
    EXPECT_EQ(gPanChitW.PctMoney, won(6000 - 500 + 300));
    EXPECT_EQ(gPanChitW.PctRGum, won(6000 + 100 + 300));
    EXPECT_EQ(gPanChitW.PctSss5, 1);

    gPanChitCs.TrsKey = won(12);
    PanOldChitFill(0);
    EXPECT_EQ(gPanChitW.PctTrsKey, won(12));
}

// A sale whose every head field holds a value of its own: each field that the older-format
// head, summary and card rows take over lands in its own column.
TEST(OldFormatFill, EveryHeadFieldReachesItsColumn)
{
    using zemtest::wrongCopies;
    // With a different value in each field, a column filled from the wrong field cannot match by
    // chance.
    gPanChitCs = zemtest::distinctRecord<ChitHead>(1);
    ClearPanChitInst();
    ClearPanListInst();
    ClearPanCardInst();
    PanOldChitFill(0);
    PanOldListFill();
    const ChitHead &head = gPanChitCs;
    // Each pair names a head field and its column, and an empty result means that all pairs match.
    // Tax, Gum and Money are not listed because their columns hold sums, checked in the test
    // above.
    EXPECT_EQ(wrongCopies(head, gPanChitW,
                  {{"Year", "PctYear"}, {"Mon", "PctMon"}, {"Day", "PctDay"}, {"Date", "PctDate"},
                      {"ChtNo", "PctChtNo"}, {"PosNo", "PctPosNo"}, {"PsnKey", "PctPsnKey"},
                      {"TrsKey", "PctTrsKey"}, {"Hab", "PctHab"}, {"Buga", "PctBuga"},
                      {"NTax", "PctNtx"}, {"CGum", "PctCGum"}, {"Dc", "PctDc"}, {"Card", "PctCard"},
                      {"Oisang", "PctOisang"}, {"CSobi", "PctCSobi"}, {"CstKey", "PctCstKey"},
                      {"WrtDate", "PctWrtDate"}, {"WrtTime", "PctWrtTime"}, {"Chk", "PctChk"}},
                  false),
        "");
    EXPECT_EQ(wrongCopies(head, gPanListW,
                  {{"Year", "PclYear"}, {"Mon", "PclMon"}, {"Day", "PclDay"}, {"Date", "PclDate"},
                      {"ChtNo", "PclChtNo"}, {"PosNo", "PclPosNo"}, {"PsnKey", "PclPsnKey"},
                      {"JaSangpum", "PclJaSangPum"}, {"TaSangpum", "PclTaSangPum"},
                      {"CstAddGum", "PclGum01"}, {"CstAddPnt", "PclGum02"}, {"CstNGum", "PclGum03"},
                      {"CstNPnt", "PclGum04"}, {"CstPntToMoney", "PclGum05"},
                      {"CstCoinAddGum", "PclGum06"}, {"CstCoinAddPnt", "PclGum07"},
                      {"CstPntUpMulti", "PclGum08"}, {"CstPntUpAdd", "PclGum09"},
                      {"CstPntUpCnt", "PclGum10"}},
                  true),
        "");
    // Both card blocks hold an amount: each has its row.
    for (const auto &[block, card] : {std::pair {1, "Card1"}, std::pair {2, "Card2"}}) {
        EXPECT_EQ(
            wrongCopies(head, gPanCardW[size_t(block)],
                {{"Year", "PcdYear"}, {"Mon", "PcdMon"}, {"Day", "PcdDay"}, {"Date", "PcdDate"},
                    {"ChtNo", "PcdChtNo"}, {"PosNo", "PcdPosNo"}, {"WrtDate", "PcdWrtDate"},
                    {"WrtTime", "PcdWrtTime"}, {card, "PcdCardGum"}},
                false),
            "")
            << block;
    }
}

TEST(OldFormatFill, CardSummaryAndCardRows)
{
    struct Case
    {
        bool first, second;
        const char *cardNo, *comNo, *gamyNo;
        bool cardRows;
    };
    // A single card, in either block, goes into the head row itself, its company number padded to
    // four digits. With two, the head row carries a marker text, 9999 and both company numbers
    // joined, and the details go to the card rows.
    const Case cases[] = {
        {false, false, "", "", "", false},
        {true, false, "9410-12**-****-1", "0012", "G1", false},
        {false, true, "9410-12**-****-2", "0345", "G2", false},
        {true, true, "*카드2건승인*", "9999", "0012+0345", true},
    };
    for (const Case &c : cases) {
        saleHead();
        if (c.first)
            cardBlock(1, 4000, 12);
        if (c.second)
            cardBlock(2, 2000, 345);
        ClearPanChitInst();
        // Emptied first, so that a PcdSeqNo of 0 shows that this fill made no card row, whatever
        // an earlier test left there.
        ClearPanCardInst();
        PanOldChitFill(0);
        PanOldListFill();
        EXPECT_EQ(gPanChitW.PctCardNo, QString::fromUtf8(c.cardNo));
        EXPECT_EQ(gPanChitW.PctCdComNo, QLatin1String(c.comNo));
        EXPECT_EQ(gPanChitW.PctGamyNo, QLatin1String(c.gamyNo));
        EXPECT_EQ(gPanCardW[1].PcdSeqNo, c.cardRows ? 1 : 0);
        if (c.cardRows) {
            EXPECT_EQ(gPanChitW.PctCdComName, QString());
            EXPECT_EQ(gPanCardW[2].PcdCardGum, won(2000));
            EXPECT_EQ(gPanCardW[2].PcdHalbu, QStringLiteral("03"));
            EXPECT_EQ(gPanCardW[2].PcdCDComNo, QStringLiteral("0345"));
        }
    }
}

class OldFormatCopy : public SaveTest
{
protected:
    // The counts, amounts and points start above zero, so the tests can tell adding to a
    // customer's totals from overwriting them.
    void customer(qint64 key)
    {
        exec(MainCn,
            "Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdTcnt, CcdCnt, CcdTpanme, CcdPanme, "
            "CcdTjumsu, CcdJumsu) Values (?, 5, ' ', 1, 1, 100, 100, 1, 1)",
            {key});
    }
};

TEST_P(OldFormatCopy, LinesWithoutGapsAndCustomerTotals)
{
    customer(41);
    saleHead();
    gPanChitCs.CstKey = won(41);
    gPanChitCs.CstAddGum = won(12000);
    gPanChitCs.CstAddPnt = won(12);
    // Slots 3 and 4 stay empty: the rows must still be numbered 1 to 3, so row 3 holds slot 5 with
    // its 500.
    for (qint32 slot : {1, 2, 5}) {
        gPanGodsCs[size_t(slot)].GdsKey = won(slot);
        gPanGodsCs[size_t(slot)].Hab = won(100 * slot);
    }
    ASSERT_TRUE(PanOldCopyInsert(0));
    EXPECT_EQ(text(MainCn,
                  "Select min(PcgSeqNo) || '-' || max(PcgSeqNo) || '-' || count(*) "
                  "From PanGods Where PcgChtNo=1015300"),
        QStringLiteral("1-3-3"));
    EXPECT_EQ(money(MainCn, "Select PcgGum From PanGods Where PcgSeqNo=3"), won(500));
    EXPECT_EQ(money(MainCn, "Select PclGum01 From PanList Where PclChtNo=1015300"), won(12000));
    EXPECT_EQ(text(MainCn,
                  "Select CcdTcnt || '/' || CcdCnt || '/' || CcdLpDate From CstCode "
                  "Where CcdKey=41"),
        QStringLiteral("2/2/20240115"));
    // Each of the two columns goes from 100 to 12,100 by the added 12,000, and in the next check
    // each goes from 1 to 13 by 12 points. Their sums are therefore twice that.
    EXPECT_EQ(money(MainCn, "Select CcdTpanme + CcdPanme From CstCode"), won(2 * 12100));
    EXPECT_EQ(money(MainCn, "Select CcdTjumsu + CcdJumsu From CstCode"), won(2 * 13));
}

TEST_P(OldFormatCopy, RewriteOfARowMarkedByTheShopGetsTen)
{
    saleHead();
    ASSERT_TRUE(PanOldCopyInsert(0));
    // Puts a mark on the stored row behind the program's back; the rewrite must not leave it at 2,
    // but the new value depends on whether the setup is online.
    exec(MainCn, "Update PanChit Set PctJunsong=2");
    gPanChitCs.Money = won(6000);
    ASSERT_TRUE(PanOldCopyUpdate(0));
    EXPECT_EQ(number(MainCn, "Select PctJunsong From PanChit"), online() ? 10 : 0);
    EXPECT_EQ(money(MainCn, "Select PctMoney From PanChit"), won(6000));

    // The bill mark is changed in the stored row alone, without another rewrite, and has to work
    // in both directions.
    ASSERT_TRUE(PanOldBillMark(1));
    EXPECT_EQ(number(MainCn, "Select PctSss5 From PanChit"), 1);
    ASSERT_TRUE(PanOldBillMark(0));
    EXPECT_EQ(number(MainCn, "Select PctSss5 From PanChit"), 0);
}

TEST_P(OldFormatCopy, DeliveryRowWithAndWithoutCustomerData)
{
    customer(41);
    BdlChitCsClear();
    dateHead(gBdlChitCs, 0);
    gBdlChitCs.BdlChtNo = 1015300;
    gBdlChitCs.CstKey = won(41);
    gBdlChitCs.ZTax = won(700);
    ASSERT_TRUE(BdlCstFill());
    // An unknown customer does not stop the delivery row: it is written as number 2, with 0 where
    // the first row has the customer's 5.
    gBdlChitCs.CstKey = won(42); // no such customer
    ASSERT_TRUE(BdlCstFill());
    // The customer's name was stored as a blank, which the delivery row replaces with the text for
    // a new customer.
    EXPECT_EQ(text(MainCn,
                  "Select DlvName || '/' || DlvBdlKey From DlvChit Where DlvNo=1 "
                  "And DlvChtNo=1015300 And DlvZTax=700 And DlvCstKey=41"),
        QStringLiteral("*신규*/5"));
    EXPECT_EQ(number(MainCn, "Select DlvBdlKey From DlvChit Where DlvNo=2"), 0);
}

} // namespace

// Parameterised tests run only once instantiated, so without this line the TEST_P cases above
// would not run.
SAVE_SETUPS(OldFormatCopy);
