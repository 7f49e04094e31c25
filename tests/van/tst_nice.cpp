#include "support/vantest.h"

#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "sale/customerdisplay.h"
#include "support/testsupport.h"
#include "van/common/vantranrec.h"
#include "van/nice/nicedriver.h"
#include "van/nice/nicelink.h"
#include "van/nice/nicemessages.h"
#include "van/nice/nicereplies.h"
#include "van/nice/nicesitedown.h"
#include "van/vannetworks.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using zem::NiceLayout;
using zem::NiceRecord;
using zem::VanKind;

using zemtest::won;

QString blanks(int n)
{
    return QString(n, u' ');
}

QString zeros(int n)
{
    return QString(n, u'0');
}

const QString Cr = QStringLiteral("\r");
// The same moment as the clock set in SetUp. MerchantDownload relies on this when it compares what
// was really sent with a record built from this stamp.
const zem::NiceStamp Stamp {QStringLiteral("20240115"), QStringLiteral("101500")};

// The header of a request of 2024-01-15 10:15:00 from terminal 1234567890 on POS 3.
QString header(const char *code)
{
    // 4 bytes of code, 10 of terminal ID, 12 of month, day, POS and time (0115 03 101500) and 12
    // of date and time: 38 bytes. The first field after the header is therefore at offset 38,
    // which the tests on sent bytes count from.
    return QLatin1String(code) + QStringLiteral("1234567890") + QStringLiteral("011503101500")
        + QStringLiteral("240115101500");
}

// A reply of a layout's full length with the header filled and the given fields placed
// (1-based byte positions, as the terminal sends them).
struct Place
{
    int position;
    QString text;
    // Counted in bytes of the Korean code page, not in characters: a Hangul syllable takes two.
    int width;
};

// Starts from a record of blanks and overwrites fields in it, so a position no caller names reads
// as blank. lastByte must be at least 140, because the message at bytes 105 to 140 is always
// placed. The extra places follow the fixed fields and win where they overlap.
QByteArray reply(const char *msgType, const char *code, const QString &message, int lastByte,
    const std::vector<Place> &places = {})
{
    QByteArray bytes(lastByte, ' ');
    const auto put = [&bytes](int position, const QString &text, int width) {
        // Positions are 1-based and the array is 0-based, hence the minus one. The text is padded
        // to its width in bytes first, because a replacement of another length would move the
        // fields behind it.
        bytes.replace(position - 1, width, zem::toKoreanBytes(StrPadRB(text, width)));
    };
    put(1, QStringLiteral("0000"), 4);
    put(5, QLatin1String(msgType), 4);
    put(9, QStringLiteral("1234567890"), 10);
    put(100, QStringLiteral("S"), 1);
    put(101, QLatin1String(code), 4);
    put(105, message, 36);
    for (const Place &place : places)
        put(place.position, place.text, place.width);
    // Set after the fields so that no place reaching the end of the record can overwrite the
    // closing carriage return.
    bytes[lastByte - 1] = '\r';
    return bytes;
}

// Builds the result of a library call without making one. The raw bytes and the decoded text come
// from the same array, so they agree; a case that wants a failed decoding clears the decoded flag
// afterwards.
zem::NiceCall libraryCall(qint32 result, const QByteArray &bytes)
{
    zem::NiceCall call;
    call.result = result;
    call.replyBytes = bytes;
    call.reply = zem::fromKoreanBytes(bytes);
    return call;
}

class Nice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the assignments below, which set up the terminal for the case on top of
        // the reset state.
        vantest::resetVan();
        giSetVan = 9;
        giSetPosNo = 3;
        gsSetDanId = QStringLiteral("1234567890");
        gsSaupNo = QStringLiteral("1098765432");
        PosCardTaxSelt = 0;
        zem::gsSetNiceLib = QStringLiteral(ZEM_NICELIB);
        // With the clock standing still, requests made through the driver carry the date and time
        // that header() spells out.
        zem::setClockForTest(QDateTime(QDate(2024, 1, 15), QTime(10, 15, 0)));
        ASSERT_TRUE(log.isValid());
        qputenv("ZEMPOS_NICE_STANDIN_LOG", logPath().toLocal8Bit());
        qunsetenv("ZEMPOS_NICE_STANDIN");
        qunsetenv("ZEMPOS_NICE_STANDIN_DELAY");
    }

    void TearDown() override
    {
        // A call given up keeps running inside the library: let it end before the next case.
        EXPECT_TRUE(vantest::waitUntil([] { return !zem::niceCallRunning(); }, 10000));
        // Environment variables and globals outlive the fixture object, so what SetUp or a case
        // changed is taken back here for the tests that run later in the same process.
        qunsetenv("ZEMPOS_NICE_STANDIN_LOG");
        qunsetenv("ZEMPOS_NICE_STANDIN");
        qunsetenv("ZEMPOS_NICE_STANDIN_DELAY");
        zem::resetClockForTest();
        PosCardTaxSelt = 0;
        gsSetDanId.clear();
        gsSaupNo.clear();
    }

    QString logPath() const { return log.filePath(QStringLiteral("requests.bin")); }
    // What reached the library, in the order it arrived.
    QByteArray sent() const
    {
        QFile file(logPath());
        // A file that cannot be opened counts as nothing sent. This is what lets a test remove the
        // log and then check that it is still empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Holds until it is changed or TearDown unsets it, so later calls in the same test get the
    // same kind of answer.
    static void answerWith(const char *mode) { qputenv("ZEMPOS_NICE_STANDIN", mode); }

    QTemporaryDir log;
};

// ---- request records ---------------------------------------------------------------------

