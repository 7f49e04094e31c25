/*
 * Turns goods lines of a stored slip into a delivery slip. loadDeliverySource reads the source's
 * head and fills its family's shared line array; the slots it reports, and later the marked slots,
 * are positions in that same array, so the array must not be reloaded before writeDeliverySlip has
 * copied from it. writeDeliverySlip fills gBdlChitCs and gBdlGodsCs once, then stores them in one
 * transaction that reads the source head again, inserts the slip, writes its older-format copy and
 * marks the source. The log row follows only after a successful store.
 */
#include "deliveryselect.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "history/sliplookups/logic/slipactions.h"
#include "records/goods.h"
#include "records/panmoney.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "sale/oldformatcopy.h"
#include "sale/salesave.h"
#include "sale/saletexts.h"
#include "sale/outbox.h"
#include "store/chitwrite.h"
#include "store/deliverystore.h"
#include "store/heldstore.h"
#include "store/screenstore.h"
#include "store/slipreaders.h"
#include "store/storequery.h"

#include <QDataStream>

#include <memory>

namespace {

// A change of the on-line flag in every attempt cannot go on for ever: the flag only
// ever goes from on-line to off-line.
constexpr int writeAttempts = 3;

// The table and column prefix of a source family; a null table means the kind cannot be a source,
// which readSourceHead tests for.
struct SourceTable
{
    const char *table = nullptr;
    const char *prefix = nullptr;
    qint32 deliverySelt = 0; // BctBdlSelt of a delivery slip made from it
};

// The kind and the number stored in the delivery slip are two different scales: screen slips are
// kind 4 here but are stored as 3.
SourceTable sourceTable(qint32 kind)
{
    switch (kind) {
    case 1:
        return {"PanChitCs", "Pct", 1};
    case 2:
        return {"WatChitCs", "Wct", 2};
    case 4:
        return {"PrtChitCs", "Prt", 3};
    default:
        return {};
    }
}

// The few head fields that loading shows and that writing compares again; found stays apart from
// the success of the read.
struct SourceHead
{
    bool found = false;
    Money total;
    Money card;
    Money cstKey;
    Money trsKey;
};

// The source slip's head as it stands; a slip marked deleted counts as gone (a held slip
// at the payment window, state 2, still stands).
bool readSourceHead(qint32 kind, const QString &date, qint32 chtNo, SourceHead &head)
{
    // Cleared first, so a query that returns no row leaves found false while the function still
    // returns true: the return value tells only whether the read worked.
    head = {};
    const SourceTable t = sourceTable(kind);
    if (!t.table)
        return false;
    const QString p = QLatin1String(t.prefix);
    // StrMid counts from 1: "20240305" gives year 2024, month 3 and day 5.
    const zem::SlipKey key {StrToLng(StrMid(date, 1, 4)), StrToLng(StrMid(date, 5, 2)),
        StrToLng(StrMid(date, 7, 2)), chtNo};
    QVariantList values;
    // The row values below are fetched by position, so this column order and the indexes 0 to 4
    // must change together.
    const QString sql = " Select  A." + p + "CstKey, A." + p + "TrsKey, A." + p + "Hab, A." + p
        + "Card, A." + p + "Sss9 From    " + QLatin1String(t.table) + " A "
        + zem::keyConditions(p, key, values);
    qint32 count = 0;
    return zem::forEachRow(PosCn, sql, values, count, [&](const QSqlQuery &row) {
        const qint32 sss9 = VarToLng(row.value(4));
        head.found = kind == 2 ? sss9 != 1 : sss9 == 0;
        head.cstKey = VarToCur(row.value(0));
        head.trsKey = VarToCur(row.value(1));
        head.total = VarToCur(row.value(2));
        head.card = VarToCur(row.value(3));
        return true;
    });
}

// Hands out the global array itself, not a copy: the next read of the same family replaces the
// lines under whoever holds the pointer.
ChitLines *sourceLines(qint32 kind)
{
    switch (kind) {
    case 1:
        return &gPanGodsCs;
    case 2:
        return &gWatGodsCs;
    case 4:
        return &gPrtGodsCs;
    default:
        return nullptr;
    }
}

// Descriptive fields and list prices come from the goods master as it is now, while quantity,
// price charged and amounts come from the source line.
void fillLine(ChitLine &line, const ChitLine &source, qint32 seqNo)
{
    // The head is not numbered yet: its lines take number 0 with it.
    zem::stampLine(line, gBdlChitCs, seqNo);
    // gGdsCode is one shared record, reused for each line, so it is emptied before the next goods
    // are looked up.
    ClearGdsCode();
    if (LoadGdsCode(source.GdsKey, Money())) {
        line.GdsKey = gGdsCode.GcdKey;
        line.GdsNo = gGdsCode.GcdNo;
        line.GdsName = gGdsCode.GcdName;
        line.GdsKyg = gGdsCode.GcdKyg;
        line.Tax = gGdsCode.GcdTax;
        line.ZTax = gGdsCode.GcdZTax;
        line.GdsCstNot = gGdsCode.GcdPSel3;
        line.GdsDanga = gGdsCode.GcdDanga;
        line.GdsMech = gGdsCode.GcdMech;
        line.GdsDanga2 = gGdsCode.GcdDanga2;
        line.GdsMech2 = gGdsCode.GcdMech2;
    } else {
        // Goods gone from the master since the sale: the line keeps what it was sold as.
        line.GdsKey = source.GdsKey;
        line.GdsNo = source.GdsNo;
        line.GdsName = source.GdsName;
        line.GdsKyg = source.GdsKyg;
        line.Tax = source.Tax;
        line.ZTax = source.ZTax;
        line.GdsCstNot = source.GdsCstNot;
        line.GdsDanga = source.GdsDanga;
        line.GdsMech = source.GdsMech;
        line.GdsDanga2 = source.GdsDanga2;
        line.GdsMech2 = source.GdsMech2;
    }
    // Taken from the source in both cases. Danga is the price on the slip and GdsDanga the one
    // from the master, so a price changed since the sale shows in GdsDanga only.
    line.GdsBarcode = source.GdsBarcode;
    line.Bigo = source.Bigo;
    line.Su = source.Su;
    line.Danga = source.Danga;
    line.Hab = source.Hab;
    line.Panme = source.Panme;
    line.BsnNo = source.BsnNo;
    line.BsnSu = source.BsnSu;
    line.BsnGum = source.BsnGum;
    line.Sss5 = source.Sss5;
}

// Writes the delivery slip's date and number into the source slip. It reads both from gBdlChitCs,
// whose number writeDeliverySlip sets to 0 at the start, so it has to run after the inserts.
bool markSourceOf(qint32 kind, const QString &date, qint32 chtNo)
{
    switch (kind) {
    case 1:
        return DbPanChitBdlMark(date, chtNo, gBdlChitCs.Date, gBdlChitCs.ChtNo);
    case 2:
        return DbWatChitBdlMark(date, chtNo, gBdlChitCs.Date, gBdlChitCs.ChtNo);
    case 4:
        return DbPrtChitBdlMark(date, chtNo, gBdlChitCs.Date, gBdlChitCs.ChtNo);
    default:
        return false;
    }
}

// The older-format delivery row on the main connection; with the outbox, first its copy
// waiting in the local database until the main database took its own.
bool writeOldDelivery(zem::OutboxCopy &copy)
{
    if (!zem::mainSharesLocal()) {
        // The guard lives only to the end of this block; the second BdlCstFill must stay outside
        // it to write on the main connection.
        const zem::OffLineWrite offLine;
        if (!BdlCstFill())
            return false;
        zem::keptInOutbox(copy.delivery);
    }
    if (!BdlCstFill())
        return false;
    // Taken after the second fill, so it is the number of the main connection's row and not that
    // of the local copy.
    copy.delivery.mainNo = gDlvChitW.DlvNo;
    return true;
}

// Reads the head and lines from the shared delivery records, so it must run before anything clears
// or refills them.
void logDelivery(qint32 kind, const QString &date, qint32 chtNo)
{
    const ChitHead &head = gBdlChitCs;
    PosLogNote(zem::PlgDelivery,
        "배달전표" + zem::deliverySourceText(kind, date, chtNo, head.CstKey, head.TrsKey),
        BdlLinesText(), head.Date, head.ChtNo, 0, {});
}

} // namespace

