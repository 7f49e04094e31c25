/*
 * Runs one payment request at a time as a chain of steps over the control, each step handing its
 * continuation to the next. start makes a fresh control and SmartroRequest picks the chain by
 * kind: a card request passes the signature step before its exchange, while a Kakao Pay approval
 * first makes an inquiry and pauses. m_phase decides which notifications count, and an empty
 * SmtReplyCode means the exchange is still waiting. Input and results travel through the shared
 * giVan and giSetVan globals. The chain ends in finishRequest, which emits finished; abort ends it
 * without that signal.
 */
#include "van/smartro/smartrodriver.h"

#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "sale/customerdisplay.h"
#include "van/common/vantranrec.h"

#include <algorithm>

namespace {

using Fields = zem::SmartroDriver::Fields;

const QString Approval = QStringLiteral("010101");
const QString Cancel = QStringLiteral("210101");
// Also serves as a marker: while SmtRequestCode holds this code, the reply handlers read no
// approval and paymentEnd records nothing.
const QString KeyRequest = QStringLiteral("5201");
const QString SpareImage = QStringLiteral("sign0.bmp");
constexpr int ExchangeArgument = 30;

QString smartroAmount(Money value)
{
    return CurToStr(value, 0, 0);
}

QString amount12(Money value)
{
    // Pads on the left by cutting the last 12 characters from zeros plus amount: "1500" becomes
    // "000000001500".
    return StrRight(QStringLiteral("000000000000") + smartroAmount(value), 12);
}

QString instalment()
{
    return LngFmt2(giSetVanCardHalbu, 0);
}

// An approval the sale can keep and cancel later: an approval number of at most 12
// characters and an approval date of 6 to 14 digits.
bool keepable(const QString &number, const QString &date)
{
    // Accepts ASCII digits only. An empty date passes this test, as there is no character to fail
    // it, and is refused by the length check below.
    const bool digits
        = std::all_of(date.begin(), date.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return !number.isEmpty() && number.size() <= 12 && digits && date.size() >= 6
        && date.size() <= 14;
}

} // namespace

zem::SmartroDriver::SmartroDriver()
{
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &SmartroDriver::kakaoApproval);
}

zem::SmartroDriver::~SmartroDriver()
{
    // Ends a running exchange and hands the control and the pad capture to deferred deletion.
    // Inside a destructor the call resolves to this class's own abort.
    abort();
}

// ---- request fields -------------------------------------------------------------------

Fields zem::SmartroDriver::cardFields()
{
    // Builds the fields for a plain card or Zero Pay request; Kakao Pay has its own builders. It
    // reads the globals at the moment of the call, which is after the signature step, so they must
    // stay unchanged until then.
    const bool cancel = giVanCardCancel != 0;
    const bool zero = giSetVanKaKaoZero == 2;
    Fields fields {{1, cancel ? QStringLiteral("2101") : QStringLiteral("0101")},
        {2, zero ? QStringLiteral("55") : QStringLiteral("01")}};
    if (zero && !cancel) {
        // The dashes are removed for sending, but the "3-" test needs the barcode as it was read.
        // "3-12-34" goes out as "86025ZERO31234", and a barcode with another start gets the ZEROB
        // form.
        const QString barcode = QString(giSetVanKakaoZeroBar).remove(u'-');
        fields.append({10,
            giSetVanKakaoZeroBar.startsWith(QLatin1String("3-"))
                ? QStringLiteral("86025ZERO") + barcode
                : QStringLiteral("86029ZEROB") + barcode});
    } else if (zero) {
        // A Zero Pay cancel carries no barcode: the last six characters of the original approval
        // date and the original approval number identify the payment.
        fields.append({10,
            QStringLiteral("86020ZERO") + StrRight(giSetVanCardOrgCmitDate, 6)
                + giSetVanCardOrgCmitNo});
    }
    // A cancel turns the sign round, so a stored amount of -5000 is sent as 5000. The tax amount
    // in field 4 follows the same rule.
    fields.append({3, smartroAmount(cancel ? -giSetVanCardHab : giSetVanCardHab)});
    fields.append({4, smartroAmount(cancel ? -giSetVanCardBuga : giSetVanCardBuga)});
    fields.append({12, cancel ? giSetVanCardOrgCmitNo : QString()});
    fields.append({13, cancel ? StrRight(giSetVanCardOrgCmitDate, 8) : QString()});
    fields.append({6, instalment()});
    fields.append({5, QStringLiteral("0")});
    return fields;
}

