#include "support/vantest.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "support/testsupport.h"
#include "van/common/vantranrec.h"
#include "van/fdk/fdkdriver.h"
#include "van/fdk/fdklink.h"
#include "van/fdk/fdkterminal.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using zem::VanKind;

using zemtest::won;

// One call as the stand-in agent logs it: the name and the arguments' bytes, by tabs.
QByteArray call(const char *name, const QStringList &arguments = {})
{
    QByteArray line(name);
    for (const QString &argument : arguments)
        line += '\t' + zem::toKoreanBytes(argument);
    return line;
}

// Keeps the Input lines in log order and cuts off the six bytes of "Input" and its tab, which
// leaves key, tab and value, the same form pairs() builds.
QList<QByteArray> inputsOf(const QList<QByteArray> &calls)
{
    QList<QByteArray> inputs;
    for (const QByteArray &line : calls)
        if (line.startsWith("Input\t"))
            inputs << line.mid(6);
    return inputs;
}

// Converts key and value to code-page bytes, since the log holds raw bytes. The order of the list
// matters: comparing it with inputsOf() also checks the order in which the keys are sent.
QList<QByteArray> pairs(const QList<std::pair<const char *, const char *>> &keys)
{
    QList<QByteArray> lines;
    for (const auto &[key, value] : keys)
        lines << zem::toKoreanBytes(QString::fromUtf8(key)) + '\t'
                + zem::toKoreanBytes(QString::fromUtf8(value));
    return lines;
}

// Compares the whole first field, so a name that only begins like the wanted one, or a value
// further along the line, is not counted.
qsizetype countOf(const QList<QByteArray> &calls, const char *name)
{
    return std::count_if(calls.begin(), calls.end(),
        [name](const QByteArray &line) { return line.split('\t').first() == name; });
}

// Fixture that gives a test known FDK globals and an agent process with its own log. SetUp() only
// prepares the globals; agent and link start when a test calls startAgent(), which may be repeated
// within one test to change the agent's answers.
class Fdk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The general reset runs first, and the assignments after it set what the FDK tests rely
        // on, such as giSetVan 4, the value that selects FDK. Loops below repeat the same pair,
        // resetVan(5) and then giSetVan = 4.
        vantest::resetVan(5);
        zem::resetFdkReplyBlock();
        giSetVan = 4;
        giFdkRun = 0;
        PosCardTaxSelt = 0;
        gsSaupNo = QStringLiteral("1234567890");
        gsSetDanId = QStringLiteral("FDK0001");
        zem::FdkKakaoPauseMs = 0;
        zem::gsSetFdkLib = QStringLiteral(ZEM_FDK_LIBRARY);
        zem::gsSetFdkHost = QStringLiteral("127.0.0.1");
        ASSERT_TRUE(m_dir.isValid());
    }

    void TearDown() override
    {
        // The link is closed while the agent still runs, so that Destroy has a process to answer
        // it; resetting m_agent first would take that away. A test that leaves giFdkRun at 0 skips
        // the call.
        if (giFdkRun == 1)
            zem::FdkDestroy();
        m_agent.reset();
        PosCardTaxSelt = 0;
    }

    // The stand-in agent on a free port, the link opened to it.
    void startAgent(const QStringList &arguments = {}, bool link = true)
    {
        // The previous agent is let go before a new one starts, and the counter gives the new one
        // its own log (calls1.log, calls2.log), so calls() does not mix the lines of two agents.
        m_agent.reset();
        m_log = m_dir.filePath(QStringLiteral("calls%1.log").arg(++m_agents));
        m_agent = std::make_unique<vantest::Program>(QStringLiteral(ZEM_FDKAGENT_PROGRAM),
            QStringList {
                QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--log"), m_log}
                + arguments);
        // Port 0 lets the system pick, so the real port is known only from the agent's first line:
        // "listening 40123" sets giSetFdkPort to 40123. This has to happen before FdkCreate(). A
        // failed ASSERT here leaves only this helper, and the calling test goes on.
        const QString line = m_agent->firstLine();
        ASSERT_TRUE(line.startsWith(QStringLiteral("listening "))) << line.toStdString();
        zem::giSetFdkPort = line.section(u' ', 1).toInt();
        if (link) {
            ASSERT_EQ(zem::FdkCreate(), QStringLiteral("Win4POS 구동 성공"));
        }
    }

    // The calls since the link was opened (the Create itself left out).
    QList<QByteArray> calls() const
    {
        QFile file(m_log);
        // A log that cannot be opened yet counts as no calls, so a test may poll this function
        // while the agent is still working.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = file.readAll().split('\n');
        // Splitting at line breaks leaves an empty piece after the final one. Kept, it would be
        // the last() that tests compare with Term.
        lines.removeAll(QByteArray());
        if (!lines.isEmpty() && lines.first().startsWith("Create"))
            lines.removeFirst();
        return lines;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<vantest::Program> m_agent;
    QString m_log;
    int m_agents = 0;
};

// ---- link ----------------------------------------------------------------------------

TEST_F(Fdk, LinkOpensAndClosesOnZeroOrOne)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        const char *created;
        qint32 runAfterCreate;
        const char *destroyed;
        qint32 runAfterDestroy;
    };
    // Results 0 and 1 both count as success; -1, 2 and 7 do not. After a refused Create the
    // Destroy reports failure too, and a refused Destroy leaves giFdkRun at 1, so the link still
    // counts as open.
    const Case cases[] = {
        {"both 0", {}, "Win4POS 구동 성공", 1, "Win4POS 종료 성공", 0},
        {"both 1", {"--create", "1", "--destroy", "1"}, "Win4POS 구동 성공", 1, "Win4POS 종료 성공",
            0},
        {"create refused", {"--create", "-1"}, "Win4POS 구동 실패", 0, "Win4POS 종료 실패", 0},
        {"create 2", {"--create", "2"}, "Win4POS 구동 실패", 0, "Win4POS 종료 실패", 0},
        {"destroy refused", {"--destroy", "7"}, "Win4POS 구동 성공", 1, "Win4POS 종료 실패", 1},
    };
    for (const Case &c : cases) {
        giFdkRun = 0;
        startAgent(c.arguments, false);
        EXPECT_EQ(zem::FdkCreate(), QString::fromUtf8(c.created)) << c.name;
        EXPECT_EQ(giFdkRun, c.runAfterCreate) << c.name;
        EXPECT_EQ(zem::FdkDestroy(), QString::fromUtf8(c.destroyed)) << c.name;
        EXPECT_EQ(giFdkRun, c.runAfterDestroy) << c.name;
        // Clears the 1 that a refused Destroy leaves, so TearDown() does not try to close the link
        // again.
        giFdkRun = 0;
    }
}

