/*
 * Describes the slip records to the database code, empties the shared instances and copies a sale
 * head into the records made from it. Each recordLayout specialization pairs the fields of one
 * record type with the tables that store it, so the slip families share one type and differ by
 * column prefix. The copies are driven by macro lists of field pairs, from which the
 * copyHeadFields and copyHeadKey functions are generated near the end. Card data moves between the
 * numbered fields of a head and a standalone block by one pair list used in both directions.
 */
#include "sliprecords.h"

#include "records/panchit.h"
#include "records/panmoney.h"

// The arrays and the layout are function statics: they are built on the first call, and each later
// call returns a reference to the same object, valid until the program ends.
template<> const zem::RecordLayout<ChitHead> &zem::recordLayout<ChitHead>()
{
    using ZemRecord = ChitHead;
    // No comma stands between the two lists, so the macro entries have to bring their own. The
    // array takes its size from the entries, which lets the next line check it.
    static const std::array fields {
        ZEM_CHIT_HEAD_COLUMNS(ZEM_DESCRIBE_COLUMN) ZEM_LOOKUP_FIELDS(ZEM_DESCRIBE_JOINED)};
    // Counts stored columns and joined fields together. Adding or removing a field in either list
    // stops the build until this number is changed as well.
    static_assert(fields.size() == 130);
    // The shared copy of held slips on the main database uses the held slips' names.
    static const std::array tables {RecordTable {"PanChitCs", "Pct"},
        RecordTable {"WatChitCs", "Wct"}, RecordTable {"TemChit", "Wct"},
        RecordTable {"BdlChitCs", "Bct"}, RecordTable {"PrtChitCs", "Prt"}};
    static const RecordLayout<ChitHead> layout {fields, tables};
    return layout;
}

template<> const zem::RecordLayout<ChitLine> &zem::recordLayout<ChitLine>()
{
    using ZemRecord = ChitLine;
    static const std::array fields {ZEM_CHIT_LINE_COLUMNS(ZEM_DESCRIBE_COLUMN)};
    // Stored columns alone, with no joined fields, which is why readLines can do with a plain
    // Select * and no master tables.
    static_assert(fields.size() == 44);
    // WatGodsCs and TemGods share the prefix Wcg, so loadLineRow can fill a line from either one
    // without knowing which table the row came from.
    static const std::array tables {RecordTable {"PanGodsCs", "Pcg"},
        RecordTable {"WatGodsCs", "Wcg"}, RecordTable {"TemGods", "Wcg"},
        RecordTable {"BdlGodsCs", "Bcg"}, RecordTable {"PrtGodsCs", "Prg"}};
    static const RecordLayout<ChitLine> layout {fields, tables};
    return layout;
}

template<> const zem::RecordLayout<PanMoneyCsRec> &zem::recordLayout<PanMoneyCsRec>()
{
    using ZemRecord = PanMoneyCsRec;
    // A select that loads this record has to supply the joined names too, because loading fails on
    // a missing column; moneySlipSelect gets them from selectWithLookups.
    static const std::array fields {
        ZEM_PAN_MONEY_CS_COLUMNS(ZEM_DESCRIBE_COLUMN) ZEM_LOOKUP_FIELDS(ZEM_DESCRIBE_JOINED)};
    static_assert(fields.size() == 70);
    static const std::array tables {RecordTable {"PanMoneyCs", "Pmo"}};
    static const RecordLayout<PanMoneyCsRec> layout {fields, tables};
    return layout;
}

template<> const zem::RecordLayout<TemDepsCsRec> &zem::recordLayout<TemDepsCsRec>()
{
    using ZemRecord = TemDepsCsRec;
    // Takes the staff lookup list in place of the full one used for heads and money slips.
    static const std::array fields {
        ZEM_TEM_DEPS_COLUMNS(ZEM_DESCRIBE_COLUMN) ZEM_STAFF_LOOKUP_FIELDS(ZEM_DESCRIBE_JOINED)};
    static_assert(fields.size() == 23);
    static const std::array tables {RecordTable {"TemDepsCs", "Tmd"}};
    static const RecordLayout<TemDepsCsRec> layout {fields, tables};
    return layout;
}

namespace {

// Slot 0 is never written: indices equal the lines' SeqNo.
void clearLineSlots(ChitLines &lines)
{
    // The upper bound is inclusive, so the container needs ChitLineSlots + 1 elements: 211 for the
    // slots 1..210 and the unused slot 0.
    for (int slot = 1; slot <= ChitLineSlots; ++slot)
        lines[slot] = ChitLine {};
}

} // namespace