Fields zem::SmartroDriver::kakaoInquiryFields()
{
    // The three digits after "84" in field 10 equal the length of what follows them: here 023 is
    // 11 characters of KAKAOREQ001 plus the 12 of the amount. Keep the two in step when changing
    // the layout.
    return {{1, QStringLiteral("4101")}, {2, QStringLiteral("02")}, {6, instalment()},
        {3, smartroAmount(giSetVanCardHab)}, {4, smartroAmount(giSetVanCardBuga)}, {5, QStringLiteral("0")},
        {70, u'B' + giSetVanKakaoZeroBar},
        {10, QStringLiteral("84023KAKAOREQ001") + amount12(giSetVanCardHab)}};
}

Fields zem::SmartroDriver::kakaoApprovalFields()
{
    // Needs the values that kakaoApproval takes from the inquiry reply: the payment kind, the two
    // saved pieces and the number in giSetVanCardCmitNo. With a kind other than "C" or "M" no
    // field 10 is added.
    Fields fields {{1, QStringLiteral("4101")}, {2, QStringLiteral("02")},
        {3, smartroAmount(giSetVanCardHab)}, {4, smartroAmount(giSetVanCardBuga)},
        {70, u'B' + giSetVanKakaoZeroBar}, {6, instalment()}, {5, QStringLiteral("0")}};
    const QString zeros = QStringLiteral("000000000000");
    if (giSetVanKakaoZeroSelt == QLatin1String("C")) {
        // The padding keeps each piece at a fixed width, so a short value does not shift the next
        // one: 11 + 12 + 37 + 16 + 12 = 88, the 088 in the prefix. The "M" form adds up in the
        // same way: 11 + 12 + 12 + 12 = 47.
        fields.append({10,
            QStringLiteral("84088KAKAOREQ002") + zeros + StrPadR(gsVanKakaoInq1, 37)
                + StrPadR(gsVanKakaoInq2, 16) + StrPadR(giSetVanCardCmitNo, 12)});
    } else if (giSetVanKakaoZeroSelt == QLatin1String("M")) {
        fields.append({10,
            QStringLiteral("84047KAKAOREQ003") + zeros + StrPadR(giSetVanCardCmitNo, 12) + zeros});
    }
    return fields;
}

Fields zem::SmartroDriver::kakaoCancelFields()
{
    return {{1, QStringLiteral("4201")}, {2, QStringLiteral("02")}, {3, smartroAmount(-giSetVanCardHab)},
        {4, smartroAmount(-giSetVanCardBuga)}, {12, giSetVanCardOrgCmitNo},
        {13, StrRight(giSetVanCardOrgCmitDate, 8)}, {70, u'B' + giSetVanKakaoZeroBar},
        {10, QStringLiteral("84012KAKAOREQ004") + giSetVanKakaoZeroSelt}, {6, instalment()},
        {5, QStringLiteral("0")}};
}

Fields zem::SmartroDriver::moneyFields()
{
    const bool cancel = giVanMoneyCancel != 0;
    const bool typed = !giSetVanMoneyNo.isEmpty();
    // Field 1 joins two choices, approval or cancel and typed number or not: a cancel with a typed
    // number gives "2111", an approval without one "0101". Field 68 is added only for a typed
    // number.
    Fields fields {{1,
                       QString(cancel ? QStringLiteral("21") : QStringLiteral("01"))
                           + (typed ? QStringLiteral("11") : QStringLiteral("01"))},
        {2, QStringLiteral("02")}, {9, typed ? QStringLiteral("3") : QStringLiteral("1")}};
    if (typed)
        fields.append({68, giSetVanMoneyNo});
    fields.append({3, smartroAmount(cancel ? -giSetVanMoneyHab : giSetVanMoneyHab)});
    fields.append({4, smartroAmount(cancel ? -giSetVanMoneyBuga : giSetVanMoneyBuga)});
    fields.append({14, cancel ? QString::number(giSetVanMoneyCancelChk + 1) : QString()});
    fields.append({12, cancel ? giSetVanMoneyOrgCmitNo : QString()});
    fields.append({13, cancel ? StrRight(giSetVanMoneyOrgCmitDate, 8) : QString()});
    fields.append({6, giSetVanMoneySaupChk == 0 ? QStringLiteral("03") : QStringLiteral("13")});
    return fields;
}

