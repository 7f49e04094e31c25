/*
 * Turns the payment values in the block into FDK messages, runs them on a worker thread and takes
 * the replies back. FdkDriver::start() picks the message by kind, run() hands it to FdkExchange()
 * and, back on the main thread, passes the outcome to a Take function, which sets the hand-back
 * texts and, on success, may write to the block. handBack() then publishes result and lines and
 * emits finished(). Builders and Take functions share the same globals, so a Kakao Pay inquiry has
 * to be taken before the card message is built.
 */
#include "van/fdk/fdkdriver.h"
#include "foundation/resets.h"

#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "van/common/vantranrec.h"

#include <QHash>

#include <algorithm>

namespace {

using Keys = QList<std::pair<QString, QString>>;

// A key that is not in the table gives nullptr, the default value of the hash, and storeReplies()
// passes over it.
QString *replyField(const QString &key)
{
    static const QHash<QString, QString *> fields {
        {QStringLiteral("프린터출력유무"), &gsFdkPrintYn},
        {QStringLiteral("응답코드"), &gsFdkReplyCode},
        {QStringLiteral("승인번호"), &gsFdkCmitNo},
        {QStringLiteral("승인일자"), &gsFdkCmitDate},
        {QStringLiteral("가맹점번호"), &gsFdkGamyNo},
        {QStringLiteral("DDCFlag"), &gsFdkDdcFlag},
        {QStringLiteral("DDC전표번호"), &gsFdkDdcNo},
        {QStringLiteral("응답메시지1"), &gsFdkReplyMsg1},
        {QStringLiteral("응답메시지2"), &gsFdkReplyMsg2},
        {QStringLiteral("카드명"), &gsFdkCardName},
        {QStringLiteral("발급사코드"), &gsFdkBalCode},
        {QStringLiteral("발급사명"), &gsFdkBalName},
        {QStringLiteral("매입사코드"), &gsFdkComNo},
        {QStringLiteral("매입사명"), &gsFdkComName},
        {QStringLiteral("잔액"), &gsFdkRestAmt},
        {QStringLiteral("Notice"), &gsFdkNotice},
        {QStringLiteral("알림1"), &gsFdkNotify1},
        {QStringLiteral("알림2"), &gsFdkNotify2},
        {QStringLiteral("알림3"), &gsFdkNotify3},
        {QStringLiteral("알림4"), &gsFdkNotify4},
        {QStringLiteral("마스킹카드번호"), &gsFdkMaskCardNo},
        {QStringLiteral("할부"), &gsFdkHalbu},
        {QStringLiteral("거래고유번호"), &gsFdkTranUniqNo},
        {QStringLiteral("카카오구분"), &gsFdkKakaoGbn},
        {QStringLiteral("할인금액"), &gsFdkDcAmt},
    };
    return fields.value(key);
}

// Fields whose key the message did not ask for keep their earlier value. After a failed exchange
// the reply list is empty and nothing changes here.
void storeReplies(const zem::FdkOutcome &outcome)
{
    for (const auto &[key, value] : outcome.replies) {
        QString *field = replyField(key);
        if (!field)
            continue;
        // The agent names it masked; it is kept masked whatever came.
        *field = key == QStringLiteral("마스킹카드번호") ? zem::maskCardNumber(value) : value;
    }
}

QString amountText(Money value)
{
    return CurToStr(value, 0, 0);
}

// Pads on the left and keeps the last six characters: an eight-digit date loses its first two
// digits, and an empty one becomes six spaces.
QString sixCharDate(const QString &date)
{
    return StrRight(StrSpace(6) + date, 6);
}

QStringList commonReplyKeys()
{
    return {QStringLiteral("프린터출력유무"), QStringLiteral("응답코드"),
        QStringLiteral("승인번호"), QStringLiteral("승인일자"), QStringLiteral("가맹점번호")};
}

QStringList notifyKeys()
{
    return {QStringLiteral("알림1"), QStringLiteral("알림2"), QStringLiteral("알림3"),
        QStringLiteral("알림4")};
}

// 1 selects Kakao Pay and 2 the Zero route, so the two tests are never true together; with any
// other value the card message is a plain CRD one.
bool isKakao()
{
    return giSetVanKaKaoZero == 1;
}

bool isZero()
{
    return giSetVanKaKaoZero == 2;
}

// A payment message's reply values into the reply block, and its reply code and two
// lines: the agent's, or "9998" (before Execute) and "9999" (Execute, or a reply the code
// page cannot carry) with the text of the failure. Then the hand-back texts. True when
// the agent approved.
bool takePayment(const zem::FdkOutcome &outcome, zem::VanKind kind)
{
    // Stored before the checks, so that the code and text of a failure overwrite what the reply
    // itself brought.
    storeReplies(outcome);
    if (!outcome.ok()) {
        gsFdkReplyCode = outcome.failed == zem::FdkStep::Execute ? QStringLiteral("9999")
                                                                 : QStringLiteral("9998");
        gsFdkReplyMsg1 = zem::FdkErrorText(outcome, false);
        gsFdkReplyMsg2.clear();
    } else if (!outcome.unreadableKey.isEmpty()) {
        // The agent may have taken the money: keep a trace for a cancel by hand.
        if (zem::fdkApproved(outcome.reply(QStringLiteral("응답코드"))))
            zem::vanLogUnusedApproval(kind, QStringLiteral("응답전문오류"),
                outcome.reply(QStringLiteral("마스킹카드번호")),
                outcome.reply(QStringLiteral("승인번호")),
                outcome.reply(QStringLiteral("승인일자")), QString());
        gsFdkReplyCode = QStringLiteral("9999");
        gsFdkReplyMsg1 = QStringLiteral("Call Dll :: FDK_WIN4POS_Output()\r\nKey   : [")
            + outcome.unreadableKey + QStringLiteral("]\r\n결과  : 읽을 수 없는 값");
        gsFdkReplyMsg2.clear();
    }
    // Copied last, so the hand-back carries the failure text wherever a branch above has replaced
    // the agent's lines.
    gsFdkRetCode = gsFdkReplyCode;
    gsFdkRetMsg1 = gsFdkReplyMsg1;
    gsFdkRetMsg2 = gsFdkReplyMsg2;
    return outcome.ok() && outcome.unreadableKey.isEmpty() && zem::fdkApproved(gsFdkReplyCode);
}

// Empties the three hand-back texts only. The reply fields stay, among them the transaction number
// of an inquiry.
void clearHandBack()
{
    gsFdkRetCode.clear();
    gsFdkRetMsg1.clear();
    gsFdkRetMsg2.clear();
}

} // namespace

