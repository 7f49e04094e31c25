#include "sliprecords.h"

template<> const zem::RecordLayout<ChitHead> &zem::recordLayout<ChitHead>()
{
    using ZemRecord = ChitHead;
    static const std::array fields {
        ZEM_CHIT_HEAD_COLUMNS(ZEM_DESCRIBE_COLUMN) ZEM_LOOKUP_FIELDS(ZEM_DESCRIBE_JOINED)};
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
    static_assert(fields.size() == 44);
    static const std::array tables {RecordTable {"PanGodsCs", "Pcg"},
        RecordTable {"WatGodsCs", "Wcg"}, RecordTable {"TemGods", "Wcg"},
        RecordTable {"BdlGodsCs", "Bcg"}, RecordTable {"PrtGodsCs", "Prg"}};
    static const RecordLayout<ChitLine> layout {fields, tables};
    return layout;
}

template<> const zem::RecordLayout<PanMoneyCsRec> &zem::recordLayout<PanMoneyCsRec>()
{
    using ZemRecord = PanMoneyCsRec;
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
    for (int slot = 1; slot <= ChitLineSlots; ++slot)
        lines[slot] = ChitLine {};
}

} // namespace

void PanChitCsClear()
{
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
