#include "mainwintest.h"

#include "app/common/openers.h"
#include "app/common/passwordfrm.h"
#include "app/common/printonofffrm.h"
#include "app/common/ui.h"
#include "app/logonfrm.h"
#include "app/codelookup/keypadfrm.h"
#include "app/setupfrm.h"
#include "cardwindows/dialogs/cardfrm.h"
#include "cardwindows/dialogs/moneyfrm.h"
#include "cardwindows/dialogs/supyofrm.h"
#include "cardwindows/exthelpfrm.h"
#include "cardwindows/nice/nicewaitform.h"
#include "cardwindows/vanedtfrm.h"
#include "cardwindows/vanwaitfrm.h"
#include "history/sliplookups/gdslistfrm.h"
#include "mainwin/displaycstfrm.h"
#include "mainwin/windowopeners.h"
#include "masters/gdsnewfrm.h"
#include "masters/gdsselectfrm.h"
#include "sale/export/extprint.h"
#include "support/windowdriver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// Every window fits the till's 1024x768 screen with all its controls in sight: a control
// outside its window cannot be reached on a till without a window manager.
namespace {

const QRect TillScreen(0, 0, zem::ui::ScreenWidth, zem::ui::ScreenHeight);

std::string nameOf(const QWidget *window)
{
    return (window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                           : window->objectName())
        .toStdString();
}

bool insideScrolledView(const QWidget *control, const QWidget *window)
{
    for (const QWidget *parent = control->parentWidget(); parent && parent != window;
         parent = parent->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        if (area && area->viewport() == parent)
            return true;
    }
    return false;
}

void expectFits(QWidget *window)
{
    SCOPED_TRACE("window " + nameOf(window));
    const QRect frame = window->frameGeometry();
    EXPECT_LE(frame.width(), TillScreen.width());
    EXPECT_LE(frame.height(), TillScreen.height());
    if (window->isVisible()) {
        EXPECT_TRUE(TillScreen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
    const QRect inside = window->rect();
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // What lies in a scrolled view is brought into sight by scrolling; so is the page
        // of the print preview, moved under the window's own scroll bars.
        if (control->isWindow() || !control->isVisibleTo(window)
            || insideScrolledView(control, window)
            || control->objectName() == QLatin1String("PrnViewPic"))
            continue;
        const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
        if (at.isEmpty())
            continue; // not laid out yet (a list's parts before it is shown): nothing to see
        EXPECT_TRUE(inside.contains(at))
            << nameOf(control) << " at " << at.x() << "," << at.y() << " " << at.width() << "x"
            << at.height() << " outside " << inside.width() << "x" << inside.height();
    }
}

// Checks every window as it is shown (also one that closes by itself) and closes every
// modal window that comes up again, its own message boxes too.
class FitChecker : public QObject
{
public:
    FitChecker()
    {
        qApp->installEventFilter(this);
        connect(&m_timer, &QTimer::timeout, this, &FitChecker::poll);
        m_timer.start(20);
    }
    ~FitChecker() override { qApp->removeEventFilter(this); }
    const QStringList &checked() const { return m_checked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            if (window->isWindow() && window->windowType() != Qt::ToolTip
                && window->windowType() != Qt::Popup && !m_seen.contains(window)) {
                m_seen.append(window);
                m_checked << QString::fromStdString(nameOf(window));
                expectFits(window);
            }
        }
        return false;
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            m_open = nullptr;
            return;
        }
        if (modal != m_open) {
            m_open = modal;
            m_since = QDateTime::currentMSecsSinceEpoch();
            zemtest::saveShot(modal);
        }
        // A window left by its close (one that asks first) is closed on the next round.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        if (QDateTime::currentMSecsSinceEpoch() - m_since > 10000) {
            ADD_FAILURE() << "window does not close: " << nameOf(modal);
            modal->hide();
        }
    }

    QTimer m_timer;
    QList<QPointer<QWidget>> m_seen;
    QPointer<QWidget> m_open;
    QStringList m_checked;
    qint64 m_since = 0;
};