void zem::resetFdkReplyBlock()
{
    for (QString *field : {&gsFdkRetCode, &gsFdkRetMsg1, &gsFdkRetMsg2, &gsFdkPrintYn,
             &gsFdkReplyCode, &gsFdkCmitNo, &gsFdkCmitDate, &gsFdkGamyNo, &gsFdkDdcFlag,
             &gsFdkDdcNo, &gsFdkReplyMsg1, &gsFdkReplyMsg2, &gsFdkCardName, &gsFdkBalCode,
             &gsFdkBalName, &gsFdkComNo, &gsFdkComName, &gsFdkRestAmt, &gsFdkNotice, &gsFdkNotify1,
             &gsFdkNotify2, &gsFdkNotify3, &gsFdkNotify4, &gsFdkMaskCardNo, &gsFdkHalbu,
             &gsFdkTranUniqNo, &gsFdkKakaoGbn, &gsFdkDcAmt})
        field->clear();
}
ZEM_MODULE_RESET(zem::resetFdkReplyBlock);

zem::VanAskEnd zem::fdkAskEnd(const FdkOutcome &outcome)
{
    // Every step before Execute stays on this PC; Execute hands the message to the agent.
    if (!outcome.ok() && outcome.failed != FdkStep::Execute)
        return VanAskEnd::NotSent;
    // A reply without its code is no answer either.
    if (!outcome.ok() || !outcome.unreadableKey.isEmpty()
        || StrTrim(outcome.reply(QStringLiteral("응답코드"))).isEmpty())
        return VanAskEnd::SentNoAnswer;
    // Answered says that a readable reply with a code came, not that the payment was approved; a
    // decline ends here too.
    return VanAskEnd::Answered;
}