Fields zem::SmartroDriver::supyoFields()
{
    static const char *const faceCodes[] = {"13", "14", "15", "16"};
    static const char *const faceValues[] = {"100000", "300000", "500000", "1000000"};
    // The kind counts from 1 while the tables count from 0: kind 3 gives "15" and "500000". A kind
    // outside 1 to 4 leaves both fields empty instead of reading past the tables.
    const bool known = giSetVanSupyoKwn >= 1 && giSetVanSupyoKwn <= 4;
    return {{1, QStringLiteral("0401")}, {56, QStringLiteral("00")},
        {57, giSetVanSupyoNo + StrPadR(giSetVanSupyoKyeja, 6)}, {58, giSetVanSupyoDate},
        {59, known ? QString::fromLatin1(faceCodes[giSetVanSupyoKwn - 1]) : QString()},
        {60, known ? QString::fromLatin1(faceValues[giSetVanSupyoKwn - 1]) : QString()}};
}

// ---- the request ----------------------------------------------------------------------

void zem::SmartroDriver::start(VanKind kind)
{
    // Must come first. abort still needs the old m_kind to clear up after the previous request,
    // and it may record how that request ended, which the NotSent below then replaces for the new
    // one.
    abort();
    m_kind = kind;
    setAskEnd(VanAskEnd::NotSent);
    SmtWorkKey.clear();
    SmtKeyIndex.clear();
    SmtRequestCode.clear();
    SmtReplyCode.clear();
    m_inquiry = false;
    m_control = makeSmartroControl();
    connect(m_control.get(), &SmtSndRcvVCAT::replyArrived, this, &SmartroDriver::replied);
    connect(m_control.get(), &SmtSndRcvVCAT::errorArrived, this, &SmartroDriver::failed);
    // Ends a working key fetch; in other phases the signal is ignored. The continuation runs even
    // when the fetch failed, with both key parts left empty, so it has to check them itself.
    connect(m_control.get(), &SmtSndRcvVCAT::exchanged, this, [this](qint16 result) {
        if (m_phase != Phase::Key)
            return;
        SmtWorkKey.clear();
        SmtKeyIndex.clear();
        if (result == 1) {
            const QString keys = field(25);
            // The two parts lie side by side in field 25, counted in bytes: the key takes 43 to 58
            // and the index 59 to 60.
            SmtWorkKey = StrTrim(StrMidB(keys, 43, 16));
            SmtKeyIndex = StrTrim(StrMidB(keys, 59, 2));
        }
        m_phase = Phase::Signature;
        // Taken out of the member before the call, because the continuation may go on to finish
        // the request, and a listener may then start another that stores its own.
        const auto then = std::exchange(m_afterKey, nullptr);
        then();
    });
    if (kind == VanKind::Card) {
        // What the pad keeps with a signature, as the wait begins.
        m_padCardId = PadCardId();
        // Both ids are saved now and handed to the pad capture later, so a change made during the
        // wait does not reach this request.
        m_padTradeId = PadTradeId();
        removeSignImage();
    }
    // May emit finished before start returns, as a Sign request does, so listeners must be
    // connected before start is called.
    SmartroRequest();
}

void zem::SmartroDriver::abort()
{
    // Needs the phase as it was, so it comes before the reset to Idle. An exchange cut short
    // counts as unanswered if the request had gone out and as not sent otherwise. In the other
    // phases the recorded end stays untouched.
    if (m_control && m_phase == Phase::Exchange)
        paymentEnd(m_control->requestSent() ? VanAskEnd::SentNoAnswer : VanAskEnd::NotSent);
    m_phase = Phase::Idle;
    m_pause.stop();
    m_afterExchange = nullptr;
    m_afterKey = nullptr;
    if (m_capture) {
        // Disconnecting first keeps signals raised by the abort from reaching this driver.
        // Deletion is deferred because this may run inside a signal of the very object being
        // dropped. release empties the pointer, so a second abort finds nothing to do.
        m_capture->disconnect(this);
        m_capture->abort();
        m_capture.release()->deleteLater();
    }
    if (m_control) {
        m_control->disconnect(this);
        m_control->abort();
        m_control.release()->deleteLater();
        if (m_kind == VanKind::Card)
            removeSignImage();
    }
}