TEST_F(Fdk, LinkFailsWithoutAgentOrLibrary)
{
    startAgent({}, false);
    m_agent.reset(); // nothing listens on that port any more
    EXPECT_EQ(zem::FdkCreate(), QStringLiteral("Win4POS 구동 실패"));
    EXPECT_EQ(giFdkRun, 0);

    // This time an agent does listen, so the failure comes from the library path, which points
    // into a folder the test has not created.
    startAgent({}, false);
    zem::gsSetFdkLib = m_dir.filePath(QStringLiteral("missing/Win4POSDll"));
    EXPECT_EQ(zem::FdkCreate(), QStringLiteral("Win4POS 구동 실패"));
    EXPECT_EQ(giFdkRun, 0);
    // A request still runs and ends at the status step.
    giSetVanCardHab = won(1000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("9998"));
    EXPECT_EQ(gsFdkRetMsg1, QStringLiteral("Call Dll :: FDK_WIN4POS_Status()\r\n결과 : 실패(-1)"));
}

TEST_F(Fdk, LogOnOpensTheLinkOnlyForFdkWithoutTheHelper)
{
    startAgent({}, false);
    // Starts from a stale 1: the log-on call must clear it even when giSetVan selects something
    // other than FDK.
    giFdkRun = 1;
    giSetVan = 1;
    EXPECT_EQ(zem::FdkLogOnLink(), QString());
    EXPECT_EQ(giFdkRun, 0);
    EXPECT_TRUE(calls().isEmpty());

    giSetVan = 4;
    // giTicRun 1 keeps the link shut although giSetVan now selects FDK; with it back at 0 the same
    // call opens the link. An empty text comes back whether the link was opened or left alone, so
    // a text means that opening failed, as with the refused Create at the end.
    giTicRun = 1;
    EXPECT_EQ(zem::FdkLogOnLink(), QString());
    EXPECT_EQ(giFdkRun, 0);

    giTicRun = 0;
    EXPECT_EQ(zem::FdkLogOnLink(), QString());
    EXPECT_EQ(giFdkRun, 1);
    zem::FdkExitLink();
    EXPECT_EQ(giFdkRun, 0);
    zem::FdkExitLink(); // not open: nothing sent
    EXPECT_EQ(countOf(calls(), "Destroy"), 1);

    startAgent({"--create", "-1"}, false);
    EXPECT_EQ(zem::FdkLogOnLink(), QStringLiteral("Win4POS 구동 실패"));
    EXPECT_EQ(giFdkRun, 0);
}

// ---- card ----------------------------------------------------------------------------

TEST_F(Fdk, CardApprovalByteForByte)
{
    startAgent();
    // With this on, the request carries the tax contained in the amount: 900 / 11 is 81.8, sent as
    // 82.
    PosCardTaxSelt = 1;
    giSetVanCardHab = won(900);
    ASSERT_EQ(vantest::startAndWait(VanKind::Card), 1);

    const QByteArray input = "Input\t";
    // The Korean keys are written as raw code-page bytes instead of going through toKoreanBytes(),
    // so an error in that conversion cannot hide by standing on both sides of the comparison. The
    // order is part of the check: status, transaction id, Init, the inputs, then Execute.
    const QList<QByteArray> expected {
        "Status",
        "MkTranId",
        "Init\tFDKTRAN00000001\tPAY\tFDK",
        input + "\xb0\xc5\xb7\xa1\xb1\xb8\xba\xd0\tCRD",
        input + "\xbb\xe7\xbe\xf7\xc0\xda\xb9\xf8\xc8\xa3\t1234567890",
        input + "\xc1\xa6\xc7\xb0\xc0\xcf\xb7\xc3\xb9\xf8\xc8\xa3\tFDK0001",
        input + "\xbf\xe4\xc3\xbb\xb1\xdd\xbe\xd7\t900",
        input + "\xba\xc0\xbb\xe7\xb7\xe1\t0",
        input + "\xbc\xbc\xb1\xdd\t82",
        input + "\xc7\xd2\xba\xce\t00",
        "Execute",
    };
    const QList<QByteArray> sent = calls();
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(sent.mid(0, expected.size()), expected);
    // After Execute the reply is fetched key by key in this fixed order. Term comes last, once
    // nothing is left to read.
    QList<QByteArray> outputs;
    for (const char *key : {"프린터출력유무", "응답코드", "승인번호", "승인일자", "가맹점번호",
             "DDCFlag", "DDC전표번호", "응답메시지1", "응답메시지2", "카드명", "발급사코드",
             "발급사명", "매입사코드", "매입사명", "잔액", "Notice", "알림1", "알림2", "알림3",
             "알림4", "마스킹카드번호", "할부"})
        outputs << call("Output", {QString::fromUtf8(key)});
    outputs << "Term";
    EXPECT_EQ(sent.mid(expected.size()), outputs);

    EXPECT_EQ(giSetVanCardBuga, Money()); // the caller's tax is back
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("0000"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("정상승인"));
    EXPECT_EQ(giSetVanCardMsg3, QStringLiteral("감사합니다"));
    EXPECT_EQ(giSetVanCardDanID, QStringLiteral("FDK0001"));
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234"));
    EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("40000001"));
    EXPECT_EQ(giSetVanCardCmitDate, QStringLiteral("20240115"));
    EXPECT_EQ(giSetVanCardGamyNo, QStringLiteral("FDK0012345"));
    EXPECT_EQ(giSetVanCardBalName, QStringLiteral("데모발급사"));
    EXPECT_EQ(giSetVanCardComNo, QStringLiteral("07"));
    EXPECT_EQ(giSetVanCardComName, QStringLiteral("데모매입사"));
    EXPECT_EQ(gsFdkHalbu, QStringLiteral("00"));
}