void PanChitCsClear()
{
    // Assigning a fresh record resets the joined names along with the stored columns, and covers
    // fields added later. Without it, a read that finds no row would leave the previous slip in
    // place.
    gPanChitCs = ChitHead {};
}
void WatChitCsClear()
{
    gWatChitCs = ChitHead {};
}
void BdlChitCsClear()
{
    gBdlChitCs = ChitHead {};
}
void PrtChitCsClear()
{
    gPrtChitCs = ChitHead {};
}
void PanGodsCsClear()
{
    // Line reads fill just the slots they find: a slip of 3 lines read over one of 5 would keep
    // the old lines in slots 4 and 5 if this were not called first.
    clearLineSlots(gPanGodsCs);
}
void WatGodsCsClear()
{
    clearLineSlots(gWatGodsCs);
}
void BdlGodsCsClear()
{
    clearLineSlots(gBdlGodsCs);
}
void PrtGodsCsClear()
{
    clearLineSlots(gPrtGodsCs);
}
void PanMoneyCsClear()
{
    gPanMoneyCs = PanMoneyCsRec {};
}
void TemDepsCsClear()
{
    gTemDepsCs = TemDepsCsRec {};
}
void TemDataCsClear()
{
    gTemDataCs = TemDataRec {};
}

void zem::stampLine(ChitLine &line, const ChitHead &head, qint32 seqNo)
{
    copyHeadFields(head, line);
    // The number should equal the slot the line sits in, because loadLineRow puts a stored line
    // back by its SeqNo alone.
    line.SeqNo = seqNo;
}

// What each copy of a sale head takes over, X(head field, copy's field).
#define ZEM_LINE_COPY(X) ZEM_HEAD_KEY_COPY(X, , )
// The last argument of the shared lists is the prefix of the target's field names: empty here, and
// Pct, Dlv or Pmo in the lists below.
#define ZEM_MONEY_SLIP_COPY(X)                                                                     \
    ZEM_HEAD_COPY(X, , )                                                                           \
    X(CstKey, CstKey)                                                                              \
    X(TrsKey, TrsKey)                                                                              \
    X(Hab, Hab)
// The key alone, for copyHeadKey. That function needs its own name because copyHeadFields already
// takes a ChitHead and a PanChitRec, and two overloads cannot share the same parameter types.
#define ZEM_OLD_KEY_COPY(X) ZEM_HEAD_KEY_COPY(X, , Pct)
#define ZEM_OLD_HEAD_COPY(X)                                                                       \
    ZEM_HEAD_COPY(X, , Pct)                                                                        \
    ZEM_HEAD_OLD_TAX_COPY(X, , Pct)                                                                \
    X(Hab, PctHab)                                                                                 \
    X(CGum, PctCGum)                                                                               \
    X(Dc, PctDc)                                                                                   \
    X(Card, PctCard)                                                                               \
    X(Oisang, PctOisang)                                                                           \
    X(CSobi, PctCSobi)                                                                             \
    X(CstKey, PctCstKey)                                                                           \
    X(Chk, PctChk)
// The customer-point figures of the older-format summary.
#define ZEM_OLD_POINTS_COPY(X)                                                                     \
    X(JaSangpum, PclJaSangPum)                                                                     \
    X(TaSangpum, PclTaSangPum)                                                                     \
    X(CstAddGum, PclGum01)                                                                         \
    X(CstAddPnt, PclGum02)                                                                         \
    X(CstNGum, PclGum03)                                                                           \
    X(CstNPnt, PclGum04)                                                                           \
    X(CstPntToMoney, PclGum05)                                                                     \
    X(CstCoinAddGum, PclGum06)                                                                     \
    X(CstCoinAddPnt, PclGum07)                                                                     \
    X(CstPntUpMulti, PclGum08)                                                                     \
    X(CstPntUpAdd, PclGum09)                                                                       \
    X(CstPntUpCnt, PclGum10)
// A delivery order is numbered by the delivery slip it was made from.
#define ZEM_DELIVERY_COPY(X)                                                                       \
    ZEM_HEAD_DAY_COPY(X, , Dlv)                                                                    \
    X(BdlChtNo, DlvChtNo)                                                                          \
    ZEM_HEAD_WRITER_COPY(X, , Dlv)                                                                 \
    ZEM_HEAD_STAMP_COPY(X, , Dlv)                                                                  \
    ZEM_HEAD_OLD_TAX_COPY(X, , Dlv)                                                                \
    X(Hab, DlvHab)                                                                                 \
    X(Money, DlvMoney)                                                                             \
    X(Card, DlvCard)                                                                               \
    X(Tax, DlvTax)                                                                                 \
    X(Gum, DlvGum)                                                                                 \
    X(ZTax, DlvZTax)
