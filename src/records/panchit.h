/*
 * Holds one sale slip in memory and declares what loads, clears and copies its parts. Each column
 * list is expanded more than once, here into the members of a struct and in panchit.cpp into its
 * field table, so memory and database share one set of names. The records are global objects: a
 * loader overwrites the read set for the whole program, and the writers take the slip's content
 * from the write set, not from parameters. All four parts of a set need clearing or filling for
 * each slip, since rows left from the slip before look like rows of this one.
 */
#pragma once

// The older-format sale slip: head (PanChit), goods lines (PanGods), the points
// summary row (PanList) and the card rows (PanCard), each kept twice: a read set that
// the loaders and row readers fill, and a write set from which the writers build
// their statements (panchitwriter.h).

#include "records/recordfields.h"

#include <QSqlQuery>

#include <array>

// One X(type, column) per column of PanChit. The name is both the C++ member and the column in the
// statements, so a new entry needs that column in each database the slip is read from or written
// to. UpdatePanChit sets all of these except PctYear, PctMon, PctDay, PctDate and PctChtNo, and so
// takes up a new entry by itself. PctYear and PctMon also choose the table, and with a zero
// PctCstKey AddCstTotals changes nothing.
#define ZEM_PAN_CHIT_COLUMNS(X)                                                                    \
    X(Long, PctYear)                                                                               \
    X(Long, PctMon)                                                                                \
    X(Long, PctDay)                                                                                \
    X(Text, PctDate)                                                                               \
    X(Long, PctChtNo)                                                                              \
    X(Long, PctPosNo)                                                                              \
    X(Cur, PctPsnKey)                                                                              \
    X(Cur, PctTrsKey)                                                                              \
    X(Cur, PctHab)                                                                                 \
    X(Cur, PctTax)                                                                                 \
    X(Cur, PctGum)                                                                                 \
    X(Cur, PctBuga)                                                                                \
    X(Cur, PctNtx)                                                                                 \
    X(Cur, PctRGum)                                                                                \
    X(Cur, PctCGum)                                                                                \
    X(Cur, PctMoney)                                                                               \
    X(Cur, PctDc)                                                                                  \
    X(Cur, PctCard)                                                                                \
    X(Cur, PctOisang)                                                                              \
    X(Cur, PctCSobi)                                                                               \
    X(Long, PctCdKey)                                                                              \
    X(Cur, PctCstKey)                                                                              \
    X(Text, PctCdComNo)                                                                            \
    X(Text, PctCdComName)                                                                          \
    X(Long, PctGaSel)                                                                              \
    X(Long, PctHalSel)                                                                             \
    X(Text, PctCardNo)                                                                             \
    X(Text, PctCardDate)                                                                           \
    X(Text, PctCdGubun)                                                                            \
    X(Text, PctCmitNo)                                                                             \
    X(Text, PctCmitDate)                                                                           \
    X(Text, PctGamyNo)                                                                             \
    X(Text, PctWrtDate)                                                                            \
    X(Text, PctWrtTime)                                                                            \
    X(Long, PctChk)                                                                                \
    X(Long, PctJunsong)                                                                            \
    X(Long, PctSss1)                                                                               \
    X(Long, PctSss2)                                                                               \
    X(Long, PctSss3)                                                                               \
    X(Long, PctSss4)                                                                               \
    X(Long, PctSss5)

// PcgSeqNo decides the slot on reading, but writeLines sends it as it stands in the record and
// does not derive it from the slot, so whoever fills gPanGodsW sets it. The day fields decide
// whether a slot is written at all: one without a date is passed over. PcgChtNo can change late,
// as insertPanSlipAtFreeNo puts the final number into slots 1 to 210.
#define ZEM_PAN_GODS_COLUMNS(X)                                                                    \
    X(Long, PcgYear)                                                                               \
    X(Long, PcgMon)                                                                                \
    X(Long, PcgDay)                                                                                \
    X(Text, PcgDate)                                                                               \
    X(Long, PcgChtNo)                                                                              \
    X(Long, PcgSeqNo)                                                                              \
    X(Cur, PcgGdsKey)                                                                              \
    X(Cur, PcgSu)                                                                                  \
    X(Cur, PcgMoneySu)                                                                             \
    X(Cur, PcgCardSu)                                                                              \
    X(Cur, PcgDanga)                                                                               \
    X(Cur, PcgGum)                                                                                 \
    X(Cur, PcgMoneyGum)                                                                            \
    X(Cur, PcgCardGum)                                                                             \
    X(Cur, PcgDc)                                                                                  \
    X(Long, PcgTax)                                                                                \
    X(Cur, PcgGDanga)                                                                              \
    X(Cur, PcgGDanga2)                                                                             \
    X(Cur, PcgGMech)                                                                               \
    X(Cur, PcgGMech2)                                                                              \
    X(Cur, PcgChk)                                                                                 \
    X(Long, PcgJunsong)                                                                            \
    X(Long, PcgSss1)                                                                               \
    X(Long, PcgSss2)                                                                               \
    X(Long, PcgSss3)                                                                               \
    X(Long, PcgSss4)                                                                               \
    X(Long, PcgSss5)

