#include "support/vantest.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "sale/customerdisplay.h"
#include "store/sliprecords.h"
#include "support/loopbackport.h"
#include "support/testsupport.h"
#include "van/common/vantranrec.h"
#include "van/smartro/smartrodriver.h"
#include "van/vannetworks.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using zem::StandInSmartro;
using zem::VanKind;

using vantest::agentMode;
using vantest::RequestCase;
using vantest::won;

// A control of our own for the tests: keeps what it was sent and answers from a list.
class FakeControl : public zem::SmtSndRcvVCAT
{
public:
    static inline QList<QMap<int, QString>> answers; // one per exchange, in order
    static inline QList<QMap<int, QString>> sent;
    static inline qint16 errorCode = 0; // non-zero: every exchange fails
    static inline FakeControl *last = nullptr;

    // The driver gets its control from the factory, so this pointer is how a test can tell that
    // one was made and is still alive.
    FakeControl() { last = this; }
    ~FakeControl() override
    {
        // A newer control may have taken over the pointer already; the destructor of an older one
        // must not wipe it.
        if (last == this)
            last = nullptr;
    }

    // Acts out the control's numbered calls: 2 empties the request, 3 sets one field, 5 sends it,
    // 1 exchanges keys, 4 reads a reply field and 7 gives the error code. Replies are signalled
    // from a zero-delay timer, so the caller returns to the event loop before its handler runs.
    // With this as the timer's context, a control destroyed in the meantime signals nothing.
    QVariant invoke(int id, QVariantList &arguments) override
    {
        switch (id) {
        case 1:
            QTimer::singleShot(0, this, [this] {
                // The key exchange has a fixed reply with field 25 alone. It uses up none of the
                // answers and is not noted in sent, so the counts the tests make of sent cover
                // call 5 only.
                m_reply = {{25, QString(42, u'0') + QStringLiteral("KEY4567890123456 01")}};
                emit exchanged(1);
            });
            break;
        case 2:
            // Without this, a field of the first exchange, such as the inquiry's field 10, would
            // show up again in the second and spoil the check that it is absent.
            m_request.clear();
            break;
        case 3:
            m_request.insert(arguments.value(0).toInt(), arguments.value(1).toString());
            break;
        case 4:
            // The field number is the second argument here; the first is ignored. A field the
            // answer lacks reads as an empty string.
            return m_reply.value(arguments.value(1).toInt());
        case 5:
            // Noted before the outcome is known, so a failing exchange is counted too.
            sent.append(m_request);
            QTimer::singleShot(0, this, [this] {
                // A failure leaves answers and m_reply as they were; the driver then asks for the
                // code with call 7.
                if (errorCode != 0) {
                    emit errorArrived();
                    return;
                }
                // A list that has run out gives an empty reply rather than a failure, which a card
                // request ends as a decline with "?" as its code.
                m_reply = answers.isEmpty() ? QMap<int, QString>() : answers.takeFirst();
                emit replyArrived();
            });
            break;
        case 7:
            return errorCode;
        default:
            break;
        }
        return 0;
    }
    void abort() override { }

private:
    QMap<int, QString> m_request;
    QMap<int, QString> m_reply;
};

// Fixture for the tests without a database. What it sets up are globals and static lists that
// outlive a test, so SetUp states each starting value again instead of relying on the previous
// test's clean-up.
class Smartro : public vantest::LoggingAgentTest
{
protected:
    void SetUp() override
    {
        vantest::resetNetwork(5);
        zem::gsSetSmartroHost = QStringLiteral("127.0.0.1");
        zem::giSetSmartroPort = 13855;
        zem::gsSetSmartroStandInKind = QStringLiteral("C");
        zem::gsSetSmartroControl = QStringLiteral("standin");
        // No wait between the Kakao Pay inquiry and its approval, which keeps the tests quick.
        // TearDown puts back 2000, and the test about the pause sets its own value.
        zem::giSmartroKakaoPauseMs = 0;
        zem::gsSetSignPadStandIn = QStringLiteral("sign");
        zem::kisSignPadFactory = nullptr;
        // A factory takes precedence over gsSetSmartroControl, so it has to be null for the
        // "standin" chosen above to be used.
        zem::smartroControlFactory = nullptr;
        StandInSmartro::sent().clear();
        StandInSmartro::calls().clear();
        FakeControl::answers.clear();
        FakeControl::sent.clear();
        FakeControl::errorCode = 0;
    }

    void TearDown() override
    {
        // SignatureStep installs a factory that refers to a local of its loop, so it must not be
        // left for a later request to call.
        zem::smartroControlFactory = nullptr;
        zem::giSmartroKakaoPauseMs = 2000;
        zem::gsSetSmartroControl = QStringLiteral("standin");
        PosCardTaxSelt = 0;
    }

    // Our agent program on a free port, with the control pointed at it.
    std::unique_ptr<vantest::Program> agent(QStringList arguments = {})
    {
        // The control choice and the port are read when a request starts, so this has to run
        // before startAndWait. Callers hold the returned program in a variable for as long as they
        // send requests.
        zem::gsSetSmartroControl = QStringLiteral("agent");
        return startLogging(
            QStringLiteral(ZEM_SMARTROAGENT_PROGRAM), arguments, zem::giSetSmartroPort);
    }

    // Scripts the next exchanges and empties the record of those sent. errorCode is left alone, so
    // a test that wants failures sets it separately. Answers live in static lists, not in the
    // control, because the factory builds a new control when called.
    static void useFake(const QList<QMap<int, QString>> &answers)
    {
        FakeControl::answers = answers;
        FakeControl::sent.clear();
        zem::smartroControlFactory = [] { return std::make_unique<FakeControl>(); };
    }

    // Each request the stand-in was given, as its fields in the order they were set
    // ("1=0101|2=01|..."), and whether it went by the key exchange ("key:") or not.
    static QStringList requestsAsSet()
    {
        QStringList requests;
        QStringList fields;
        for (const StandInSmartro::Call &call : StandInSmartro::calls()) {
            // Call 2 starts a new field list, call 3 adds to it, and call 1 or 5 closes it as one
            // request. Calls 2, 3 (1, "5201") and 1 therefore give "key:1=5201". A field set twice
            // would appear twice, which a map would hide.
            if (call.id == 2) {
                fields.clear();
            } else if (call.id == 3) {
                fields << call.arguments.value(0).toString() + u'='
                        + call.arguments.value(1).toString();
            } else if (call.id == 1 || call.id == 5) {
                requests << (call.id == 1 ? QStringLiteral("key:") : QString()) + fields.join(u'|');
            }
        }
        return requests;
    }

