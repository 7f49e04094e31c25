#pragma once

// A checkout run as a process of a test or a benchmark, beside others on one main
// database: its connections, its run state and its cash sales. Header only: for programs
// that link the sale library.

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/chitbuild.h"
#include "sale/saleslots.h"
#include "schema/createtables.h"
#include "store/sliprecords.h"

namespace zemtest {

// Opens the checkout's connections on-line (connection texts), the local one with its tables.
inline bool connectCheckout(const QString &mainText, const QString &localText)
{
    gsSetMainDB = mainText;
    gsSetPosDB = localText;
    OnOffLineSel = 1;
    return DbConnectAll() == 0 && OnOffLineSel == 1 && zem::createLocalTables(PosCn);
}

// A checkout of POS posNo on business day 2024-01-15, cashier key 77, making sales.
inline void setCheckoutRunState(qint32 posNo)
{
    giSetPosNo = posNo;
    LogPsnKey = Money::fromInt(77);
    giPanYear = 2024;
    giPanMon = 1;
    giPanDay = 15;
    gsPanDay = QStringLiteral("20240115");
    giCashMode = 0;
}

// A sale paid in cash made at time (hhmmss), of goods 1, 2, ... one each: the first at
// firstPrice, the others at price; with a cash receipt of 1000 won when asked.
inline void buildCashSale(
    const QString &time, size_t lines, qint64 firstPrice, qint64 price, bool withReceipt)
{
    gsPanTimeNo = time;
    PanLineClear(0);
    gcPanHab = Money();
    for (size_t slot = 1; slot <= lines; ++slot) {
        const Money each = Money::fromInt(slot == 1 ? firstPrice : price);
        gcLinGdsKey[slot] = Money::fromInt(qint64(slot));
        gsLinGdsName[slot] = QStringLiteral("상품 이름");
        gcLinSu[slot] = Money::fromInt(1);
        gcLinDanga[slot] = gcLinHab[slot] = gcLinGdsMech[slot] = each;
        gcPanHab += each;
    }
    PanChitBuild();
    gPanChitCs.Money = gPanChitCs.Hab;
    gPanChitCsOrg = gPanChitCs;
    PanMoneyCsClear();
    if (withReceipt)
        gPanMoneyCs.Money = Money::fromInt(1000);
}

} // namespace zemtest
