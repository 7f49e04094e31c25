/*
 * Turns a buffer of tapped keys into Hangul text. KeyPadCompose classes each character, cuts the
 * buffer where a consonant meets a vowel, and has KeyPadComposePiece look each piece up in the
 * keystroke table.
 */
#include "app/codelookup/keypad.h"

#include "foundation/hangul.h"

namespace {

// Order matters: the first 19 are consonants, the other 14 vowels, and the position is the key
// index.
const char16_t HanKeys[] = u"ㅃㅉㄸㄲㅆㅂㅈㄷㄱㅅㅁㄴㅇㄹㅎㅋㅌㅊㅍㅒㅖㅛㅕㅑㅐㅔㅗㅓㅏㅣㅠㅜㅡ";
constexpr qint32 HanKeyCount = 33;
constexpr qint32 ConsonantKeys = 19;

} // namespace

QChar KeyPadHanJamo(qint32 index)
{
    if (index < 0 || index >= HanKeyCount)
        return {};
    return QChar(HanKeys[index]);
}

QString KeyPadJamoClass(QChar character)
{
    for (qint32 i = 0; i < HanKeyCount; ++i) {
        if (character == QChar(HanKeys[i]))
            return i < ConsonantKeys ? QStringLiteral("0") : QStringLiteral("1");
    }
    return QStringLiteral(" ");
}

QString KeyPadLookup(const QString &keys)
{
    return zem::kscJamoLookup(keys);
}

QString KeyPadComposePiece(const QString &buffer, qint32 first, qint32 last)
{
    if (first > last)
        return {};
    const QString piece = buffer.mid(first - 1, last - first + 1);
    const qint32 n = qint32(piece.size());
    if (n == 1)
        return piece;
    // Tries the longest run first, from five keys down to two, so a final consonant joins its
    // syllable. Keys left over follow unchanged.
    for (qint32 k = qMin(n, qint32(5)); k >= 2; --k) {
        const QString syllable = KeyPadLookup(piece.left(k));
        if (!syllable.isEmpty())
            return syllable + piece.mid(k);
    }
    return piece;
}

QString KeyPadCompose(const QString &buffer)
{
    if (giKscJamoCount == 0 || buffer.isEmpty())
        return {};
    QString classes;
    classes.reserve(buffer.size());
    for (QChar character : buffer)
        classes += KeyPadJamoClass(character);
    const qint32 length = qint32(buffer.size());
    if (length == 1)
        return buffer;
    // A consonant followed by a vowel starts a new syllable.
    QString result;
    qint32 start = 1;
    // For ㄱㅏㄴㅏ the classes are 0101. i = 1 adds an empty piece, i = 3 adds keys 1 to 2, and the
    // last call adds keys 3 to 4.
    for (qint32 i = 1; i <= length - 1; ++i) {
        if (classes.at(i - 1) == QLatin1Char('0') && classes.at(i) == QLatin1Char('1')) {
            result += KeyPadComposePiece(buffer, start, i - 1);
            start = i;
        }
    }
    result += KeyPadComposePiece(buffer, start, length);
    return result;
}
