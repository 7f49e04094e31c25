#pragma once

// Readers of stored slips by their identity. Each runs one SELECT, leaves the
// number of matching rows in its family's count (0 = not found) and loads the
// rows into the family's instance; the last row read stays. None clears its
// record first: the callers clear head and lines before a read.
// All read the local database (PosCn) except the shared copy of held slips,
// TemChit and TemGods, which is read on the main connection (MainCn).
// Each returns false when the statement or a row could not be read.

#include "foundation/money.h"

#include "store/sliprecords.h"

#include <QList>
#include <QString>
#include <QVariant>

// Row counts of the last read of each family.
inline qint32 giPanChitCnt = 0;
inline qint32 giPanGodsCnt = 0;
inline qint32 giPanMoneyCnt = 0;
inline qint32 giWatChitCnt = 0;
inline qint32 giWatGodsCnt = 0;
inline qint32 giBdlChitCnt = 0;
inline qint32 giBdlGodsCnt = 0;
inline qint32 giPrtChitCnt = 0;
inline qint32 giPrtGodsCnt = 0;
inline qint32 giTemDataCnt = 0;

namespace zem {

// One extra condition on a sale-slip head: a column word of ChitHead (Hab, Sss6,
// CstKey, ...), a comparison and a value that is bound, never written into the text.
struct SlipCondition
{
    enum Compare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    QString field;
    Compare compare = Equal;
    QVariant value; // a whole number, a text, or zem::moneyParameter() of an amount
};
using SlipConditions = QList<SlipCondition>;

// How a sale slip stands to returns. A return is stored with a negative total; a return
// and the slip it returned are linked to each other (Sss6: the other's number), so a sale
// slip with a link and a total of 0 or more has been returned.
enum class SlipReturn { None, Returned, IsReturn };
SlipReturn slipReturnOf(const ChitHead &head);
// The same on the stored heads: neither returned nor a return (a total above 0 when
// whole, else 0 or more).
SlipConditions notReturnedConditions(bool totalAboveZero);

// Appends "   And   <prefix><field><compare>? " per condition with its value; false for a
// field word that is no column of a slip head.
[[nodiscard]] bool appendSlipConditions(QString &statement, const QString &prefix,
    const SlipConditions &conditions, QVariantList &values);

} // namespace zem

namespace zem {
// The sale slip head, and the money slip by its own number, of that identity into the
// caller's own records; count as the readers above leave theirs.
[[nodiscard]] bool readSaleHead(
    qint32 year, qint32 month, qint32 day, qint32 chtNo, ChitHead &head, qint32 &count);
[[nodiscard]] bool readMoneySlip(
    qint32 year, qint32 month, qint32 day, qint32 number, PanMoneyCsRec &money, qint32 &count);
} // namespace zem

// Sale slip head; an unknown field word in a condition reads nothing and gives false.
[[nodiscard]] bool DbPanChitRead(qint32 year, qint32 month, qint32 day, qint32 chtNo,
    const zem::SlipConditions &conditions = {});
[[nodiscard]] bool DbPanGodsRead(qint32 year, qint32 month, qint32 day, qint32 chtNo);

// byChit 0: the money slip of that date and money-slip number; otherwise the money
// slips of the sale slip of that date and number (the last by day and number stays).
[[nodiscard]] bool DbPanMoneyRead(
    qint32 year, qint32 month, qint32 day, qint32 number, qint32 byChit);

[[nodiscard]] bool DbWatChitRead(qint32 year, qint32 month, qint32 day, qint32 chtNo);
[[nodiscard]] bool DbWatGodsRead(qint32 year, qint32 month, qint32 day, qint32 chtNo);
[[nodiscard]] bool DbBdlChitRead(qint32 year, qint32 month, qint32 day, qint32 chtNo);
[[nodiscard]] bool DbBdlGodsRead(qint32 year, qint32 month, qint32 day, qint32 chtNo);
[[nodiscard]] bool DbPrtChitRead(qint32 year, qint32 month, qint32 day, qint32 chtNo);
[[nodiscard]] bool DbPrtGodsRead(qint32 year, qint32 month, qint32 day, qint32 chtNo);

// The held slip that POS posNo keeps in the shared copy, into gWatChitCs/gWatGodsCs.
[[nodiscard]] bool DbTemChitRead(qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo);
[[nodiscard]] bool DbTemGodsRead(qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo);

// 0 when the stored slip of that kind (1 sale, 2 held, 3 screen slip), date
// "yyyymmdd" and number still has that total, customer and trading partner;
// 1 when any differs, when the slip cannot be read, and for any other kind.
qint32 DbChitCstTrsGet(
    qint32 kind, const QString &date, qint32 chtNo, Money total, Money cstKey, Money trsKey);
