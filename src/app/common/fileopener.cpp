/*
 * Opens a file in the desktop's program without blocking, and tells the cashier where the file
 * lies when that fails or stays undecided. On Unix other than macOS a child process runs the
 * opener, and its start failure, its exit and a timer all lead to one decision that is taken once.
 * Elsewhere the result of Qt's own call decides at once.
 */
#include "app/common/fileopener.h"

#include "app/common/ui.h"
#include "foundation/timings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace zem::ui {

namespace {

// For /tmp/out/a.csv this names the file a.csv and the folder /tmp/out.
QString placeText(const QString &path)
{
    const QFileInfo file(path);
    return QStringLiteral("\n\n파일 : ") + file.fileName() + QStringLiteral("\n폴더 : ")
        + QDir::toNativeSeparators(file.absolutePath());
}

} // namespace

void openFileOrSayWhere(
    QWidget *window, const QString &path, const QString &noProgramText, const QString &savedText)
{
    // The window may be closed before the message is due; the pointer is then null and the active
    // window becomes the parent.
    const QPointer<QWidget> owner(window);
    // From the event loop, so that no signal of the opener waits on the cashier.
    const auto tell = [owner, path](const QString &text) {
        QTimer::singleShot(0, qApp, [owner, text = text + placeText(path)] {
            messageBox(owner ? owner.data() : QApplication::activeWindow(), text);
        });
    };
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString opener = QStandardPaths::findExecutable(FileOpenerProgram);
    if (opener.isEmpty()) {
        tell(noProgramText);
        return;
    }
    // The application's, not the window's: a program the opener stays with outlives the window.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({path});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // With no one reading the output, QProcess would otherwise keep collecting it in memory while
    // the opener runs.
    process->setStandardErrorFile(QProcess::nullDevice());
    auto *deadline = new QTimer(process);
    deadline->setSingleShot(true);
    // The first of failure, exit and the end of the wait decides; later ones only tidy up.
    const auto decided = std::make_shared<bool>(false);
    // An empty text means success and shows nothing. If the wait ends first, savedText is told,
    // and a later exit with code 3 is only logged.
    const auto decide = [decided, deadline, tell](const QString &text) {
        if (std::exchange(*decided, true))
            return;
        deadline->stop();
        if (!text.isEmpty())
            tell(text);
    };
    QObject::connect(process, &QProcess::errorOccurred, process,
        [process, decide, noProgramText](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return; // a crash also ends in finished
            decide(noProgramText);
            // A process that failed to start never emits finished, so it is released here.
            process->deleteLater();
        });
    QObject::connect(process, &QProcess::finished, process,
        [process, decide, noProgramText](int code, QProcess::ExitStatus status) {
            // The exit code means nothing after a crash, so the status is tested as well.
            if (code != 0 || status != QProcess::NormalExit)
                qWarning("export: the file opener ended with status %d", code);
            decide(code == 0 && status == QProcess::NormalExit ? QString() : noProgramText);
            process->deleteLater();
        });
    // The process is left running after the timeout; finished releases it later, and the timer,
    // its child, goes with it.
    QObject::connect(
        deadline, &QTimer::timeout, process, [decide, savedText] { decide(savedText); });
    // Handlers and timer are ready before start(), which may report a failure before it returns.
    deadline->start(timings().openerWaitMs);
    process->start();
#else
    Q_UNUSED(savedText);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        tell(noProgramText);
#endif
}

} // namespace zem::ui
