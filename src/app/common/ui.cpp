#include "app/common/ui.h"

#include <QApplication>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLineEdit>
#include <QProxyStyle>
#include <QTimer>

namespace zem::ui {

namespace {

const QString KoreanFamily = QStringLiteral("NanumGothic");

class PasswordStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void setupTillApplication(QApplication &app)
{
    app.setFont(tillFont());
}

QFont tillFont(int pointSize, bool bold)
{
    QFont font(QFontDatabase::families().contains(KoreanFamily) ? KoreanFamily : QString());
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QColor bgrColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QColor rgbColor(quint32 rgb)
{
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

void setBackColor(QWidget *control, quint32 bgr)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, bgrColor(bgr));
    palette.setColor(QPalette::Button, bgrColor(bgr));
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

void setForeColor(QWidget *control, quint32 bgr)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, bgrColor(bgr));
    palette.setColor(QPalette::ButtonText, bgrColor(bgr));
    palette.setColor(QPalette::Text, bgrColor(bgr));
    control->setPalette(palette);
}

void yield()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void setBusyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

void messageBox(QWidget *parent, const QString &text, const QString &title, QMessageBox::Icon icon)
{
    QMessageBox box(icon, title.isEmpty() ? QStringLiteral("확인") : title, text,
        QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MsgBox"));
    box.setFont(tillFont());
    box.exec();
}

CashierBoxes::CashierBoxes(QWidget *window)
{
    // The window is held weakly: a handler put back out of order never reaches a dead one.
    m_previous = CashierNotifier::setHandler(
        [window = QPointer<QWidget>(window)](const CashierMessage &message) {
            const QMessageBox::Icon icon = message.icon == CashierMessage::Critical
                ? QMessageBox::Critical
                : message.icon == CashierMessage::Warning ? QMessageBox::Warning
                                                          : QMessageBox::Information;
            if (!message.later) {
                messageBox(window, message.text, message.title, icon);
                return;
            }
            QTimer::singleShot(0, qApp, [message, icon] {
                messageBox(QApplication::activeWindow(), message.text, message.title, icon);
            });
        });
}

CashierBoxes::~CashierBoxes()
{
    CashierNotifier::setHandler(std::move(m_previous));
}

QString inputBox(QWidget *parent, const QString &prompt, const QString &title, bool masked)
{
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    box.setFont(tillFont());
    if (box.exec() != QDialog::Accepted)
        return {};
    return box.textValue();
}

void maskPassword(QLineEdit *box)
{
    static PasswordStyle *style = new PasswordStyle;
    box->setEchoMode(QLineEdit::Password);
    box->setStyle(style);
}

} // namespace zem::ui