const ChitLines *zem::deliverySourceLines(qint32 kind)
{
    return sourceLines(kind);
}

// A true result does not mean the slip exists: callers must look at source.found too. The lines
// are read even when the head was not found.
bool zem::loadDeliverySource(qint32 kind, const QString &date, qint32 chtNo,
    DeliverySource &source)
{
    source = {};
    source.kind = kind;
    source.date = date;
    source.chtNo = chtNo;
    ChitLines *lines = sourceLines(kind);
    if (!lines)
        return false;
    SourceHead head;
    if (!readSourceHead(kind, date, chtNo, head))
        return false;
    source.found = head.found;
    source.total = head.total;
    source.card = head.card;
    source.cstKey = head.cstKey;
    source.trsKey = head.trsKey;

    const qint32 year = StrToLng(StrMid(date, 1, 4));
    const qint32 month = StrToLng(StrMid(date, 5, 2));
    const qint32 day = StrToLng(StrMid(date, 7, 2));
    bool read = false;
    switch (kind) {
    case 1:
        // The scan below looks at each slot of the array, so it is emptied before the reader fills
        // it.
        PanGodsCsClear();
        read = DbPanGodsRead(year, month, day, chtNo);
        source.lineCount = giPanGodsCnt;
        break;
    case 2:
        WatGodsCsClear();
        read = DbWatGodsRead(year, month, day, chtNo);
        source.lineCount = giWatGodsCnt;
        break;
    // Only kind 4 gets here, as sourceLines has already turned away the other kinds.
    default:
        PrtGodsCsClear();
        read = DbPrtGodsRead(year, month, day, chtNo);
        source.lineCount = giPrtGodsCnt;
        break;
    }
    if (source.lineCount > 0) {
        // Goods keys in slots 1, 2 and 4 give lineSlots 1, 2, 4: the third grid row then stands
        // for slot 4, which is why marks are passed as slots and not as row numbers.
        for (qint32 slot = 1; slot <= ChitLineSlots; ++slot) {
            if (!(*lines)[slot].GdsKey.isZero())
                source.lineSlots.append(slot);
        }
    }
    return read;
}

