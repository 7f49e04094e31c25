/*
 * Turns a payment or pad request into the terminal's request text, sends it through NiceExchange
 * and writes the answer into the shared request block. NiceDriver::start picks the text and the
 * library function, and the exchange's finished signal reaches answered, which hands the call to
 * the take function of the kind. Card, cash and cheque replies pass the same gates in order: there
 * is something to read, the code is an approval, the reply is whole. Only then are reply fields
 * stored and the result set to 1. Some values come from gsNice globals instead of the record, and
 * are read after the parser has run.
 */
#include "van/nice/nicedriver.h"

#include "foundation/cardnetworks.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "van/common/vantranrec.h"
#include "van/nice/nicereplies.h"

#include <QTimer>

namespace {

using zem::NiceCall;
using zem::NiceLayout;
using zem::NiceRecord;
using zem::VanKind;

const QString Approved = QStringLiteral("0000");

using zem::VanAskEnd;

// The library gave nothing to parse: the lines say why. True when the reply is to be read.
bool replyToRead(VanKind kind, const NiceCall &call)
{
    if (!call.error.isEmpty()) {
        zem::vanSetLines(kind, QStringLiteral("Err"), call.error, QString());
        return false;
    }
    // Stored before anything is read; only a whole approval replaces it with 1, so each early
    // return from here on leaves 2 standing.
    zem::vanSetResult(kind, 2);
    if (call.result == -1) {
        zem::vanSetLines(kind, QStringLiteral("R(-1)"),
            QStringLiteral("함수승인요청오류(환경설정)"), QString());
        return false;
    }
    // The buffer holds the library's error text here: its first 8 characters become the second
    // line and the text from the 9th on the third.
    if (call.result != 1) {
        zem::vanSetLines(kind, QStringLiteral("R(0)"), StrTrim(StrLeft(call.reply, 8)),
            StrTrim(StrMid(call.reply, 9, 0)));
        return false;
    }
    // Tested after the result, so that a failed call still shows its own error text. A reply
    // stopped here is not parsed and ends the request as sent with no answer.
    if (!call.decoded) {
        zem::vanSetLines(kind, QStringLiteral("E"), QStringLiteral("응답전문코드오류"), QString());
        return false;
    }
    return true;
}

// A refusal or a reply without its packet: the lines and the end say which. True on approval.
bool approvedCode(VanKind kind, const QString &code, const NiceRecord &rec, const NiceCall &call,
    VanAskEnd &end)
{
    // Three outcomes after trimming: "0000" is an approval, blanks alone mean the packet is
    // missing and change end to SentNoAnswer, and any other code is a refusal, which leaves end as
    // the caller set it.
    const QString trimmed = StrTrim(code);
    if (trimmed == Approved)
        return true;
    if (trimmed.isEmpty()) {
        end = VanAskEnd::SentNoAnswer;
        zem::vanSetLines(kind, QStringLiteral("E"), QStringLiteral("응답전문에러발생"),
            StrTrim(call.reply));
    } else {
        zem::vanSetLines(kind, rec.trimmed("RepCode"), rec.trimmed("RepMsg"), QString());
    }
    return false;
}

// An approval the terminal cut short is not taken: a card or cash-receipt one may have
// gone through at the network, so it is logged for a cancel by hand. True when the reply is whole.
bool wholeReply(VanKind kind, NiceLayout layout, const NiceCall &call, const QString &cardNo,
    VanAskEnd &end)
{
    // Counted in bytes as the library wrote them, not in characters, since a Hangul character
    // takes two bytes in the code page. For a layout whose last byte is 300, a reply of 300 bytes
    // passes and one of 299 does not.
    if (call.replyBytes.size() >= zem::niceLastByte(layout))
        return true;
    end = VanAskEnd::SentNoAnswer;
    if (kind != VanKind::Supyo) {
        // Kakao Pay and Zero Pay calls also arrive with the kind Card, so the card amount serves
        // all three.
        const Money amount = kind == VanKind::Money ? giSetVanMoneyHab : giSetVanCardHab;
        zem::vanLogUnusedApproval(kind, QStringLiteral("응답전문길이오류"), cardNo,
            StrTrim(gsNiceCmitNo), StrTrim(gsNiceCmitDate), CurToStr(amount, 0, 0));
    }
    zem::vanSetLines(kind, QStringLiteral("E"), QStringLiteral("응답전문길이오류"),
        QString::number(call.replyBytes.size()));
    return false;
}

// An approval with its whole reply. End stays answered for a refusal read.
bool approvedWhole(VanKind kind, const QString &code, const NiceRecord &rec, const NiceCall &call,
    const QString &cardNo, VanAskEnd &end)
{
    // The code is judged before the length, so a short refusal is shown with its own code and
    // message and is not logged as an unused approval.
    return approvedCode(kind, code, rec, call, end)
        && wholeReply(kind, rec.layout, call, cardNo, end);
}

// Writes the card fields of the block, so it must run only after approvedWhole; otherwise a
// refused or cut reply would replace them.
void takeCommon(const NiceRecord &rec)
{
    giSetVanCardDanID = rec.trimmed("SiteID");
    giSetVanCardBalName = rec.trimmed("BalName");
    giSetVanCardComNo = rec.trimmed("ComNo");
    giSetVanCardComName = rec.trimmed("ComName");
    giSetVanCardCmitNo = StrTrim(gsNiceCmitNo);
    giSetVanCardCmitDate = StrTrim(gsNiceCmitDate);
}

// The three message lines, the terminal and company fields and the merchant number of the
// card and Zero Pay layouts.
void takeCardLayout(const NiceRecord &rec)
{
    zem::vanSetLines(VanKind::Card, rec.trimmed("Msg1"), rec.trimmed("Msg2"), rec.trimmed("Msg3"));
    takeCommon(rec);
    giSetVanCardGamyNo = rec.trimmed("GamyNo");
}

// Until approvedWhole passes, no reply field reaches the block: a refusal leaves only the lines
// set by the gates and the result 2 from replyToRead.
VanAskEnd cardTake(const NiceCall &call)
{
    VanAskEnd end = VanAskEnd::Answered;
    NiceRecord rec;
    const QString code = NiceCardReplyParse(call.reply, rec);
    if (!approvedWhole(VanKind::Card, code, rec, call, gsNiceCardNo, end))
        return end;
    takeCardLayout(rec);
    giSetVanCardNo = zem::maskCardNumber(StrTrim(gsNiceCardNo));
    giVanCardResult = 1;
    return end;
}

// The card number of a barcode payment: the scanned barcode, or the one the terminal read.
QString kakaoCardNo(const QString &entryKind, const QString &terminalBarcode)
{
    // With an entry kind the block already holds the scanned barcode: 12345678901234 gives
    // "KB123456789012". Without one the terminal did the reading, so its barcode is also stored in
    // the block and the prefix is "KQ".
    if (!entryKind.isEmpty())
        return QStringLiteral("KB") + StrLeft(giSetVanKakaoZeroBar, 12);
    giSetVanKakaoZeroBar = terminalBarcode;
    return QStringLiteral("KQ") + StrLeftB(terminalBarcode, 12);
}

VanAskEnd kakaoTake(const NiceCall &call)
{
    VanAskEnd end = VanAskEnd::Answered;
    // Worked out while giSetVanKakaoZeroBar still holds what the request was built from, because
    // kakaoCardNo may overwrite it below.
    const QString entryKind = zem::niceEntryKind(1, giSetVanKakaoZeroBar);
    NiceRecord rec;
    // The card layout is tried first to learn the message type. Types 1010 and 1050 stay with this
    // parse; 8042 and 8043 are parsed again in the Kakao layout, which gives a new code and
    // record.
    QString code = NiceCardReplyParse(call.reply, rec);
    const QString replyMsgType = StrLeft(rec.value("MsgType"), 4);
    if (replyMsgType == QLatin1String("1010") || replyMsgType == QLatin1String("1050")) {
        if (!approvedWhole(VanKind::Card, code, rec, call, gsNiceCardNo, end))
            return end;
        takeCardLayout(rec);
        // In this layout the barcode starts at the 5th character of PayBar, so "ABCD1234" yields
        // "1234"; the Kakao layout below uses the field whole.
        giSetVanCardNo = kakaoCardNo(entryKind, StrTrim(StrMid(rec.value("PayBar"), 5, 0)));
        giVanCardResult = 1;
        return end;
    }
    if (replyMsgType == QLatin1String("8042") || replyMsgType == QLatin1String("8043")) {
        code = NiceKakaoReplyParse(call.reply, rec);
        if (!approvedWhole(VanKind::Card, code, rec, call, gsNiceCardNo, end))
            return end;
        zem::vanSetLines(VanKind::Card, rec.trimmed("Msg"), QString(), QString());
        takeCommon(rec);
        giSetVanCardNo = kakaoCardNo(entryKind, rec.trimmed("PayBar"));
        // No merchant number is taken from this layout; the dash replaces whatever an earlier sale
        // left in the block.
        giSetVanCardGamyNo = QStringLiteral("-");
        giVanCardResult = 1;
        return end;
    }
    // A reply of a kind we do not know says nothing of the payment.
    zem::vanSetLines(VanKind::Card, QStringLiteral("R(?)"), QStringLiteral("카카오승인오류(미상)"),
        QString());
    return VanAskEnd::SentNoAnswer;
}

VanAskEnd zeroTake(const NiceCall &call)
{
    VanAskEnd end = VanAskEnd::Answered;
    const QString entryKind = zem::niceEntryKind(2, giSetVanKakaoZeroBar);
    NiceRecord rec;
    const QString code = NiceZeroReplyParse(call.reply, rec);
    if (!approvedWhole(VanKind::Card, code, rec, call, gsNiceCardNo, end))
        return end;
    takeCardLayout(rec);
    // Without an entry kind the number comes from the reply, after "ZN". With one it is built from
    // the scanned barcode: entry kind X and 12345678901234 give "ZX123456789012".
    giSetVanCardNo = entryKind.isEmpty()
        ? QStringLiteral("ZN") + StrTrim(gsNiceCardNo)
        : u'Z' + entryKind + StrLeftB(giSetVanKakaoZeroBar, 12);
    giVanCardResult = 1;
    return end;
}

// The end of a call whose reply is not to be read.
VanAskEnd unreadEnd(const NiceCall &call)
{
    // A library that could not be loaded or was still busy sent nothing. Once it was called, the
    // payment may have gone through although no answer can be read.
    return call.called ? VanAskEnd::SentNoAnswer : VanAskEnd::NotSent;
}

} // namespace

