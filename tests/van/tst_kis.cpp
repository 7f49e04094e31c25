#include "support/vantest.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "sale/customerdisplay.h"
#include "store/sliprecords.h"
#include "support/loopbackport.h"
#include "support/testsupport.h"
#include "van/common/vantranrec.h"
#include "van/kis/kisdriver.h"
#include "van/vannetworks.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using zem::VanKind;

using vantest::agentMode;
using vantest::RequestCase;
using vantest::won;

// Counts the emissions of one signal; wait() runs the event loop until the next one.
class Spy
{
public:
    // The loop is also the context object of the connection, so the connection ends with the Spy
    // and the lambda cannot run on a dead one. An emission outside wait() is still counted, as
    // quit() does nothing to a loop that is not running.
    template<typename Sender, typename Signal> Spy(Sender *sender, Signal signal)
    {
        QObject::connect(sender, signal, &m_loop, [this] {
            ++m_count;
            m_loop.quit();
        });
    }
    int count() const { return m_count; }
    // Gives true only for an emission that comes during this call. A signal that came earlier is
    // seen in count() alone, and waiting for it here would use up the full time and return false.
    bool wait(int ms)
    {
        const int before = m_count;
        QTimer::singleShot(ms, &m_loop, &QEventLoop::quit);
        m_loop.exec();
        return m_count > before;
    }

private:
    QEventLoop m_loop;
    int m_count = 0;
};

// A control of our own for the tests: keeps what it was given and answers from a list.
class FakeAgent : public zem::KisPosAgent
{
public:
    // Static because the driver builds its agent through the factory and the test never holds the
    // object. The reply is therefore laid down before the start, and the requests stay readable
    // after the agent is gone.
    static inline QMap<int, QString> answer;
    static inline QList<QMap<int, QString>> sent;

    void setValue(int id, const QVariant &value) override { m_request[id] = value.toString(); }
    // A value from the reply hides the request's value under the same number. Until the reply is
    // in, or where it lacks a number, the reader gets back what was set for the request.
    QVariant value(int id) const override
    {
        return m_reply.contains(id) ? m_reply.value(id) : m_request.value(id);
    }
    // Call 33 empties request and reply. Calls 34, 47 and 137 record the request as it stands and
    // answer later, 137 with replyArrived and the other two with exchangeDone. Other calls have no
    // effect, and the return value is 0 in every case.
    qint32 invoke(int id) override
    {
        if (id == 33) {
            m_request.clear();
            m_reply.clear();
        } else if (id == 34 || id == 47 || id == 137) {
            sent.append(m_request);
            // The answer comes from the event loop, after invoke() has returned, so the driver is
            // already waiting when the signal arrives. With the agent as context the timer's work
            // is dropped if the agent is destroyed first. Number 30 is put in last and so replaces
            // any 30 in the prepared answer.
            QTimer::singleShot(0, this, [this, id] {
                m_reply = answer;
                m_reply.insert(30, QStringLiteral("0"));
                if (id == 137)
                    emit replyArrived();
                else
                    emit exchangeDone();
            });
        }
        return 0;
    }
    void abort() override { }

private:
    QMap<int, QString> m_request;
    QMap<int, QString> m_reply;
};

// A pad of our own for the tests, answering as `behaviour` says.
class FakePad : public zem::KisSignPad
{
public:
    static inline QString behaviour;
    static inline QList<zem::StandInSignPad::Call> calls;

    void invoke(int id, const QVariantList &arguments) override
    {
        calls.append({id, arguments});
        if (id == 6 && behaviour == QLatin1String("sign"))
            QTimer::singleShot(0, this, &KisSignPad::signDone);
        if (id == 6 && behaviour == QLatin1String("error"))
            QTimer::singleShot(0, this, &KisSignPad::padError);
    }
    QVariant value(int) const override { return {}; }
};

// Fixture for the tests that need payment globals. It starts without factories, which leaves the
// driver to reach an agent by host and port; useFakeAgent() switches to the one inside the
// process.
class Kis : public vantest::LoggingAgentTest
{
protected:
    void SetUp() override
    {
        vantest::resetNetwork(10);
        zem::gsSetKisHost = QStringLiteral("127.0.0.1");
        zem::giSetKisPort = 1515;
        zem::gsSetSignPadStandIn = QStringLiteral("sign");
        zem::gsSetSignPadStandInNo = QStringLiteral("0101234567");
        zem::kisSignPadFactory = nullptr;
        zem::KisDriver::agentFactory = nullptr;
        zem::StandInSignPad::calls().clear();
    }

