/*
 * Builds the layout of a closing record on the first call and returns that same static object on
 * later ones.
 */
#include "temdata.h"

#include <array>

template<> const zem::RecordLayout<TemDataRec> &zem::recordLayout<TemDataRec>()
{
    using ZemRecord = TemDataRec;
    static const std::array fields {
        ZEM_TEM_DATA_COLUMNS(ZEM_DESCRIBE_COLUMN) ZEM_STAFF_LOOKUP_FIELDS(ZEM_DESCRIBE_JOINED)};
    // 130 table columns plus the two joined staff fields; a changed column list stops the build
    // here.
    static_assert(fields.size() == 132);
    static const std::array tables {RecordTable {"TemDataCs", ""}, RecordTable {"TemData", ""}};
    static const RecordLayout<TemDataRec> layout {fields, tables};
    return layout;
}
