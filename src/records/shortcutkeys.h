#pragma once

#include "foundation/money.h"
#include "records/masterrow.h"
#include "records/recordfields.h"

#include <QString>

#include <array>

// The name, size (규격) and prices of a key's goods, joined in under these aliases.
#define ZEM_KEY_GOODS_FIELDS(X) X(Text, GdsName) X(Text, GdsKyg) X(Cur, GdsMech) X(Cur, GdsMech2)

// A shortcut key (KeyCode row) with the name, size and prices of its goods.
#define ZEM_KEY_CODE_COLUMNS(X)                                                                    \
    X(Long, KeySel)                                                                                \
    X(Cur, KeyNo)                                                                                  \
    X(Cur, KeyValue)                                                                               \
    X(Cur, KeyGcdKey)                                                                              \
    ZEM_SSS_FIELDS(X, Gcd)

// KeySel: keyboard layout; only 0 is loaded
// GcdSss2: 1 marks a pack key
struct KeyCodeRec
{
    ZEM_KEY_CODE_COLUMNS(ZEM_DECLARE_FIELD) ZEM_KEY_GOODS_FIELDS(ZEM_DECLARE_FIELD)
};
template<> const zem::RecordLayout<KeyCodeRec> &zem::recordLayout<KeyCodeRec>();

// One item of a pack key (KeyCode2 row), at its place 2..60 of the choice.
#define ZEM_KEY_CODE2_COLUMNS(X)                                                                   \
    X(Long, Key2Sel)                                                                               \
    X(Cur, Key2No)                                                                                 \
    X(Long, Key2Pack)                                                                              \
    X(Cur, Key2GcdKey)                                                                             \
    ZEM_SSS_FIELDS(X, Key2)

struct KeyCode2Rec
{
    ZEM_KEY_CODE2_COLUMNS(ZEM_DECLARE_FIELD) ZEM_KEY_GOODS_FIELDS(ZEM_DECLARE_FIELD)
};
template<> const zem::RecordLayout<KeyCode2Rec> &zem::recordLayout<KeyCode2Rec>();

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
