// zem-fdkagent: answers the checkout's FDK agent library calls as the agent would.
//
//   zem-fdkagent [--port N] [--mode M] [--code C] [--kind K] [--discount N]
//                [--create N] [--destroy N] [--status N] [--mktranid N] [--init N]
//                [--input-fail KEY] [--execute N] [--message TEXT] [--set KEY=VALUE]...
//                [--delay MS] [--log FILE]
//
// --port 0 (2003 otherwise) picks a free port, printed as "listening PORT" first. Each
// call is one line from the library: its name and its arguments in hexadecimal, by tabs.
// Modes: approve (reply code "0000"), decline (--code, 8001), empty (every reply value
// empty, the code too), silent (Execute is never answered). --create .. --execute set a
// call's result (0; Execute -203 completes only terminal commands); --input-fail KEY
// fails the Input of that key; --message is the error text under "MSG_RET_STR";
// --set KEY=VALUE answers that key with the value ("hex:..." for raw bytes).
// --delay MS makes Execute slow. --log appends each call as received: the name and the
// arguments' bytes, by tabs.
#include "../common/agentserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QStringConverter>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

namespace {

struct Options
{
    QString mode = QStringLiteral("approve");
    QString code = QStringLiteral("8001");
    QString kind = QStringLiteral("D");
    QString discount = QStringLiteral("500");
    // Keyed by the call's name on the wire, such as "MkTranId", not by the option's name; a call
    // that is absent here gives 0.
    QHash<QString, int> results;
    QString inputFail;
    QString message = QStringLiteral("단말기 응답 없음");
    // Bytes ready to send, already in windows-949 or raw from "hex:", so they must not be encoded
    // again.
    QHash<QString, QByteArray> overrides;
    QString log;
};

// What one connection has been told since its last Init.
struct Message
{
    QByteArray command;
    QHash<QString, QString> inputs;
};

// Both counters are shared by all connections for the life of the process, so two checkouts on one
// agent get different numbers; a restart begins again at 1.
int tranCounter = 0;
int approvalCounter = 0;

QByteArray korean(const QString &text)
{
    QStringEncoder encoder("windows-949");
    return encoder.encode(text);
}

QString fromKorean(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-949");
    return decoder.decode(bytes);
}

// Gives the value as text, which answer then encodes. The order of the tests carries the modes:
// "empty" leaves at once, then come the keys that a decline answers too, then a decline leaves
// with nothing. Mode "silent" gets the approval values, as only Execute is held back there.
QString replyValue(const Options &options, const Message &message, const QString &key)
{
    // Comes from the inputs since the last Init, so the checkout must have sent it before this
    // Output; CSH swaps the masked card number for 010****5678.
    const QString kind = message.inputs.value(QStringLiteral("거래구분"));
    const bool cash = kind == QLatin1String("CSH");
    const bool decline = options.mode == QLatin1String("decline");
    if (options.mode == QLatin1String("empty"))
        return {};
    if (key == QLatin1String("MSG_RET_STR"))
        return options.message;
    if (key == QStringLiteral("응답코드"))
        return decline ? options.code : QStringLiteral("0000");
    if (key == QStringLiteral("응답메시지1"))
        return decline ? QStringLiteral("승인거절") : QStringLiteral("정상승인");
    if (key == QStringLiteral("응답메시지2"))
        return decline ? QStringLiteral("카드사 문의") : QStringLiteral("감사합니다");
    if (decline)
        return {};
    // Built on first use and then kept, so nothing that depends on the options or the message may
    // go in here; such keys have their own tests.
    static const QHash<QString, QString> fixed {
        {QStringLiteral("프린터출력유무"), QStringLiteral("Y")},
        {QStringLiteral("승인일자"), QStringLiteral("20240115")},
        {QStringLiteral("가맹점번호"), QStringLiteral("FDK0012345")},
        {QStringLiteral("DDCFlag"), QStringLiteral("N")},
        {QStringLiteral("카드명"), QStringLiteral("데모카드")},
        {QStringLiteral("발급사코드"), QStringLiteral("07")},
        {QStringLiteral("발급사명"), QStringLiteral("데모발급사")},
        {QStringLiteral("매입사코드"), QStringLiteral("07")},
        {QStringLiteral("매입사명"), QStringLiteral("데모매입사")},
        {QStringLiteral("잔액"), QStringLiteral("0")},
        {QStringLiteral("응답일시"), QStringLiteral("20240115101500")},
        {QStringLiteral("거래고유번호"), QStringLiteral("KP2024011500000042")},
        {QStringLiteral("CATID"), QStringLiteral("2001234")},
        {QStringLiteral("대표자명"), QStringLiteral("홍길동")},
        {QStringLiteral("가맹점명"), QStringLiteral("데모마트")},
        {QStringLiteral("가맹점주소"), QStringLiteral("서울시 중구 데모로 1")},
        {QStringLiteral("대리점전화번호"), QStringLiteral("02-000-0000")},
        {QStringLiteral("TMSAddress"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("TMSDownPort"), QStringLiteral("9001")},
        {QStringLiteral("TMSUploadPort"), QStringLiteral("9002")},
        {QStringLiteral("TMSDownDomain"), QStringLiteral("tms.invalid")},
        {QStringLiteral("TMSUpDomain"), QStringLiteral("tms.invalid")},
    };
    if (fixed.contains(key))
        return fixed.value(key);
    // The counter is padded to seven digits behind a 4, so the first number is 40000001. It moves
    // on each Output of this key, not on Execute: a second read gives 40000002.
    if (key == QStringLiteral("승인번호"))
        return QStringLiteral("4%1").arg(++approvalCounter, 7, 10, QChar(u'0'));
    if (key == QStringLiteral("마스킹카드번호"))
        return cash ? QStringLiteral("010****5678") : QStringLiteral("949094******1234");
    if (key == QStringLiteral("할부") || key == QStringLiteral("제품일련번호"))
        return message.inputs.value(key);
    if (key == QStringLiteral("카카오구분"))
        return options.kind;
    if (key == QStringLiteral("할인금액"))
        return options.discount;
    return {};
}

// The answer line to one call, or nothing when the call is left unanswered.
std::optional<QByteArray> answer(const Options &options, Message &message, const QByteArray &name,
    const QList<QByteArray> &arguments)
{
    const auto result = [&](const char *call) {
        return QByteArray::number(options.results.value(QLatin1String(call), 0));
    };
    if (name == "Create" || name == "Destroy" || name == "Status" || name == "Term")
        return result(name.constData());
    if (name == "MkTranId") {
        // Seven letters and eight digits: the first is FDKTRAN00000001, sent as 30 hexadecimal
        // digits. The value goes along even when --mktranid sets a failing result.
        const QByteArray id = "FDKTRAN" + QByteArray::number(++tranCounter).rightJustified(8, '0');
        return result("MkTranId") + '\t' + id.toHex();
    }
    if (name == "Init") {
        // Drops the inputs of the transaction before, so that an old CSH cannot shape the next
        // reply.
        message = Message();
        message.command = arguments.value(1);
        return result("Init");
    }
    if (name == "Input") {
        const QString key = fromKorean(arguments.value(0));
        // Stored before the failure test, so a later Output still sees the value of a failing key.
        // A repeated key replaces its former value.
        message.inputs.insert(key, fromKorean(arguments.value(1)));
        if (!options.inputFail.isEmpty() && key == options.inputFail)
            return QByteArray("-5");
        return QByteArray("0");
    }
    if (name == "Execute") {
        // The library then waits out its own time limit, 180000 ms unless ZEM_FDK_CALL_MS says
        // otherwise, closes the link and returns -1.
        if (options.mode == QLatin1String("silent"))
            return std::nullopt;
        return result("Execute");
    }
    if (name == "Output") {
        const QString key = fromKorean(arguments.value(0));
        // An override goes first and so holds in every mode, "empty" and "decline" included.
        // replyValue does not run then, so overriding the approval number leaves its counter
        // still.
        const QByteArray value = options.overrides.contains(key)
            ? options.overrides.value(key)
            : korean(replyValue(options, message, key));
        // The result is 0 even for an unknown key, whose value is empty. The code "0000" goes out
        // as 0, a tab and 30303030.
        return "0\t" + value.toHex();
    }
    return QByteArray("-1");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    QList<QCommandLineOption> own;
    const std::pair<const char *, const char *> valued[]
        = {{"kind", "Kakao Pay kind in the reply (D)."},
            {"discount", "Kakao Pay discount in the reply (500)."}, {"create", "Result of Create."},
            {"destroy", "Result of Destroy."}, {"status", "Result of Status."},
            {"mktranid", "Result of MkTranId."}, {"init", "Result of Init."},
            {"execute", "Result of Execute."}, {"input-fail", "Key whose Input fails."},
            {"message", "Text under MSG_RET_STR."},
            {"set", "KEY=VALUE answered for that key (hex:.. raw bytes)."}};
    for (const auto &[name, help] : valued)
        own << QCommandLineOption(
            QLatin1String(name), QString::fromUtf8(help), QStringLiteral("value"));
    const zemtool::AgentOptions common
        = zemtool::parseAgentOptions(parser, QStringLiteral("Stand-in FDK payment agent"),
            QStringLiteral("2003"), QStringLiteral("approve, decline, empty or silent."), own);

    Options options;
    options.mode = common.mode;
    options.code = common.code;
    options.log = common.log;
    // Copies a given value even when it is empty, so --message "" clears the default text; without
    // the option the default in Options stays.
    const auto take = [&](const char *name, QString &into) {
        if (parser.isSet(QLatin1String(name)))
            into = parser.value(QLatin1String(name));
    };
    take("kind", options.kind);
    take("discount", options.discount);
    take("input-fail", options.inputFail);
    take("message", options.message);
    const std::pair<const char *, const char *> calls[]
        = {{"create", "Create"}, {"destroy", "Destroy"}, {"status", "Status"},
            {"mktranid", "MkTranId"}, {"init", "Init"}, {"execute", "Execute"}};
    for (const auto &[option, call] : calls)
        if (parser.isSet(QLatin1String(option)))
            options.results.insert(
                QLatin1String(call), parser.value(QLatin1String(option)).toInt());
    for (const QString &set : parser.values(QStringLiteral("set"))) {
        // Splits at the first equals sign only: "K=a=b" sets K to "a=b". Without a sign the whole
        // text is the key and the value is empty. A key set twice keeps the last value.
        const QString key = set.section(u'=', 0, 0);
        const QString value = set.section(u'=', 1);
        options.overrides.insert(key,
            value.startsWith(QLatin1String("hex:")) ? QByteArray::fromHex(value.mid(4).toLatin1())
                                                    : korean(value));
    }

    // One entry per connection, made empty by the first call on it, so two checkouts do not mix
    // their inputs.
    QHash<QTcpSocket *, Message> messages;
    return zemtool::runAgent(
        "zem-fdkagent", common.port, [&](QTcpSocket *socket, const QByteArray &received) {
            // Without a newline the call is not whole yet, and false leaves it for when more bytes
            // have come. The library sends its next call only after the answer, so one line at a
            // time is enough.
            const qsizetype end = received.indexOf('\n');
            if (end < 0)
                return false;
            const QList<QByteArray> fields = received.left(end).split('\t');
            QList<QByteArray> arguments;
            QByteArray logged = fields.value(0);
            for (qsizetype i = 1; i < fields.size(); ++i) {
                arguments << QByteArray::fromHex(fields.at(i));
                logged += '\t' + arguments.last();
            }
            // Logged before the answer is worked out, so a silent Execute is in the log too.
            zemtool::logRequest(options.log, logged);
            const auto line = answer(options, messages[socket], fields.value(0), arguments);
            if (!line)
                return true;
            // The timer is tied to the socket, so it is dropped if the socket is deleted in the
            // meantime, and the event loop goes on serving other connections. The line is captured
            // by value because this handler has returned by then.
            if (fields.value(0) == "Execute" && common.delay > 0)
                QTimer::singleShot(
                    common.delay, socket, [socket, line] { socket->write(*line + '\n'); });
            else
                socket->write(*line + '\n');
            return true;
        });
}