    void TearDown() override
    {
        // A factory may hold references to locals of the test that has just ended, as the pad
        // factory further down does, so it must not stay set for later code.
        zem::kisSignPadFactory = nullptr;
        zem::KisDriver::agentFactory = nullptr;
        // Tests set this global directly, and it has to go back to 0 or later amounts would be
        // sent with a tax share.
        PosCardTaxSelt = 0;
    }

    void useFakeAgent(const QMap<int, QString> &answer)
    {
        FakeAgent::answer = answer;
        FakeAgent::sent.clear();
        zem::KisDriver::agentFactory = [] { return std::make_unique<FakeAgent>(); };
    }

    // The caller keeps the returned object in a local for as long as it sends requests, since
    // dropping the pointer destroys it.
    std::unique_ptr<vantest::Program> agent(QStringList arguments = {})
    {
        return startLogging(QStringLiteral(ZEM_KISAGENT_PROGRAM), arguments, zem::giSetKisPort);
    }

    // The line the agent gets, with the port of the running stand-in.
    QString line(const QString &rest) const
    {
        return QStringLiteral("1=127.0.0.1&2=%1&").arg(zem::giSetKisPort) + rest;
    }
};

// ---- the control's messages -----------------------------------------------------------

TEST(KisLine, PairsInOrderPercentEncoded)
{
    // Entered out of order on purpose: QMap sorts by key, so 38, 3, 31, 1 must come out as 1, 3,
    // 31, 38. An empty value keeps its place as "38=", and the separators inside a value are
    // escaped so that the line can be split again.
    const QMap<int, QString> values {{38, QString()}, {3, QStringLiteral("D1")},
        {31, QStringLiteral("a&b=c 승인")}, {1, QStringLiteral("127.0.0.1")}};
    const QByteArray bytes = zem::KisLine(values);
    EXPECT_EQ(bytes, QByteArray("1=127.0.0.1&3=D1&31=a%26b%3Dc%20%EC%8A%B9%EC%9D%B8&38=\n"));
    // The parser takes the line without its line feed, which chopped(1) removes.
    EXPECT_EQ(zem::KisParseLine(bytes.chopped(1)), values);
    // In turn: no equals sign, no number, a number that is not numeric, the same number twice,
    // number zero, and a value whose bytes are not UTF-8. One bad pair makes the whole line
    // invalid.
    for (const char *bad : {"3", "=1", "x=1", "3=a&3=b", "0=a", "3=%FF%FE"})
        EXPECT_FALSE(zem::KisParseLine(QByteArray(bad)).has_value()) << bad;
}

// ---- requests against the stand-in agent -----------------------------------------------

