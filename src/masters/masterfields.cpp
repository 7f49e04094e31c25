/*
 * Turns typed text into the values the edit buffer keeps, and uses the shared result giFindCnt to
 * refuse barcodes that are already taken.
 */
#include "masters/masterfields.h"

#include "foundation/numbers.h"
#include "foundation/text.h"
#include "records/keylookups.h"

namespace zem::masters {

Money dec2Field(const QString &text)
{
    return CurAbs(StrToCurDec2(text));
}

Money intField(const QString &text)
{
    return CurAbs(StrToCurInt(text));
}

QString dateField(const QString &text)
{
    return CurFmt8(StrToCur(StrDigits(text, 8)), 1);
}

QString goodsBarcodeField(const QString &text)
{
    // The cut comes before the length test, so the length checked is that of the text to be kept.
    QString barcode = StrSqlSafeB(text, BarcodeBytes);
    const qint32 length = StrLenB(barcode);
    if (length != 7 && length != 8 && length != 12 && length != 13)
        return {};
    // The lookup reports through giFindCnt, which has to be read before another lookup runs.
    FindGdsKeyByBarcode(barcode, 0);
    return giFindCnt >= 1 ? QString() : barcode;
}

QString customerBarcodeField(const QString &text)
{
    QString barcode = StrSqlSafeB(text, BarcodeBytes);
    const qint32 length = StrLenB(barcode);
    if (length != 8 && length != 13)
        return {};
    FindCstKeyByBarcode(barcode);
    return giFindCnt >= 1 ? QString() : barcode;
}

QString barcodeLength(const QString &text)
{
    return LngToStr(StrLenB(text), 1, 0);
}

QString goodsNoText(Money no)
{
    // The ten digits are split 3, 3 and 4: 0010020003 becomes 001-002-0003.
    const QString s = CurFmt10(no, 1);
    return StrMid(s, 1, 3) + QLatin1Char('-') + StrMid(s, 4, 3) + QLatin1Char('-')
        + StrMid(s, 7, 4);
}

} // namespace zem::masters