struct NiceRequestCase
{
    const char *name;
    // Runs after the reset of the transaction values, so it sets only what differs from an empty
    // transaction.
    std::function<void()> fill;
    std::function<QString()> build;
    QString expected;
    // Length in code page bytes. It is checked apart from the text so that a wrong total shows up
    // as a number and not only as two long strings that differ.
    int bytes;
};

TEST_F(Nice, RequestsByteForByte)
{
    const auto card = [] { return zem::NiceBuildCardReq(Stamp); };
    const auto kakao = [] { return zem::NiceBuildKakaoReq(Stamp); };
    const auto zero = [] { return zem::NiceBuildZeroReq(Stamp); };
    const auto cash = [] { return zem::NiceBuildCashReq(Stamp); };
    const auto cheque = [] { return zem::NiceBuildChequeReq(Stamp); };
    // The 326 bytes between the original approval number and the signature flag. With 38 of
    // header, 1 + 100 blank, 2 of instalments, three amounts of 9, 3 of currency, 6 + 12 of the
    // original approval, the flag and the carriage return, the card record comes to 517.
    const QString cardTail = blanks(25) + zeros(9) + blanks(292);
    const NiceRequestCase cases[] = {
        {"card approval, no signature",
            [] {
                giSetVanCardHab = won(50000);
                giSetVanCardBuga = won(4545);
            },
            card,
            header("1010") + u' ' + blanks(100) + "00" + "000050000" + "000004545" + zeros(9)
                + "KRW" + blanks(6) + blanks(12) + cardTail + "N" + Cr,
            517},
        {"card cancel of -12,000 with signature and instalments",
            [] {
                // A cancel changes the code from 1010 to 1050 and drops the sign of the amounts:
                // -12000 goes out as 000012000. Three instalments become 03, the date 20240110
                // loses its century, and the eight-digit approval number is filled to 12 bytes.
                giVanCardCancel = 1;
                giSetVanCardHab = won(-12000);
                giSetVanCardBuga = won(-1091);
                giSetVanCardHalbu = 3;
                giSetVanCardOrgCmitNo = QStringLiteral("12345678");
                giSetVanCardOrgCmitDate = QStringLiteral("20240110");
                SignAsk = 1;
            },
            card,
            header("1050") + u' ' + blanks(100) + "03" + "000012000" + "000001091" + zeros(9)
                + "KRW" + "240110" + "12345678    " + cardTail + "Y" + Cr,
            517},
        {"terminal ID longer than ten is cut",
            [] { gsSetDanId = QStringLiteral("ABCDEFGHIJKL"); }, card,
            QStringLiteral("1010ABCDEFGHIJ011503101500240115101500") + u' ' + blanks(100) + "00"
                + zeros(9) + zeros(9) + zeros(9) + "KRW" + blanks(18) + cardTail + "N" + Cr,
            517},
        {"short terminal ID is filled", [] { gsSetDanId = QStringLiteral("T1"); }, card,
            QStringLiteral("1010T1        011503101500240115101500") + u' ' + blanks(100) + "00"
                + zeros(27) + "KRW" + blanks(18) + cardTail + "N" + Cr,
            517},
        {"Kakao Pay approval, scanned",
            [] {
                giSetVanKaKaoZero = 1;
                giSetVanKakaoZeroBar = QStringLiteral("281006012345678901");
                giSetVanCardHab = won(11000);
                giSetVanCardBuga = won(1000);
            },
            kakao,
            header("8040") + "B" + "281006012345678901      " + "000000011000" + "000000001000"
                + zeros(12) + "P" + "KRW" + blanks(12) + zeros(12) + blanks(8) + blanks(10)
                + blanks(1) + blanks(2) + blanks(6) + "00" + blanks(4) + blanks(496) + Cr,
            657},
        {"Kakao Pay cancel, date stored with six digits",
            [] {
                giSetVanKaKaoZero = 1;
                giVanCardCancel = 1;
                giSetVanCardHab = won(-11000);
                giSetVanCardOrgCmitNo = QStringLiteral("0012345678");
                // This record has eight bytes for the original date, so a six-digit 231231 gets
                // its century and goes out as 20231231. The next case stores all eight digits and
                // must give the same record.
                giSetVanCardOrgCmitDate = QStringLiteral("231231");
            },
            kakao,
            header("8041") + " " + blanks(24) + "000000011000" + zeros(12) + zeros(12) + "P"
                + "KRW" + blanks(12) + zeros(12) + "20231231" + "0012345678" + "0" + "01"
                + blanks(6) + "00" + blanks(4) + blanks(496) + Cr,
            657},
        {"Kakao Pay cancel, date stored with eight digits",
            [] {
                giSetVanKaKaoZero = 1;
                giVanCardCancel = 1;
                giSetVanCardHab = won(-11000);
                // Twelve digits here against ten in the case above: the field holds ten, so the
                // last two are cut and both cases expect 0012345678.
                giSetVanCardOrgCmitNo = QStringLiteral("001234567890");
                giSetVanCardOrgCmitDate = QStringLiteral("20231231");
            },
            kakao,
            header("8041") + " " + blanks(24) + "000000011000" + zeros(12) + zeros(12) + "P"
                + "KRW" + blanks(12) + zeros(12) + "20231231" + "0012345678" + "0" + "01"
                + blanks(6) + "00" + blanks(4) + blanks(496) + Cr,
            657},
        {"Zero Pay, barcode 800",
            [] {
                giSetVanKaKaoZero = 2;
                giSetVanKakaoZeroBar = QStringLiteral("800123");
                giSetVanCardHab = won(5000);
            },
            zero,
            header("8050") + "B" + StrPadR(QStringLiteral("800123"), 100) + "CPM"
                + "000000005000" + zeros(12) + zeros(12) + blanks(6) + blanks(12) + zeros(12)
                + blanks(188) + Cr,
            397},
        {"Zero Pay cancel, barcode 900",
            [] {
                giSetVanKaKaoZero = 2;
                giVanCardCancel = 1;
                // The leading digits of the barcode decide the byte after the header: 800 gives B,
                // 900 gives Q, and no barcode at all leaves it blank, as the case after this one
                // shows.
                giSetVanKakaoZeroBar = QStringLiteral("900123");
                giSetVanCardHab = won(-5000);
                giSetVanCardOrgCmitNo = QStringLiteral("77");
                giSetVanCardOrgCmitDate = QStringLiteral("240114");
            },
            zero,
            header("8051") + "Q" + StrPadR(QStringLiteral("900123"), 100) + "CPM"
                + "000000005000" + zeros(12) + zeros(12) + "240114" + "77          "
                + zeros(12) + blanks(188) + Cr,
            397},
        {"Zero Pay, read on the terminal", [] { giSetVanKaKaoZero = 2; }, zero,
            header("8050") + " " + blanks(100) + "CPM" + zeros(36) + blanks(18) + zeros(12)
                + blanks(188) + Cr,
            397},
        {"cash receipt, personal, eleven digits",
            [] {
                // The number gets a closing = and its length goes in front: eleven digits and the
                // = make 12. The number field is 98 bytes wide, so 86 blanks follow.
                giSetVanMoneyNo = QStringLiteral("01012345678");
                giSetVanMoneyHab = won(10000);
                giSetVanMoneyBuga = won(909);
            },
            cash,
            header("5010") + "K" + "12" + "01012345678=" + blanks(86) + "000010000"
                + "000000909" + zeros(9) + "0" + blanks(19) + zeros(9) + blanks(186) + Cr,
            382},
        {"cash receipt, number already ending in =",
            [] {
                // A number that already ends in = gets no second one, so the length is 05 and 93
                // blanks fill the 98 bytes.
                giSetVanMoneyNo = QStringLiteral("1234=");
                giSetVanMoneyHab = won(10000);
            },
            cash,
            header("5010") + "K" + "05" + "1234=" + blanks(93) + "000010000" + zeros(9)
                + zeros(9) + "0" + blanks(19) + zeros(9) + blanks(186) + Cr,
            382},
        {"cash receipt cancel, business, no number",
            [] {
                // With no number, the kind byte, the length and the number field are all blank: 1
                // + 2 + 98 bytes. The 1 after the three amounts shows a business receipt, where
                // the personal cases above have 0.
                giVanMoneyCancel = 1;
                giSetVanMoneySaupChk = 1;
                giSetVanMoneyCancelChk = 1;
                giSetVanMoneyHab = won(-10000);
                giSetVanMoneyBuga = won(-909);
                giSetVanMoneyOrgCmitNo = QStringLiteral("123456789");
                giSetVanMoneyOrgCmitDate = QStringLiteral("20240110");
            },
            cash,
            header("5050") + " " + blanks(100) + "000010000" + "000000909" + zeros(9) + "1"
                + "240110" + "123456789   " + "2" + zeros(9) + blanks(186) + Cr,
            382},
        {"bank cheque, face value 3, typed amount ignored",
            [] {
                giSetVanSupyoGbn = 1;
                // Face value 3 gives the kind 15 behind the cheque number and the amount
                // 000500000; the 123 set two lines below must not appear in the record.
                giSetVanSupyoKwn = 3;
                giSetVanSupyoNo = QStringLiteral("12345678");
                giSetVanSupyoHab = won(123);
                giSetVanSupyoDate = QStringLiteral("20240110");
                giSetVanSupyoKyeja = QStringLiteral("123456789");
            },
            cheque,
            header("6080") + "1234567815      " + "000500000" + "202401" + "123456"
                + blanks(16) + Cr,
            92},
        {"household cheque",
            [] {
                // For this kind of cheque the typed amount is the one sent: 250000 becomes
                // 000250000, and the kind behind the number is 19.
                giSetVanSupyoGbn = 2;
                giSetVanSupyoNo = QStringLiteral("12345678");
                giSetVanSupyoHab = won(250000);
                giSetVanSupyoDate = QStringLiteral("240110");
                giSetVanSupyoKyeja = QStringLiteral("12");
            },
            cheque,
            header("6080") + "1234567819      " + "000250000" + "240110" + "12    " + blanks(16)
                + Cr,
            92},
        {"bank cheque of another face value",
            [] {
                giSetVanSupyoGbn = 1;
                giSetVanSupyoKwn = 0;
                giSetVanSupyoNo = QStringLiteral("12345678");
                giSetVanSupyoHab = won(70000);
            },
            cheque, header("6080") + "1234567800      " + zeros(9) + blanks(12) + blanks(16) + Cr,
            92},
        {"merchant download", [] {}, [] { return zem::NiceBuildOpenReq(Stamp); },
            header("8071") + "PY" + "1098765432" + blanks(16) + Cr, 67},
        {"pad number", [] {}, [] { return zem::niceInputSnoReq(); },
            QStringLiteral("PC000000000핸폰번호입력요청\r"), 28},
        {"key exchange", [] {}, [] { return zem::niceKeyChgReq(); }, QStringLiteral("KC\r"), 3},
        {"status", [] {}, [] { return zem::niceDemonStatReq(); }, QStringLiteral("DC\r"), 3},
    };
    // Cases share the globals, so each starts from a reset. SignAsk and the terminal ID are put
    // back by hand because the second, third and fourth cases change them.
    for (const NiceRequestCase &c : cases) {
        SCOPED_TRACE(c.name);
        zem::resetVanTran();
        SignAsk = 0;
        gsSetDanId = QStringLiteral("1234567890");
        c.fill();
        // The comparison is made after encoding, since the widths are byte widths. The pad request
        // shows the difference: 11 ASCII characters, 8 Hangul syllables of two bytes and the
        // carriage return make 28 bytes but only 20 characters.
        const QByteArray bytes = zem::toKoreanBytes(c.build());
        EXPECT_EQ(bytes.size(), c.bytes);
        EXPECT_EQ(bytes, zem::toKoreanBytes(c.expected));
    }
}