TEST_F(Fdk, CardKeysPerKind)
{
    struct Case
    {
        const char *name;
        std::function<void()> fill;
        QList<std::pair<const char *, const char *>> keys;
    };
    // Cancel amounts are negative in the globals but go out without the sign: -900 becomes 900 and
    // its tax of -82 becomes 82. A plain card marks the cancel with 취소구분, the ZRO and KAO kinds
    // with 업무구분. In each cancel the original date and number follow 할부.
    const Case cases[] = {
        {"card cancel",
            [] {
                giVanCardCancel = 1;
                giSetVanCardHab = won(-900);
                PosCardTaxSelt = 1; // the wait window's tax: -82
                // The count is sent with two digits, 3 as 03.
                giSetVanCardHalbu = 3;
                // Only the last six characters of the date are sent, so 20240110 becomes 240110.
                giSetVanCardOrgCmitDate = QStringLiteral("20240110");
                giSetVanCardOrgCmitNo = QStringLiteral("40000009");
            },
            {{"거래구분", "CRD"}, {"취소구분", "Y"}, {"사업자번호", "1234567890"},
                {"제품일련번호", "FDK0001"}, {"요청금액", "900"}, {"봉사료", "0"}, {"세금", "82"},
                {"할부", "03"}, {"원거래일자", "240110"}, {"원승인번호", "40000009"}}},
        {"short cancelled date padded",
            [] {
                giVanCardCancel = 1;
                giSetVanCardHab = won(-10);
                // A date shorter than six characters is filled with blanks on the left, so 0110
                // goes out as two blanks and 0110. The number below it is sent with its own
                // blanks, untrimmed.
                giSetVanCardOrgCmitDate = QStringLiteral("0110");
                giSetVanCardOrgCmitNo = QStringLiteral(" 7 ");
            },
            {{"거래구분", "CRD"}, {"취소구분", "Y"}, {"사업자번호", "1234567890"},
                {"제품일련번호", "FDK0001"}, {"요청금액", "10"}, {"봉사료", "0"}, {"세금", "0"},
                {"할부", "00"}, {"원거래일자", "  0110"}, {"원승인번호", " 7 "}}},
        {"zero pay approval",
            [] {
                giSetVanKaKaoZero = 2;
                giSetVanCardHab = won(5000);
                giSetVanKakaoZeroBar = QStringLiteral("ZP123456789012345");
            },
            {{"거래구분", "ZRO"}, {"사업자번호", "1234567890"}, {"제품일련번호", "FDK0001"},
                {"요청금액", "5000"}, {"봉사료", "0"}, {"세금", "0"}, {"할부", "00"},
                {"바코드번호", "ZP123456789012345"}}},
        {"zero pay cancel",
            [] {
                giVanCardCancel = 1;
                giSetVanKaKaoZero = 2;
                giSetVanCardHab = won(-5000);
                giSetVanCardOrgCmitDate = QStringLiteral("240111");
                giSetVanCardOrgCmitNo = QStringLiteral("5");
                giSetVanKakaoZeroBar = QStringLiteral("ZP1");
            },
            {{"거래구분", "ZRO"}, {"업무구분", "Y"}, {"사업자번호", "1234567890"},
                {"제품일련번호", "FDK0001"}, {"요청금액", "5000"}, {"봉사료", "0"}, {"세금", "0"},
                {"할부", "00"}, {"원거래일자", "240111"}, {"원승인번호", "5"},
                {"바코드번호", "ZP1"}}},
        {"kakao cancel: no inquiry",
            [] {
                giVanCardCancel = 1;
                giSetVanKaKaoZero = 1;
                giSetVanCardHab = won(-3000);
                giSetVanCardOrgCmitDate = QStringLiteral("20240112");
                giSetVanCardOrgCmitNo = QStringLiteral("6");
                // A Kakao cancel sends this text as 거래고유번호, not as 바코드번호: it is the transaction
                // number that an approval leaves in the same global.
                giSetVanKakaoZeroBar = QStringLiteral("KP2024011500000042");
            },
            {{"거래구분", "KAO"}, {"업무구분", "Y"}, {"사업자번호", "1234567890"},
                {"제품일련번호", "FDK0001"}, {"요청금액", "3000"}, {"봉사료", "0"}, {"세금", "0"},
                {"할부", "00"}, {"원거래일자", "240112"}, {"원승인번호", "6"},
                {"거래고유번호", "KP2024011500000042"}}},
    };
    for (const Case &c : cases) {
        vantest::resetVan(5);
        giSetVan = 4;
        // The first case turns the tax on. Without this line the later cases would send a computed
        // tax where they expect 0.
        PosCardTaxSelt = 0;
        startAgent();
        c.fill();
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1) << c.name;
        EXPECT_EQ(inputsOf(calls()), pairs(c.keys)) << c.name;
        // A single Init means a single exchange. That matters for the Kakao cancel, because a
        // Kakao approval takes two.
        EXPECT_EQ(countOf(calls(), "Init"), 1) << c.name;
    }
}

