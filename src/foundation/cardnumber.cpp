/*
 * Counts the digit places, then masks the middle ones in a copy, so separators and length stay.
 */
#include "foundation/cardnumber.h"

#include <algorithm>

namespace {

bool isDigitPlace(QChar c)
{
    // Counting "*" keeps the positions the same when a masked number is masked again.
    return (c >= u'0' && c <= u'9') || c == u'*';
}

} // namespace

QString zem::maskCardNumber(const QString &number)
{
    if (std::any_of(number.cbegin(), number.cend(), [](QChar c) { return c.isLetter(); }))
        return number;
    qsizetype places = 0;
    for (QChar c : number)
        places += isDigitPlace(c) ? 1 : 0;
    qsizetype head = 6;
    qsizetype tail = 4;
    if (places < 11) {
        head = 0;
        // Seven places keep three; a single place keeps none.
        tail = std::min<qsizetype>(4, places / 2);
    }
    QString masked = number;
    qsizetype place = 0;
    for (QChar &c : masked) {
        if (!isDigitPlace(c))
            continue;
        ++place;
        // Places count from 1: of sixteen, 7 to 12 are masked.
        if (place > head && place <= places - tail)
            c = u'*';
    }
    return masked;
}
