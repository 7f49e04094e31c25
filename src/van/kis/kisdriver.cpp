/*
 * Carries a payment request from the global sale fields to the agent control and its reply back
 * into those globals. start() makes a fresh control, the method for the kind fills the numbered
 * properties, and card and barcode payments pass through signatureRule() before they are sent. The
 * control's notification is sorted by m_phase, so the phase must be set before the agent is
 * invoked. Whatever the outcome, finishRequest() emits finished(), except after abort(). The ask
 * end, kept apart from the result, tells whether the request may have reached the agent.
 */
#include "van/kis/kisdriver.h"

#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "sale/customerdisplay.h"
#include "van/common/vantranrec.h"

namespace {

QString kisAmount(Money value)
{
    return CurToStr(value, 0, 0);
}

// Takes only the ASCII digits 0 to 9. Empty text fails, so a reply without a date can never count
// as complete.
bool allDigits(const QString &text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// An approval the sale can keep: an approval number of at most 12 characters and an
// approval date of 6 to 14 digits (at least 8 when the first 8 are taken).
bool approvalComplete(const QString &number, const QString &date, qint32 minDate)
{
    // The date 250131 passes with a minDate of 6 but fails with 8, the limit for barcode payments,
    // whose reader keeps the first eight digits.
    return !number.isEmpty() && number.size() <= 12 && allDigits(date) && date.size() >= minDate
        && date.size() <= 14;
}

} // namespace

void zem::LoadKisSetup()
{
    const QHash<QString, QString> stored = readSetupSection(SetupApplication, SetupSection);
    const auto read = [&stored](const char *key) { return stored.value(QLatin1String(key)); };
    const QString host = read("gsSetKisHost");
    gsSetKisHost = host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
    const qint32 port = StrToLng(read("giSetKisPort"));
    // The range keeps the later casts to quint16 exact: 70000 would not fit and becomes 1515, as
    // do zero and negative values.
    giSetKisPort = port > 0 && port < 65536 ? port : 1515;
    const QString pad = read("gsSetSignPadStandIn").toLower();
    gsSetSignPadStandIn = pad.isEmpty() ? QStringLiteral("sign") : pad;
    const QString typed = read("gsSetSignPadStandInNo");
    gsSetSignPadStandInNo = typed.isEmpty() ? QStringLiteral("0101234567") : typed;
}

zem::KisDriver::KisDriver() = default;

zem::KisDriver::~KisDriver()
{
    abort();
}

void zem::KisDriver::start(VanKind kind)
{
    m_kind = kind;
    // Stands until an exchange or abort() changes it, so a card request that ends at the sign pad
    // still reads as never sent.
    setAskEnd(VanAskEnd::NotSent);
    m_replyMark.clear();
    m_requestCode.clear();
    // The control of the previous request is kept after finishRequest(); this assignment destroys
    // it along with its connections.
    m_agent = agentFactory ? agentFactory() : std::make_unique<KisAgentLink>();
    connect(m_agent.get(), &KisPosAgent::exchangeDone, this, &KisDriver::exchangeDone);
    connect(m_agent.get(), &KisPosAgent::replyArrived, this, &KisDriver::KisReplyArrived);
    if (kind == VanKind::Card) {
        // What the pad keeps with a signature, as the wait begins.
        m_padCardId = PadCardId();
        m_padTradeId = PadTradeId();
        // The capture on the pad clears the image itself, but the branch of signatureRule() that
        // sends "Y" names the same path without a capture, so an older image has to go here.
        removeSignImage();
    }
    KisRequest();
}

void zem::KisDriver::abort()
{
    // Given up while the request was on its way: it went out once the agent took the
    // connection. A follow-up stands on a request that went out.
    if (m_agent && (m_phase == Phase::Reply || m_phase == Phase::PayReply))
        setAskEnd(m_agent->requestSent() ? VanAskEnd::SentNoAnswer : VanAskEnd::NotSent);
    // Set only after the phase was read above. A second abort(), such as the destructor's, then
    // leaves the ask end alone.
    m_phase = Phase::Idle;
    if (m_capture) {
        // Disconnected first, so that nothing emitted while stopping reaches this driver.
        // deleteLater() keeps the object alive should abort() be reached from one of its own
        // signals; the agent below is let go the same way.
        m_capture->disconnect(this);
        m_capture->abort();
        m_capture.release()->deleteLater();
    }
    if (m_agent) {
        m_agent->disconnect(this);
        m_agent->abort();
        m_agent.release()->deleteLater();
        if (m_kind == VanKind::Card)
            removeSignImage();
    }
}

void zem::KisDriver::KisRequest()
{
    switch (m_kind) {
    case VanKind::Card:
        // Any value but 0 sends the card kind as a barcode payment. KisReadPayReply() writes 1 or
        // 2 back here when an approval names the kind of payment.
        if (giSetVanKaKaoZero == 0)
            cardRequest();
        else
            payRequest();
        break;
    case VanKind::Money:
        moneyRequest();
        break;
    case VanKind::Supyo:
        supyoRequest();
        break;
    case VanKind::Sign:
        // Nothing is sent for this kind: finished() is emitted before start() returns.
        finishRequest();
        break;
    }
}

void zem::KisDriver::set(int id, const QString &value)
{
    m_agent->setValue(id, value);
}

QString zem::KisDriver::reply(int id) const
{
    return StrTrim(m_agent->value(id).toString());
}

// Shared by card and cash-receipt requests. A cancel with total -11000 and tax -1000 sends 11000
// and 1000, the original approval number and the last six characters of its date, so 20250131 goes
// out as 250131. A sale writes 8 and 9 empty.
void zem::KisDriver::setAmounts(
    bool cancel, Money total, Money tax, const QString &originalNo, const QString &originalDate)
{
    // A cancel carries negative amounts; the agent takes them positive.
    set(5, kisAmount(cancel ? -total : total));
    set(6, kisAmount(cancel ? -tax : tax));
    set(9, cancel ? originalNo : QString());
    set(8, cancel ? StrRight(originalDate, 6) : QString());
}

void zem::KisDriver::cardRequest()
{
    // Must come before the properties are set, because 33 clears the request as well as the reply.
    m_agent->invoke(33);
    m_requestCode = giVanCardCancel == 0 ? QStringLiteral("D1") : QStringLiteral("D2");
    setAmounts(giVanCardCancel != 0, giSetVanCardHab, giSetVanCardBuga, giSetVanCardOrgCmitNo,
        giSetVanCardOrgCmitDate);
    set(36, QString());
    set(4, LngFmt2(giSetVanCardHalbu, 0));
    set(7, QStringLiteral("0"));
    // The sending is handed over as a function because the signature may arrive much later, from
    // the pad's signal. The phase becomes Reply only at that moment, so an abort() during the
    // signature does not ask the control whether anything was sent.
    signatureRule([this] {
        m_phase = Phase::Reply;
        KisSend(gsSetKisHost, quint16(giSetKisPort), m_requestCode);
    });
}

void zem::KisDriver::payRequest()
{
    m_agent->invoke(33);
    // Operation 137 is invoked directly and not through KisSend(), so host, port and property 3
    // have to be filled here.
    m_agent->setValue(1, gsSetKisHost);
    m_agent->setValue(2, qint32(giSetKisPort));
    set(3, QStringLiteral("EP"));
    m_requestCode = QStringLiteral("EP");
    // Both directions carry the barcode. The cancel adds the original approval, with up to eight
    // characters of its date where setAmounts() sends six: 20250131 stays whole.
    if (giVanCardCancel == 0) {
        set(124, QStringLiteral("AC"));
        set(5, kisAmount(giSetVanCardHab));
        set(6, kisAmount(giSetVanCardBuga));
        set(61, giSetVanKakaoZeroBar);
    } else {
        set(124, QStringLiteral("RR"));
        set(5, kisAmount(-giSetVanCardHab));
        set(6, kisAmount(-giSetVanCardBuga));
        set(61, giSetVanKakaoZeroBar);
        set(8, StrRight(giSetVanCardOrgCmitDate, 8));
        set(9, giSetVanCardOrgCmitNo);
    }
    set(4, LngFmt2(giSetVanCardHalbu, 0));
    set(7, QStringLiteral("0"));
    // The phase is PayReply here because 137 is answered by replyArrived(), which
    // KisReplyArrived() ignores in any other phase.
    signatureRule([this] {
        m_replyMark.clear();
        m_phase = Phase::PayReply;
        m_agent->invoke(137);
    });
}

void zem::KisDriver::moneyRequest()
{
    m_agent->invoke(33);
    m_requestCode = giVanMoneyCancel == 0 ? QStringLiteral("CC") : QStringLiteral("CR");
    setAmounts(giVanMoneyCancel != 0, giSetVanMoneyHab, giSetVanMoneyBuga, giSetVanMoneyOrgCmitNo,
        giSetVanMoneyOrgCmitDate);
    set(36, giSetVanMoneyNo);
    set(4, giSetVanMoneySaupChk == 0 ? QStringLiteral("00") : QStringLiteral("01"));
    set(7, QStringLiteral("0"));
    set(37, QStringLiteral("N"));
    set(38, QString());
    // Set before sending, since exchangeDone() drops a notification that finds the phase still
    // Idle.
    m_phase = Phase::Reply;
    KisSend(gsSetKisHost, quint16(giSetKisPort), m_requestCode);
}

void zem::KisDriver::supyoRequest()
{
    static const char *const faceCodes[] = {"13", "14", "15", "16"};
    static const char *const faceAmounts[] = {"100000", "300000", "500000", "1000000"};
    m_requestCode = QStringLiteral("C1");
    set(40, giSetVanSupyoNo);
    set(41, giSetVanSupyoDate);
    QString face;
    QString value;
    // For kind 1 the choice giSetVanSupyoKwn picks from both tables: 3 gives code 15 and 500000. A
    // choice outside 1 to 4 leaves code and amount empty. The other kinds send code 19 with the
    // amount from the block.
    if (giSetVanSupyoGbn == 1) {
        if (giSetVanSupyoKwn >= 1 && giSetVanSupyoKwn <= 4) {
            face = QLatin1String(faceCodes[giSetVanSupyoKwn - 1]);
            value = QLatin1String(faceAmounts[giSetVanSupyoKwn - 1]);
        }
    } else {
        face = QStringLiteral("19");
        value = kisAmount(giSetVanSupyoHab);
    }
    set(42, face);
    set(5, value);
    set(43, giSetVanSupyoKyeja);
    m_phase = Phase::Reply;
    KisSend(gsSetKisHost, quint16(giSetKisPort), m_requestCode);
}

// Settles properties 37 and 38, then calls then() to send the request. Three of the four branches
// do so at once; the last starts the pad and returns, and the capture's finished signal carries
// on. The lambda therefore holds copies of then, signImage and spare, as this call has long ended
// by that time.
void zem::KisDriver::signatureRule(std::function<void()> then)
{
    const QString signImage = homeFilePath(KisSignFile);
    // Used when the pad is switched off and when it reports an error: the request goes out without
    // a fresh signature, naming sign0.bmp only if giSetSign0 is 1.
    const auto spare = [this] {
        set(37, QStringLiteral("N"));
        set(38, giSetSign0 == 1 ? homeFilePath(QStringLiteral("sign0.bmp")) : QString());
    };
    if (SignAsk != 1) {
        set(37, QStringLiteral("N"));
        set(38, QString());
    } else if (SelectSignOnOff != 0) {
        spare();
    } else if (giSetVanDan == 0 || giSetVanDan == 1) {
        set(37, QStringLiteral("Y"));
        set(38, signImage);
    } else {
        m_phase = Phase::Signature;
        m_capture = std::make_unique<KisSignCapture>();
        connect(m_capture.get(), &KisSignCapture::finished, this,
            [this, then, signImage, spare](qint32 state) {
                // The capture is still emitting finished, so it may not be deleted on the spot.
                // Releasing it first also means that an abort() reached from the steps below finds
                // no capture.
                m_capture.release()->deleteLater();
                if (state == 1) {
                    set(37, QStringLiteral("N"));
                    set(38, signImage);
                } else if (state == 2) {
                    spare();
                } else {
                    // State 3 is the capture's deadline. The card request ends here as timed out,
                    // and the return keeps then() from sending it after finished() has gone out.
                    vanSetTimedOut(VanKind::Card);
                    giSetVanCardMsg3 = QStringLiteral("사인패드 응답없음");
                    finishRequest();
                    return;
                }
                then();
            });
        m_capture->start(m_padCardId, m_padTradeId);
        return;
    }
    then();
}

qint16 zem::KisDriver::KisSend(const QString &host, quint16 port, const QString &code)
{
    m_agent->setValue(1, host);
    m_agent->setValue(2, port);
    set(3, code);
    return qint16(m_agent->invoke(34));
}

qint16 zem::KisDriver::KisSendInEvent(const QString &host, quint16 port, const QString &code)
{
    m_agent->setValue(1, host);
    m_agent->setValue(2, port);
    set(3, code);
    return qint16(m_agent->invoke(47));
}

// In phase Reply this is the answer to the request itself, in FollowUp the answer to the RI
// request after it. The other phases ignore it; a barcode payment is answered through
// KisReplyArrived().
void zem::KisDriver::exchangeDone()
{
    switch (m_phase) {
    case Phase::Reply:
        KisReadReply(false);
        break;
    case Phase::FollowUp:
        // The follow-up's own outcome is not read: the request keeps its end.
        m_agent->invoke(33);
        finishRequest();
        break;
    default:
        break;
    }
}

void zem::KisDriver::KisReplyArrived()
{
    if (m_phase != Phase::PayReply)
        return;
    m_replyMark = QStringLiteral("응답");
    KisReadPayReply();
}

void zem::KisDriver::exchangeOutcome(VanKind kind, qint32 rc)
{
    // A decline until the reply says otherwise; an error of the exchange by its number.
    vanSetResult(kind, 2);
    // Zero says only that the reply can be read, so a decline counts as answered too. For an error
    // the control decides whether the request may have reached the agent.
    if (rc == 0)
        setAskEnd(VanAskEnd::Answered);
    else
        setAskEnd(m_agent->requestSent() ? VanAskEnd::SentNoAnswer : VanAskEnd::NotSent);
    // -9 is put down as a timeout. Any other number goes into the lines with its text, for example
    // -30 as the code; for 0 the readers replace these lines with the reply's own.
    if (rc == -9)
        vanSetTimedOut(kind);
    else
        vanSetLines(kind, QString::number(rc), VanErrMsg(QString::number(rc)), QString());
}

// Serves both readers and must run before operation 33 clears the reply. The date is passed in
// because a card reply keeps property 21 whole and a barcode reply only its first eight
// characters. The card number is masked before it enters the block.
void zem::KisDriver::takeCardApproval(const QString &approvalDate)
{
    giSetVanCardDanID = reply(11);
    giSetVanCardBalName = reply(27);
    giSetVanCardComNo = reply(24);
    giSetVanCardComName = reply(25);
    giSetVanCardNo = maskCardNumber(reply(14));
    giSetVanCardGamyNo = reply(28);
    giSetVanCardCmitNo = reply(20);
    giSetVanCardCmitDate = approvalDate;
}

void zem::KisDriver::KisReadReply(bool inEvent)
{
    // With KisAgentLink a reply lacking property 3 gives back the code that was sent, such as D1,
    // because value() falls back to the request.
    const QString kind = reply(3);
    const qint32 rc = StrToLng(reply(30));
    exchangeOutcome(m_kind, rc);
    bool followUp = false;
    if (rc == 0) {
        const QString code = reply(12);
        vanSetLines(m_kind, code, reply(31), reply(32));
        const bool approved = kind != QLatin1String("ST") && kind != QLatin1String("RI")
            && code == QLatin1String("0000");
        // Cheque inquiries skip this test, as no approval number or date is taken from their
        // reply.
        if (approved && m_kind != VanKind::Supyo && !approvalComplete(reply(20), reply(21), 6)) {
            vanLogUnusedApproval(m_kind, QStringLiteral("응답전문오류"), reply(14), reply(20),
                reply(21), kisAmount(m_kind == VanKind::Card ? giSetVanCardHab : giSetVanMoneyHab));
            vanSetUnreadable(m_kind);
            // The agent answered 0000, so an approval may exist although the sale cannot keep it.
            // The end goes back from Answered, so that this does not pass for a plain decline.
            setAskEnd(VanAskEnd::SentNoAnswer);
        } else if (approved) {
            vanSetResult(m_kind, 1);
            if (m_kind == VanKind::Card) {
                takeCardApproval(reply(21));
            } else if (m_kind == VanKind::Money) {
                giSetVanMoneyDanID = reply(11);
                // A number given with the request is kept; the one in the reply only fills an
                // empty field.
                if (giSetVanMoneyNo.isEmpty())
                    giSetVanMoneyNo = reply(14);
                giSetVanMoneyCmitNo = reply(20);
                giSetVanMoneyCmitDate = reply(21);
            }
        } else if (code == QLatin1String("77FB")) {
            // The follow-up's own outcome is not read: the request may have gone through.
            followUp = true;
            setAskEnd(VanAskEnd::SentNoAnswer);
        } else if (kind == QLatin1String("ST") || kind == QLatin1String("RI")) {
            // A reply that is no approval and no decline says nothing of the request.
            setAskEnd(VanAskEnd::SentNoAnswer);
        }
    }
    if (followUp) {
        // RI runs on the same control without operation 33 before it, so the other request
        // properties are still held. Result 2 and the lines with 77FB, written above, stay as the
        // outcome, and finished() waits for the follow-up to end.
        m_phase = Phase::FollowUp;
        if (inEvent)
            KisSendInEvent(gsSetKisHost, quint16(giSetKisPort), QStringLiteral("RI"));
        else
            KisSend(gsSetKisHost, quint16(giSetKisPort), QStringLiteral("RI"));
        return;
    }
    // Only now, after the last reply() call, may the properties be cleared.
    m_agent->invoke(33);
    finishRequest();
}

void zem::KisDriver::KisReadPayReply()
{
    const qint32 rc = StrToLng(reply(30));
    exchangeOutcome(VanKind::Card, rc);
    if (rc == 0) {
        const QString code = reply(12);
        vanSetLines(VanKind::Card, code, reply(31), reply(32));
        if (code == QLatin1String("0000") && !approvalComplete(reply(20), reply(21), 8)) {
            vanLogUnusedApproval(VanKind::Card, QStringLiteral("응답전문오류"),
                giSetVanKakaoZeroBar, reply(20), reply(21), kisAmount(giSetVanCardHab));
            vanSetUnreadable(VanKind::Card);
            setAskEnd(VanAskEnd::SentNoAnswer);
        } else if (code == QLatin1String("0000")) {
            giVanCardResult = 1;
            // A date and time such as 20250131093000 is kept as 20250131.
            takeCardApproval(StrLeft(reply(21), 8));
            const QString payKind = reply(195);
            // Replaces the card company and number that takeCardApproval() has just stored. With
            // "1" in property 225 and barcode 123456789012345678 the number becomes
            // K1123456789012, and the name ends with that mark and the discount. ZRP gives
            // Z123456789012 and no discount. Any other value leaves the stored fields as they are.
            if (payKind == QLatin1String("KKO")) {
                giSetVanKaKaoZero = 1;
                giSetVanCardComNo = QStringLiteral("3900");
                giSetVanCardComName = QStringLiteral("카카오[") + StrLeftB(reply(25), 10) + u']';
                giSetVanKakaoZeroSelt = StrLeft(reply(225), 1);
                giSetVanKakaoZeroDc = StrToCur(reply(44));
                giSetVanCardComName
                    += u'(' + giSetVanKakaoZeroSelt + u':' + kisAmount(giSetVanKakaoZeroDc) + u')';
                giSetVanCardNo = u'K' + giSetVanKakaoZeroSelt + StrLeft(giSetVanKakaoZeroBar, 12);
            } else if (payKind == QLatin1String("ZRP")) {
                giSetVanKaKaoZero = 2;
                giSetVanCardComNo = QStringLiteral("7700");
                giSetVanCardComName = QStringLiteral("제로[") + StrLeftB(reply(25), 10) + u']';
                giSetVanCardNo = u'Z' + StrLeft(giSetVanKakaoZeroBar, 12);
            }
        }
    }
    m_agent->invoke(33);
    finishRequest();
}

void zem::KisDriver::finishRequest()
{
    // Idle before the signal, so that a later abort() does not change the ask end of a request
    // already finished. The image goes too, whether the card was approved or not.
    m_phase = Phase::Idle;
    if (m_kind == VanKind::Card)
        removeSignImage();
    emit finished();
}
