#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

// Hangul composition of the on-screen keyboard: the keystroke buffer holds one character
// per tap (a compatibility jamo for a Hangul key), and is composed into syllables by the
// keystroke table of foundation/hangul.h each time it changes.

// "0" for a consonant key, "1" for a vowel key, " " for anything else.
QString KeyPadJamoClass(QChar character);
// The syllable typed by exactly these keys, or "".
QString KeyPadLookup(const QString &keys);
// The composed text of buffer characters first to last (1-based, inclusive): at most one
// syllable, the keys that cannot join it after it as they are.
QString KeyPadComposePiece(const QString &buffer, qint32 first, qint32 last);
// The composed text of the whole buffer; "" when the keystroke table is empty.
QString KeyPadCompose(const QString &buffer);

// The 33 Hangul keys of the two-set layout by their key index 0 to 32 (0 to 18 consonants).
QChar KeyPadHanJamo(qint32 index);
