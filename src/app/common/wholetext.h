#pragma once

#include <QFont>
#include <QString>

class QLineEdit;

// Room for a stored text, measured in the font it is drawn with: a column of the till's code
// page holds Latin letters as well as Hangul, and a Latin capital is wider than half a
// syllable.
namespace zem::ui {

// The width of the widest text of `bytes` bytes of the code page in the font: its widest
// single-byte character repeated to the byte count, or its widest Hangul syllable repeated
// to half of it, whichever is wider.
int widestTextWidth(const QFont &font, qint32 bytes);

// The width the text needs on one line in the font.
int textWidth(const QFont &font, const QString &text);

// The font itself when the text fits `room` pixels, else the font drawn narrower just
// enough that the text fits: a long name is shown whole, never cut.
QFont fontFitting(const QFont &font, const QString &text, int room);

// The pixels a line box has for its text without scrolling it, in the font given.
int lineBoxRoom(const QLineEdit *box, const QFont &font);

// A box that shows a stored name keeps it whole: a text too wide for the box is drawn in
// its font made narrower. Measured when the text, the box's width or its font changes.
void keepBoxTextWhole(QLineEdit *box);

} // namespace zem::ui
