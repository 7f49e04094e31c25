#include "foundation/notifier.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "platform/coindispenser.h"
#include "sale/coin.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;
using StandIn = zem::CoinDispenserStandIn;

namespace {

class CoinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRunState();
        zem::resetSetupPos();
        giSetCoin = 2;
        giSetCoinPortNo = 2;
        zem::CashierNotifier::clear();
        use(StandIn::Pays);
    }
    void TearDown() override { zem::setCoinDispenser(nullptr); }

    // Replaces the installed dispenser, so calls are counted from zero again. The raw pointer is
    // taken before the move, which leaves made empty; ownership goes to the installed dispenser
    // and the fixture must not delete it.
    void use(StandIn::Behaviour behaviour, qint32 busyAnswers = 2)
    {
        auto made = std::make_unique<StandIn>(behaviour, busyAnswers);
        dispenser = made.get();
        zem::setCoinDispenser(std::move(made));
    }

    StandIn *dispenser = nullptr;
};

using zemtest::won;

} // namespace

TEST_F(CoinTest, PaysTheAmountCutToTens)
{
    // The last digit is dropped, not rounded: 995 becomes 990 and 15 becomes 10, while 990 passes
    // unchanged.
    const std::pair<qint64, qint32> cases[] = {{995, 990}, {15, 10}, {990, 990}};
    for (const auto &[amount, paid] : cases) {
        use(StandIn::Pays);
        CoinPay(won(amount), 0);
        EXPECT_EQ(dispenser->outCalls(), QList<qint32> {paid}) << amount;
        EXPECT_EQ(dispenser->openedPort(), 2);
        EXPECT_FALSE(dispenser->isOpen());
    }
    EXPECT_TRUE(zem::CashierNotifier::messages().isEmpty());
}

TEST_F(CoinTest, AmountOutOfRangeIsRefusedWithoutTouchingTheDispenser)
{
    // The range is checked after the cut to tens: 5 becomes 0 and is refused as 0, which is also
    // the number shown. 1000 lies just above the largest amount paid, 990.
    const std::pair<qint64, const char16_t *> cases[] = {
        {1000, u"* 동전지급기 인출금액 오류(1000) !"},
        {5, u"* 동전지급기 인출금액 오류(0) !"},
        {-30, u"* 동전지급기 인출금액 오류(-30) !"},
    };
    for (const auto &[amount, message] : cases) {
        zem::CashierNotifier::clear();
        CoinPay(won(amount), 1);
        EXPECT_EQ(zem::CashierNotifier::texts(), QStringList {QString::fromUtf16(message)});
        EXPECT_EQ(zem::CashierNotifier::messages().first().title, u"확인"_s);
    }
    EXPECT_TRUE(dispenser->outCalls().isEmpty());
}

TEST_F(CoinTest, RetriesWhileTheDispenserAsksAgain)
{
    use(StandIn::Busy, 2); // -1, -1, then paid
    CoinPay(won(300), 0);
    // Two busy answers and the paying call make three recorded calls, but only the last one adds
    // to the paid total.
    EXPECT_EQ(dispenser->outCalls().size(), 3);
    EXPECT_EQ(dispenser->paidTotal(), 300);
    EXPECT_TRUE(zem::CashierNotifier::messages().isEmpty());

    use(StandIn::Busy, 20); // gives up after ten calls, silently
    CoinPay(won(300), 0);
    EXPECT_EQ(dispenser->outCalls().size(), 10);
    EXPECT_EQ(dispenser->paidTotal(), 0);
    EXPECT_TRUE(zem::CashierNotifier::messages().isEmpty());
}

TEST_F(CoinTest, ShortageAndMissingLibraryAreTold)
{
    use(StandIn::Short);
    CoinPay(won(300), 0);
    // A shortage is final: unlike a busy answer it leads to no second call.
    EXPECT_EQ(dispenser->outCalls().size(), 1);
    EXPECT_EQ(zem::CashierNotifier::texts(), QStringList {u"* 동전지급기 인출금액 부족 !"_s});

    zem::CashierNotifier::clear();
    zem::setCoinDispenser(std::make_unique<zem::NoCoinDispenser>());
    // A port other than the fixture's 2 shows that the number in the message comes from the
    // setting.
    giSetCoinPortNo = 4;
    CoinPay(won(300), 0);
    EXPECT_EQ(
        zem::CashierNotifier::texts(), QStringList {u"* 동전지급기 포트 오픈에러 발생 [4] !"_s});
    EXPECT_EQ(LastErrMark, u"?"_s);
}

