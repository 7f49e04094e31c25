#include "desktop/focusrule.h"
#include "app/common/ui.h"
#include "app/logonfrm.h"
#include "cardwindows/vanwaitfrm.h"
#include "foundation/connections.h"
#include "foundation/errorlog.h"
#include "mainwin/sdimainfrm.h"
#include "mainwin/windowopeners.h"
#include "media/soundplayer.h"

#include <QApplication>
#include <QCommandLineParser>

#include <memory>

int main(int argc, char *argv[])
{
    // First, so that even a display that cannot be opened leaves its trace in the home folder.
    zem::installErrorLog();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZemPos"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZEMPOS_VERSION));
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Checkout program"));
    options.addHelpOption();
    options.addVersionOption();
    options.process(app);

    zem::ui::setupTillApplication(app);
    // The log-on window hides once the main window opens, and the main window ends the
    // program itself: no window closing ends it.
    app.setQuitOnLastWindowClosed(false);
    zem::installSoundPlayer();
    // Messages from below the windows before the main window opens (and after it closes).
    const zem::ui::CashierBoxes cashierBoxes(nullptr);

    // Every window that another window opens.
    zem::windowOpeners() = zem::programWindowOpeners();
    LogOnFrm logOn;
    if (logOn.startRefused())
        return logOn.exitCode();
    std::unique_ptr<SdiMainFrm> mainWindow;
    QObject::connect(&logOn, &LogOnFrm::endProgram, &app, [&] { app.exit(logOn.exitCode()); });
    QObject::connect(&logOn, &LogOnFrm::loggedOn, &app, [&] {
        mainWindow = std::make_unique<SdiMainFrm>();
        QObject::connect(mainWindow.get(), &SdiMainFrm::endProgram, &app, [&] { app.exit(0); });
        mainWindow->show();
        // Nobody else activates it on a screen without a window manager.
        zem::ui::activateTillWindow(mainWindow.get());
    });
    logOn.show();
    zem::ui::activateTillWindow(&logOn);
    return app.exec();
}
