#include "van/kicc/kiccdriver.h"

#include "foundation/numbers.h"
#include "foundation/text.h"
#include "van/common/vantranrec.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QStringConverter>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace {

// A stored value goes into one field: a "^" in it would shift every later field.
QString field(const QString &text)
{
    QString plain = text;
    return plain.remove(u'^');
}

QString amount(Money value)
{
    return CurToStr(value, 0, 0);
}

QString cardRequest()
{
    const bool cancel = giVanCardCancel != 0;
    QStringList fields(15);
    fields[0] = cancel ? QStringLiteral("D4") : QStringLiteral("D1");
    fields[2] = amount(cancel ? -giSetVanCardHab : giSetVanCardHab);
    fields[3] = LngFmt2(giSetVanCardHalbu, 0);
    if (cancel) {
        fields[4] = field(StrRight(giSetVanCardOrgCmitDate, 6));
        fields[5] = field(giSetVanCardOrgCmitNo);
    }
    fields[11] = QStringLiteral("30");
    fields[12] = u'M' + amount(cancel ? -giSetVanCardBuga : giSetVanCardBuga);
    return fields.join(u'^');
}

QString moneyRequest()
{
    const bool cancel = giVanMoneyCancel != 0;
    QStringList fields(13);
    fields[0] = cancel ? QStringLiteral("B2") : QStringLiteral("B1");
    fields[1] = LngFmt2(giSetVanMoneySaupChk, 0);
    fields[2] = amount(cancel ? -giSetVanMoneyHab : giSetVanMoneyHab);
    if (cancel) {
        fields[4] = field(StrRight(giSetVanMoneyOrgCmitDate, 6));
        fields[5] = field(giSetVanMoneyOrgCmitNo);
    }
    fields[11] = QStringLiteral("30");
    fields[12] = u'M' + amount(cancel ? -giSetVanMoneyBuga : giSetVanMoneyBuga);
    return fields.join(u'^');
}

QString supyoRequest()
{
    static const char *const faceAmounts[] = {"100000", "300000", "500000", "1000000"};
    static const char *const faceCodes[] = {"13", "14", "15", "16"};
    QStringList fields(20);
    fields[0] = QStringLiteral("C1");
    if (giSetVanSupyoKwn >= 1 && giSetVanSupyoKwn <= 4) {
        fields[2] = QLatin1String(faceAmounts[giSetVanSupyoKwn - 1]);
        fields[3] = QLatin1String(faceCodes[giSetVanSupyoKwn - 1]);
    }
    fields[4] = field(giSetVanSupyoDate);
    fields[19] = field(giSetVanSupyoNo);
    return fields.join(u'^');
}

bool isAsciiOnly(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// Characters no agent text carries: controls, the private use area, the substitutes a
// decoder puts for bytes it could not read.
bool isForeign(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || (u >= 0x7F && u <= 0x9F)
        || (u >= 0xE000 && u <= 0xF8FF) || u == 0xFFFD;
}

// The body as text, or nothing when it is not in the Korean code page. Korean text in
// that code page is almost never valid UTF-8, so a valid UTF-8 body with Hangul in it
// came in the wrong code page.
std::optional<QString> decodeBody(const QByteArray &body)
{
    QString text;
    if (isAsciiOnly(body)) {
        text = QString::fromLatin1(body);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        // decode() converts only when its result is taken.
        const QString asUtf8 = utf8.decode(body);
        if (!utf8.hasError())
            return std::nullopt;
        QStringDecoder korean("windows-949", QStringConverter::Flag::Stateless);
        text = korean.decode(body);
        if (korean.hasError())
            return std::nullopt;
    }
    if (std::any_of(text.begin(), text.end(), isForeign))
        return std::nullopt;
    return text;
}

// The reply as the agent builds it: wrapped in "({" and "})", each item holding one tag,
// no tag twice. A reply cut short loses its closing "})"; a message carrying a forged
// item repeats a tag.
bool wellFormed(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype open = trimmed.indexOf(QStringLiteral("({"));
    if (open < 0 || !trimmed.endsWith(QStringLiteral("})")))
        return false;
    const QString inner = trimmed.mid(open + 2, trimmed.size() - open - 4);
    QSet<QString> seen;
    for (QString item : inner.split(u',')) {
        item.remove(u'\'');
        int found = 0;
        QString which;
        for (int t = 0; t < VanReplyTagCount; ++t) {
            const QString tag = zem::vanReplyTagName(t);
            if (item.contains(tag + u':')) {
                ++found;
                which = tag;
            }
        }
        if (found > 1 || (found == 1 && seen.contains(which)))
            return false;
        if (found == 1)
            seen.insert(which);
    }
    return true;
}

} // namespace

