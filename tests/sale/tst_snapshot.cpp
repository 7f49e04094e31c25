#include "savefixture.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "sale/snapshot.h"
#include "store/sliprecords.h"
#include "store/storedb.h"

using namespace savetest;

namespace {

// A sale with lines in slots 1, 2 and 5, a price with a fraction and negative values.
void sampleSale()
{
    PanChitCsClear();
    PanGodsCsClear();
    dateHead(gPanChitCs, 7);
    gPanChitCs.Hab = won(3000) + Money::fromRaw(5000);
    gPanChitCs.Dc = -won(150);
    gPanChitCs.CstName = QStringLiteral("김{철}수");
    gPanChitCs.TrsName = QStringLiteral("끝");
    for (qint32 slot : {1, 2, 5}) {
        ChitLine &line = gPanGodsCs[size_t(slot)];
        line.SeqNo = slot;
        line.GdsKey = won(100 + slot);
        line.GdsName = QStringLiteral("상품 %1").arg(slot);
        line.Su = slot == 5 ? -won(2) : won(1);
        line.Danga = won(1234) + Money::fromRaw(5000);
        line.Sss10 = slot;
    }
}

TEST(Snapshot, RoundTripRestoresEveryField)
{
    sampleSale();
    const ChitHead head = gPanChitCs;
    const ChitLines lines = gPanGodsCs;
    const QString text = PanSaleToText();
    EXPECT_EQ(text.count(u'{'), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("}1234.5}")));
    EXPECT_TRUE(text.contains(QStringLiteral("}-2}")));

    PanChitCsClear();
    PanGodsCsClear();
    ASSERT_TRUE(zem::saleFromText(text, gPanChitCs, gPanGodsCs));
    ChitHead expected = head;
    expected.CstName = QStringLiteral("김(철)수");
    expectSameFields(gPanChitCs, expected);
    // Lines come back in text order: slots 1, 2, 3 with their own SeqNo 1, 2, 5.
    expectSameFields(gPanGodsCs[1], lines[1]);
    expectSameFields(gPanGodsCs[2], lines[2]);
    expectSameFields(gPanGodsCs[3], lines[5]);
    EXPECT_TRUE(gPanGodsCs[5].GdsKey.isZero());
}

class SnapshotLog : public SaveTest
{
protected:
    // A checkout completion of slip 7 carrying the sample sale with that total.
    static void logCompletion(Money total, qint32 posNo = 3)
    {
        sampleSale();
        gPanChitCs.Hab = total;
        const qint32 ownPos = giSetPosNo;
        giSetPosNo = posNo;
        ASSERT_TRUE(PosLogWrite(zem::PlgCheckout, QStringLiteral("계산완결"), QString(),
            QStringLiteral("20240115"), 7, 0, PanSaleToText()));
        giSetPosNo = ownPos;
    }
    static void restore(const zem::SlipConditions &filter = {})
    {
        PanChitCsClear();
        PanGodsCsClear();
        giPanChitCnt = 5;
        PanSaleFromLog(2024, 1, 15, 7, filter);
    }
};

TEST_P(SnapshotLog, LatestOwnCompletionIsRestored)
{
    logCompletion(won(10));
    gsPanTimeNo = QStringLiteral("101501");
    logCompletion(won(20));
    // Another checkout's sale of the same date and number is never taken for this one's.
    gsPanTimeNo = QStringLiteral("101502");
    logCompletion(won(30), 4);
    restore();
    EXPECT_EQ(giPanChitCnt, 1);
    EXPECT_EQ(gPanChitCs.Hab, won(20));
    EXPECT_EQ(gPanGodsCs[3].SeqNo, 5);
}

TEST_P(SnapshotLog, NotFoundCases)
{
    restore();
    EXPECT_EQ(giPanChitCnt, 0) << "no completion row";

    // A head without lines.
    sampleSale();
    ASSERT_TRUE(PosLogWrite(zem::PlgCheckout, QStringLiteral("계산완결"), QString(),
        QStringLiteral("20240115"), 7, 0, zem::recordText(gPanChitCs)));
    restore();
    EXPECT_EQ(giPanChitCnt, 0) << "head only";

    // A return is found plainly but not through a lookup filter.
    gsPanTimeNo = QStringLiteral("101501");
    logCompletion(-won(500));
    restore();
    EXPECT_EQ(giPanChitCnt, 1);
    restore({{QStringLiteral("Hab"), zem::SlipCondition::GreaterOrEqual, 0}});
    EXPECT_EQ(giPanChitCnt, 0);
    EXPECT_EQ(gPanChitCs.Hab, -won(500)) << "the records stay filled";
}

} // namespace

SAVE_SETUPS(SnapshotLog);
