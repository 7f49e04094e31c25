#pragma once

namespace zem {

// An earlier version kept a file beside the local database for a write caught between its
// two commits (a sale, a closing, a delivery slip). None is kept now: one found may stand for
// a write the main database holds alone, so it is never deleted but moved aside as
// "<file>.unread" (then "-2", ...), and the cashier and the log are told. Run at the start.
// False when one could not be moved.
bool keepOldJournals();

} // namespace zem