QString zem::KiccRequestText(VanKind kind)
{
    switch (kind) {
    case VanKind::Card:
        return cardRequest();
    case VanKind::Money:
        return moneyRequest();
    case VanKind::Supyo:
        return supyoRequest();
    case VanKind::Sign:
        break;
    }
    return {};
}

QByteArray zem::KiccUrl(const QString &host, qint32 port, const QString &requestText)
{
    return QByteArrayLiteral("http://") + QUrl::toAce(host) + ':' + QByteArray::number(port)
        + QByteArrayLiteral("/?callback=jsonp12345678983543344&REQ=")
        + QUrl::toPercentEncoding(requestText, "^");
}

void zem::KiccReplyTake(VanKind kind, const QByteArray &body)
{
    vanSetResult(kind, 2);
    const std::optional<QString> text
        = body.size() > KiccReplyLimit ? std::nullopt : decodeBody(body);
    const QString suc = VanParseTagged(text.value_or(QString()));
    const bool shaped = text && wellFormed(*text);
    const QString code = VanTag(QStringLiteral("RS04"));
    const QString approvalNo = VanTag(QStringLiteral("RS09"));
    const bool approved = suc == QLatin1String("00") && code == QLatin1String("0000");
    const bool needsNumber = kind == VanKind::Card || kind == VanKind::Money;
    if (approved && (!shaped || (needsNumber && approvalNo.isEmpty()))) {
        // The agent may have taken the money: keep a trace for a cancel by hand.
        vanLogUnusedApproval(kind, QStringLiteral("응답전문오류"), VanTag(QStringLiteral("RQ04")),
            approvalNo, StrLeft(VanTag(QStringLiteral("RS07")), 6), QString());
    }
    if (suc != QLatin1String("00") || !shaped
        || (approved && needsNumber && approvalNo.isEmpty())) {
        vanSetUnreadable(kind);
        return;
    }
    vanSetLines(kind, code, VanTag(QStringLiteral("MSG")), VanTag(QStringLiteral("RS17")));
    if (!approved)
        return;
    vanSetResult(kind, 1);
    if (kind == VanKind::Card) {
        giSetVanCardDanID = VanTag(QStringLiteral("RQ02"));
        giSetVanCardBalName = VanTag(QStringLiteral("RS12"));
        giSetVanCardComNo = VanTag(QStringLiteral("RS05"));
        giSetVanCardComName = VanTag(QStringLiteral("RS14"));
        giSetVanCardNo = maskCardNumber(VanTag(QStringLiteral("RQ04")));
        giSetVanCardGamyNo = VanTag(QStringLiteral("RS13"));
        giSetVanCardCmitNo = approvalNo;
        giSetVanCardCmitDate = StrLeft(VanTag(QStringLiteral("RS07")), 6);
    } else if (kind == VanKind::Money) {
        giSetVanMoneyDanID = VanTag(QStringLiteral("RQ02"));
        if (giSetVanMoneyNo.isEmpty())
            giSetVanMoneyNo = VanTag(QStringLiteral("RQ04"));
        giSetVanMoneyCmitNo = approvalNo;
        giSetVanMoneyCmitDate = StrLeft(VanTag(QStringLiteral("RS07")), 6);
    }
}

zem::KiccDriver::KiccDriver()
{
    // Card requests go to the agent on this PC and nowhere else.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

zem::KiccDriver::~KiccDriver()
{
    abort();
}

void zem::KiccDriver::start(VanKind kind)
{
    m_kind = kind;
    m_tooLong = false;
    if (kind == VanKind::Money)
        giSetVanMoneyNo.clear();
    QNetworkRequest request(
        QUrl::fromEncoded(KiccUrl(gsSetKiccHost, giSetKiccPort, KiccRequestText(kind))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain"));
    request.setTransferTimeout(vanWaitMs());
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_network.post(request, QByteArray());
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > KiccReplyLimit && m_reply) {
            m_tooLong = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &KiccDriver::replyDone);
}

void zem::KiccDriver::abort()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void zem::KiccDriver::replyDone()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    // An aborted reply (its time-out) is closed: nothing to read.
    const QByteArray body = reply->isOpen() ? reply->read(KiccReplyLimit + 1) : QByteArray();
    switch (reply->error()) {
    case QNetworkReply::NoError:
        KiccReplyTake(m_kind, body);
        break;
    case QNetworkReply::OperationCanceledError:
        // Our own abort of an over-long answer, or the transfer time-out.
        if (m_tooLong)
            vanSetUnreadable(m_kind);
        else
            vanSetTimedOut(m_kind);
        break;
    case QNetworkReply::TimeoutError:
        vanSetTimedOut(m_kind);
        break;
    default:
        if (body.isEmpty()) {
            vanSetResult(m_kind, 2);
            vanSetLines(m_kind, QStringLiteral("-30"), VanErrMsg(QStringLiteral("-30")), QString());
        } else {
            KiccReplyTake(m_kind, body);
        }
        break;
    }
    emit finished();
}