TEST_F(Nice, ControlCharactersInValuesKeepTheirWidth)
{
    giSetVanKaKaoZero = 2;
    // A carriage return ends a record, so one inside a value would look like the end of the
    // request. It is to be replaced by a blank and not removed, because removing it would shift
    // the later fields by a byte.
    giSetVanKakaoZeroBar = QStringLiteral("800\r12");
    const QString text = zem::NiceBuildZeroReq(Stamp);
    EXPECT_EQ(StrLenB(text), 397);
    EXPECT_EQ(text.indexOf(u'\r'), 396);
    // Byte 40, counted from 1, is where the barcode starts: 38 bytes of header and one of barcode
    // kind come before it.
    EXPECT_EQ(StrMidB(text, 40, 6), QStringLiteral("800 12"));
}

// ---- reply parsing --------------------------------------------------------------------------

TEST_F(Nice, ReplyLayoutsEndWhereTheTerminalEnds)
{
    // The take functions compare the length of an approval with these ends, so a wrong entry would
    // turn good approvals into length errors. The replies built below use the same numbers.
    const std::pair<NiceLayout, int> ends[] = {{NiceLayout::Card, 1119},
        {NiceLayout::Kakao, 944}, {NiceLayout::Zero, 647}, {NiceLayout::Cash, 644},
        {NiceLayout::Cheque, 218}, {NiceLayout::Open, 561}};
    for (const auto &[layout, last] : ends)
        EXPECT_EQ(zem::niceLastByte(layout), last);
}