// The cases' lines are what follows properties 1 and 2.
TEST_F(Kis, EachRequestByteForByte)
{
    const auto running = agent();
    const RequestCase cases[] = {
        {"card approval, tax from the shop, three months", VanKind::Card,
            [] {
                // With this setting at 1 the tax in property 6 is one eleventh of the total: 11000
                // / 11 = 1000. The cases that leave it at 0 send 6=0 for the same amount.
                PosCardTaxSelt = 1;
                giSetVanCardHab = won(11000);
                giSetVanCardHalbu = 3;
            },
            "3=D1&4=03&5=11000&6=1000&7=0&8=&9=&36=&37=N&38="},
        {"card cancel, eight-digit date", VanKind::Card,
            [] {
                PosCardTaxSelt = 1;
                giVanCardCancel = 1;
                // The amount is negative here but goes out as 5=11000; the code D2 in property 3
                // is what tells a cancel from the approval's D1.
                giSetVanCardHab = won(-11000);
                giSetVanCardOrgCmitNo = QStringLiteral("30012345");
                giSetVanCardOrgCmitDate = QStringLiteral("20240115");
            },
            "3=D2&4=00&5=11000&6=1000&7=0&8=240115&9=30012345&36=&37=N&38="},
        {"Kakao Pay cancel sends all eight", VanKind::Card,
            [] {
                giVanCardCancel = 1;
                giSetVanKaKaoZero = 1;
                giSetVanKakaoZeroBar = QStringLiteral("1234567890123456");
                giSetVanCardHab = won(-11000);
                giSetVanCardOrgCmitNo = QStringLiteral("30012345");
                // Unlike the card cancel, which shortens 20240115 to 240115, this request carries
                // the full date. It also has no property 36, and 124 is RR where the approval
                // below sends AC.
                giSetVanCardOrgCmitDate = QStringLiteral("20240115");
            },
            "3=EP&4=00&5=11000&6=0&7=0&8=20240115&9=30012345&37=N&38=&61=1234567890123456"
            "&124=RR"},
        {"Zero Pay approval", VanKind::Card,
            [] {
                giSetVanKaKaoZero = 2;
                giSetVanKakaoZeroBar = QStringLiteral("2812345678");
                // An approval by barcode leaves properties 8 and 9 out altogether, whereas a card
                // approval sends them empty.
                giSetVanCardHab = won(5000);
            },
            "3=EP&4=00&5=5000&6=0&7=0&37=N&38=&61=2812345678&124=AC"},
        {"cash receipt, business, no number", VanKind::Money,
            [] {
                giSetVanMoneyHab = won(22000);
                // This choice turns property 4 into 01; the personal receipt below sends 00.
                giSetVanMoneySaupChk = 1;
            },
            "3=CC&4=01&5=22000&6=0&7=0&8=&9=&36=&37=N&38="},
        {"cash receipt cancel, personal", VanKind::Money,
            [] {
                giVanMoneyCancel = 1;
                giSetVanMoneyHab = won(-22000);
                giSetVanMoneyNo = QStringLiteral("01012345678");
                giSetVanMoneyOrgCmitNo = QStringLiteral("77");
                giSetVanMoneyOrgCmitDate = QStringLiteral("20240114");
            },
            "3=CR&4=00&5=22000&6=0&7=0&8=240114&9=77&36=01012345678&37=N&38="},
        {"bank cheque, face value 3", VanKind::Supyo,
            [] {
                giSetVanSupyoGbn = 1;
                // The face value decides the amount: 3 gives 5=500000 and 42=15, and the 123 set
                // on the next line must not show up in the request.
                giSetVanSupyoKwn = 3;
                giSetVanSupyoHab = won(123);
                giSetVanSupyoNo = QStringLiteral("12345678");
                giSetVanSupyoDate = QStringLiteral("20240110");
                giSetVanSupyoKyeja = QStringLiteral("110123");
                // The expected line has no property for this number, so the exact comparison also
                // proves that it is not sent.
                giSetVanSupyoJumin = QStringLiteral("8001011234567");
            },
            "3=C1&5=500000&40=12345678&41=20240110&42=15&43=110123"},
        {"household cheque", VanKind::Supyo,
            [] {
                giSetVanSupyoGbn = 2;
                // For this kind the amount itself is sent, with 42=19, as there is no face value
                // to choose from.
                giSetVanSupyoHab = won(420000);
                giSetVanSupyoNo = QStringLiteral("87654321");
            },
            "3=C1&5=420000&40=87654321&41=&42=19&43="},
        {"bank cheque without face value", VanKind::Supyo,
            [] {
                giSetVanSupyoGbn = 1;
                // Without a face value the request still goes out, but 5 and 42 are empty even
                // though an amount of 100000 is set.
                giSetVanSupyoKwn = 0;
                giSetVanSupyoHab = won(100000);
            },
            "3=C1&5=&40=&41=&42=&43="},
    };
    QStringList expected;
    for (const RequestCase &c : cases) {
        // Each case fills only the globals it needs, so leftovers of the one before must go first.
        // PosCardTaxSelt is put back separately on the next line.
        zem::resetVanTran();
        PosCardTaxSelt = 0;
        c.fill();
        EXPECT_EQ(vantest::startAndWait(c.kind), 1) << c.name;
        expected << line(QString::fromLatin1(c.expected));
    }
    const QStringList sent = requests();
    // Stops the test if the counts differ, because the loop below pairs requests and cases by
    // position: one payment must give exactly one line in the log.
    ASSERT_EQ(sent.size(), expected.size());
    for (int i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i], expected[i]) << cases[i].name;
}

TEST_F(Kis, CardApprovalTakesTheReplyMasked)
{
    const auto running = agent();
    giSetVanCardHab = won(15000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234"));
    EXPECT_EQ(giSetVanCardDanID, QStringLiteral("KIS00001"));
    EXPECT_EQ(giSetVanCardBalName, QStringLiteral("시험카드"));
    EXPECT_EQ(giSetVanCardComNo, QStringLiteral("0105"));
    EXPECT_EQ(giSetVanCardComName, QStringLiteral("시험매입사"));
    EXPECT_EQ(giSetVanCardGamyNo, QStringLiteral("00951234"));
    // The number and date come from the running agent, so just their lengths are checked: eight
    // characters, and a six-digit date.
    EXPECT_EQ(giSetVanCardCmitNo.size(), 8);
    EXPECT_EQ(giSetVanCardCmitDate.size(), 6);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("0000"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("정상승인"));
    EXPECT_EQ(giSetVanCardMsg3, QStringLiteral("감사합니다"));

    // A reply with a whole card number is kept masked, values trimmed of blanks.
    useFakeAgent({{3, QStringLiteral("D1")}, {12, QStringLiteral(" 0000 ")},
        {14, QStringLiteral("9490941234561234")}, {20, QStringLiteral(" 12345678 ")},
        {21, QStringLiteral("240115")}});
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234"));
    EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("12345678"));
}