// The order is that of the grid's columns. The integer Bsn fields and Sss5 are turned into Money
// so that lineAmount leaves their zeros blank as well.
QStringList zem::deliveryLineCells(const ChitLine &line)
{
    return {line.GdsBarcode, QString(), line.GdsName, line.GdsKyg, lineAmount(line.Su),
        lineAmount(line.Danga), lineAmount(line.Hab), line.Bigo, CurFmt10(line.GdsKey, 0),
        CurFmt10(line.GdsNo, 0), lineAmount(line.Panme), lineAmount(Money::fromInt(line.BsnNo)),
        lineAmount(Money::fromInt(line.BsnSu)), lineAmount(line.BsnGum),
        lineAmount(Money::fromInt(line.Sss5))};
}

// Kind 1 with date 20240305 and number 12 starts "판매:20240305-12(", followed by the two party
// keys. A kind other than 1 and 2 gets the screen label.
QString zem::deliverySourceText(qint32 kind, const QString &date, qint32 chtNo, Money cstKey,
    Money trsKey)
{
    const char *label = kind == 1 ? "판매:" : kind == 2 ? "대기:" : "화면:";
    return QString::fromUtf8(label) + date + u'-' + LngToStr(chtNo, 0, 0) + u'('
        + CurToStr(cstKey, 0, 0) + u',' + CurToStr(trsKey, 0, 0) + u')';
}

// Makes up to three attempts, but repeats only when the on-line flag changed during a failed one;
// a refusal with the flag unchanged ends the work at once.
zem::DeliveryResult zem::writeDeliverySlip(const DeliverySource &source,
    const QList<qint32> &markedSlots, const std::function<void()> &duringAttempt)
{
    const ChitLines *lines = sourceLines(source.kind);
    if (!lines)
        return DeliveryResult::Failed;
    if (markedSlots.isEmpty())
        return DeliveryResult::NoLineMarked;

    // Date and time are taken once, before the attempts, so a repeated attempt stores the same
    // moment as the first.
    const QString saveDate = MakeYmd(giPanYear, giPanMon, giPanDay);
    const QString saveTime = gsPanTimeNo;
    BdlChitCsClear();
    BdlGodsCsClear();
    ChitHead &head = gBdlChitCs;
    head.Year = giPanYear;
    head.Mon = giPanMon;
    head.Day = giPanDay;
    head.Date = saveDate;
    head.ChtNo = 0;
    head.PosNo = giSetPosNo;
    head.PsnKey = LogPsnKey;
    head.CstKey = source.cstKey;
    head.TrsKey = source.trsKey;
    head.WrtDate = saveDate;
    head.WrtTime = saveTime;
    head.BdlSelt = sourceTable(source.kind).deliverySelt;
    head.BdlChtNo = source.chtNo;
    head.BdlDate = source.date;
    qint32 seqNo = 0;
    for (qint32 slot : markedSlots) {
        if (slot < 1 || slot > ChitLineSlots || seqNo == ChitLineSlots)
            continue;
        ++seqNo;
        fillLine(gBdlGodsCs[seqNo], (*lines)[slot], seqNo);
    }
    // These are the source slip's whole total and card amount, whichever of its lines are marked.
    head.Hab = source.total;
    head.Card = source.card;
    for (int attempt = 0; attempt < writeAttempts; ++attempt) {
        const qint32 onLine = OnOffLineSel;
        // saveToOutbox returns false both for a refused statement and for a changed source; this
        // flag, set inside the callback, tells them apart.
        bool changed = false;
        const bool stored = saveToOutbox(
            onLine,
            [&](OutboxCopy &copy) {
                // Read again inside the transaction, so no change slips in before the mark.
                SourceHead now;
                if (!readSourceHead(source.kind, source.date, source.chtNo, now))
                    return false;
                changed = !source.found || !now.found || now.total != source.total
                    || now.cstKey != source.cstKey || now.trsKey != source.trsKey;
                if (changed)
                    return false;
                copy.year = head.Year;
                copy.month = head.Mon;
                copy.day = head.Day;
                // The chain stops at the first failure, and its order matters: the mark comes last
                // because it carries the delivery slip's own key.
                return DbBdlChitInsert() && DbBdlGodsInsert() && writeOldDelivery(copy)
                    && markSourceOf(source.kind, source.date, source.chtNo);
            },
            duringAttempt);
        if (changed)
            return DeliveryResult::SourceChanged;
        if (stored) {
            logDelivery(source.kind, source.date, source.chtNo);
            return DeliveryResult::Written;
        }
        // With the flag as it was at the start, the failure was not caused by a switch of
        // connection, so another attempt would not help.
        if (OnOffLineSel == onLine)
            return DeliveryResult::Failed;
        // The on-line state changed: written afresh on the connections as they now are.
    }
    return DeliveryResult::Failed;
}