TEST_F(Fdk, ZeroAndKakaoCancelFillTheBlock)
{
    startAgent({"--kind", "C", "--discount", "000700"});
    giVanCardCancel = 1;
    giSetVanKaKaoZero = 1;
    giSetVanCardHab = won(-3000);
    giSetVanKakaoZeroBar = QStringLiteral("KP2024011500000042");
    ASSERT_EQ(vantest::startAndWait(VanKind::Card), 1);
    // The agent was started with kind C, yet a cancel records "?" as the kind. Kind and discount
    // are then appended to the company name, here as (?:700).
    EXPECT_EQ(giSetVanKakaoZeroSelt, QStringLiteral("?"));
    EXPECT_EQ(giSetVanKakaoZeroDc, won(700));
    EXPECT_EQ(giSetVanCardComName, QStringLiteral("데모매입사(?:700)"));
    // The stored card number is the letter K and the first 12 characters of the code:
    // KP2024011500000042 gives KKP2024011500. Zero Pay below does the same with Z, so
    // ZP123456789012345 gives ZZP1234567890.
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("KKP2024011500"));
    EXPECT_EQ(gsFdkHalbu, QStringLiteral("00"));

    vantest::resetVan(5);
    giSetVan = 4;
    giSetVanKaKaoZero = 2;
    giSetVanCardHab = won(5000);
    giSetVanKakaoZeroBar = QStringLiteral("ZP123456789012345");
    ASSERT_EQ(vantest::startAndWait(VanKind::Card), 1);
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("ZZP1234567890"));
    // Zero Pay gets no suffix on the company name, although the agent reports the same discount.
    EXPECT_EQ(giSetVanCardComName, QStringLiteral("데모매입사"));
    EXPECT_EQ(gsFdkDcAmt, QStringLiteral("000700")); // Zero Pay keeps it as read
}

TEST_F(Fdk, KakaoApprovalAsksFirstThenApprovesTheTransactionNumber)
{
    struct Case
    {
        const char *kind;
        Money inquiryDiscount;
        Money approvalDiscount;
        const char *companyName;
    };
    // The kind decides which step's discount counts. With D the inquiry leaves 0 and the approval
    // gives 500; with C the inquiry gives 500 and the block ends at 0 after the approval. The
    // company name shows the value after the approval.
    const Case cases[] = {
        {"D", won(0), won(500), "데모매입사(D:500)"},
        {"C", won(500), won(0), "데모매입사(C:0)"},
    };
    for (const Case &c : cases) {
        vantest::resetVan(5);
        giSetVan = 4;
        startAgent({"--kind", QString::fromLatin1(c.kind)});
        giSetVanKaKaoZero = 1;
        giSetVanCardHab = won(3000);
        giSetVanKakaoZeroBar = QStringLiteral("281234567890123456");
        ASSERT_EQ(vantest::startAndWait(VanKind::Card), 1) << c.kind;
        const QList<QByteArray> sent = calls();
        // Inquiry and approval are two complete exchanges, each with its own Init and Term. The
        // second runs under a new transaction id, FDKTRAN00000002, checked below.
        EXPECT_EQ(countOf(sent, "Init"), 2);
        EXPECT_EQ(countOf(sent, "Term"), 2);
        EXPECT_EQ(inputsOf(sent).mid(0, 6),
            pairs({{"거래구분", "KAO"}, {"업무구분", "I"}, {"사업자번호", "1234567890"},
                {"제품일련번호", "FDK0001"}, {"요청금액", "3000"},
                {"바코드번호", "281234567890123456"}}));
        EXPECT_EQ(inputsOf(sent).mid(6),
            pairs({{"거래구분", "KAO"}, {"사업자번호", "1234567890"}, {"제품일련번호", "FDK0001"},
                {"요청금액", "3000"}, {"봉사료", "0"}, {"세금", "0"}, {"할부", "00"},
                {"거래고유번호", "KP2024011500000042"}}));
        EXPECT_TRUE(sent.contains(call("Init", {"FDKTRAN00000002", "PAY", "FDK"})));
        // The barcode has been overwritten with the transaction number, so after an approval this
        // global holds what a later cancel must send.
        EXPECT_EQ(giSetVanKakaoZeroBar, QStringLiteral("KP2024011500000042"));
        EXPECT_EQ(giSetVanCardNo, QStringLiteral("KKP2024011500"));
        EXPECT_EQ(giSetVanKakaoZeroSelt, QString::fromLatin1(c.kind));
        EXPECT_EQ(giSetVanKakaoZeroDc, c.approvalDiscount) << c.kind;
        EXPECT_EQ(giSetVanCardComName, QString::fromUtf8(c.companyName));

        // The inquiry alone: its discount only for kind C.
        vantest::resetVan(5);
        giSetVanCardHab = won(3000);
        zem::FdkOutcome answered;
        // Hands over a ready-made reply, with no agent involved. The blanks check the trimming: "
        // KP9 " must be stored as KP9, and kind C must be recognised despite the blank after it,
        // or its discount of 500 would be lost.
        answered.replies = {{QStringLiteral("응답코드"), QStringLiteral("0000")},
            {QStringLiteral("거래고유번호"), QStringLiteral(" KP9 ")},
            {QStringLiteral("카카오구분"), QString::fromLatin1(c.kind) + u' '},
            {QStringLiteral("할인금액"), QStringLiteral("500")}};
        EXPECT_EQ(zem::FdkKakaoInquiryTake(answered), 1);
        EXPECT_EQ(giSetVanKakaoZeroBar, QStringLiteral("KP9"));
        EXPECT_EQ(giSetVanKakaoZeroDc, c.inquiryDiscount) << c.kind;
    }
}

TEST_F(Fdk, FailedKakaoInquiryStopsBeforeTheApproval)
{
    startAgent({"--mode", "decline", "--code", "7001"});
    giSetVanKaKaoZero = 1;
    giSetVanCardHab = won(3000);
    giSetVanKakaoZeroBar = QStringLiteral("281234");
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    const QList<QByteArray> sent = calls();
    // One Init and one Term show that the declined inquiry closed its exchange and that no
    // approval followed. The barcode checked below is unchanged, since only an accepted inquiry
    // replaces it.
    EXPECT_EQ(countOf(sent, "Init"), 1);
    EXPECT_EQ(countOf(sent, "Term"), 1);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("7001"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("승인거절"));
    EXPECT_EQ(giSetVanKakaoZeroBar, QStringLiteral("281234"));
}

