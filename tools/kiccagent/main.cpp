// zem-kiccagent: answers the checkout's KICC requests on a local port as the agent would.
//
//   zem-kiccagent [--port N] [--mode M] [--code C] [--message TEXT] [--delay MS] [--log FILE]
//
// --port 0 (the default 18080 otherwise) picks a free port; the port in use is printed as
// "listening PORT" on the first line of standard output. Modes:
//   approve   every request approved (card numbers masked)
//   decline   answered with the code (--code, 8001) and message (--message)
//   malformed an answer without the tagged items
//   silent    the connection is taken but never answered
//   cut       an approval cut off in the middle
//   long      an approval with a message far longer than any agent sends
//   utf8      an approval in UTF-8 instead of the Korean code page
//   extratag  a decline carrying a forged second result code "0000"
//   chunked   every request approved, the answer sent in chunks (no Content-Length)
//   close     the connection closed without any answer
//   reset     the connection reset (RST) without any answer
//   headonly  the status line and headers of an approval with its length, but no body
//   error     "500 Internal Server Error" without a body
// Every mode reads the whole request first; --delay holds back whatever it then does.
// --log appends each request text (the REQ value, decoded) as one line to FILE.
// --clock yyMMddhhmmss answers every approval with that time instead of the PC's (tests that
// compare printed receipts byte for byte).
#include "../common/agentserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QStringConverter>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <sys/socket.h>

