#include "sale/sidewrites.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/resets.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/sqlrun.h"
#include "records/customers.h"
#include "records/masterrow.h"
#include "records/sentrecord.h"
#include "records/setaside.h"
#include "sale/outbox.h"
#include "sale/points.h"
#include "store/heldstore.h"
#include "store/slipreaders.h"
#include "store/sliprecords.h"
#include "store/slipwrite.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

namespace {

constexpr qint32 ReturnMode = -1;

struct CstBank
{
    Money key;
    QString number;
    QString stamp; // when it was approved: a number sent late leaves a later one in place
};

CstBank &bankForSave()
{
    static CstBank bank;
    return bank;
}

void forgetBank()
{
    bankForSave() = {};
}
ZEM_MODULE_RESET(forgetBank);

// Main's day whose count the payment read for the customer's grade premium.
struct PointUpDay
{
    Money key;
    QDate day;
};

PointUpDay &pointUpDayForSave()
{
    static PointUpDay read;
    return read;
}

void forgetPointUpDay()
{
    pointUpDayForSave() = {};
}
ZEM_MODULE_RESET(forgetPointUpDay);

// The grade premium the last sale's save withdrew.
zem::PointUpWithdrawal &withdrawnPremium()
{
    static zem::PointUpWithdrawal withdrawn;
    return withdrawn;
}

void forgetWithdrawnPremium()
{
    withdrawnPremium() = {};
}
ZEM_MODULE_RESET(forgetWithdrawnPremium);

// The held slip as this till holds it now, shared; gone here, there is nothing to share.
// The held-slip records are the slip store's scratch records: put back afterwards.
bool shareHeldSlip(const zem::SideWrite &write)
{
    const ChitHead head = gWatChitCs;
    const ChitLines lines = gWatGodsCs;
    const qint32 heads = giWatChitCnt;
    const qint32 lineCount = giWatGodsCnt;
    WatChitCsClear();
    WatGodsCsClear();
    bool shared = DbWatChitRead(write.year, write.month, write.day, write.number)
        && DbWatGodsRead(write.year, write.month, write.day, write.number);
    if (shared && giWatChitCnt == 1)
        shared = DbTemChitInsert() && DbTemGodsInsert();
    gWatChitCs = head;
    gWatGodsCs = lines;
    giWatChitCnt = heads;
    giWatGodsCnt = lineCount;
    return shared;
}

// A save of its own for writes beside no slip, repeated when the on-line state changed
// under it; false when the local database refused it.
bool saveBeside(const std::function<bool(zem::OutboxCopy &copy)> &write)
{
    // The record of identities is made outside a transaction, before the save asks it.
    if (OnOffLineSel == 1 && !zem::mainSharesLocal())
        (void)zem::ensureSentRecord();
    constexpr int Tries = 3;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        LastErrMark.clear();
        if (zem::saveToOutbox(OnOffLineSel, [&write](zem::OutboxCopy &copy) {
                copy = zem::OutboxCopy();
                return write(copy);
            }))
            return true;
        if (LastErrMark == QLatin1String("?"))
            break;
    }
    LastErrMark = QStringLiteral("?");
    return false;
}

// When a cash receipt was approved, "yyyymmddhhmmss": as the card network's answer gives it
// ((yy)yymmdd, with hhmmss after it where it tells the time), so a till whose clock is wrong
// does not put its number behind or ahead of another till's. The till's clock fills what
// the answer leaves out, kept within the day the network named.
QString approvalStamp(const QString &approvalDate)
{
    static const QString stampForm = QStringLiteral("yyyyMMddHHmmss");
    const QString now = zem::currentDateTime().toString(stampForm);
    QString given = approvalDate.trimmed();
    if (given.size() == 6 || given.size() == 12)
        given.prepend(now.left(2));
    if (given.size() == 14 && QDateTime::fromString(given, stampForm).isValid())
        return given;
    if (given.size() == 8 && QDate::fromString(given, QStringLiteral("yyyyMMdd")).isValid())
        return std::clamp(now, given + QStringLiteral("000000"), given + QStringLiteral("235959"));
    return now;
}

// The day of a use of the point-up rule ("yyyymmdd"): main's day its payment read, or its
// sale's write date; a record of an earlier version keeps "mmdd" only, of its slip's year.
QDate useDay(const zem::SideWrite &write)
{
    const QString text = write.text.size() == 4
        ? QString::number(write.year).rightJustified(4, u'0') + write.text
        : write.text;
    return QDate::fromString(text, QStringLiteral("yyyyMMdd"));
}

} // namespace