TEST_F(Nice, CardReplyFields)
{
    // The parser splits the 36 message bytes of an approval: 12 of approval number, 6 of date, 6
    // blanks here, and the remaining 12 for the card number.
    const QString message = QStringLiteral("000012345678240115      949094******12");
    const QByteArray bytes = reply("1010", "0000", message, 1119,
        {{141, QStringLiteral("GAMY15"), 15}, {160, QStringLiteral("비씨카드"), 20},
            {180, QStringLiteral("0100"), 4}, {184, QStringLiteral("비씨카드사"), 20},
            {551, QStringLiteral("정상승인"), 28}, {607, QStringLiteral("셋째줄"), 28}});
    NiceRecord rec;
    EXPECT_EQ(NiceCardReplyParse(zem::fromKoreanBytes(bytes), rec), QStringLiteral("0000"));
    EXPECT_EQ(gsNiceCmitNo, QStringLiteral("000012345678"));
    EXPECT_EQ(gsNiceCmitDate, QStringLiteral("240115"));
    // A 14-character masked number is cut to its first 12 bytes.
    EXPECT_EQ(gsNiceCardNo, QStringLiteral("949094******"));
    EXPECT_EQ(rec.value("GamyNo"), StrPadR(QStringLiteral("GAMY15"), 15));
    EXPECT_EQ(rec.trimmed("BalName"), QStringLiteral("비씨카드"));
    EXPECT_EQ(rec.trimmed("ComNo"), QStringLiteral("0100"));
    EXPECT_EQ(rec.trimmed("Msg1"), QStringLiteral("정상승인"));
    EXPECT_EQ(rec.trimmed("Msg3"), QStringLiteral("셋째줄"));
    EXPECT_EQ(rec.value("Cr"), QStringLiteral("\r"));
}

TEST_F(Nice, KakaoLayoutApprovalValues)
{
    // The same message bytes are divided differently in this layout: 10 of approval number and 8
    // of date instead of 12 and 6, so the date keeps its century.
    const QByteArray bytes
        = reply("8042", "0000", QStringLiteral("001234567820240115      KAKAO"), 944);
    NiceRecord rec;
    EXPECT_EQ(NiceKakaoReplyParse(zem::fromKoreanBytes(bytes), rec), QStringLiteral("0000"));
    EXPECT_EQ(gsNiceCmitNo, QStringLiteral("0012345678"));
    EXPECT_EQ(gsNiceCmitDate, QStringLiteral("20240115"));
}

TEST_F(Nice, RepliesWithoutPacketOrCutShort)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString code;
        QString repMsg;
    };
    QByteArray lower = reply("1010", "0000", QStringLiteral("000012345678240115"), 1119);
    // Index 99 is byte 100, where reply() puts the S that marks a packet. Only the capital letter
    // counts: with anything else the reply code and message are read as blanks although they are
    // in the bytes.
    lower[99] = 's';
    QByteArray blank = lower;
    blank[99] = ' ';
    const Case cases[] = {
        {"byte 100 lower-case", lower, blanks(4), blanks(36)},
        {"byte 100 blank", blank, blanks(4), blanks(36)},
        {"only 120 bytes",
            reply("1010", "0000", QStringLiteral("0000123456782401"), 1119).left(120),
            QStringLiteral("0000"), StrPadR(QStringLiteral("0000123456782401"), 36)},
        {"refused", reply("1010", "7001", QStringLiteral("한도초과"), 1119),
            QStringLiteral("7001"), StrPadRB(QStringLiteral("한도초과"), 36)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Leftovers of an earlier approval. A reply that is not an approval must clear the
        // numbers, or a decline would show the previous customer's.
        gsNiceCmitNo = gsNiceCmitDate = gsNiceCardNo = QStringLiteral("old");
        NiceRecord rec;
        EXPECT_EQ(NiceCardReplyParse(zem::fromKoreanBytes(c.bytes), rec), c.code);
        EXPECT_EQ(rec.value("RepMsg"), c.repMsg);
        EXPECT_EQ(rec.value("Msg1"), blanks(28));
        // The message type is in bytes 5 to 8, ahead of the packet marker, so it can be read even
        // when there is no packet.
        EXPECT_EQ(rec.value("MsgType"), QStringLiteral("1010"));
        if (c.code != QLatin1String("0000")) {
            EXPECT_TRUE(gsNiceCmitNo.isEmpty());
            EXPECT_TRUE(gsNiceCardNo.isEmpty());
        }
    }
}

