/*
 * Drives the card, cash receipt and barcode payment steps behind the dialogs and checks the state
 * they leave. Requests and answers travel through global variables: a test fills in the network,
 * amount and numbers, calls the steps, then reads the globals back. For a barcode approval the
 * order is dialog load, scan, request begin, wait for the agent, approval take. One fixture needs
 * no database; the other is parameterised and also checks stored barcodes, log rows and the
 * customer record.
 */
#include "support/testsupport.h"
#include "support/vantest.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "records/customers.h"
#include "sale/customerdisplay.h"
#include "sale/sidewrites.h"
#include "sale/slipchecks.h"
#include "van/common/mailbox.h"
#include "van/common/vandialogs.h"
#include "van/common/vantranrec.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using zem::VanKind;

using zemtest::won;

// ---- without a database ------------------------------------------------------------------

class Dialogs : public ::testing::Test
{
protected:
    // The globals outlive a test, so without this reset a network or amount set by one test would
    // leak into the next.
    void SetUp() override { vantest::resetVan(); }
    zemtest::TempHome home;
};

TEST_F(Dialogs, CardLoadDerivesTaxAndMode)
{
    giSetVan = 5;
    giSetVanCardHab = won(11000);
    zem::CardDialogSetup setup = zem::VanCardDialogLoad();
    EXPECT_FALSE(setup.cancel);
    EXPECT_TRUE(setup.kzKeys);
    EXPECT_EQ(giVanCardCancel, 0);
    // The tax is one eleventh of the total: 11000 splits into 10000 and 1000.
    EXPECT_EQ(giSetVanCardGum, won(10000));
    EXPECT_EQ(giSetVanCardBuga, won(1000));
    EXPECT_EQ(VanCardDanFlgGet(), -1);

    // The caller's own split stays; amount 0 is a cancel.
    giSetVan = 1;
    giSetVanCardHab = Money();
    // An odd value that no split of a zero amount could give, so a load that recomputed it would
    // show.
    giSetVanCardGum = won(5);
    setup = zem::VanCardDialogLoad();
    EXPECT_TRUE(setup.cancel);
    EXPECT_FALSE(setup.kzKeys);
    EXPECT_EQ(giVanCardCancel, 1);
    EXPECT_EQ(giSetVanCardGum, won(5));
}

TEST_F(Dialogs, InstalmentFromItsBox)
{
    // More than two digits keep the last two, so "123" gives 23, and an empty box gives 0. The
    // first element names std::pair and so fixes the type the other braces convert to.
    for (const auto &[typed, months] : {std::pair {"123", 23}, {"", 0}, {"3", 3}, {"12", 12}}) {
        giVanCardCancel = 0;
        zem::VanCardRequestBegin(QString::fromLatin1(typed));
        EXPECT_EQ(giSetVanCardHalbu, months) << typed;
    }
    // A cancel keeps the months of the approval it cancels.
    giVanCardCancel = 1;
    // Six months are already set and "2" is typed below; the result must stay 6, which shows the
    // box is ignored for a cancel.
    giSetVanCardHalbu = 6;
    zem::VanCardRequestBegin(QStringLiteral("2"));
    EXPECT_EQ(giSetVanCardHalbu, 6);
}

TEST_F(Dialogs, StandInAgentAnswersByItsSetting)
{
    giSetVan = 5;
    giSetVanCardHab = won(60000);
    zem::VanRequest request(VanKind::Card);
    EXPECT_TRUE(request.prepare());
    // 60000 is above the signature limit, so preparing raises the flag; it must be down again once
    // the answer is in.
    EXPECT_EQ(SignAsk, 1);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234"));
    EXPECT_FALSE(giSetVanCardCmitNo.isEmpty());
    EXPECT_EQ(SignAsk, 0);

    // With the setting untouched the card request above ended in 1, an approval; "decline" must
    // end in 2 for each of the three kinds.
    zem::gsSetVanStandIn = QStringLiteral("decline");
    for (VanKind kind : {VanKind::Card, VanKind::Money, VanKind::Supyo})
        EXPECT_EQ(vantest::startAndWait(kind), 2);
    EXPECT_EQ(giSetVanMoneyMsg1, QStringLiteral("8001"));

    zem::gsSetVanStandIn = QStringLiteral("timeout");
    // Kept in a named local so that it lives until the test ends; a temporary would be gone before
    // the request starts.
    const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
    EXPECT_EQ(vantest::startAndWait(VanKind::Money, 10000), 2);
    // A decline and a timeout both return 2, so the message text is what tells them apart.
    EXPECT_EQ(giSetVanMoneyMsg2, QStringLiteral("TimerOut"));
}

