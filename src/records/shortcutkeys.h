#pragma once

#include "foundation/money.h"
#include "records/masterrow.h"

#include <QString>

#include <array>
#include <span>

// A shortcut key (KeyCode row) with the name, spec and prices of its goods.
struct KeyCodeRec
{
    qint32 KeySel = 0; // keyboard layout; only 0 is loaded
    Money KeyNo;
    Money KeyValue;
    Money KeyGcdKey;
    qint32 GcdSss1 = 0;
    qint32 GcdSss2 = 0; // 1 marks a pack key
    qint32 GcdSss3 = 0;
    qint32 GcdSss4 = 0;
    qint32 GcdSss5 = 0;
    qint32 GcdSss6 = 0;
    qint32 GcdSss7 = 0;
    qint32 GcdSss8 = 0;
    qint32 GcdSss9 = 0;
    qint32 GcdSss10 = 0;
    QString GdsName;
    QString GdsKyg;
    Money GdsMech;
    Money GdsMech2;
};

// One item of a pack key (KeyCode2 row), at its place 2..60 of the choice.
struct KeyCode2Rec
{
    qint32 Key2Sel = 0;
    Money Key2No;
    qint32 Key2Pack = 0;
    Money Key2GcdKey;
    qint32 Key2Sss1 = 0;
    qint32 Key2Sss2 = 0;
    qint32 Key2Sss3 = 0;
    qint32 Key2Sss4 = 0;
    qint32 Key2Sss5 = 0;
    qint32 Key2Sss6 = 0;
    qint32 Key2Sss7 = 0;
    qint32 Key2Sss8 = 0;
    qint32 Key2Sss9 = 0;
    qint32 Key2Sss10 = 0;
    QString GdsName;
    QString GdsKyg;
    Money GdsMech;
    Money GdsMech2;
};

inline KeyCodeRec gKeyCode;
// Indexed by Key2Pack; only 2..60 are filled (item 1 is gKeyCode itself).
inline std::array<KeyCode2Rec, 61> gKeyCode2;

class QSqlQuery;

// 0: no such key; 1: a plain key (or a pack key without items); 2: a pack key
// whose items were read. Clears nothing.
qint32 LoadKeyCode(qint32 keyNo);
void ClearKeyCode();
void ClearKeyCode2();
void ReadKeyCode(const QSqlQuery &query);
// Places the current row and every row after it by its Key2Pack.
void ReadKeyCode2(QSqlQuery &query);

namespace zem {
std::span<const RecordField<KeyCodeRec>> keyCodeFields();
}
