#pragma once

#include "foundation/money.h"

#include <QString>

namespace zem {

inline constexpr qint32 GdsSelectSlots = 60;

// One slot of a pack shortcut key as the choice window shows it.
struct GdsSelectSlot
{
    Money key; // goods key, 0 for an empty slot
    QString caption;
    QString priceText; // blank for 0
    bool saleDay = false; // the sale-day price is shown (drawn magenta)
};

// Slot 1 is the key's own goods (gKeyCode), 2..60 the pack items (gKeyCode2).
GdsSelectSlot GdsSelectSlotAt(qint32 slot);
// Name and spec in at most 30 bytes of the Korean code page.
QString GdsSelectCaption(const QString &name, const QString &kyg);
// The current slot after a key (Qt::Key) or a typed character; unchanged for others.
qint32 GdsSelectMove(qint32 current, int qtKey, QChar typed);
// The header of group 1..6.
QString GdsSelectGroupTitle(qint32 group);

} // namespace zem
