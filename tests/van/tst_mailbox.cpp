#include "support/testsupport.h"
#include "support/vantest.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "van/common/mailbox.h"
#include "van/common/vandialogs.h"
#include "van/common/vantranrec.h"
#include "van/vannetworks.h"
#include "van/vanrequest.h"

#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using zem::VanKind;

using zemtest::won;

QString stored(const char *name)
{
    return GetSetupValue(zem::SetupApplication, zem::SetupSection, QLatin1String(name));
}

void store(const char *name, const QString &value)
{
    ASSERT_TRUE(
        SaveSetupValue(zem::SetupApplication, zem::SetupSection, QLatin1String(name), value));
}

// Rewrites the settings file as the helper would within the clock tick of the last write:
// the same length and the same modification time.
void rewriteWithinTheSameTick(const QByteArray &from, const QByteArray &to)
{
    ASSERT_EQ(from.size(), to.size());
    QFile file(zem::settingsFilePath(zem::SetupApplication));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime written = file.fileTime(QFileDevice::FileModificationTime);
    QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.contains(from));
    bytes.replace(from, to);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
}

// The requests look for the helper's answer often, so that each case takes a moment.
constexpr zem::Timings QuickPoll {.mailboxPollMs = 50};

class Mailbox : public ::testing::Test
{
protected:
    void SetUp() override { vantest::resetVan(); }
    zemtest::TempHome home;
    const zemtest::TimingsScope quickPoll {QuickPoll};
};

TEST_F(Mailbox, CardRequestValuesAsTheHelperReadsThem)
{
    giVanCardCancel = 1;
    giSetVanCardHab = won(-60000);
    giSetVanCardGum = won(-54545);
    giSetVanCardBuga = won(-5455);
    giSetVanCardHalbu = 3;
    giSetVanCardNo = QStringLiteral("949094******1234");
    giSetVanCardOrgCmitNo = QStringLiteral("30012345");
    giSetVanCardOrgCmitDate = QStringLiteral("20240115");
    SelectSignOnOff = 1;
    PosCardTaxSelt = 2;
    ASSERT_TRUE(VanCardSave());
    const std::pair<const char *, const char *> values[] = {
        {"giVanCardDanFlg", "0"},
        {"giSetVanCardExecute", "1"},
        {"giSetSelectSignOnOff", "1"},
        {"giSetDspCashSignOnOff", "1"},
        {"giSetVanCardHab", "-60000"},
        {"giSetVanCardGum", "-54545"},
        {"giSetVanCardBuga", "-5455"}, // the caller's tax: no shop-wide swap on this path
        {"giSetVanCardHalbu", "3"},
        {"giSetVanCardNo", "949094******1234"},
        {"giSetVanCardOrgCmitNo", "30012345"},
        {"giSetVanCardOrgCmitDate", "20240115"},
        {"giSetVanCardMsg1", ""},
        {"giSetVanKaKaoZero", "0"},
        {"giSetVanKakaoZeroHab", "0"},
        {"giSetVanCardTaxSelt", "2"},
    };
    for (const auto &[name, value] : values)
        EXPECT_EQ(stored(name), QString::fromUtf8(value)) << name;

    // 50,000 won needs no signature; an amount reads back as it went out.
    giVanCardCancel = 0;
    giSetVanCardHab = won(50000);
    ASSERT_TRUE(VanCardSave());
    EXPECT_EQ(stored("giSetVanCardExecute"), QStringLiteral("0"));
    EXPECT_EQ(stored("giSetDspCashSignOnOff"), QStringLiteral("0"));
    store("giSetVanCardHab", QStringLiteral("12345"));
    store("giSetVanCardNo", QStringLiteral("9490941234561234"));
    VanCardLoad();
    EXPECT_EQ(giSetVanCardHab, won(12345));
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234")); // a full number is not kept
}