TEST_F(CoinTest, SettingsAndSwitch)
{
    SelectCoinOnOff = 1;
    CoinPay(won(300), 0); // the payment window's pay-out honours the switch
    EXPECT_TRUE(dispenser->outCalls().isEmpty());
    CoinPay(won(300), 1); // the typed pay-out does not
    EXPECT_EQ(dispenser->paidTotal(), 300);

    // With giSetCoin at 0 even the typed pay-out is dropped without a message; the count of 1 is
    // still the call made above.
    giSetCoin = 0;
    CoinPay(won(300), 1);
    EXPECT_EQ(dispenser->outCalls().size(), 1);
    EXPECT_TRUE(zem::CashierNotifier::messages().isEmpty());
}

// Only a stand-in named in the setting pays; an empty, "none" or unknown setting is no
// dispenser, so a pay-out ends in the port message instead of reporting coins paid.
TEST(CoinDispenserChoice, OnlyANamedStandInPays)
{
    const std::pair<const char *, std::optional<StandIn::Behaviour>> cases[] = {
        {"", std::nullopt},
        {"none", std::nullopt},
        {"cm-1", std::nullopt},
        {"standin-jam", std::nullopt},
        {"standin", StandIn::Pays},
        {"standin-busy", StandIn::Busy},
        {" Standin-Short", StandIn::Short},
    };
    for (const auto &[setting, behaviour] : cases) {
        const auto made = zem::makeCoinDispenser(QString::fromLatin1(setting));
        const auto *standIn = dynamic_cast<const StandIn *>(made.get());
        if (behaviour) {
            ASSERT_NE(standIn, nullptr) << setting;
            EXPECT_EQ(standIn->behaviour(), *behaviour) << setting;
        } else {
            EXPECT_EQ(standIn, nullptr) << setting;
            // The other choices still give a usable object, whose calls return no value.
            EXPECT_EQ(made->CoinOpen(2), std::nullopt) << setting;
            EXPECT_EQ(made->CoinOut(300), std::nullopt) << setting;
        }
    }
}

TEST(CoinDispenserChoice, TheInstalledDispenserFollowsTheSetting)
{
    zemtest::TempHome home;
    ResetRunState();
    zem::resetSetupPos();
    giSetCoin = 2;
    giSetCoinPortNo = 2;
    // Each case holds the setting, the message on paying (null for none) and the message at start.
    // An empty setting is quiet at start and fails only on paying; an unknown one is told both
    // times.
    const std::tuple<const char16_t *, const char16_t *, const char16_t *> cases[] = {
        {u"", u"* 동전지급기 포트 오픈에러 발생 [2] !", u""},
        {u"standin", nullptr, u""},
        {u"vct", u"* 동전지급기 포트 오픈에러 발생 [2] !", u"* 동전지급기 장치 설정 오류 [vct] !"},
    };
    for (const auto &[setting, payMessage, startMessage] : cases) {
        const QString value = QString::fromUtf16(setting);
        ASSERT_TRUE(
            SaveSetupValue(zem::SetupApplication, zem::SetupSection, u"gsSetCoinDevice"_s, value));
        EXPECT_EQ(zem::coinDeviceSettingMessage(), QString::fromUtf16(startMessage))
            << value.toStdString();
        // With no dispenser installed, CoinPay has to choose one from the setting just saved;
        // otherwise the previous case's dispenser would answer.
        zem::setCoinDispenser(nullptr);
        zem::CashierNotifier::clear();
        CoinPay(won(300), 1);
        const QStringList told
            = payMessage ? QStringList {QString::fromUtf16(payMessage)} : QStringList {};
        EXPECT_EQ(zem::CashierNotifier::texts(), told) << value.toStdString();
    }
    zem::setCoinDispenser(nullptr);
}