bool zem::fdkApproved(const QString &replyCode)
{
    // Trimmed first, so "0000" with spaces around it approves while "0010" does not. The emptiness
    // test is needed because all_of() is true for an empty range, which would turn a blank code
    // into an approval.
    const QString code = StrTrim(replyCode);
    return !code.isEmpty()
        && std::all_of(code.begin(), code.end(), [](QChar c) { return c == u'0'; });
}

// Approval and cancel share this builder. FdkExchange() inputs the keys in the order they are
// appended here and reads the reply keys in their order.
zem::FdkMessage zem::fdkCardMessage()
{
    const bool cancel = giVanCardCancel != 0;
    FdkMessage message;
    message.command = QStringLiteral("PAY");
    Keys &keys = message.keys;
    keys.append({QStringLiteral("거래구분"),
        isKakao()      ? QStringLiteral("KAO")
            : isZero() ? QStringLiteral("ZRO")
                       : QStringLiteral("CRD")});
    if (cancel)
        keys.append(
            {isKakao() || isZero() ? QStringLiteral("업무구분") : QStringLiteral("취소구분"),
                QStringLiteral("Y")});
    keys.append({QStringLiteral("사업자번호"), gsSaupNo});
    keys.append({QStringLiteral("제품일련번호"), gsSetDanId});
    // A cancel turns the sign of the block's amount: -11000 in the block goes out as 11000. An
    // approval sends the amount as it stands, and the tax below follows the same rule.
    keys.append(
        {QStringLiteral("요청금액"), amountText(cancel ? -giSetVanCardHab : giSetVanCardHab)});
    keys.append({QStringLiteral("봉사료"), QStringLiteral("0")});
    keys.append(
        {QStringLiteral("세금"), amountText(cancel ? -giSetVanCardBuga : giSetVanCardBuga)});
    keys.append({QStringLiteral("할부"), LngFmt2(giSetVanCardHalbu, 0)});
    if (cancel) {
        keys.append({QStringLiteral("원거래일자"), sixCharDate(giSetVanCardOrgCmitDate)});
        keys.append({QStringLiteral("원승인번호"), giSetVanCardOrgCmitNo});
    }
    // For an approval this field holds the transaction number that FdkKakaoInquiryTake() put
    // there. A cancel runs no inquiry, so the field must already hold the right number when
    // start() is called.
    if (isKakao())
        keys.append({QStringLiteral("거래고유번호"), giSetVanKakaoZeroBar});
    if (isZero())
        keys.append({QStringLiteral("바코드번호"), giSetVanKakaoZeroBar});

    message.replyKeys = commonReplyKeys();
    message.replyKeys << QStringLiteral("DDCFlag") << QStringLiteral("DDC전표번호")
                      << QStringLiteral("응답메시지1") << QStringLiteral("응답메시지2")
                      << QStringLiteral("카드명") << QStringLiteral("발급사코드")
                      << QStringLiteral("발급사명") << QStringLiteral("매입사코드")
                      << QStringLiteral("매입사명") << QStringLiteral("잔액")
                      << QStringLiteral("Notice") << notifyKeys()
                      << QStringLiteral("마스킹카드번호");
    if (isKakao() || isZero())
        message.replyKeys << QStringLiteral("카카오구분") << QStringLiteral("할인금액");
    else
        message.replyKeys << QStringLiteral("할부");
    return message;
}

// There is no cancel form: start() sends the inquiry only while giVanCardCancel is 0, so the
// amount keeps its sign.
zem::FdkMessage zem::fdkKakaoInquiryMessage()
{
    FdkMessage message;
    message.command = QStringLiteral("PAY");
    message.keys = {{QStringLiteral("거래구분"), QStringLiteral("KAO")},
        {QStringLiteral("업무구분"), QStringLiteral("I")}, {QStringLiteral("사업자번호"), gsSaupNo},
        {QStringLiteral("제품일련번호"), gsSetDanId},
        {QStringLiteral("요청금액"), amountText(giSetVanCardHab)},
        {QStringLiteral("바코드번호"), giSetVanKakaoZeroBar}};
    message.replyKeys = QStringList {QStringLiteral("응답코드"), QStringLiteral("거래고유번호"),
                            QStringLiteral("응답메시지1"), QStringLiteral("응답메시지2")}
        + notifyKeys() + QStringList {QStringLiteral("카카오구분"), QStringLiteral("할인금액")};
    return message;
}

