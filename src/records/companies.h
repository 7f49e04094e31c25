/*
 * Holds four master records of the shop's database in memory and declares the functions that load,
 * read and clear them. A column list macro is the single source for a record: expanded with
 * ZEM_DECLARE_FIELD it becomes the struct's fields, and the layout declared below the struct
 * describes the same record to the code that moves rows. The loaded records are program-wide
 * globals, so what a loader leaves there is what later code sees until another load or a clear. A
 * caller that must not meet an earlier row therefore clears first or checks the load's result.
 */
#pragma once

#include "foundation/money.h"
#include "records/masterrow.h"
#include "records/recordfields.h"

#include <QString>

// The shop's own company row (the table's ComNo is not held).
#define ZEM_COM_CODE_COLUMNS(X)                                                                    \
    X(Text, ComName)                                                                               \
    X(Text, ComPsn)                                                                                \
    X(Text, ComSaupNo)                                                                             \
    X(Text, ComSaupChk)                                                                            \
    X(Text, ComUptae)                                                                              \
    X(Text, ComJongmok)                                                                            \
    X(Text, ComGubun)                                                                              \
    X(Text, ComPost)                                                                               \
    X(Text, ComAddr)                                                                               \
    X(Text, ComTel)                                                                                \
    X(Text, ComFax)                                                                                \
    X(Text, ComHomePage)                                                                           \
    X(Text, ComEMail)                                                                              \
    X(Text, ComHp)                                                                                 \
    X(Text, ComBank)                                                                               \
    X(Text, ComBankNo)                                                                             \
    X(Text, ComBankPsn)                                                                            \
    X(Text, ComPrtName)                                                                            \
    X(Text, ComDay)                                                                                \
    X(Text, ComBigo1)                                                                              \
    X(Text, ComBigo2)

// To add a column, add one X(type, name) entry to the list and leave this body alone. Keep a
// backslash at the end of the list's lines except the last, and put no // comment inside it: the
// lines are joined before comments are removed, so the comment would swallow the entries after it.
struct ComCodeRec
{
    // The list calls whatever macro is passed as X, once per entry and in list order. X(Text,
    // ComName) thus reaches ZEM_DECLARE_FIELD as the pair Text and ComName and yields the field
    // ComName.
    ZEM_COM_CODE_COLUMNS(ZEM_DECLARE_FIELD)
};
// This declaration has to be seen before any code uses recordLayout<ComCodeRec>(). Without it a
// source file could instantiate the general template instead of the specialised one, and the
// compiler need not report the mismatch.
template<> const zem::RecordLayout<ComCodeRec> &zem::recordLayout<ComCodeRec>();

// A bundle-sale offer.
#define ZEM_BSN_CODE_COLUMNS(X)                                                                    \
    X(Long, BsnNo)                                                                                 \
    X(Long, BsnSu)                                                                                 \
    X(Cur, BsnMech)                                                                                \
    X(Long, BsnSaleSel)                                                                            \
    X(Text, BsnStDate)                                                                             \
    X(Text, BsnEdDate)                                                                             \
    X(Long, BsnYoil)                                                                               \
    X(Long, BsnSaleGbn1)                                                                           \
    X(Long, BsnSaleGbn2)                                                                           \
    X(Text, BsnStTime1)                                                                            \
    X(Text, BsnEdTime1)                                                                            \
    X(Long, BsnSaleGbn11)                                                                          \
    X(Long, BsnSaleGbn12)                                                                          \
    X(Text, BsnStTime2)                                                                            \
    X(Text, BsnEdTime2)                                                                            \
    X(Long, BsnSaleGbn21)                                                                          \
    X(Long, BsnSaleGbn22)                                                                          \
    X(Text, BsnStTime3)                                                                            \
    X(Text, BsnEdTime3)                                                                            \
    X(Long, BsnSaleGbn31)                                                                          \
    X(Long, BsnSaleGbn32)                                                                          \
    X(Text, BsnBigo)                                                                               \
    X(Text, BsnGu1)                                                                                \
    X(Text, BsnGu2)                                                                                \
    X(Text, BsnGu3)                                                                                \
    X(Text, BsnGu4)                                                                                \
    X(Text, BsnGu5)

