/*
 * Gives the windows their common look and their message and input boxes. setupTillApplication
 * applies the font, locale, translation and focus style to the whole application, so it needs the
 * QApplication to exist first. Colours in BGR order pass through bgrColor before they reach a
 * palette or style sheet. The boxes run modally and hold up their caller until closed;
 * CashierBoxes feeds reported messages into the same messageBox, at once or from the event loop.
 */
#include "app/common/ui.h"

#include "desktop/focusrule.h"
#include "desktop/tillfilters.h"
#include "app/common/windowcaption.h"

#include <QApplication>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

namespace zem::ui {

namespace {

const QString KoreanFamily = QStringLiteral("NanumGothic");

// Qt asks the style, not the line edit, for the masking character, so changing it takes a style.
// All other hints go on to the base style.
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

// The focus shows on every control, so a key's effect is seen (the focus sink stays unseen).
const QString FocusStyleSheet = QStringLiteral(
    "QPushButton:focus, QCheckBox:focus, QRadioButton:focus, QComboBox:focus,"
    " QAbstractItemView:focus { border: 3px solid #FF6A00; }"
    " QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus"
    " { border: 3px solid #FF6A00; }"
    " QPushButton#SetFocusBtn:focus { border: none; }");

bool loadKoreanTranslation(QApplication &app)
{
    // Installing a translator does not hand over its ownership; as a child of the application it
    // lives as long as its texts are needed.
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void setupTillApplication(QApplication &app)
{
    app.setFont(tillFont());
    // Month and day names of the date pickers in Korean too.
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    // Qt's own texts (standard buttons, context menus) in Korean where the file is installed;
    // the boxes built here name their buttons themselves either way.
    if (!loadKoreanTranslation(app))
        qWarning("Qt's Korean translation is missing: its own texts stay in English");
    app.setStyleSheet(FocusStyleSheet);
    installDisplayFilter();
    keepWindowsActive(app);
}

void fillWorkArea(QWidget *window)
{
    window->resize(window->screen()->availableGeometry().size());
    // Adding the flag with OR keeps the window's other state bits.
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

QFont tillFont(int pointSize, bool bold)
{
    // Without the font installed, the empty family name leaves the choice to Qt.
    QFont font(QFontDatabase::families().contains(KoreanFamily) ? KoreanFamily : QString());
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QColor bgrColor(quint32 bgr)
{
    // The lowest byte is red: 0x80FFFF gives red 255, green 255, blue 128, a light yellow.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Here the highest byte is red: 0xFF6A00 gives red 255, green 106, blue 0.
QColor rgbColor(quint32 rgb)
{
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

void setBackColor(QWidget *control, quint32 bgr)
{
    QPalette palette = control->palette();
    // Text boxes paint their background with Base and buttons with Button, so setting both serves
    // either kind of control.
    palette.setColor(QPalette::Base, bgrColor(bgr));
    palette.setColor(QPalette::Button, bgrColor(bgr));
    control->setPalette(palette);
    control->setAutoFillBackground(true);
    // The focus border comes from a style sheet, which paints a box's background itself.
    if (qobject_cast<QLineEdit *>(control)) {
        // The same sheet again would still polish the box anew.
        const QString sheet
            = QStringLiteral("QLineEdit { background-color: %1; }").arg(bgrColor(bgr).name());
        if (control->styleSheet() != sheet)
            control->setStyleSheet(sheet);
    }
}

void setForeColor(QWidget *control, quint32 bgr)
{
    QPalette palette = control->palette();
    // Labels, buttons and text boxes each draw their text with a different one of these three
    // roles.
    palette.setColor(QPalette::WindowText, bgrColor(bgr));
    palette.setColor(QPalette::ButtonText, bgrColor(bgr));
    palette.setColor(QPalette::Text, bgrColor(bgr));
    control->setPalette(palette);
}

QPushButton *makeFocusSink(QWidget *parent)
{
    auto *sink = make<QPushButton>(parent, "SetFocusBtn");
    // One pixel and flat instead of hidden, because a hidden widget cannot hold the focus.
    sink->setFixedSize(1, 1);
    sink->setFlat(true);
    // A sink in the Tab order would take the focus away from the cashier's sight.
    sink->setFocusPolicy(Qt::NoFocus);
    return sink;
}

void setBusyCursor(bool busy)
{
    // Qt stacks override cursors, and each busy call pushes one more. Clearing pops them all, so
    // after two calls with true a single false brings the normal cursor back; calls need not be
    // paired.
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
    nameButtons(box);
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
            // An immediate message holds up its reporter until the cashier closes the box.
            if (!message.later) {
                messageBox(window, message.text, message.title, icon);
                return;
            }
            // The message is captured by value because the reference is no longer valid when the
            // timer fires. The active window is looked up at that moment too, since the one active
            // now may have closed.
            QTimer::singleShot(0, qApp, [message, icon] {
                messageBox(QApplication::activeWindow(), message.text, message.title, icon);
            });
        });
}

CashierBoxes::~CashierBoxes()
{
    // Objects must end in the reverse order of their creation: with A and then B alive, B's end
    // brings back A's handler, and A's end the one before it.
    CashierNotifier::setHandler(std::move(m_previous));
}

// Call it after the box has its standard buttons. A button the box lacks comes back null and is
// skipped, so one table serves every combination.
void nameButtons(QMessageBox &box)
{
    static const std::pair<QMessageBox::StandardButton, const char16_t *> names[] = {
        {QMessageBox::Ok, u"확인"}, {QMessageBox::Cancel, u"취소"}, {QMessageBox::Yes, u"예"},
        {QMessageBox::No, u"아니오"}};
    for (const auto &[which, name] : names) {
        if (QAbstractButton *button = box.button(which))
            button->setText(QString::fromUtf16(name));
    }
    showCaptionInside(&box);
}

QString inputBox(QWidget *parent, const QString &prompt, const QString &title, bool masked)
{
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    box.setOkButtonText(QStringLiteral("확인"));
    box.setCancelButtonText(QStringLiteral("취소"));
    box.setFont(tillFont());
    showCaptionInside(&box);
    // Confirming an empty box gives the same empty text as cancelling, so the caller cannot tell
    // the two apart.
    if (box.exec() != QDialog::Accepted)
        return {};
    return box.textValue();
}

void maskPassword(QLineEdit *box)
{
    // A widget does not own the style it is given, so one instance is shared by all password boxes
    // and never deleted, which keeps it valid for as long as any box uses it.
    static PasswordStyle *style = new PasswordStyle;
    box->setEchoMode(QLineEdit::Password);
    box->setStyle(style);
}

} // namespace zem::ui
