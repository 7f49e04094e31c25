/*
 * Loads the FDK agent library and takes a message through it: status, transaction id, init,
 * inputs, execute, outputs and a closing term. Exchanges and link calls share one Library, whose
 * mutex admits one of them at a time. FdkJob moves such blocking work to its own thread and brings
 * its end back to the main thread; fdkRunBounded() waits there for a limited time. The link
 * functions open and close the agent that way and record it in giFdkRun. Text crosses in code page
 * 949 and is refused if it would not survive the way there and back.
 */
#include "van/fdk/fdklink.h"

#include "foundation/cardnetworks.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "van/common/vandriver.h"
#include "van/common/vantranrec.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLibrary>
#include <QScopeGuard>
#include <QStringConverter>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using CreateFn = qint32 (*)(const char *, const char *);
using PlainFn = qint32 (*)();
using TranIdFn = qint32 (*)(char *, qint32);
using InitFn = qint32 (*)(const char *, const char *, const char *);
using InputFn = qint32 (*)(const char *, const char *);
using OutputFn = qint32 (*)(const char *, char *, qint32);

// The loaded library. Never unloaded: a thread given up on may still be inside it.
struct Library
{
    // Held for a whole exchange or link call, so new work waits behind a call that was given up on
    // but is still inside the library.
    std::mutex mutex;
    QString path;
    QLibrary *library = nullptr;
    CreateFn create = nullptr;
    PlainFn destroy = nullptr;
    PlainFn status = nullptr;
    TranIdFn mkTranId = nullptr;
    InitFn init = nullptr;
    InputFn input = nullptr;
    PlainFn execute = nullptr;
    OutputFn output = nullptr;
    PlainFn term = nullptr;
};

Library &fdkLibrary()
{
    static Library instance;
    return instance;
}

template<typename Fn> bool resolveEntry(QLibrary &from, const char *name, Fn &into)
{
    into = reinterpret_cast<Fn>(from.resolve(name));
    return into != nullptr;
}

// With the library's lock held.
bool loadLocked(Library &lib, const QString &path)
{
    // A changed path loads another library beside the first, whose QLibrary object is left in
    // place.
    if (lib.library && lib.path == path)
        return true;
    auto *candidate = new QLibrary(path);
    // The entries are gathered here and copied only when all nine are found, so a failed load
    // leaves the library in use as it was.
    Library next;
    const bool complete = candidate->load()
        && resolveEntry(*candidate, "FDK_WIN4POS_Create", next.create)
        && resolveEntry(*candidate, "FDK_WIN4POS_Destroy", next.destroy)
        && resolveEntry(*candidate, "FDK_WIN4POS_Status", next.status)
        && resolveEntry(*candidate, "FDK_WIN4POS_MkTranId", next.mkTranId)
        && resolveEntry(*candidate, "FDK_WIN4POS_Init", next.init)
        && resolveEntry(*candidate, "FDK_WIN4POS_Input", next.input)
        && resolveEntry(*candidate, "FDK_WIN4POS_Execute", next.execute)
        && resolveEntry(*candidate, "FDK_WIN4POS_Output", next.output)
        && resolveEntry(*candidate, "FDK_WIN4POS_Term", next.term);
    if (!complete) {
        qWarning("FDK agent library not usable: %s", qPrintable(candidate->errorString()));
        delete candidate; // QLibrary's destructor leaves the library loaded
        return false;
    }
    // Copied field by field because the mutex makes Library impossible to assign, and lib's own
    // mutex is held at this moment.
    lib.path = path;
    lib.library = candidate;
    lib.create = next.create;
    lib.destroy = next.destroy;
    lib.status = next.status;
    lib.mkTranId = next.mkTranId;
    lib.init = next.init;
    lib.input = next.input;
    lib.execute = next.execute;
    lib.output = next.output;
    lib.term = next.term;
    return true;
}

// One reply value: the buffer emptied first, every NUL of it dropped afterwards.
std::optional<QString> readFdkValue(Library &lib, const QByteArray &key)
{
    // One byte longer than the length given to the library, so a value that fills it still ends in
    // a NUL.
    char buffer[zem::FdkValueLength + 1];
    std::memset(buffer, 0, sizeof buffer);
    // The return value is not used. A key for which nothing is written reads as an empty text,
    // thanks to the zeroed buffer.
    lib.output(key.constData(), buffer, zem::FdkValueLength);
    // Takes the full length instead of stopping at the first NUL, so bytes behind one are kept:
    // AB, a NUL and CD read as ABCD.
    QByteArray raw(buffer, zem::FdkValueLength);
    raw.replace(QByteArray(1, '\0'), QByteArray());
    return zem::fdkFromCodePage(raw);
}

