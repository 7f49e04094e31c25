#pragma once

#include "app/common/formevents.h"

#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The controls the card-payment dialogs share: entry boxes, buttons, row captions and the
// approval or cancel look of the amount row.
namespace zem::ui {

class ZemForm;

// An input box of digits only, light yellow while focused and white after.
QLineEdit *vanDigitBox(QWidget *window, FormEvents &events, const char *name);
// A box that only shows a value (disabled, so it takes neither focus nor keys).
QLineEdit *vanDisplayBox(QWidget *window, const char *name);
QPushButton *vanButton(QWidget *window, const char *name, const QString &text);
QLabel *vanCaption(QWidget *window, const QString &text);
// A reply row's label, "?" or a line of the answer.
QLabel *vanReplyLabel(QWidget *window, const char *name);
// Caption with " (취소)" or " (승인)", the amount label "취소금액" in red or "승인금액" in black.
void vanShowMode(QWidget *window, QLabel *amountLabel, bool cancel, const QString &caption);
// Trims a box on leaving and cuts it to its width in bytes.
void vanCutOnLeave(FormEvents &events, QLineEdit *box, qint32 bytes);

} // namespace zem::ui
