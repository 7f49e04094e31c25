#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>

// The NICE terminal's library: two plain C functions, loaded at run time from the path
// in gsSetNiceLib. Each takes the request bytes, their length, a reply buffer of 2048
// bytes and the mode 1, blocks until the terminal answers and returns 1 when the reply is
// in the buffer (-1: the library refused the request; any other value: failed, the
// buffer holds the library's error text).
//
// A call runs on a thread of its own so that the program's wait stays bounded
// (giSetVanWait): a call given up is left to finish in the background and its reply is
// dropped, and no new call starts while it still runs.

namespace zem {

// The library's path; QLibrary adds the platform's suffix when it is missing.
inline QString gsSetNiceLib = QStringLiteral("JTPosSeqDmDll");
// Reads gsSetNiceLib from the per-POS store.
void LoadNiceSetup();

enum class NiceFunction { AuthReq, Ability };

inline constexpr qint32 NiceReplySize = 2048;

struct NiceCall
{
    qint32 result = 0;
    QString reply; // the reply text, cut at the library's terminating NUL
    QByteArray replyBytes; // the same as the library wrote it
    bool decoded = true; // false when the reply was not text of the Korean code page
    QString error; // set when no call was made or no answer came: the reason
    bool called = false; // the library was called: the request may have left the PC
};

// One call on a thread of its own; finished() follows on the thread of this object,
// unless the call is abandoned (or the object goes) first.
class NiceExchange : public QObject
{
    Q_OBJECT

public:
    explicit NiceExchange(QObject *parent = nullptr);
    ~NiceExchange() override;

    // False when the call could not be made (finished() still follows, with the reason).
    bool start(NiceFunction function, const QString &request);
    void abandon();

signals:
    void finished(const zem::NiceCall &call);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

// One call that waits at most giSetVanWait seconds; meanwhile the screen is painted but
// takes no input. On no answer the error is "응답시간 초과".
NiceCall niceCallWait(NiceFunction function, const QString &request);
// True while a call, given up or not, still runs inside the library.
bool niceCallRunning();

} // namespace zem

// Terminal commands. Each returns "#" (status: "#확인") and the terminal's reply, or
// "Req(", the library's result and ")" followed by the reply when it failed.
QString NiceInputSno();
QString NiceKeyChg();
QString NiceDemonStat();
