/*
 * Declares three database records, the globals that hold them and the functions that load, clear
 * and write them. Each record is described once, as a column list that takes a macro X; expanding
 * the list with one macro declares the struct's fields, and with another describes the same
 * columns for the record's layout. LoadGdsCode fills gGdsCode, gGdsAbcd and gBssCode from one
 * joined statement, while registration and updates work on gGdsCodeEdit alone. Since the records
 * are shared globals, callers get their results there and have to clear, load and read in that
 * order.
 */
#pragma once

#include "foundation/money.h"
#include "records/masterrow.h"
#include "records/recordfields.h"

#include <QString>

// One row of GdsCode. The field order differs from the table's in places; every
// read and write goes by column name, so that never reaches the database.
#define ZEM_GDS_CODE_COLUMNS(X)                                                                    \
    X(Cur, GcdKey)                                                                                 \
    X(Cur, GcdNo)                                                                                  \
    X(Text, GcdName)                                                                               \
    X(Text, GcdKyg)                                                                                \
    X(Text, GcdDanwi)                                                                              \
    X(Cur, GcdJung)                                                                                \
    X(Text, GcdLabel)                                                                              \
    X(Text, GcdBarcode)                                                                            \
    X(Text, GcdBarcdChk)                                                                           \
    X(Text, GcdBoxBarcode)                                                                         \
    X(Text, GcdBoxBarcdChk)                                                                        \
    X(Text, GcdMBoxBarcode)                                                                        \
    X(Text, GcdMBoxBarcdChk)                                                                       \
    X(Text, GcdBBoxBarcode)                                                                        \
    X(Text, GcdBBoxBarcdChk)                                                                       \
    X(Cur, GcdBoxSu)                                                                               \
    X(Cur, GcdMBoxSu)                                                                              \
    X(Cur, GcdBBoxSu)                                                                              \
    X(Long, GcdBoxChk)                                                                             \
    X(Long, GcdMBoxChk)                                                                            \
    X(Long, GcdBBoxChk)                                                                            \
    X(Text, GcdCompNo)                                                                             \
    X(Text, GcdPBoxNo)                                                                             \
    X(Long, GcdPBoxSel)                                                                            \
    X(Cur, GcdMeip)                                                                                \
    X(Cur, GcdDanga)                                                                               \
    X(Cur, GcdMeip2)                                                                               \
    X(Cur, GcdDanga2)                                                                              \
    X(Cur, GcdMeip3)                                                                               \
    X(Cur, GcdDanga3)                                                                              \
    X(Cur, GcdBoxDanga)                                                                            \
    X(Cur, GcdMBoxDanga)                                                                           \
    X(Cur, GcdBBoxDanga)                                                                           \
    X(Long, GcdSaleDGSel)                                                                          \
    X(Cur, GcdSaleDanga)                                                                           \
    X(Long, GcdTax)                                                                                \
    X(Long, GcdZTax)                                                                               \
    X(Cur, GcdYsIrt)                                                                               \
    X(Cur, GcdMech)                                                                                \
    X(Cur, GcdMech2)                                                                               \
    X(Cur, GcdMech3)                                                                               \
    X(Cur, GcdBoxMech)                                                                             \
    X(Cur, GcdMBoxMech)                                                                            \
    X(Cur, GcdBBoxMech)                                                                            \
    X(Cur, GcdSpMech)                                                                              \
    X(Cur, GcdSpMech2)                                                                             \
    X(Cur, GcdSpMech3)                                                                             \
    X(Cur, GcdSome)                                                                                \
    X(Cur, GcdSome2)                                                                               \
    X(Long, GcdMulryu)                                                                             \
    X(Cur, GcdAvJego)                                                                              \
    X(Cur, GcdAvBank)                                                                              \
    X(Cur, GcdAvMejang)                                                                            \
    X(Long, GcdSel1)                                                                               \
    X(Long, GcdSel2)                                                                               \
    X(Long, GcdSel3)                                                                               \
    X(Long, GcdPSel1)                                                                              \
    X(Long, GcdPSel2)                                                                              \
    X(Long, GcdPSel3)                                                                              \
    X(Long, GcdPSel4)                                                                              \
    X(Long, GcdCmsSu)                                                                              \
    X(Cur, GcdMeipKey)                                                                             \
    X(Cur, GcdJejoKey)                                                                             \
    X(Cur, GcdBmn1Key)                                                                             \
    X(Cur, GcdBmn2Key)                                                                             \
    X(Cur, GcdBmn3Key)                                                                             \
    X(Cur, GcdLocateKey)                                                                           \
    X(Cur, GcdManageKey)                                                                           \
    X(Cur, GcdBankKey)                                                                             \
    X(Text, GcdStDate)                                                                             \
    X(Text, GcdEdDate)                                                                             \
    X(Text, GcdInDate)                                                                             \
    X(Text, GcdUpDate)                                                                             \
    X(Long, GcdSaleSel)                                                                            \
    X(Text, GcdStDtSale)                                                                           \
    X(Text, GcdEdDtSale)                                                                           \
    X(Long, GcdSaleGbn1)                                                                           \
    X(Long, GcdSaleGbn2)                                                                           \
    X(Text, GcdStTmSale1)                                                                          \
    X(Text, GcdEdTmSale1)                                                                          \
    X(Long, GcdSaleGbn11)                                                                          \
    X(Long, GcdSaleGbn12)                                                                          \
    X(Text, GcdStTmSale2)                                                                          \
    X(Text, GcdEdTmSale2)                                                                          \
    X(Long, GcdSaleGbn21)                                                                          \
    X(Long, GcdSaleGbn22)                                                                          \
    X(Text, GcdStTmSale3)                                                                          \
    X(Text, GcdEdTmSale3)                                                                          \
    X(Long, GcdSaleGbn31)                                                                          \
    X(Long, GcdSaleGbn32)                                                                          \
    X(Cur, GcdSalega)                                                                              \
    X(Cur, GcdBoxSalega)                                                                           \
    X(Cur, GcdMBoxSalega)                                                                          \
    X(Cur, GcdBBoxSalega)                                                                          \
    X(Cur, GcdGongBng)                                                                             \
    X(Text, GcdFirstIn)                                                                            \
    X(Text, GcdFirstOut)                                                                           \
    X(Text, GcdLastIn)                                                                             \
    X(Text, GcdLastOut)                                                                            \
    X(Text, GcdLastMiChg)                                                                          \
    X(Text, GcdLastMcChg)                                                                          \
    X(Text, GcdWrtDate)                                                                            \
    X(Text, GcdWrtTime)                                                                            \
    X(Text, GcdBigo1)                                                                              \
    X(Text, GcdBigo2)                                                                              \
    ZEM_SSS_FIELDS(X, Gcd)

