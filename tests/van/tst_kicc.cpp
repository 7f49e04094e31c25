/*
 * Checks the KICC driver at three levels: the request text and URL it builds, the way it reads a
 * reply body, and whole HTTP exchanges over loopback. Requests and results live in global
 * variables, so a test resets them, fills in a sale, runs the code and reads the outcome back from
 * the same globals. The exchanges run either against a separate agent program that logs what it
 * receives, or against a small socket server inside the test that sees the raw bytes. Order
 * matters in both: reset first, then start the agent, which sets the port, then start the driver.
 */
#include "support/vantest.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "support/loopbackport.h"
#include "support/testsupport.h"
#include "van/common/vantranrec.h"
#include "van/kicc/kiccdriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

namespace {

using zem::VanAskEnd;
using zem::VanKind;

using vantest::RequestCase;
using vantest::won;

// Encodes reply texts as the driver expects them. A reply in UTF-8 is refused, so a Korean literal
// has to pass through here before it can stand for a good answer.
QByteArray korean(const QString &text)
{
    return zem::toKoreanBytes(text);
}

// Base fixture for tests that need no agent program. All request and result fields are globals, so
// without the reset a cancel flag or an approval number would leak from one test into the next.
class Kicc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vantest::resetVan();
        // Set after resetVan(), and set again wherever a test resets by hand before it starts a
        // driver.
        giSetVan = 1;
    }
};

// ---- request texts ---------------------------------------------------------------------

const RequestCase requestCases[] = {
    {"card approval, lump sum", VanKind::Card,
        [] {
            // The amount becomes the third field and the tax goes behind the M. With no instalment
            // count set, the fourth field is 00.
            giSetVanCardHab = won(15000);
            giSetVanCardBuga = won(1364);
        },
        "D1^^15000^00^^^^^^^^30^M1364^^"},
    {"card cancel, eight-digit date", VanKind::Card,
        [] {
            // A cancel turns D1 into D4. The program holds cancelled amounts as negatives but the
            // text carries them without a sign: -15000 becomes 15000 and -1364 becomes M1364. The
            // date loses its century, 20240115 to 240115.
            giVanCardCancel = 1;
            giSetVanCardHab = won(-15000);
            giSetVanCardBuga = won(-1364);
            giSetVanCardOrgCmitNo = QStringLiteral("12345678");
            giSetVanCardOrgCmitDate = QStringLiteral("20240115");
        },
        "D4^^15000^00^240115^12345678^^^^^^30^M1364^^"},
    {"card cancel, six-digit date, instalments", VanKind::Card,
        [] {
            // A six-digit date passes unchanged. The approval number is text, so 0077 keeps its
            // leading zeros.
            giVanCardCancel = 1;
            giSetVanCardHab = won(-240000);
            giSetVanCardBuga = won(-21818);
            giSetVanCardHalbu = 12;
            giSetVanCardOrgCmitNo = QStringLiteral("0077");
            giSetVanCardOrgCmitDate = QStringLiteral("240115");
        },
        "D4^^240000^12^240115^0077^^^^^^30^M21818^^"},
    {"card approval, three instalments, no tax", VanKind::Card,
        [] {
            // The instalment count is padded to two digits, 3 to 03. An unset tax is still
            // written, as M0, not left empty.
            giSetVanCardHab = won(30000);
            giSetVanCardHalbu = 3;
        },
        "D1^^30000^03^^^^^^^^30^M0^^"},
    {"cash receipt, personal", VanKind::Money,
        [] {
            // Cash receipts put the 00 or 01 field before the amount, the other way round from
            // cards, and end right after the tax without the two closing carets.
            giSetVanMoneyHab = won(10000);
            giSetVanMoneyBuga = won(909);
            giSetVanMoneyNo = QStringLiteral("01012345678"); // never sent
        },
        "B1^00^10000^^^^^^^^^30^M909"},
    {"cash receipt cancel, business", VanKind::Money,
        [] {
            // The cancel flag turns B1 into B2, and giSetVanMoneySaupChk turns the 00 field into
            // 01. Signs are dropped as for cards.
            giVanMoneyCancel = 1;
            giSetVanMoneySaupChk = 1;
            giSetVanMoneyHab = won(-10000);
            giSetVanMoneyBuga = won(-909);
            giSetVanMoneyOrgCmitNo = QStringLiteral("12345678");
            giSetVanMoneyOrgCmitDate = QStringLiteral("240115");
        },
        "B2^01^10000^^240115^12345678^^^^^^30^M909"},
    {"bank cheque of 100,000", VanKind::Supyo,
        [] {
            // giSetVanSupyoKwn picks both the amount and the code after it: 1 gives 100000 and 13,
            // 2 gives 300000 and 14, 4 gives 1000000 and 16.
            giSetVanSupyoGbn = 1;
            giSetVanSupyoKwn = 1;
            giSetVanSupyoDate = QStringLiteral("240115");
            giSetVanSupyoNo = QStringLiteral("12345678901234");
            giSetVanSupyoJumin = QStringLiteral("8001011234567"); // never sent
            giSetVanSupyoHab = won(100000);
        },
        "C1^^100000^13^240115^^^^^^^^^^^^^^^12345678901234"},
    {"cheque of 1,000,000", VanKind::Supyo,
        [] {
            // No total is set here, so the 1000000 in the text can come from giSetVanSupyoKwn
            // alone.
            giSetVanSupyoKwn = 4;
            giSetVanSupyoDate = QStringLiteral("240115");
            giSetVanSupyoNo = QStringLiteral("12345678901234");
        },
        "C1^^1000000^16^240115^^^^^^^^^^^^^^^12345678901234"},
    {"cheque of another amount", VanKind::Supyo,
        [] {
            // With this setting and no giSetVanSupyoKwn, the amount and the code both stay empty,
            // but their carets remain so that the date keeps its place.
            giSetVanSupyoGbn = 2;
            giSetVanSupyoDate = QStringLiteral("240115");
            giSetVanSupyoNo = QStringLiteral("12345678901234");
        },
        "C1^^^^240115^^^^^^^^^^^^^^^12345678901234"},
};