    // Writes a file where the driver looks for its signature images, replacing one already there.
    // The ASSERT leaves only this helper: the test is marked as failed but runs on. The bytes are
    // flushed when the QFile closes at the end of the function.
    static void writeHomeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(zem::homeFilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Must stay declared before recorder, which is given its address: members are built in this
    // order and destroyed in reverse, so the list outlives the recorder.
    QStringList messages;
    zemtest::CashierRecorder recorder {&messages};
};

// ---- request fields --------------------------------------------------------------------

// The cases' fields stand as they were set, in order.
TEST_F(Smartro, EachRequestFieldByField)
{
    const RequestCase cases[] = {
        {"card approval of 30,000", VanKind::Card, [] { giSetVanCardHab = won(30000); },
            "1=0101|2=01|3=30000|4=0|12=|13=|6=00|5=0|9=1"},
        {"card approval, shop tax, three months", VanKind::Card,
            [] {
                // With this switch on, the amount counts as including tax: 11000 is 10000 plus a
                // tenth, so field 4 is 1000. The case before has it off and sends 0. The three
                // months become the two digits 03 in field 6.
                PosCardTaxSelt = 1;
                giSetVanCardHab = won(11000);
                giSetVanCardHalbu = 3;
            },
            "1=0101|2=01|3=11000|4=1000|12=|13=|6=03|5=0|9=1"},
        {"card cancel, eight-digit date", VanKind::Card,
            [] {
                giVanCardCancel = 1;
                // A cancel is entered as a negative amount but sent without the sign. What marks
                // it is field 1, 2101 in place of 0101, together with the original approval's
                // number and date in fields 12 and 13.
                giSetVanCardHab = won(-30000);
                giSetVanCardOrgCmitNo = QStringLiteral("12345678");
                giSetVanCardOrgCmitDate = QStringLiteral("20240115");
            },
            "1=2101|2=01|3=30000|4=0|12=12345678|13=20240115|6=00|5=0|9=1"},
        {"card cancel, six-digit date", VanKind::Card,
            [] {
                giVanCardCancel = 1;
                giSetVanCardHab = won(-30000);
                giSetVanCardOrgCmitNo = QStringLiteral("12345678");
                giSetVanCardOrgCmitDate = QStringLiteral("240115");
            },
            "1=2101|2=01|3=30000|4=0|12=12345678|13=240115|6=00|5=0|9=1"},
        {"card cancel, date with time", VanKind::Card,
            [] {
                giVanCardCancel = 1;
                giSetVanCardHab = won(-30000);
                giSetVanCardOrgCmitNo = QStringLiteral("1");
                // Of a date longer than eight characters the last eight are sent: 20240115103000
                // becomes 15103000. Dates of eight or six digits, as in the two cases before, go
                // out unchanged.
                giSetVanCardOrgCmitDate = QStringLiteral("20240115103000");
            },
            "1=2101|2=01|3=30000|4=0|12=1|13=15103000|6=00|5=0|9=1"},
        {"Zero Pay approval, barcode 3-", VanKind::Card,
            [] {
                giSetVanKaKaoZero = 2;
                // The dashes are dropped, giving 312345678 behind the prefix 86025ZERO. The next
                // case's barcode, which does not begin with 3-, gets the prefix 86029ZEROB
                // instead.
                giSetVanKakaoZeroBar = QStringLiteral("3-1234-5678");
                giSetVanCardHab = won(9000);
            },
            "1=0101|2=55|10=86025ZERO312345678|3=9000|4=0|12=|13=|6=00|5=0|9=1"},
        {"Zero Pay approval, other barcode", VanKind::Card,
            [] {
                giSetVanKaKaoZero = 2;
                giSetVanKakaoZeroBar = QStringLiteral("1234-5678");
                giSetVanCardHab = won(9000);
            },
            "1=0101|2=55|10=86029ZEROB12345678|3=9000|4=0|12=|13=|6=00|5=0|9=1"},
        {"Zero Pay cancel, eight-digit date", VanKind::Card,
            [] {
                giVanCardCancel = 1;
                giSetVanKaKaoZero = 2;
                // The barcode plays no part in a Zero Pay cancel. Field 10 is built from the last
                // six digits of the date and the approval number, 240115 and 777, so the next case
                // sends the same field 10 without having a barcode.
                giSetVanKakaoZeroBar = QStringLiteral("12345678");
                giSetVanCardHab = won(-9000);
                giSetVanCardOrgCmitNo = QStringLiteral("777");
                giSetVanCardOrgCmitDate = QStringLiteral("20240115");
            },
            "1=2101|2=55|10=86020ZERO240115777|3=9000|4=0|12=777|13=20240115|6=00|5=0|9=1"},
        {"Zero Pay cancel, six-digit date", VanKind::Card,
            [] {
                giVanCardCancel = 1;
                giSetVanKaKaoZero = 2;
                giSetVanCardHab = won(-9000);
                giSetVanCardOrgCmitNo = QStringLiteral("777");
                giSetVanCardOrgCmitDate = QStringLiteral("240115");
            },
            "1=2101|2=55|10=86020ZERO240115777|3=9000|4=0|12=777|13=240115|6=00|5=0|9=1"},
        {"Kakao Pay cancel", VanKind::Card,
            [] {
                giVanCardCancel = 1;
                giSetVanKaKaoZero = 1;
                // A cancel needs no inquiry, so the kind has to be known beforehand; it is the
                // last character of field 10. The three digits after 84 give the length of what
                // follows: KAKAOREQ004M has 12 characters, hence 84012.
                giSetVanKakaoZeroSelt = QStringLiteral("M");
                giSetVanKakaoZeroBar = QStringLiteral("1234567890123456");
                giSetVanCardHab = won(-15000);
                giSetVanCardOrgCmitNo = QStringLiteral("30012345");
                giSetVanCardOrgCmitDate = QStringLiteral("20240115");
            },
            "1=4201|2=02|3=15000|4=0|12=30012345|13=20240115|70=B1234567890123456"
            "|10=84012KAKAOREQ004M|6=00|5=0|9=1"},
        {"cash receipt of 11,000 with tax 1,000, no number", VanKind::Money,
            [] {
                PosCardTaxSelt = 1;
                giSetVanMoneyHab = won(11000);
            },
            "1=0101|2=02|9=1|3=11000|4=1000|14=|12=|13=|6=03"},
        {"business cash receipt with the number typed", VanKind::Money,
            [] {
                giSetVanMoneyHab = won(22000);
                // The business choice shows in field 6, 13 instead of 03. The typed number changes
                // three other places: it goes out as field 68, field 9 becomes 3 instead of 1, and
                // field 1 becomes 0111 instead of 0101.
                giSetVanMoneySaupChk = 1;
                giSetVanMoneyNo = QStringLiteral("1234567890");
            },
            "1=0111|2=02|9=3|68=1234567890|3=22000|4=0|14=|12=|13=|6=13"},
        {"cash receipt cancel for a wrong issue", VanKind::Money,
            [] {
                PosCardTaxSelt = 1;
                giVanMoneyCancel = 1;
                // The reason for the cancel is sent one higher than it is stored: 1 becomes 2 in
                // field 14, and 2 becomes 3 in the next case. An approval sends the field empty.
                giSetVanMoneyCancelChk = 1;
                giSetVanMoneyHab = won(-11000);
                giSetVanMoneyOrgCmitNo = QStringLiteral("55");
                giSetVanMoneyOrgCmitDate = QStringLiteral("20240114");
            },
            "1=2101|2=02|9=1|3=11000|4=1000|14=2|12=55|13=20240114|6=03"},
        {"cash receipt cancel with a number, other reason", VanKind::Money,
            [] {
                giVanMoneyCancel = 1;
                giSetVanMoneyCancelChk = 2;
                giSetVanMoneyNo = QStringLiteral("01012345678");
                giSetVanMoneyHab = won(-11000);
                giSetVanMoneyOrgCmitNo = QStringLiteral("55");
                giSetVanMoneyOrgCmitDate = QStringLiteral("240114");
            },
            "1=2111|2=02|9=3|68=01012345678|3=11000|4=0|14=3|12=55|13=240114|6=03"},
        {"cheque of face value 3, long account number", VanKind::Supyo,
            [] {
                giSetVanSupyoKwn = 3;
                // This amount must not be sent: for a cheque of a fixed face value the choice
                // alone decides, and 3 gives 15 and 500000 in fields 59 and 60. The identity
                // number set below is not sent either. Of the account number the first six digits
                // follow the cheque number in field 57.
                giSetVanSupyoHab = won(777);
                giSetVanSupyoNo = QStringLiteral("12345678");
                giSetVanSupyoKyeja = QStringLiteral("110123456");
                giSetVanSupyoDate = QStringLiteral("240110");
                giSetVanSupyoJumin = QStringLiteral("8001011234567");
            },
            "1=0401|56=00|57=12345678110123|58=240110|59=15|60=500000"},
        {"cheque of another amount, short account number", VanKind::Supyo,
            [] {
                giSetVanSupyoKwn = 0;
                giSetVanSupyoHab = won(420000);
                giSetVanSupyoNo = QStringLiteral("87654321");
                // An account number shorter than six characters is filled up with blanks, so 12
                // becomes "12    " and field 57 keeps its 14 characters. With face value choice 0,
                // fields 59 and 60 are empty and the 420000 typed in is not sent.
                giSetVanSupyoKyeja = QStringLiteral("12");
            },
            "1=0401|56=00|57=8765432112    |58=|59=|60="},
    };
    for (const RequestCase &c : cases) {
        // The defaults come first and the case's own values last. The tax switch is reset by hand,
        // or the cases that turn it on would tax those after them, and the call log is emptied so
        // that just this case's request is compared.
        vantest::resetVan();
        giSetVan = 5;
        PosCardTaxSelt = 0;
        StandInSmartro::calls().clear();
        c.fill();
        EXPECT_EQ(vantest::startAndWait(c.kind), 1) << c.name;
        EXPECT_EQ(requestsAsSet(), QStringList(QString::fromUtf8(c.expected))) << c.name;
    }
    // Every exchange goes to the agent's address with the component's third argument.
    const auto &calls = StandInSmartro::calls();
    // Searches from the end for the latest exchange; the calls that set fields or read the reply
    // are passed over.
    const auto exchange = std::find_if(calls.crbegin(), calls.crend(),
        [](const StandInSmartro::Call &call) { return call.id == 5; });
    // The iterator is dereferenced next, so a log without an exchange has to end the test here.
    ASSERT_NE(exchange, calls.crend());
    EXPECT_EQ(exchange->arguments, QVariantList({QStringLiteral("127.0.0.1"), qint32(13855), 30}));
}

// A Kakao Pay approval takes two exchanges, both with 4101 in field 1. The inquiry's reply names
// the kind of payment and the discount, and the kind decides the shape of field 10 in the
// approval.
TEST_F(Smartro, KakaoPayInquiryThenApproval)
{
    // Builds field 20 of the inquiry's reply: an 11-character mark, the kind, a discount of 1000
    // in twelve digits, then blocks of 37 and 16 characters. The blocks use different letters so
    // that a piece cut at the wrong place or put in the wrong order is noticed.
    const auto note = [](const char *kind) {
        return QStringLiteral("KAKAOINQ001") + QString::fromLatin1(kind)
            + QStringLiteral("000000001000") + QString(37, u'a') + QString(16, u'b');
    };
    struct Case
    {
        const char *kind;
        // Null means that the approval must have no field 10, as for a kind that is neither C nor
        // M.
        const char *field10;
    };
    const QString zeros = QStringLiteral("000000000000");
    const Case cases[] = {
        {"C", "84088KAKAOREQ002"},
        {"M", "84047KAKAOREQ003"},
        {"X", nullptr},
    };
    for (const Case &c : cases) {
        vantest::resetVan();
        giSetVan = 5;
        giSetVanKaKaoZero = 1;
        // A value that no case answers with, so the check of the kind further down can only pass
        // if it was taken from the inquiry.
        giSetVanKakaoZeroSelt = QStringLiteral("?");
        giSetVanKakaoZeroBar = QStringLiteral("1234567890123456");
        giSetVanCardHab = won(15000);
        // The inquiry's reply carries no date in field 9 and is still accepted; the number and
        // date are required of the approval that follows.
        useFake({{{17, QStringLiteral("00")}, {8, QStringLiteral("INQ00001")}, {20, note(c.kind)},
                     {15, QStringLiteral("0001조회")}},
            {{17, QStringLiteral("00")}, {18, QStringLiteral("정상승인")},
                {8, QStringLiteral("30000001")}, {9, QStringLiteral("20240115")},
                {13, QStringLiteral("T1")}, {15, QStringLiteral("0001카카오페이머니")}}});
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1) << c.kind;
        // Both entries are read by index below, so a missing approval has to stop the test here.
        ASSERT_EQ(FakeControl::sent.size(), 2) << c.kind;
        // Compares the whole map, so an extra field such as 9, 12 or 13 would fail as well. The
        // 15000 is filled up to twelve digits behind KAKAOREQ001, which makes 23 characters and
        // explains 84023.
        EXPECT_EQ(FakeControl::sent[0],
            (QMap<int, QString> {{1, QStringLiteral("4101")}, {2, QStringLiteral("02")},
                {3, QStringLiteral("15000")}, {4, QStringLiteral("0")}, {5, QStringLiteral("0")},
                {6, QStringLiteral("00")}, {10, QStringLiteral("84023KAKAOREQ001000000015000")},
                {70, QStringLiteral("B1234567890123456")}}))
            << c.kind;
        const QMap<int, QString> &approval = FakeControl::sent[1];
        EXPECT_EQ(approval.value(1), QStringLiteral("4101"));
        EXPECT_EQ(approval.value(9), QStringLiteral("1"));
        if (!c.field10) {
            EXPECT_FALSE(approval.contains(10));
        } else if (QLatin1String(c.kind) == QLatin1String("C")) {
            // For C the inquiry's two blocks are sent back: 11 characters of mark, 12 zeros, 37,
            // 16, and the inquiry number filled up with blanks to 12, together the 88 that the
            // prefix announces.
            EXPECT_EQ(approval.value(10),
                QString::fromLatin1(c.field10) + zeros + QString(37, u'a') + QString(16, u'b')
                    + QStringLiteral("INQ00001    "));
            EXPECT_EQ(approval.value(10).size(), 5 + 88);
        } else {
            // For M the blocks are left out and the inquiry number stands between two groups of
            // twelve zeros: 11 + 12 + 12 + 12 = 47.
            EXPECT_EQ(approval.value(10),
                QString::fromLatin1(c.field10) + zeros + QStringLiteral("INQ00001    ") + zeros);
            EXPECT_EQ(approval.value(10).size(), 5 + 47);
        }
        // The approval's reply takes the kind and discount of the inquiry.
        EXPECT_EQ(giSetVanKakaoZeroSelt, QLatin1String(c.kind));
        EXPECT_EQ(giSetVanKakaoZeroDc, won(1000));
        EXPECT_EQ(giSetVanCardComNo, QStringLiteral("3900"));
        // The company name is put together from field 15 without its four leading digits, cut
        // after five characters, then the kind and the discount. The company number 3900 above is
        // likewise not the 0001 of the reply.
        EXPECT_EQ(giSetVanCardComName,
            QStringLiteral("카카오[카카오페이](") + QString::fromLatin1(c.kind)
                + QStringLiteral(":1000)"));
        // In place of a card number the till keeps K, the kind and the first twelve digits of the
        // barcode.
        EXPECT_EQ(giSetVanCardNo,
            QStringLiteral("K") + QString::fromLatin1(c.kind) + QStringLiteral("123456789012"));
        EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("30000001"));
    }

    // A declined inquiry sends no approval.
    vantest::resetVan();
    giSetVan = 5;
    giSetVanKaKaoZero = 1;
    giSetVanCardHab = won(15000);
    useFake({{{17, QStringLiteral("5501")}, {18, QStringLiteral("잔액부족")}}});
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    // One entry means that the driver stopped after the inquiry. A second exchange would have
    // found no answer left and replaced the 5501 with "?".
    EXPECT_EQ(FakeControl::sent.size(), 1);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("5501"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("잔액부족"));
}