TEST_F(Kis, BarcodePaymentReplies)
{
    giSetVanCardHab = won(30000);
    giSetVanKakaoZeroBar = QStringLiteral("1234567890123456");
    for (const char *kind : {"KKO", "ZRP"}) {
        const auto running = agent({QStringLiteral("--paykind"), QString::fromLatin1(kind)});
        // Set again in each round because the reply decides the final value: both rounds start as
        // 1, and the ZRP reply must turn it into 2.
        giSetVanKaKaoZero = 1;
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1) << kind;
        EXPECT_EQ(giSetVanCardCmitDate.size(), 8) << kind;
        if (QLatin1String(kind) == QLatin1String("KKO")) {
            EXPECT_EQ(giSetVanKaKaoZero, 1);
            EXPECT_EQ(giSetVanCardComNo, QStringLiteral("3900"));
            EXPECT_EQ(giSetVanCardComName, QStringLiteral("카카오[카카오페이](C:1000)"));
            EXPECT_EQ(giSetVanKakaoZeroSelt, QStringLiteral("C"));
            EXPECT_EQ(giSetVanKakaoZeroDc, won(1000));
            EXPECT_EQ(giSetVanCardNo, QStringLiteral("KC123456789012"));
        } else {
            EXPECT_EQ(giSetVanKaKaoZero, 2);
            EXPECT_EQ(giSetVanCardComNo, QStringLiteral("7700"));
            EXPECT_EQ(giSetVanCardComName, QStringLiteral("제로[카카오페이]"));
            EXPECT_EQ(giSetVanCardNo, QStringLiteral("Z123456789012"));
        }
    }
}

TEST_F(Kis, ReplyNotificationTakenOnlyWhileAPaymentWaits)
{
    zem::KisDriver driver;
    Spy finished(&driver, &zem::VanDriver::finished);
    // 7 is neither of the outcomes 1 and 2, so finding it unchanged shows that the idle driver did
    // not write a result.
    giVanCardResult = 7;
    driver.KisReplyArrived();
    EXPECT_EQ(driver.ReplyMark(), QString());
    EXPECT_EQ(giVanCardResult, 7);
    EXPECT_EQ(finished.count(), 0);

    // During a card request (read when its exchange ends) a notification changes nothing.
    useFakeAgent({{3, QStringLiteral("D1")}, {12, QStringLiteral("0000")},
        {20, QStringLiteral("1")}, {21, QStringLiteral("240115")}});
    giSetVanCardHab = won(1000);
    // The driver was built before the fake agent was installed, so this works only if the factory
    // is looked up no earlier than start(). The direct call on the next line comes before the
    // event loop has run, when the fake has not answered yet.
    driver.start(VanKind::Card);
    driver.KisReplyArrived();
    EXPECT_EQ(driver.ReplyMark(), QString());
    EXPECT_TRUE(finished.wait(5000));
    EXPECT_EQ(giVanCardResult, 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(driver.RequestCode(), QStringLiteral("D1"));
    EXPECT_EQ(driver.ReplyMark(), QString());

    // A barcode payment ends with the notification, which marks the window.
    useFakeAgent(
        {{3, QStringLiteral("EP")}, {12, QStringLiteral("0000")}, {20, QStringLiteral("1")},
            {21, QStringLiteral("20240115093000")}, {195, QStringLiteral("ZRP")}});
    giSetVanKaKaoZero = 2;
    giSetVanKakaoZeroBar = QStringLiteral("2899887766");
    zem::KisDriver payment;
    Spy paid(&payment, &zem::VanDriver::finished);
    payment.start(VanKind::Card);
    EXPECT_TRUE(paid.wait(5000));
    EXPECT_EQ(payment.RequestCode(), QStringLiteral("EP"));
    EXPECT_EQ(payment.ReplyMark(), QStringLiteral("응답"));
    // The reply's fourteen digits 20240115093000 are cut to the first eight.
    EXPECT_EQ(giSetVanCardCmitDate, QStringLiteral("20240115"));
    // A barcode shorter than twelve digits goes in whole behind the Z.
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("Z2899887766"));
    // A second notification after the reply was read changes nothing.
    giVanCardResult = 7;
    payment.KisReplyArrived();
    EXPECT_EQ(giVanCardResult, 7);
    EXPECT_EQ(paid.count(), 1);
}

