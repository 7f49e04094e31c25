#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// Code table: the Hangul syllables of KS X 1001 in code order, each initial
// consonant's letter in front of its group, with the code as four hex digits.
inline std::array<QString, 2370> gsKscHanChar; // entries 1 to 2369
inline std::array<QString, 2370> gsKscHanHex;

// Keystroke table: each KS X 1001 syllable with the two-set keyboard letters
// typed for it. 0 entries means not built yet.
inline qint32 giKscJamoCount = 0;
inline std::array<QString, 2501> gsKscJamoHan; // entries 1 to 2350
inline std::array<QString, 2501> gsKscJamoKey;

void KscHexTableLoad();
void KscJamoTableLoad();

namespace zem {

// The syllable typed by exactly these letters, or an empty text.
QString kscJamoLookup(const QString &keys);

} // namespace zem