TEST_F(Smartro, KakaoPayThroughTheStandInAndAPauseThatKeepsTheWindowRunning)
{
    zem::giSmartroKakaoPauseMs = 300;
    giSetVanKaKaoZero = 1;
    giSetVanKakaoZeroBar = QStringLiteral("1234567890123456");
    giSetVanCardHab = won(20000);
    int ticks = 0;
    QTimer clock;
    // Counts timer ticks while the request runs. A pause that blocked the thread instead of
    // running the event loop would hold back the ticks and freeze the till's window.
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(20);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    // 300 ms at one tick per 20 ms would be about 15; asking for 5 leaves room for a slow machine.
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(StandInSmartro::sent().size(), 2);
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("KC123456789012"));
    EXPECT_EQ(giSetVanCardComName, QStringLiteral("카카오[카카오페이](C:1000)"));
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("00"));
}

// ---- signature -------------------------------------------------------------------------

TEST_F(Smartro, SignatureStep)
{
    writeHomeFile(QStringLiteral("sign0.bmp"), QByteArrayLiteral("BM spare signature"));
    // The expected values for the spare image, worked out once. Comparing them with what the
    // driver sends relies on sealing giving the same result for the same key, index and file.
    const zem::SmartroSealed spare = zem::smartroSealImage(
        StandInSmartro::workKey(), StandInSmartro::keyIndex(), QStringLiteral("sign0.bmp"));
    ASSERT_FALSE(spare.data.isEmpty());
    struct Case
    {
        vantest::SignCase sign;
        // The expected field 9. In these cases 4 goes together with a sealed image, while 1 and 2
        // go without one.
        const char *field9;
        // Whether a key exchange has to come before the card request. It does just where an image
        // is sealed, since the key is needed for nothing else.
        bool key;
        const char *image; // the image sealed into fields 68 and 69
    };
    const Case cases[] = {
        {{50000, 2, 0, 1, "sign"}, "1", false, nullptr},
        {{60000, 1, 0, 1, "sign"}, "2", false, nullptr},
        {{-60000, 0, 0, 0, "sign"}, "2", false, nullptr},
        {{60000, 1, 1, 1, "sign"}, "4", true, "sign0.bmp"},
        {{60000, 1, 1, 0, "sign"}, "1", false, nullptr},
        {{60000, 2, 0, 0, "sign"}, "4", true, "sign.bmp"},
        {{60000, 2, 0, 1, "error"}, "4", true, "sign0.bmp"},
        {{60000, 2, 0, 0, "error"}, "1", false, nullptr},
    };
    for (const Case &c : cases) {
        vantest::resetVan();
        giSetVan = 5;
        StandInSmartro::calls().clear();
        StandInSmartro::sent().clear();
        c.sign.apply();
        // The pad's image as the control reads it.
        zem::SmartroSealed padImage;
        // The driver deletes sign.bmp before startAndWait returns, so its sealed form has to be
        // taken while the request runs. This slot is connected before the driver receives the
        // control, and Qt calls slots in the order they were connected, so it reads the file ahead
        // of the driver's own handler.
        zem::smartroControlFactory = [&padImage] {
            auto control = std::make_unique<StandInSmartro>();
            QObject::connect(
                control.get(), &zem::SmtSndRcvVCAT::exchanged, control.get(), [&padImage] {
                    padImage = zem::smartroSealImage(StandInSmartro::workKey(),
                        StandInSmartro::keyIndex(), QStringLiteral("sign.bmp"));
                });
            return control;
        };
        const std::string name = c.sign.name();
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1) << name;
        const QStringList requests = requestsAsSet();
        // A wrong count has to end the test here, since first() and last() must not be called on
        // an empty list.
        ASSERT_EQ(requests.size(), c.key ? 2 : 1) << name;
        if (c.key) {
            EXPECT_EQ(requests.first(), QStringLiteral("key:1=5201")) << name;
        }
        const QMap<int, QString> sent = StandInSmartro::sent().last();
        EXPECT_EQ(sent.value(9), QLatin1String(c.field9)) << name;
        if (!c.image) {
            EXPECT_FALSE(sent.contains(68) || sent.contains(69)) << name;
            continue;
        }
        const zem::SmartroSealed sealed
            = QLatin1String(c.image) == QLatin1String("sign0.bmp") ? spare : padImage;
        // If sealing had failed on both sides, two empty values would compare equal and the checks
        // below would prove nothing.
        EXPECT_FALSE(sealed.data.isEmpty()) << name;
        EXPECT_EQ(sent.value(68), sealed.check) << name;
        EXPECT_EQ(sent.value(69), sealed.data) << name;
        // The order: the signature fields after the request's own.
        EXPECT_TRUE(requests.last().endsWith(
            QStringLiteral("|9=4|68=") + sealed.check + QStringLiteral("|69=") + sealed.data))
            << name;
    }
    // One message for each of the two cases with a failing pad. The list is not cleared between
    // cases, so a message from another case would raise the count. Of those two, one falls back to
    // the spare image and the other goes out unsigned with 1 in field 9.
    EXPECT_EQ(messages.count(QStringLiteral("* 사인패드 오류 발생 [3] !")), 2);
    // The pad's signature does not outlive its request; the shop's spare stays.
    EXPECT_FALSE(QFile::exists(zem::homeFilePath(QStringLiteral("sign.bmp"))));
    EXPECT_TRUE(QFile::exists(zem::homeFilePath(QStringLiteral("sign0.bmp"))));
}