// BsnNo: 0: no offer in force
// BsnSaleSel: 9 switches the offer off
// BsnYoil: 0 every day, 1 Monday .. 7 Sunday
struct BsnCodeRec
{
    // The weekday numbers of BsnYoil are those of QDate::dayOfWeek(), so a Sunday gives 7 and
    // compares directly with a stored 7. For an invalid date dayOfWeek() returns 0, which in this
    // column means every day, so check the date before comparing.
    ZEM_BSN_CODE_COLUMNS(ZEM_DECLARE_FIELD)
};
// The result is a reference, so callers share one layout object and get no copy of their own. For
// CstCodeRec, customers.cpp supplies the matching definition by expanding its column list with
// ZEM_DESCRIBE_COLUMN, which keeps fields and described columns in step.
template<> const zem::RecordLayout<BsnCodeRec> &zem::recordLayout<BsnCodeRec>();

// A staff member.
#define ZEM_PSN_CODE_COLUMNS(X)                                                                    \
    X(Cur, PcdKey)                                                                                 \
    X(Long, PcdNo)                                                                                 \
    X(Text, PcdName)                                                                               \
    X(Text, PcdHanja)                                                                              \
    X(Text, PcdJumin)                                                                              \
    X(Text, PcdJuminChk)                                                                           \
    X(Text, PcdEmail)                                                                              \
    X(Text, PcdBirthSel)                                                                           \
    X(Text, PcdBirth)                                                                              \
    X(Text, PcdWife)                                                                               \
    X(Text, PcdWifeBirthSel)                                                                       \
    X(Text, PcdWifeBirth)                                                                          \
    X(Text, PcdMarryDate)                                                                          \
    X(Text, PcdBuseo)                                                                              \
    X(Text, PcdJickCheck)                                                                          \
    X(Text, PcdPost)                                                                               \
    X(Text, PcdJuso)                                                                               \
    X(Text, PcdOrgJuso)                                                                            \
    X(Text, PcdTele1)                                                                              \
    X(Text, PcdTele2)                                                                              \
    X(Text, PcdMbTele)                                                                             \
    X(Text, PcdYcomp)                                                                              \
    X(Text, PcdHakryuk)                                                                            \
    X(Text, PcdJungong)                                                                            \
    X(Text, PcdMyonho)                                                                             \
    X(Text, PcdBlood)                                                                              \
    X(Text, PcdLive)                                                                               \
    X(Long, PcdFamily)                                                                             \
    X(Text, PcdCarNumber)                                                                          \
    X(Long, PcdSangcha)                                                                            \
    X(Text, PcdBank)                                                                               \
    X(Text, PcdBankNo)                                                                             \
    X(Text, PcdBankPsn)                                                                            \
    X(Long, PcdSel1)                                                                               \
    X(Long, PcdSel2)                                                                               \
    X(Long, PcdSel3)                                                                               \
    X(Cur, PcdGrubKey)                                                                             \
    X(Cur, PcdBuru1Key)                                                                            \
    X(Cur, PcdBuru2Key)                                                                            \
    X(Cur, PcdBuru3Key)                                                                            \
    X(Text, PcdStDate)                                                                             \
    X(Text, PcdEdDate)                                                                             \
    X(Text, PcdOutBigo)                                                                            \
    X(Text, PcdInDate)                                                                             \
    X(Text, PcdUpDate)                                                                             \
    X(Text, PcdBigo1)                                                                              \
    X(Text, PcdBigo2)                                                                              \
    X(Text, PcdWrtDate)                                                                            \
    X(Text, PcdWrtTime)                                                                            \
    ZEM_SSS_FIELDS(X, Pcd)

// A staff row carries two identifiers of different types: PcdKey is Cur and PcdNo is Long.
// LoadPsnCode takes the same pair as Money and qint32, so the two cannot be swapped unnoticed as
// easily as two plain integers.
struct PsnCodeRec
{
    // The list ends by handing X and the prefix Pcd to ZEM_SSS_FIELDS, so the fields from that
    // macro are not spelled out here. It is expanded only at this point, so its definition has to
    // be visible here, not where the list is defined.
    ZEM_PSN_CODE_COLUMNS(ZEM_DECLARE_FIELD)
};
// Only the declaration may stand in a header. A full specialisation of a function template is not
// implicitly inline, so a body placed here would be defined again in each source that includes it
// and the link would fail.
template<> const zem::RecordLayout<PsnCodeRec> &zem::recordLayout<PsnCodeRec>();