zem::FdkMessage zem::fdkMoneyMessage()
{
    const bool cancel = giVanMoneyCancel != 0;
    const bool numberGiven = !giSetVanMoneyNo.isEmpty();
    const bool business = giSetVanMoneySaupChk == 1;
    FdkMessage message;
    message.command = QStringLiteral("PAY");
    Keys &keys = message.keys;
    keys.append({QStringLiteral("거래구분"), QStringLiteral("CSH")});
    if (cancel)
        keys.append({QStringLiteral("취소구분"), QStringLiteral("Y")});
    keys.append({QStringLiteral("사업자번호"), gsSaupNo});
    keys.append({QStringLiteral("제품일련번호"), gsSetDanId});
    keys.append(
        {QStringLiteral("요청금액"), amountText(cancel ? -giSetVanMoneyHab : giSetVanMoneyHab)});
    keys.append({QStringLiteral("봉사료"), QStringLiteral("0")});
    keys.append(
        {QStringLiteral("세금"), amountText(cancel ? -giSetVanMoneyBuga : giSetVanMoneyBuga)});
    if (cancel) {
        keys.append({QStringLiteral("원거래일자"), sixCharDate(giSetVanMoneyOrgCmitDate)});
        keys.append({QStringLiteral("원승인번호"), giSetVanMoneyOrgCmitNo});
    }
    // Two choices meet in one code. With giSetVanMoneySaupChk at 1 and no number in the block it
    // is 01, and no 식별번호 follows; with a number it is 98 and the number goes along.
    keys.append({QStringLiteral("사용구분"),
        numberGiven ? (business ? QStringLiteral("98") : QStringLiteral("97"))
                    : (business ? QStringLiteral("01") : QStringLiteral("00"))});
    // Cut before it is trimmed, so leading spaces count towards the 13 characters and a longer
    // number loses its end.
    if (numberGiven)
        keys.append({QStringLiteral("식별번호"), StrTrim(StrLeft(giSetVanMoneyNo, 13))});
    message.replyKeys = commonReplyKeys();
    message.replyKeys << QStringLiteral("응답메시지1") << QStringLiteral("응답메시지2")
                      << QStringLiteral("Notice") << notifyKeys()
                      << QStringLiteral("마스킹카드번호");
    return message;
}

// No request keys are set, so FdkExchange() goes from Init straight to Execute.
zem::FdkMessage zem::fdkSupyoMessage()
{
    FdkMessage message;
    message.command = QStringLiteral("CHK");
    message.replyKeys = {QStringLiteral("프린터출력유무"), QStringLiteral("응답코드"),
        QStringLiteral("응답일시"), QStringLiteral("응답메시지1"), QStringLiteral("응답메시지2")};
    return message;
}

qint32 zem::FdkKakaoInquiryTake(const FdkOutcome &outcome)
{
    if (!takePayment(outcome, VanKind::Card))
        return 0;
    // The transaction number takes the barcode's place in the block, because the fdkCardMessage()
    // built after the pause sends this very field as 거래고유번호.
    giSetVanKakaoZeroBar = StrTrim(gsFdkTranUniqNo);
    giSetVanKakaoZeroSelt = StrTrim(gsFdkKakaoGbn);
    // Kinds other than C set the discount to zero instead of leaving an earlier sale's amount. An
    // approved payment sets kind and discount again in FdkCardTake().
    giSetVanKakaoZeroDc
        = giSetVanKakaoZeroSelt == QLatin1String("C") ? StrToCur(gsFdkDcAmt) : Money();
    return 1;
}