// When a signature has to be sealed and cannot be, the request ends with 0 after the key exchange:
// the cashier gets a message and no card request goes out.
TEST_F(Smartro, NoKeyOrNoImageSendsNothing)
{
    giSetVanCardHab = won(60000);
    SelectSignOnOff = 1;
    giSetSign0 = 1;
    // No spare image on this till.
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 0);
    EXPECT_EQ(messages, QStringList(QStringLiteral("* 서명 암호화 오류 발생 !")));
    EXPECT_EQ(requestsAsSet(), QStringList(QStringLiteral("key:1=5201")));

    messages.clear();
    // Without this, the key request of the first half would be counted again and the list below
    // would have two entries.
    StandInSmartro::calls().clear();
    writeHomeFile(QStringLiteral("sign0.bmp"), QByteArrayLiteral("BM"));
    // The spare image now exists, so it is the missing key that stops the request, with a message
    // of its own.
    zem::gsSetVanStandIn = QStringLiteral("nokey");
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 0);
    EXPECT_EQ(messages, QStringList(QStringLiteral("* 워킹키&인덱스받기 오류 발생 !")));
    EXPECT_EQ(requestsAsSet(), QStringList(QStringLiteral("key:1=5201")));
    EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());
}

// ---- replies ---------------------------------------------------------------------------