// An outside party; the checkout reads only class 401, the card companies.
#define ZEM_EXT_CODE_COLUMNS(X)                                                                    \
    X(Cur, EcdKey)                                                                                 \
    X(Long, EcdIO)                                                                                 \
    X(Cur, EcdNo)                                                                                  \
    X(Text, EcdName)                                                                               \
    X(Cur, EcdYsIrt)                                                                               \
    X(Cur, EcdSusu)                                                                                \
    X(Long, EcdJata)                                                                               \
    X(Long, EcdGrub)                                                                               \
    X(Long, EcdSel1)                                                                               \
    X(Long, EcdSel2)                                                                               \
    X(Long, EcdSel3)                                                                               \
    X(Text, EcdBigo)                                                                               \
    X(Text, EcdWrtDate)                                                                            \
    X(Text, EcdWrtTime)                                                                            \
    ZEM_SSS_FIELDS(X, Ecd)

// EcdKey and EcdNo are Cur like the amounts, not integers. Code that holds a plain integer
// converts it before comparing, as customers.cpp does with Money::fromInt for its number bounds.
struct ExtCodeRec
{
    ZEM_EXT_CODE_COLUMNS(ZEM_DECLARE_FIELD)
};
// The qualified name specialises a template that belongs to namespace zem from global scope. That
// works only after the general template has been declared, so the include that brings it in must
// stay above this line.
template<> const zem::RecordLayout<ExtCodeRec> &zem::recordLayout<ExtCodeRec>();

// The inline keyword makes this one object for the whole program although many sources include the
// header. Without it the definitions would collide at link time; with static instead, a row loaded
// in one source would not be seen in another.
inline ComCodeRec gComCode;
// Loading another offer overwrites this one for all its readers. Code that still needs the earlier
// offer takes a copy of the record first, not a reference to it.
inline BsnCodeRec gBsnCode;
inline PsnCodeRec gPsnCode;
// These four globals are initialised in the order written. A static object defined below the
// include in a source file is initialised after them and may use them in its constructor.
inline ExtCodeRec gExtCode;

// A forward declaration is enough because the readers below take the query by reference. Sources
// that define them or run a query need the full QSqlQuery type.
class QSqlQuery;

// Loaders clear nothing first; with several rows the last one read stays.
void LoadComCode(qint32 useLocal);
// LoadComCode returns nothing, so its caller cannot tell from the call whether a row was found.
// Clearing before the load keeps an earlier company row from passing for a fresh one.
void ClearComCode();
// When no row matches bsnNo, the offer loaded before stays in place. Check the result, or call
// ClearBsnCode first, before acting on the times and amounts.
zem::Loaded LoadBsnCode(qint32 bsnNo);
// Call it before a load whose miss must read as no offer; called after the load it would wipe the
// row just read.
void ClearBsnCode();
// The compiler warns when the result is dropped. This header declares no clear for the staff
// record, so the result is what separates a row just read from one left by an earlier call.
[[nodiscard]] bool LoadPsnCode(Money key, qint32 no);
// A false result must stop the caller from using gExtCode, which can still hold the party of an
// earlier call.
[[nodiscard]] bool LoadExtCode(Money key, qint32 no);
// The caller has to place the query on a row first, with a next() that returned true. Through a
// const reference the reader cannot call next() itself, and off a valid row QSqlQuery::value()
// gives only invalid values.
void ReadComCode(const QSqlQuery &query);
// One call takes one row. In a loop over next() a later row replaces the earlier one: offers 3 and
// then 5 leave 5.
void ReadBsnCode(const QSqlQuery &query);
void ReadPsnCode(const QSqlQuery &query);
// No class is passed in, so the query that produced the row decides which class of party is read.
void ReadExtCode(const QSqlQuery &query);
