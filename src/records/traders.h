/*
 * Holds the two trading partner records, their global instances and the functions that load, read
 * and clear them. Each table's column list is expanded into struct members here and into the
 * layout in traders.cpp, so a column is added in one place. Load functions run their own query on
 * the main database, and Read functions copy the row a caller's query stands on into gTrsCode or
 * gTrsPris. Loading does not clear first, so a caller that must not see the earlier partner's
 * values calls the Clear function before it. LoadTrsName and LoadTrsBalance leave both records
 * alone.
 */
#pragma once

#include "foundation/money.h"
#include "records/masterrow.h"
#include "records/recordfields.h"

#include <QString>

// One row of TrsCode, a trading partner attached to a sale.
#define ZEM_TRS_CODE_COLUMNS(X)                                                                    \
    X(Cur, TcdKey)                                                                                 \
    X(Long, TcdIO)                                                                                 \
    X(Long, TcdNo)                                                                                 \
    X(Text, TcdName)                                                                               \
    X(Text, TcdPsn)                                                                                \
    X(Text, TcdHanja)                                                                              \
    X(Text, TcdJumin)                                                                              \
    X(Text, TcdJuminChk)                                                                           \
    X(Text, TcdDepyo)                                                                              \
    X(Text, TcdHomePage)                                                                           \
    X(Text, TcdEmail)                                                                              \
    X(Text, TcdUpjong)                                                                             \
    X(Long, TcdTax)                                                                                \
    X(Text, TcdBirthSel)                                                                           \
    X(Text, TcdBirth)                                                                              \
    X(Text, TcdSaupNo)                                                                             \
    X(Text, TcdSaupChk)                                                                            \
    X(Text, TcdUpte)                                                                               \
    X(Text, TcdJongmok)                                                                            \
    X(Text, TcdPost)                                                                               \
    X(Text, TcdJuso)                                                                               \
    X(Text, TcdTele1)                                                                              \
    X(Text, TcdTele2)                                                                              \
    X(Text, TcdMbTele)                                                                             \
    X(Text, TcdFax)                                                                                \
    X(Text, TcdHPost)                                                                              \
    X(Text, TcdHJuso)                                                                              \
    X(Text, TcdHTele1)                                                                             \
    X(Text, TcdHTele2)                                                                             \
    X(Text, TcdDamdang)                                                                            \
    X(Text, TcdDamTele)                                                                            \
    X(Text, TcdCompNo)                                                                             \
    X(Text, TcdJangbi)                                                                             \
    X(Long, TcdDegree)                                                                             \
    X(Cur, TcdPanme)                                                                               \
    X(Cur, TcdBonusKey)                                                                            \
    X(Cur, TcdPrisKey)                                                                             \
    X(Cur, TcdKyoljeKey)                                                                           \
    X(Text, TcdBank)                                                                               \
    X(Text, TcdBankNo)                                                                             \
    X(Text, TcdBankPsn)                                                                            \
    X(Text, TcdKyolSel)                                                                            \
    X(Text, TcdJangryo)                                                                            \
    X(Long, TcdSugumDay)                                                                           \
    X(Long, TcdSugumDcGbn)                                                                         \
    X(Cur, TcdSugumDc)                                                                             \
    X(Long, TcdSel1)                                                                               \
    X(Long, TcdSel2)                                                                               \
    X(Long, TcdSel3)                                                                               \
    X(Cur, TcdPsnKey)                                                                              \
    X(Cur, TcdGrubKey)                                                                             \
    X(Cur, TcdJiyokKey)                                                                            \
    X(Cur, TcdUpjongKey)                                                                           \
    X(Cur, TcdBuru1Key)                                                                            \
    X(Cur, TcdBuru2Key)                                                                            \
    X(Cur, TcdBuru3Key)                                                                            \
    X(Text, TcdStDate)                                                                             \
    X(Text, TcdEdDate)                                                                             \
    X(Text, TcdFirst)                                                                              \
    X(Text, TcdLast)                                                                               \
    X(Text, TcdInDate)                                                                             \
    X(Text, TcdUpDate)                                                                             \
    X(Text, TcdBigo1)                                                                              \
    X(Text, TcdBigo2)                                                                              \
    X(Text, TcdWrtDate)                                                                            \
    X(Text, TcdWrtTime)                                                                            \
    ZEM_SSS_FIELDS(X, Tcd)

// TcdIO: only kind 1 is loaded
// TcdDegree: status: 0, 91, 92, 99
// TcdSel2: price level 1..7
struct TrsCodeRec
{
    // The members bear the full column names, prefix included. LoadTrsBalance fills such a record
    // from a select of two columns, so there only TcdNo and TcdName carry data; the Select *
    // queries bring the whole row.
    ZEM_TRS_CODE_COLUMNS(ZEM_DECLARE_FIELD)
};
// This specialization has to be declared before code uses the layout of TrsCodeRec. Otherwise the
// compiler could instantiate the general template in one source file while traders.cpp supplies
// the special one, which C++ forbids without requiring an error message.
template<> const zem::RecordLayout<TrsCodeRec> &zem::recordLayout<TrsCodeRec>();