void zem::SmartroDriver::SmartroRequest()
{
    switch (m_kind) {
    case VanKind::Card:
        // A Kakao Pay approval takes two exchanges, and no signature is asked for until the
        // inquiry has succeeded. A Kakao Pay cancel skips this branch and goes out in one exchange
        // below.
        if (giSetVanKaKaoZero == 1 && giVanCardCancel == 0) {
            m_inquiry = true;
            assemble(Approval, kakaoInquiryFields());
            send([this] { kakaoInquiryDone(); });
            return;
        }
        signatureStep([this] {
            // Kakao Pay approvals have already returned above, so the value 1 here means a cancel.
            const Fields fields = giSetVanKaKaoZero == 1 ? kakaoCancelFields() : cardFields();
            assemble(giVanCardCancel == 0 ? Approval : Cancel, fields + m_signFields);
            send([this] { finishRequest(); });
        });
        return;
    case VanKind::Money:
        assemble(giVanMoneyCancel == 0 ? QStringLiteral("010102") : QStringLiteral("210102"),
            moneyFields());
        send([this] { finishRequest(); });
        return;
    case VanKind::Supyo:
        assemble(QStringLiteral("0401"), supyoFields());
        send([this] { finishRequest(); });
        return;
    case VanKind::Sign:
        finishRequest();
        return;
    }
}

void zem::SmartroDriver::kakaoInquiryDone()
{
    // Cleared before anything else, so that the end of the approval that follows is recorded as
    // the end of the payment.
    m_inquiry = false;
    // A good inquiry reply has set the result to 1, though nothing has been paid yet. Setting it
    // back to 2 keeps an abort or a failure before the approval from looking like a success.
    giVanCardResult = 2;
    if (SmtReplyCode != QLatin1String("00")) {
        finishRequest();
        return;
    }
    // The agent needs a moment between the two; the window keeps running meanwhile.
    m_phase = Phase::Pause;
    // A negative setting counts as no pause. abort stops this timer, so no approval follows a wait
    // that was given up.
    m_pause.start(qMax(0, giSmartroKakaoPauseMs));
}

void zem::SmartroDriver::kakaoApproval()
{
    // kakaoApprovalFields sends this number back, so it must be stored before the fields are
    // built.
    giSetVanCardCmitNo = SmtCmitNo;
    giSetVanCardMsg3 = SmtReplyNote;
    const QString note = SmtReplyNote;
    // The note is cut at fixed places that join without gaps: the kind at 12, the discount at 13
    // to 24, and the two pieces to send back at 25 to 61 and 62 to 77.
    giSetVanKakaoZeroSelt = StrMid(note, 12, 1);
    giSetVanKakaoZeroDc = StrToCur(StrMid(note, 13, 12));
    gsVanKakaoInq1 = StrMid(note, 25, 37);
    gsVanKakaoInq2 = StrMid(note, 62, 16);
    signatureStep([this] {
        assemble(Approval, kakaoApprovalFields() + m_signFields);
        send([this] { finishRequest(); });
    });
}

// Leaves the signature part of the request in m_signFields and then calls then, at once or after
// the pad and the key fetch have answered. Field 9 starts as "1" for a request without an image;
// the branches below replace it where needed. If a step fails, then is not called and the request
// finishes instead.
void zem::SmartroDriver::signatureStep(std::function<void()> then)
{
    m_phase = Phase::Signature;
    m_signFields = {{9, QStringLiteral("1")}};
    // Stands in for a captured signature. When giSetSign0 is not 1 the request goes on without an
    // image and keeps field 9 at "1".
    const auto spare = [this](std::function<void()> next) {
        if (giSetSign0 == 1)
            withImage(SpareImage, std::move(next));
        else
            next();
    };
    if (SignAsk != 1) {
        then();
    } else if (SelectSignOnOff == 0 && (giSetVanDan == 0 || giSetVanDan == 1)) {
        m_signFields = {{9, QStringLiteral("2")}};
        then();
    } else if (SelectSignOnOff == 0) {
        m_capture = std::make_unique<KisSignCapture>();
        connect(
            m_capture.get(), &KisSignCapture::finished, this, [this, then, spare](qint32 state) {
                // The capture is still inside its own signal here, so it may not be deleted at
                // once. Releasing it also tells abort that no capture is running.
                m_capture.release()->deleteLater();
                if (state == 1) {
                    withImage(KisSignFile, then);
                } else if (state == 2) {
                    spare(then);
                } else {
                    vanSetTimedOut(VanKind::Card);
                    giSetVanCardMsg3 = QStringLiteral("사인패드 응답없음");
                    finishRequest();
                }
            });
        m_capture->start(m_padCardId, m_padTradeId);
    } else {
        spare(std::move(then));
    }
}