TEST_F(Dialogs, SignaturePromptFromFiftyThousandAndOneWon)
{
    giSetVan = 5;
    // The limit applies to the size of the amount whatever its sign, and exactly 50000 does not
    // ask: -50001 asks just as 50001 does.
    for (const auto &[amount, ask] :
        {std::pair {50000, 0}, {50001, 1}, {-50000, 0}, {-50001, 1}, {0, 0}}) {
        giSetVanCardHab = won(amount);
        // The request is a temporary, destroyed at the end of this statement, so the flag has to
        // survive it to be read on the next line.
        zem::VanRequest(VanKind::Card).prepare();
        EXPECT_EQ(SignAsk, ask) << amount;
    }
}

TEST_F(Dialogs, RequestDroppedMidwayPutsTheCallersTaxBack)
{
    giSetVan = 5;
    // Without an answer the request is still open when the block below closes, which is the case
    // under test.
    zem::gsSetVanStandIn = QStringLiteral("timeout");
    PosCardTaxSelt = 1;
    giSetVanCardHab = won(11000);
    // Differs from the 1000 derived from 11000, so the caller's tax and the one sent can be told
    // apart.
    giSetVanCardBuga = won(7);
    {
        // The inner block sets the lifetime: start replaces the tax, and destroying the request
        // brings the 7 back.
        zem::VanRequest request(VanKind::Card);
        request.start();
        EXPECT_EQ(giSetVanCardBuga, won(1000)); // what the agent is sent
    }
    EXPECT_EQ(giSetVanCardBuga, won(7));
}

TEST_F(Dialogs, NetworkWithoutAgentLeavesTheResultAtZero)
{
    giSetVan = 0;
    giSetVanCardHab = won(15000);
    // Old text is planted to show that prepare clears it even when it returns false, so a previous
    // message cannot pass for this request's.
    giSetVanCardMsg1 = QStringLiteral("old");
    zem::VanRequest request(VanKind::Card);
    EXPECT_FALSE(request.prepare());
    EXPECT_EQ(giSetVanCardMsg1, QString());
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 0);
    EXPECT_EQ(giVanCardResult, 0);
    // The stand-in has no sign pad.
    giSetVan = 10;
    EXPECT_FALSE(zem::VanRequest(VanKind::Sign).prepare());
}

TEST_F(Dialogs, ScanTake)
{
    giSetVan = 5;
    // Surrounding blanks are trimmed, and a scan of nothing but blanks is refused on this network.
    // Network 9 instead accepts an empty scan and stores "#".
    EXPECT_TRUE(zem::KzScanTake(QStringLiteral(" 2812345678 ")));
    EXPECT_EQ(giSetVanKakaoZeroBar, QStringLiteral("2812345678"));
    EXPECT_FALSE(zem::KzScanTake(QStringLiteral("  ")));
    giSetVan = 9;
    EXPECT_TRUE(zem::KzScanTake(QString()));
    EXPECT_EQ(giSetVanKakaoZeroBar, QStringLiteral("#"));
}

// ---- with the databases --------------------------------------------------------------------

class DialogsDb : public vantest::DatabaseTest
{
protected:
    // Returns the first column of the first row, or -1 when the query fails or gives no row. A
    // broken query therefore cannot pass for a count of 0, which the masking check relies on.
    static qint32 count(const QSqlDatabase &cn, const QString &sql, const QString &value)
    {
        QSqlQuery query(cn);
        query.prepare(sql);
        query.addBindValue(value);
        return query.exec() && query.next() ? query.value(0).toInt() : -1;
    }
};