TEST_F(Smartro, CardReplies)
{
    struct Case
    {
        const char *name;
        QMap<int, QString> reply;
        qint32 result;
        QStringList lines;
        QStringList card; // card number, company number and name, issuer, approval number
    };
    // The card globals hold "old" before a request, so a decline that wrote to them, even an empty
    // string, would show. An approval does overwrite them, with empty strings where the reply has
    // no field.
    const QStringList untouched {QStringLiteral("old"), QStringLiteral("old"),
        QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old")};
    // Points to watch in the rows: texts are trimmed; 9490941234561234 is kept as
    // 949094******1234; fields 14 and 15 begin with four digits that are split off the name; a
    // decline drops the text of field 20. The code " 00" is displayed trimmed yet does not
    // approve. A 00 with its number missing or of 13 characters, or with a date that contains
    // dashes, is shown as "?" like an unknown error.
    const Case cases[] = {
        {"approved",
            {{17, QStringLiteral("00")}, {18, QStringLiteral(" 정상승인 ")},
                {20, QStringLiteral("감사합니다 ")}, {3, QStringLiteral("9490941234561234")},
                {8, QStringLiteral(" 12345678")}, {9, QStringLiteral("240115")},
                {12, QStringLiteral("0095")}, {13, QStringLiteral("T1")},
                {14, QStringLiteral("0301국민카드")}, {15, QStringLiteral("0105 KB국민  ")}},
            1, {QStringLiteral("00"), QStringLiteral("정상승인"), QStringLiteral("감사합니다")},
            {QStringLiteral("949094******1234"), QStringLiteral("0105"), QStringLiteral("KB국민"),
                QStringLiteral("국민카드"), QStringLiteral("12345678")}},
        {"issuer of four characters",
            {{17, QStringLiteral("00")}, {8, QStringLiteral("1")}, {9, QStringLiteral("240115")},
                {14, QStringLiteral("0301")}, {15, QStringLiteral("0105")}},
            1, {QStringLiteral("00"), QString(), QString()},
            {QString(), QStringLiteral("0105"), QString(), QString(), QStringLiteral("1")}},
        {"declined",
            {{17, QStringLiteral("8001")}, {18, QStringLiteral("한도초과")},
                {20, QStringLiteral("카드사 문의")}, {8, QStringLiteral("99")}},
            2, {QStringLiteral("8001"), QStringLiteral("한도초과"), QString()}, untouched},
        {"code with a leading blank",
            {{17, QStringLiteral(" 00")}, {18, QStringLiteral("정상")}, {8, QStringLiteral("1")},
                {9, QStringLiteral("240115")}},
            2, {QStringLiteral("00"), QStringLiteral("정상"), QString()}, untouched},
        {"no code at all", {{17, QStringLiteral("   ")}, {18, QStringLiteral("정상승인")}}, 2,
            {QStringLiteral("?"), QStringLiteral("알수없는오류"), QString()}, untouched},
        {"empty reply", {}, 2, {QStringLiteral("?"), QStringLiteral("알수없는오류"), QString()},
            untouched},
        {"approval without its number",
            {{17, QStringLiteral("00")}, {3, QStringLiteral("9490941234561234")},
                {9, QStringLiteral("240115")}},
            2, {QStringLiteral("?"), QStringLiteral("알수없는오류"), QString()}, untouched},
        {"approval with a date that is no date",
            {{17, QStringLiteral("00")}, {8, QStringLiteral("1")}, {9, QStringLiteral("24-01-15")}},
            2, {QStringLiteral("?"), QStringLiteral("알수없는오류"), QString()}, untouched},
        {"approval number longer than kept",
            {{17, QStringLiteral("00")}, {8, QString(13, u'1')}, {9, QStringLiteral("240115")}}, 2,
            {QStringLiteral("?"), QStringLiteral("알수없는오류"), QString()}, untouched},
    };
    for (const Case &c : cases) {
        vantest::resetVan();
        giSetVan = 5;
        giSetVanCardHab = won(15000);
        giSetVanCardNo = giSetVanCardComNo = giSetVanCardComName = giSetVanCardBalName
            = giSetVanCardCmitNo = QStringLiteral("old");
        useFake({c.reply});
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), c.result) << c.name;
        EXPECT_EQ(QStringList({giSetVanCardMsg1, giSetVanCardMsg2, giSetVanCardMsg3}), c.lines)
            << c.name;
        EXPECT_EQ(QStringList({giSetVanCardNo, giSetVanCardComNo, giSetVanCardComName,
                      giSetVanCardBalName, giSetVanCardCmitNo}),
            c.card)
            << c.name;
    }
}

