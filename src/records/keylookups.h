#pragma once

#include "foundation/money.h"

#include <QString>

// Key lookups: each leaves the number of rows found and the key of the last one
// (in the statement's order), both 0 when nothing matched or the query failed.
inline qint32 giFindCnt = 0;
inline Money gcFindKey;

namespace zem {
// The last lookup's read was refused (the main database gone under it): its 0 rows say
// nothing of the code.
bool keyLookupRefused();
} // namespace zem

void FindGdsKeyByNo(Money no);
// mode 1 also matches a unit barcode equal to the first 7 characters, mode 2 one
// equal to those 7 followed by "000000".
void FindGdsKeyByBarcode(const QString &barcode, qint32 mode);
// Stored 8-character barcodes that begin with prefix.
void FindGdsKeyByBarcode8(const QString &prefix);
void FindCstKeyByBarcode(const QString &barcode);
