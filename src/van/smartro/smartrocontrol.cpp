#include "van/smartro/smartrocontrol.h"

#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "van/common/vandriver.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QMessageAuthenticationCode>

namespace {

// Approval numbers of the run, so that two approvals never share one.
qint32 nextApproval = 0;

QString approvalNumber()
{
    // Runs from 1 to 999999 and then returns to 1, never giving 0: the first number is 92000001,
    // and 92999999 is followed by 92000001 again.
    nextApproval = nextApproval % 999999 + 1;
    return QStringLiteral("92%1").arg(nextApproval, 6, 10, QChar(u'0'));
}

bool bareName(const QString &name)
{
    // Keeps the file inside the home folder: separators are refused, and the test for a leading
    // dot also rules out "..".
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\')
        && !name.startsWith(u'.');
}

} // namespace

void zem::LoadSmartroSetup()
{
    const QHash<QString, QString> stored = readSetupSection(SetupApplication, SetupSection);
    const auto read = [&stored](const char *key) { return stored.value(QLatin1String(key)); };
    const QString host = read("gsSetSmartroHost");
    gsSetSmartroHost = host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
    const qint32 port = StrToLng(read("giSetSmartroPort"));
    // A port of 0, a negative one or one above 65535 falls back to the default.
    giSetSmartroPort = port > 0 && port < 65536 ? port : 13855;
    // Lower case here matters, because makeSmartroControl compares with "agent" exactly.
    const QString control = read("gsSetSmartroControl").toLower();
    gsSetSmartroControl = control.isEmpty() ? QStringLiteral("standin") : control;
    const QString kind = read("gsSetSmartroStandInKind").toUpper();
    // Only the first letter is kept, since the inquiry reply has one character for the kind:
    // "card" becomes "C".
    gsSetSmartroStandInKind = kind.isEmpty() ? QStringLiteral("C") : StrLeft(kind, 1);
}

std::unique_ptr<zem::SmtSndRcvVCAT> zem::makeSmartroControl()
{
    // An installed factory wins over the setting, even when that says "agent", and its result is
    // returned as it is.
    if (smartroControlFactory)
        return smartroControlFactory();
    if (gsSetSmartroControl == QLatin1String("agent"))
        return std::make_unique<SmtAgentLink>();
    return std::make_unique<StandInSmartro>();
}

zem::SmartroSealed zem::smartroSealImage(
    const QString &key, const QString &index, const QString &name)
{
    if (key.isEmpty() || index.isEmpty() || !bareName(name))
        return {};
    QFile file(homeFilePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray image = file.readAll();
    if (image.isEmpty())
        return {};
    // The key and index together feed both the stream and the check, so the receiver needs the
    // same pair to open the image.
    const QByteArray secret = (key + index).toUtf8();
    QByteArray sealed(image.size(), '\0');
    QByteArray stream;
    for (qsizetype i = 0; i < image.size(); ++i) {
        // A hash gives 32 bytes of stream, so a new one is made at every 32nd byte from the
        // running block number. Byte 40 uses block 1 at offset 8. Applying the same stream again
        // restores the image.
        if (i % 32 == 0)
            stream = QCryptographicHash::hash(
                secret + QByteArray::number(i / 32), QCryptographicHash::Sha256);
        sealed[i] = char(image[i] ^ stream[i % 32]);
    }
    return {QString::fromLatin1(sealed.toBase64()),
        QString::fromLatin1(
            QMessageAuthenticationCode::hash(image, secret, QCryptographicHash::Sha256).toHex())};
}

// ---- the stand-in -----------------------------------------------------------------------

zem::StandInSmartro::StandInSmartro()
    : m_behaviour(gsSetVanStandIn.toLower())
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { answer(m_notify); });
}

QList<QMap<int, QString>> &zem::StandInSmartro::sent()
{
    static QList<QMap<int, QString>> list;
    return list;
}

QList<zem::StandInSmartro::Call> &zem::StandInSmartro::calls()
{
    static QList<Call> list;
    return list;
}

QVariant zem::StandInSmartro::invoke(int id, QVariantList &arguments)
{
    // Recorded before the operation runs, so the entry of a seal shows the arguments as passed in
    // and not its outputs.
    calls().append({id, arguments});
    return SmtFieldControl::invoke(id, arguments);
}

void zem::StandInSmartro::exchange(const QString &, const QVariant &, bool notify)
{
    sent().append(m_request);
    m_notify = notify;
    // Even a delay of 0 goes through the event loop, so the answer comes after the call has
    // returned. With "timeout" the timer is not started, and the caller has to end the wait
    // itself.
    if (m_behaviour != QLatin1String("timeout"))
        m_timer.start(qMax(0, giSetVanStandInDelay));
}

// Missing arguments read as empty text or 0, so a short list is harmless. An exchange returns 0 at
// once; its outcome comes only by signal.
QVariant zem::SmtFieldControl::invoke(int id, QVariantList &arguments)
{
    switch (id) {
    case 1:
    case 5:
        exchange(arguments.value(0).toString(), arguments.value(1), id == 5);
        return 0;
    case 2:
        // Only the request is cleared. Fields of the last reply can still be read while the next
        // request is being filled.
        m_request.clear();
        return 0;
    case 3:
        m_request.insert(arguments.value(0).toInt(), arguments.value(1).toString());
        return 0;
    case 4:
        // The field number is the second argument. A field the reply lacks gives an empty text.
        return m_reply.value(arguments.value(1).toInt());
    case 6: {
        const SmartroSealed sealed = smartroSealImage(arguments.value(0).toString(),
            arguments.value(1).toString(), arguments.value(2).toString());
        // The outputs go into places 3 and 4, so a shorter list is extended first.
        while (arguments.size() < 5)
            arguments.append(QString());
        arguments[3] = sealed.data;
        arguments[4] = sealed.check;
        // The result is the length of the Base64 text, not of the image: 300 bytes give 400.
        return sealed.data.isEmpty() ? 0 : qint32(sealed.data.size());
    }
    case 7:
        return m_lastError;
    default:
        return 0;
    }
}