TEST_F(Smartro, BarcodePaymentReplies)
{
    // Carries a card number and a company number in fields 3 and 15 on purpose: for both barcode
    // payments the stored values must come from elsewhere.
    const QMap<int, QString> approved {{17, QStringLiteral("00")}, {8, QStringLiteral("1")},
        {9, QStringLiteral("20240115")}, {3, QStringLiteral("9490941234561234")},
        {15, QStringLiteral("0001가나다라마바사")}};
    // Kakao Pay cancel: the kind stays that of the stored card number, no discount.
    giVanCardCancel = 1;
    giSetVanKaKaoZero = 1;
    giSetVanKakaoZeroSelt = QStringLiteral("M");
    giSetVanKakaoZeroBar = QStringLiteral("12345678901234567");
    giSetVanCardHab = won(-15000);
    // A single answer is enough, as a Kakao Pay cancel is one exchange.
    useFake({approved});
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    // With no inquiry there is no discount to show, so a question mark stands in its place.
    EXPECT_EQ(giSetVanCardComName, QStringLiteral("카카오[가나다라마](M:?)"));
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("KM123456789012"));

    vantest::resetVan();
    giSetVan = 5;
    giSetVanKaKaoZero = 2;
    giSetVanKakaoZeroBar = QStringLiteral("2812345678901234");
    giSetVanCardHab = won(9000);
    useFake({approved});
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    EXPECT_EQ(giSetVanCardComNo, QStringLiteral("7700"));
    EXPECT_EQ(giSetVanCardComName, QStringLiteral("제로[가나다라마]"));
    // Z and the first twelve of the barcode's sixteen digits; a Zero Pay number has no letter for
    // the kind.
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("Z281234567890"));
}

TEST_F(Smartro, CashReceiptAndChequeReplies)
{
    const QMap<int, QString> approved {{17, QStringLiteral("00")}, {18, QStringLiteral("정상")},
        {20, QStringLiteral("발급완료")}, {3, QStringLiteral("010****1111")},
        {8, QStringLiteral("555")}, {9, QStringLiteral("240115")}, {13, QStringLiteral("T9")}};
    giSetVanMoneyHab = won(10000);
    useFake({approved});
    EXPECT_EQ(vantest::startAndWait(VanKind::Money), 1);
    // No number was typed, so the one in the reply is taken over, already masked as it arrived.
    EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("010****1111"));
    EXPECT_EQ(giSetVanMoneyDanID, QStringLiteral("T9"));
    EXPECT_EQ(giSetVanMoneyCmitNo, QStringLiteral("555"));
    EXPECT_EQ(giSetVanMoneyCmitDate, QStringLiteral("240115"));
    EXPECT_EQ(giSetVanMoneyMsg3, QStringLiteral("발급완료"));

    // A typed number stays as typed.
    giSetVanMoneyNo = QStringLiteral("1234567890");
    useFake({approved});
    EXPECT_EQ(vantest::startAndWait(VanKind::Money), 1);
    EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("1234567890"));

    useFake({{{17, QStringLiteral("00")}, {18, QStringLiteral("정상")}}});
    // The approvals above left 555 here. It is cleared so that the check below shows that the
    // refused reply stored nothing.
    giSetVanMoneyCmitNo.clear();
    EXPECT_EQ(vantest::startAndWait(VanKind::Money), 2);
    EXPECT_EQ(giSetVanMoneyMsg1, QStringLiteral("?"));
    EXPECT_TRUE(giSetVanMoneyCmitNo.isEmpty());

    // A cheque inquiry is accepted on the code alone: the same kind of reply, without number and
    // date, was just refused for a cash receipt.
    useFake({{{17, QStringLiteral("00")}, {18, QStringLiteral("정상수표")},
        {20, QStringLiteral("조회완료")}}});
    EXPECT_EQ(vantest::startAndWait(VanKind::Supyo), 1);
    EXPECT_EQ(QStringList({giSetVanSupyoMsg1, giSetVanSupyoMsg2, giSetVanSupyoMsg3}),
        QStringList(
            {QStringLiteral("00"), QStringLiteral("정상수표"), QStringLiteral("조회완료")}));
    useFake({{{17, QStringLiteral("7001")}, {18, QStringLiteral("사고수표")},
        {20, QStringLiteral("x")}}});
    EXPECT_EQ(vantest::startAndWait(VanKind::Supyo), 2);
    // As with cards, the third line is emptied on a decline, although the reply had a text for it.
    EXPECT_EQ(QStringList({giSetVanSupyoMsg1, giSetVanSupyoMsg2, giSetVanSupyoMsg3}),
        QStringList({QStringLiteral("7001"), QStringLiteral("사고수표"), QString()}));
}