TEST_F(Fdk, LibraryFailuresGiveTheStepsText)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        const char *code;
        const char *text;
    };
    // A failure before Execute is reported as 9998, one in Execute as 9999. The full text names
    // the failed call and its result; for Init and Input it also shows the arguments, for Execute
    // the agent's message. Here -203 is a failure, although the terminal commands further down
    // accept it.
    const Case cases[] = {
        {"status", {"--status", "-1"}, "9998",
            "Call Dll :: FDK_WIN4POS_Status()\r\n결과 : 실패(-1)"},
        {"tran id", {"--mktranid", "-3"}, "9998",
            "Call Dll :: FDK_WIN4POS_MkTranId()\r\n결과 : [FDKTRAN00000001](-3)"},
        {"init", {"--init", "-4"}, "9998",
            "Call Dll :: FDK_WIN4POS_Init()\r\nTranID  : [FDKTRAN00000001]\r\n"
            "MsgCmd  : [PAY]\r\nMsgCert : [FDK]\r\n결과    : 실패(-4)"},
        {"first input", {"--input-fail", "거래구분"}, "9998",
            "Call Dll :: FDK_WIN4POS_Input()\r\nKey   : [거래구분]\r\nValue : [CRD]\r\n"
            "결과  : 실패(-5)"},
        {"execute", {"--execute", "-100", "--message", "카드 읽기 실패"}, "9999",
            "Call Dll :: FDK_WIN4POS_Execute()\r\n결과[-100] : 카드 읽기 실패"},
        {"execute -203", {"--execute", "-203", "--message", "x"}, "9999",
            "Call Dll :: FDK_WIN4POS_Execute()\r\n결과[-203] : x"},
    };
    for (const Case &c : cases) {
        vantest::resetVan(5);
        giSetVan = 4;
        startAgent(c.arguments);
        giSetVanCardHab = won(1000);
        // Stands for an earlier approval, to show that a failed request does not overwrite or
        // clear it.
        giSetVanCardCmitNo = QStringLiteral("earlier");
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2) << c.name;
        EXPECT_EQ(giSetVanCardMsg1, QString::fromLatin1(c.code)) << c.name;
        EXPECT_EQ(gsFdkRetMsg1, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(gsFdkRetMsg2, QString()) << c.name;
        // The short message is the front of the full text cut to 20 bytes, which for these cases
        // is "Call Dll :: FDK_WIN4". The step that failed can therefore be told only from
        // gsFdkRetMsg1.
        EXPECT_EQ(giSetVanCardMsg2, StrLeftB(QString::fromUtf8(c.text), 20)) << c.name;
        EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("earlier")) << c.name;
        // Term is sent whichever step failed, even when Status fails and Init was not reached.
        EXPECT_EQ(calls().last(), QByteArray("Term")) << c.name;
    }
}

TEST_F(Fdk, DeclinesAndEmptyCodesKeepTheBlock)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        const char *code;
    };
    // The code is stored just as the agent sent it, but none of these is an approval, so the
    // earlier approval number stays and no card number is filled in. 000A and -0 are included
    // because a lenient conversion to a number could take them for zero.
    const Case cases[] = {
        {"decline", {"--mode", "decline", "--code", "8001"}, "8001"},
        {"empty code", {"--mode", "empty"}, ""},
        {"code with a letter", {"--set", "응답코드=000A"}, "000A"},
        {"negative zero", {"--set", "응답코드=-0"}, "-0"},
    };
    for (const Case &c : cases) {
        vantest::resetVan(5);
        giSetVan = 4;
        startAgent(c.arguments);
        giSetVanCardHab = won(1000);
        giSetVanCardCmitNo = QStringLiteral("earlier");
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2) << c.name;
        EXPECT_EQ(giSetVanCardMsg1, QString::fromLatin1(c.code)) << c.name;
        EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("earlier")) << c.name;
        EXPECT_EQ(giSetVanCardNo, QString()) << c.name;
    }
}

TEST_F(Fdk, ApprovalNeedsAnAllZeroDigitCode)
{
    // A code is approved when at least one character is left after trimming and what is left
    // consists of the digit 0. So " 00 " passes and blanks alone fail, as do -0 and 0.0, although
    // their numeric value is zero.
    const std::pair<const char *, bool> cases[]
        = {{"0000", true}, {"0", true}, {" 00 ", true}, {"", false}, {"  ", false}, {"9998", false},
            {"9999", false}, {"0001", false}, {"00a", false}, {"-0", false}, {"0.0", false}};
    for (const auto &[code, approved] : cases)
        EXPECT_EQ(zem::fdkApproved(QString::fromLatin1(code)), approved) << code;
}

TEST_F(Fdk, RepliesAreCutOrRefusedNeverOverflowing)
{
    // 50 Hangul after one letter: 101 bytes, the last character cut in half by the buffer.
    const QString longText = u'A' + QString(50, QChar(u'가'));
    startAgent({"--set", QStringLiteral("응답메시지1=") + longText, "--set",
        "마스킹카드번호=9490941234561234", "--set", "승인일자=2024011510"});
    giSetVanCardHab = won(1000);
    ASSERT_EQ(vantest::startAndWait(VanKind::Card), 1);
    // The letter takes one byte and 49 Hangul take 98, together 99. The 50th would occupy bytes
    // 100 and 101; its second half does not fit, so the character is dropped whole instead of
    // leaving a broken one.
    EXPECT_EQ(gsFdkReplyMsg1, u'A' + QString(49, QChar(u'가')));
    // The agent sends all 16 digits. The first six and the last four are kept, and stars replace
    // the six between them.
    EXPECT_EQ(gsFdkMaskCardNo, QStringLiteral("949094******1234"));
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234"));
    // The agent sent ten characters; the block takes the eight that make up the date.
    EXPECT_EQ(giSetVanCardCmitDate, QStringLiteral("20240115"));

    // Bytes outside the code page: nothing taken as approved.
    vantest::resetVan(5);
    giSetVan = 4;
    startAgent({"--set", "승인번호=hex:ff41"});
    giSetVanCardHab = won(1000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    // One value that cannot be decoded fails the whole request with 9999, and the text names its
    // key. Neither the approval number nor the card number reaches the block.
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("9999"));
    EXPECT_TRUE(gsFdkRetMsg1.contains(QStringLiteral("Key   : [승인번호]")));
    EXPECT_EQ(giSetVanCardCmitNo, QString());
    EXPECT_EQ(giSetVanCardNo, QString());
}