TEST_P(DialogsDb, CancelOfABarcodePaymentFindsItsKindAndBarcode)
{
    // The kept barcode is filed under kind 1, this date and approval number 777.
    ASSERT_TRUE(
        KzbBarsPut(1, QStringLiteral("20240115"), QStringLiteral("777"), QStringLiteral("KEPT99")));
    struct Case
    {
        qint32 network;
        const char *stored;
        // "777" matches the row kept above when the kind is 1; "1" has no row, so the barcode must
        // come from the stored number itself.
        const char *approvalNo;
        qint32 kind;
        const char *letter;
        const char *barcode;
        const char *title;
    };
    // On network 5 "KC281234" reads as K for kind 1, C for the letter and 281234 for the barcode,
    // and a kept row replaces that barcode. Network 4 strips just the K, so the C stays in the
    // barcode. "?" is the letter when none was read.
    const Case cases[] = {
        {5, "KC281234", "1", 1, "C", "281234", "카카오페이"},
        {5, "KC281234", "777", 1, "C", "KEPT99", "카카오페이"},
        {4, "KC281234", "777", 1, "?", "C281234", "카카오페이"}, // FDK: no letter, no lookup
        {10, "Z555", "1", 2, "?", "555", "제로페이"},
        {1, "Z555", "777", 0, "?", "", ""}, // KICC: a plain card cancel
        {9, "949094******1234", "1", 0, "?", "", ""},
    };
    for (const Case &c : cases) {
        // Clears what the previous case left, so its kind or barcode cannot satisfy this one.
        vantest::resetVan();
        giSetVan = c.network;
        // A negative amount opens the dialog as a cancel, as zero does.
        giSetVanCardHab = won(-15000);
        giSetVanCardNo = QString::fromLatin1(c.stored);
        giSetVanCardOrgCmitNo = QString::fromLatin1(c.approvalNo);
        giSetVanCardOrgCmitDate = QStringLiteral("20240115");
        const zem::CardDialogSetup setup = zem::VanCardDialogLoad();
        const std::string name = std::to_string(c.network) + " " + c.stored;
        EXPECT_TRUE(setup.cancel) << name;
        EXPECT_EQ(setup.cardNoText, giSetVanCardNo) << name;
        EXPECT_EQ(giSetVanKaKaoZero, c.kind) << name;
        EXPECT_EQ(giSetVanKakaoZeroSelt, QString::fromLatin1(c.letter)) << name;
        EXPECT_EQ(giSetVanKakaoZeroBar, QString::fromLatin1(c.barcode)) << name;
        // The titles are Korean, so they need UTF-8 decoding; the other fields are plain ASCII.
        EXPECT_EQ(setup.kzTitle, QString::fromUtf8(c.title)) << name;
    }
}

