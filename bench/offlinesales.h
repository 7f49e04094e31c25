#pragma once

// Sales written off-line into the local database, as a checkout keeps them until the send.

#include "foundation/connections.h"
#include "records/panchit.h"
#include "records/panchitwriter.h"

#include <QSqlDatabase>

namespace benchsales {

// Sales 1 to sales of 5 March 2024 at checkout posNo, each a head, three goods lines, a
// summary row and one card; sale no totals firstGum + no - 1, which tells it apart.
inline bool writeOfflineSales(qint32 sales, qint32 posNo = 2, qint64 firstGum = 1)
{
    QSqlDatabase local = PosCn;
    if (!local.transaction())
        return false;
    for (qint32 no = 1; no <= sales; ++no) {
        const QString day = QStringLiteral("20240305");
        const Money gum = Money::fromInt(firstGum + no - 1);
        ClearPanChitInst();
        ClearPanGodsInst();
        ClearPanListInst();
        ClearPanCardInst();
        gPanChitW = {.PctYear = 2024,
            .PctMon = 3,
            .PctDay = 5,
            .PctDate = day,
            .PctChtNo = no,
            .PctPosNo = posNo,
            .PctPsnKey = Money::fromInt(1),
            .PctGum = gum,
            .PctWrtDate = day,
            .PctWrtTime = QStringLiteral("101500")};
        for (qint32 seq = 1; seq <= 3; ++seq) {
            gPanGodsW[size_t(seq)] = {.PcgYear = 2024,
                .PcgMon = 3,
                .PcgDay = 5,
                .PcgDate = day,
                .PcgChtNo = no,
                .PcgSeqNo = seq,
                .PcgGdsKey = Money::fromInt(seq),
                .PcgGum = Money::fromInt(seq * 100)};
        }
        gPanListW = {.PclYear = 2024,
            .PclMon = 3,
            .PclDay = 5,
            .PclDate = day,
            .PclChtNo = no,
            .PclPosNo = posNo,
            .PclPsnKey = Money::fromInt(1)};
        gPanCardW[0] = {.PcdYear = 2024,
            .PcdMon = 3,
            .PcdDay = 5,
            .PcdDate = day,
            .PcdChtNo = no,
            .PcdPosNo = posNo,
            .PcdCardGum = gum};
        if (!InsertPanChit(1) || !InsertPanGods(1) || !InsertPanList(1) || !InsertPanCard(1))
            return false;
    }
    return local.commit();
}

} // namespace benchsales