// A card approval, a card cancel and a cash receipt: what the exchange is tried with.
const RequestCase *const exchanged[] = {&requestCases[0], &requestCases[1], &requestCases[4]};

// Compares the built texts directly, with no driver and no network. The reset belongs inside the
// loop because a case sets just the fields it needs and relies on defaults for the rest.
TEST_F(Kicc, RequestTextsByteForByte)
{
    for (const RequestCase &c : requestCases) {
        vantest::resetVan();
        c.fill();
        EXPECT_EQ(zem::KiccRequestText(c.kind).toStdString(), std::string(c.expected)) << c.name;
    }
}

// Carets stay readable in the query, while characters with a meaning in a URL are percent-encoded:
// 1&X=2#3 becomes 1%26X%3D2%233.
TEST_F(Kicc, UrlCarriesTheRequestInItsQuery)
{
    EXPECT_EQ(zem::KiccUrl(QStringLiteral("127.0.0.1"), 80, QStringLiteral("D1^^15000^00")),
        QByteArrayLiteral("http://127.0.0.1:80/?callback=jsonp12345678983543344&REQ=D1^^15000^00"));
    // A stored value cannot add a query item or cut the URL.
    EXPECT_EQ(zem::KiccUrl(QStringLiteral("localhost"), 8080, QStringLiteral("D4^1&X=2#3")),
        QByteArrayLiteral(
            "http://localhost:8080/?callback=jsonp12345678983543344&REQ=D4^1%26X%3D2%233"));
}

// ---- replies -----------------------------------------------------------------------------

QByteArray cardApproval(const QString &extra = QString())
{
    // The extra text lands inside the braces after the last item, so a caller has to bring its own
    // leading comma. The card number is given in full on purpose, to let the tests see the driver
    // mask it.
    return korean(
        QStringLiteral("jsonp12345678983543344({'SUC:00','MSG:정상승인','RQ02:T0001',"
                       "'RQ04:9490941234561234','RS04:0000','RS05:0105','RS07:240115101530',"
                       "'RS09:30012345','RS12:시험카드','RS13:00951234','RS14:시험매입사',"
                       "'RS17:감사합니다'%1})")
            .arg(extra));
}

// Traces the tags into the card fields. The 16-digit RQ04 keeps its first six and last four digits
// around six asterisks, and RS07 240115101530 is cut to its date, 240115.
TEST_F(Kicc, ApprovalFillsTheBlockWithAMaskedCardNumber)
{
    EXPECT_EQ(zem::KiccReplyTake(VanKind::Card, cardApproval()), VanAskEnd::Answered);
    EXPECT_EQ(giVanCardResult, 1);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("0000"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("정상승인"));
    EXPECT_EQ(giSetVanCardMsg3, QStringLiteral("감사합니다"));
    EXPECT_EQ(giSetVanCardDanID, QStringLiteral("T0001"));
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234"));
    EXPECT_EQ(giSetVanCardComNo, QStringLiteral("0105"));
    EXPECT_EQ(giSetVanCardCmitDate, QStringLiteral("240115"));
    EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("30012345"));
    EXPECT_EQ(giSetVanCardBalName, QStringLiteral("시험카드"));
    EXPECT_EQ(giSetVanCardGamyNo, QStringLiteral("00951234"));
    EXPECT_EQ(giSetVanCardComName, QStringLiteral("시험매입사"));

    // A tag this driver does not use is no reason to refuse the approval.
    vantest::resetVan();
    zem::KiccReplyTake(VanKind::Card, cardApproval(QStringLiteral(",'RS19:new'")));
    EXPECT_EQ(giVanCardResult, 1);
}

// A readable refusal counts as an answer, so the end is Answered although the result is 2. The
// reply carries RS09, yet the earlier approval number must survive: that field is taken over on
// approval, not on decline.
TEST_F(Kicc, DeclineShowsTheAgentsLinesAndKeepsTheFields)
{
    giSetVanCardCmitNo = QStringLiteral("earlier");
    EXPECT_EQ(zem::KiccReplyTake(VanKind::Card,
                  korean(QStringLiteral(
                      "cb({'SUC:00','MSG:한도초과','RS04:8001','RS09:1','RS17:문의'})"))),
        VanAskEnd::Answered);
    EXPECT_EQ(giVanCardResult, 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("8001"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("한도초과"));
    EXPECT_EQ(giSetVanCardMsg3, QStringLiteral("문의"));
    EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("earlier"));
}

