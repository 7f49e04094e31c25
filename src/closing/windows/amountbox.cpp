/*
 * Filters the keys of an amount box and, on leaving it, turns the text into an amount.
 */
#include "closing/windows/amountbox.h"

#include "app/common/ui.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"

#include <QLineEdit>

bool amountBoxKeyPress(QLineEdit *box, QChar c)
{
    if (giSetKey == 2 && (c == u'=' || c == u'.')) {
        box->setText(box->text() + (c == u'=' ? QStringLiteral("00") : QStringLiteral("000")));
        box->end(false);
        return true;
    }
    // isDigit also accepts digits of other scripts, hence the limit of 128; 8 is Backspace.
    return !(c.isDigit() && c.unicode() < 128) && c != u'-' && c != QChar(8);
}

Money amountBoxLeft(QLineEdit *box)
{
    zem::ui::setBackColor(box, zem::ui::ColorWhite);
    const Money amount = StrToCur(box->text());
    box->setText(CurFmtInt(amount, 1));
    return amount;
}