TEST_F(Fdk, ValuesOutsideTheCodePageAreNotSent)
{
    startAgent();
    // U+1F600 has no counterpart in the Korean code page. The value is turned down before it
    // leaves: the log shows only 거래구분 and later Term, while the text reports -1 for 사업자번호.
    gsSaupNo = QStringLiteral("123\U0001F600");
    giSetVanCardHab = won(1000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("9998"));
    EXPECT_EQ(gsFdkRetMsg1,
        QStringLiteral("Call Dll :: FDK_WIN4POS_Input()\r\nKey   : [사업자번호]\r\n"
                       "Value : [123\U0001F600]\r\n결과  : 실패(-1)"));
    const QList<QByteArray> sent = calls();
    EXPECT_EQ(inputsOf(sent), pairs({{"거래구분", "CRD"}}));
    EXPECT_EQ(sent.last(), QByteArray("Term"));

    // A line break would end the C text early on the agent's side.
    vantest::resetVan(5);
    giSetVan = 4;
    gsSaupNo = QStringLiteral("12\n34");
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("9998"));
}

TEST_F(Fdk, SilentAgentEndsAsTimeOut)
{
    startAgent({"--mode", "silent"});
    {
        // The shortened wait sits in its own block so that it ends before the second request,
        // which needs time to be answered.
        const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
        giSetVanCardHab = won(1000);
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
        // The time-out has its own code, -9, apart from the 9998 and 9999 of library failures.
        EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-9"));
        EXPECT_EQ(giSetVanCardCmitNo, QString());
    }
    // The agent goes away: the library call it left behind ends, the next agent answers.
    startAgent();
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
}

// The request times out first and the agent answers afterwards. The test has to outlast both the
// late exchange and its delivery to this thread before it looks at the globals; checked sooner,
// they would be unchanged simply because nothing had arrived yet.
TEST_F(Fdk, LateApprovalAfterTheWaitLeavesTheBlockAlone)
{
    // Seconds after the wait's end, so that a busy machine never brings the answer in time.
    startAgent({"--delay", "2300"});
    const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
    giSetVanCardHab = won(1000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    // The agent does answer meanwhile: the exchange reads the reply and ends with Term.
    EXPECT_TRUE(vantest::waitUntil(
        [this] { return !calls().isEmpty() && calls().last() == QByteArray("Term"); }, 30000));
    // What the exchange's end sends back to this thread has its turn.
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_EQ(giVanCardResult, 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-9"));
    EXPECT_EQ(giSetVanCardCmitNo, QString());
    EXPECT_EQ(giSetVanCardNo, QString());
}

// ---- cash receipt and cheque ---------------------------------------------------------

TEST_F(Fdk, CashReceiptKeysAndNumber)
{
    struct Case
    {
        const char *name;
        std::function<void()> fill;
        QList<std::pair<const char *, const char *>> keys;
        const char *numberAfter;
    };
    // Two things decide 사용구분: a personal receipt gives 97 with a number and 00 without, a business
    // one 98 and 01. The key 식별번호 is sent only when a number was given; otherwise the block takes
    // the masked 010****5678 from the agent's reply.
    const Case cases[] = {
        {"personal with number",
            [] {
                giSetVanMoneyHab = won(1100);
                giSetVanMoneyNo = QStringLiteral("01012345678");
            },
            {{"거래구분", "CSH"}, {"사업자번호", "1234567890"}, {"제품일련번호", "FDK0001"},
                {"요청금액", "1100"}, {"봉사료", "0"}, {"세금", "0"}, {"사용구분", "97"},
                {"식별번호", "01012345678"}},
            "01012345678"},
        {"personal without number", [] { giSetVanMoneyHab = won(1100); },
            {{"거래구분", "CSH"}, {"사업자번호", "1234567890"}, {"제품일련번호", "FDK0001"},
                {"요청금액", "1100"}, {"봉사료", "0"}, {"세금", "0"}, {"사용구분", "00"}},
            "010****5678"},
        {"business with a long number",
            [] {
                giSetVanMoneyHab = won(1100);
                giSetVanMoneySaupChk = 1;
                // Only the 12 digits before the blank are sent, while the block keeps the full
                // text.
                giSetVanMoneyNo = QStringLiteral("123456789012 3456");
            },
            {{"거래구분", "CSH"}, {"사업자번호", "1234567890"}, {"제품일련번호", "FDK0001"},
                {"요청금액", "1100"}, {"봉사료", "0"}, {"세금", "0"}, {"사용구분", "98"},
                {"식별번호", "123456789012"}},
            "123456789012 3456"},
        {"business without number",
            [] {
                giSetVanMoneyHab = won(1100);
                giSetVanMoneySaupChk = 1;
            },
            {{"거래구분", "CSH"}, {"사업자번호", "1234567890"}, {"제품일련번호", "FDK0001"},
                {"요청금액", "1100"}, {"봉사료", "0"}, {"세금", "0"}, {"사용구분", "01"}},
            "010****5678"},
        {"cancel",
            [] {
                giVanMoneyCancel = 1;
                giSetVanMoneyHab = won(-500);
                // The case sets the tax itself, and it goes out unsigned as 45. In this message
                // the original date and number stand before 사용구분, which is 00 because no number
                // was given.
                giSetVanMoneyBuga = won(-45);
                giSetVanMoneyOrgCmitDate = QStringLiteral("20240110");
                giSetVanMoneyOrgCmitNo = QStringLiteral("111");
                giSetVanMoneyCancelChk = 2;
            },
            {{"거래구분", "CSH"}, {"취소구분", "Y"}, {"사업자번호", "1234567890"},
                {"제품일련번호", "FDK0001"}, {"요청금액", "500"}, {"봉사료", "0"}, {"세금", "45"},
                {"원거래일자", "240110"}, {"원승인번호", "111"}, {"사용구분", "00"}},
            "010****5678"},
    };
    for (const Case &c : cases) {
        vantest::resetVan(5);
        giSetVan = 4;
        startAgent();
        c.fill();
        // The driver sees the tax of the request as the wait window sets it.
        const zem::FdkMessage message = zem::fdkMoneyMessage();
        QList<QByteArray> built;
        for (const auto &[key, value] : message.keys)
            built << zem::toKoreanBytes(key) + '\t' + zem::toKoreanBytes(value);
        EXPECT_EQ(built, pairs(c.keys)) << c.name;
        // The cancel is compared as a built message only. The other cases also run a full request,
        // whose log must show the same keys in the same order.
        if (giVanMoneyCancel == 0) {
            EXPECT_EQ(vantest::startAndWait(VanKind::Money), 1) << c.name;
            EXPECT_EQ(inputsOf(calls()), pairs(c.keys)) << c.name;
            EXPECT_EQ(giSetVanMoneyNo, QString::fromUtf8(c.numberAfter)) << c.name;
            EXPECT_EQ(giSetVanMoneyDanID, QStringLiteral("FDK0001"));
            EXPECT_EQ(giSetVanMoneyCmitNo, QStringLiteral("40000001"));
            EXPECT_EQ(giSetVanMoneyCmitDate, QStringLiteral("20240115"));
            EXPECT_EQ(giSetVanMoneyMsg1, QStringLiteral("0000"));
        }
    }
}

TEST_F(Fdk, CashReceiptDeclineKeepsTheBlock)
{
    startAgent({"--mode", "decline", "--code", "5005"});
    giSetVanMoneyHab = won(1100);
    giSetVanMoneyCmitNo = QStringLiteral("earlier");
    EXPECT_EQ(vantest::startAndWait(VanKind::Money), 2);
    EXPECT_EQ(giSetVanMoneyMsg1, QStringLiteral("5005"));
    // A decline updates the code, but the earlier approval number stays and the agent's masked
    // number is not taken over.
    EXPECT_EQ(giSetVanMoneyCmitNo, QStringLiteral("earlier"));
    EXPECT_EQ(giSetVanMoneyNo, QString());
}

TEST_F(Fdk, ChequeInquiryShowsTheAgentsAnswer)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        qint32 result;
        const char *line1;
        const char *line2;
        const char *line3;
    };
    // An inquiry counts as answered, result 1, when the agent gives a reply, even a refusing one
    // such as 7777. A failed library call gives 2, with "?" and one fixed text in place of the
    // failed step's own.
    const Case cases[] = {
        {"answered", {}, 1, "0000", "정상승인", "감사합니다"},
        {"answered with a refusal", {"--mode", "decline", "--code", "7777"}, 1, "7777", "승인거절",
            "카드사 문의"},
        {"status", {"--status", "-1"}, 2, "?", "알수없는오류", ""},
        {"execute -203", {"--execute", "-203"}, 2, "?", "알수없는오류", ""},
    };
    for (const Case &c : cases) {
        vantest::resetVan(5);
        giSetVan = 4;
        startAgent(c.arguments);
        EXPECT_EQ(vantest::startAndWait(VanKind::Supyo), c.result) << c.name;
        EXPECT_EQ(giSetVanSupyoMsg1, QString::fromUtf8(c.line1)) << c.name;
        EXPECT_EQ(giSetVanSupyoMsg2, QString::fromUtf8(c.line2)) << c.name;
        EXPECT_EQ(giSetVanSupyoMsg3, QString::fromUtf8(c.line3)) << c.name;
        const QList<QByteArray> sent = calls();
        // A cheque inquiry sends no keys at all; the CHK given to Init, checked after the loop,
        // sets it apart from a payment.
        EXPECT_EQ(countOf(sent, "Input"), 0) << c.name;
        EXPECT_EQ(sent.last(), QByteArray("Term")) << c.name;
    }
    // Reads the log of the last case. Its Status succeeds and only Execute fails, so Init was
    // reached.
    EXPECT_TRUE(calls().contains(call("Init", {"FDKTRAN00000001", "CHK", "FDK"})));
}