qint32 zem::FdkCardTake(const FdkOutcome &outcome)
{
    const bool cancel = giVanCardCancel != 0;
    const bool approved = takePayment(outcome, VanKind::Card);
    // The Kakao Pay and Zero messages do not ask for 할부, so the field is filled from the request;
    // otherwise it would still show the value of an earlier card.
    if (outcome.ok() && (isKakao() || isZero()))
        gsFdkHalbu = LngFmt2(giSetVanCardHalbu, 0);
    // Settled before the approval check, so a declined reply also leaves gsFdkDcAmt in this form:
    // the amount as plain text for a cancel or kind D, and 0 for the other kinds.
    if (outcome.ok() && isKakao()) {
        if (cancel || StrTrim(gsFdkKakaoGbn) == QLatin1String("D"))
            gsFdkDcAmt = amountText(StrToCur(gsFdkDcAmt));
        else
            gsFdkDcAmt = QStringLiteral("0");
    }
    if (!approved)
        return 0;

    // From here on the payment is approved. A decline has returned above and left the giSetVanCard
    // values as the request had them.
    giSetVanCardDanID = gsSetDanId;
    giSetVanCardBalName = StrTrim(gsFdkBalName);
    giSetVanCardComNo = StrTrim(gsFdkComNo);
    giSetVanCardComName = StrTrim(gsFdkComName);
    giSetVanCardGamyNo = StrTrim(gsFdkGamyNo);
    giSetVanCardCmitNo = StrTrim(gsFdkCmitNo);
    // Anything behind the first eight characters of the trimmed value is dropped.
    giSetVanCardCmitDate = StrLeft(StrTrim(gsFdkCmitDate), 8);
    if (isKakao()) {
        giSetVanKakaoZeroSelt = cancel ? QStringLiteral("?") : gsFdkKakaoGbn;
        giSetVanKakaoZeroDc = StrToCur(gsFdkDcAmt);
        // Kind and discount are added to the name: kind D with 500 makes it end in "(D:500)", a
        // cancel with the same amount in "(?:500)".
        giSetVanCardComName
            += u'(' + giSetVanKakaoZeroSelt + u':' + amountText(giSetVanKakaoZeroDc) + u')';
        // These payments ask for no separate card number, so a letter and up to 12 characters of
        // the code stand in its place. After an approval by Kakao Pay those characters come from
        // the inquiry's transaction number, not from the barcode.
        giSetVanCardNo = u'K' + StrLeft(giSetVanKakaoZeroBar, 12);
    } else if (isZero()) {
        giSetVanCardNo = u'Z' + StrLeft(giSetVanKakaoZeroBar, 12);
    } else {
        giSetVanCardNo = maskCardNumber(StrTrim(gsFdkMaskCardNo));
    }
    return 1;
}

qint32 zem::FdkMoneyTake(const FdkOutcome &outcome)
{
    if (!takePayment(outcome, VanKind::Money))
        return 0;
    giSetVanMoneyDanID = StrTrim(gsSetDanId);
    // A number sent with the request is kept, and only an empty field takes the masked one. Once
    // filled, fdkMoneyMessage() would treat it as a given number, so it must be emptied before a
    // request that is to go without one.
    if (giSetVanMoneyNo.isEmpty())
        giSetVanMoneyNo = maskCardNumber(StrTrim(gsFdkMaskCardNo));
    giSetVanMoneyCmitNo = StrTrim(gsFdkCmitNo);
    giSetVanMoneyCmitDate = StrTrim(gsFdkCmitDate);
    return 1;
}

qint32 zem::FdkSupyoTake(const FdkOutcome &outcome)
{
    // Set before the check, so a failed or unreadable exchange hands back this general text. The
    // other reply fields are not touched by a cheque inquiry.
    gsFdkRetCode = QStringLiteral("?");
    gsFdkRetMsg1 = QStringLiteral("알수없는오류");
    gsFdkRetMsg2.clear();
    if (!outcome.ok() || !outcome.unreadableKey.isEmpty())
        return 0;
    gsFdkRetCode = StrTrim(outcome.reply(QStringLiteral("응답코드")));
    gsFdkRetMsg1 = StrTrim(outcome.reply(QStringLiteral("응답메시지1")));
    gsFdkRetMsg2 = StrTrim(outcome.reply(QStringLiteral("응답메시지2")));
    // The code is not put through fdkApproved(): a reply of "0012" still returns 1 and ends as
    // result 1, and its meaning has to be read from the handed-back code and lines.
    return 1;
}