// ---- outcomes of a call -----------------------------------------------------------------------

TEST_F(Nice, LibraryOutcomesBecomeLines)
{
    struct Case
    {
        const char *name;
        zem::NiceCall call;
        QStringList lines;
        qint32 result;
    };
    // An error text without any reply stands for a call that never reached the library. It gives
    // result 0, not the 2 of a decline.
    zem::NiceCall notLoaded;
    notLoaded.error = QStringLiteral("Cannot load library");
    zem::NiceCall badCode = libraryCall(1, reply("1010", "0000", QString(), 1119));
    // The reply is complete and says 0000, so only the failed decoding can be the reason for
    // turning it down.
    badCode.decoded = false;
    // 18 bytes, so byte 100 does not exist and there is no marker. The whole text goes on the
    // third line, because no field of it can be relied on.
    const QByteArray noPacket = QByteArray("0000") + "1010" + "1234567890";
    // The same calls go through card, cash receipt and cheque, and all three must report alike.
    // The cut approval has 200 bytes because that is below the shortest of the three layouts, the
    // cheque's 218. A failure text is split after its first eight characters: ERR00001 on the
    // second line, the rest, trimmed, on the third.
    const Case cases[] = {
        {"refused", libraryCall(-1, {}),
            {QStringLiteral("R(-1)"), QStringLiteral("함수승인요청오류(환경설정)"), QString()}, 2},
        {"failed with a text", libraryCall(0, zem::toKoreanBytes(QStringLiteral("ERR00001 통신 실패 "))),
            {QStringLiteral("R(0)"), QStringLiteral("ERR00001"), QStringLiteral("통신 실패")}, 2},
        {"not loaded", notLoaded, {QStringLiteral("Err"), notLoaded.error, QString()}, 0},
        {"no packet", libraryCall(1, noPacket),
            {QStringLiteral("E"), QStringLiteral("응답전문에러발생"), QString::fromLatin1(noPacket)},
            2},
        {"refusal", libraryCall(1, reply("1010", "7001", QStringLiteral(" 한도초과 "), 1119)),
            {QStringLiteral("7001"), QStringLiteral("한도초과"), QString()}, 2},
        {"approval cut short",
            libraryCall(1, reply("1010", "0000", QStringLiteral("000012345678"), 1119).left(200)),
            {QStringLiteral("E"), QStringLiteral("응답전문길이오류"), QStringLiteral("200")}, 2},
        {"not the code page", badCode,
            {QStringLiteral("E"), QStringLiteral("응답전문코드오류"), QString()}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const VanKind kind : {VanKind::Card, VanKind::Money, VanKind::Supyo}) {
            zem::resetVanTran();
            if (kind == VanKind::Card)
                zem::NiceCardTake(c.call);
            else if (kind == VanKind::Money)
                zem::NiceMoneyTake(c.call);
            else
                zem::NiceSupyoTake(c.call);
            // Each kind has message globals of its own. Reading the wrong set would compare lines
            // that the reset had just emptied.
            const QStringList lines = kind == VanKind::Card
                ? QStringList {giSetVanCardMsg1, giSetVanCardMsg2, giSetVanCardMsg3}
                : kind == VanKind::Money
                ? QStringList {giSetVanMoneyMsg1, giSetVanMoneyMsg2, giSetVanMoneyMsg3}
                : QStringList {giSetVanSupyoMsg1, giSetVanSupyoMsg2, giSetVanSupyoMsg3};
            EXPECT_EQ(lines, c.lines);
            EXPECT_EQ(zem::vanResult(kind), c.result);
            EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());
            EXPECT_TRUE(giSetVanMoneyCmitNo.isEmpty());
        }
    }
}