TEST_F(Kis, NonApprovals)
{
    {
        const auto running = agent(agentMode("st"));
        giSetVanCardHab = won(15000);
        // The code 0000 alone does not make an approval: here the message code is 0000, yet the
        // payment ends as 2 without an approval number.
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
        EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("0000"));
        EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());
    }
    {
        const auto running = agent(agentMode("decline"));
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
        EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("8001"));
        EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("승인거절"));
        EXPECT_EQ(giSetVanCardMsg3, QStringLiteral("카드사 문의"));
        EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());
    }
    // Empties the log so that requests() below returns the follow-up's two lines without those of
    // the blocks above.
    QFile::remove(log);
    {
        const auto running = agent(agentMode("followup"));
        // One start leads to two requests, and the payment ends after the second. The amount is
        // still the 15000 set in the first block.
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
        EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("77FB"));
        EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("거래확인 필요"));
        EXPECT_EQ(giSetVanCardMsg3, QStringLiteral("재조회 요청"));
        // The follow-up goes out with the request as it stood and code "RI".
        const QString rest = QStringLiteral("4=00&5=15000&6=0&7=0&8=&9=&36=&37=N&38=");
        EXPECT_EQ(requests(),
            QStringList(
                {line(QStringLiteral("3=D1&") + rest), line(QStringLiteral("3=RI&") + rest)}));
    }
}

TEST_F(Kis, CashReceiptNumberFromTheReplyOnlyWhenNoneTyped)
{
    const auto running = agent();
    giSetVanMoneyHab = won(10000);
    // With the number left empty, the receipt takes the masked one from the reply. In the second
    // half a number was typed, and the reply's 999 must not replace it.
    giSetVanMoneySaupChk = 1;
    EXPECT_EQ(vantest::startAndWait(VanKind::Money), 1);
    EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("010****5678"));
    EXPECT_EQ(giSetVanMoneyDanID, QStringLiteral("KIS00001"));
    EXPECT_FALSE(giSetVanMoneyCmitNo.isEmpty());

    useFakeAgent({{3, QStringLiteral("CC")}, {12, QStringLiteral("0000")},
        {14, QStringLiteral("999")}, {20, QStringLiteral("1")}, {21, QStringLiteral("240115")}});
    giSetVanMoneyNo = QStringLiteral("1234567890");
    EXPECT_EQ(vantest::startAndWait(VanKind::Money), 1);
    EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("1234567890"));
}

TEST_F(Kis, UnusableRepliesAreDeclinesWithAClearLine)
{
    struct Case
    {
        const char *mode;
        const char *line1;
        const char *line2;
    };
    for (const Case &c : {Case {"garbage", "-98", "서버응답값 오류"},
             Case {"noapproval", "?", "알수없는오류"}, Case {"baddate", "?", "알수없는오류"}}) {
        for (VanKind kind : {VanKind::Card, VanKind::Money}) {
            vantest::resetVan();
            giSetVan = 10;
            const auto running = agent(agentMode(c.mode));
            // Both amounts are filled so that one loop body serves either kind of payment.
            giSetVanCardHab = won(15000);
            giSetVanMoneyHab = won(15000);
            EXPECT_EQ(vantest::startAndWait(kind), 2) << c.mode;
            const bool card = kind == VanKind::Card;
            EXPECT_EQ(card ? giSetVanCardMsg1 : giSetVanMoneyMsg1, QLatin1String(c.line1))
                << c.mode;
            // The second line is Korean text in UTF-8, so it is decoded as such, unlike the plain
            // code compared above.
            EXPECT_EQ(card ? giSetVanCardMsg2 : giSetVanMoneyMsg2, QString::fromUtf8(c.line2))
                << c.mode;
            EXPECT_TRUE(giSetVanCardCmitNo.isEmpty() && giSetVanMoneyCmitNo.isEmpty()) << c.mode;
            EXPECT_TRUE(giSetVanCardNo.isEmpty()) << c.mode;
        }
    }
}

