/*
 * Copies the sale in progress from the global sale slots into the records of a held, delivery or
 * screen slip and stores them. buildSlip prepares the records for all three families, and the save
 * function then picks the way of writing. A hold goes through the outbox, a delivery slip through
 * a transaction on both connections, and a screen slip through a local one.
 */
#include "sale/slipstoring.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/customers.h"
#include "records/traders.h"
#include "sale/oldformatcopy.h"
#include "sale/savehooks.h"
#include "sale/saleslots.h"
#include "sale/sidewrites.h"
#include "sale/slipid.h"
#include "store/deliverystore.h"
#include "store/heldstore.h"
#include "store/screenstore.h"
#include "store/sliprecords.h"
#include "store/slipwrite.h"

namespace {

// Since the result is false in every case, "x || storeFailed()" keeps the result of x and sets the
// mark only on failure.
bool storeFailed()
{
    LastErrMark = QStringLiteral("?");
    return false;
}

// Head and gap-free lines of a held, delivery or screen slip from the sale slots; no tax
// split, payment or points field.
void buildSlip(ChitHead &head, ChitLines &lines, void (*clearHead)(), void (*clearLines)())
{
    // Has to come before headFromSale, which copies the date and time variables set here;
    // otherwise the slip would carry those of the slip built before it.
    ChtDateTake();
    clearHead();
    clearLines();
    // Number 0 holds the place until the store gives the slip its own.
    zem::headFromSale(head, 0);

    qint32 seqNo = 0;
    for (qint32 slot = 1; slot <= zem::SaleLineMax; ++slot) {
        if (gcLinGdsKey[size_t(slot)].isZero())
            continue;
        ++seqNo;
        zem::lineFromSaleSlot(lines[size_t(seqNo)], head, seqNo, slot);
    }
}

// Runs writes in one transaction on the local connection; rolled back when one fails.
template<class Writes> bool inLocalTransaction(Writes writes)
{
    // A QSqlDatabase is a handle, so this copy works on the same connection as PosCn.
    QSqlDatabase local = PosCn;
    if (!local.transaction())
        return storeFailed();
    // Commit is tried only after every write succeeded, and a refused commit ends in the rollback
    // as well.
    if (writes() && local.commit())
        return true;
    local.rollback();
    return storeFailed();
}

} // namespace

void zem::headFromSale(ChitHead &head, qint32 chtNo)
{
    head.Year = giChtYear;
    head.Mon = giChtMon;
    head.Day = giChtDay;
    head.Date = gsChtDate;
    head.ChtNo = chtNo;
    head.PosNo = giSetPosNo;
    head.PsnKey = LogPsnKey;
    head.CstKey = gCstCode.CcdKey;
    head.TrsKey = gTrsCode.TcdKey;
    head.Hab = gcPanHab;
    head.WrtDate = gsChtDate;
    head.WrtTime = gsChtTime;
}

void zem::lineFromSaleSlot(ChitLine &line, const ChitHead &head, qint32 seqNo, qint32 slot)
{
    const size_t i = size_t(slot);
    // Takes date and number from head, so the head must be filled before its lines.
    stampLine(line, head, seqNo);
    line.GdsKey = gcLinGdsKey[i];
    line.GdsNo = gcLinGdsNo[i];
    line.GdsBarcode = gsLinBarcode[i];
    line.GdsName = gsLinGdsName[i];
    line.GdsKyg = gsLinGdsKyg[i];
    line.Su = gcLinSu[i];
    line.Danga = gcLinDanga[i];
    line.Hab = gcLinHab[i];
    line.Panme = gcLinPanme[i];
    line.Bigo = gsLinBigo[i];
    line.Tax = giLinTax[i];
    line.ZTax = giLinZTax[i];
    line.GdsCstNot = giLinCstNot[i];
    line.BsnNo = giLinBsnNo[i];
    line.BsnSu = giLinBsnSu[i];
    line.BsnGum = gcLinBsnGum[i];
    line.GdsDanga = gcLinGdsDanga[i];
    line.GdsMech = gcLinGdsMech[i];
    line.GdsDanga2 = gcLinGdsDanga2[i];
    line.GdsMech2 = gcLinGdsMech2[i];
    line.Sss5 = giLinSss5[i];
}

bool WatChitSave(qint32 checkout)
{
    buildSlip(gWatChitCs, gWatGodsCs, WatChitCsClear, WatGodsCsClear);
    // Set after buildSlip, which clears the head and would wipe an earlier value.
    gWatChitCs.Sss9 = checkout == 0 ? 0 : 2;
    // A held sale is shared with the other checkouts through the outbox; the checkout's own
    // copy of the sale it pays stays here.
    if (checkout == 0)
        return zem::storeSharedHeldSlip();
    return zem::storeHeldSlip(false) || storeFailed();
}

bool BdlChitSave()
{
    buildSlip(gBdlChitCs, gBdlGodsCs, BdlChitCsClear, BdlGodsCsClear);
    for (;;) {
        // Remembered before the transaction begins, so a flag that changes during the writes
        // differs from it at the check below.
        giBdlOnOffSel = OnOffLineSel;
        // Lives for one pass only: a repeat leaves this transaction uncommitted and begins a new
        // one.
        zem::BothTransaction both;
        if (!both.begin() || !DbBdlChitInsert() || !DbBdlGodsInsert() || !BdlCstFill())
            return storeFailed();
        // The hook is optional. It runs between the writes and the comparison, so a flag it
        // changes leads to another pass.
        if (zem::beforeOnLineCheck)
            zem::beforeOnLineCheck();
        // The main connection fell back to the local database meanwhile: write it again.
        if (OnOffLineSel != giBdlOnOffSel)
            continue;
        return both.commit() || storeFailed();
    }
}

bool PrtChitSave()
{
    buildSlip(gPrtChitCs, gPrtGodsCs, PrtChitCsClear, PrtGodsCsClear);
    return inLocalTransaction([] { return DbPrtChitInsert() && DbPrtGodsInsert(); });
}

bool WatChitDelete(const QString &date, qint32 chtNo)
{
    const zem::SlipKey key = zem::slipKeyOfDate(date, chtNo);
    // One transaction covers both deletes; if the lines cannot be removed, the head comes back
    // too.
    return inLocalTransaction([&key] {
        return DbWatChitDelete(key.year, key.month, key.day, key.number)
            && DbWatGodsDelete(key.year, key.month, key.day, key.number);
    });
}