namespace {

struct Options : zemtool::AgentOptions
{
    QString message = QStringLiteral("한도초과");
};

// The approval time of every answer when set (--clock).
QString fixedClock;

int approvalCounter = 0;

QString item(const QString &tag, const QString &value)
{
    return QStringLiteral("'%1:%2'").arg(tag, value);
}

QStringList approvalItems(const QString &request)
{
    const QString code = request.section(u'^', 0, 0);
    const QString now = fixedClock.isEmpty()
        ? QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss"))
        : fixedClock;
    const QString approval = QStringLiteral("7%1").arg(++approvalCounter, 7, 10, QChar(u'0'));
    QStringList items {item(QStringLiteral("SUC"), QStringLiteral("00")),
        item(QStringLiteral("MSG"), QStringLiteral("정상승인"))};
    if (code.startsWith(u'D')) {
        items << item(QStringLiteral("RQ02"), QStringLiteral("KICC0001"))
              << item(QStringLiteral("RQ04"), QStringLiteral("949094******1234"))
              << item(QStringLiteral("RS04"), QStringLiteral("0000"))
              << item(QStringLiteral("RS05"), QStringLiteral("0105"))
              << item(QStringLiteral("RS07"), now) << item(QStringLiteral("RS09"), approval)
              << item(QStringLiteral("RS12"), QStringLiteral("시험카드"))
              << item(QStringLiteral("RS13"), QStringLiteral("00951234"))
              << item(QStringLiteral("RS14"), QStringLiteral("시험매입사"))
              << item(QStringLiteral("RS17"), QStringLiteral("감사합니다"));
    } else if (code.startsWith(u'B')) {
        items << item(QStringLiteral("RQ02"), QStringLiteral("KICC0001"))
              << item(QStringLiteral("RQ04"), QStringLiteral("010****5678"))
              << item(QStringLiteral("RS04"), QStringLiteral("0000"))
              << item(QStringLiteral("RS07"), now) << item(QStringLiteral("RS09"), approval)
              << item(QStringLiteral("RS17"), QStringLiteral("현금영수증"));
    } else {
        items << item(QStringLiteral("RS04"), QStringLiteral("0000"))
              << item(QStringLiteral("RS17"), QStringLiteral("정상수표"));
    }
    return items;
}

QString wrap(const QString &callback, const QStringList &items)
{
    return callback + QStringLiteral("({") + items.join(u',') + QStringLiteral("})");
}

QByteArray korean(const QString &text)
{
    QStringEncoder encoder("windows-949", QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QByteArray answerBody(const Options &options, const QString &callback, const QString &request)
{
    const QString mode = options.mode;
    if (mode == QLatin1String("malformed"))
        return QByteArrayLiteral("<html><body>500 agent error</body></html>");
    if (mode == QLatin1String("decline") || mode == QLatin1String("extratag")) {
        QStringList items {item(QStringLiteral("SUC"), QStringLiteral("00")),
            item(QStringLiteral("MSG"), options.message),
            item(QStringLiteral("RS04"), options.code),
            item(QStringLiteral("RS17"), QStringLiteral("카드사 문의"))};
        if (mode == QLatin1String("extratag"))
            items << item(QStringLiteral("RS04"), QStringLiteral("0000"))
                  << item(QStringLiteral("RS09"), QStringLiteral("99999999"));
        return korean(wrap(callback, items));
    }
    QStringList items = approvalItems(request);
    if (mode == QLatin1String("long"))
        items[1] = item(QStringLiteral("MSG"), QString(200000, u'가'));
    const QString text = wrap(callback, items);
    if (mode == QLatin1String("utf8"))
        return text.toUtf8();
    return korean(text);
}

// Takes one HTTP request when it is whole and answers it as the mode says.
bool handle(const Options &options, QTcpSocket *socket, const QByteArray &buffer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QByteArray head = buffer.left(headEnd);
    qsizetype length = 0;
    for (const QByteArray &line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    if (buffer.size() < headEnd + 4 + length)
        return false;
    const QByteArray target = head.left(head.indexOf("\r\n")).split(' ').value(1);
    const QUrlQuery query(QUrl::fromEncoded(target));
    const QString request = query.queryItemValue(QStringLiteral("REQ"), QUrl::FullyDecoded);
    const QString callback = query.queryItemValue(QStringLiteral("callback"), QUrl::FullyDecoded);
    zemtool::logRequest(options.log, request.toUtf8());
    const QString &mode = options.mode;
    if (mode == QLatin1String("silent"))
        return true;
    if (mode == QLatin1String("close") || mode == QLatin1String("reset")) {
        const bool reset = mode == QLatin1String("reset");
        QTimer::singleShot(options.delay, socket, [socket, reset] {
            if (!reset) {
                socket->disconnectFromHost();
                return;
            }
            // Lingering for no time makes the close a reset.
            const linger now {1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            socket->abort();
        });
        return true;
    }
    if (mode == QLatin1String("error")) {
        zemtool::answerLater(socket, options.delay,
            QByteArrayLiteral("HTTP/1.1 500 Internal Server Error\r\n"
                              "Connection: close\r\n"
                              "Content-Length: 0\r\n\r\n"));
        return true;
    }
    const QByteArray body = answerBody(options, callback, request);
    QByteArray response = QByteArrayLiteral("HTTP/1.1 200 OK\r\n"
                                            "Content-Type: text/javascript\r\n"
                                            "Connection: close\r\n");
    if (mode == QLatin1String("chunked")) {
        response += QByteArrayLiteral("Transfer-Encoding: chunked\r\n\r\n");
        for (qsizetype at = 0; at < body.size(); at += 100) {
            const QByteArray chunk = body.mid(at, 100);
            response += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        }
        response += QByteArrayLiteral("0\r\n\r\n");
    } else {
        response += QByteArrayLiteral("Content-Length: ") + QByteArray::number(body.size())
            + QByteArrayLiteral("\r\n\r\n");
        if (mode == QLatin1String("cut"))
            response += body.left(body.size() / 2);
        else if (mode != QLatin1String("headonly"))
            response += body;
    }
    zemtool::answerLater(socket, options.delay, response);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption message(QStringLiteral("message"), QStringLiteral("Decline message."),
        QStringLiteral("text"), QStringLiteral("한도초과"));
    const QCommandLineOption clock(QStringLiteral("clock"),
        QStringLiteral("Approval time yyMMddhhmmss (default: now)."), QStringLiteral("time"));
    Options options;
    static_cast<zemtool::AgentOptions &>(options) = zemtool::parseAgentOptions(parser,
        QStringLiteral("Stand-in KICC payment agent"), QStringLiteral("18080"),
        QStringLiteral("approve, decline, malformed, silent, cut, long, utf8, extratag, chunked, "
                       "close, reset, headonly, error."),
        {message, clock});
    options.message = parser.value(message);
    fixedClock = parser.value(clock);
    return zemtool::runAgent(
        "zem-kiccagent", options.port, [&options](QTcpSocket *socket, const QByteArray &buffer) {
            return handle(options, socket, buffer);
        });
}