// ---- terminal commands and the settings window's buttons -----------------------------

TEST_F(Fdk, DeviceSetup)
{
    // For this command -203 from Execute counts as success. The failure texts are worded like
    // those of a card request but without the result number: Status ends in 실패, not 실패(-1).
    const std::pair<QStringList, const char *> cases[] = {
        {{}, "장치 설정 성공"},
        {{"--execute", "-203"}, "장치 설정 성공"},
        {{"--status", "-1"}, "Call Dll :: FDK_WIN4POS_Status()\r\n결과 : 실패"},
        {{"--mktranid", "-2"}, "Call Dll :: FDK_WIN4POS_MkTranId()\r\n결과 : [FDKTRAN00000001]"},
        {{"--init", "-2"},
            "Call Dll :: FDK_WIN4POS_Init()\r\nTranID  : [FDKTRAN00000001]\r\nMsgCmd  : [MAIN]\r\n"
            "MsgCert : [FDK]\r\n결과    : 실패"},
        {{"--execute", "-100", "--message", "단말기 없음"},
            "Call Dll :: FDK_WIN4POS_Execute()\r\n결과  : 단말기 없음"},
    };
    for (const auto &[arguments, text] : cases) {
        startAgent(arguments);
        EXPECT_EQ(zem::FdkDeviceSetup(), QString::fromUtf8(text));
        const QList<QByteArray> sent = calls();
        EXPECT_EQ(sent.last(), QByteArray("Term"));
        // Only a failed Execute reads a value: the agent's message.
        const bool executed = sent.contains("Execute");
        // The cases that fail at Status, transaction id or Init end before the key is sent, so
        // there is no input to compare.
        if (executed) {
            EXPECT_EQ(inputsOf(sent), pairs({{"화면구분", "ENV"}}));
        }
        // Failure texts begin with "Call Dll" and the success text with a Korean character, so a
        // first byte of C after an Execute marks the failed one, the case that expects a single
        // Output.
        EXPECT_EQ(countOf(sent, "Output"), executed && text[0] == 'C' ? 1 : 0);
    }
}

