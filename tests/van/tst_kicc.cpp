#include "support/vantest.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "support/loopbackport.h"
#include "support/testsupport.h"
#include "van/common/vantranrec.h"
#include "van/kicc/kiccdriver.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

using zem::VanKind;

using vantest::RequestCase;
using vantest::won;

QByteArray korean(const QString &text)
{
    return zem::toKoreanBytes(text);
}

class Kicc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vantest::resetVan();
        giSetVan = 1;
    }
};

// ---- request texts ---------------------------------------------------------------------

TEST_F(Kicc, RequestTextsByteForByte)
{
    const RequestCase cases[] = {
        {"card approval, lump sum", VanKind::Card,
            [] {
                giSetVanCardHab = won(15000);
                giSetVanCardBuga = won(1364);
            },
            "D1^^15000^00^^^^^^^^30^M1364^^"},
        {"card cancel, eight-digit date", VanKind::Card,
            [] {
                giVanCardCancel = 1;
                giSetVanCardHab = won(-15000);
                giSetVanCardBuga = won(-1364);
                giSetVanCardOrgCmitNo = QStringLiteral("12345678");
                giSetVanCardOrgCmitDate = QStringLiteral("20240115");
            },
            "D4^^15000^00^240115^12345678^^^^^^30^M1364^^"},
        {"card cancel, six-digit date, instalments", VanKind::Card,
            [] {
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
                giSetVanCardHab = won(30000);
                giSetVanCardHalbu = 3;
            },
            "D1^^30000^03^^^^^^^^30^M0^^"},
        {"cash receipt, personal", VanKind::Money,
            [] {
                giSetVanMoneyHab = won(10000);
                giSetVanMoneyBuga = won(909);
                giSetVanMoneyNo = QStringLiteral("01012345678"); // never sent
            },
            "B1^00^10000^^^^^^^^^30^M909"},
        {"cash receipt cancel, business", VanKind::Money,
            [] {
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
                giSetVanSupyoKwn = 4;
                giSetVanSupyoDate = QStringLiteral("240115");
                giSetVanSupyoNo = QStringLiteral("12345678901234");
            },
            "C1^^1000000^16^240115^^^^^^^^^^^^^^^12345678901234"},
        {"cheque of another amount", VanKind::Supyo,
            [] {
                giSetVanSupyoGbn = 2;
                giSetVanSupyoDate = QStringLiteral("240115");
                giSetVanSupyoNo = QStringLiteral("12345678901234");
            },
            "C1^^^^240115^^^^^^^^^^^^^^^12345678901234"},
    };
    for (const RequestCase &c : cases) {
        vantest::resetVan();
        c.fill();
        EXPECT_EQ(zem::KiccRequestText(c.kind).toStdString(), std::string(c.expected)) << c.name;
    }
}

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
    return korean(
        QStringLiteral("jsonp12345678983543344({'SUC:00','MSG:정상승인','RQ02:T0001',"
                       "'RQ04:9490941234561234','RS04:0000','RS05:0105','RS07:240115101530',"
                       "'RS09:30012345','RS12:시험카드','RS13:00951234','RS14:시험매입사',"
                       "'RS17:감사합니다'%1})")
            .arg(extra));
}

TEST_F(Kicc, ApprovalFillsTheBlockWithAMaskedCardNumber)
{
    zem::KiccReplyTake(VanKind::Card, cardApproval());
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

TEST_F(Kicc, DeclineShowsTheAgentsLinesAndKeepsTheFields)
{
    giSetVanCardCmitNo = QStringLiteral("earlier");
    zem::KiccReplyTake(VanKind::Card,
        korean(QStringLiteral("cb({'SUC:00','MSG:한도초과','RS04:8001','RS09:1','RS17:문의'})")));
    EXPECT_EQ(giVanCardResult, 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("8001"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("한도초과"));
    EXPECT_EQ(giSetVanCardMsg3, QStringLiteral("문의"));
    EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("earlier"));
}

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

    zem::KiccReplyTake(VanKind::Supyo, QByteArrayLiteral("cb({'SUC:00','RS04:0000'})"));
    EXPECT_EQ(giVanSupyoResult, 1);
    zem::KiccReplyTake(VanKind::Supyo, QByteArrayLiteral("cb({'SUC:00','RS04:0001'})"));
    EXPECT_EQ(giVanSupyoResult, 2);
    EXPECT_EQ(giSetVanSupyoMsg1, QStringLiteral("0001"));
}

TEST_F(Kicc, UnusableRepliesAreDeclinesWithAClearLine)
{
    QByteArray approval = cardApproval();
    QByteArray overLong = cardApproval();
    overLong.insert(overLong.indexOf("MSG:") + 4, QByteArray(zem::KiccReplyLimit, 'x'));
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
        giSetVanCardCmitNo = QStringLiteral("earlier");
        zem::KiccReplyTake(VanKind::Card, body);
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
    void SetUp() override
    {
        Kicc::SetUp();
        home = std::make_unique<zemtest::TempHome>();
        log = home->file(QStringLiteral("agent.log"));
    }

    QStringList requests() const
    {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    std::unique_ptr<vantest::Program> agent(QStringList arguments = {})
    {
        return vantest::startAgent(arguments << QStringLiteral("--log") << log);
    }

    std::unique_ptr<zemtest::TempHome> home;
    QString log;
};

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
    giSetVanMoneyNo = QStringLiteral("01012345678");
    EXPECT_EQ(vantest::startAndWait(VanKind::Money), 1);
    EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("010****5678"));

    giSetVanSupyoKwn = 2;
    giSetVanSupyoDate = QStringLiteral("240115");
    giSetVanSupyoNo = QStringLiteral("12345678901234");
    giSetVanSupyoJumin = QStringLiteral("8001011234567");
    EXPECT_EQ(vantest::startAndWait(VanKind::Supyo), 1);
    EXPECT_EQ(giSetVanSupyoJumin, QString());

    // The agent got the texts as built; the tax followed the shop-wide choice (none).
    EXPECT_EQ(requests(),
        QStringList({QStringLiteral("D1^^15000^00^^^^^^^^30^M0^^"),
            QStringLiteral("B1^00^10000^^^^^^^^^30^M0"),
            QStringLiteral("C1^^300000^14^240115^^^^^^^^^^^^^^^12345678901234")}));
    // The caller's tax is back once the request is over.
    EXPECT_EQ(giSetVanCardBuga, won(1364));
}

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
    EXPECT_EQ(giSetVanCardBuga, Money());
}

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

TEST_F(KiccAgent, HostileAgentsAreDeclined)
{
    for (const char *mode : {"malformed", "cut", "long", "utf8", "extratag"}) {
        vantest::resetVan();
        giSetVan = 1;
        const auto running = agent({QStringLiteral("--mode"), QString::fromLatin1(mode)});
        giSetVanCardHab = won(15000);
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2) << mode;
        EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("?")) << mode;
        EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("알수없는오류")) << mode;
        EXPECT_TRUE(giSetVanCardCmitNo.isEmpty()) << mode;
        EXPECT_TRUE(giSetVanCardNo.isEmpty()) << mode;
    }
}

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

TEST_F(KiccAgent, NoAgentListeningIsAConnectionFailure)
{
    const zemtest::ClosedPort refusing;
    zem::giSetKiccPort = refusing.port();
    giSetVanCardHab = won(15000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-30"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("서버 연결 실패"));
}

} // namespace
