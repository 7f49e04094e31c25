/*
 * Calls the terminal library's blocking functions from a detached thread and brings the reply back
 * to the thread of the caller. NiceExchange::start resolves the function, claims callRunning and
 * passes the request bytes to the thread, which posts a NiceCall through finished(). Exchange and
 * thread share a small object whose receiver pointer, guarded by a mutex, tells whether anyone
 * still waits. niceCallWait wraps an exchange in a bounded event loop, and the terminal commands
 * turn its answer into text.
 */
#include "van/nice/nicelink.h"

#include "foundation/settings.h"
#include "foundation/text.h"
#include "van/common/vandriver.h"
#include "van/nice/nicemessages.h"
#include "van/nice/nicereplies.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLibrary>
#include <QMutex>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

using LibraryFunction = qint32 (*)(const char *request, qint32 length, char *reply, qint32 mode);

// The library stays loaded for the run: a call given up may still be running inside it.
QLibrary *niceLibrary()
{
    static QLibrary *loaded = nullptr;
    static QString loadedPath;
    if (loaded && loadedPath == zem::gsSetNiceLib)
        return loaded;
    // When gsSetNiceLib changes, the earlier object is neither unloaded nor deleted, so a call
    // still inside it keeps its code.
    loaded = new QLibrary(zem::gsSetNiceLib);
    loadedPath = zem::gsSetNiceLib;
    return loaded;
}

LibraryFunction resolveNice(zem::NiceFunction function, QString *error)
{
    QLibrary *lib = niceLibrary();
    if (!lib->isLoaded() && !lib->load()) {
        *error = lib->errorString();
        return nullptr;
    }
    const char *name
        = function == zem::NiceFunction::AuthReq ? "FN_JTDMAUTHREQ" : "FN_JTDMABLITY";
    // Nothing checks the cast: LibraryFunction must match the parameters and calling convention of
    // both library functions.
    auto found = reinterpret_cast<LibraryFunction>(lib->resolve(name));
    if (!found)
        *error = lib->errorString();
    return found;
}

// One flag for the whole program, so two exchanges cannot be inside the library at once.
std::atomic<bool> callRunning {false};

zem::NiceCall readReply(qint32 result, const QByteArray &buffer)
{
    zem::NiceCall call;
    call.result = result;
    call.called = true;
    const qsizetype end = buffer.indexOf('\0');
    call.replyBytes = buffer.left(end < 0 ? zem::NiceReplySize : end);
    call.reply = zem::fromKoreanBytes(call.replyBytes);
    // Bytes that are no text of the code page do not come back the same.
    call.decoded = zem::toKoreanBytes(call.reply) == call.replyBytes;
    return call;
}

// With the mark "#", result 1 and reply "OK" give "#OK"; result 0 and "ERR" give "Req(0)ERR". A
// call not made or timed out returns its bare reason.
QString terminalCommand(const QString &request, const QString &okMark)
{
    const zem::NiceCall call = zem::niceCallWait(zem::NiceFunction::Ability, request);
    if (!call.error.isEmpty())
        return call.error;
    if (call.result == 1)
        return okMark + call.reply;
    return QStringLiteral("Req(") + QString::number(call.result) + u')' + call.reply;
}

} // namespace

// Owned jointly by the exchange and the call's thread, so it outlives whichever ends first.
struct zem::NiceExchange::Shared
{
    QMutex mutex;
    NiceExchange *receiver = nullptr;
};

void zem::LoadNiceSetup()
{
    const QString path
        = GetSetupValue(SetupApplication, SetupSection, QStringLiteral("gsSetNiceLib"));
    gsSetNiceLib = path.isEmpty() ? QStringLiteral("JTPosSeqDmDll") : path;
}

zem::NiceExchange::NiceExchange(QObject *parent)
    : QObject(parent)
{
}

zem::NiceExchange::~NiceExchange()
{
    abandon();
}

bool zem::NiceExchange::start(NiceFunction function, const QString &request)
{
    // The reply of an earlier call still running then finds no receiver and is not taken for the
    // answer to this request.
    abandon();
    m_shared = std::make_shared<Shared>();
    m_shared->receiver = this;
    const auto failNow = [this, shared = m_shared](const QString &error) {
        NiceCall call;
        call.error = error;
        QTimer::singleShot(0, this, [this, shared, call] {
            if (shared->receiver == this)
                emit finished(call);
        });
        return false;
    };
    QString error;
    const LibraryFunction entry = resolveNice(function, &error);
    if (!entry)
        return failNow(error);
    // True means a call, perhaps one given up, is still inside the library. The claim comes after
    // resolving, so a failed load cannot leave the flag set; from here only the thread clears it.
    if (callRunning.exchange(true))
        return failNow(QStringLiteral("단말기 응답 대기중"));
    const QByteArray bytes = toKoreanBytes(request);
    std::thread([entry, bytes, shared = m_shared] {
        QByteArray buffer(NiceReplySize + 1, ' ');
        buffer[NiceReplySize] = '\0';
        QByteArray input = bytes;
        const qint32 result = entry(input.data(), qint32(input.size()), buffer.data(), 1);
        buffer[NiceReplySize] = '\0';
        // Cleared before the reply is delivered, so that a receiver may start its next request
        // from finished().
        callRunning = false;
        const NiceCall call = readReply(result, buffer.left(NiceReplySize));
        // Held until the reply is posted: the exchange's destructor waits for this mutex in
        // abandon, so the receiver cannot vanish between the test and the post.
        QMutexLocker lock(&shared->mutex);
        if (shared->receiver) {
            NiceExchange *receiver = shared->receiver;
            QMetaObject::invokeMethod(
                receiver, [receiver, call] { emit receiver->finished(call); },
                Qt::QueuedConnection);
        }
    }).detach();
    return true;
}

void zem::NiceExchange::abandon()
{
    if (!m_shared)
        return;
    QMutexLocker lock(&m_shared->mutex);
    m_shared->receiver = nullptr;
    // Unlocked before the reset, which may delete the object that contains the mutex.
    lock.unlock();
    m_shared.reset();
}

zem::NiceCall zem::niceCallWait(NiceFunction function, const QString &request)
{
    NiceExchange exchange;
    QEventLoop loop;
    NiceCall answer;
    bool done = false;
    QObject::connect(&exchange, &NiceExchange::finished, &loop, [&](const NiceCall &call) {
        answer = call;
        done = true;
        loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    exchange.start(function, request);
    deadline.start(vanWaitMs());
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The wait ran out, but the library may still be busy; until it returns, further calls are
    // refused.
    if (!done) {
        exchange.abandon();
        answer = {};
        answer.error = QStringLiteral("응답시간 초과");
    }
    return answer;
}

bool zem::niceCallRunning()
{
    return callRunning;
}

// The text has the form NicePadTake reads, with the "#" counted as byte 1.
QString NiceInputSno()
{
    return terminalCommand(zem::niceInputSnoReq(), QStringLiteral("#"));
}

QString NiceKeyChg()
{
    return terminalCommand(zem::niceKeyChgReq(), QStringLiteral("#"));
}

QString NiceDemonStat()
{
    return terminalCommand(zem::niceDemonStatReq(), QStringLiteral("#확인"));
}
