#pragma once

#include <QString>

namespace zem {

// A card number as it may be kept (stored, logged, printed): of its digit places (digits
// and "*"), the first six and the last four stay and every digit between them becomes "*";
// a number of fewer than eleven places keeps only its last half, at most four. A text
// holding a letter is no card number and is kept as it is (Kakao Pay and Zero Pay
// barcodes "K..." and "Z...", the older format's two-approval mark). Idempotent.
QString maskCardNumber(const QString &number);

} // namespace zem
