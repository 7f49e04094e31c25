#include "van/kicc/kiccdriver.h"

#include "foundation/numbers.h"
#include "foundation/text.h"
#include "van/common/vantranrec.h"

#include <QNetworkProxy>
#include <QSet>
#include <QStringConverter>
#include <QStringList>
#include <QTcpSocket>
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

namespace zem {
namespace {

// What KiccReplyTake does; a body that ended before its length (whole false) is never taken
// as an answer, though an approval in it is logged.
VanAskEnd takeBody(VanKind kind, const QByteArray &body, bool whole)
{
    vanSetResult(kind, 2);
    const std::optional<QString> text
        = body.size() > KiccReplyLimit ? std::nullopt : decodeBody(body);
    const QString suc = VanParseTagged(text.value_or(QString()));
    const bool shaped = whole && text && wellFormed(*text);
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
        return VanAskEnd::SentNoAnswer;
    }
    vanSetLines(kind, code, VanTag(QStringLiteral("MSG")), VanTag(QStringLiteral("RS17")));
    if (!approved)
        return VanAskEnd::Answered;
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
    return VanAskEnd::Answered;
}

// What of an HTTP answer has arrived.
enum class Got {
    More, // not all yet
    Whole, // the body, all of it
    Cut, // the connection ended before the body did; what came of it
    TooLong, // a body past KiccReplyLimit
    Bad, // a status line or header that is no HTTP
};

struct Answer
{
    Got got;
    QByteArray body;
};

// Raw bytes kept at most: the head and the framing of chunks around the body.
constexpr qsizetype RawLimit = 4 * KiccReplyLimit;

// The line at `at` without its line end, moving `at` past it; nothing while the line end
// has not arrived. A bare LF ends a line as well.
std::optional<QByteArrayView> nextLine(QByteArrayView bytes, qsizetype &at)
{
    const qsizetype end = bytes.indexOf('\n', at);
    if (end < 0)
        return std::nullopt;
    QByteArrayView line = bytes.sliced(at, end - at);
    if (line.endsWith('\r'))
        line.chop(1);
    at = end + 1;
    return line;
}

bool allDigits(QByteArrayView text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool allHex(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// A chunked body from `at`: Whole once its last chunk and trailer are in.
Answer readChunks(QByteArrayView bytes, qsizetype at, bool closed)
{
    QByteArray body;
    for (;;) {
        const std::optional<QByteArrayView> sizeLine = nextLine(bytes, at);
        if (!sizeLine)
            return {closed ? Got::Cut : Got::More, body};
        QByteArrayView hex = *sizeLine;
        if (const qsizetype extension = hex.indexOf(';'); extension >= 0)
            hex = hex.first(extension);
        hex = hex.trimmed();
        if (!allHex(hex) || hex.size() > 8)
            return {Got::Bad, body};
        const qint64 size = hex.toLongLong(nullptr, 16);
        if (size == 0) {
            // The trailer: header lines up to an empty one.
            for (;;) {
                const std::optional<QByteArrayView> line = nextLine(bytes, at);
                if (!line)
                    return {closed ? Got::Cut : Got::More, body};
                if (line->isEmpty())
                    return {Got::Whole, body};
            }
        }
        if (body.size() + size > KiccReplyLimit)
            return {Got::TooLong, body};
        if (bytes.size() - at < size) {
            body += bytes.sliced(at);
            return {closed ? Got::Cut : Got::More, body};
        }
        body += bytes.sliced(at, size);
        at += size;
        const std::optional<QByteArrayView> rest = nextLine(bytes, at);
        if (!rest)
            return {closed ? Got::Cut : Got::More, body};
        if (!rest->isEmpty())
            return {Got::Bad, body};
    }
}

// The answer in the bytes so far. `closed`: the agent ended the connection; `orderly`: it
// closed it rather than reset it, so that a body without a length is whole.
Answer parseAnswer(QByteArrayView bytes, bool closed, bool orderly)
{
    qsizetype at = 0;
    for (;;) {
        const std::optional<QByteArrayView> statusLine = nextLine(bytes, at);
        if (!statusLine)
            return {closed ? Got::Cut : Got::More, {}};
        // "HTTP/1.x NNN reason"
        if (!statusLine->startsWith("HTTP/1.") || statusLine->size() < 12
            || statusLine->at(8) != ' ' || !allDigits(statusLine->sliced(9, 3))
            || (statusLine->size() > 12 && statusLine->at(12) != ' '))
            return {Got::Bad, {}};
        const int status = statusLine->sliced(9, 3).toInt();
        std::optional<qint64> length;
        bool chunked = false;
        for (;;) {
            const std::optional<QByteArrayView> line = nextLine(bytes, at);
            if (!line)
                return {closed ? Got::Cut : Got::More, {}};
            if (line->isEmpty())
                break;
            const qsizetype colon = line->indexOf(':');
            if (colon <= 0)
                return {Got::Bad, {}};
            const QByteArray name = line->first(colon).trimmed().toByteArray().toLower();
            const QByteArrayView value = line->sliced(colon + 1).trimmed();
            if (name == "content-length") {
                if (!allDigits(value) || value.size() > 12
                    || (length && *length != value.toLongLong()))
                    return {Got::Bad, {}};
                length = value.toLongLong();
            } else if (name == "transfer-encoding") {
                // Nothing but chunks was asked for.
                if (value.toByteArray().toLower() != "chunked")
                    return {Got::Bad, {}};
                chunked = true;
            }
        }
        // An interim answer: the real one follows.
        if (status >= 100 && status < 200)
            continue;
        if (status == 204 || status == 304)
            return {Got::Whole, {}};
        if (chunked)
            return readChunks(bytes, at, closed);
        const QByteArrayView rest = bytes.sliced(at);
        if (length) {
            if (*length > KiccReplyLimit)
                return {Got::TooLong, {}};
            if (rest.size() >= *length)
                return {Got::Whole, rest.first(*length).toByteArray()};
            return {closed ? Got::Cut : Got::More, rest.toByteArray()};
        }
        if (rest.size() > KiccReplyLimit)
            return {Got::TooLong, {}};
        if (!closed)
            return {Got::More, {}};
        return {orderly ? Got::Whole : Got::Cut, rest.toByteArray()};
    }
}

} // namespace
} // namespace zem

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

zem::VanAskEnd zem::KiccReplyTake(VanKind kind, const QByteArray &body)
{
    return takeBody(kind, body, true);
}

zem::KiccDriver::KiccDriver()
{
    m_deadline.setSingleShot(true);
    // The wait set is the wait: a coarse timer may end it a twentieth early.
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        vanSetTimedOut(m_kind);
        end();
    });
}

