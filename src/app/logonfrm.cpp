/*
 * Runs the till's log-on window. The constructor builds the controls and then calls Form_Load(),
 * which takes the instance lock, loads the settings and fills the boxes; its result is kept in
 * m_refused. Both text boxes share one set of focus and key helpers, which move the cashier on to
 * ZemEnterBtn. Its click checks the settings, then the boxes, then connects, and announces success
 * through loggedOn(). The exit button, the settings command and a refused start all end in
 * finish(). While a command works, SetFocusBtn holds the focus and swallows the keys typed.
 */
#include "app/logonfrm.h"

#include "app/common/openers.h"
#include "app/common/ui.h"
#include "desktop/focusrule.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "schema/createtables.h"
#include "session/clockpage.h"
#include "session/instancelock.h"
#include "session/logon.h"
#include "van/common/vandriver.h"
#include "van/common/vantranrec.h"
#include "van/fdk/fdklink.h"
#include "van/vannetworks.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

using namespace zem::ui;

namespace {

// Held for the whole run; the system lets go of it when the process ends in any way.
// Kept per home folder, as each home folder is a till of its own.
zem::InstanceLock &instanceLock()
{
    static std::unique_ptr<zem::InstanceLock> lock;
    static QString path;
    // The lock is made at the first call and made again when the default path has changed since.
    // The new object replaces and destroys the old one, so a reference must not be kept across
    // such a change. With the path unchanged each call gives the same object, so failure() speaks
    // of the tryLock() before it.
    if (!lock || path != zem::InstanceLock::defaultPath()) {
        path = zem::InstanceLock::defaultPath();
        lock = std::make_unique<zem::InstanceLock>(path);
    }
    return *lock;
}

} // namespace

LogOnFrm::LogOnFrm(QWidget *parent)
    : ZemForm("LogOnFrm", QStringLiteral("로그온"), parent)
{
    setModal(false);
    auto *idLabel = new QLabel(QStringLiteral("사용자ID"), this);
    auto *passLabel = new QLabel(QStringLiteral("비밀번호"), this);
    ZemIdTxt = make<QLineEdit>(this, "ZemIdTxt");
    ZemPassTxt = make<QLineEdit>(this, "ZemPassTxt");
    maskPassword(ZemPassTxt);
    for (QLineEdit *box : {ZemIdTxt, ZemPassTxt}) {
        box->setMinimumHeight(44);
        box->setFont(tillFont(16));
    }
    Frame1 = make<QFrame>(this, "Frame1");
    Frame1->setFrameShape(QFrame::StyledPanel);
    ZemOnOpt = make<QRadioButton>(Frame1, "ZemOnOpt");
    ZemOnOpt->setText(QStringLiteral("온라인(F1)"));
    ZemOffOpt = make<QRadioButton>(Frame1, "ZemOffOpt");
    ZemOffOpt->setText(QStringLiteral("오프라인(F2)"));
    // Set before any signal is connected; paintOptions() in Form_Load() gives the choice its
    // colour.
    ZemOnOpt->setChecked(true);
    auto *options = new QHBoxLayout(Frame1);
    options->addWidget(ZemOnOpt);
    options->addWidget(ZemOffOpt);
    ZemEnterBtn = make<QPushButton>(this, "ZemEnterBtn");
    ZemEnterBtn->setText(QStringLiteral("확인"));
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("취소"));
    for (QPushButton *button : {ZemEnterBtn, ZemExitBtn}) {
        button->setMinimumSize(140, 60);
        button->setFont(tillFont(14, true));
    }
    ZemSetsBtn = make<QPushButton>(this, "ZemSetsBtn");
    ZemSetsBtn->setText(QStringLiteral("S"));
    ZemWebBtn = make<QPushButton>(this, "ZemWebBtn");
    ZemWebBtn->setText(QStringLiteral("R"));
    SetFocusBtn = makeFocusSink(this);

    auto *grid = new QGridLayout;
    grid->addWidget(idLabel, 0, 0);
    grid->addWidget(ZemIdTxt, 0, 1);
    grid->addWidget(passLabel, 1, 0);
    grid->addWidget(ZemPassTxt, 1, 1);
    grid->addWidget(Frame1, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ZemSetsBtn);
    buttons->addWidget(ZemWebBtn);
    buttons->addStretch();
    buttons->addWidget(SetFocusBtn);
    buttons->addWidget(ZemEnterBtn);
    buttons->addWidget(ZemExitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(480, 300);
    setTabOrder(ZemIdTxt, ZemPassTxt);
    setTabOrder(ZemPassTxt, ZemOnOpt);
    setTabOrder(ZemOnOpt, ZemEnterBtn);
    setTabOrder(ZemEnterBtn, ZemExitBtn);
    ZemIdTxt->setFocus();

    connect(ZemOnOpt, &QRadioButton::clicked, this, &LogOnFrm::ZemOnOpt_Click);
    connect(ZemOffOpt, &QRadioButton::clicked, this, &LogOnFrm::ZemOffOpt_Click);
    connect(ZemEnterBtn, &QPushButton::clicked, this, &LogOnFrm::ZemEnterBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &LogOnFrm::ZemExitBtn_Click);
    connect(ZemSetsBtn, &QPushButton::clicked, this, &LogOnFrm::ZemSetsBtn_Click);
    connect(ZemWebBtn, &QPushButton::clicked, this, &LogOnFrm::ZemWebBtn_Click);
    events().onGotFocus(ZemIdTxt, [this] { ZemIdTxt_GotFocus(); });
    events().onLostFocus(ZemIdTxt, [this] { ZemIdTxt_LostFocus(); });
    // A handler that returns true keeps the key from the box; false lets the box have it.
    events().onKeyPress(ZemIdTxt, [this](QChar c) { return ZemIdTxt_KeyPress(c); });
    events().onKeyDown(ZemIdTxt, [this](int key, auto) { return ZemIdTxt_KeyDown(key); });
    events().onGotFocus(ZemPassTxt, [this] { ZemPassTxt_GotFocus(); });
    events().onLostFocus(ZemPassTxt, [this] { ZemPassTxt_LostFocus(); });
    events().onKeyPress(ZemPassTxt, [this](QChar c) { return ZemPassTxt_KeyPress(c); });
    events().onKeyDown(ZemPassTxt, [this](int key, auto) { return ZemPassTxt_KeyDown(key); });
    // Keys reaching the focus sink are swallowed.
    events().onKeyDown(SetFocusBtn, [](int, auto) { return true; });
    // Runs last, as it writes to the boxes and the options. A refused start emits endProgram()
    // from inside this constructor, before an owner can have connected to it, so the owner has to
    // ask startRefused() once the window is made.
    m_refused = !Form_Load();
}