zem::VanAskEnd zem::NiceCardTake(const NiceCall &call)
{
    if (!replyToRead(VanKind::Card, call))
        return unreadEnd(call);
    // Chooses the reply layout, so giSetVanKaKaoZero must still have the value the request was
    // built with.
    switch (giSetVanKaKaoZero) {
    case 1:
        return kakaoTake(call);
    case 2:
        return zeroTake(call);
    default:
        return cardTake(call);
    }
}

zem::VanAskEnd zem::NiceMoneyTake(const NiceCall &call)
{
    if (!replyToRead(VanKind::Money, call))
        return unreadEnd(call);
    VanAskEnd end = VanAskEnd::Answered;
    NiceRecord rec;
    const QString code = NiceMoneyReplyParse(call.reply, rec);
    if (!approvedWhole(VanKind::Money, code, rec, call, giSetVanMoneyNo, end))
        return end;
    vanSetLines(VanKind::Money, rec.trimmed("Msg1"), rec.trimmed("Msg2"), rec.trimmed("Msg3"));
    giVanMoneyResult = 1;
    giSetVanMoneyDanID = rec.trimmed("SiteID");
    // A number already in the block is kept; the terminal's is taken only when there was none.
    if (giSetVanMoneyNo.isEmpty())
        giSetVanMoneyNo = rec.trimmed("IdNo");
    giSetVanMoneyCmitNo = StrTrim(gsNiceCmitNo);
    giSetVanMoneyCmitDate = StrTrim(gsNiceCmitDate);
    return end;
}

