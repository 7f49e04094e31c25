/*
 * Builds two tables from one list of KS X 1001 syllables: a code table with hex codes and a
 * keystroke table with the letters typed. Both loaders number their entries from 1 and leave slot
 * 0 unused. Until KscJamoTableLoad has run, kscJamoLookup finds nothing, because its search is
 * bounded by the entry count that loader sets.
 */
#include "foundation/hangul.h"

#include "foundation/text.h"

namespace {

// A syllable is FirstSyllable + (initial * 21 + medial) * 28 + final. For 한 (0xD55C) the offset is
// 10588: initial 18 is ㅎ, medial 0 is ㅏ and final 4 is ㄴ.
constexpr char16_t FirstSyllable = 0xAC00;
constexpr int SyllablesPerInitial = 21 * 28;
constexpr int SyllablesPerMedial = 28;

// Letters typed for each initial, medial and final of a Unicode syllable, in
// Unicode's own order; compound vowels and final clusters take two keys.
const char16_t *const InitialKeys[19] = {u"ㄱ", u"ㄲ", u"ㄴ", u"ㄷ", u"ㄸ", u"ㄹ", u"ㅁ", u"ㅂ",
    u"ㅃ", u"ㅅ", u"ㅆ", u"ㅇ", u"ㅈ", u"ㅉ", u"ㅊ", u"ㅋ", u"ㅌ", u"ㅍ", u"ㅎ"};
const char16_t *const MedialKeys[21]
    = {u"ㅏ", u"ㅐ", u"ㅑ", u"ㅒ", u"ㅓ", u"ㅔ", u"ㅕ", u"ㅖ", u"ㅗ", u"ㅗㅏ", u"ㅗㅐ", u"ㅗㅣ",
        u"ㅛ", u"ㅜ", u"ㅜㅓ", u"ㅜㅔ", u"ㅜㅣ", u"ㅠ", u"ㅡ", u"ㅡㅣ", u"ㅣ"};
const char16_t *const FinalKeys[28] = {u"", u"ㄱ", u"ㄲ", u"ㄱㅅ", u"ㄴ", u"ㄴㅈ", u"ㄴㅎ", u"ㄷ",
    u"ㄹ", u"ㄹㄱ", u"ㄹㅁ", u"ㄹㅂ", u"ㄹㅅ", u"ㄹㅌ", u"ㄹㅍ", u"ㄹㅎ", u"ㅁ", u"ㅂ", u"ㅂㅅ",
    u"ㅅ", u"ㅆ", u"ㅇ", u"ㅈ", u"ㅊ", u"ㅋ", u"ㅌ", u"ㅍ", u"ㅎ"};

// The 2350 syllables of KS X 1001 rows B0 to C8, in code order.
const QString &kscSyllables()
{
    // Decoded on the first call and then shared by both loaders: 25 rows of 94 cells make the 2350
    // syllables.
    static const QString syllables = [] {
        QByteArray codes;
        for (int row = 0xB0; row <= 0xC8; ++row) {
            for (int cell = 0xA1; cell <= 0xFE; ++cell) {
                codes.append(char(row));
                codes.append(char(cell));
            }
        }
        return zem::fromKoreanBytes(codes);
    }();
    return syllables;
}

QString kscHex(QChar character)
{
    return QString::fromLatin1(zem::toKoreanBytes(QString(character)).toHex().toUpper());
}

int initialOf(QChar syllable)
{
    return (syllable.unicode() - FirstSyllable) / SyllablesPerInitial;
}

} // namespace

void KscHexTableLoad()
{
    qint32 entry = 0;
    // No initial has this index, so the first syllable also opens a group. 19 letters and 2350
    // syllables fill entries 1 to 2369.
    int initial = -1;
    for (const QChar syllable : kscSyllables()) {
        // Each initial's letter heads its group, as in a dictionary index.
        if (initialOf(syllable) != initial) {
            initial = initialOf(syllable);
            const QChar letter = QChar(InitialKeys[initial][0]);
            ++entry;
            gsKscHanChar[entry] = letter;
            gsKscHanHex[entry] = kscHex(letter);
        }
        ++entry;
        gsKscHanChar[entry] = syllable;
        gsKscHanHex[entry] = kscHex(syllable);
    }
}

void KscJamoTableLoad()
{
    qint32 entry = 0;
    for (const QChar syllable : kscSyllables()) {
        const int index = syllable.unicode() - FirstSyllable;
        ++entry;
        gsKscJamoHan[entry] = syllable;
        gsKscJamoKey[entry] = QString::fromUtf16(InitialKeys[index / SyllablesPerInitial])
            + QString::fromUtf16(MedialKeys[index % SyllablesPerInitial / SyllablesPerMedial])
            + QString::fromUtf16(FinalKeys[index % SyllablesPerMedial]);
    }
    giKscJamoCount = entry;
}

namespace zem {

QString kscJamoLookup(const QString &keys)
{
    // An empty text matches no entry, since every stored key has at least an initial and a medial.
    for (qint32 entry = 1; entry <= giKscJamoCount; ++entry) {
        if (gsKscJamoKey[entry] == keys)
            return gsKscJamoHan[entry];
    }
    return QString();
}

} // namespace zem