void zem::SmartroDriver::withImage(const QString &name, std::function<void()> then)
{
    m_signFields = {{9, QStringLiteral("4")}};
    // start empties both parts, so a key never carries over from an earlier request. Without both
    // of them the image cannot be encrypted and the request stops with a message.
    if (!SmtWorkKey.isEmpty() && !SmtKeyIndex.isEmpty()) {
        encryptImage(name, std::move(then));
        return;
    }
    SmartroKeyFetch([this, name, then] {
        if (SmtWorkKey.isEmpty() || SmtKeyIndex.isEmpty())
            stopWithMessage(QStringLiteral("* 워킹키&인덱스받기 오류 발생 !"));
        else
            encryptImage(name, then);
    });
}

void zem::SmartroDriver::encryptImage(const QString &name, std::function<void()> then)
{
    // The last two arguments are passed empty and filled in by the control. They go out crosswise:
    // index 4 into field 68 and index 3 into field 69.
    QVariantList arguments {SmtWorkKey, SmtKeyIndex, name, QString(), QString()};
    if (m_control->invoke(6, arguments).toInt() <= 0) {
        stopWithMessage(QStringLiteral("* 서명 암호화 오류 발생 !"));
        return;
    }
    m_signFields.append({68, arguments.value(4).toString()});
    m_signFields.append({69, arguments.value(3).toString()});
    then();
}

void zem::SmartroDriver::SmartroKeyFetch(std::function<void()> then)
{
    SmtRequestCode = KeyRequest;
    QVariantList none;
    m_control->invoke(2, none);
    setField(1, KeyRequest);
    // Phase and continuation are set before the call, so that a notification arriving during it
    // already finds them. The later assemble replaces both the key request's code and its field.
    m_phase = Phase::Key;
    m_afterKey = std::move(then);
    QVariantList arguments {gsSetSmartroHost, qint32(giSetSmartroPort), ExchangeArgument};
    m_control->invoke(1, arguments);
}

void zem::SmartroDriver::stopWithMessage(const QString &text)
{
    // No request goes out; the result stays as it was.
    // Told from inside the card wait, which the box must not hold up.
    CashierNotifier::post({.text = text, .title = QStringLiteral("확인"), .later = true});
    finishRequest();
}

void zem::SmartroDriver::assemble(const QString &code, const Fields &fields)
{
    SmtRequestCode = code;
    QVariantList none;
    m_control->invoke(2, none);
    for (const auto &[number, value] : fields)
        setField(number, value);
}

void zem::SmartroDriver::send(std::function<void()> then)
{
    // Must be empty before the exchange: the reply handlers fill it only when it is empty, and
    // exchangeEnded takes any text in it as the sign that the answer is in.
    SmtReplyCode.clear();
    m_afterExchange = std::move(then);
    m_phase = Phase::Exchange;
    QVariantList arguments {gsSetSmartroHost, qint32(giSetSmartroPort), ExchangeArgument};
    m_control->invoke(5, arguments);
}

QString zem::SmartroDriver::field(int number) const
{
    QVariantList arguments {qint16(1), qint16(number)};
    return m_control->invoke(4, arguments).toString();
}

void zem::SmartroDriver::setField(int number, const QString &value)
{
    QVariantList arguments {qint16(number), value};
    m_control->invoke(3, arguments);
}

// ---- notifications --------------------------------------------------------------------

void zem::SmartroDriver::replied()
{
    // A stray notification outside an exchange changes nothing.
    if (m_phase != Phase::Exchange && m_phase != Phase::Key)
        return;
    // During a key fetch the handler only sets the result to 2. exchangeEnded then returns at
    // once, because the exchanged signal is what carries the chain on.
    switch (m_kind) {
    case VanKind::Card:
        SmartroCardReply();
        break;
    case VanKind::Money:
        SmartroMoneyReply();
        break;
    case VanKind::Supyo:
        SmartroSupyoReply();
        break;
    case VanKind::Sign:
        break;
    }
    exchangeEnded();
}

