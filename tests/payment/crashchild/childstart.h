#pragma once

// The start the payment crash children share: both databases from the environment
// (ZEM_CHILD_MAIN, ZEM_CHILD_LOCAL, ZEM_CHILD_ONLINE 1 or 2), POS 3, cashier 77, business
// day 2024-01-15, and a sale of one line of 10,000 won built for payment.

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/chitbuild.h"
#include "sale/saleslots.h"

#include <cstdio>

namespace crashchild {

// False (said on the error stream) when the databases did not open as asked.
inline bool start()
{
    gsSetMainDB = qEnvironmentVariable("ZEM_CHILD_MAIN");
    gsSetPosDB = qEnvironmentVariable("ZEM_CHILD_LOCAL");
    const qint32 line = qEnvironmentVariableIntValue("ZEM_CHILD_ONLINE");
    OnOffLineSel = line;
    if (DbConnectAll() != 0 || OnOffLineSel != line) {
        std::fprintf(stderr, "no start\n");
        return false;
    }
    giSetPosNo = 3;
    LogPsnKey = Money::fromInt(77);
    giPanYear = 2024;
    giPanMon = 1;
    giPanDay = 15;
    gsPanDay = QStringLiteral("20240115");
    gsPanTimeNo = QStringLiteral("101500");
    return true;
}

inline void buildSale()
{
    PanLineClear(0);
    gcLinGdsKey[1] = Money::fromInt(1001);
    gsLinBarcode[1] = QStringLiteral("880001");
    gsLinGdsName[1] = QStringLiteral("상품");
    gcLinSu[1] = Money::fromInt(1);
    gcLinDanga[1] = gcLinHab[1] = gcLinPanme[1] = Money::fromInt(10000);
    gcPanHab = Money::fromInt(10000);
    PanChitBuild();
    giCashMode = 0;
}

} // namespace crashchild