TEST_F(Nice, KakaoReplyOfAnotherKind)
{
    giSetVanKaKaoZero = 1;
    // The code 0000 alone is not enough here. With a message type that this payment does not know,
    // the approval cannot be read and is reported as a decline.
    zem::NiceCardTake(libraryCall(1, reply("9999", "0000", QString(), 1119)));
    EXPECT_EQ(giVanCardResult, 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("R(?)"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("카카오승인오류(미상)"));
    EXPECT_TRUE(giSetVanCardMsg3.isEmpty());
}

TEST_F(Nice, PadNumberFromTheReturnedText)
{
    // The 11 in front of the number is its length in digits. The leading # marks text that came
    // from the terminal; the second text below has none, so it gives no number and result 0.
    zem::NicePadTake(QStringLiteral("#PC001101012345678\r"));
    EXPECT_EQ(giVanSignResult, 1);
    EXPECT_EQ(giSetVanSignNo, QStringLiteral("01012345678"));
    zem::resetVanTran();
    zem::NicePadTake(QStringLiteral("Req(0)ERR"));
    EXPECT_EQ(giVanSignResult, 0);
    EXPECT_TRUE(giSetVanSignNo.isEmpty());
}

// ---- through the approval interface and the stand-in library ----------------------------------

TEST_F(Nice, CardApprovalThroughTheTerminal)
{
    PosCardTaxSelt = 0;
    // One won above the limit: 50,000 needs no signature, so this amount must turn the signature
    // flag to Y.
    giSetVanCardHab = won(50001);
    giSetVanCardBuga = won(4545);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("정상승인"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("승인번호 00001234567")); // cut to 20 bytes
    EXPECT_EQ(giSetVanCardDanID, QStringLiteral("1234567890"));
    EXPECT_EQ(giSetVanCardBalName, QStringLiteral("비씨카드"));
    EXPECT_EQ(giSetVanCardComNo, QStringLiteral("0100"));
    EXPECT_EQ(giSetVanCardComName, QStringLiteral("비씨카드사"));
    EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******"));
    EXPECT_EQ(giSetVanCardGamyNo, QStringLiteral("1234567890"));
    EXPECT_EQ(giSetVanCardCmitNo, QStringLiteral("000012345678"));
    EXPECT_EQ(giSetVanCardCmitDate, QStringLiteral("240115"));
    // The caller's tax comes back; none was sent, and the signature was asked for.
    EXPECT_EQ(giSetVanCardBuga, won(4545));
    EXPECT_EQ(SignAsk, 0);
    const QByteArray request = sent();
    ASSERT_EQ(request.size(), 517);
    // Offset 141 is 38 of header, 1 + 100 of card data and 2 of instalments. The amount is
    // followed by nine zeros, so the caller's 4545 was held back from the request although it is
    // in the globals again afterwards.
    EXPECT_EQ(request.mid(141, 18), QByteArray("000050001000000000"));
    // The signature flag is the last byte but one, ahead of the carriage return at offset 516.
    EXPECT_EQ(request.at(515), 'Y');
}

TEST_F(Nice, CashReceiptSendsHalfTheTaxAndKeepsItsNumber)
{
    PosCardTaxSelt = 2;
    giSetVanMoneyHab = won(11000);
    // Deliberately not the real tax, so that it can be told from the computed one. The tax in
    // 11,000 is 11000 / 11 = 1000, and setting 2 sends half of it, 500. The 7 must be back in the
    // global when the call is over.
    giSetVanMoneyBuga = won(7);
    giSetVanMoneyNo = QStringLiteral("01012345678");
    EXPECT_EQ(vantest::startAndWait(VanKind::Money), 1);
    EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("01012345678"));
    EXPECT_EQ(giSetVanMoneyMsg1, QStringLiteral("현금영수증 정상승인"));
    EXPECT_EQ(giSetVanMoneyMsg2, QStringLiteral("국세청 126"));
    EXPECT_EQ(giSetVanMoneyCmitNo, QStringLiteral("000012345678"));
    EXPECT_EQ(giSetVanMoneyDanID, QStringLiteral("1234567890"));
    EXPECT_EQ(giSetVanMoneyBuga, won(7));
    // Offset 139 is 38 of header, 1 of kind, 2 of length and 98 of number.
    EXPECT_EQ(sent().mid(139, 18), QByteArray("000011000000000500"));

    zem::resetVanTran();
    QFile::remove(logPath());
    giSetVanMoneyHab = won(11000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Money), 1);
    EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("010****5678")); // the number the terminal read
    EXPECT_EQ(sent().at(38), ' ');
}

TEST_F(Nice, BarcodePaymentsNameTheirCardNumbers)
{
    struct Case
    {
        const char *name;
        const char *mode;
        qint32 kind;
        QString barcode;
        QString cardNo;
        QString barcodeAfter;
        QString line1;
        QString gamyNo;
    };
    const QString terminalBar = QStringLiteral("281006012345678901");
    // The card number is made of a two-letter prefix and the first 12 characters of the barcode:
    // 800111222333444 gives ZB800111222333. When Zero Pay returns no barcode, the prefix is ZN and
    // the masked number from the reply follows it.
    const Case cases[] = {
        {"Kakao Pay read on the terminal", "approve", 1, QStringLiteral("#"),
            QStringLiteral("KQ281006012345"), terminalBar, QStringLiteral("카카오페이 정상승인"),
            QStringLiteral("-")},
        {"Kakao Pay scanned", "approve", 1, QStringLiteral("2810991234567890"),
            QStringLiteral("KB281099123456"), QStringLiteral("2810991234567890"),
            QStringLiteral("카카오페이 정상승인"), QStringLiteral("-")},
        {"Kakao Pay answered in the card layout", "kakaocard", 1, QStringLiteral("#"),
            QStringLiteral("KQ281006012345"), terminalBar, QStringLiteral("정상승인"),
            QStringLiteral("1234567890")},
        {"Zero Pay 800", "approve", 2, QStringLiteral("800111222333444"),
            QStringLiteral("ZB800111222333"), QStringLiteral("800111222333444"),
            QStringLiteral("제로페이 정상승인"), QStringLiteral("1234567890")},
        {"Zero Pay other", "approve", 2, QStringLiteral("900111222333444"),
            QStringLiteral("ZQ900111222333"), QStringLiteral("900111222333444"),
            QStringLiteral("제로페이 정상승인"), QStringLiteral("1234567890")},
        {"Zero Pay read on the terminal", "approve", 2, QStringLiteral("#"),
            QStringLiteral("ZN949094******"), QString(), QStringLiteral("제로페이 정상승인"),
            QStringLiteral("1234567890")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zem::resetVanTran();
        answerWith(c.mode);
        giSetVanKaKaoZero = c.kind;
        giSetVanKakaoZeroBar = c.barcode;
        giSetVanCardHab = won(11000);
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 1);
        EXPECT_EQ(giSetVanCardNo, c.cardNo);
        EXPECT_EQ(giSetVanKakaoZeroBar, c.barcodeAfter);
        EXPECT_EQ(giSetVanCardMsg1, c.line1);
        EXPECT_EQ(giSetVanCardGamyNo, c.gamyNo);
    }
    // A "#" barcode is sent as blank barcode kind and data.
    const QByteArray requests = sent();
    // The log holds the requests of all the cases in order, so offset 38 is in the first one,
    // which had the # barcode. The 25 bytes are one of kind and 24 of data.
    EXPECT_EQ(requests.mid(38, 25), QByteArray(25, ' '));
}

