#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The FDK payment agent is reached only through its library, a plain C interface loaded
// at run time from gsSetFdkLib. The link to the agent opens once (FdkCreate) and stays
// open; every request is one message: status, a fresh transaction id, the message
// command, its keys, execute, the reply keys, and the message closed again. The library
// calls block, so they run on a thread of their own and every wait ends after
// giSetVanWait seconds.

namespace zem {

// Settings (per-POS store), read by LoadFdkSetup: the library's path (without a suffix
// the platform's is tried), and where the library finds the agent.
inline QString gsSetFdkLib;
inline QString gsSetFdkHost = QStringLiteral("127.0.0.1");
inline qint32 giSetFdkPort = 2003;
void LoadFdkSetup();
// The library's path when none is set: "Win4POSDll" in the program's folder.
QString fdkDefaultLibrary();
// The path used: gsSetFdkLib, or the default when it is empty.
QString fdkLibraryPath();

inline constexpr qint32 FdkTranIdLength = 50;
inline constexpr qint32 FdkValueLength = 100;
// Execute's answer that still completes a terminal set-up or download.
inline constexpr qint32 FdkExecuteTerminalDone = -203;
// The result we give a step we did not hand to the library: no library, or a key or
// value that the Korean code page cannot carry.
inline constexpr qint32 FdkRefused = -1;

// One message to the agent.
struct FdkMessage
{
    QString command; // "PAY", "CHK" or "MAIN"
    QList<std::pair<QString, QString>> keys;
    QStringList replyKeys;
    bool terminal = false; // a terminal command: Execute -203 completes it too
};

enum class FdkStep { Status, MkTranId, Init, Input, Execute, Done };

// What one message gave: the failing step with its result and what it was given, or
// the reply values in the order asked.
struct FdkOutcome
{
    QString command;
    FdkStep failed = FdkStep::Done;
    qint32 result = 0;
    QString tranId;
    QString key;
    QString value;
    QString agentMessage; // "MSG_RET_STR" after a failed Execute
    QList<std::pair<QString, QString>> replies;
    // The first reply key whose value was not in the code page (its value is empty).
    QString unreadableKey;

    bool ok() const { return failed == FdkStep::Done; }
    QString reply(const QString &key) const;
};

// Runs one message on the calling thread: every step in order until one fails, then
// Term whatever happened (not when the library could not be loaded). Safe from any
// thread; one message or link call at a time.
FdkOutcome FdkExchange(const FdkMessage &message, const QString &libraryPath);

// The lines of a failed step, joined by CR LF: the payment form carries the result
// number, the terminal form does not.
QString FdkErrorText(const FdkOutcome &outcome, bool terminalForm);

// Text to and from the library: the Korean code page only. A text with a character the
// code page lacks, a control character or bytes that are not Korean text gives nothing. A
// double-byte character cut by the end of the bytes is dropped.
std::optional<QByteArray> fdkToCodePage(const QString &text);
std::optional<QString> fdkFromCodePage(const QByteArray &bytes);

// Opens and closes the link (log-on, the settings window's buttons, exit). The texts
// are "Win4POS 구동 성공"/"Win4POS 구동 실패" and "Win4POS 종료 성공"/"Win4POS 종료 실패";
// giFdkRun follows a success.
QString FdkCreate();
QString FdkDestroy();
// At log-on: giFdkRun := 0, and with the FDK network and no card helper the link is
// opened; the failure text to show ("Win4POS 구동 실패"), else empty.
QString FdkLogOnLink();
// At exit: the link closed when it was opened.
void FdkExitLink();

// A piece of library work on a thread of its own. done runs afterwards on the main
// thread, unless cancel() came first. The thread may outlive a cancel: the work must
// own everything it touches.
class FdkJob
{
public:
    static std::shared_ptr<FdkJob> start(std::function<void()> work, std::function<void()> done);
    void cancel();

private:
    std::function<void()> m_done;
};

// Runs work on its own thread and waits for it, serving events but not the cashier's keys
// and clicks, at most giSetVanWait seconds; false when it did not end in time.
bool fdkRunBounded(const std::function<void()> &work);

} // namespace zem