bool LogOnFrm::Form_Load()
{
    giGridColor = 0xEBCE87;
    InitGlobals();
    // Taken before the clock call and the settings, so a refused copy returns without reaching
    // either.
    if (!instanceLock().tryLock()) {
        // A lock that cannot be made is no other copy: its folder and cause are named.
        const QString failure = instanceLock().failure();
        // No window of this copy is shown: the box stands alone, in the screen's middle,
        // and the running copy has the keyboard again once it closes.
        const FocusGivenBack focusBack;
        messageBox(nullptr,
            failure.isEmpty() ? QStringLiteral("* [ZemPosIC] 프로그램이 이미 실행 중 !") : failure,
            windowTitle());
        // An empty failure text means that another copy holds the lock, and the flag becomes 1. A
        // text means that the lock could not be made, and the flag stays 0. Both cases end with
        // exit code 1.
        giAlreadyRunning = failure.isEmpty() ? 1 : 0;
        // The task manager the old tills opened here has no counterpart: the program ends.
        finish(1);
        return false;
    }
    giTtsRun = 0;
    paintOptions();
    zem::ftGetDateTime();
    GetSetupPos();
    // The card networks' own settings (agent addresses, libraries, waits).
    zem::LoadVanSetup();
    GiSelectSoundOff = StrToLng(
        GetSetupValue(zem::SetupApplication, zem::SetupSection, QStringLiteral("GiSelectSoundOff")));
    // A POS number the log-on will refuse is not shown as this till's.
    if (!zem::storedPosNumberRefused())
        setWindowTitle(QStringLiteral("로그온 [") + LngToStr(giSetPosNo, 1, 0) + QLatin1Char(']'));
    // The two boxes are filled together: without a stored ID the password box stays empty too.
    if (!gsSetID.isEmpty()) {
        ZemIdTxt->setText(gsSetID);
        ZemPassTxt->setText(gsSetPWD);
    }
    giFdkRun = 0;
    return true;
}