// PclGum01 and PclGum02 are what AddCstTotals adds to a customer's totals, and PclDate is its
// candidate for CcdLpDate. LoadPanList asks for PclSel 0, whereas ReplacePanList adds no PclSel
// condition to its delete, so a row that is not loaded can still be deleted.
#define ZEM_PAN_LIST_COLUMNS(X)                                                                    \
    X(Long, PclYear)                                                                               \
    X(Long, PclMon)                                                                                \
    X(Long, PclDay)                                                                                \
    X(Text, PclDate)                                                                               \
    X(Long, PclChtNo)                                                                              \
    X(Long, PclPosNo)                                                                              \
    X(Cur, PclPsnKey)                                                                              \
    X(Long, PclSel)                                                                                \
    X(Cur, PclJaSangPum)                                                                           \
    X(Cur, PclTaSangPum)                                                                           \
    X(Cur, PclGum01)                                                                               \
    X(Cur, PclGum02)                                                                               \
    X(Cur, PclGum03)                                                                               \
    X(Cur, PclGum04)                                                                               \
    X(Cur, PclGum05)                                                                               \
    X(Cur, PclGum06)                                                                               \
    X(Cur, PclGum07)                                                                               \
    X(Cur, PclGum08)                                                                               \
    X(Cur, PclGum09)                                                                               \
    X(Cur, PclGum10)                                                                               \
    X(Long, PclSss1)                                                                               \
    X(Long, PclSss2)                                                                               \
    X(Long, PclSss3)                                                                               \
    X(Long, PclSss4)                                                                               \
    X(Long, PclSss5)

// PcdSeqNo 0 is a real card, so it cannot mark an unused slot; writeCards goes by PcdYear, PcdMon
// and PcdDay instead and skips a record without a date. Numbers such as PcdCardNo and PcdCmitNo
// are texts, which keeps leading zeros.
#define ZEM_PAN_CARD_COLUMNS(X)                                                                    \
    X(Long, PcdYear)                                                                               \
    X(Long, PcdMon)                                                                                \
    X(Long, PcdDay)                                                                                \
    X(Text, PcdDate)                                                                               \
    X(Long, PcdChtNo)                                                                              \
    X(Long, PcdPosNo)                                                                              \
    X(Long, PcdSeqNo)                                                                              \
    X(Text, PcdCardNo)                                                                             \
    X(Text, PcdHalbu)                                                                              \
    X(Text, PcdGubun)                                                                              \
    X(Cur, PcdHabGum)                                                                              \
    X(Cur, PcdCardGum)                                                                             \
    X(Cur, PcdMoney)                                                                               \
    X(Text, PcdCmitNo)                                                                             \
    X(Text, PcdCmitDate)                                                                           \
    X(Text, PcdCDComNo)                                                                            \
    X(Text, PcdCDComName)                                                                          \
    X(Text, PcdGamyNo)                                                                             \
    X(Text, PcdDanNo)                                                                              \
    X(Text, PcdWrtDate)                                                                            \
    X(Text, PcdWrtTime)                                                                            \
    X(Long, PcdSss1)                                                                               \
    X(Long, PcdSss2)                                                                               \
    X(Long, PcdSss3)                                                                               \
    X(Long, PcdSss4)                                                                               \
    X(Long, PcdSss5)

// Head of one sale or return slip. PctJunsong: 0 waits for the transfer, 1 on the
// main database, 10 rewritten over a 2 that the shop's other programs set.
struct PanChitRec
{
    // ZEM_DECLARE_FIELD turns each entry into one member: Long into a qint32, Text into a QString,
    // Cur into a Money.
    ZEM_PAN_CHIT_COLUMNS(ZEM_DECLARE_FIELD)
};

// One goods line; it lives in the slot equal to its PcgSeqNo (1..210).
struct PanGodsRec
{
    // Each line carries its own day and slip number, so it can be written without its head;
    // copyHeadFields is what makes them equal to the head's.
    ZEM_PAN_GODS_COLUMNS(ZEM_DECLARE_FIELD)
};

// The slip's gift-certificate and customer-point figures (PclSel 0).
struct PanListRec
{
    ZEM_PAN_LIST_COLUMNS(ZEM_DECLARE_FIELD)
};

// One card approval; it lives in the slot equal to its PcdSeqNo (0..4).
struct PanCardRec
{
    ZEM_PAN_CARD_COLUMNS(ZEM_DECLARE_FIELD)
};

