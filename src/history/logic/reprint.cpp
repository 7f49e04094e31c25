#include "history/logic/reprint.h"

#include "foundation/numbers.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "sale/receipt.h"
#include "sale/slipreload.h"

namespace zem::history {

bool reprintReceipt(const QString &date, qint32 chtNo)
{
    if (PanChitLoadById(date, chtNo, 0) != -1)
        return false;
    // The slip is in memory now: printed as it was read, marked as a reprint.
    PrtReceipt(date, chtNo, 2);
    PosLogNote(zem::PlgPrint, QStringLiteral("영수증출력"),
        QStringLiteral("전표번호:") + date + u'-' + LngToStr(chtNo, 0, 0), QString(), 0, 0,
        QString());
    return true;
}

} // namespace zem::history