// RQ04 arrives masked here and is stored as it came. The RS07 value has ten digits, and its first
// six still give the date.
TEST_F(Kicc, CashReceiptNumberComesFromTheReply)
{
    giSetVanMoneyHab = won(10000);
    zem::KiccReplyTake(VanKind::Money,
        korean(QStringLiteral("cb({'SUC:00','MSG:OK','RQ02:T1','RQ04:010****5678',"
                              "'RS04:0000','RS07:2401151015','RS09:900001'})")));
    EXPECT_EQ(giVanMoneyResult, 1);
    EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("010****5678"));
    EXPECT_EQ(giSetVanMoneyDanID, QStringLiteral("T1"));
    EXPECT_EQ(giSetVanMoneyCmitNo, QStringLiteral("900001"));
    EXPECT_EQ(giSetVanMoneyCmitDate, QStringLiteral("240115"));

    // A cheque is approved on RS04:0000 alone, with no RS09. The same body for a card is refused
    // as an approval without its number.
    zem::KiccReplyTake(VanKind::Supyo, QByteArrayLiteral("cb({'SUC:00','RS04:0000'})"));
    EXPECT_EQ(giVanSupyoResult, 1);
    zem::KiccReplyTake(VanKind::Supyo, QByteArrayLiteral("cb({'SUC:00','RS04:0001'})"));
    EXPECT_EQ(giVanSupyoResult, 2);
    EXPECT_EQ(giSetVanSupyoMsg1, QStringLiteral("0001"));
}

// A reply that cannot be read in full must end as a decline, even when parts of it look like an
// approval. The end is SentNoAnswer, since the request did go out and its outcome is unknown.
TEST_F(Kicc, UnusableRepliesAreDeclinesWithAClearLine)
{
    QByteArray approval = cardApproval();
    QByteArray overLong = cardApproval();
    // Pads the message right after its tag. The reply stays well formed and still says approved,
    // so its size is the one reason left to refuse it.
    overLong.insert(overLong.indexOf("MSG:") + 4, QByteArray(zem::KiccReplyLimit, 'x'));
    // Both cut replies still contain RS04:0000 and the approval number, so the missing end has to
    // be what refuses them. The forged case repeats RS04 with a different value, and neither value
    // may win. The binary case states its length of 8 because it contains zero bytes, at which a
    // plain literal would stop.
    const std::pair<const char *, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"not tagged", QByteArrayLiteral("<html><body>500</body></html>")},
        {"result not 00", QByteArrayLiteral("cb({'SUC:99','RS04:0000','RS09:1'})")},
        {"cut short", approval.left(approval.size() - 40)},
        {"cut before its end", approval.left(approval.size() - 2)},
        {"over-long", overLong},
        {"UTF-8",
            QStringLiteral("cb({'SUC:00','MSG:정상승인','RQ04:949094******1234',"
                           "'RS04:0000','RS07:240115','RS09:30012345'})")
                .toUtf8()},
        {"not the code page",
            QByteArrayLiteral("cb({'SUC:00','MSG:\x80\xff','RS04:0000',"
                              "'RS09:30012345'})")},
        {"forged second result",
            korean(QStringLiteral("cb({'SUC:00','MSG:한도초과','RS04:8001','RS04:0000',"
                                  "'RS09:30012345'})"))},
        {"two tags in one item",
            QByteArrayLiteral("cb({'SUC:00','MSG:x RS04:0000','RS04:8001','RS09:1'})")},
        {"approval without its number", QByteArrayLiteral("cb({'SUC:00','RS04:0000'})")},
        {"binary", QByteArray("\x00\x01\x02({\x00})", 8)},
    };
    for (const auto &[name, body] : cases) {
        vantest::resetVan();
        // A marker that would be overwritten if the driver stored any RS09 before it had accepted
        // the whole reply.
        giSetVanCardCmitNo = QStringLiteral("earlier");
        EXPECT_EQ(zem::KiccReplyTake(VanKind::Card, body), VanAskEnd::SentNoAnswer) << name;
        EXPECT_EQ(giVanCardResult, 2) << name;
        EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("?")) << name;
        EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("알수없는오류")) << name;
        EXPECT_EQ(giSetVanCardMsg3, QString()) << name;
        EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("earlier")) << name;
    }
}

// ---- against the stand-in agent ---------------------------------------------------------

class KiccAgent : public Kicc
{
protected:
    // Overrides the base SetUp(), so it has to call it to get the reset. The log lies in this
    // test's own temporary home, which keeps requests of other tests out of it.
    void SetUp() override
    {
        Kicc::SetUp();
        home = std::make_unique<zemtest::TempHome>();
        log = home->file(QStringLiteral("agent.log"));
    }

    // One logged line is one request. A log that does not exist yet reads as an empty list, which
    // lets tests poll this before the agent has written anything.
    QStringList requests() const
    {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The caller must keep the returned object for as long as the agent is needed, because
    // destroying it ends the program.
    std::unique_ptr<vantest::Program> agent(QStringList arguments = {})
    {
        return vantest::startAgent(arguments << QStringLiteral("--log") << log);
    }

    std::unique_ptr<zemtest::TempHome> home;
    QString log;
};

// Runs the three kinds one after another against the same agent without a reset, so the log must
// hold exactly three requests in this order.
TEST_F(KiccAgent, EachKindApprovedOverHttp)
{
    const auto running = agent();
    giSetVanCardHab = won(15000);
    giSetVanCardBuga = won(1364);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234"));
    EXPECT_FALSE(giSetVanCardCmitNo.isEmpty());
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("정상승인"));