TEST_F(Smartro, FailedExchanges)
{
    for (VanKind kind : {VanKind::Card, VanKind::Money, VanKind::Supyo}) {
        useFake({});
        // Set after useFake, which does not touch it. The driver fetches this number with call 7
        // and shows it as the first message line.
        FakeControl::errorCode = -3;
        giSetVanCardHab = won(15000);
        EXPECT_EQ(vantest::startAndWait(kind), 2);
    }
    EXPECT_EQ(QStringList({giSetVanCardMsg1, giSetVanCardMsg2, giSetVanCardMsg3}),
        QStringList(
            {QStringLiteral("-3"), StrLeftB(VanErrMsg(QStringLiteral("-3")), 20), QString()}));
    EXPECT_EQ(giSetVanMoneyMsg1, QStringLiteral("-3"));
    // The cheque's lines are not cut.
    EXPECT_EQ(giSetVanSupyoMsg2, QStringLiteral("송신 DATA 전문구성실패"));

    zem::smartroControlFactory = nullptr;
    zem::gsSetVanStandIn = QStringLiteral("error");
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-30"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("서버 연결 실패"));

    // A terminal that never answers: the wait ends at giSetVanWait.
    zem::gsSetVanStandIn = QStringLiteral("timeout");
    const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
    giSetVanKaKaoZero = 1;
    // The 10000 is the limit of the test's own waiting and must be longer than the shortened card
    // wait, so that it is the driver that gives up, with -9. As a Kakao Pay request, it is the
    // inquiry that goes unanswered here.
    EXPECT_EQ(vantest::startAndWait(VanKind::Card, 10000), 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-9"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("TimerOut"));
}

// Calls the reply handler directly with the key request's code in place, a state that a normal run
// does not bring to it.
TEST_F(Smartro, KeyRequestReplyOnlyDeclines)
{
    useFake({});
    zem::SmartroDriver driver;
    // Neither 1 nor 2, so the 2 expected below must have been written by the handler.
    giVanCardResult = 7;
    // Needed to give the driver a control. The fake's answer is only queued on a timer, and as no
    // event loop runs in this test it cannot interfere before abort.
    driver.start(VanKind::Supyo);
    ASSERT_NE(FakeControl::last, nullptr);
    // The key-request reply is ignored by the reply handler but for the result.
    driver.SmtRequestCode = QStringLiteral("5201");
    driver.SmartroCardReply();
    EXPECT_EQ(giVanCardResult, 2);
    EXPECT_TRUE(driver.SmtReplyCode.isEmpty());
    driver.abort();
}

TEST_F(Smartro, NetworkSettingRoutesToTheDriver)
{
    // The driver is a temporary that is gone at the end of the statement; only its type is
    // examined.
    EXPECT_NE(
        dynamic_cast<zem::SmartroDriver *>(zem::makeVanDriver(zem::VanNetwork::Smartro).get()),
        nullptr);
    vantest::saveVanSetting(QStringLiteral("giSetSmartroPort"), QStringLiteral("23855"));
    // Lower case on purpose: loading turns it into M. The control's name is likewise recognised as
    // "Agent", though the other tests write "agent".
    vantest::saveVanSetting(QStringLiteral("gsSetSmartroStandInKind"), QStringLiteral("m"));
    vantest::saveVanSetting(QStringLiteral("gsSetSmartroControl"), QStringLiteral("Agent"));
    zem::LoadVanSetup();
    EXPECT_NE(dynamic_cast<zem::SmtAgentLink *>(zem::makeSmartroControl().get()), nullptr);
    vantest::saveVanSetting(QStringLiteral("gsSetSmartroControl"), QString());
    zem::LoadVanSetup();
    EXPECT_NE(dynamic_cast<zem::StandInSmartro *>(zem::makeSmartroControl().get()), nullptr);
    EXPECT_EQ(zem::giSetSmartroPort, 23855);
    EXPECT_EQ(zem::gsSetSmartroHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(zem::gsSetSmartroStandInKind, QStringLiteral("M"));
    // The request's signature prompt and the stand-in's masked approval, as a dialog sees them.
    giSetVanCardHab = won(60000);
    zem::VanRequest request(VanKind::Card);
    // prepare has to come before start: it is what decides that 60000 needs a signature and sets
    // SignAsk, which is 0 again once the request is over.
    EXPECT_TRUE(request.prepare());
    EXPECT_EQ(SignAsk, 1);
    request.start();
    EXPECT_EQ(vantest::runRequest(request), 1);
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234"));
    EXPECT_EQ(SignAsk, 0);
}

// ---- through the agent program ---------------------------------------------------------

TEST_F(Smartro, AgentProgramGetsEachRequestByteForByte)
{
    const auto running = agent();
    giSetVanCardHab = won(30000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234"));
    EXPECT_EQ(giSetVanCardComName, QStringLiteral("시험매입사"));

    giSetVanMoneyHab = won(22000);
    giSetVanMoneySaupChk = 1;
    giSetVanMoneyNo = QStringLiteral("1234567890");
    EXPECT_EQ(vantest::startAndWait(VanKind::Money), 1);

    // Face value choice 1 gives 13 and 100000 in fields 59 and 60.
    giSetVanSupyoKwn = 1;
    giSetVanSupyoNo = QStringLiteral("12345678");
    giSetVanSupyoKyeja = QStringLiteral("110123");
    giSetVanSupyoDate = QStringLiteral("240110");
    EXPECT_EQ(vantest::startAndWait(VanKind::Supyo), 1);

    // A Kakao Pay approval with the spare signature: inquiry, key, approval.
    writeHomeFile(QStringLiteral("sign0.bmp"), QByteArrayLiteral("BM spare"));
    giSetVanKaKaoZero = 1;
    giSetVanKakaoZeroBar = QStringLiteral("1234567890123456");
    giSetVanCardHab = won(60000);
    SelectSignOnOff = 1;
    giSetSign0 = 1;
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("KC123456789012"));

    const QStringList sent = requests();
    // One request each for card, cash receipt and cheque, and three for Kakao Pay. The entries are
    // read by index below, so the count has to be right first.
    ASSERT_EQ(sent.size(), 6);
    EXPECT_EQ(sent[0], QStringLiteral("1=0101&2=01&3=30000&4=0&5=0&6=00&9=1&12=&13="));
    EXPECT_EQ(
        sent[1], QStringLiteral("1=0111&2=02&3=22000&4=0&6=13&9=3&12=&13=&14=&68=1234567890"));
    EXPECT_EQ(sent[2], QStringLiteral("1=0401&56=00&57=12345678110123&58=240110&59=13&60=100000"));
    EXPECT_EQ(sent[3],
        QStringLiteral("1=4101&2=02&3=60000&4=0&5=0&6=00&10=84023KAKAOREQ001000000060000"
                       "&70=B1234567890123456"));
    // The key is fetched between the inquiry and the approval, so an inquiry that is declined
    // costs no key exchange.
    EXPECT_EQ(sent[4], QStringLiteral("1=5201"));
    const zem::SmartroSealed sealed = zem::smartroSealImage(
        StandInSmartro::workKey(), StandInSmartro::keyIndex(), QStringLiteral("sign0.bmp"));
    // Only the beginning is compared, because the rest of field 10 comes from the agent's inquiry
    // reply, which this test does not fix.
    EXPECT_TRUE(sent[5].startsWith(QStringLiteral(
        "1=4101&2=02&3=60000&4=0&5=0&6=00&9=4&10=84088KAKAOREQ002000000000000INQ1-")));
    // The sealed data is percent-encoded because a character such as & or = inside it would be
    // read as a separator. Field 70 comes last here because of the ordering by number.
    EXPECT_TRUE(sent[5].endsWith(QStringLiteral("&68=") + sealed.check + QStringLiteral("&69=")
        + QString::fromLatin1(QUrl::toPercentEncoding(sealed.data))
        + QStringLiteral("&70=B1234567890123456")));
}

TEST_F(Smartro, AgentProgramThatMisbehaves)
{
    struct Case
    {
        const char *mode;
        qint32 result;
        const char *line1;
    };
    // A refusal keeps its own code, an empty reply becomes "?", an unreadable one -98 and silence
    // -9. In each case the result is 2 and no approval number is stored.
    for (const Case &c : {Case {"decline", 2, "8001"}, Case {"empty", 2, "?"},
             Case {"garbage", 2, "-98"}, Case {"silent", 2, "-9"}}) {
        vantest::resetVan(1);
        giSetVan = 5;
        // One program per mode, destroyed at the end of the pass before the next one starts.
        const auto running = agent(agentMode(c.mode));
        giSetVanCardHab = won(15000);
        EXPECT_EQ(vantest::startAndWait(VanKind::Card, 10000), c.result) << c.mode;
        EXPECT_EQ(giSetVanCardMsg1, QLatin1String(c.line1)) << c.mode;
        EXPECT_TRUE(giSetVanCardCmitNo.isEmpty()) << c.mode;
    }
    {
        const auto running = agent(agentMode("nokey"));
        writeHomeFile(QStringLiteral("sign0.bmp"), QByteArrayLiteral("BM"));
        giSetVanCardHab = won(60000);
        SelectSignOnOff = 1;
        giSetSign0 = 1;
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 0);
        // The list was not cleared after the loop, so this also shows that the four modes above
        // raised no message to the cashier.
        EXPECT_EQ(messages, QStringList(QStringLiteral("* 워킹키&인덱스받기 오류 발생 !")));
        // The key request is the last one logged, so no card request followed it.
        EXPECT_EQ(requests().last(), QStringLiteral("1=5201"));
    }
    const zemtest::ClosedPort refusing;
    // The control is still set to the agent from the blocks above; only the port changes, to one
    // where nothing listens.
    zem::giSetSmartroPort = refusing.port();
    SelectSignOnOff = 0;
    giSetVanCardHab = won(15000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-30"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("서버 연결 실패"));
}

// ---- with the databases ----------------------------------------------------------------

class SmartroDb : public vantest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or fatal failure in the base's SetUp only returns from that function, so it has
        // to be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        giSetVan = 5;
        zem::smartroControlFactory = [] { return std::make_unique<FakeControl>(); };
    }
    void TearDown() override { zem::smartroControlFactory = nullptr; }
};

