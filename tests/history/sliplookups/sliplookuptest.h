#pragma once

// The slip lookups' tests: slips of POS 2 in the store, each written on its own date.

#include "storedb.h"

#include <QString>

class SlipLookupTest : public StoreDbTest
{
protected:
    // Inserts into table the slip of 2024 of that month, day and number, written that day at
    // 10:00:<number> on POS 2 for 1,000 won a number, as change leaves it.
    template<class Change>
    void insertSlip(const char *table, qint32 month, qint32 day, qint32 chtNo, Change change)
    {
        ChitHead head = slipHead(2024, month, day, chtNo);
        head.PosNo = 2;
        head.Hab = Money::fromInt(1000 * chtNo);
        head.WrtDate = head.Date;
        head.WrtTime = QString::asprintf("1000%02d", chtNo);
        change(head);
        insert(table, head);
    }
};
