/*
 * Describes a closing row once, as nested macro lists, and derives the record from them.
 * ZEM_TEM_DATA_COLUMNS calls the macro passed as X with a type word and a name for each column, in
 * table order. With ZEM_DECLARE_FIELD this yields the members of TemDataRec, and temdata.cpp
 * passes ZEM_DESCRIBE_COLUMN to get the matching layout, so members and layout change together.
 * The three blocks of totals and the five deposits come from smaller lists that paste a prefix or
 * a digit into the names. The staff fields are joined values and stay outside the column list.
 */
#pragma once

// The totals of one till closing: one row of the closing tables TemData (older
// format, main connection) and TemDataCs (local), which share their 130 columns.

#include "records/recordfields.h"

// The first words of a block of sales totals; p is the block's prefix
// (Tem the whole, TemPls the sales, TemMns the returns).
#define ZEM_TEM_TOTALS_HEAD(X, p)                                                                  \
    X(Long, p##Cnt)                                                                                \
    X(Cur, p##Danga)                                                                               \
    X(Cur, p##Hab)                                                                                 \
    X(Cur, p##Dc)                                                                                  \
    X(Long, p##MoneyCnt)                                                                           \
    X(Cur, p##Money)                                                                               \
    X(Long, p##MoneyBillCnt)                                                                       \
    X(Cur, p##MoneyBill)                                                                           \
    X(Long, p##JaSangpumCnt)                                                                       \
    X(Cur, p##JaSangpum)                                                                           \
    X(Long, p##TaSangpumCnt)                                                                       \
    X(Cur, p##TaSangpum)                                                                           \
    X(Cur, p##Coin)                                                                                \
    X(Cur, p##Point)                                                                               \
    X(Long, p##CardCnt)                                                                            \
    X(Cur, p##Card)

// The end of a block of sales totals. Head and tail are separate because the block of the whole
// has six card columns (TemCard0Cnt to TemCard2) between them, while the TemPls and TemMns blocks
// run straight on. That makes 16 + 6 + 4 = 26 columns for the whole and 16 + 4 = 20 for each of
// the others, 66 together. The prefix is pasted before each word, so with TemPls the first entry
// becomes TemPlsOisangCnt. A word added here adds a column to all three blocks and moves the
// columns after it.
#define ZEM_TEM_TOTALS_TAIL(X, p)                                                                  \
    X(Long, p##OisangCnt)                                                                          \
    X(Cur, p##Oisang)                                                                              \
    X(Long, p##CSobiCnt)                                                                           \
    X(Cur, p##CSobi)

// One of the first five open deposits of the closing; n is 1 to 5.
#define ZEM_TEM_DEPOSIT(X, n)                                                                      \
    X(Cur, TemMnyDps##n##Gum)                                                                      \
    X(Long, TemMnyDps##n##ChtNo)                                                                   \
    X(Text, TemMnyDps##n##WrtDate)                                                                 \
    X(Text, TemMnyDps##n##WrtTime)

// The 130 columns of the closing tables, in table order.
#define ZEM_TEM_DATA_COLUMNS(X)                                                                    \
    X(Long, TemYear)                                                                               \
    X(Long, TemMon)                                                                                \
    X(Long, TemDay)                                                                                \
    X(Text, TemDate)                                                                               \
    X(Long, TemChtNo)                                                                              \
    X(Long, TemPosNo)                                                                              \
    X(Cur, TemPsnKey)                                                                              \
    ZEM_TEM_TOTALS_HEAD(X, Tem)                                                                    \
    X(Long, TemCard0Cnt)                                                                           \
    X(Cur, TemCard0)                                                                               \
    X(Long, TemCard1Cnt)                                                                           \
    X(Cur, TemCard1)                                                                               \
    X(Long, TemCard2Cnt)                                                                           \
    X(Cur, TemCard2)                                                                               \
    ZEM_TEM_TOTALS_TAIL(X, Tem)                                                                    \
    ZEM_TEM_TOTALS_HEAD(X, TemPls)                                                                 \
    ZEM_TEM_TOTALS_TAIL(X, TemPls)                                                                 \
    ZEM_TEM_TOTALS_HEAD(X, TemMns)                                                                 \
    ZEM_TEM_TOTALS_TAIL(X, TemMns)                                                                 \
    X(Cur, TemMnyInitGum)                                                                          \
    X(Cur, TemMnyInGum)                                                                            \
    X(Cur, TemMnyPlsInGum)                                                                         \
    X(Cur, TemMnyMnsInGum)                                                                         \
    X(Cur, TemMnyDpsGum)                                                                           \
    ZEM_TEM_DEPOSIT(X, 1)                                                                          \
    ZEM_TEM_DEPOSIT(X, 2)                                                                          \
    ZEM_TEM_DEPOSIT(X, 3)                                                                          \
    ZEM_TEM_DEPOSIT(X, 4)                                                                          \
    ZEM_TEM_DEPOSIT(X, 5)                                                                          \
    X(Cur, TemMnyDpsxGum)                                                                          \
    X(Cur, TemMnyNowGum)                                                                           \
    X(Cur, TemGum01)                                                                               \
    X(Cur, TemGum02)                                                                               \
    X(Cur, TemGum03)                                                                               \
    X(Cur, TemGum04)                                                                               \
    X(Cur, TemGum05)                                                                               \
    X(Cur, TemGum06)                                                                               \
    X(Cur, TemGum07)                                                                               \
    X(Cur, TemGum08)                                                                               \
    X(Cur, TemGum09)                                                                               \
    X(Cur, TemGum10)                                                                               \
    X(Text, TemText1)                                                                              \
    X(Text, TemText2)                                                                              \
    X(Text, TemText3)                                                                              \
    X(Text, TemText4)                                                                              \
    X(Text, TemText5)                                                                              \
    X(Text, TemBigo)                                                                               \
    X(Text, TemStDate)                                                                             \
    X(Text, TemStTime)                                                                             \
    X(Text, TemWrtDate)                                                                            \
    X(Text, TemWrtTime)                                                                            \
    ZEM_SSS_FIELDS(X, Tem)

// One closing: the 130 columns (named with their prefix Tem), then the cashier's
// staff number and name joined in by the local reader.
struct TemDataRec
{
    // The 130 members are 7 leading ones, 66 of totals, 5 amounts from TemMnyInitGum on, 5 times 4
    // for the deposits, 2 further amounts, 10 TemGum, 5 TemText, 5 from TemBigo to TemWrtTime and
    // the 10 of ZEM_SSS_FIELDS. The staff line below brings the count to 132, which temdata.cpp
    // checks when it is compiled, so a change to a list must be matched there. Clearing or reading
    // by column does not reach the staff fields, so a record used again for another closing still
    // holds the earlier cashier.
    ZEM_TEM_DATA_COLUMNS(ZEM_DECLARE_FIELD)
    ZEM_STAFF_LOOKUP_FIELDS(ZEM_DECLARE_FIELD)
};

// Its columns carry their prefix in the field names, so the tables' prefix is empty.
template<> const zem::RecordLayout<TemDataRec> &zem::recordLayout<TemDataRec>();