    giSetVanMoneyHab = won(10000);
    // Goes in as a plain number and comes back as the masked one from the reply. It does not
    // appear in the logged request.
    giSetVanMoneyNo = QStringLiteral("01012345678");
    EXPECT_EQ(vantest::startAndWait(VanKind::Money), 1);
    EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("010****5678"));

    giSetVanSupyoKwn = 2;
    giSetVanSupyoDate = QStringLiteral("240115");
    giSetVanSupyoNo = QStringLiteral("12345678901234");
    giSetVanSupyoJumin = QStringLiteral("8001011234567");
    EXPECT_EQ(vantest::startAndWait(VanKind::Supyo), 1);
    // The resident number is cleared once the request is over, and the logged text shows that it
    // was not sent.
    EXPECT_EQ(giSetVanSupyoJumin, QString());

    // The agent got the texts as built; the tax followed the shop-wide choice (none).
    EXPECT_EQ(requests(),
        QStringList({QStringLiteral("D1^^15000^00^^^^^^^^30^M0^^"),
            QStringLiteral("B1^00^10000^^^^^^^^^30^M0"),
            QStringLiteral("C1^^300000^14^240115^^^^^^^^^^^^^^^12345678901234")}));
    // The caller's tax is back once the request is over.
    EXPECT_EQ(giSetVanCardBuga, won(1364));
}

// For an amount of 11000, choice 1 sends a tax of 1000, one eleventh of the total, and choice 2
// sends 500, half of that. The second request is a cancel, and its tax also goes out without a
// sign.
TEST_F(KiccAgent, TaxSentFromTheShopChoiceAndPutBack)
{
    const auto running = agent();
    PosCardTaxSelt = 1;
    giSetVanCardHab = won(11000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    PosCardTaxSelt = 2;
    giVanCardCancel = 1;
    giSetVanCardHab = won(-11000);
    giSetVanCardOrgCmitNo = QStringLiteral("30012345");
    giSetVanCardOrgCmitDate = QStringLiteral("20240115");
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    EXPECT_EQ(requests(),
        QStringList({QStringLiteral("D1^^11000^00^^^^^^^^30^M1000^^"),
            QStringLiteral("D4^^11000^00^240115^30012345^^^^^^30^M500^^")}));
    // No tax was set before the requests, so putting it back leaves the empty value, not the 500
    // just sent.
    EXPECT_EQ(giSetVanCardBuga, Money());
}

// A Hangul syllable counts two bytes and a space one. The first word takes 6, a space makes 7, the
// second word 17, a space 18 and one more syllable 20; the next syllable would reach 22 and is
// dropped.
TEST_F(KiccAgent, DeclineLinesCutToTwentyBytes)
{
    const auto running = agent({QStringLiteral("--mode"), QStringLiteral("decline"),
        QStringLiteral("--code"), QStringLiteral("8035"), QStringLiteral("--message"),
        QStringLiteral("잔액이 부족합니다 다시 확인하세요")});
    giSetVanCardHab = won(15000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("8035"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("잔액이 부족합니다 다"));
    EXPECT_EQ(StrLenB(giSetVanCardMsg2), 20);
    EXPECT_EQ(giSetVanCardMsg3, QStringLiteral("카드사 문의"));
    EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());

    // A cash receipt declined leaves no identification number behind.
    giSetVanMoneyHab = won(10000);
    giSetVanMoneyNo = QStringLiteral("01012345678");
    EXPECT_EQ(vantest::startAndWait(VanKind::Money), 2);
    EXPECT_EQ(giSetVanMoneyNo, QString());
}

// The agent program returns spoiled answers of several sorts. They must all end in the same lines,
// with neither an approval number nor a card number stored.
TEST_F(KiccAgent, HostileAgentsAreDeclined)
{
    for (const char *mode : {"malformed", "cut", "long", "utf8", "extratag"}) {
        vantest::resetVan();
        giSetVan = 1;
        // Lives for one pass of the loop, so the next mode starts with a fresh agent.
        const auto running = agent({QStringLiteral("--mode"), QString::fromLatin1(mode)});
        giSetVanCardHab = won(15000);
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2) << mode;
        EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("?")) << mode;
        EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("알수없는오류")) << mode;
        EXPECT_TRUE(giSetVanCardCmitNo.isEmpty()) << mode;
        EXPECT_TRUE(giSetVanCardNo.isEmpty()) << mode;
    }
}

// The driver's own wait is shortened for this scope, while the 10000 ms passed to startAndWait()
// is just an outer bound. The outcome must come from the driver's timer.
TEST_F(KiccAgent, SilentAgentEndsAsTimeOut)
{
    const auto running = agent({QStringLiteral("--mode"), QStringLiteral("silent")});
    const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
    giSetVanCardHab = won(15000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card, 10000), 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-9"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("TimerOut"));
    EXPECT_EQ(giSetVanCardMsg3, QStringLiteral("응답시간 초과"));
}

