#pragma once

#include <functional>

namespace zem {

// Runs write, which stores the sale in gPanChitCs on both connections under its ChtNo
// (the local rows, then the older-format copy on the main database), with the first
// number free on the local database and, on-line, on the main database as well: the
// older-format copy is keyed without the POS number, so another checkout's sale can hold
// the number there. A number another checkout's save has claimed is passed over at once.
// When another checkout takes the number between the search and the write (its key met,
// or held unclaimed in its open transaction past the lock wait), both connections go back
// to a savepoint and write runs again under the next free number.
// Inside the caller's transaction on both connections; false when write failed otherwise.
[[nodiscard]] bool writeUnderFreeSaleNumber(const std::function<bool()> &write);

} // namespace zem