zem::KiccDriver::~KiccDriver()
{
    abort();
}

void zem::KiccDriver::start(VanKind kind)
{
    abort();
    setAskEnd(VanAskEnd::NotSent);
    m_kind = kind;
    m_buffer.clear();
    if (kind == VanKind::Money)
        giSetVanMoneyNo.clear();
    const QByteArray url = KiccUrl(gsSetKiccHost, giSetKiccPort, KiccRequestText(kind));
    // "http://host:port" and the path with its query.
    const qsizetype path = url.indexOf('/', 7);
    m_request = QByteArrayLiteral("POST ") + url.mid(path)
        + QByteArrayLiteral(" HTTP/1.1\r\nHost: ") + url.mid(7, path - 7)
        + QByteArrayLiteral("\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n"
                            "Connection: close\r\n\r\n");
    m_socket = new QTcpSocket(this);
    // Card requests go to the agent on this PC and nowhere else.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        // From here on the agent may have the request.
        setAskEnd(VanAskEnd::SentNoAnswer);
        if (m_socket->write(m_request) != m_request.size())
            fail();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { readAnswer(false, false); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (askEnd() == VanAskEnd::NotSent) {
            vanSetResult(m_kind, 2);
            vanSetLines(m_kind, QStringLiteral("-30"), VanErrMsg(QStringLiteral("-30")), QString());
            end();
            return;
        }
        readAnswer(true, e == QAbstractSocket::RemoteHostClosedError);
    });
    m_deadline.start(vanWaitMs());
    // A port out of range goes nowhere else: port 0 is refused.
    const bool portOk = giSetKiccPort > 0 && giSetKiccPort <= 65535;
    m_socket->connectToHost(gsSetKiccHost, portOk ? quint16(giSetKiccPort) : 0);
}

void zem::KiccDriver::abort()
{
    m_deadline.stop();
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void zem::KiccDriver::readAnswer(bool closed, bool orderly)
{
    if (!m_socket)
        return;
    m_buffer += m_socket->read(RawLimit + 1 - m_buffer.size());
    Answer answer = parseAnswer(m_buffer, closed, orderly);
    if (answer.got == Got::More) {
        if (m_buffer.size() <= RawLimit)
            return;
        answer.got = Got::TooLong;
    }
    switch (answer.got) {
    case Got::Whole:
    case Got::Cut:
        // An empty body is no answer, whatever the status said.
        if (answer.body.isEmpty()) {
            fail();
            return;
        }
        setAskEnd(takeBody(m_kind, answer.body, answer.got == Got::Whole));
        break;
    case Got::TooLong:
        vanSetUnreadable(m_kind);
        break;
    case Got::Bad:
    case Got::More:
        fail();
        return;
    }
    end();
}

// The connection ended, or the answer cannot be read, with nothing of it usable.
void zem::KiccDriver::fail()
{
    vanSetResult(m_kind, 2);
    vanSetLines(m_kind, QStringLiteral("-98"), VanErrMsg(QStringLiteral("-98")), QString());
    end();
}

void zem::KiccDriver::end()
{
    abort();
    emit finished();
}