void zem::SmartroDriver::failed()
{
    // A failed key fetch is left to the exchanged signal, whose result is then not 1, so errors
    // count only during an exchange.
    if (m_phase != Phase::Exchange)
        return;
    switch (m_kind) {
    case VanKind::Card:
        SmartroCardError();
        break;
    case VanKind::Money:
        SmartroMoneyError();
        break;
    case VanKind::Supyo:
        SmartroSupyoError();
        break;
    case VanKind::Sign:
        break;
    }
    exchangeEnded();
}

void zem::SmartroDriver::exchangeEnded()
{
    if (m_phase != Phase::Exchange || SmtReplyCode.isEmpty())
        return;
    // Phase and continuation are cleared before the call, since the continuation may set a new
    // phase, start the pause or lead to another request.
    m_phase = Phase::Idle;
    const auto then = std::exchange(m_afterExchange, nullptr);
    if (then)
        then();
}

void zem::SmartroDriver::paymentEnd(VanAskEnd end)
{
    // A Kakao Pay inquiry or a working key moves no money: the payment is not out yet.
    if (!m_inquiry && SmtRequestCode != KeyRequest)
        setAskEnd(end);
}

bool zem::SmartroDriver::readReply(VanKind kind)
{
    vanSetResult(kind, 2);
    const QString code = field(17);
    if (StrTrim(code).isEmpty()) {
        // No code at all: a decline that ends the wait.
        vanSetUnreadable(kind);
        // Any text will do as long as it is not empty. With an empty code exchangeEnded would keep
        // waiting and the request would not finish.
        SmtReplyCode = QStringLiteral("?");
        paymentEnd(VanAskEnd::SentNoAnswer);
        return false;
    }
    // Recorded for a decline as well, because the network did answer. The callers change it back
    // to SentNoAnswer if an approval turns out not to be keepable.
    paymentEnd(VanAskEnd::Answered);
    vanSetLines(kind, StrTrim(code), StrTrim(field(18)), QString());
    return code == QLatin1String("00");
}

void zem::SmartroDriver::SmartroCardReply()
{
    if (SmtRequestCode == KeyRequest) {
        giVanCardResult = 2;
        return;
    }
    const QString code = field(17);
    if (readReply(VanKind::Card)) {
        const QString approvalNo = StrTrim(field(8));
        const QString approvalDate = StrTrim(field(9));
        // An inquiry is exempt, as it is no approval to keep. For a payment, an approval that
        // could not be cancelled later is logged and treated as unreadable, although its code was
        // "00".
        if (!m_inquiry && !keepable(approvalNo, approvalDate)) {
            vanLogUnusedApproval(VanKind::Card, QStringLiteral("응답전문오류"), StrTrim(field(3)),
                approvalNo, approvalDate, smartroAmount(giSetVanCardHab));
            vanSetUnreadable(VanKind::Card);
            paymentEnd(VanAskEnd::SentNoAnswer);
        } else {
            giVanCardResult = 1;
            giSetVanCardMsg3 = StrTrim(field(20));
            giSetVanCardDanID = StrTrim(field(13));
            giSetVanCardBalName = StrTrim(StrMid(field(14), 5, 0));
            giSetVanCardComNo = StrTrim(StrLeft(field(15), 4));
            giSetVanCardComName = StrTrim(StrMid(field(15), 5, 0));
            giSetVanCardNo = maskCardNumber(StrTrim(field(3)));
            giSetVanCardGamyNo = StrTrim(field(12));
            giSetVanCardCmitNo = approvalNo;
            giSetVanCardCmitDate = approvalDate;
            // Replaces the card details just stored. With name ABCDE, kind C and discount 500 the
            // name becomes 카카오[ABCDE](C:500), or 카카오[ABCDE](C:?) for a cancel, and the card number
            // becomes K, the kind and the first 12 characters of the barcode.
            if (giSetVanKaKaoZero == 1) {
                giSetVanCardComNo = QStringLiteral("3900");
                giSetVanCardComName = QStringLiteral("카카오[") + StrLeftB(giSetVanCardComName, 10)
                    + QStringLiteral("](") + giSetVanKakaoZeroSelt
                    + (giVanCardCancel == 0 ? u':' + smartroAmount(giSetVanKakaoZeroDc) + u')'
                                            : QStringLiteral(":?)"));
                giSetVanCardNo = u'K' + giSetVanKakaoZeroSelt + StrLeft(giSetVanKakaoZeroBar, 12);
            } else if (giSetVanKaKaoZero == 2) {
                giSetVanCardComNo = QStringLiteral("7700");
                giSetVanCardComName
                    = QStringLiteral("제로[") + StrLeftB(giSetVanCardComName, 10) + u']';
                giSetVanCardNo = u'Z' + StrLeft(giSetVanKakaoZeroBar, 12);
            }
        }
    }
    // Kept apart from the sale's globals because kakaoApproval reads both once the pause is over.
    SmtCmitNo = StrTrim(field(8));
    SmtReplyNote = StrTrim(field(20));
    if (SmtReplyCode.isEmpty())
        SmtReplyCode = StrTrim(code);
}