TEST_F(Kis, LateMissingAndUnreachableAgents)
{
    {
        const auto running = agent({QStringLiteral("--delay"), QStringLiteral("400")});
        giSetVanCardHab = won(15000);
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    }
    for (const char *kind : {"card", "barcode"}) {
        const auto running = agent(agentMode("silent"));
        // Shortens the driver's own wait while in scope. The 10000 ms given to startAndWait() is
        // the outer guard and must stay longer, or the test would give up before the driver
        // reports its timeout.
        const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
        // Card and barcode payments end on different signals of the agent, so the timeout is tried
        // for both.
        giSetVanKaKaoZero = QLatin1String(kind) == QLatin1String("card") ? 0 : 1;
        EXPECT_EQ(vantest::startAndWait(VanKind::Card, 10000), 2) << kind;
        EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-9")) << kind;
        EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("TimerOut")) << kind;
        EXPECT_EQ(giSetVanCardMsg3, QStringLiteral("응답시간 초과")) << kind;
    }
    // A refused connection must be told apart from a silent agent: -30 at once rather than -9
    // after the wait.
    const zemtest::ClosedPort refusing;
    zem::giSetKisPort = refusing.port();
    // The last round of the loop left this at 1, which would make the next payment a barcode
    // payment.
    giSetVanKaKaoZero = 0;
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-30"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("서버 연결 실패"));
}

