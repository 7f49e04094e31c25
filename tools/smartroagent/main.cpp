// zem-smartroagent: answers the checkout's SMARTRO requests on a local port as the agent would.
//
//   zem-smartroagent [--port N] [--mode M] [--kind K] [--delay MS] [--log FILE]
//
// --port 0 (the default 13855 otherwise) picks a free port; the port in use is printed as
// "listening PORT" on the first line of standard output. A request is one line of
// "number=text" pairs; the reply one line of the same form. Modes:
//   approve   every request approved (card numbers masked)
//   decline   reply code 8001 with two message lines
//   empty     a reply without a code
//   nokey     the working-key request is dropped unanswered, the rest approved
//   garbage   an answer that is no list of pairs
//   silent    the connection is taken but never answered
// --kind C (default) or M: the payment kind a Kakao Pay inquiry is answered with.
// --log appends each request line, as received, to FILE.
#include "../common/agentserver.h"
#include "van/kis/kisagent.h"
#include "van/smartro/smartrocontrol.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTcpSocket>

namespace {

bool handle(const zemtool::AgentOptions &options, QTcpSocket *socket, const QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0)
        return false;
    const QByteArray line = buffer.left(end);
    zemtool::logRequest(options.log, line);
    const QMap<int, QString> request = zem::KisParseLine(line).value_or(QMap<int, QString>());
    if (options.mode == QLatin1String("silent"))
        return true;
    if (options.mode == QLatin1String("nokey") && request.value(1) == QLatin1String("5201")) {
        socket->disconnectFromHost();
        return true;
    }
    const QByteArray body = options.mode == QLatin1String("garbage")
        ? QByteArrayLiteral("<html>500 agent error</html>\n")
        : zem::KisLine(zem::smartroStandInReply(options.mode, request));
    zemtool::answerLater(socket, options.delay, body);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption kind(QStringLiteral("kind"),
        QStringLiteral("Kakao Pay payment kind, C or M."), QStringLiteral("kind"),
        QStringLiteral("C"));
    const zemtool::AgentOptions options = zemtool::parseAgentOptions(parser,
        QStringLiteral("Stand-in SMARTRO payment agent"), QStringLiteral("13855"),
        QStringLiteral("approve, decline, empty, nokey, garbage, silent."), {kind});
    zem::gsSetSmartroStandInKind = parser.value(kind).toUpper().left(1);
    return zemtool::runAgent(
        "zem-smartroagent", options.port, [&options](QTcpSocket *socket, const QByteArray &buffer) {
            return handle(options, socket, buffer);
        });
}