TEST_F(Mailbox, LayerSettingsWithTheirDefaults)
{
    zem::LoadVanSetup();
    EXPECT_EQ(zem::giSetVanWait, 120);
    EXPECT_EQ(zem::gsSetKiccHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(zem::giSetKiccPort, 80);
    EXPECT_EQ(zem::gsSetVanStandIn, QStringLiteral("approve"));
    store("giSetVanWait", QStringLiteral("15"));
    store("gsSetKiccHost", QStringLiteral("localhost"));
    store("giSetKiccPort", QStringLiteral("18080"));
    store("gsSetVanStandIn", QStringLiteral("Decline"));
    zem::LoadVanSetup();
    EXPECT_EQ(zem::giSetVanWait, 15);
    EXPECT_EQ(zem::gsSetKiccHost, QStringLiteral("localhost"));
    EXPECT_EQ(zem::giSetKiccPort, 18080);
    EXPECT_EQ(zem::gsSetVanStandIn, QStringLiteral("decline"));
    store("giSetVanWait", QStringLiteral("-5"));
    store("giSetKiccPort", QStringLiteral("70000"));
    zem::LoadVanSetup();
    EXPECT_EQ(zem::giSetVanWait, 120);
    EXPECT_EQ(zem::giSetKiccPort, 80);
}

TEST_F(Mailbox, FlagsReadAsNumbers)
{
    EXPECT_EQ(VanCardDanFlgGet(), 0); // absent
    VanCardDanFlgIdle();
    EXPECT_EQ(VanCardDanFlgGet(), -1);
    VanSignDanFlgWait();
    EXPECT_EQ(VanSignDanFlgGet(), 0);
    store("giVanMoneyDanFlg", QStringLiteral("x"));
    EXPECT_EQ(VanMoneyDanFlgGet(), 0);
}

TEST_F(Mailbox, CashReceiptAndChequeValues)
{
    giVanMoneyCancel = 1;
    giSetVanMoneyHab = won(-10000);
    giSetVanMoneyNo = QStringLiteral("01012345678");
    giSetVanMoneySaupChk = 1;
    giSetVanMoneyCancelChk = 2;
    gcVanMoneyNTax = won(500); // stays at the till
    ASSERT_TRUE(VanMoneySave());
    EXPECT_EQ(stored("giVanMoneyDanFlg"), QStringLiteral("0"));
    EXPECT_EQ(stored("giSetVanMoneyExecute"), QStringLiteral("1"));
    EXPECT_EQ(stored("giSetVanMoneyNo"), QStringLiteral("01012345678"));
    EXPECT_EQ(stored("giSetVanMoneyHab"), QStringLiteral("-10000"));
    EXPECT_EQ(stored("giSetVanMoneySaupChk"), QStringLiteral("1"));
    EXPECT_EQ(stored("giSetVanMoneyCancelChk"), QStringLiteral("2"));
    EXPECT_EQ(stored("giSetVanCardTaxSelt"), QStringLiteral("0"));
    EXPECT_EQ(stored("gcVanMoneyNTax"), QString());

    giSetVanSupyoGbn = 2;
    giSetVanSupyoNo = QStringLiteral("12345678901234");
    giSetVanSupyoJumin = QStringLiteral("8001011234567");
    ASSERT_TRUE(VanSupyoSave());
    EXPECT_EQ(stored("giSetVanSupyoGbn"), QStringLiteral("2"));
    EXPECT_EQ(stored("giSetVanSupyoJumin"), QStringLiteral("8001011234567"));
    // Taking the answer does not take the holder's number back, and the next cheque
    // dialog leaves none behind.
    giSetVanSupyoJumin.clear();
    VanSupyoLoad();
    EXPECT_EQ(giSetVanSupyoJumin, QString());
    zem::VanSupyoDialogLoad();
    EXPECT_EQ(stored("giSetVanSupyoJumin"), QString());
    EXPECT_EQ(VanSupyoDanFlgGet(), -1);
}

TEST_F(Mailbox, HelperAnswersEveryKind)
{
    const auto helper = vantest::startHelper({});
    giSetVanCardHab = won(15000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234"));
    EXPECT_TRUE(giSetVanCardCmitNo.startsWith(u'5'));
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("0000"));
    EXPECT_EQ(VanCardDanFlgGet(), -1); // taken: a second look finds nothing

    giSetVanMoneyHab = won(10000);
    giSetVanMoneyNo = QStringLiteral("01012345678");
    EXPECT_EQ(vantest::startAndWait(VanKind::Money), 1);
    EXPECT_FALSE(giSetVanMoneyCmitNo.isEmpty());
    EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("01012345678"));

    giSetVanSupyoNo = QStringLiteral("12345678901234");
    giSetVanSupyoJumin = QStringLiteral("8001011234567");
    EXPECT_EQ(vantest::startAndWait(VanKind::Supyo), 1);
    EXPECT_EQ(giSetVanSupyoMsg2, QStringLiteral("정상수표"));
    EXPECT_EQ(giSetVanSupyoJumin, QString());
    EXPECT_EQ(stored("giSetVanSupyoJumin"), QString());

    EXPECT_EQ(vantest::startAndWait(VanKind::Sign), 1);
    EXPECT_EQ(giVanSignResult, 1);
    EXPECT_EQ(giSetVanSignNo, QStringLiteral("01012345678"));
}