TEST_F(Fdk, PosAuthListsTheDownloadedFields)
{
    // Neither -203 nor the declining code 1234 makes this a failure: the text still opens with
    // 포스인증 완료 and lists the code among the fields. The cleared 사업자번호 is sent as a key with an
    // empty value, and a field without a value keeps its line with nothing after the colon.
    startAgent({"--execute", "-203", "--mode", "decline", "--code", "1234"});
    gsSaupNo.clear();
    const QString text = zem::FdkPosAuth();
    EXPECT_EQ(inputsOf(calls()),
        pairs({{"화면구분", "PDN"}, {"사업자번호", ""}, {"제품일련번호", "FDK0001"}}));
    EXPECT_EQ(text,
        QStringLiteral(
            "포스인증 완료\r\n\r\n단말기 번호 :\r\n프린터출력유무 :\r\n응답코드 :1234\r\n"
            "응답메시지1 :승인거절\r\n응답메시지2 :카드사 문의\r\n제품일련번호 :\r\n"
            "대표자명 :\r\n가맹점명 :\r\n가맹점주소 :\r\n대리점전화번호 :\r\n"
            "TMSAddress :\r\nTMSDownPort :\r\nTMSUploadPort :\r\nTMSDownDomain :\r\n"
            "TMSUpDomain :\r\n"));

    startAgent();
    gsSaupNo = QStringLiteral("1234567890");
    EXPECT_EQ(zem::FdkPosAuth(),
        QStringLiteral("포스인증 완료\r\n\r\n단말기 번호 :2001234\r\n프린터출력유무 :Y\r\n"
                       "응답코드 :0000\r\n응답메시지1 :정상승인\r\n응답메시지2 :감사합니다\r\n"
                       "제품일련번호 :FDK0001\r\n대표자명 :홍길동\r\n가맹점명 :데모마트\r\n"
                       "가맹점주소 :서울시 중구 데모로 1\r\n대리점전화번호 :02-000-0000\r\n"
                       "TMSAddress :127.0.0.1\r\nTMSDownPort :9001\r\nTMSUploadPort :9002\r\n"
                       "TMSDownDomain :tms.invalid\r\nTMSUpDomain :tms.invalid\r\n"));

    // When an input fails, the failed step's text takes the place of the field list, and Term
    // still ends the exchange.
    startAgent({"--input-fail", "제품일련번호"});
    EXPECT_EQ(zem::FdkPosAuth(),
        QStringLiteral("Call Dll :: FDK_WIN4POS_Input()\r\nKey   : [제품일련번호]\r\n"
                       "Value : [FDK0001]\r\n결과  : 실패"));
    EXPECT_EQ(calls().last(), QByteArray("Term"));
}

TEST_F(Fdk, SettingsButtonsRunTheirOperation)
{
    // Only the agent is started here, because FdkStartCmd has to open the link itself. The next
    // two buttons work over that link, and FdkEndCmd closes it, so the order of the commands below
    // matters.
    startAgent({}, false);
    QStringList names;
    for (const zem::FdkTerminalButton &button : zem::fdkTerminalButtons())
        names << QString::fromLatin1(button.objectName) + u'=' + QString::fromUtf8(button.caption);
    EXPECT_EQ(names,
        QStringList(
            {QStringLiteral("FdkStartCmd=Win4POS구동"), QStringLiteral("FdkEndCmd=Win4POS종료"),
                QStringLiteral("FdkSetsCmd=장치설정"), QStringLiteral("FdkPosCmd=POS인증")}));
    EXPECT_EQ(zem::fdkTerminalCommand(QStringLiteral("FdkStartCmd")),
        QStringLiteral("Win4POS 구동 성공"));
    EXPECT_EQ(giFdkRun, 1);
    EXPECT_EQ(
        zem::fdkTerminalCommand(QStringLiteral("FdkSetsCmd")), QStringLiteral("장치 설정 성공"));
    EXPECT_TRUE(zem::fdkTerminalCommand(QStringLiteral("FdkPosCmd"))
                    .startsWith(QStringLiteral("포스인증 완료\r\n\r\n단말기 번호 :2001234\r\n")));
    EXPECT_EQ(
        zem::fdkTerminalCommand(QStringLiteral("FdkEndCmd")), QStringLiteral("Win4POS 종료 성공"));
    EXPECT_EQ(giFdkRun, 0);
    // A name that is not among the four buttons gives an empty text.
    EXPECT_EQ(zem::fdkTerminalCommand(QStringLiteral("NiceKeyChgCmd")), QString());

    // The buttons are enabled only for 4, the FDK value of giSetVan, and only when both texts are
    // filled in; a text of blanks counts as empty.
    EXPECT_TRUE(zem::fdkTerminalButtonsEnabled(4, QStringLiteral("123"), QStringLiteral("F1")));
    EXPECT_FALSE(zem::fdkTerminalButtonsEnabled(9, QStringLiteral("123"), QStringLiteral("F1")));
    EXPECT_FALSE(zem::fdkTerminalButtonsEnabled(4, QStringLiteral(" "), QStringLiteral("F1")));
    EXPECT_FALSE(zem::fdkTerminalButtonsEnabled(4, QStringLiteral("123"), QString()));
}

TEST_F(Fdk, SettingsReadWithThePartsDefaults)
{
    zemtest::TempHome home;
    zem::gsSetFdkLib = QStringLiteral("x");
    zem::gsSetFdkHost = QStringLiteral("x");
    zem::giSetFdkPort = 1;
    zem::LoadFdkSetup();
    EXPECT_EQ(zem::gsSetFdkLib, QString());
    // The setting itself stays empty, and fdkLibraryPath() puts the default in its place when
    // asked. A saved path, as at the end of this test, takes precedence.
    EXPECT_EQ(zem::fdkLibraryPath(), zem::fdkDefaultLibrary());
    EXPECT_TRUE(zem::fdkDefaultLibrary().endsWith(QStringLiteral("/Win4POSDll")));
    EXPECT_EQ(zem::gsSetFdkHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(zem::giSetFdkPort, 2003);
    // The port is saved as text, comes back as a number, and takes effect with the next
    // LoadFdkSetup().
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("giSetFdkPort"), QStringLiteral("2010")));
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("gsSetFdkLib"), QStringLiteral("/opt/fdk/lib")));
    zem::LoadFdkSetup();
    EXPECT_EQ(zem::giSetFdkPort, 2010);
    EXPECT_EQ(zem::fdkLibraryPath(), QStringLiteral("/opt/fdk/lib"));
}

} // namespace
