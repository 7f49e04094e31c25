#pragma once

#include "foundation/notifier.h"

#include <QColor>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

class QApplication;
class QLineEdit;
class QPushButton;

// Helpers every window uses: the till's font and size, colours given as the forms give them
// (&HBBGGRR), controls created under their names, message and input boxes.
namespace zem::ui {

// The till's screen; windows are laid out for it and may grow with a larger screen.
inline constexpr int ScreenWidth = 1024;
inline constexpr int ScreenHeight = 768;

// A window as large as the till's screen, whether a window manager frames it or not: the
// manager fits it, title bar and all, into the work area (maximized); without one it takes
// the work area itself.
void fillWorkArea(QWidget *window);

inline constexpr quint32 ColorWhite = 0xFFFFFF;
inline constexpr quint32 ColorLightYellow = 0x80FFFF;
inline constexpr quint32 ColorRed = 0x0000FF;
inline constexpr quint32 ColorBlack = 0x000000;
inline constexpr quint32 ColorBlue = 0xFF0000;

// Korean text in NanumGothic where installed, Qt's Korean translation, the visible focus, the
// activation of the window under a modal one that closes and, on X, the reading of the
// display's own events, application-wide.
void setupTillApplication(QApplication &app);
// Qt's own Korean texts; false when the translation file is not installed.
bool loadKoreanTranslation(QApplication &app);
// The style sheet that shows the focus on every control.
extern const QString FocusStyleSheet;
QFont tillFont(int pointSize = 12, bool bold = false);

// A colour written &HBBGGRR, as the forms hold them.
QColor bgrColor(quint32 bgr);
// A colour given 0xRRGGBB.
QColor rgbColor(quint32 rgb);
void setBackColor(QWidget *control, quint32 bgr);
void setForeColor(QWidget *control, quint32 bgr);

// Creates a control under its name (objectName), so tests and stand-ins find it.
template<typename Control>
Control *make(QWidget *parent, const char *name)
{
    auto *control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// The window's focus sink `SetFocusBtn`, unseen: it holds the focus while a command runs so
// that no key reaches a box meanwhile. Only given the focus, never reached by Tab or a click.
QPushButton *makeFocusSink(QWidget *parent);

// The hourglass while a long step runs.
void setBusyCursor(bool busy);

// Shows a window modally: its opener sets the request before and reads the answer after.
template<typename Window>
void showModal(QWidget *parent)
{
    Window window(parent);
    window.exec();
}

// A message box with one OK button; objectName "MsgBox". Title "확인" unless given.
void messageBox(QWidget *parent, const QString &text, const QString &title = QString(),
    QMessageBox::Icon icon = QMessageBox::Information);
// While it lives, the messages code below the windows has for the cashier (CashierNotifier)
// open as message boxes over the window given (none: no parent); one that must not hold up
// its reporter opens from the event loop over the active window. The handler installed
// before is back when it ends, so a window opened over another holds the messages while open.
class CashierBoxes
{
public:
    explicit CashierBoxes(QWidget *window);
    ~CashierBoxes();
    CashierBoxes(const CashierBoxes &) = delete;
    CashierBoxes &operator=(const CashierBoxes &) = delete;

private:
    CashierNotifier::Handler m_previous;
};

// The till's captions on a box's standard buttons (확인, 취소, 예, 아니오), translation or not,
// and its caption inside it, as on every till window.
void nameButtons(QMessageBox &box);
// A settings window whose values could not be stored: it stays open for another try.
inline const QString SettingsSaveFailedText
    = QStringLiteral("* 설정저장 오류발생 - 다시 저장하세요 !");
// An input box; objectName "InputBox". The empty text when cancelled.
QString inputBox(QWidget *parent, const QString &prompt, const QString &title, bool masked);

// Puts an asterisk in place of each character of a password box.
void maskPassword(QLineEdit *box);

} // namespace zem::ui

// Colour of the lists (&HBBGGRR), set by the log-on window's start-up.
inline qint32 giGridColor = 0;
