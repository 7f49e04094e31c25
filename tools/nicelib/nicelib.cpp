// Stand-in for the NICE terminal library, written from what the checkout expects of it.
//
// ZEMPOS_NICE_STANDIN chooses the answer (default "approve"):
//   approve    an approval in the reply layout of the request
//   decline    reply code "7001", "한도초과"
//   refuse     result -1, the library refuses the request
//   fail       result 0, the buffer holds an error text
//   short      an approval cut after byte 300
//   nopacket   a reply whose byte 100 is not "S"
//   badcode    an approval whose message is not text of the Korean code page
//   kakaocard  Kakao Pay answered in the card layout ("1010"/"1050")
//   kakaoodd   Kakao Pay answered with an unknown message code
// ZEMPOS_NICE_STANDIN_DELAY: milliseconds to wait before answering.
// ZEMPOS_NICE_STANDIN_LOG: a file each request is appended to, as it arrived.
//
// A request of the wrong length for its code, or one not ending in a carriage return, is
// answered with result 0 and "ERR00002전문길이오류". Card numbers are answered masked.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringEncoder>
#include <QThread>

#include <cstring>

namespace {

constexpr int ReplySize = 2048;

QByteArray korean(const QString &text)
{
    QStringEncoder encoder("windows-949");
    return encoder.encode(text);
}

QByteArray setting(const char *name)
{
    return qgetenv(name);
}

// Writes text into the reply at a 1-based byte position, cut or blank-filled to width.
void put(QByteArray &reply, int position, const QByteArray &text, int width)
{
    QByteArray field = text.left(width);
    field.append(QByteArray(width - field.size(), ' '));
    if (reply.size() < position - 1 + width)
        reply.append(QByteArray(position - 1 + width - reply.size(), ' '));
    reply.replace(position - 1, width, field);
}

void put(QByteArray &reply, int position, const QString &text, int width)
{
    put(reply, position, korean(text), width);
}

QByteArray field(const QByteArray &request, int position, int width)
{
    return request.mid(position - 1, width);
}

int expectedLength(const QByteArray &code)
{
    static const QHash<QByteArray, int> lengths = {{"1010", 517}, {"1050", 517},
        {"8040", 657}, {"8041", 657}, {"8050", 397}, {"8051", 397}, {"5010", 382},
        {"5050", 382}, {"6080", 92}, {"8071", 67}};
    return lengths.value(code, -1);
}

// The reply layouts: the last byte of each.
int lastByte(const QByteArray &replyCode)
{
    if (replyCode == "1010" || replyCode == "1050")
        return 1119;
    if (replyCode == "8042" || replyCode == "8043")
        return 944;
    if (replyCode.startsWith("805"))
        return 647;
    if (replyCode.startsWith("50"))
        return 644;
    if (replyCode == "6080")
        return 218;
    return 561;
}

QByteArray replyCodeOf(const QByteArray &code, const QByteArray &mode)
{
    if (code == "8040" || code == "8041") {
        if (mode == "kakaocard")
            return code == "8040" ? "1010" : "1050";
        if (mode == "kakaoodd")
            return "9999";
        return code == "8040" ? "8042" : "8043";
    }
    return code;
}

QByteArray answer(const QByteArray &request, const QByteArray &mode)
{
    const QByteArray code = field(request, 1, 4);
    const QByteArray replyCode = replyCodeOf(code, mode);
    const bool kakaoLayout = replyCode == "8042" || replyCode == "8043";
    QByteArray reply;
    put(reply, 1, QByteArray("0000"), 4);
    put(reply, 5, replyCode, 4);
    put(reply, 9, field(request, 5, 10), 10);
    put(reply, 19, field(request, 15, 12), 12);
    put(reply, 31, QByteArray("ZEMSTAND01"), 10);
    put(reply, 41, QByteArray("0000000001"), 10);
    put(reply, 51, QByteArray("ZEMPOS STAND-IN TERMINAL"), 32);
    put(reply, 83, field(request, 27, 12), 12);
    put(reply, 100, QByteArray(mode == "nopacket" ? " " : "S"), 1);
    const QByteArray yymmdd = field(request, 27, 6);
    if (mode == "decline") {
        put(reply, 101, QByteArray("7001"), 4);
        put(reply, 105, QStringLiteral("한도초과"), 36);
    } else if (kakaoLayout) {
        put(reply, 101, QByteArray("0000"), 4);
        put(reply, 105, QByteArray("0012345678") + "20" + yymmdd + "      " + "KAKAO*******",
            36);
    } else {
        put(reply, 101, QByteArray("0000"), 4);
        put(reply, 105, QByteArray("000012345678") + yymmdd + "      " + "949094******", 36);
    }
    if (replyCode == "1010" || replyCode == "1050") {
        put(reply, 141, QByteArray("1234567890"), 15);
        put(reply, 160, QStringLiteral("비씨카드"), 20);
        put(reply, 180, QByteArray("0100"), 4);
        put(reply, 184, QStringLiteral("비씨카드사"), 20);
        if (code.startsWith("804"))
            put(reply, 339, QByteArray("KPAY281006012345678901"), 64);
        put(reply, 551, QStringLiteral("정상승인"), 28);
        put(reply, 579, QStringLiteral("승인번호 000012345678"), 28);
        put(reply, 607, QStringLiteral("감사합니다"), 28);
    } else if (kakaoLayout) {
        put(reply, 182, QStringLiteral("카카오페이"), 20);
        put(reply, 202, QByteArray("0900"), 4);
        put(reply, 206, QStringLiteral("카카오페이"), 20);
        put(reply, 386, QStringLiteral("카카오페이 정상승인"), 50);
        put(reply, 907, QByteArray("281006012345678901"), 37);
    } else if (replyCode.startsWith("805")) {
        put(reply, 141, QByteArray("1234567890"), 15);
        put(reply, 160, QStringLiteral("제로페이"), 20);
        put(reply, 180, QByteArray("0800"), 4);
        put(reply, 184, QStringLiteral("제로페이"), 20);
        put(reply, 479, QStringLiteral("제로페이 정상승인"), 28);
    } else if (replyCode.startsWith("50")) {
        put(reply, 456, QByteArray("010****5678"), 20);
        put(reply, 476, QStringLiteral("현금영수증 정상승인"), 28);
        put(reply, 504, QStringLiteral("국세청 126"), 28);
    } else if (replyCode == "6080") {
        if (mode != "decline")
            put(reply, 105, QStringLiteral("정상수표"), 36);
    } else if (replyCode == "8071") {
        put(reply, 141, field(request, 41, 10), 10);
        put(reply, 151, QStringLiteral("젬마트"), 30);
        put(reply, 181, QStringLiteral("서울시 중구 1"), 100);
        put(reply, 281, QStringLiteral("홍길동"), 10);
        put(reply, 291, QByteArray("0212345678"), 14);
        put(reply, 349, QByteArray("127.0.0.1"), 15);
        put(reply, 364, QByteArray("9000"), 5);
        if (mode != "decline")
            put(reply, 105, QStringLiteral("가맹점 개시 완료"), 36);
    }
    put(reply, lastByte(replyCode), QByteArray("\r"), 1);
    if (mode == "short")
        reply.truncate(300);
    if (mode == "badcode")
        reply.replace(129, 2, "\x81\x20");
    return reply;
}

QByteArray command(const QByteArray &request)
{
    if (request == "KC\r")
        return "KC00" + korean(QStringLiteral("키교환 완료"));
    if (request == "DC\r")
        return "DC00" + korean(QStringLiteral("정상"));
    if (request.startsWith("PC") && request.size() == 28)
        return QByteArray("PC00") + "11" + "01012345678" + "\r";
    return {};
}

void logRequest(const QByteArray &request)
{
    const QByteArray path = setting("ZEMPOS_NICE_STANDIN_LOG");
    if (path.isEmpty())
        return;
    QFile file(QString::fromLocal8Bit(path));
    if (file.open(QIODevice::Append))
        file.write(request);
}

int finish(char *reply, const QByteArray &text, int result)
{
    const QByteArray cut = text.left(ReplySize - 1);
    std::memcpy(reply, cut.constData(), size_t(cut.size()));
    reply[cut.size()] = '\0';
    return result;
}

int serve(const char *requestText, int length, char *reply, bool terminalCommand)
{
    const QByteArray request(requestText, length);
    logRequest(request);
    const int delay = setting("ZEMPOS_NICE_STANDIN_DELAY").toInt();
    if (delay > 0)
        QThread::msleep(ulong(delay));
    QByteArray mode = setting("ZEMPOS_NICE_STANDIN");
    if (mode.isEmpty())
        mode = "approve";
    if (mode == "refuse")
        return finish(reply, QByteArray(), -1);
    if (mode == "fail")
        return finish(reply, "ERR00001" + korean(QStringLiteral("단말기 통신 실패")), 0);
    const QByteArray lengthError = "ERR00002" + korean(QStringLiteral("전문길이오류"));
    if (terminalCommand) {
        const QByteArray text = command(request);
        return text.isEmpty() ? finish(reply, lengthError, 0) : finish(reply, text, 1);
    }
    if (expectedLength(request.left(4)) != request.size() || !request.endsWith('\r'))
        return finish(reply, lengthError, 0);
    return finish(reply, answer(request, mode), 1);
}

} // namespace

extern "C" Q_DECL_EXPORT int FN_JTDMAUTHREQ(
    const char *request, int length, char *reply, int mode)
{
    Q_UNUSED(mode);
    return serve(request, length, reply, false);
}

extern "C" Q_DECL_EXPORT int FN_JTDMABLITY(
    const char *request, int length, char *reply, int mode)
{
    Q_UNUSED(mode);
    return serve(request, length, reply, true);
}