void zem::SmartroDriver::SmartroMoneyReply()
{
    if (SmtRequestCode == KeyRequest) {
        giVanMoneyResult = 2;
        return;
    }
    const QString code = field(17);
    if (readReply(VanKind::Money)) {
        const QString approvalNo = StrTrim(field(8));
        const QString approvalDate = StrTrim(field(9));
        if (!keepable(approvalNo, approvalDate)) {
            vanLogUnusedApproval(VanKind::Money, QStringLiteral("응답전문오류"), QString(),
                approvalNo, approvalDate, smartroAmount(giSetVanMoneyHab));
            vanSetUnreadable(VanKind::Money);
            paymentEnd(VanAskEnd::SentNoAnswer);
        } else {
            giVanMoneyResult = 1;
            giSetVanMoneyMsg3 = StrTrim(field(20));
            giSetVanMoneyDanID = StrTrim(field(13));
            // A number typed by the cashier is kept; the one in the reply is used only when none
            // was typed.
            if (giSetVanMoneyNo.isEmpty())
                giSetVanMoneyNo = StrTrim(field(3));
            giSetVanMoneyCmitNo = approvalNo;
            giSetVanMoneyCmitDate = approvalDate;
        }
    }
    if (SmtReplyCode.isEmpty())
        SmtReplyCode = StrTrim(code);
}

void zem::SmartroDriver::SmartroSupyoReply()
{
    if (SmtRequestCode == KeyRequest) {
        giVanSupyoResult = 2;
        return;
    }
    const QString code = field(17);
    if (readReply(VanKind::Supyo)) {
        giVanSupyoResult = 1;
        giSetVanSupyoMsg3 = StrTrim(field(20));
    }
    if (SmtReplyCode.isEmpty())
        SmtReplyCode = StrTrim(code);
}

void zem::SmartroDriver::readError(VanKind kind)
{
    QVariantList none;
    const qint16 code = qint16(m_control->invoke(7, none).toInt());
    const QString text = LngToStr(code, 0, 0);
    vanSetResult(kind, 2);
    vanSetLines(kind, text, VanErrMsg(text), QString());
    // Ends the wait in exchangeEnded. It also differs from "00", so a failed Kakao Pay inquiry
    // finishes the request instead of going on to the approval.
    SmtReplyCode = text;
    // If the request had already left, the network may have processed it, so that case is kept
    // apart from one that was never sent.
    paymentEnd(m_control->requestSent() ? VanAskEnd::SentNoAnswer : VanAskEnd::NotSent);
}

void zem::SmartroDriver::SmartroCardError()
{
    readError(VanKind::Card);
}

void zem::SmartroDriver::SmartroMoneyError()
{
    readError(VanKind::Money);
}

void zem::SmartroDriver::SmartroSupyoError()
{
    readError(VanKind::Supyo);
}

void zem::SmartroDriver::finishRequest()
{
    // Set before finished is emitted, so that a listener calling abort or start does not have the
    // recorded end overwritten as if an exchange were still running. The control itself stays
    // until the next abort.
    m_phase = Phase::Idle;
    m_pause.stop();
    if (m_kind == VanKind::Card)
        removeSignImage();
    emit finished();
}