// Leaves every modal window that comes up by keys alone, as a cashier without a mouse on a
// till without a window manager: Esc, then Tab along the controls to the exit button and
// Enter on it, then Esc on each control in turn. A window still there holds the keyboard.
class KeyLeaver : public QObject
{
public:
    KeyLeaver()
    {
        connect(&m_timer, &QTimer::timeout, this, &KeyLeaver::poll);
        m_timer.start(20);
    }
    const QStringList &trapped() const { return m_trapped; }

private:
    struct Tries
    {
        // A window opened later may take the address of one gone: its tries start anew.
        QPointer<QWidget> window;
        int steps = 0;
        qint64 since = 0;
    };

    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        Tries &tries = m_tries[modal];
        if (tries.window != modal)
            tries = {modal, 0, QDateTime::currentMSecsSinceEpoch()};
        QWidget *focus = modal->focusWidget() ? modal->focusWidget() : modal;
        const int step = tries.steps++;
        // Once round all the controls is enough for any window here.
        constexpr int MostTabs = 60;
        if (QDateTime::currentMSecsSinceEpoch() - tries.since > 5000) {
            m_trapped << QString::fromStdString(nameOf(modal));
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        } else if (step > 0 && step <= MostTabs
            && focus->objectName() == QLatin1String("ZemExitBtn")) {
            tries.steps = MostTabs + 1;
            QTest::keyClick(focus, Qt::Key_Return);
        } else if (step > 0 && step < MostTabs) {
            QTest::keyClick(focus, Qt::Key_Tab);
        } else {
            // Esc on each control in turn, as a list that was still loading took no key.
            QTest::keyClick(focus, step % 2 == 0 ? Qt::Key_Escape : Qt::Key_Tab);
        }
    }

    QTimer m_timer;
    QHash<QWidget *, Tries> m_tries;
    QStringList m_trapped;
};

class WindowsFit : public mainwintest::SalesWindowTest
{
};

} // namespace

TEST_P(WindowsFit, TheTillScreenIsTheTestScreen)
{
    EXPECT_EQ(QApplication::primaryScreen()->geometry(), TillScreen);
}

TEST_P(WindowsFit, MainWindowFitsTheScreen)
{
    expectFits(window.get());
}

namespace {

using Launcher = std::pair<const char *, std::function<void(QWidget *)>>;

// Each window the main window opens, through the same openers the cashier's keys use.
std::vector<Launcher> mainWindowLaunchers()
{
    const zem::WindowOpeners &o = zem::windowOpeners();
    const auto open = [](const auto &opener) {
        return std::function<void(QWidget *)>([&opener](QWidget *parent) { opener(parent); });
    };
    return {
        {"YesNoFrm", open(o.YesNoFrm)},
        {"PrintSuFrm", open(o.PrintSuFrm)},
        {"DisplayMsgFrm", open(o.DisplayMsgFrm)},
        {"DataRecSendFrm", open(o.DataRecSendFrm)},
        {"Setup2Frm", open(o.Setup2Frm)},
        {"SetupFrm", open(o.SetupFrm)},
        {"PrnViewFrm", [&o](QWidget *parent) { o.PrnViewFrm(parent, {}); }},
        {"PcAnyFrm", open(o.PcAnyFrm)},
        {"CalcCoinFrm", open(o.CalcCoinFrm)},
        {"DepositFrm", open(o.DepositFrm)},
        {"CstInstFrm", open(o.CstInstFrm)},
        {"CstEditFrm", open(o.CstEditFrm)},
        {"GdsInstFrm", open(o.GdsInstFrm)},
        {"GdsEditFrm", open(o.GdsEditFrm)},
        {"CstPaddFrm", open(o.CstPaddFrm)},
        {"CstGodsFrm", open(o.CstGodsFrm)},
        {"GdsHelpFrm", open(o.GdsHelpFrm)},
        {"CstHelpFrm", open(o.CstHelpFrm)},
        {"TrsHelpFrm", open(o.TrsHelpFrm)},
        {"KeyListFrm", open(o.KeyListFrm)},
        {"PanHelpFrm", open(o.PanHelpFrm)},
        {"WatHelpFrm", open(o.WatHelpFrm)},
        {"BdlHelpFrm", open(o.BdlHelpFrm)},
        {"PrtHelpFrm", open(o.PrtHelpFrm)},
        {"MnyHelpFrm", open(o.MnyHelpFrm)},
        {"DlvSeltFrm", open(o.DlvSeltFrm)},
        {"CashFrm", open(o.CashFrm)},
        {"MoneyFrm", open(o.MoneyFrm)},
        {"SupyoFrm", open(o.SupyoFrm)},
        {"TerminateFrm", open(o.TerminateFrm)},
        {"TemWaitFrm", open(o.TemWaitFrm)},
        {"PanListFrm", open(o.PanListFrm)},
        {"PanChitFrm", open(o.PanChitFrm)},
        {"PanGodsFrm", open(o.PanGodsFrm)},
        {"PanTimeFrm", open(o.PanTimeFrm)},
        {"CalculateFrm", open(o.CalculateFrm)},
        {"CalendarFrm", open(o.CalendarFrm)},
        {"PanCalcReturn", open(o.PanCalcReturn)},
        {"PanCalcDeposit", open(o.PanCalcDeposit)},
        {"SignPadCapture", open(o.SignPadCapture)},
    };
}

} // namespace