// Colours the options from their checked state, so it has to run after each change of that state.
void LogOnFrm::paintOptions()
{
    setForeColor(ZemOnOpt, ZemOnOpt->isChecked() ? ColorRed : ColorBlack);
    setForeColor(ZemOffOpt, ZemOffOpt->isChecked() ? ColorRed : ColorBlack);
}

// Also called for F1 from boxKeyDown(), where no click has checked the button, so it checks it
// itself. The two options share Frame1 as parent, so checking one unchecks the other before the
// colours are set.
void LogOnFrm::ZemOnOpt_Click()
{
    ZemOnOpt->setChecked(true);
    paintOptions();
}

void LogOnFrm::ZemOffOpt_Click()
{
    ZemOffOpt->setChecked(true);
    paintOptions();
}

void LogOnFrm::boxGotFocus(QLineEdit *box)
{
    setBackColor(box, ColorLightYellow);
    box->selectAll();
}

// The box keeps what StrSqlSafeTrim() returns, which can differ from what was typed.
void LogOnFrm::boxLostFocus(QLineEdit *box)
{
    setBackColor(box, ColorWhite);
    box->setText(StrSqlSafeTrim(box->text(), 0));
}

// Shared by both boxes. Return, Enter and Down go from the ID to the password and from there to
// ZemEnterBtn, so Return in the password box does not log on by itself. Up leads to the ID from
// either box. Escape ends the program as the exit button does.
bool LogOnFrm::boxKeyDown(QLineEdit *box, int key)
{
    const bool inId = box == ZemIdTxt;
    switch (key) {
    case Qt::Key_Escape:
        ZemExitBtn_Click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // The cast gives both branches of the choice one type, as a line edit and a button have no
    // common pointer type the compiler would pick.
    case Qt::Key_Down:
        (inId ? static_cast<QWidget *>(ZemPassTxt) : ZemEnterBtn)->setFocus();
        return true;
    case Qt::Key_Up:
        ZemIdTxt->setFocus();
        return true;
    case Qt::Key_F1:
        ZemOnOpt_Click();
        return true;
    case Qt::Key_F2:
        ZemOffOpt_Click();
        return true;
    default:
        return false;
    }
}

void LogOnFrm::ZemIdTxt_GotFocus()
{
    boxGotFocus(ZemIdTxt);
}

void LogOnFrm::ZemIdTxt_LostFocus()
{
    boxLostFocus(ZemIdTxt);
}

// Return is dealt with as a key in boxKeyDown(), so its character, code 13, is swallowed here;
// other characters go to the box.
bool LogOnFrm::ZemIdTxt_KeyPress(QChar character)
{
    return character == QChar(13);
}

bool LogOnFrm::ZemIdTxt_KeyDown(int key)
{
    return boxKeyDown(ZemIdTxt, key);
}

void LogOnFrm::ZemPassTxt_GotFocus()
{
    boxGotFocus(ZemPassTxt);
}

void LogOnFrm::ZemPassTxt_LostFocus()
{
    boxLostFocus(ZemPassTxt);
}

bool LogOnFrm::ZemPassTxt_KeyPress(QChar character)
{
    return character == QChar(13);
}

bool LogOnFrm::ZemPassTxt_KeyDown(int key)
{
    return boxKeyDown(ZemPassTxt, key);
}