TEST_F(Kis, NetworkSettingRoutesToTheDriver)
{
    EXPECT_NE(
        dynamic_cast<zem::KisDriver *>(zem::makeVanDriver(zem::VanNetwork::Kis).get()), nullptr);
    EXPECT_EQ(
        dynamic_cast<zem::KisDriver *>(zem::makeVanDriver(zem::VanNetwork::Kicc).get()), nullptr);
    vantest::saveVanSetting(QStringLiteral("giSetKisPort"), QStringLiteral("15150"));
    // Saved with a capital letter to show that loading turns the value into lower case, the form
    // the other tests set directly.
    vantest::saveVanSetting(QStringLiteral("gsSetSignPadStandIn"), QStringLiteral("Error"));
    zem::LoadVanSetup();
    EXPECT_EQ(zem::giSetKisPort, 15150);
    EXPECT_EQ(zem::gsSetKisHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(zem::gsSetSignPadStandIn, QStringLiteral("error"));
}

// ---- signature ------------------------------------------------------------------------

TEST_F(Kis, SignatureRule)
{
    const QString sign = zem::homeFilePath(QStringLiteral("sign.bmp"));
    const QString spare = zem::homeFilePath(QStringLiteral("sign0.bmp"));
    struct Case
    {
        vantest::SignCase sign;
        QString mode;
        QString image;
    };
    // The limit is 50000 by size, whatever the sign: 50000 and -50000 ask for no signature, while
    // 50001 and -60000 send Y with the path of sign.bmp. A signature already taken on the pad goes
    // as N with that same path. After a pad error the mode is N too, with sign0.bmp or no image.
    const Case cases[] = {
        {{50000, 0, 0, 1, "silent"}, QStringLiteral("N"), QString()},
        {{-50000, 5, 0, 1, "silent"}, QStringLiteral("N"), QString()},
        {{50001, 0, 0, 0, "silent"}, QStringLiteral("Y"), sign},
        {{-60000, 1, 0, 0, "silent"}, QStringLiteral("Y"), sign},
        {{60000, 1, 1, 1, "silent"}, QStringLiteral("N"), spare},
        {{60000, 0, 1, 0, "silent"}, QStringLiteral("N"), QString()},
        {{60000, 7, 1, 1, "silent"}, QStringLiteral("N"), spare},
        {{60000, 7, 0, 0, "sign"}, QStringLiteral("N"), sign},
        {{60000, 7, 0, 1, "error"}, QStringLiteral("N"), spare},
        {{60000, 7, 0, 0, "error"}, QStringLiteral("N"), QString()},
    };
    QStringList messages;
    const zemtest::CashierRecorder recorder(&messages);
    for (const Case &c : cases) {
        // Installed anew for each case, which empties the recorded requests. The declining answer
        // does not matter, since the checks look at the request and not at the outcome.
        useFakeAgent({{3, QStringLiteral("D1")}, {12, QStringLiteral("8001")}});
        c.sign.apply();
        vantest::startAndWait(VanKind::Card);
        ASSERT_EQ(FakeAgent::sent.size(), 1) << c.sign.name();
        EXPECT_EQ(FakeAgent::sent[0].value(37), c.mode) << c.sign.name();
        EXPECT_EQ(FakeAgent::sent[0].value(38), c.image) << c.sign.name();
    }
    // One message for each of the two "error" cases and none for the others. A pad error is shown
    // to the cashier but does not stop the payment, as the request was recorded in those cases
    // too.
    EXPECT_EQ(messages,
        QStringList({QStringLiteral("* 사인패드 오류 발생 [3] !"),
            QStringLiteral("* 사인패드 오류 발생 [3] !")}));
}

TEST_F(Kis, PadSignatureOnItsPortSavedPrivatelyAndRemovedAfterUse)
{
    const auto running = agent();
    giSetVanDan = 2;
    giSetVanCardHab = won(-60000);
    // The pad is used before the agent replies, so the identifiers below are built from what these
    // globals hold at the start.
    giSetVanCardNo = QStringLiteral("949094******1234");
    giSetVanCardDanID = QStringLiteral("KIS00001");
    gPanChitCs.ChtNo = 345;
    const QString sign = zem::homeFilePath(QStringLiteral("sign.bmp"));
    // A signature left from an earlier customer never goes with this request.
    QFile stale(sign);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();

    // The image as the agent sees it while the request runs.
    QFile::Permissions seen;
    qint64 size = -1;
    zem::kisSignPadFactory = [&] {
        auto pad = std::make_unique<zem::StandInSignPad>();
        QObject::connect(pad.get(), &zem::KisSignPad::signDone, pad.get(), [&, sign] {
            // signDone comes before the driver has had the image saved by call 9. The zero timer
            // moves the look at the file behind the handling of that signal, while the request is
            // still running.
            QTimer::singleShot(0, [&, sign] {
                seen = QFileInfo(sign).permissions();
                size = QFileInfo(sign).size();
            });
        });
        return pad;
    };
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    // The mask keeps the owner, group and other bits and leaves out 0x0700, the bits for the
    // current user, which repeat the owner's rights here. What remains must be 0x6000: read and
    // write for the owner, nothing for anyone else.
    EXPECT_EQ(seen & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    // The old file held three bytes, so a larger size means it was replaced. The starting value -1
    // fails as well, if the look never happened.
    EXPECT_GT(size, 3);
    EXPECT_FALSE(QFile::exists(sign));

    // The sixteen characters of the card number are filled up with zeros on the right to twenty.
    const QString cardId = QStringLiteral("949094******12340000");
    // Sixteen characters of terminal number, filled with zeros on the right, then 002, the slip
    // 345 as 000345, three zeros, the six-digit date and the amount in twelve digits without its
    // sign: 46 in all.
    const QString tradeId = QStringLiteral("KIS0000100000000") + QStringLiteral("002000345000")
        + QStringLiteral("240115") + QStringLiteral("000000060000");
    const auto &calls = zem::StandInSignPad::calls();
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0].id, 4);
    EXPECT_EQ(calls[0].arguments, QVariantList {QVariant::fromValue(qint16(3))});
    EXPECT_EQ(calls[1].id, 5);
    EXPECT_EQ(calls[1].arguments, QVariantList {QVariant::fromValue(qint32(57600))});
    EXPECT_EQ(calls[2].id, 6);
    EXPECT_EQ(QVariant(calls[2].arguments).toStringList(), QStringList({cardId, tradeId}));
    EXPECT_EQ(calls[3].id, 9);
    EXPECT_EQ(QVariant(calls[3].arguments).toStringList(),
        QStringList({cardId, tradeId, QStringLiteral("sign.bmp")}));
    // The path is compared in its percent-encoded form, and 38 is the last property of the line.
    EXPECT_TRUE(requests().value(0).endsWith(
        QStringLiteral("&37=N&38=") + QString::fromUtf8(QUrl::toPercentEncoding(sign))));
}

TEST_F(Kis, SilentPadEndsAsADecline)
{
    useFakeAgent({{3, QStringLiteral("D1")}, {12, QStringLiteral("0000")}});
    zem::gsSetSignPadStandIn = QStringLiteral("silent");
    const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
    giSetVanDan = 2;
    giSetVanCardHab = won(70000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card, 10000), 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-9"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("TimerOut"));
    // The signature comes first: when the pad never answers, the wait runs out and no request is
    // sent, although the fake agent stands ready.
    EXPECT_TRUE(FakeAgent::sent.isEmpty());
}