// Each window the main window opens.
TEST_P(WindowsFit, EveryWindowTheMainWindowOpensFitsTheScreen)
{
    for (const auto &[name, launch] : mainWindowLaunchers()) {
        SCOPED_TRACE(std::string("opener ") + name);
        FitChecker checker;
        launch(window.get());
        EXPECT_TRUE(zemtest::waitUntil([] { return !QApplication::activeModalWidget(); }));
        // A window opener shows its window; a command may show none.
        if (QLatin1String(name).endsWith(QLatin1String("Frm"))) {
            EXPECT_TRUE(checker.checked().contains(QLatin1String(name)))
                << "shown: " << checker.checked().join(u' ').toStdString();
        }
    }
}

// Each window the main window opens, and every message it shows, is left by keys alone.
TEST_P(WindowsFit, EveryWindowTheMainWindowOpensIsLeftByKeys)
{
    for (const auto &[name, launch] : mainWindowLaunchers()) {
        SCOPED_TRACE(std::string("opener ") + name);
        KeyLeaver leaver;
        launch(window.get());
        EXPECT_TRUE(zemtest::waitUntil([] { return !QApplication::activeModalWidget(); }));
        EXPECT_TRUE(leaver.trapped().isEmpty())
            << "held the keyboard: " << leaver.trapped().join(u' ').toStdString();
    }
}

// The windows of the start and the settings, opened from the log-on window.
TEST_P(WindowsFit, LogOnAndSettingsWindowsFitTheScreen)
{
    LogOnFrm logOn;
    logOn.show();
    expectFits(&logOn);
    SetupFrm settings(&logOn);
    settings.show();
    expectFits(&settings);
    settings.reject();
    logOn.hide();
}

namespace {

template<class Window> std::unique_ptr<QWidget> made(QWidget *parent)
{
    return std::make_unique<Window>(parent);
}

} // namespace

// The dialogs other windows open (tender, card and wait windows, input pads), laid out as
// they open, without running what their showing starts (an approval, a wait).
TEST_P(WindowsFit, EveryOtherDialogFitsTheScreen)
{
    const std::pair<const char *, std::function<std::unique_ptr<QWidget>(QWidget *)>> dialogs[] = {
        {"PassWordFrm", &made<PassWordFrm>}, {"PrintOnOffFrm", &made<PrintOnOffFrm>},
        {"KeyPadFrm", &made<KeyPadFrm>}, {"GdsNewFrm", &made<GdsNewFrm>},
        {"GdsRepeateFrm", &made<GdsRepeateFrm>}, {"GdsListFrm", &made<GdsListFrm>},
        {"GdsSelectFrm", &made<GdsSelectFrm>}, {"CardFrm", &made<CardFrm>},
        {"KzScanFrm", &made<KzScanFrm>}, {"MoneyFrm", &made<MoneyFrm>},
        {"SupyoFrm", &made<SupyoFrm>}, {"VanCardFrm", &made<VanCardFrm>},
        {"VanMoneyFrm", &made<VanMoneyFrm>}, {"VanSupyoFrm", &made<VanSupyoFrm>},
        {"VanSignFrm", &made<VanSignFrm>}, {"VanCardNiceFrm", &made<VanCardNiceFrm>},
        {"VanMoneyNiceFrm", &made<VanMoneyNiceFrm>}, {"VanSupyoNiceFrm", &made<VanSupyoNiceFrm>},
        {"VanSignNiceFrm", &made<VanSignNiceFrm>}, {"ExtHelpFrm", &made<ExtHelpFrm>},
        {"VanCardEdtFrm", &made<VanCardEdtFrm>}, {"VanMoneyEdtFrm", &made<VanMoneyEdtFrm>},
        // The customer display is a window of its own on the second screen.
        {"DisplayCstFrm", [](QWidget *) { return made<DisplayCstFrm>(nullptr); }},
    };
    for (const auto &[name, make] : dialogs) {
        SCOPED_TRACE(name);
        FitChecker checker; // closes a message box the window's load shows
        const std::unique_ptr<QWidget> dialog = make(window.get());
        dialog->ensurePolished();
        if (dialog->layout())
            dialog->layout()->activate();
        expectFits(dialog.get());
    }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, WindowsFit, ::testing::Values(zemtest::MainEngine::SQLite),
    zemtest::engineName);