// Holds the loaded goods item in gGdsCode and the one being registered or edited in gGdsCodeEdit.
// One type for both lets a caller copy a loaded item into the edit buffer by plain assignment.
struct GdsCodeRec
{
    // Expands to one field for each X entry, in list order. ZEM_SSS_FIELDS at the end of the list
    // receives the same X, so what it adds reaches the struct and the layout alike.
    ZEM_GDS_CODE_COLUMNS(ZEM_DECLARE_FIELD)
};
// The specialization has to be declared before anything uses recordLayout<GdsCodeRec>, or a source
// file could instantiate the general template instead. The layout itself comes from the column
// list in goods.cpp, so adding an entry to the list extends the struct, the layout and the load's
// Select together.
template<> const zem::RecordLayout<GdsCodeRec> &zem::recordLayout<GdsCodeRec>();

// Columns of GdsAbcd, each given as a kind and a name. GabKey is what the load matches against
// GcdKey. Each line but the last needs its trailing backslash, and a // comment inside the list
// would swallow the entries below it, because lines are joined before comments are removed.
#define ZEM_GDS_ABCD_COLUMNS(X)                                                                    \
    X(Cur, GabKey)                                                                                 \
    X(Text, GabDegree)                                                                             \
    X(Cur, GabOdr1)                                                                                \
    X(Cur, GabOdr2)                                                                                \
    X(Cur, GabPSu)                                                                                 \
    X(Cur, GabPGum)                                                                                \
    X(Cur, GabPIik)                                                                                \
    X(Long, GabSss1)                                                                               \
    X(Long, GabSss2)                                                                               \
    X(Long, GabSss3)                                                                               \
    X(Long, GabSss4)                                                                               \
    X(Long, GabSss5)

