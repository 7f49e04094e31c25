#pragma once

// The kinds of the outbox's records (PctWaitCs) of what the main database still has to
// receive beside the older-format rows.

namespace zem {

// A rewrite of a stored slip, or a write beside a save, that the main database still has
// to receive.
enum class Rewrite {
    Repayment = 1, // a credit slip paid later: head, summary and cards, customer totals
    BillMark = 2, // the slip's cash-receipt mark
    CustomerBank = 3, // the customer's cash-receipt number
    UseCount = 4, // one use of the point-up rule in the customer's count of the day
    HeldCopy = 5, // a held slip's copy shared with the other checkouts
    HeldMark = 6, // a held slip taken (mark 1) or open again (mark 0) at every checkout
};

} // namespace zem