// A reply that says 00 but lacks the approval number or date cannot be stored as a sale, though
// the payment may have gone through. The till treats it as declined and leaves a log row from
// which it can be traced.
TEST_P(SmartroDb, ApprovalThatCannotBeKeptIsADeclineWithATrace)
{
    // An earlier Smartro test may have left a failure code in this static member.
    FakeControl::errorCode = 0;
    FakeControl::answers = {{{17, QStringLiteral("00")}, {3, QStringLiteral("9490941234561234")},
        {9, QStringLiteral("240115")}}};
    giSetVanCardHab = won(23000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    // Nothing of the reply may remain in the globals, even though it had a valid card number.
    EXPECT_TRUE(giSetVanCardNo.isEmpty());
    EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());
    ASSERT_EQ(vantest::logRows(QStringLiteral("카드승인미처리")), 1);
    const QString detail = vantest::logDetail(QStringLiteral("카드승인미처리"));
    EXPECT_TRUE(detail.startsWith(QStringLiteral("949094******1234"))) << detail.toStdString();
    EXPECT_TRUE(detail.endsWith(QStringLiteral("23000"))) << detail.toStdString();
    // The log may hold the card number in its masked form only.
    EXPECT_FALSE(detail.contains(QStringLiteral("9490941234561234")));

    // Here the number is present and the date is missing, which is refused in the same way; the
    // cash receipt has its own heading in the log.
    FakeControl::answers = {{{17, QStringLiteral("00")}, {8, QStringLiteral("77")}}};
    giSetVanMoneyHab = won(5000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Money), 2);
    EXPECT_EQ(vantest::logRows(QStringLiteral("현금영수미처리")), 1);
}

// A TEST_P runs only once it is given parameters; this supplies the database engines for the test
// above.
ZEM_DB_ENGINES(SmartroDb);

} // namespace
