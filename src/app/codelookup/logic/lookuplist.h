#pragma once

#include "foundation/utilities.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

// The readers of the code lookups and the shortcut-key list: what the lists show, read
// from the main connection with every outside value bound.
namespace zem::lookup {

enum class LookupKind { Goods, Customers, Suppliers };

struct LookupColumn
{
    QString title;
    Qt::Alignment alignment;
    double width; // in the grid's character units; 0 for the default
};

// One list row: its cells, the text colours of single cells (column from 0, &HBBGGRR),
// and a colour of the whole row that stands over them.
struct LookupRow
{
    QStringList cells;
    QList<QPair<int, quint32>> cellColors;
    quint32 rowColor = 0;
    bool hasRowColor = false;
};

// A list holds at most this many rows; a larger result is cut there and marked.
inline constexpr qsizetype LookupRowCap = 32767;
// A search box uses at most this many words.
inline constexpr qint32 LookupWordCap = 200;

struct LookupList
{
    QList<LookupRow> rows;
    bool truncated = false;
    bool ok = true;
};

inline constexpr quint32 ScaleBarcodeColor = 0xAAB220; // RGB (32, 178, 170)
inline constexpr quint32 GreyRowColor = 0xC0C0C0;
inline constexpr quint32 TaxFreeColor = 0xC00000; // RGB (0, 0, 192)

const QList<LookupColumn> &lookupColumns(LookupKind kind);

// The search of the three boxes (texts as cleaned by StrSqlSafeTrim).
struct LookupSearch
{
    enum Status { Empty, TooShort, Ready };
    Status status = Empty;
    qint32 box = 0; // Empty and TooShort: the box to move the focus to
    SqlCondition condition;
    bool wordsCut = false; // a box held more words than are searched
};
LookupSearch buildLookupSearch(LookupKind kind, const std::array<QString, 3> &texts);

// The rows of the table that meet the condition (an empty condition: all of them).
LookupList readLookup(LookupKind kind, const SqlCondition &condition);

// A barcode of 13 or 7 characters whose first two, trimmed, are one of the scale prefixes.
bool isScalePrefixed(const QString &barcode);

// Shortcut-key list.
const QList<LookupColumn> &keyListColumns();
// The character the keyboard of type setKey sends for the key; "" when there is none.
QString KeyListKeyLabel(qint32 keyNo, qint32 setKey);
// The keys of keyboard type setKey that are bound to an existing goods item.
LookupList readKeyList(qint32 setKey);

} // namespace zem::lookup