// ---- the link to an agent program -------------------------------------------------------

zem::SmtAgentLink::SmtAgentLink()
{
    connect(&m_exchange, &AgentExchange::answered, this, [this](const QMap<int, QString> &reply) {
        m_reply = reply;
        if (m_notify)
            emit replyArrived();
        else
            emit exchanged(1);
    });
    // Drops any partial picture of success: the reply is emptied and the code kept for operation
    // 7. An exchange started by operation 1 reports just 0, so the caller asks for the code
    // separately.
    connect(&m_exchange, &AgentExchange::failed, this, [this](qint32 error) {
        m_reply.clear();
        m_lastError = qint16(error);
        if (m_notify)
            emit errorArrived();
        else
            emit exchanged(0);
    });
}

zem::SmtAgentLink::~SmtAgentLink()
{
    abort();
}

void zem::StandInSmartro::abort()
{
    // The pending answer is dropped, but the request fields stay set.
    m_timer.stop();
}

void zem::StandInSmartro::answer(bool notify)
{
    const bool keyRequest = m_request.value(1) == QLatin1String("5201");
    // An exchange without notification knows no error signal: "error" is answered here like an
    // approval. With "nokey" the key request reports 0, although the reply fields are filled.
    if (!notify) {
        m_reply = smartroStandInReply(m_behaviour, m_request);
        emit exchanged(keyRequest && m_behaviour == QLatin1String("nokey") ? 0 : 1);
        return;
    }
    if (m_behaviour == QLatin1String("error")) {
        m_reply.clear();
        m_lastError = -30;
        emit errorArrived();
        return;
    }
    m_reply = smartroStandInReply(m_behaviour, m_request);
    emit replyArrived();
}

QMap<int, QString> zem::smartroStandInReply(
    const QString &behaviour, const QMap<int, QString> &request)
{
    const QString code = request.value(1);
    // Comes before the behaviours, so "decline" and "empty" still hand out a key and fail only at
    // the payment. Field 25 is 64 characters long: 42 zeros, the key at 43 to 58, its index at 59
    // and 60, and four blanks.
    if (code == QLatin1String("5201")) {
        return {{17, QStringLiteral("00")},
            {25,
                QString(42, u'0') + StandInSmartro::workKey() + StandInSmartro::keyIndex()
                    + QStringLiteral("    ")}};
    }
    if (behaviour == QLatin1String("decline")) {
        return {{17, QStringLiteral("8001")}, {18, QStringLiteral("승인거절")},
            {20, QStringLiteral("카드사 문의")}};
    }
    if (behaviour == QLatin1String("empty"))
        return {{17, QStringLiteral("  ")}, {18, QStringLiteral("승인거절")}};
    // Taken after the refusals, which therefore use up no number; a cheque inquiry does take one,
    // though its reply does not show it.
    const QString approval = approvalNumber();
    QMap<int, QString> reply {{17, QStringLiteral("00")}, {18, QStringLiteral("정상승인")},
        {20, QString()}, {8, approval},
        {9, QDate::currentDate().toString(QStringLiteral("yyMMdd"))},
        {13, QStringLiteral("STANDIN01")}};
    if (code == QLatin1String("0401")) {
        return {{17, QStringLiteral("00")}, {18, QStringLiteral("정상수표")},
            {20, QStringLiteral("조회완료")}};
    }
    const QString service = request.value(2);
    // Field 70 tells a Kakao Pay request from a cash receipt under the same service code. A
    // receipt returns here, without the card fields set below.
    if (service == QLatin1String("02") && !request.contains(70)) {
        // A cash receipt: the number typed, or the one the customer entered here.
        const QString typed = request.value(68);
        reply.insert(3, typed.isEmpty() ? QStringLiteral("010****5678") : typed);
        return reply;
    }
    reply.insert(3, QStringLiteral("949094******1234"));
    reply.insert(12, QStringLiteral("00000001"));
    reply.insert(14, QStringLiteral("0001시험카드"));
    reply.insert(15, QStringLiteral("0001시험매입사"));
    if (request.value(10).startsWith(QLatin1String("84023KAKAOREQ001"))) {
        // The inquiry: payment kind, discount and the two pieces the approval sends back.
        reply.insert(20,
            QStringLiteral("KAKAOINQ001") + gsSetSmartroStandInKind + QStringLiteral("000000001000")
                + StrPadR(QStringLiteral("INQ1-") + approval, 37)
                + StrPadR(QStringLiteral("INQ2-") + approval, 16));
    }
    if (request.contains(70))
        reply.insert(15, QStringLiteral("0001카카오페이머니"));
    return reply;
}

void zem::SmtAgentLink::abort()
{
    m_exchange.abort();
}

void zem::SmtAgentLink::exchange(const QString &host, const QVariant &port, bool notify)
{
    // Set before the start, because both handlers in the constructor read it to choose their
    // signal. The old reply is emptied so that it cannot be taken for the new one while the
    // exchange runs.
    m_notify = notify;
    m_reply.clear();
    m_exchange.start(host, port, m_request);
}