TEST_P(DialogsDb, ApprovedBarcodePaymentKeepsItsBarcode)
{
    giSetVan = 5;
    giSetVanCardHab = won(9000);
    zem::VanCardDialogLoad();
    // Kind 2 is the one whose card number is stored with a leading Z, as checked after the
    // approval.
    giSetVanKaKaoZero = 2;
    zem::VanKakaoScanBegin();
    EXPECT_EQ(giSetVanKakaoZeroHab, won(9000));
    ASSERT_TRUE(zem::KzScanTake(QStringLiteral("2899887766")));
    zem::VanCardRequestBegin(QString());
    ASSERT_EQ(vantest::startAndWait(VanKind::Card), 1);
    // After this step the barcode can be found by kind, approval date and approval number, the
    // lookup a later cancel depends on.
    zem::VanCardApprovalTake();
    EXPECT_EQ(giVanCardOk, 1);
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("Z2899887766"));
    EXPECT_EQ(
        KzbBarsGet(2, giSetVanCardCmitDate, giSetVanCardCmitNo), QStringLiteral("2899887766"));

    // Not kept, the approval still stands, but its cancel will find no barcode: told now.
    QStringList told;
    // Must exist before the approval is taken, since it collects into the list what the cashier is
    // told.
    const zemtest::CashierRecorder recorder(&told);
    EXPECT_TRUE(told.isEmpty());
    QSqlQuery drop(PosCn);
    // With its table gone the barcode cannot be stored, while the approval itself goes through as
    // before.
    ASSERT_TRUE(drop.exec(QStringLiteral("Drop Table KzbCardCs")));
    giSetVanCardHab = won(9000);
    zem::VanCardDialogLoad();
    giSetVanKaKaoZero = 2;
    zem::VanKakaoScanBegin();
    ASSERT_TRUE(zem::KzScanTake(QStringLiteral("2899887767")));
    zem::VanCardRequestBegin(QString());
    ASSERT_EQ(vantest::startAndWait(VanKind::Card), 1);
    zem::VanCardApprovalTake();
    EXPECT_EQ(giVanCardOk, 1);
    // Comparing whole lists also proves that the cashier was told exactly once.
    EXPECT_EQ(told, QStringList {zem::KzBarcodeNotKeptText});
}

TEST_P(DialogsDb, AgentThatNeverAnswersLeavesATraceOfTheAmount)
{
    giSetVan = 5;
    zem::gsSetVanStandIn = QStringLiteral("timeout");
    const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
    giSetVanCardHab = won(23000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card, 10000), 2);
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("TimerOut"));
    EXPECT_EQ(vantest::logRows(QStringLiteral("카드승인미처리")), 1);
    // The detail must end in the bare amount, without separators, so that the open payment can be
    // traced.
    EXPECT_TRUE(vantest::logDetail(QStringLiteral("카드승인미처리")).endsWith(u"23000"));
}

TEST_P(DialogsDb, ShopTaxChoiceReadWithinItsRange)
{
    // Values outside the range fall back to 0 and are not clamped: 5 reads as 0, not 2.
    for (const auto &[value, read] : {std::pair {2, 2}, {1, 1}, {5, 0}, {-1, 0}}) {
        ASSERT_TRUE(RegSetInt(QStringLiteral("PosCardTaxSelt"), value, 0));
        LoadPosCardTaxSelt();
        EXPECT_EQ(PosCardTaxSelt, read) << value;
    }
}