// Filled by the same row read as GdsCodeRec, through a left outer join: a goods item without a
// GdsAbcd row still loads, and these fields then read as NULL.
struct GdsAbcdRec
{
    // Field names must match the column names, since the load looks each one up in the catalogue;
    // a name not found there is left out of the Select.
    ZEM_GDS_ABCD_COLUMNS(ZEM_DECLARE_FIELD)
};
// Lets selectFields and RowReader work on this record through the same template code as the other
// two. Both walk the fields in layout order, which is how a list of places finds its fields.
template<> const zem::RecordLayout<GdsAbcdRec> &zem::recordLayout<GdsAbcdRec>();

// BssNo2 is the join column and has the kind Cur like GcdKey, the key it is compared with. BssNo
// takes no part in the match; it sorts the rows that share one goods key.
#define ZEM_BSS_CODE_COLUMNS(X)                                                                    \
    X(Long, BssNo)                                                                                 \
    X(Cur, BssNo2)

// One goods item can match several of these rows, yet the load keeps a single record, so this
// holds the last row read and not a list.
struct BssCodeRec
{
    // Both fields are overwritten by each row read, so they belong to the same BssCode row
    // whenever one matched.
    ZEM_BSS_CODE_COLUMNS(ZEM_DECLARE_FIELD)
};
// Declared here for the same reason as the two layouts above: the definition in goods.cpp must be
// the one that each user of the header gets.
template<> const zem::RecordLayout<BssCodeRec> &zem::recordLayout<BssCodeRec>();

// Being inline, this and the globals below are one object shared by all source files that include
// the header. A load that finds no row leaves the previous item here, so test the result of
// LoadGdsCode before using it.
inline GdsCodeRec gGdsCode; // goods item of the last load
// Kept apart from gGdsCode so that loading another item does not disturb an entry in progress.
// InsertGdsCode writes the new number, key and date stamps into it, and the caller can read them
// there afterwards.
inline GdsCodeRec gGdsCodeEdit; // registration and edit buffer
// Replaced together with gGdsCode on each row read, so after a successful load it belongs to the
// same goods item, even when that item has no GdsAbcd row.
inline GdsAbcdRec gGdsAbcd;
// With several matches the load's order decides: if rows with BssNo 3 and 7 both match, 7 is read
// last and remains.
inline BssCodeRec gBssCode;
// Set to 0 for each row a load reads, so the price has to be chosen after LoadGdsCode, not before.
// A load without a row leaves the old price, and none of the Clear functions resets it.
inline Money gcGdsSaleMech; // sale price chosen for the loaded goods item

// Loads by key, or by goods number when key is 0; true when a row was read.
// Clears nothing first: callers clear the records they rely on.
[[nodiscard]] bool LoadGdsCode(Money key, Money no);
// Needed before a load whose result might be used without testing for success. It resets this
// record alone; the joined records and gcGdsSaleMech keep their values.
void ClearGdsCode();
// Call it before filling in a new item: InsertGdsCode passes the whole buffer to the insert, so
// fields left from an earlier entry would go into the new row.
void ClearGdsCodeEdit();
// Matters when a load fails or finds nothing. A successful load overwrites the record anyway, with
// NULLs where no GdsAbcd row matched.
void ClearGdsAbcd();
// Separate from ClearGdsCode, so a caller that also relies on the BssCode fields has to clear both
// before loading.
void ClearBssCode();

// Registration writes, on the edit buffer and MainCn.
void NextGdsNo();
// Tests the GcdKey now in the edit buffer and changes nothing there. Only KeyState::Free gives
// true, so false covers every other outcome of the check. The answer holds for the moment of the
// check and does not reserve the key.
[[nodiscard]] bool GdsKeyIsFree();
// The caller fills in name, barcode, prices and the like first; number, key, GcdInDate and the
// write stamps are set during registration and replace what the buffer held. The barcode goes into
// BarCode as well, under the new key, so that lookups through that table find the item.
[[nodiscard]] bool InsertGdsCode();
// GcdKey must be the key of the row to change. Eleven columns are written, two of them the write
// stamps; a new GcdBarcode or GcdNo in the buffer does not reach the table. The stamps are set
// before the statement runs, so they stay in the buffer even if it fails.
[[nodiscard]] bool UpdateGdsCode();

namespace zem {

// The smallest admissible goods number at or above no: none of its three groups
// (digits 1-3, 4-6 and 7-10 of ten) all zeros, at most 9999999999. 0 when no lies
// below 10010001 or no number is left.
Money admissibleGdsNo(Money no);

} // namespace zem