zem::VanAskEnd zem::NiceSupyoTake(const NiceCall &call)
{
    if (!replyToRead(VanKind::Supyo, call))
        return unreadEnd(call);
    VanAskEnd end = VanAskEnd::Answered;
    NiceRecord rec;
    const QString code = NiceSupyoReplyParse(call.reply, rec);
    // The card number is left empty because wholeReply uses it only for its log, which skips
    // cheques.
    if (!approvedWhole(VanKind::Supyo, code, rec, call, QString(), end))
        return end;
    vanSetLines(VanKind::Supyo, rec.trimmed("RepMsg"), QString(), QString());
    giVanSupyoResult = 1;
    return end;
}

void zem::NicePadTake(const QString &returned)
{
    if (!returned.startsWith(u'#'))
        return;
    // Positions count from 1 and include the "#". In "#AAAA041234" bytes 6-7 read 04, and the four
    // bytes from byte 8 give "1234".
    const qint32 digits = StrToLng(StrMidB(returned, 6, 2));
    giSetVanSignNo = NiceMidB(returned, 8, digits);
    giVanSignResult = 1;
}

QString zem::niceRequestText(VanKind kind, const NiceStamp &stamp)
{
    switch (kind) {
    case VanKind::Card:
        // This changes the block itself, not only the text: kakaoTake and zeroTake read the same
        // field later to tell a scanned barcode from one the terminal read.
        if (giSetVanKakaoZeroBar == QLatin1String("#"))
            giSetVanKakaoZeroBar.clear();
        switch (giSetVanKaKaoZero) {
        case 0:
            return NiceBuildCardReq(stamp);
        case 1:
            return NiceBuildKakaoReq(stamp);
        case 2:
            return NiceBuildZeroReq(stamp);
        default:
            // start takes the empty text as nothing to send and finishes without calling the
            // library.
            return {};
        }
    case VanKind::Money:
        return NiceBuildCashReq(stamp);
    case VanKind::Supyo:
        return NiceBuildChequeReq(stamp);
    case VanKind::Sign:
        break;
    }
    return niceInputSnoReq();
}