TEST_P(DialogsDb, ManualCardApprovalIsMaskedAndLogged)
{
    giSetVanCardHab = won(15000);
    giSetVanCardDanID = QStringLiteral("T1");
    zem::VanCardDialogLoad();
    const QString full = QStringLiteral("9490941234561234");
    // The return value names the field that was refused: 1 card number, 3 approval number, 4 date,
    // 5 the last argument. Months are empty in these four calls, yet none is refused for it.
    EXPECT_EQ(zem::VanCardEdtAccept(QString(), QString(), QStringLiteral("1"),
                  QStringLiteral("240115"), QStringLiteral("0007"), QStringLiteral("카드")),
        1);
    EXPECT_EQ(zem::VanCardEdtAccept(full, QString(), QString(), QStringLiteral("240115"),
                  QStringLiteral("0007"), QStringLiteral("카드")),
        3);
    EXPECT_EQ(zem::VanCardEdtAccept(full, QString(), QStringLiteral("1"), QString(),
                  QStringLiteral("0007"), QStringLiteral("카드")),
        4);
    EXPECT_EQ(zem::VanCardEdtAccept(full, QString(), QStringLiteral("1"), QStringLiteral("240115"),
                  QStringLiteral("0007"), QString()),
        5);
    // Four refusals must not have marked the entry as accepted.
    EXPECT_EQ(giVanCardEdtOk, 0);
    EXPECT_EQ(zem::VanCardEdtAccept(full, QStringLiteral("03"), QStringLiteral("30012345"),
                  QStringLiteral("240115"), QStringLiteral("0007"), QStringLiteral("카드")),
        0);
    EXPECT_EQ(giVanCardEdtOk, 1);
    // The first six and last four digits stay and the six between become asterisks.
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234"));
    EXPECT_EQ(giSetVanCardHalbu, 3);
    EXPECT_EQ(giSetVanCardGamyNo, QStringLiteral("KeyIn"));
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("KeyIn"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("KeyIn"));
    EXPECT_EQ(giSetVanCardMsg3, QString());
    // Typing in a card approval keeps the value set before the load, whereas the cash entry
    // further down puts "KeyIn" in its counterpart.
    EXPECT_EQ(giSetVanCardDanID, QStringLiteral("T1"));
    EXPECT_EQ(vantest::logRows(QStringLiteral("카드수기승인")), 1);
    EXPECT_EQ(count(MainCn, QStringLiteral("Select count(*) From PosLogs Where PlgText1 Like ?"),
                  QStringLiteral("%949094******1234 30012345%")),
        1);
    // The full number may not appear anywhere in the log text; 0 also proves the query ran, as a
    // failure would give -1.
    EXPECT_EQ(count(MainCn, QStringLiteral("Select count(*) From PosLogs Where PlgText1 Like ?"),
                  QStringLiteral("%") + full + QStringLiteral("%")),
        0);

    giSetVanMoneyHab = won(10000);
    EXPECT_EQ(zem::VanMoneyEdtAccept(
                  QStringLiteral("01012345678"), true, QString(), QStringLiteral("240115")),
        2);
    EXPECT_EQ(zem::VanMoneyEdtAccept(QStringLiteral("01012345678"), true, QStringLiteral("9001"),
                  QStringLiteral("240115")),
        0);
    EXPECT_EQ(giVanMoneyEdtOk, 1);
    EXPECT_EQ(giSetVanMoneySaupChk, 1);
    EXPECT_EQ(giSetVanMoneyDanID, QStringLiteral("KeyIn"));
    EXPECT_EQ(vantest::logRows(QStringLiteral("현금수기승인")), 1);
}

TEST_P(DialogsDb, ReceiptNumberKeptOnTheCustomerButNeverAnIdentityNumber)
{
    ClearCstCodeEdit();
    gCstCodeEdit.CcdKey = won(11);
    gCstCodeEdit.CcdNo = won(11);
    gCstCodeEdit.CcdName = QStringLiteral("고객");
    ASSERT_TRUE(InsertCstCode());
    const qint64 key = gCstCodeEdit.CcdKey.toInt();
    // Reads the column straight from the table. "?" means no row, so an empty result proves that
    // the customer exists and the field is blank.
    const auto bank = [key] {
        QSqlQuery query(MainCn);
        query.exec(QStringLiteral("Select CcdBank From CstCode Where CcdKey=%1").arg(key));
        return query.next() ? query.value(0).toString().trimmed() : QStringLiteral("?");
    };
    gcVanMoneyCstKey = won(key);
    // The order matters: a refused number leaves the one kept before it, so the third case still
    // expects 01012345678. For 8001011234560 the weighted sum of the first twelve digits is 122,
    // remainder 1 by 11, which calls for a check digit of 0; ending in 1 it fails.
    const std::pair<const char *, const char *> cases[] = {
        {"010123456", ""}, // nine characters: not kept
        {"01012345678", "01012345678"},
        {"8001011234560", "01012345678"}, // a valid resident number: never kept
        {"1234567890", "1234567890"},
        {"8001011234561", "8001011234561"}, // fails the check: a receipt number
    };
    // Kept for the save of the receipt, which stores it with its own rows.
    for (const auto &[number, kept] : cases) {
        giSetVanMoneyNo = QString::fromLatin1(number);
        zem::VanMoneyStoreOnCustomer();
        EXPECT_EQ(zem::cstBankForSave(won(key)), QString::fromLatin1(kept)) << number;
        // The row stays blank throughout, because the number is only held for the later save.
        EXPECT_EQ(bank(), QString()) << number;
    }
}

// TEST_P bodies run only for a suite that has been given parameters, so the database tests depend
// on this line.
ZEM_DB_ENGINES(DialogsDb);

} // namespace
