/*
 * Builds the entry boxes, buttons and labels of the card-payment dialogs in one look, through free
 * functions that keep no state of their own. The makers return a control for the caller to lay
 * out, while vanShowMode() and vanCutOnLeave() work on controls that already exist.
 */
#include "cardwindows/cardcontrols.h"

#include "app/common/ui.h"
#include "app/common/windowcaption.h"
#include "desktop/keytrace.h"
#include "foundation/text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace zem::ui {

QLineEdit *vanDigitBox(QWidget *window, FormEvents &events, const char *name)
{
    auto *box = make<QLineEdit>(window, name);
    box->setMinimumHeight(40);
    box->setFont(tillFont(14));
    // The pattern also matches empty text, so the box can be cleared. It holds back typed and
    // pasted text only: setText() from code is not checked.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    // Card and identity numbers.
    hideFromKeyTrace(box);
    events.onGotFocus(box, [box] { setBackColor(box, ColorLightYellow); });
    events.onLostFocus(box, [box] { setBackColor(box, ColorWhite); });
    return box;
}

QLineEdit *vanDisplayBox(QWidget *window, const char *name)
{
    auto *box = make<QLineEdit>(window, name);
    box->setEnabled(false);
    box->setMinimumHeight(40);
    box->setFont(tillFont(14));
    return box;
}

QPushButton *vanButton(QWidget *window, const char *name, const QString &text)
{
    auto *control = make<QPushButton>(window, name);
    control->setText(text);
    control->setMinimumSize(140, 60);
    return control;
}

QLabel *vanCaption(QWidget *window, const QString &text)
{
    auto *label = new QLabel(text, window);
    label->setFont(tillFont(13, true));
    return label;
}

QLabel *vanReplyLabel(QWidget *window, const char *name)
{
    auto *label = make<QLabel>(window, name);
    label->setFont(tillFont(13));
    label->setMinimumHeight(32);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

void vanShowMode(QWidget *window, QLabel *amountLabel, bool cancel, const QString &caption)
{
    window->setWindowTitle(
        caption + (cancel ? QStringLiteral(" (취소)") : QStringLiteral(" (승인)")));
    // Gets only the window, so the title has to be set before it.
    showCaptionInside(window);
    amountLabel->setText(cancel ? QStringLiteral("취소금액") : QStringLiteral("승인금액"));
    setForeColor(amountLabel, cancel ? ColorRed : ColorBlack);
}

void vanCutOnLeave(FormEvents &events, QLineEdit *box, qint32 bytes)
{
    events.onLostFocus(box, [box, bytes] {
        setBackColor(box, ColorWhite);
        // Trimming comes before the cut so that leading blanks use up none of the width: with 4
        // bytes, " 1234" stays "1234", where cutting first would leave "123".
        box->setText(StrLeftB(StrSqlSafeTrim(box->text()), bytes));
    });
}

} // namespace zem::ui