// In code page 949 a byte in this range opens a two-byte character, while an ASCII byte stands
// alone.
bool isLeadByte(char byte)
{
    const auto value = uchar(byte);
    return value >= 0x81 && value <= 0xFE;
}

// Characters no agent text carries: controls (a NUL would end a C text early) and the
// private use area, where the code page's decoder puts bytes that are not Korean text.
bool hasForeign(const QString &text)
{
    // Tabs and line breaks count as controls too, so a value holding one is refused as a whole.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || u == 0x7F || (u >= 0xE000 && u <= 0xF8FF);
    });
}

} // namespace

void zem::LoadFdkSetup()
{
    const QHash<QString, QString> stored = readSetupSection(SetupApplication, SetupSection);
    const auto read = [&stored](const char *key) { return stored.value(QLatin1String(key)); };
    gsSetFdkLib = read("gsSetFdkLib");
    const QString host = read("gsSetFdkHost");
    gsSetFdkHost = host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
    const qint32 port = StrToLng(read("giSetFdkPort"));
    // Ports 1 to 65535 are taken; 0, a negative number or 70000 becomes 2003.
    giSetFdkPort = port > 0 && port < 65536 ? port : 2003;
}

QString zem::fdkDefaultLibrary()
{
    // The name has no suffix because QLibrary tries the platform's own when it loads.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Win4POSDll"));
}

QString zem::fdkLibraryPath()
{
    return gsSetFdkLib.isEmpty() ? fdkDefaultLibrary() : gsSetFdkLib;
}

QString zem::FdkOutcome::reply(const QString &wanted) const
{
    // The first match wins. A missing key and a key with an empty value both give an empty text,
    // so a caller cannot tell them apart.
    for (const auto &[key, value] : replies)
        if (key == wanted)
            return value;
    return {};
}

