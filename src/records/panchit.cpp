/*
 * Reads and clears the records of one older-format sale slip. A loader opens its statement through
 * zem::openSlip and hands the rows to a reader: head and summary go through readEachRow into one
 * record, goods lines and cards through zem::readSlots into their arrays. The layout macros tie
 * each record type to its table and column list. Loaders and readers fill the read set; of the
 * functions here only the clears ending in Inst touch the write set.
 */
#include "records/panchit.h"

#include "records/salestables.h"

ZEM_SALES_LAYOUT(PanChitRec, ZEM_PAN_CHIT_COLUMNS, "PanChit")
ZEM_SALES_LAYOUT(PanGodsRec, ZEM_PAN_GODS_COLUMNS, "PanGods")
ZEM_SALES_LAYOUT(PanListRec, ZEM_PAN_LIST_COLUMNS, "PanList")
ZEM_SALES_LAYOUT(PanCardRec, ZEM_PAN_CARD_COLUMNS, "PanCard")

// What the rows of an older-format slip take over from its head, X(head field, row's field).
#define ZEM_OLD_LINE_COPY(X) ZEM_HEAD_KEY_COPY(X, Pct, Pcg)
#define ZEM_OLD_SUMMARY_COPY(X)                                                                    \
    ZEM_HEAD_KEY_COPY(X, Pct, Pcl)                                                                 \
    ZEM_HEAD_WRITER_COPY(X, Pct, Pcl)
#define ZEM_OLD_CARD_COPY(X)                                                                       \
    ZEM_HEAD_KEY_COPY(X, Pct, Pcd)                                                                 \
    X(PctPosNo, PcdPosNo)                                                                          \
    ZEM_HEAD_STAMP_COPY(X, Pct, Pcd)

ZEM_DEFINE_FIELD_COPY(zem::copyHeadFields, PanChitRec, PanGodsRec, ZEM_OLD_LINE_COPY)
ZEM_DEFINE_FIELD_COPY(zem::copyHeadFields, PanChitRec, PanListRec, ZEM_OLD_SUMMARY_COPY)
ZEM_DEFINE_FIELD_COPY(zem::copyHeadFields, PanChitRec, PanCardRec, ZEM_OLD_CARD_COPY)

namespace {

// Every row in turn into one record: the last one read stays.
template<class Read> bool readEachRow(QSqlQuery &query, Read read)
{
    const zem::ResultScope walk(query);
    while (query.next()) {
        // Stops at the first row that cannot be read; without a row the loop is skipped and the
        // result is true, the record untouched.
        if (!read(std::as_const(query)))
            return false;
    }
    return true;
}

} // namespace

bool LoadPanChit(qint32 useLocal, qint32 year, qint32 month, qint32 day, qint32 slipNo)
{
    zem::SqlRead read;
    return zem::openSlip(read, useLocal, "PanChit", QStringLiteral("Pct"), year, month, day, slipNo)
        && readEachRow(read.query(), ReadPanChit);
}

bool LoadPanGods(qint32 useLocal, qint32 year, qint32 month, qint32 day, qint32 slipNo)
{
    zem::SqlRead read;
    // The first next() puts the query on a row, since ReadPanGods starts at the current one; for
    // an empty result the || ends the test with true and no slot is changed.
    return zem::openSlip(read, useLocal, "PanGods", QStringLiteral("Pcg"), year, month, day, slipNo,
               {}, QStringLiteral("PcgSeqNo"))
        && (!read.query().next() || ReadPanGods(read.query()));
}

bool LoadPanList(qint32 useLocal, qint32 year, qint32 month, qint32 day, qint32 slipNo)
{
    zem::SqlRead read;
    // PclSel=0 keeps the slip's other PanList rows out: readEachRow lets the last row win, so one
    // of them could replace the summary.
    return zem::openSlip(read, useLocal, "PanList", QStringLiteral("Pcl"), year, month, day, slipNo,
               QStringLiteral("   And   PclSel=0 "))
        && readEachRow(read.query(), ReadPanList);
}

bool LoadPanCard(qint32 useLocal, qint32 year, qint32 month, qint32 day, qint32 slipNo)
{
    zem::SqlRead read;
    return zem::openSlip(read, useLocal, "PanCard", QStringLiteral("Pcd"), year, month, day, slipNo,
               {}, QStringLiteral("PcdSeqNo"))
        && (!read.query().next() || ReadPanCard(read.query()));
}

bool ReadPanChit(const QSqlQuery &rs)
{
    return zem::loadRecord(gPanChitR, rs, "");
}

bool ReadPanList(const QSqlQuery &rs)
{
    return zem::loadRecord(gPanListR, rs, "");
}

bool ReadPanGods(QSqlQuery &rs)
{
    return zem::readSlots(rs, gPanGodsR, QStringLiteral("PcgSeqNo"), 1, zem::PanGodsSlots);
}

bool ReadPanCard(QSqlQuery &rs)
{
    // Card sequence numbers start at 0, those of goods lines at 1, so the lowest slot differs
    // between the two readSlots calls.
    return zem::readSlots(rs, gPanCardR, QStringLiteral("PcdSeqNo"), 0, zem::PanCardSlots);
}

void ClearPanChit()
{
    zem::clearColumns(gPanChitR);
}

void ClearPanGods()
{
    zem::clearSlots(gPanGodsR, 1, zem::PanGodsSlots);
}

void ClearPanList()
{
    zem::clearColumns(gPanListR);
}

void ClearPanCard()
{
    zem::clearSlots(gPanCardR, 0, zem::PanCardSlots);
}

void ClearPanChitInst()
{
    zem::clearColumns(gPanChitW);
}

void ClearPanGodsInst()
{
    zem::clearSlots(gPanGodsW, 1, zem::PanGodsSlots);
}

void ClearPanListInst()
{
    zem::clearColumns(gPanListW);
}

void ClearPanCardInst()
{
    zem::clearSlots(gPanCardW, 0, zem::PanCardSlots);
}