TEST_F(Nice, DeclinesFromTheTerminal)
{
    struct Case
    {
        const char *mode;
        QString line1;
        QString line2;
    };
    const Case cases[] = {
        {"decline", QStringLiteral("7001"), QStringLiteral("한도초과")},
        {"refuse", QStringLiteral("R(-1)"), QStringLiteral("함수승인요청오류(환 ")}, // 20 bytes
        {"fail", QStringLiteral("R(0)"), QStringLiteral("ERR00001")},
        {"short", QStringLiteral("E"), QStringLiteral("응답전문길이오류")},
        {"nopacket", QStringLiteral("E"), QStringLiteral("응답전문에러발생")},
        {"badcode", QStringLiteral("E"), QStringLiteral("응답전문코드오류")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        zem::resetVanTran();
        answerWith(c.mode);
        giSetVanCardHab = won(1000);
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
        EXPECT_EQ(giSetVanCardMsg1, c.line1);
        EXPECT_EQ(giSetVanCardMsg2, c.line2);
        EXPECT_TRUE(giSetVanCardNo.isEmpty());
        EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());
    }
}

TEST_F(Nice, ChequeInquiry)
{
    giSetVanSupyoGbn = 2;
    giSetVanSupyoNo = QStringLiteral("12345678");
    giSetVanSupyoHab = won(250000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Supyo), 1);
    EXPECT_EQ(giSetVanSupyoMsg1, QStringLiteral("정상수표"));
    EXPECT_TRUE(giSetVanSupyoMsg2.isEmpty());
    EXPECT_TRUE(giSetVanSupyoMsg3.isEmpty());
    EXPECT_EQ(sent().size(), 92);
}

TEST_F(Nice, PadNumberThroughTheTerminal)
{
    zem::VanRequest request(VanKind::Sign);
    EXPECT_TRUE(request.prepare());
    EXPECT_EQ(vantest::startAndWait(VanKind::Sign), 1);
    EXPECT_EQ(giSetVanSignNo, QStringLiteral("01012345678"));
    EXPECT_EQ(sent(), zem::toKoreanBytes(zem::niceInputSnoReq()));

    // Either condition alone must keep the driver from asking the pad: another network chosen, or
    // the sign setting at 1.
    for (const auto &off : std::vector<std::function<void()>> {
             [] { giSetVan = 3; }, [] { SelectSignOnOff = 1; }}) {
        zem::resetVanTran();
        // Both settings are put back before one of them is changed, so that a pass of the loop
        // tests a single reason.
        giSetVan = 9;
        SelectSignOnOff = 0;
        QFile::remove(logPath());
        off();
        zem::NiceDriver driver;
        bool done = false;
        // Connected before start(), because a driver with nothing to send may finish inside that
        // call. It must finish in any case, or the caller would wait for ever.
        QObject::connect(&driver, &zem::VanDriver::finished, [&done] { done = true; });
        driver.start(VanKind::Sign);
        EXPECT_TRUE(vantest::waitUntil([&done] { return done; }, 5000));
        EXPECT_EQ(giVanSignResult, 0);
        EXPECT_TRUE(giSetVanSignNo.isEmpty());
        EXPECT_TRUE(sent().isEmpty());
    }
}

TEST_F(Nice, WaitIsBoundedAndTheTerminalStaysBusy)
{
    const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
    // Has to be clearly longer than the shortened wait: the till gives up first, and the library
    // must still be busy when the checks below run.
    qputenv("ZEMPOS_NICE_STANDIN_DELAY", "2300");
    giSetVanCardHab = won(1000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-9"));
    EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("TimerOut"));
    // The call given up still runs in the library: nothing else is sent meanwhile.
    EXPECT_TRUE(zem::niceCallRunning());
    // A terminal command shares the library with the approvals, so it answers at once with the
    // busy text and does not wait. TearDown then lets the abandoned call end.
    EXPECT_EQ(NiceKeyChg(), QStringLiteral("단말기 응답 대기중"));
}

TEST_F(Nice, LibraryThatCannotBeLoaded)
{
    zem::gsSetNiceLib = log.filePath(QStringLiteral("missing"));
    giSetVanCardHab = won(1000);
    // Result 0 and not 2: nothing was asked of the terminal, so nothing was declined.
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 0);
    EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("Err"));
    // The text comes from the system's loader and differs between platforms, so only its presence
    // is checked.
    EXPECT_FALSE(giSetVanCardMsg2.isEmpty());
    EXPECT_FALSE(NiceSiteDown().isEmpty());
    EXPECT_TRUE(gsNiceSiteDownRet.isEmpty());
}

// ---- terminal commands and the merchant download ----------------------------------------------

TEST_F(Nice, TerminalCommands)
{
    EXPECT_EQ(NiceKeyChg(), QStringLiteral("#KC00키교환 완료"));
    EXPECT_EQ(NiceDemonStat(), QStringLiteral("#확인DC00정상"));
    EXPECT_EQ(NiceInputSno(), QStringLiteral("#PC001101012345678\r"));
    answerWith("fail");
    // Commands hand back the text as it is, behind Req and the result code. Approvals use R and
    // split the text into lines.
    EXPECT_EQ(NiceKeyChg(), QStringLiteral("Req(0)ERR00001단말기 통신 실패"));
    answerWith("refuse");
    EXPECT_EQ(NiceDemonStat(), QStringLiteral("Req(-1)"));
    // Failed and refused commands are in the log as well, so all five requests are expected, in
    // the order of the calls.
    EXPECT_EQ(sent(), QByteArray("KC\rDC\r") + zem::toKoreanBytes(zem::niceInputSnoReq())
            + "KC\rDC\r");
}