// The older-format money row of a money slip.
#define ZEM_OLD_MONEY_COPY(X)                                                                      \
    ZEM_HEAD_COPY(X, , Pmo)                                                                        \
    ZEM_HEAD_OLD_TAX_COPY(X, , Pmo)

// The target's type selects the overload, so a call needs no table name. Fields that are not in a
// list are not assigned and keep what the target held before. The lists have to be defined above
// this point, where they are expanded.
ZEM_DEFINE_FIELD_COPY(zem::copyHeadFields, ChitHead, ChitLine, ZEM_LINE_COPY)
ZEM_DEFINE_FIELD_COPY(zem::copyHeadFields, ChitHead, PanMoneyCsRec, ZEM_MONEY_SLIP_COPY)
ZEM_DEFINE_FIELD_COPY(zem::copyHeadKey, ChitHead, PanChitRec, ZEM_OLD_KEY_COPY)
ZEM_DEFINE_FIELD_COPY(zem::copyHeadFields, ChitHead, PanChitRec, ZEM_OLD_HEAD_COPY)
ZEM_DEFINE_FIELD_COPY(zem::copyHeadFields, ChitHead, PanListRec, ZEM_OLD_POINTS_COPY)
ZEM_DEFINE_FIELD_COPY(zem::copyHeadFields, ChitHead, DlvChitRec, ZEM_DELIVERY_COPY)
ZEM_DEFINE_FIELD_COPY(zem::copyHeadFields, PanMoneyCsRec, PanMoneyRec, ZEM_OLD_MONEY_COPY)

// A numbered card block of the head beside the same field of a block on its own.
#define ZEM_CARD_BLOCK_PAIRS(X, n)                                                                 \
    X(Card##n, Card)                                                                               \
    X(CardNo##n, CardNo)                                                                           \
    X(CardDate##n, CardDate)                                                                       \
    X(CdGubun##n, CdGubun)                                                                         \
    X(CmitNo##n, CmitNo)                                                                           \
    X(CmitDate##n, CmitDate)                                                                       \
    X(CdComNo##n, CdComNo)                                                                         \
    X(CdComName##n, CdComName)                                                                     \
    X(GamyNo##n, GamyNo)                                                                           \
    X(DanNo##n, DanNo)                                                                             \
    X(CdKey##n, CdKey)                                                                             \
    X(CdSign##n, CdSign)                                                                           \
    X(CdSel##n, CdSel)                                                                             \
    X(Card##n##Msg1, CardMsg1)                                                                     \
    X(Card##n##Msg2, CardMsg2)                                                                     \
    X(Card##n##Msg3, CardMsg3)
#define ZEM_CARD_FROM_HEAD(numbered, plain) block.plain = head.numbered;
#define ZEM_CARD_TO_HEAD(numbered, plain) head.numbered = block.plain;

ChitCardBlock zem::cardBlock(const ChitHead &head, int n)
{
    // For a number outside 1..3 no case copies anything, and the block goes back just as it was
    // constructed.
    ChitCardBlock block;
    switch (n) {
    // The number is pasted into the field names, so it has to be a literal, and the switch turns
    // the runtime n into one. For 2 the list yields block.CardNo = head.CardNo2 and block.CardMsg1
    // = head.Card2Msg1.
    case 1: ZEM_CARD_BLOCK_PAIRS(ZEM_CARD_FROM_HEAD, 1) break;
    case 2: ZEM_CARD_BLOCK_PAIRS(ZEM_CARD_FROM_HEAD, 2) break;
    case 3: ZEM_CARD_BLOCK_PAIRS(ZEM_CARD_FROM_HEAD, 3) break;
    default: break;
    }
    return block;
}

void zem::setCardBlock(ChitHead &head, int n, const ChitCardBlock &block)
{
    // Overwrites all sixteen fields of the numbered block, so to change one of them, read the
    // block with cardBlock, alter it and write it back. A number outside 1..3 leaves the head
    // unchanged.
    switch (n) {
    case 1: ZEM_CARD_BLOCK_PAIRS(ZEM_CARD_TO_HEAD, 1) break;
    case 2: ZEM_CARD_BLOCK_PAIRS(ZEM_CARD_TO_HEAD, 2) break;
    case 3: ZEM_CARD_BLOCK_PAIRS(ZEM_CARD_TO_HEAD, 3) break;
    default: break;
    }
}