// The helper writes its answer values and then its flag, two writes that can fall in one
// tick of the file clock; the flag's write keeps the length. A till that read the file
// between the two must still see the flag turn.
TEST_F(Mailbox, AnswerWrittenInTheTickOfTheLastReadIsSeen)
{
    giTicRun = 1;
    giSetVanCardHab = won(15000);
    zem::VanRequest request(VanKind::Card);
    request.start();
    EXPECT_EQ(stored("giVanCardDanFlg"), QStringLiteral("0"));
    rewriteWithinTheSameTick("giVanCardDanFlg=0", "giVanCardDanFlg=1");
    EXPECT_EQ(vantest::runRequest(request, 4000), 1);
    EXPECT_EQ(giSetVanCardHab, won(15000));
    EXPECT_EQ(VanCardDanFlgGet(), -1);
}

// A request that cannot reach the mailbox goes nowhere: neither its values nor the go flag
// land, so the helper never runs the previous request, and the cashier sees a decline now.
TEST_F(Mailbox, RequestThatCannotBeWrittenLeavesTheMailboxAsItWas)
{
    giTicRun = 1;
    store("giVanCardDanFlg", QStringLiteral("2"));
    store("giSetVanCardHab", QStringLiteral("9999"));
    const QString path = zem::settingsFilePath(zem::SetupApplication);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        // Another program holds the settings file longer than a write waits for it.
        QLockFile lock(path + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.tryLock(0));
        giSetVanCardHab = won(15000);
        zem::VanRequest request(VanKind::Card);
        request.start();
        EXPECT_FALSE(request.isRunning());
    }
    EXPECT_EQ(zem::vanResult(VanKind::Card), 2);
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("요청 기록 오류"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(Mailbox, HelperDeclines)
{
    const auto helper = vantest::startHelper({QStringLiteral("--mode"), QStringLiteral("decline")});
    giSetVanCardHab = won(15000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("8001"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("한도초과"));
    EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());
    // A failed sign-pad read ends the wait too, with nothing read.
    EXPECT_EQ(vantest::startAndWait(VanKind::Sign), 2);
    EXPECT_EQ(giVanSignResult, 0);
}

TEST_F(Mailbox, SilentHelperEndsAsTimeOutAndTheCashierCanGiveUp)
{
    const auto helper = vantest::startHelper({QStringLiteral("--mode"), QStringLiteral("silent")});
    {
        const zemtest::TimingsScope shortWait(
            {.cardWaitMs = zemtest::ShortCardWaitMs, .mailboxPollMs = QuickPoll.mailboxPollMs});
        giSetVanCardHab = won(15000);
        EXPECT_EQ(vantest::startAndWait(VanKind::Card, 10000), 2);
        EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-9"));
        EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("TimerOut"));
    }

    zem::giSetVanWait = 60;
    zem::VanRequest request(VanKind::Money);
    request.start();
    EXPECT_TRUE(request.isRunning());
    QTimer::singleShot(100, &request, [&request] { request.giveUp(); });
    EXPECT_EQ(vantest::runRequest(request, 10000), 2);
    EXPECT_EQ(giSetVanMoneyMsg1, QStringLiteral("-9"));
}