// The port is held by an object that must outlive the request, and a refused connection is
// reported under its own code, apart from a time-out.
TEST_F(KiccAgent, NoAgentListeningIsAConnectionFailure)
{
    const zemtest::ClosedPort refusing;
    zem::giSetKiccPort = refusing.port();
    giSetVanCardHab = won(15000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-30"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("서버 연결 실패"));
}

// ---- one exchange, driven directly ------------------------------------------------------

std::array<QString, 3> lines(VanKind kind)
{
    return zem::vanLines(kind);
}

// Anything but a card reads the cash receipt number. That is enough here because the exchanged
// requests are cards and cash receipts; a cheque would get the wrong field.
QString approvalNo(VanKind kind)
{
    return kind == VanKind::Card ? giSetVanCardCmitNo : giSetVanMoneyCmitNo;
}

// Turns the end into words so that a failed comparison prints a readable name instead of a number.
const char *endName(VanAskEnd end)
{
    switch (end) {
    case VanAskEnd::NotSent:
        return "not sent";
    case VanAskEnd::Answered:
        return "answered";
    case VanAskEnd::SentNoAnswer:
        return "sent, no answer";
    }
    return "?";
}

// Counts finished() of a driver.
struct Finishes
{
    // The lambda keeps a bare pointer to this object and the connection lasts as long as the
    // driver. The counter must therefore stay at one address, uncopied, while the driver can still
    // emit.
    explicit Finishes(zem::VanDriver &driver)
    {
        QObject::connect(&driver, &zem::VanDriver::finished, [this] { ++count; });
    }
    // Returns at once if finished() was already counted, so count has to be set back to 0 before
    // the object is used for another request.
    bool wait(int ms = 15000) const
    {
        return vantest::waitUntil([this] { return count > 0; }, ms);
    }
    int count = 0;
};

// Runs 16 ways an exchange can end with three requests each, and checks result, lines, end and the
// agent's log together. NotSent must go with an empty log and the other two ends with exactly one
// logged request.
TEST_F(KiccAgent, EachEndOfAnExchangeTellsWhetherTheRequestWentOut)
{
    enum class Where { Agent, Refused, OutOfRange, Full, Killed };
    // Code -98 stands for an answer without a usable HTTP body, while the question mark below
    // stands for a body that came but could not be read.
    const std::array<QString, 3> noAnswer
        = {QStringLiteral("-98"), QStringLiteral("서버응답값 오류"), QString()};
    const std::array<QString, 3> unreadable
        = {QStringLiteral("?"), QStringLiteral("알수없는오류"), QString()};
    const std::array<QString, 3> timedOut
        = {QStringLiteral("-9"), QStringLiteral("TimerOut"), QStringLiteral("응답시간 초과")};
    const std::array<QString, 3> refused
        = {QStringLiteral("-30"), QStringLiteral("서버 연결 실패"), QString()};
    const std::array<QString, 3> declined
        = {QStringLiteral("8001"), QStringLiteral("한도초과"), QStringLiteral("카드사 문의")};
    // Left as empty strings, because the third line of an approval differs by kind and is filled
    // in further down.
    const std::array<QString, 3> approved; // the agent's own, per kind
    const struct
    {
        const char *name;
        Where where;
        const char *mode;
        bool shortWait;
        int result;
        std::array<QString, 3> lines;
        VanAskEnd end;
    } cases[] = {
        {"nothing listens", Where::Refused, nullptr, false, 2, refused, VanAskEnd::NotSent},
        {"port out of range", Where::OutOfRange, nullptr, false, 2, refused, VanAskEnd::NotSent},
        {"wait runs out while connecting", Where::Full, nullptr, true, 2, timedOut,
            VanAskEnd::NotSent},
        {"approval", Where::Agent, "approve", false, 1, approved, VanAskEnd::Answered},
        {"approval in chunks", Where::Agent, "chunked", false, 1, approved, VanAskEnd::Answered},
        {"decline", Where::Agent, "decline", false, 2, declined, VanAskEnd::Answered},
        {"malformed", Where::Agent, "malformed", false, 2, unreadable, VanAskEnd::SentNoAnswer},
        {"cut", Where::Agent, "cut", false, 2, unreadable, VanAskEnd::SentNoAnswer},
        {"long", Where::Agent, "long", false, 2, unreadable, VanAskEnd::SentNoAnswer},
        {"utf8", Where::Agent, "utf8", false, 2, unreadable, VanAskEnd::SentNoAnswer},
        {"closed", Where::Agent, "close", false, 2, noAnswer, VanAskEnd::SentNoAnswer},
        {"reset", Where::Agent, "reset", false, 2, noAnswer, VanAskEnd::SentNoAnswer},
        {"head only", Where::Agent, "headonly", false, 2, noAnswer, VanAskEnd::SentNoAnswer},
        {"500 without a body", Where::Agent, "error", false, 2, noAnswer, VanAskEnd::SentNoAnswer},
        {"silent", Where::Agent, "silent", true, 2, timedOut, VanAskEnd::SentNoAnswer},
        {"agent killed", Where::Killed, nullptr, false, 2, noAnswer, VanAskEnd::SentNoAnswer},
    };
    // One driver for all: no end may stay from the request before.
    zem::KiccDriver driver;
    // Shared by all requests like the driver itself, which is why count is zeroed before each
    // start.
    Finishes finishes(driver);
    for (const auto &c : cases) {
        for (const RequestCase *ask : exchanged) {
            SCOPED_TRACE(std::string(c.name) + ", " + ask->name);
            vantest::resetVan();
            giSetVan = 1;
            // Removed before the agent starts, so the log read afterwards belongs to this request
            // alone.
            QFile::remove(log);
            // Declared outside the switch so that the chosen port or agent stays alive until the
            // checks are done.
            std::optional<zemtest::ClosedPort> refusing;
            std::optional<zemtest::FullPort> full;
            std::unique_ptr<vantest::Program> running;
            switch (c.where) {
            case Where::Agent:
                running = agent({QStringLiteral("--mode"), QString::fromLatin1(c.mode)});
                break;
            case Where::Killed:
                // The delay is far longer than the waits below, so this agent is killed before it
                // can answer.
                running = agent({QStringLiteral("--delay"), QStringLiteral("60000")});
                break;
            case Where::Refused:
                zem::giSetKiccPort = refusing.emplace().port();
                break;
            case Where::OutOfRange:
                // Not the agent's port cut to 16 bits.
                running = agent();
                // With an agent on port 40000 this gives 105536, which cut to 16 bits is 40000
                // again. The agent runs so that such a cut would show up as a logged request.
                zem::giSetKiccPort += 65536;
                break;
            case Where::Full:
                // A full port neither accepts nor refuses, so the connection hangs until the
                // driver's wait runs out.
                zem::giSetKiccPort = full.emplace().port();
                break;
            }
            // The long wait stays below the 15000 ms of Finishes::wait(), so a driver that times
            // out is still seen to finish, with its own lines.
            const zemtest::TimingsScope wait(
                {.cardWaitMs = c.shortWait ? zemtest::ShortCardWaitMs : 10000});
            ask->fill();
            finishes.count = 0;
            // The driver is called directly, so the tax goes out as set, for instance M1364.
            // Through startAndWait() the same request gets its tax from the shop's choice.
            driver.start(ask->kind);
            // Every end comes from the event loop, after start() returned.
            EXPECT_EQ(finishes.count, 0);
            if (c.where == Where::Killed) {
                // The agent may be killed only after it has logged the request; earlier, the
                // exchange could end as NotSent or as a refused connection.
                ASSERT_TRUE(vantest::waitUntil([this] { return !requests().isEmpty(); }, 10000));
                running.reset();
            }
            ASSERT_TRUE(finishes.wait());
            // Gives a second finished() still waiting in the queue the chance to be delivered
            // before the count is checked.
            QCoreApplication::processEvents();
            EXPECT_EQ(finishes.count, 1);
            EXPECT_EQ(zem::vanResult(ask->kind), c.result);
            std::array<QString, 3> expected = c.lines;
            if (c.result == 1) {
                expected = {QStringLiteral("0000"), QStringLiteral("정상승인"),
                    ask->kind == VanKind::Card ? QStringLiteral("감사합니다")
                                               : QStringLiteral("현금영수증")};
            }
            EXPECT_EQ(lines(ask->kind), expected);
            // An approval number must be present exactly when the result is 1.
            EXPECT_EQ(approvalNo(ask->kind).isEmpty(), c.result != 1);
            EXPECT_STREQ(endName(driver.askEnd()), endName(c.end));
            const QStringList received = c.end == VanAskEnd::NotSent
                ? QStringList()
                : QStringList {QString::fromLatin1(ask->expected)};
            // Read after the agent had time for a second connection.
            if (running) {
                // The condition is never true, so this is a plain pause of 100 ms. It is skipped
                // for the killed agent, whose log file remains readable.
                vantest::waitUntil([] { return false; }, 100);
            }
            EXPECT_EQ(requests(), received);
        }
    }
}

// A one-connection agent inside the test: what the driver wrote, and the answer given back.
class WireAgent
{
public:
    // Listens on a free port chosen by the system and points the driver's host and port at it. It
    // must therefore be created after any reset and before start(); a test that wants another host
    // name sets it afterwards.
    WireAgent()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        zem::gsSetKiccHost = QStringLiteral("127.0.0.1");
        zem::giSetKiccPort = m_server.serverPort();
    }

    // The request as it arrived, once its head is whole; empty when it did not come.
    QByteArray request()
    {
        // Driver and server share this thread, so the request can arrive only while events are
        // processed. Each poll first picks up the connection, if there is none yet, and then adds
        // whatever bytes have come.
        vantest::waitUntil(
            [this] {
                if (!m_peer)
                    m_peer = m_server.nextPendingConnection();
                if (m_peer)
                    m_got += m_peer->readAll();
                return m_got.contains("\r\n\r\n");
            },
            10000);
        return m_got;
    }

    // Does nothing without a connection, so request() has to be called first. With close false the
    // connection stays open, and the driver must find the end of the answer from its framing.
    void answer(const QByteArray &bytes, bool close)
    {
        if (!m_peer)
            return;
        m_peer->write(bytes);
        // Closes after the pending bytes are written, so the answer is delivered whole before the
        // close.
        if (close)
            m_peer->disconnectFromHost();
    }

    // Connections and bytes taken after the first request.
    bool anythingMore()
    {
        if (m_peer)
            m_got += m_peer->readAll();
        // The request has no body, so what was received must end with the four bytes of the blank
        // line. Anything longer, or a second connection, counts as more.
        return m_server.hasPendingConnections() || m_got.size() != m_got.indexOf("\r\n\r\n") + 4;
    }

private:
    QTcpServer m_server;
    // Belongs to the server, which deletes it as its child; it is not to be deleted here.
    QTcpSocket *m_peer = nullptr;
    QByteArray m_got;
};

