#pragma once

// The lists of the slip lookups: one business day of sale, money, held, screen or
// delivery slips with the staff, customer and partner names joined in, as the rows the
// windows show, each keeping the slip's identity and amounts for the hand-back.

#include "foundation/money.h"
#include "store/slipreaders.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace zem {

struct LookupDay
{
    qint32 year = 0;
    qint32 month = 0;
    qint32 day = 0;
};

// The business day, or the day before it (month and year roll back).
LookupDay lookupDay(bool dayBefore);

enum class LookupFamily {
    Sale, // PanChitCs, 20 columns
    Money, // PanMoneyCs, 19 columns
    Held, // WatChitCs of this POS, 20 columns
    HeldAllPos, // TemChit of every POS on the main connection, 20 columns
    Screen, // PrtChitCs, 20 columns
    Delivery, // BdlChitCs, 20 columns
};

// Text colours of a row, 0xRRGGBB.
inline constexpr quint32 SilverText = 0xC0C0C0;
inline constexpr quint32 RedText = 0xFF0000;
inline constexpr quint32 MagentaText = 0xFF00FF;
inline constexpr quint32 BrownText = 0x7B3F00;
inline constexpr quint32 BlueText = 0x0000FF;
inline constexpr quint32 ScaleBarcodeText = 0x20B2AA;

// One listed slip: the grid's cells and, beside them, what the hand-back needs.
struct LookupRow
{
    QStringList cells;
    std::optional<quint32> textColor; // none: the grid's own
    QString date; // the slip's own date "yyyymmdd"
    qint32 chtNo = 0;
    qint32 posNo = 0;
    Money total;
    Money card;
    Money cstKey;
    Money trsKey;
    qint32 sss9 = 0; // the deleted or held-state mark
    qint32 bdlSelt = 0; // delivery slips: the kind of slip it was made from
};

struct LookupQuery
{
    LookupFamily family = LookupFamily::Sale;
    LookupDay day;
    bool normalOnly = true; // "정상": slips not marked deleted (held: state 0 or 2)
    SlipConditions extra; // sale slips only: the opening's narrowing (PanChitWhere)
};

// Runs the list's query; false (rows empty) when the database refused it.
bool queryLookup(const LookupQuery &query, QList<LookupRow> &rows);

// Column count of a family's grid.
int lookupColumnCount(LookupFamily family);
// Captions of a family's columns.
QStringList lookupHeaders(LookupFamily family);

// Whether a barcode is one of the shop's in-store (scale) codes: 7 characters, or 13
// whose first two are not blank, with the first two, trimmed, one of gsJulBarcode1..6.
bool isScaleBarcode(const QString &barcode);

} // namespace zem