// One row of TrsPris: a trading partner's price of one goods item.
#define ZEM_TRS_PRIS_COLUMNS(X)                                                                    \
    X(Cur, TpsTrsKey)                                                                              \
    X(Cur, TpsGdsKey)                                                                              \
    X(Cur, TpsMeip1)                                                                               \
    X(Cur, TpsMeip2)                                                                               \
    X(Text, TpsMipDate)                                                                            \
    X(Cur, TpsMech1)                                                                               \
    X(Cur, TpsMech2)                                                                               \
    X(Text, TpsMchDate)                                                                            \
    X(Cur, TpsSu)                                                                                  \
    X(Long, TpsKigan)                                                                              \
    X(Text, TpsBarcode)                                                                            \
    X(Text, TpsBarcdChk)                                                                           \
    X(Text, TpsBigo)                                                                               \
    X(Text, TpsWrtDate)                                                                            \
    X(Text, TpsWrtTime)                                                                            \
    X(Long, TpsSss1)                                                                               \
    X(Long, TpsSss2)                                                                               \
    X(Long, TpsSss3)                                                                               \
    X(Long, TpsSss4)                                                                               \
    X(Long, TpsSss5)

// A price belongs to a pair of partner and goods item, so TpsTrsKey and TpsGdsKey are both needed
// to find a row; either one alone can match several.
struct TrsPrisRec
{
    // The list spells out TpsSss1 to TpsSss5, where TrsCode uses ZEM_SSS_FIELDS, so a change to
    // that shared macro does not reach this record.
    ZEM_TRS_PRIS_COLUMNS(ZEM_DECLARE_FIELD)
};
// As with TrsCodeRec, the declaration must come before the first use of the layout.
template<> const zem::RecordLayout<TrsPrisRec> &zem::recordLayout<TrsPrisRec>();

// One object for the whole program, since the variable is inline. It keeps the last partner loaded
// or read until another row replaces it or ClearTrsCode is called, so a search that finds nothing
// can leave the earlier partner here; check the result of LoadTrsCode before using it.
inline TrsCodeRec gTrsCode;
// The price row last loaded or read. It is not tied to gTrsCode: loading another partner leaves
// the old partner's price here until LoadTrsPris, ReadTrsPris or ClearTrsPris changes it.
inline TrsPrisRec gTrsPris;

// Print fields of one trading partner.
inline qint32 giTrsPrtNo = 0;
// Set together with giTrsPrtNo by LoadTrsName. ClearTrsCode does not touch either of them.
inline QString gsTrsPrtName;

// The readers below take the query by reference, so a declaration is enough here.
class QSqlQuery;

// By key, or by number when key is 0 (never the reserved keys 8800000000 and
// 8800000001); kind 1 only. True when a row was read. Clears nothing.
zem::Loaded LoadTrsCode(Money key, qint32 number);
// Sets giTrsPrtNo and gsTrsPrtName for the partner with this key, of whatever kind, since the
// query has no TcdIO condition. Both are reset first, and nothing is returned: a caller recognises
// a partner that was not found by number 0 and an empty name.
void LoadTrsName(Money key);
// Number and name of the partner by key (by number when key is 0; any kind, reserved
// keys too; trsNo and trsName keep the caller's values when there is no row) and its
// balances on the business date. gTrsCode is not touched. False, with carry and now 0,
// when the balances could not be read.
[[nodiscard]] bool LoadTrsBalance(
    Money key, qint32 number, qint32 &trsNo, QString &trsName, Money &carry, Money &now);
// Looks up the price this partner has for this goods item and puts it into gTrsPris. Both keys
// must match, and there is no fallback to a general price. The function does not clear gTrsPris
// itself, so either test the result or call ClearTrsPris beforehand.
zem::Loaded LoadTrsPris(Money trsKey, Money gdsKey);
// Copies the current row of query into gTrsCode. The query is const and is not moved, so the
// caller must already have placed it on a row, for example with next().
void ReadTrsCode(const QSqlQuery &query);
// The same for gTrsPris; the row has to come from a query on the TrsPris columns.
void ReadTrsPris(const QSqlQuery &query);
// Assigns a newly made record, so all fields go back to their initial values, not just those a
// particular query filled.
void ClearTrsCode();
// Resets the price record alone; a change of partner therefore needs this call as well as
// ClearTrsCode if no old price may remain.
void ClearTrsPris();