QByteArray withLength(const QByteArray &status, const QByteArray &body)
{
    // The status comes in without its line end. The length is counted on the encoded bytes, as
    // HTTP requires, so the body must already be in the reply's code page.
    return status + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Fixes the whole request head byte for byte: a POST with an empty body whose content travels in
// the query.
TEST_F(Kicc, RequestBytesOnTheWire)
{
    for (const RequestCase *ask : exchanged) {
        SCOPED_TRACE(ask->name);
        vantest::resetVan();
        giSetVan = 1;
        ask->fill();
        WireAgent wire;
        zem::KiccDriver driver;
        const Finishes finishes(driver);
        driver.start(ask->kind);
        // None of these texts has a character to encode.
        EXPECT_EQ(wire.request().toStdString(),
            "POST /?callback=jsonp12345678983543344&REQ=" + std::string(ask->expected)
                + " HTTP/1.1\r\n"
                  "Host: 127.0.0.1:"
                + std::to_string(zem::giSetKiccPort)
                + "\r\n"
                  "Content-Type: text/plain\r\n"
                  "Content-Length: 0\r\n"
                  "Connection: close\r\n"
                  "\r\n");
        // The same card approval answers the cash receipt too. It serves just to end the exchange,
        // and the result is not looked at.
        wire.answer(withLength("HTTP/1.1 200 OK", cardApproval()), true);
        ASSERT_TRUE(finishes.wait());
        EXPECT_FALSE(wire.anythingMore());
    }

    // A name is sent as the agent was named, a stored value cannot add a header.
    vantest::resetVan();
    giSetVan = 1;
    giVanCardCancel = 1;
    giSetVanCardHab = won(-15000);
    // Holds a line break followed by what would be a header. Encoded as %0D%0A it stays inside the
    // request line, and the slash and colon are encoded as well.
    giSetVanCardOrgCmitNo = QStringLiteral("1 HTTP/1.1\r\nX: y");
    WireAgent wire;
    // Has to follow the WireAgent, whose constructor sets the numeric address. The Host header
    // must then repeat this name.
    zem::gsSetKiccHost = QStringLiteral("localhost");
    zem::KiccDriver driver;
    driver.start(VanKind::Card);
    EXPECT_EQ(wire.request().toStdString(),
        "POST /?callback=jsonp12345678983543344&REQ=D4^^15000^00^^1%20HTTP%2F1.1%0D%0AX%3A%20y"
        "^^^^^^30^M0^^ HTTP/1.1\r\n"
        "Host: localhost:"
            + std::to_string(zem::giSetKiccPort)
            + "\r\n"
              "Content-Type: text/plain\r\n"
              "Content-Length: 0\r\n"
              "Connection: close\r\n"
              "\r\n");
}

// Sends the same approval and decline under different HTTP framings, good and broken. Good
// framings must give the same result whatever the status or line ends; broken ones must decline
// without storing an approval number.
TEST_F(Kicc, AnswerFramedAnyWayHttpAllows)
{
    const QByteArray approval = cardApproval();
    const QByteArray decline
        = korean(QStringLiteral("cb({'SUC:00','MSG:한도초과','RS04:8001','RS17:문의'})"));
    QByteArray chunks = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Sizes are in hex, so a full piece of 50 bytes starts with 32;part=0. The closing zero chunk
    // is left out on purpose: one case adds it with a trailer, another ends without it to test a
    // cut answer.
    for (qsizetype at = 0; at < approval.size(); at += 50) {
        const QByteArray piece = approval.mid(at, 50);
        chunks += QByteArray::number(piece.size(), 16) + ";part=" + QByteArray::number(at) + "\r\n"
            + piece + "\r\n";
    }
    const QByteArray overLong(zem::KiccReplyLimit + 1, 'x');
    // Two of these pass the limit although one alone does not. With a limit of 1000 each has 501
    // bytes and together 1002, so the driver has to count the sum over chunks.
    const QByteArray half(zem::KiccReplyLimit / 2 + 1, 'x');
    const std::array<QString, 3> noAnswer
        = {QStringLiteral("-98"), QStringLiteral("서버응답값 오류"), QString()};
    const std::array<QString, 3> unreadable
        = {QStringLiteral("?"), QStringLiteral("알수없는오류"), QString()};
    const std::array<QString, 3> approved
        = {QStringLiteral("0000"), QStringLiteral("정상승인"), QStringLiteral("감사합니다")};
    const std::array<QString, 3> declined
        = {QStringLiteral("8001"), QStringLiteral("한도초과"), QStringLiteral("문의")};
    // Cases past the limit leave the connection open, so the driver must give up as soon as the
    // limit is passed or announced. Were it to wait for the rest, the time-out lines would appear
    // instead. The decline with status 500 shows that a readable body counts more than the status.
    const struct
    {
        const char *name;
        QByteArray answer;
        bool close;
        int result;
        std::array<QString, 3> lines;
        VanAskEnd end;
    } cases[] = {
        {"by its length, connection left open", withLength("HTTP/1.1 200 OK", approval), false, 1,
            approved, VanAskEnd::Answered},
        {"in chunks with extensions and a trailer", chunks + "0\r\nX-End: 1\r\n\r\n", false, 1,
            approved, VanAskEnd::Answered},
        {"up to the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + approval, true, 1,
            approved, VanAskEnd::Answered},
        {"after an interim answer",
            "HTTP/1.1 100 Continue\r\n\r\n" + withLength("HTTP/1.1 200 OK", approval), false, 1,
            approved, VanAskEnd::Answered},
        {"lines ended by LF",
            "HTTP/1.0 200 OK\nContent-Length: " + QByteArray::number(approval.size()) + "\n\n"
                + approval,
            false, 1, approved, VanAskEnd::Answered},
        {"decline with status 500", withLength("HTTP/1.1 500 Internal Server Error", decline),
            false, 2, declined, VanAskEnd::Answered},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, 2, noAnswer,
            VanAskEnd::SentNoAnswer},
        {"length zero", withLength("HTTP/1.1 200 OK", {}), false, 2, noAnswer,
            VanAskEnd::SentNoAnswer},
        {"nothing up to the close", "HTTP/1.1 200 OK\r\n\r\n", true, 2, noAnswer,
            VanAskEnd::SentNoAnswer},
        {"head cut", "HTTP/1.1 200 OK\r\nContent-Le", true, 2, noAnswer, VanAskEnd::SentNoAnswer},
        {"not HTTP", "<html>" + approval + "\r\n\r\n", false, 2, noAnswer, VanAskEnd::SentNoAnswer},
        {"two lengths",
            "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: "
                + QByteArray::number(approval.size()) + "\r\n\r\n" + approval,
            false, 2, noAnswer, VanAskEnd::SentNoAnswer},
        {"a coding not asked for", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n" + approval,
            true, 2, noAnswer, VanAskEnd::SentNoAnswer},
        {"chunk size not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false,
            2, noAnswer, VanAskEnd::SentNoAnswer},
        {"length past the limit",
            "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(overLong.size())
                + "\r\n\r\n",
            false, 2, unreadable, VanAskEnd::SentNoAnswer},
        {"chunks past the limit",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                + QByteArray::number(half.size(), 16) + "\r\n" + half + "\r\n"
                + QByteArray::number(half.size(), 16) + "\r\n" + half + "\r\n",
            false, 2, unreadable, VanAskEnd::SentNoAnswer},
        {"past the limit before the close", "HTTP/1.1 200 OK\r\n\r\n" + overLong, false, 2,
            unreadable, VanAskEnd::SentNoAnswer},
        {"chunks cut by the close", chunks, true, 2, unreadable, VanAskEnd::SentNoAnswer},
        {"body short of its length",
            "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(approval.size() + 10)
                + "\r\n\r\n" + approval,
            true, 2, unreadable, VanAskEnd::SentNoAnswer},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vantest::resetVan();
        giSetVan = 1;
        giSetVanCardHab = won(15000);
        WireAgent wire;
        zem::KiccDriver driver;
        const Finishes finishes(driver);
        driver.start(VanKind::Card);
        // The answer is written after the request has arrived; without a connection answer() would
        // do nothing and the case would test a time-out.
        ASSERT_FALSE(wire.request().isEmpty());
        wire.answer(c.answer, c.close);
        ASSERT_TRUE(finishes.wait());
        EXPECT_EQ(giVanCardResult, c.result);
        EXPECT_EQ(lines(VanKind::Card), c.lines);
        EXPECT_EQ(giSetVanCardCmitNo.isEmpty(), c.result != 1);
        EXPECT_STREQ(endName(driver.askEnd()), endName(c.end));
        // A bad answer must not lead the driver to send the request again.
        EXPECT_FALSE(wire.anythingMore());
    }
}