std::optional<QByteArray> zem::fdkToCodePage(const QString &text)
{
    // Refused instead of being altered: FdkExchange() then stops at the Input step, before
    // anything has been executed.
    if (hasForeign(text))
        return std::nullopt;
    QStringEncoder encoder("windows-949", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    QStringDecoder decoder("windows-949", QStringConverter::Flag::Stateless);
    // A character the code page lacks comes back as something else.
    if (encoder.hasError() || QString(decoder.decode(bytes)) != text)
        return std::nullopt;
    return bytes;
}

std::optional<QString> zem::fdkFromCodePage(const QByteArray &bytes)
{
    // Walks character by character to find a lead byte left alone at the end, as when a long value
    // is cut inside a two-byte character. With B0 A1 B0 the walk skips A1 as the second half,
    // meets the last B0 without a partner and drops it, leaving one whole character.
    QByteArray whole = bytes;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (!isLeadByte(whole[i]))
            continue;
        if (i + 1 == whole.size())
            whole.chop(1);
        ++i;
    }
    QStringDecoder decoder("windows-949", QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(whole);
    if (decoder.hasError() || text.contains(QChar(QChar::ReplacementCharacter)) || hasForeign(text))
        return std::nullopt;
    // Encoding back must give the same bytes, which catches input that the decoder turned into
    // some other character without reporting an error.
    QStringEncoder encoder("windows-949", QStringConverter::Flag::Stateless);
    if (QByteArray(encoder.encode(text)) != whole)
        return std::nullopt;
    return text;
}

zem::FdkOutcome zem::FdkExchange(const FdkMessage &message, const QString &path)
{
    FdkOutcome out;
    out.command = message.command;
    // Returns the outcome as filled so far, so FdkErrorText() can name the transaction id or the
    // key and value at which the exchange stopped.
    const auto fail = [&out](FdkStep step, qint32 result) {
        out.failed = step;
        out.result = result;
        return out;
    };
    Library &lib = fdkLibrary();
    std::lock_guard lock(lib.mutex);
    if (!loadLocked(lib, path))
        return fail(FdkStep::Status, FdkRefused);
    // Set only after loading, as term is null before that. From here on each return calls it,
    // still under the lock, because the guard is destroyed before the lock.
    const auto term = qScopeGuard([&lib] { lib.term(); });

    qint32 result = lib.status();
    if (result != 0)
        return fail(FdkStep::Status, result);

    char tranId[FdkTranIdLength + 1];
    std::memset(tranId, 0, sizeof tranId);
    result = lib.mkTranId(tranId, FdkTranIdLength);
    const QByteArray idBytes(tranId, qsizetype(strnlen(tranId, FdkTranIdLength)));
    // Kept even when the call failed, since the error text for this step shows the id.
    out.tranId = fromKoreanBytes(idBytes);
    if (result != 0)
        return fail(FdkStep::MkTranId, result);

    const QByteArray command = message.command.toLatin1();
    result = lib.init(idBytes.constData(), command.constData(), "FDK");
    if (result != 0)
        return fail(FdkStep::Init, result);

    for (const auto &[key, value] : message.keys) {
        out.key = key;
        out.value = value;
        const auto keyBytes = fdkToCodePage(key);
        const auto valueBytes = fdkToCodePage(value);
        // The library is not called for a text the code page cannot carry; FdkRefused stands in
        // for its result.
        if (!keyBytes || !valueBytes)
            return fail(FdkStep::Input, FdkRefused);
        result = lib.input(keyBytes->constData(), valueBytes->constData());
        if (result != 0)
            return fail(FdkStep::Input, result);
    }
    // The two fields mark the input that failed, so they are emptied once all inputs are accepted.
    out.key.clear();
    out.value.clear();

    result = lib.execute();
    // FdkExecuteTerminalDone passes only for a message marked terminal; for others it is a failure
    // like any non-zero result. The agent's own message is fetched here, before term() runs on
    // return.
    if (result != 0 && !(message.terminal && result == FdkExecuteTerminalDone)) {
        out.agentMessage = readFdkValue(lib, QByteArrayLiteral("MSG_RET_STR")).value_or(QString());
        return fail(FdkStep::Execute, result);
    }
    out.result = result;
    for (const QString &key : message.replyKeys) {
        // A reply key must be text that code page 949 can carry, because the converted key is used
        // without a check.
        const std::optional<QString> value = readFdkValue(lib, *fdkToCodePage(key));
        // One unreadable value does not end the reading. It is stored empty, the first such key is
        // remembered and the rest are still collected, so takePayment() can log the approval
        // number of a payment that may have gone through.
        if (!value && out.unreadableKey.isEmpty())
            out.unreadableKey = key;
        out.replies.append({key, value.value_or(QString())});
    }
    return out;
}

// terminalForm leaves out the number of the result: a Status result of -1 shows "(-1)" only
// without it. An outcome that stopped nowhere gives an empty text.
QString zem::FdkErrorText(const FdkOutcome &o, bool terminalForm)
{
    const QString n = QString::number(o.result);
    QStringList lines;
    switch (o.failed) {
    case FdkStep::Status:
        lines << QStringLiteral("Call Dll :: FDK_WIN4POS_Status()")
              << (terminalForm ? QStringLiteral("결과 : 실패")
                               : QStringLiteral("결과 : 실패(%1)").arg(n));
        break;
    case FdkStep::MkTranId:
        lines << QStringLiteral("Call Dll :: FDK_WIN4POS_MkTranId()")
              << QStringLiteral("결과 : [") + o.tranId + u']'
                + (terminalForm ? QString() : u'(' + n + u')');
        break;
    case FdkStep::Init:
        lines << QStringLiteral("Call Dll :: FDK_WIN4POS_Init()")
              << QStringLiteral("TranID  : [") + o.tranId + u']'
              << QStringLiteral("MsgCmd  : [") + o.command + u']'
              << QStringLiteral("MsgCert : [FDK]")
              << (terminalForm ? QStringLiteral("결과    : 실패")
                               : QStringLiteral("결과    : 실패(%1)").arg(n));
        break;
    case FdkStep::Input:
        lines << QStringLiteral("Call Dll :: FDK_WIN4POS_Input()")
              << QStringLiteral("Key   : [") + o.key + u']'
              << QStringLiteral("Value : [") + o.value + u']'
              << (terminalForm ? QStringLiteral("결과  : 실패")
                               : QStringLiteral("결과  : 실패(%1)").arg(n));
        break;
    case FdkStep::Execute:
        lines << QStringLiteral("Call Dll :: FDK_WIN4POS_Execute()")
              << (terminalForm ? QStringLiteral("결과  : ") + o.agentMessage
                               : QStringLiteral("결과[%1] : ").arg(n) + o.agentMessage);
        break;
    case FdkStep::Done:
        break;
    }
    return lines.join(QStringLiteral("\r\n"));
}

std::shared_ptr<zem::FdkJob> zem::FdkJob::start(
    std::function<void()> work, std::function<void()> done)
{
    auto job = std::make_shared<FdkJob>();
    job->m_done = std::move(done);
    // The thread holds its own reference to the job, so the job lasts until the work ends even if
    // the caller lets go. It is detached because joining a call stuck in the library would block
    // the caller.
    std::thread([job, work = std::move(work)] {
        work();
        QCoreApplication *app = QCoreApplication::instance();
        // With the application object gone there is nowhere to queue the callback, so it is
        // dropped.
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [job] {
                // Only the main thread touches m_done: cancel() and this call.
                if (auto done = std::exchange(job->m_done, nullptr))
                    done();
            },
            Qt::QueuedConnection);
    }).detach();
    return job;
}

