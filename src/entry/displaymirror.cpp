/*
 * Keeps the customer display's copy of the sale lines in step with the sale, masks its text by a
 * shop setting, and recognises scale codes by length and prefix; the three functions do not call
 * one another.
 */
#include "entry/displaymirror.h"

#include "foundation/runstate.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"
#include "foundation/utilities.h"
#include "sale/saleslots.h"

namespace zem {

bool displayLineTake(qint32 i)
{
    // The number indexes the arrays directly, so it is checked before they are read.
    if (i < 1 || i > SaleLineMax)
        return false;
    if (gsShwBarcode[i] == gsLinBarcode[i] && gsShwGdsName[i] == gsLinGdsName[i]
        && gsShwGdsKyg[i] == gsLinGdsKyg[i] && gcShwSu[i] == gcLinSu[i]
        && gcShwDanga[i] == gcLinDanga[i] && gcShwHab[i] == gcLinHab[i]
        && giShwDcChk[i] == giLinDcChk[i] && gsShwBigo[i] == gsLinBigo[i])
        return false;
    // All eight are copied even if one differs, so a repeat call on an unchanged line returns
    // false.
    gsShwBarcode[i] = gsLinBarcode[i];
    gsShwGdsName[i] = gsLinGdsName[i];
    gsShwGdsKyg[i] = gsLinGdsKyg[i];
    gcShwSu[i] = gcLinSu[i];
    gcShwDanga[i] = gcLinDanga[i];
    gcShwHab[i] = gcLinHab[i];
    giShwDcChk[i] = giLinDcChk[i];
    gsShwBigo[i] = gsLinBigo[i];
    return true;
}

QString displayMasked(const QString &slot, qint32 mode)
{
    return PosCstDisplayNot != 0 ? MaskText(slot, mode) : slot;
}

bool displayScaleCode(const QString &code)
{
    if (code.size() != 7 && code.size() != 13)
        return false;
    const QString prefix = StrTrim(code.left(2));
    // An empty prefix would otherwise match a scale setting left empty.
    if (prefix.isEmpty())
        return false;
    for (const QString *scale : {&gsJulBarcode1, &gsJulBarcode2, &gsJulBarcode3, &gsJulBarcode4,
             &gsJulBarcode5, &gsJulBarcode6}) {
        // "XX" marks a prefix that is switched off.
        if (*scale != u"XX" && prefix == *scale)
            return true;
    }
    return false;
}

} // namespace zem
