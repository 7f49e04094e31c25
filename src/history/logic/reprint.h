#pragma once

#include <QString>
#include <QtGlobal>

namespace zem::history {

// The receipt of sale slip chtNo of date ("yyyymmdd") printed again from the local slip
// tables, marked as a reprint, and the reprint logged (kind 903). A slip that cannot be found
// is neither printed nor logged: false.
bool reprintReceipt(const QString &date, qint32 chtNo);

} // namespace zem::history