namespace zem {

bool applySideWrite(const SideWrite &write)
{
    switch (write.kind) {
    case Rewrite::CustomerBank:
        return storeCstBank(write.cstKey, write.text, write.stamp);
    case Rewrite::UseCount: {
        const QDate day = useDay(write);
        if (!day.isValid()) {
            qWarning("a use of the point-up rule names no day (%s): nothing counted",
                qUtf8Printable(write.text));
            return true;
        }
        return countCstUse(write.cstKey, day);
    }
    case Rewrite::HeldCopy:
        return shareHeldSlip(write);
    case Rewrite::HeldMark:
        return markSharedHeldSlip(
            write.year, write.month, write.day, write.posNo, write.number, write.mark);
    case Rewrite::Repayment:
    case Rewrite::BillMark:
        break;
    }
    return false;
}

void keepCstBankForSave(Money key, const QString &number, const QString &approvalDate)
{
    bankForSave() = {key, number, approvalStamp(approvalDate)};
}

void forgetCstBankForSave()
{
    forgetBank();
}

QString cstBankForSave(Money key)
{
    const CstBank &bank = bankForSave();
    return !key.isZero() && bank.key == key ? bank.number : QString();
}

namespace {

// A record beside a save, by the slip it goes with (a held slip: with its checkout).
SideWrite sideWrite(
    Rewrite kind, qint32 year, qint32 month, qint32 day, qint32 chtNo, qint32 posNo = 0)
{
    SideWrite write;
    write.kind = kind;
    write.year = year;
    write.month = month;
    write.day = day;
    write.number = chtNo;
    write.posNo = posNo;
    return write;
}

} // namespace

bool keepSaleSideWrites(bool hasMoney, bool ofSale, OutboxCopy &copy)
{
    const ChitHead &head = gPanChitCs;
    const auto beside = [&head](Rewrite kind, const QString &text) {
        SideWrite write = sideWrite(kind, head.Year, head.Mon, head.Day, head.ChtNo);
        write.cstKey = head.CstKey;
        write.text = text;
        return write;
    };
    const QString number = cstBankForSave(head.CstKey);
    if (hasMoney && !number.isEmpty()) {
        SideWrite bank = beside(Rewrite::CustomerBank, number);
        bank.stamp = bankForSave().stamp;
        if (!keepSideWrite(bank, copy))
            return false;
    }
    const std::optional<TakenHeldSlip> &taken = takenHeldSlip();
    // This till's own held slip is closed here in the sale's commit: a stop before the
    // receipt must not leave it open to be recalled and sold again.
    if (ofSale && taken && taken->posNo == giSetPosNo
        && !DbWatChitDelMark(taken->year, taken->month, taken->day, taken->chtNo))
        return false;
    if (!ofSale || !taken || taken->marked || taken->markKept)
        return true;
    SideWrite mark = sideWrite(
        Rewrite::HeldMark, taken->year, taken->month, taken->day, taken->chtNo, taken->posNo);
    mark.mark = 1;
    return keepSideWrite(mark, copy);
}

void keepPointUpDayForSave(Money key, const QDate &day)
{
    pointUpDayForSave() = {key, day};
}

bool keepPointUpUse(OutboxCopy &copy)
{
    ChitHead &head = gPanChitCs;
    withdrawnPremium() = {};
    if (giCashMode == ReturnMode || !pointUpUseCounted(head))
        return true;
    SideWrite use = sideWrite(Rewrite::UseCount, head.Year, head.Mon, head.Day, head.ChtNo);
    use.cstKey = head.CstKey;
    // Under the day the payment counted it against, so the waiting count and the send count
    // it there too: the sale's write date is this till's clock, whose day may not be main's.
    const PointUpDay &read = pointUpDayForSave();
    use.text = read.key == head.CstKey && read.day.isValid()
        ? read.day.toString(QStringLiteral("yyyyMMdd"))
        : head.WrtDate;
    // Off-line, or after the main database did not take the attempt, the payment's look at
    // the count granted it: the use is added when it arrives.
    if (mainSharesLocal())
        return keepSideWrite(use, copy);
    // On-line the use goes under main's day, whatever this till's clock says.
    CstUseGrant answer = CstUseGrant::Granted;
    if (!grantCstUse(head.CstKey, pointUpDailyLimit(), answer))
        return false;
    if (answer != CstUseGrant::Granted) {
        // Another checkout took the day's last use since the payment looked, or a count of
        // the next day arrived.
        withdrawnPremium() = {head.CstPntUpCnt, answer};
        withdrawPointUp(head);
        return true;
    }
    return keepSideWrite(use, copy, true);
}

bool pointUpUsesWaiting(Money key, const QDate &day, qint32 &uses)
{
    uses = 0;
    const QString sql = QStringLiteral(" Select  PcwNo, PcwYear, PcwText From PctWaitCs "
                                       " Where   PcwKind=? And PcwCstKey=? And ")
        + notSetAside(QStringLiteral("PcwId"));
    return forEachRow(
        PosCn, sql, {qint32(Rewrite::UseCount), sqlParam(key)}, [&](const QSqlQuery &row) {
            SideWrite use;
            use.year = row.value(1).toInt();
            use.text = row.value(2).toString().trimmed();
            if (useDay(use) == day && !sideWriteTaken(row.value(0).toInt()))
                ++uses;
            return true;
        });
}

PointUpWithdrawal pointUpWithdrawn()
{
    return withdrawnPremium();
}

void savedSideWrites(bool ofSale)
{
    forgetBank();
    if (ofSale)
        forgetPointUpDay();
    std::optional<TakenHeldSlip> &taken = takenHeldSlip();
    if (ofSale && taken)
        taken->markKept = true;
}

bool storeSharedHeldSlip()
{
    return saveBeside([](OutboxCopy &copy) {
        if (!DbWatChitInsert() || !DbWatGodsInsert())
            return false;
        const ChitHead &head = gWatChitCs;
        if (!hasSlipDate(head.Year, head.Mon, head.Day))
            return true;
        return keepSideWrite(
            sideWrite(Rewrite::HeldCopy, head.Year, head.Mon, head.Day, head.ChtNo, head.PosNo),
            copy);
    });
}

bool keepHeldSlipMark(const TakenHeldSlip &slip, qint32 mark)
{
    return saveBeside([&slip, mark](OutboxCopy &copy) {
        SideWrite write = sideWrite(
            Rewrite::HeldMark, slip.year, slip.month, slip.day, slip.chtNo, slip.posNo);
        write.mark = mark;
        return keepSideWrite(write, copy);
    });
}

} // namespace zem