TEST(KisPad, Identifiers)
{
    struct Case
    {
        const char *terminal;
        qint32 pos;
        qint32 slip;
        const char *amount;
        const char *trade;
    };
    // Text that is too long keeps its front, numbers keep their end: the terminal is cut to its
    // first sixteen characters, slip 1234567 becomes 234567 and amount 1234567890123 becomes
    // 234567890123. An empty terminal turns into fifteen zeros and a 1.
    const Case cases[] = {
        {"", 2, 345, "60000", "0000000000000001002000345000240115000000060000"},
        {"12345678901234567890", 2, 1234567, "60000",
            "1234567890123456002234567000240115000000060000"},
        {"KIS1", 123, 0, "1234567890123", "KIS1000000000000123000000000240115234567890123"},
    };
    for (const Case &c : cases) {
        const QString trade = zem::padTradeIdOf(QString::fromLatin1(c.terminal), c.pos, c.slip,
            QStringLiteral("20240115"), QString::fromLatin1(c.amount));
        EXPECT_EQ(trade.toStdString(), c.trade);
        EXPECT_EQ(trade.size(), 46);
    }
    zem::resetVanTran();
    EXPECT_EQ(zem::PadCardId(), QStringLiteral("00000000000000000001"));
    // Twenty-one characters, one more than fits, so the final 9 is dropped. The empty number above
    // gives nineteen zeros and a 1.
    giSetVanCardNo = QStringLiteral("949094******123456789");
    EXPECT_EQ(zem::PadCardId(), QStringLiteral("949094******12345678"));
    EXPECT_EQ(zem::PadErrorText(3), QStringLiteral("* 사인패드 오류 발생 [3] !"));
}

// ---- number entry on the pad ----------------------------------------------------------

class KisEntry : public Kis
{
protected:
    // Load and activation as the window does; the outcome once the window would close.
    bool run(zem::VanSignEntry &entry, int guardMs = 5000)
    {
        Spy closed(&entry, &zem::VanSignEntry::closeRequested);
        entry.Form_Load();
        entry.Form_Activate();
        // A window can be activated more than once; the second call must not start the pad again,
        // which the count of three pad calls in the next test confirms.
        entry.Form_Activate();
        // The close request may already have come during activation, and wait() would miss it, so
        // the count is looked at first.
        return closed.count() > 0 || closed.wait(guardMs);
    }
};

TEST_F(KisEntry, NumberTypedOnThePadArrivesTrimmed)
{
    giSetVan = 1;
    zem::gsSetSignPadStandInNo = QStringLiteral("01098765432");
    // Must be replaced by the number from the pad, not kept or added to.
    giSetVanSignNo = QStringLiteral("old");
    zem::VanSignEntry entry;
    EXPECT_TRUE(run(entry));
    EXPECT_EQ(giVanSignResult, 1);
    EXPECT_EQ(giSetVanSignNo, QStringLiteral("01098765432"));
    // Started once, on port and speed from the settings.
    const auto &calls = zem::StandInSignPad::calls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].arguments, QVariantList {QVariant::fromValue(qint16(3))});
    EXPECT_EQ(calls[1].arguments, QVariantList {QVariant::fromValue(qint32(57600))});
    EXPECT_EQ(calls[2].id, 11);
}

TEST_F(KisEntry, CancelSilenceAndPadOff)
{
    zem::gsSetSignPadStandIn = QStringLiteral("silent");
    {
        zem::VanSignEntry entry;
        Spy closed(&entry, &zem::VanSignEntry::closeRequested);
        entry.Form_Load();
        entry.Form_Activate();
        // Closing by hand ends the entry at once with result 0, and timedOut() stays false so that
        // the caller can tell it from a pad that never answered.
        entry.CloseWait();
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(giVanSignResult, 0);
        EXPECT_FALSE(entry.timedOut());
    }
    {
        const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
        zem::VanSignEntry entry;
        EXPECT_TRUE(run(entry, 10000));
        EXPECT_TRUE(entry.timedOut());
        EXPECT_EQ(giVanSignResult, 0);
        EXPECT_EQ(giSetVanSignNo, QString());
    }
    // The silent entries above did reach the pad, so their calls are removed before the final
    // check that none were made.
    zem::StandInSignPad::calls().clear();
    // The pad would answer if it were asked, so a missing result below comes from the network or
    // the switch and not from a silent pad.
    zem::gsSetSignPadStandIn = QStringLiteral("sign");
    for (const auto &[network, onOff] : {std::pair {3, 0}, {10, 1}}) {
        giSetVan = network;
        SelectSignOnOff = onOff;
        zem::VanSignEntry entry;
        // Here the window is expected to stay open, so the full guard time passes; 200 ms keeps
        // that short.
        EXPECT_FALSE(run(entry, 200));
        EXPECT_EQ(giVanSignResult, 0);
    }
    EXPECT_TRUE(zem::StandInSignPad::calls().isEmpty());
}

} // namespace