void LogOnFrm::ZemEnterBtn_Click()
{
    // The entry is held until this function returns. A settings or web command that arrives
    // meanwhile, for example while a message box is open here, finds the guard taken and opens
    // nothing.
    const auto entry = m_commandGuard.enter();
    if (!entry)
        return;

    // Settings come before the ID and password, as nothing typed in the boxes can cure them. Both
    // checks leave the focus on the settings button, where the cashier can go on.
    const QString badValue = zem::setupValuesMessage();
    if (!badValue.isEmpty()) {
        messageBox(this, badValue);
        ZemSetsBtn->setFocus();
        return;
    }
    const zem::LogOnStep settings = zem::checkConnectionSettings(gsSetMainDB, gsSetPosDB);
    if (settings != zem::LogOnStep::Passed) {
        messageBox(this, zem::logOnMessage(settings));
        ZemSetsBtn->setFocus();
        return;
    }
    // Read and trimmed again here, so the log-on does not depend on a box having lost the focus
    // first.
    m_id = StrSqlSafeTrim(ZemIdTxt->text(), 0);
    m_password = StrSqlSafeTrim(ZemPassTxt->text(), 0);
    // An empty box gets no message, only the focus. This happens before the button is disabled, so
    // there is nothing to restore.
    if (m_id.isEmpty()) {
        ZemIdTxt->setFocus();
        return;
    }
    if (m_password.isEmpty()) {
        ZemPassTxt->setFocus();
        return;
    }
    // The focus must leave the button before it is disabled. Qt would otherwise pass it to the
    // next control in the tab order, ZemExitBtn, and a Return typed while waiting could end the
    // program.
    SetFocusBtn->setFocus();
    ZemEnterBtn->setEnabled(false);
    setBusyCursor(true);
    // Painted at once, as the connection attempt below runs before control returns to the event
    // loop.
    ZemEnterBtn->repaint();
    const zem::LogOnStep step = zem::connectAndLogOn(ZemOnOpt->isChecked(), m_id, m_password);
    if (step != zem::LogOnStep::Passed) {
        // The cursor is restored before the message waits for an answer. The focus is set last,
        // since leaving it on the sink would make the keyboard useless in this window.
        setBusyCursor(false);
        messageBox(this, zem::logOnMessage(step));
        ZemEnterBtn->setEnabled(true);
        afterRefusal(step)->setFocus();
        return;
    }
    // Hidden before the signal, so that the log-on does not stay on screen beside the main window.
    // The object is still used after the signal, so a slot of loggedOn() must not delete it.
    hide();
    emit loggedOn();
    zem::startOutsidePrograms();
    // The FDK agent's link, unless the card helper answers for the agents.
    const QString fdkFailure = zem::FdkLogOnLink();
    if (!fdkFailure.isEmpty())
        messageBox(this, fdkFailure);
    ZemEnterBtn->setEnabled(true);
    setBusyCursor(false);
}

// Where the cashier can do what the message asks: a new till's messages want the on-line
// choice (F1 in the boxes) and the log-on again, never the exit that Return would press.
QWidget *LogOnFrm::afterRefusal(zem::LogOnStep step) const
{
    switch (step) {
    case zem::LogOnStep::UnknownUser:
    case zem::LogOnStep::NoLocalCopy:
    case zem::LogOnStep::LocalNotFilled:
        // Arriving in the ID box also selects its text through boxGotFocus(), so a new ID can be
        // typed straight over the refused one.
        return ZemIdTxt;
    default:
        return ZemExitBtn;
    }
}

// The code is stored before the signal goes out, so a slot that reads exitCode() gets the new
// value. The window itself is not closed here.
void LogOnFrm::finish(int code)
{
    m_exitCode = code;
    emit endProgram();
}

void LogOnFrm::ZemExitBtn_Click()
{
    SetFocusBtn->setFocus();
    ZemExitBtn->setEnabled(false);
    finish(0);
}

void LogOnFrm::ZemSetsBtn_Click()
{
    const auto entry = m_commandGuard.enter();
    if (!entry)
        return;
    SetFocusBtn->setFocus();
    ZemSetsBtn->setEnabled(false);
    const QString answer = inputBox(
        this, QStringLiteral("* 비밀번호를 입력하세요 ?"), QStringLiteral("포스설정작업"), true);
    // A wrong code gives no message; the window is simply ready for use again.
    if (!zem::supervisorCodeMatches(answer)) {
        ZemSetsBtn->setEnabled(true);
        // Back where the command came from: the focus sink takes every key, Tab too.
        ZemSetsBtn->setFocus();
        return;
    }
    // The opener may be empty, and then no window is opened. The program ends in either case, also
    // when nothing was changed, so the button is not enabled again.
    if (const auto &open = zem::windowOpeners().SetupFrm)
        open(this);
    // Changed settings take effect at the next start.
    finish(0);
}

void LogOnFrm::ZemWebBtn_Click()
{
    SetFocusBtn->setFocus();
    ZemWebBtn->setEnabled(false);
    // The guard is held only inside this block. When another command holds it nothing opens, but
    // the lines below still enable the button and take the focus off the sink.
    if (const auto entry = m_commandGuard.enter(); entry) {
        if (const auto &open = zem::windowOpeners().PcAnyFrm)
            open(this);
    }
    ZemWebBtn->setEnabled(true);
    ZemWebBtn->setFocus();
}
