/*
 * Stores a cashier's deposit through the global gTemDepsCs: saveDeposit checks amount and
 * password, fills the record from the run state, inserts it and logs it only after the insert
 * succeeded. The caller supplies both the expected password and the typed one.
 */
#include "deposit.h"

#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "store/closingstore.h"
#include "store/sliprecords.h"

namespace zem {

QString depositPassword()
{
    return RegGetChar(QStringLiteral("PosDepositPass"), 0);
}

DepositResult saveDeposit(Money amount, const QString &password, const QString &typed)
{
    if (amount == Money())
        return DepositResult::Nothing;
    if (!password.isEmpty() && typed != password)
        return DepositResult::WrongPassword;
    // Cleared first, so no field of an earlier deposit stays in the shared record.
    TemDepsCsClear();
    TemDepsCsRec &d = gTemDepsCs;
    d.Year = giPanYear;
    d.Mon = giPanMon;
    d.Day = giPanDay;
    d.Date = MakeYmd(giPanYear, giPanMon, giPanDay);
    d.PosNo = giSetPosNo;
    d.PsnKey = LogPsnKey;
    d.Gum = amount;
    d.WrtDate = d.Date;
    d.WrtTime = gsPanTimeNo;
    if (!DbTemDepsInsert())
        return DepositResult::Failed;
    PosLogNote(
        PlgDeposit, QStringLiteral("중간입금"), "입금금액:" + CurToStr(amount, 0, 0), {}, 0, 0, {});
    return DepositResult::Stored;
}

} // namespace zem
