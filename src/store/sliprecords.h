#pragma once

// The slip records of the current-format slip tables: one head layout and one
// line layout shared by the sale, held, delivery and screen slip families, the
// money slip and the cash deposit, their instances and their clear routines.

#include "records/recordfields.h"
#include "records/temdata.h"

#include <array>

// The parties and amounts that a slip head and a money slip share, in table order.
#define ZEM_SLIP_PARTY_AND_AMOUNT_COLUMNS(X)                                                       \
    X(Cur, PsnKey)                                                                                 \
    X(Cur, CstKey)                                                                                 \
    X(Cur, TrsKey)                                                                                 \
    X(Cur, Hab)                                                                                    \
    X(Cur, Tax)                                                                                    \
    X(Cur, Gum)                                                                                    \
    X(Cur, Buga)                                                                                   \
    X(Cur, NTax)                                                                                   \
    X(Cur, ZTax)                                                                                   \
    X(Cur, RGum)                                                                                   \
    X(Cur, CGum)                                                                                   \
    X(Cur, Money)                                                                                  \
    X(Long, MoneyBill)                                                                             \
    X(Long, MoneyBillNo)                                                                           \
    X(Text, MoneyBillDate)                                                                         \
    X(Long, MoneySel)                                                                              \
    X(Cur, Dc)                                                                                     \
    X(Cur, Card)                                                                                   \
    X(Cur, Oisang)                                                                                 \
    X(Cur, CSobi)

// The columns that end a slip head and a money slip.
#define ZEM_SLIP_CLOSING_COLUMNS(X)                                                                \
    X(Text, WrtDate)                                                                               \
    X(Text, WrtTime)                                                                               \
    X(Long, Commit)                                                                                \
    X(Long, Chk)                                                                                   \
    X(Long, Junsong)                                                                               \
    X(Long, OnLineChk)                                                                             \
    ZEM_SSS_FIELDS(X, )