TEST_F(Nice, MerchantDownload)
{
    const QString result = NiceSiteDown();
    EXPECT_EQ(result, QStringLiteral("가맹점 개시 완료"));
    EXPECT_EQ(gsNiceOpenDate, QStringLiteral("20240115"));
    EXPECT_EQ(gsNiceOpenTime, QStringLiteral("101500"));
    // Checked before the set-up command further down, which downloads again and would add a second
    // request to the log.
    EXPECT_EQ(sent(), zem::toKoreanBytes(zem::NiceBuildOpenReq(Stamp)));
    // The fields are kept as one string of name:value pairs joined by slashes. An empty field
    // keeps its place, as Filler does, so the index of an item does not depend on the data.
    const QStringList items = gsNiceSiteDownRet.split(u'/');
    ASSERT_EQ(items.size(), 24);
    EXPECT_EQ(items.first(), QStringLiteral("MsgType:8071"));
    EXPECT_EQ(items[1], QStringLiteral("SiteID:1234567890"));
    EXPECT_EQ(items[7], QStringLiteral("Filler:"));
    EXPECT_EQ(items[8], QStringLiteral("PackType:S"));
    EXPECT_EQ(items[11], QStringLiteral("SiteBizNo:1098765432"));
    EXPECT_EQ(items[12], QStringLiteral("ShopName:젬마트"));
    EXPECT_EQ(items.last(), QStringLiteral("cr:\r"));
    EXPECT_TRUE(gsNiceSiteDownRet.contains(QStringLiteral("/Filler:/PackType:S/")));

    const zem::NiceSetupAnswer answer = zem::niceSetupCommand(zem::NiceSetupCommand::SiteDown);
    EXPECT_EQ(answer.label, result);
    // The label shows the short result, and the box adds the downloaded fields under it.
    EXPECT_EQ(answer.box, result + u'\n' + gsNiceSiteDownRet);
}

TEST_F(Nice, MerchantDownloadFailures)
{
    struct Case
    {
        const char *mode;
        QString result;
    };
    // The lines an approval would show separately are joined by colons here, and empty ones leave
    // no colon behind.
    const Case cases[] = {
        {"decline", QStringLiteral("7001:한도초과")},
        {"refuse", QStringLiteral("R(-1):함수승인요청오류(환경설정)")},
        {"fail", QStringLiteral("R(0):ERR00001:단말기 통신 실패")},
        {"short", QStringLiteral("E:응답전문길이오류")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        answerWith(c.mode);
        EXPECT_EQ(NiceSiteDown(), c.result);
        EXPECT_TRUE(gsNiceSiteDownRet.isEmpty());
    }
    answerWith("nopacket");
    // Without a packet the raw text follows the E directly, so the reply's own 0000 comes next. It
    // must not be mistaken for success.
    EXPECT_TRUE(NiceSiteDown().startsWith(QStringLiteral("E:0000")));
    const zem::NiceSetupAnswer answer = zem::niceSetupCommand(zem::NiceSetupCommand::KeyChg);
    EXPECT_EQ(answer.label, QStringLiteral("#KC00키교환 완료"));
    // A key exchange has no fields to list, so the box repeats the label.
    EXPECT_EQ(answer.box, answer.label);
}

TEST_F(Nice, LibraryPathSetting)
{
    // A settings file of its own: the user's holds whatever the till was set to.
    const zemtest::TempHome home;
    // A value that is neither the default nor the stored one, so the check fails if loading leaves
    // the global alone.
    zem::gsSetNiceLib = QStringLiteral("elsewhere");
    zem::LoadVanSetup();
    EXPECT_EQ(zem::gsSetNiceLib, QStringLiteral("JTPosSeqDmDll"));
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("gsSetNiceLib"), QStringLiteral("/opt/nice/lib.so")));
    zem::LoadVanSetup();
    EXPECT_EQ(zem::gsSetNiceLib, QStringLiteral("/opt/nice/lib.so"));
}

// ---- an approval that cannot be taken ---------------------------------------------------------

TEST(NiceDb, CutApprovalIsLoggedMasked)
{
    // Opened before the clock and the environment are changed: if this fails, the test returns
    // early and leaves nothing behind for the others. There is no fixture here to clean up.
    auto db = vantest::openDatabases(zemtest::MainEngine::SQLite);
    ASSERT_TRUE(db);
    vantest::resetVan();
    giSetVan = 9;
    zem::gsSetNiceLib = QStringLiteral(ZEM_NICELIB);
    zem::setClockForTest(QDateTime(QDate(2024, 1, 15), QTime(10, 15, 0)));
    qputenv("ZEMPOS_NICE_STANDIN", "short");
    giSetVanCardHab = won(1000);
    EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
    qunsetenv("ZEMPOS_NICE_STANDIN");
    zem::resetClockForTest();
    // The till reports a decline, but the terminal did approve and the customer may have been
    // charged. This row is what keeps the approval traceable.
    EXPECT_EQ(vantest::logRows(QStringLiteral("카드승인미처리")), 1);
    const QString detail = vantest::logDetail(QStringLiteral("카드승인미처리"));
    // Card number, approval number, date and amount. The first three are read from the front of
    // the cut reply, and the card number is in its masked form.
    EXPECT_TRUE(detail.startsWith(QStringLiteral("949094****** 000012345678 240115 1000")))
        << detail.toStdString();
}

} // namespace
