/*
 * Keeps one shared set of wait intervals; replacing it in place lets references already handed out
 * see the change.
 */
#include "foundation/timings.h"

#include "foundation/resets.h"

namespace {

zem::Timings liveTimings;

} // namespace

namespace zem {

const Timings &timings()
{
    return liveTimings;
}

void setTimingsForTest(const Timings &shorter)
{
    liveTimings = shorter;
}

void resetTimingsForTest()
{
    liveTimings = Timings();
}
ZEM_MODULE_RESET(resetTimingsForTest);

} // namespace zem