// The specialisations are declared here, ahead of their use: code that called recordLayout for
// these types without seeing them could instantiate the general template, and the program would be
// ill-formed.
template<> const zem::RecordLayout<PanChitRec> &zem::recordLayout<PanChitRec>();
template<> const zem::RecordLayout<PanGodsRec> &zem::recordLayout<PanGodsRec>();
template<> const zem::RecordLayout<PanListRec> &zem::recordLayout<PanListRec>();
template<> const zem::RecordLayout<PanCardRec> &zem::recordLayout<PanCardRec>();

namespace zem {
// The fields that the rows of an older-format slip take over from its head as they stand.
void copyHeadFields(const PanChitRec &head, PanGodsRec &row); // day and number
// The row type picks the overload. PclSel and the amounts are not part of the copy and keep the
// values they had.
void copyHeadFields(const PanChitRec &head, PanListRec &row); // also checkout and cashier
// PcdSeqNo is not copied, as the head has no such field, so the caller numbers the cards itself. A
// head changed later does not reach its rows until it is copied again.
void copyHeadFields(const PanChitRec &head, PanCardRec &row); // also checkout and stamp

// The highest slot, not the number of elements: the array has 211, so that PcgSeqNo 210 is index
// 210 without a subtraction. Loops run from 1 to this value inclusive.
inline constexpr qint32 PanGodsSlots = 210; // lines 1..210; slot 0 is never used
// Also the highest slot, so the array has 5 elements and five cards fit; a loop that stopped
// before 4 would lose the fifth.
inline constexpr qint32 PanCardSlots = 4; // cards 0..4
} // namespace zem

using PanGodsArray = std::array<PanGodsRec, zem::PanGodsSlots + 1>;
using PanCardArray = std::array<PanCardRec, zem::PanCardSlots + 1>;

// Read set.
inline PanChitRec gPanChitR;
// Inline gives the whole program one object. Index 0 is neither filled by ReadPanGods nor cleared
// by ClearPanGods, so a loop over the lines starts at 1.
inline PanGodsArray gPanGodsR;
// A true result of LoadPanList does not show that this is the slip asked for: when no row was
// found, it still holds what it held before.
inline PanListRec gPanListR;
inline PanCardArray gPanCardR;

// Write set.
inline PanChitRec gPanChitW;
// writeLines looks at slots 1 to 210 and takes each dated one, so gaps between lines do no harm,
// but a dated line left from the last slip would be written too.
inline PanGodsArray gPanGodsW;
// PclGum01, PclGum02 and PclDate must be filled before AddCstTotals, which reads them from here
// and the customer's key from gPanChitW.
inline PanListRec gPanListW;
inline PanCardArray gPanCardW;

// Loaders: useLocal 0 reads the main connection (monthly table where it applies), else
// the local one. A slip not found leaves the record as it was; with several rows the
// last one read stays. False when the statement could not run or a row could not be read.
[[nodiscard]] bool LoadPanChit(
    qint32 useLocal, qint32 year, qint32 month, qint32 day, qint32 slipNo);
// True also for a slip without lines. Since the number of lines read is not reported, clear
// gPanGodsR first and look at the slots afterwards to tell an empty slip from a filled one.
[[nodiscard]] bool LoadPanGods(
    qint32 useLocal, qint32 year, qint32 month, qint32 day, qint32 slipNo);
[[nodiscard]] bool LoadPanList(
    qint32 useLocal, qint32 year, qint32 month, qint32 day, qint32 slipNo);
[[nodiscard]] bool LoadPanCard(
    qint32 useLocal, qint32 year, qint32 month, qint32 day, qint32 slipNo);

// Row readers. ReadPanChit and ReadPanList copy the current row and leave rs where it
// stands; ReadPanGods and ReadPanCard read from the current row to the end, each row
// into its slot (lines 1..210, cards 0..4; other rows are skipped).
[[nodiscard]] bool ReadPanChit(const QSqlQuery &rs);
[[nodiscard]] bool ReadPanList(const QSqlQuery &rs);
// rs must already stand on a row, so call next() once before. Afterwards the rows are used up, and
// a caller's own loop over rs.next() would find nothing more.
[[nodiscard]] bool ReadPanGods(QSqlQuery &rs);
// Works as ReadPanGods does, but with slot 0 in use: of rows numbered 0, 1 and 5 the first two
// fill slots 0 and 1, and the last is skipped.
[[nodiscard]] bool ReadPanCard(QSqlQuery &rs);

// Clears: read set, then write set. The line clears leave slot 0 alone.
void ClearPanChit();
// Covers slots 1 to 210, however many lines the last slip had, so no line of a longer slip
// outlives it.
void ClearPanGods();
void ClearPanList();
void ClearPanCard();
// This also takes away the day and slip number by which UpdatePanChit, ReplacePanList,
// ReplacePanCard and SetPanChitJunsong find their rows, so those need the head filled again first.
void ClearPanChitInst();
void ClearPanGodsInst();
void ClearPanListInst();
// Needed before filling a slip with fewer cards, since writeCards would send a dated card left in
// a later slot.
void ClearPanCardInst();