// The caller hears of the end through finished(), which comes from the event loop and not from
// inside start: by finishLater when no request is made, otherwise by answered, even if the
// exchange could not make its call.
void zem::NiceDriver::start(VanKind kind)
{
    m_kind = kind;
    setAskEnd(VanAskEnd::NotSent);
    if (kind == VanKind::Sign) {
        giSetVanSignNo.clear();
        giVanSignResult = 0;
        // No pad input on a network without the NICE pad or with the sign pad switched off.
        if (!zem::cardNetwork().signature || SelectSignOnOff != 0)
            return finishLater();
    }
    const QString request = niceRequestText(kind, niceStampNow());
    if (request.isEmpty())
        return finishLater();
    // The unique connection allows start to run again on the same driver without answered being
    // called twice for one reply.
    connect(&m_exchange, &NiceExchange::finished, this, &NiceDriver::answered,
        Qt::UniqueConnection);
    // Once the library has the request it may reach the network, answer or not.
    if (m_exchange.start(
            kind == VanKind::Sign ? NiceFunction::Ability : NiceFunction::AuthReq, request))
        setAskEnd(VanAskEnd::SentNoAnswer);
}

void zem::NiceDriver::abort()
{
    // The library cannot be interrupted: this only cuts the exchange loose, and the request may
    // still reach the network.
    m_exchange.abandon();
}

void zem::NiceDriver::answered(const NiceCall &call)
{
    switch (m_kind) {
    case VanKind::Card:
        setAskEnd(NiceCardTake(call));
        break;
    case VanKind::Money:
        setAskEnd(NiceMoneyTake(call));
        break;
    case VanKind::Supyo:
        setAskEnd(NiceSupyoTake(call));
        break;
    case VanKind::Sign:
        // The reply comes without a mark, so "#" is put in front to give NicePadTake the byte
        // positions it counts on. After a failed call the number stays empty and the result 0, as
        // start set them.
        if (call.error.isEmpty() && call.result == 1)
            NicePadTake(u'#' + call.reply);
        break;
    }
    emit finished();
}

void zem::NiceDriver::finishLater()
{
    // The zero delay lets start return before finished() is emitted, and having this object as
    // context drops the timer if the driver is destroyed first.
    QTimer::singleShot(0, this, [this] { emit finished(); });
}