// One card-approval block of a slip head; n is the block number 1, 2 or 3.
#define ZEM_CHIT_CARD_BLOCK(X, n)                                                                  \
    X(Cur, Card##n)                                                                                \
    X(Text, CardNo##n)                                                                             \
    X(Text, CardDate##n)                                                                           \
    X(Text, CdGubun##n)                                                                            \
    X(Text, CmitNo##n)                                                                             \
    X(Text, CmitDate##n)                                                                           \
    X(Long, CdComNo##n)                                                                            \
    X(Text, CdComName##n)                                                                          \
    X(Text, GamyNo##n)                                                                             \
    X(Text, DanNo##n)                                                                              \
    X(Long, CdKey##n)                                                                              \
    X(Long, CdSign##n)                                                                             \
    X(Long, CdSel##n)                                                                              \
    X(Text, Card##n##Msg1)                                                                         \
    X(Text, Card##n##Msg2)                                                                         \
    X(Text, Card##n##Msg3)

// The 120 columns of a slip head, in table order, less the family prefix.
#define ZEM_CHIT_HEAD_COLUMNS(X)                                                                   \
    X(Long, Year)                                                                                  \
    X(Long, Mon)                                                                                   \
    X(Long, Day)                                                                                   \
    X(Text, Date)                                                                                  \
    X(Long, ChtNo)                                                                                 \
    X(Long, No)                                                                                    \
    X(Long, PosNo)                                                                                 \
    ZEM_SLIP_PARTY_AND_AMOUNT_COLUMNS(X)                                                           \
    X(Cur, JaSangpum)                                                                              \
    X(Cur, TaSangpum)                                                                              \
    X(Long, GaSel)                                                                                 \
    X(Long, HalSel)                                                                                \
    X(Long, CstUp)                                                                                 \
    X(Cur, CstAddGum)                                                                              \
    X(Cur, CstAddPnt)                                                                              \
    X(Cur, CstNGum)                                                                                \
    X(Cur, CstNPnt)                                                                                \
    X(Cur, CstUseAbleGumWon)                                                                       \
    X(Cur, CstUseAblePntWon)                                                                       \
    X(Cur, CstAddGdsGum)                                                                           \
    X(Cur, CstAddGdsPnt)                                                                           \
    X(Cur, CstPntToMoney)                                                                          \
    X(Cur, CstMoneySubGum)                                                                         \
    X(Cur, CstMoneySubPnt)                                                                         \
    X(Cur, CstCoinToMoney)                                                                         \
    X(Cur, CstCoinAddGum)                                                                          \
    X(Cur, CstCoinAddPnt)                                                                          \
    X(Cur, CstPntUpMulti)                                                                          \
    X(Cur, CstPntUpAdd)                                                                            \
    X(Cur, CstPntUpCnt)                                                                            \
    X(Cur, TrsYMisu)                                                                               \
    X(Cur, TrsCMisu)                                                                               \
    X(Cur, TrsNMisu)                                                                               \
    ZEM_CHIT_CARD_BLOCK(X, 1)                                                                      \
    ZEM_CHIT_CARD_BLOCK(X, 2)                                                                      \
    ZEM_CHIT_CARD_BLOCK(X, 3)                                                                      \
    X(Long, BdlSelt)                                                                               \
    X(Long, BdlChtNo)                                                                              \
    X(Text, BdlDate)                                                                               \
    X(Long, BdlPrintCnt)                                                                           \
    ZEM_SLIP_CLOSING_COLUMNS(X)

// The 44 columns of a slip line, in table order, less the family prefix.
#define ZEM_CHIT_LINE_COLUMNS(X)                                                                   \
    X(Long, Year)                                                                                  \
    X(Long, Mon)                                                                                   \
    X(Long, Day)                                                                                   \
    X(Text, Date)                                                                                  \
    X(Long, ChtNo)                                                                                 \
    X(Long, SeqNo)                                                                                 \
    X(Cur, GdsKey)                                                                                 \
    X(Cur, GdsNo)                                                                                  \
    X(Text, GdsBarcode)                                                                            \
    X(Text, GdsName)                                                                               \
    X(Text, GdsKyg)                                                                                \
    X(Cur, Su)                                                                                     \
    X(Cur, MoneySu)                                                                                \
    X(Cur, CardSu)                                                                                 \
    X(Cur, Danga)                                                                                  \
    X(Cur, Hab)                                                                                    \
    X(Cur, Panme)                                                                                  \
    X(Text, Bigo)                                                                                  \
    X(Cur, MoneyGum)                                                                               \
    X(Cur, CardGum)                                                                                \
    X(Cur, Dc)                                                                                     \
    X(Long, Tax)                                                                                   \
    X(Long, ZTax)                                                                                  \
    X(Long, GdsCstNot)                                                                             \
    X(Long, BsnNo)                                                                                 \
    X(Long, BsnSu) /* a money column held as a whole number */                                     \
    X(Cur, BsnGum)                                                                                 \
    X(Cur, GdsDanga)                                                                               \
    X(Cur, GdsMech)                                                                                \
    X(Cur, GdsDanga2)                                                                              \
    X(Cur, GdsMech2)                                                                               \
    X(Long, Commit)                                                                                \
    X(Long, Chk)                                                                                   \
    X(Long, Junsong)                                                                               \
    ZEM_SSS_FIELDS(X, )

// The 60 columns of a money slip (PanMoneyCs), in table order, less the prefix Pmo.
#define ZEM_PAN_MONEY_CS_COLUMNS(X)                                                                \
    X(Long, Year)                                                                                  \
    X(Long, Mon)                                                                                   \
    X(Long, Day)                                                                                   \
    X(Text, Date)                                                                                  \
    X(Long, No)                                                                                    \
    X(Long, ChtNo)                                                                                 \
    X(Text, ChtDate)                                                                               \
    X(Long, PosNo)                                                                                 \
    ZEM_SLIP_PARTY_AND_AMOUNT_COLUMNS(X)                                                           \
    X(Text, CardNo)                                                                                \
    X(Text, CardDate)                                                                              \
    X(Text, CdGubun)                                                                               \
    X(Text, CmitNo)                                                                                \
    X(Text, CmitDate)                                                                              \
    X(Long, CdComNo)                                                                               \
    X(Text, CdComName)                                                                             \
    X(Text, GamyNo)                                                                                \
    X(Text, DanNo)                                                                                 \
    X(Long, CdKey)                                                                                 \
    X(Long, CdSign)                                                                                \
    X(Long, CdSel)                                                                                 \
    X(Long, SaupChk)                                                                               \
    X(Text, CardMsg1)                                                                              \
    X(Text, CardMsg2)                                                                              \
    X(Text, CardMsg3)                                                                              \
    ZEM_SLIP_CLOSING_COLUMNS(X)

// The 21 columns of a cash deposit (TemDepsCs), in table order, less the prefix Tmd.
#define ZEM_TEM_DEPS_COLUMNS(X)                                                                    \
    X(Long, Year)                                                                                  \
    X(Long, Mon)                                                                                   \
    X(Long, Day)                                                                                   \
    X(Text, Date)                                                                                  \
    X(Long, ChtNo)                                                                                 \
    X(Long, PosNo)                                                                                 \
    X(Cur, PsnKey)                                                                                 \
    X(Cur, Gum)                                                                                    \
    X(Text, Bigo)                                                                                  \
    X(Text, WrtDate)                                                                               \
    X(Text, WrtTime)                                                                               \
    ZEM_SSS_FIELDS(X, )

// One slip head: 120 columns and 10 joined look-up fields.
struct ChitHead
{
    ZEM_CHIT_HEAD_COLUMNS(ZEM_DECLARE_FIELD)
    ZEM_LOOKUP_FIELDS(ZEM_DECLARE_FIELD)
};

// One card approval of a head on its own: the fields of a numbered block, less the number.
struct ChitCardBlock
{
    ZEM_CHIT_CARD_BLOCK(ZEM_DECLARE_FIELD, )
};

// One goods line of a slip: 44 columns.
struct ChitLine
{
    ZEM_CHIT_LINE_COLUMNS(ZEM_DECLARE_FIELD)
};

// One money slip (cash receipt or its cancellation): 60 columns and 10 joined fields.
struct PanMoneyCsRec
{
    ZEM_PAN_MONEY_CS_COLUMNS(ZEM_DECLARE_FIELD)
    ZEM_LOOKUP_FIELDS(ZEM_DECLARE_FIELD)
};

// One mid-day cash deposit: 21 columns and the cashier's number and name.
struct TemDepsCsRec
{
    ZEM_TEM_DEPS_COLUMNS(ZEM_DECLARE_FIELD)
    ZEM_STAFF_LOOKUP_FIELDS(ZEM_DECLARE_FIELD)
};

// Line slots 0 to 210: slot n holds the line whose SeqNo is n; slot 0 is never used.
inline constexpr int ChitLineSlots = 210;
using ChitLines = std::array<ChitLine, ChitLineSlots + 1>;

template<> const zem::RecordLayout<ChitHead> &zem::recordLayout<ChitHead>();
template<> const zem::RecordLayout<ChitLine> &zem::recordLayout<ChitLine>();
template<> const zem::RecordLayout<PanMoneyCsRec> &zem::recordLayout<PanMoneyCsRec>();
template<> const zem::RecordLayout<TemDepsCsRec> &zem::recordLayout<TemDepsCsRec>();

// Instances of the slip store; all live for the whole run and start empty.
inline ChitHead gPanChitCs;
inline ChitHead gPanChitCsBak;
inline ChitHead gPanChitCsOrg;
inline ChitLines gPanGodsCs;
inline ChitHead gWatChitCs;
inline ChitLines gWatGodsCs;
inline ChitHead gBdlChitCs;
inline ChitLines gBdlGodsCs;
inline ChitHead gPrtChitCs;
inline ChitLines gPrtGodsCs;
inline PanMoneyCsRec gPanMoneyCs;
inline TemDepsCsRec gTemDepsCs;
inline TemDataRec gTemDataCs;
inline TemDataRec gTemDataCsWork;

void PanChitCsClear();
void WatChitCsClear();
void BdlChitCsClear();
void PrtChitCsClear();
void PanGodsCsClear();
void WatGodsCsClear();
void BdlGodsCsClear();
void PrtGodsCsClear();
void PanMoneyCsClear();
void TemDepsCsClear();
void TemDataCsClear();

struct DlvChitRec;
struct PanChitRec;
struct PanListRec;
struct PanMoneyRec;

namespace zem {
// Puts line seqNo under the date and number of head.
void stampLine(ChitLine &line, const ChitHead &head, qint32 seqNo);

// The fields that a copy of a sale head (or of its money slip) takes over as they stand;
// the fields it derives or fills otherwise are left to the caller.
// The line's day and number.
void copyHeadFields(const ChitHead &head, ChitLine &line);
// The money slip's day, sale number, checkout, cashier, parties, total and stamp.
void copyHeadFields(const ChitHead &head, PanMoneyCsRec &money);
// The older-format head's day and number alone, to find or mark the stored slip.
void copyHeadKey(const ChitHead &head, PanChitRec &row);
// The older-format head's day, number, checkout, cashier, amounts, customer and stamp.
void copyHeadFields(const ChitHead &head, PanChitRec &row);
// The older-format summary's customer-point figures.
void copyHeadFields(const ChitHead &head, PanListRec &row);
// The delivery order's day (its number is the delivery slip's), checkout, cashier, amounts
// and stamp.
void copyHeadFields(const ChitHead &head, DlvChitRec &row);
// The older-format money row's day, sale number, checkout, cashier, tax parts and stamp.
void copyHeadFields(const PanMoneyCsRec &money, PanMoneyRec &row);

// Card-approval block n (1 to 3) of head, and written back whole; any other n reads an
// empty block and writes nothing.
ChitCardBlock cardBlock(const ChitHead &head, int n);
void setCardBlock(ChitHead &head, int n, const ChitCardBlock &block);
} // namespace zem
