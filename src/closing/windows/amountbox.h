#pragma once

#include "foundation/money.h"

#include <QChar>

class QLineEdit;

// The key filter of the closing's amount boxes: on keyboard model 2 (giSetKey) "=" adds
// "00" and "." adds "000"; then only digits, "-" and Backspace pass. True when the
// character is swallowed.
bool amountBoxKeyPress(QLineEdit *box, QChar character);

// Leaving the box: white again, the amount read (only a sign, digits and the first point
// count; "" is 0) and shown with separators, empty for 0.
Money amountBoxLeft(QLineEdit *box);