zem::FdkDriver::FdkDriver()
{
    // One shot, because each timeout sends an approval; a repeating timer would send another one
    // after every pause.
    m_pause.setSingleShot(true);
}

zem::FdkDriver::~FdkDriver()
{
    // The callback of a running job holds a pointer to this driver, so it has to be dropped before
    // the driver is gone.
    abort();
}

void zem::FdkDriver::start(VanKind kind)
{
    m_kind = kind;
    // Stands until run() starts a payment message, so giving up during the Kakao Pay inquiry or
    // the pause after it counts as not sent.
    setAskEnd(VanAskEnd::NotSent);
    switch (kind) {
    case VanKind::Card:
        clearHandBack();
        // A Kakao Pay approval takes two messages, the inquiry and then the payment. A refused
        // inquiry ends the request with its own code and lines, and no payment goes out.
        if (giVanCardCancel == 0 && isKakao()) {
            run(fdkKakaoInquiryMessage(), false, FdkKakaoInquiryTake, [this](qint32 answered) {
                if (answered != 1) {
                    handBack(0);
                    return;
                }
                // An approved inquiry has left its all-zero code in the hand-back; cleared here,
                // it cannot be read as the payment's result during the pause.
                clearHandBack();
                m_pause.callOnTimeout(this, [this] {
                    // The message is built only now, when the block holds the transaction number
                    // from the inquiry.
                    run(fdkCardMessage(), true, FdkCardTake, [this](qint32 r) { handBack(r); });
                });
                // A negative setting counts as no pause.
                m_pause.start(qMax(0, FdkKakaoPauseMs));
            });
            return;
        }
        run(fdkCardMessage(), true, FdkCardTake, [this](qint32 r) { handBack(r); });
        return;
    case VanKind::Money:
        clearHandBack();
        run(fdkMoneyMessage(), true, FdkMoneyTake, [this](qint32 r) { handBack(r); });
        return;
    case VanKind::Supyo:
        run(fdkSupyoMessage(), true, FdkSupyoTake, [this](qint32 r) { handBack(r); });
        return;
    case VanKind::Sign:
        break;
    }
    // Reached for Sign, which has no FDK message: the signal comes before start() returns, and
    // neither result nor lines are set.
    emit finished();
}

void zem::FdkDriver::abort()
{
    // Stopped in the pause, the approval never goes out. The disconnect removes the handler that
    // start() attached to the timer.
    m_pause.stop();
    m_pause.disconnect(this);
    if (m_job) {
        // Only the callback is dropped. The worker goes on inside the library, and for a payment
        // the end stays at SentNoAnswer as run() set it.
        m_job->cancel();
        m_job.reset();
    }
}

void zem::FdkDriver::run(const FdkMessage &message, bool payment,
    std::function<qint32(const FdkOutcome &)> take, std::function<void(qint32)> then)
{
    // Shared by worker and callback: the worker fills it, the main thread reads it once the work
    // has ended, and it outlives the driver if need be.
    auto outcome = std::make_shared<FdkOutcome>();
    // Read on the main thread, so that the worker does not touch the settings.
    const QString path = fdkLibraryPath();
    // Given up while the library works, the request may be past its Execute.
    if (payment)
        setAskEnd(VanAskEnd::SentNoAnswer);
    m_job = FdkJob::start([outcome, message, path] { *outcome = FdkExchange(message, path); },
        [this, outcome, payment, take = std::move(take), then = std::move(then)] {
            // Released before then() is called, since a listener to finished() may start a new
            // job, and a reset after that would drop the new one.
            m_job.reset();
            // Set ahead of take() and then(), so that the end is already recorded when finished()
            // is heard.
            if (payment)
                setAskEnd(fdkAskEnd(*outcome));
            then(take(*outcome));
        });
}

void zem::FdkDriver::handBack(qint32 approved)
{
    // Result 2 covers a decline, a failed step and an unreadable reply alike; the code and lines
    // tell them apart. Both are written before the signal, so they stand when a listener looks.
    vanSetResult(m_kind, approved == 1 ? 1 : 2);
    vanSetLines(m_kind, gsFdkRetCode, gsFdkRetMsg1, gsFdkRetMsg2);
    emit finished();
}