void zem::FdkJob::cancel()
{
    // The thread is not stopped. Its queued call finds m_done empty and does nothing.
    m_done = nullptr;
}

bool zem::fdkRunBounded(const std::function<void()> &work)
{
    bool finished = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // To be called on the main thread: the callback is queued there and cannot run before
    // loop.exec(), so even very short work does not lose its quit().
    const auto job = FdkJob::start(work, [&] {
        finished = true;
        loop.quit();
    });
    deadline.start(vanWaitMs());
    // Windows keep painting; the cashier's keys wait, so no command runs inside the wait.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Needed after a timeout, because the callback refers to finished and loop, which end with
    // this function.
    job->cancel();
    return finished;
}

namespace {

// One link call on its own thread; the result, or nothing when it did not end in time.
std::optional<qint32> linkCall(bool open)
{
    struct State
    {
        qint32 result = zem::FdkRefused;
    };
    // Held by the thread as well, since after a timeout it may write its result when linkCall()
    // has long returned. FdkRefused stays in it if the library cannot be loaded.
    auto state = std::make_shared<State>();
    const QString path = zem::fdkLibraryPath();
    const QByteArray host = zem::gsSetFdkHost.toLatin1();
    const QByteArray port = QByteArray::number(zem::giSetFdkPort);
    const bool ended = zem::fdkRunBounded([state, path, host, port, open] {
        Library &lib = fdkLibrary();
        std::lock_guard lock(lib.mutex);
        if (loadLocked(lib, path))
            state->result = open ? lib.create(host.constData(), port.constData()) : lib.destroy();
    });
    // After a timeout the thread may still be writing the result, so it is not read.
    if (!ended)
        return std::nullopt;
    return state->result;
}

// The link call's text; giFdkRun follows a success.
QString linkCommand(bool open)
{
    const std::optional<qint32> result = linkCall(open);
    // Both 0 and 1 count as success. After a failure or a timeout giFdkRun keeps its value, so a
    // close that fails leaves it at 1.
    if (result && (*result == 0 || *result == 1)) {
        giFdkRun = open ? 1 : 0;
        return open ? QStringLiteral("Win4POS 구동 성공") : QStringLiteral("Win4POS 종료 성공");
    }
    return open ? QStringLiteral("Win4POS 구동 실패") : QStringLiteral("Win4POS 종료 실패");
}

} // namespace

QString zem::FdkCreate()
{
    return linkCommand(true);
}

QString zem::FdkDestroy()
{
    return linkCommand(false);
}

QString zem::FdkLogOnLink()
{
    // Cleared first, so that a 1 found below comes from this attempt and not from an earlier one.
    giFdkRun = 0;
    // An empty text here means that no link was attempted; a successful one returns the same, so
    // only a failure gives the caller something to show.
    if (zem::vanNetwork() != zem::VanNetwork::Fdk || giTicRun != 0)
        return {};
    const QString text = FdkCreate();
    return giFdkRun == 1 ? QString() : text;
}

void zem::FdkExitLink()
{
    // With giFdkRun at 0 the exit neither loads the library nor waits for it. The text of the
    // close is dropped.
    if (giFdkRun == 1)
        FdkDestroy();
}
