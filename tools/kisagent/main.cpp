// zem-kisagent: answers the checkout's KIS requests on a local port as the agent would.
//
//   zem-kisagent [--port N] [--mode M] [--code C] [--delay MS] [--paykind K] [--log FILE]
//
// --port 0 (the default 1515 otherwise) picks a free port; the port in use is printed as
// "listening PORT" on the first line of standard output. A request is one line of
// "id=value" pairs; the answer one line of the same form. Modes:
//   approve   every request approved (card numbers masked)
//   decline   answered with the code (--code, 8001) and two message lines
//   st        a "0000" answer of reply kind "ST"
//   followup  card requests answered "77FB"; the follow-up "RI" answered "0000"
//   garbage   an answer that is no list of pairs
//   noapproval an approval without its approval number
//   baddate   an approval whose date is not digits
//   silent    the connection is taken but never answered
// --paykind KKO (default) or ZRP: the kind of a barcode payment's approval.
// --log appends each request line, as received, to FILE.
#include "../common/agentserver.h"
#include "van/kis/kisagent.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTcpSocket>
#include <QTimer>

namespace {

struct Options : zemtool::AgentOptions
{
    QString payKind = QStringLiteral("KKO");
};

int approvalCounter = 0;

QMap<int, QString> answerOf(const Options &options, const QMap<int, QString> &request)
{
    const QString code = request.value(3);
    const QDateTime now = QDateTime::currentDateTime();
    QMap<int, QString> answer {{3, code}};
    if (code == QLatin1String("RI")) {
        answer.insert(12, QStringLiteral("0000"));
        answer.insert(31, QStringLiteral("재조회 완료"));
        return answer;
    }
    if (options.mode == QLatin1String("decline")) {
        answer.insert(12, options.code);
        answer.insert(31, QStringLiteral("승인거절"));
        answer.insert(32, QStringLiteral("카드사 문의"));
        return answer;
    }
    if (options.mode == QLatin1String("followup") && code.startsWith(u'D')) {
        answer.insert(12, QStringLiteral("77FB"));
        answer.insert(31, QStringLiteral("거래확인 필요"));
        answer.insert(32, QStringLiteral("재조회 요청"));
        return answer;
    }
    if (options.mode == QLatin1String("st"))
        answer.insert(3, QStringLiteral("ST"));
    answer.insert(12, QStringLiteral("0000"));
    const QString approval = QStringLiteral("3%1").arg(++approvalCounter, 7, 10, QChar(u'0'));
    if (code == QLatin1String("C1")) {
        answer.insert(31, QStringLiteral("정상수표"));
        return answer;
    }
    answer.insert(11, QStringLiteral("KIS00001"));
    answer.insert(20, approval);
    answer.insert(21, now.toString(QStringLiteral("yyMMdd")));
    answer.insert(31, QStringLiteral("정상승인"));
    answer.insert(32, QStringLiteral("감사합니다"));
    if (code == QLatin1String("CC") || code == QLatin1String("CR")) {
        const QString typed = request.value(36);
        answer.insert(14, typed.isEmpty() ? QStringLiteral("010****5678") : typed);
    } else {
        answer.insert(14, QStringLiteral("949094******1234"));
        answer.insert(24, QStringLiteral("0105"));
        answer.insert(25, QStringLiteral("시험매입사"));
        answer.insert(27, QStringLiteral("시험카드"));
        answer.insert(28, QStringLiteral("00951234"));
    }
    if (code == QLatin1String("EP")) {
        answer.insert(21, now.toString(QStringLiteral("yyyyMMddhhmmss")));
        answer.insert(25, QStringLiteral("카카오페이머니"));
        answer.insert(195, options.payKind);
        answer.insert(225, QStringLiteral("C1"));
        answer.insert(44, QStringLiteral("1000"));
    }
    if (options.mode == QLatin1String("noapproval"))
        answer.remove(20);
    if (options.mode == QLatin1String("baddate"))
        answer.insert(21, QStringLiteral("24-01-15"));
    return answer;
}

// Takes one request line when it is whole and answers it as the mode says.
bool handle(const Options &options, QTcpSocket *socket, const QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0)
        return false;
    const QByteArray line = buffer.left(end);
    zemtool::logRequest(options.log, line);
    if (options.mode == QLatin1String("silent"))
        return true;
    const QByteArray body = options.mode == QLatin1String("garbage")
        ? QByteArrayLiteral("<html>500 agent error</html>\n")
        : zem::KisLine(answerOf(options, zem::KisParseLine(line).value_or(QMap<int, QString>())));
    zemtool::answerLater(socket, options.delay, body);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption payKind(QStringLiteral("paykind"), QStringLiteral("KKO or ZRP."),
        QStringLiteral("kind"), QStringLiteral("KKO"));
    Options options;
    static_cast<zemtool::AgentOptions &>(options) = zemtool::parseAgentOptions(parser,
        QStringLiteral("Stand-in KIS payment agent"), QStringLiteral("1515"),
        QStringLiteral("approve, decline, st, followup, garbage, noapproval, baddate, silent."),
        {payKind});
    options.payKind = parser.value(payKind).toUpper();
    return zemtool::runAgent(
        "zem-kisagent", options.port, [&options](QTcpSocket *socket, const QByteArray &buffer) {
            return handle(options, socket, buffer);
        });
}