// ---- late answers need the action log ------------------------------------------------

class MailboxLog : public vantest::DatabaseTest
{
protected:
    const zemtest::TimingsScope quickPoll {QuickPoll};
};

TEST_P(MailboxLog, LateApprovalIsReportedAndLoggedWhenTheNextDialogOpens)
{
    {
        const auto helper
            = vantest::startHelper({QStringLiteral("--delay"), QStringLiteral("2300")});
        const zemtest::TimingsScope shortWait(
            {.cardWaitMs = zemtest::ShortCardWaitMs, .mailboxPollMs = QuickPoll.mailboxPollMs});
        giSetVanCardHab = won(15000);
        EXPECT_EQ(vantest::startAndWait(VanKind::Card, 10000), 2);
        EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-9"));
        EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());
        // The helper approves 2 s after the till gave up: a late timer cannot make it in time.
        ASSERT_TRUE(vantest::waitUntil([] { return zem::vanFlagGet(VanKind::Card) == 1; }, 15000));
    }
    const QString approvalNo = stored("giSetVanCardCmitNo");
    ASSERT_FALSE(approvalNo.isEmpty());

    // The next card dialog finds it before the flag goes idle, and the request in the
    // block is left alone.
    vantest::resetVan();
    giSetVanCardHab = won(7000);
    const zem::CardDialogSetup setup = zem::VanCardDialogLoad();
    EXPECT_TRUE(setup.orphanMessage.contains(approvalNo)) << setup.orphanMessage.toStdString();
    EXPECT_TRUE(setup.orphanMessage.contains(QStringLiteral("15,000")));
    EXPECT_EQ(giSetVanCardHab, won(7000));
    EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());
    EXPECT_EQ(VanCardDanFlgGet(), -1);
    // The time-out's row, then the approval's.
    EXPECT_EQ(vantest::logRows(QStringLiteral("카드승인미처리")), 2);
    const QString detail = vantest::logDetail(QStringLiteral("카드승인미처리"));
    EXPECT_TRUE(detail.contains(QStringLiteral("949094******1234")));
    EXPECT_TRUE(detail.contains(approvalNo));
    EXPECT_TRUE(detail.contains(QStringLiteral("15000")));

    // Once reported it is not reported again.
    EXPECT_TRUE(zem::VanCardDialogLoad().orphanMessage.isEmpty());
    EXPECT_EQ(vantest::logRows(QStringLiteral("카드승인미처리")), 2);
}

TEST_P(MailboxLog, AnswerForAnotherAmountIsNotTakenAsThisApproval)
{
    giTicRun = 1;
    giSetVanCardHab = won(7000);
    zem::VanRequest request(VanKind::Card);
    request.start();
    // An answer left over from an earlier request of 15,000 won arrives.
    store("giSetVanCardHab", QStringLiteral("15000"));
    store("giSetVanCardCmitNo", QStringLiteral("50000009"));
    store("giVanCardDanFlg", QStringLiteral("1"));
    EXPECT_EQ(vantest::runRequest(request, 5000), 2);
    EXPECT_EQ(giSetVanCardHab, won(7000));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("다른 요청의 응답"));
    EXPECT_EQ(vantest::logRows(QStringLiteral("카드승인미처리")), 1);
    EXPECT_TRUE(
        vantest::logDetail(QStringLiteral("카드승인미처리")).contains(QStringLiteral("50000009")));
}

ZEM_DB_ENGINES(MailboxLog);

} // namespace