// abort() ends an exchange without finished() and without writing any lines. What remains is
// askEnd(), from which the caller learns whether the agent may have received the request.
TEST_F(KiccAgent, AbortLeavesTheEndAsFarAsTheRequestGot)
{
    // Still connecting: nothing went out.
    {
        const zemtest::FullPort full;
        zem::giSetKiccPort = full.port();
        zem::KiccDriver driver;
        const Finishes finishes(driver);
        giSetVanCardHab = won(15000);
        driver.start(VanKind::Card);
        // Lets the connection attempt get under way, so that abort() meets a driver still
        // connecting.
        vantest::waitUntil([] { return false; }, 100);
        driver.abort();
        EXPECT_STREQ(endName(driver.askEnd()), endName(VanAskEnd::NotSent));
        // Time for a late finished() to show itself; the count must still be 0 afterwards.
        vantest::waitUntil([] { return false; }, 100);
        EXPECT_EQ(finishes.count, 0);
        EXPECT_EQ(giSetVanCardMsg1, QString());
    }
    // The agent has it.
    const auto running = agent({QStringLiteral("--mode"), QStringLiteral("silent")});
    zem::KiccDriver driver;
    const Finishes finishes(driver);
    driver.start(VanKind::Card);
    // Waits for the log entry, since before it the request might not have gone out and the
    // expected end would be a different one. The amount set in the block above is still in place
    // for this request.
    ASSERT_TRUE(vantest::waitUntil([this] { return !requests().isEmpty(); }, 10000));
    driver.abort();
    EXPECT_STREQ(endName(driver.askEnd()), endName(VanAskEnd::SentNoAnswer));
    vantest::waitUntil([] { return false; }, 100);
    EXPECT_EQ(finishes.count, 0);
    EXPECT_EQ(giSetVanCardMsg1, QString());
    EXPECT_EQ(requests().size(), 1);
}

} // namespace
