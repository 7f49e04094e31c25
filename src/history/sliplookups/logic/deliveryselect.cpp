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
#include "sale/writejournal.h"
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

struct SourceTable
{
    const char *table = nullptr;
    const char *prefix = nullptr;
    qint32 deliverySelt = 0; // BctBdlSelt of a delivery slip made from it
};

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
    head = {};
    const SourceTable t = sourceTable(kind);
    if (!t.table)
        return false;
    const QString p = QLatin1String(t.prefix);
    const zem::SlipKey key {StrToLng(StrMid(date, 1, 4)), StrToLng(StrMid(date, 5, 2)),
        StrToLng(StrMid(date, 7, 2)), chtNo};
    QVariantList values;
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

void fillLine(ChitLine &line, const ChitLine &source, qint32 seqNo)
{
    // The head is not numbered yet: its lines take number 0 with it.
    zem::stampLine(line, gBdlChitCs, seqNo);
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

// A delivery slip as written, kept as its journal between the two commits: the source,
// the slip as stored locally and the number of its row on the main database.
struct DeliveryJournal
{
    qint32 kind = 0;
    QString date;
    qint32 chtNo = 0;
    QString mainDate;
    qint32 mainNo = 0;
    ChitHead head;
    std::unique_ptr<ChitLines> lines = std::make_unique<ChitLines>();
};

const zem::WriteJournal deliveryJournal(".delivery");
constexpr quint32 DeliveryJournalVersion = 1;

// The slip's own bytes: with withNumber false, what a repeat of the same delivery has
// alike (no number, no date or time of writing).
QByteArray deliveryBytes(const ChitHead &head, const ChitLines &lines, bool withNumber)
{
    ChitHead h = head;
    if (!withNumber) {
        h.Year = h.Mon = h.Day = h.ChtNo = 0;
        h.Date = h.WrtDate = h.WrtTime = QString();
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    zem::writeJournalRecord(out, h);
    for (qint32 slot = 1; slot <= ChitLineSlots; ++slot) {
        ChitLine line = lines[size_t(slot)];
        if (line.Date.isEmpty())
            continue;
        if (!withNumber) {
            line.Year = line.Mon = line.Day = line.ChtNo = 0;
            line.Date = QString();
        }
        out << slot;
        zem::writeJournalRecord(out, line);
    }
    return bytes;
}

QByteArray deliveryJournalBytes(const zem::DeliverySource &source)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << DeliveryJournalVersion << source.kind << source.date << source.chtNo
        << gDlvChitW.DlvDate << gDlvChitW.DlvNo << deliveryBytes(gBdlChitCs, gBdlGodsCs, true);
    return bytes;
}

bool readDeliveryJournal(const QByteArray &bytes, DeliveryJournal &journal)
{
    QDataStream in(bytes);
    quint32 version = 0;
    in >> version;
    if (version != DeliveryJournalVersion)
        return false;
    QByteArray slip;
    in >> journal.kind >> journal.date >> journal.chtNo >> journal.mainDate >> journal.mainNo
        >> slip;
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    QDataStream records(slip);
    zem::readJournalRecord(records, journal.head);
    while (!records.atEnd() && records.status() == QDataStream::Ok) {
        qint32 slot = 0;
        records >> slot;
        if (slot < 1 || slot > ChitLineSlots)
            return false;
        zem::readJournalRecord(records, (*journal.lines)[size_t(slot)]);
    }
    return records.status() == QDataStream::Ok;
}

void logDelivery(qint32 kind, const QString &date, qint32 chtNo)
{
    const ChitHead &head = gBdlChitCs;
    PosLogNote(zem::PlgDelivery,
        "배달전표" + zem::deliverySourceText(kind, date, chtNo, head.CstKey, head.TrsKey),
        BdlLinesText(), head.Date, head.ChtNo, 0, {});
}

// The local side of a journal's delivery slip: stored (numbered anew) and the source marked.
bool writeLocalDelivery(DeliveryJournal &journal)
{
    gBdlChitCs = journal.head;
    gBdlGodsCs = *journal.lines;
    const bool written = DbBdlChitInsert() && DbBdlGodsInsert()
        && markSourceOf(journal.kind, journal.date, journal.chtNo);
    journal.head = gBdlChitCs;
    *journal.lines = gBdlGodsCs;
    return written;
}

// A delivery slip left between the two commits: finished locally (and logged) when the
// main database holds its row, else dropped.
zem::SaveRecovery settleDeliveryJournal(DeliveryJournal &journal)
{
    bool rewritten = false;
    const zem::SaveRecovery result = zem::settleWriteJournal(
        deliveryJournal,
        [&journal](const QByteArray &bytes) { return readDeliveryJournal(bytes, journal); },
        [&journal](zem::JournalFound &found) {
            const ChitHead &h = journal.head;
            qint32 local = 0;
            qint32 main = 0;
            const bool read = zem::readNumber(PosCn,
                                  " Select count(*) From BdlChitCs "
                                  " Where BctDate=? And BctChtNo=? And BctWrtTime=? "
                                  "   And BctBdlSelt=? And BctBdlDate=? And BctBdlChtNo=? ",
                                  {h.Date, h.ChtNo, h.WrtTime, h.BdlSelt, h.BdlDate, h.BdlChtNo},
                                  local)
                && zem::readNumber(MainCn,
                    " Select count(*) From DlvChit Where DlvDate=? And DlvNo=? And DlvPosNo=? "
                    "   And DlvChtNo=? And DlvWrtTime=? ",
                    {journal.mainDate, journal.mainNo, h.PosNo, h.BdlChtNo, h.WrtTime}, main);
            found = {local > 0, main > 0};
            return read;
        },
        [&journal, &rewritten] { return rewritten = writeLocalDelivery(journal); });
    if (result == zem::SaveRecovery::Finished && rewritten)
        logDelivery(journal.kind, journal.date, journal.chtNo);
    return result;
}

} // namespace

const ChitLines *zem::deliverySourceLines(qint32 kind)
{
    return sourceLines(kind);
}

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
        PanGodsCsClear();
        read = DbPanGodsRead(year, month, day, chtNo);
        source.lineCount = giPanGodsCnt;
        break;
    case 2:
        WatGodsCsClear();
        read = DbWatGodsRead(year, month, day, chtNo);
        source.lineCount = giWatGodsCnt;
        break;
    default:
        PrtGodsCsClear();
        read = DbPrtGodsRead(year, month, day, chtNo);
        source.lineCount = giPrtGodsCnt;
        break;
    }
    if (source.lineCount > 0) {
        for (qint32 slot = 1; slot <= ChitLineSlots; ++slot) {
            if (!(*lines)[slot].GdsKey.isZero())
                source.lineSlots.append(slot);
        }
    }
    return read;
}

QStringList zem::deliveryLineCells(const ChitLine &line)
{
    return {line.GdsBarcode, QString(), line.GdsName, line.GdsKyg, lineAmount(line.Su),
        lineAmount(line.Danga), lineAmount(line.Hab), line.Bigo, CurFmt10(line.GdsKey, 0),
        CurFmt10(line.GdsNo, 0), lineAmount(line.Panme), lineAmount(Money::fromInt(line.BsnNo)),
        lineAmount(Money::fromInt(line.BsnSu)), lineAmount(line.BsnGum),
        lineAmount(Money::fromInt(line.Sss5))};
}

QString zem::deliverySourceText(qint32 kind, const QString &date, qint32 chtNo, Money cstKey,
    Money trsKey)
{
    const char *label = kind == 1 ? "판매:" : kind == 2 ? "대기:" : "화면:";
    return QString::fromUtf8(label) + date + u'-' + LngToStr(chtNo, 0, 0) + u'('
        + CurToStr(cstKey, 0, 0) + u',' + CurToStr(trsKey, 0, 0) + u')';
}

zem::DeliveryResult zem::writeDeliverySlip(const DeliverySource &source,
    const QList<qint32> &markedSlots, const std::function<void()> &duringAttempt)
{
    const ChitLines *lines = sourceLines(source.kind);
    if (!lines)
        return DeliveryResult::Failed;
    if (markedSlots.isEmpty())
        return DeliveryResult::NoLineMarked;

    // A delivery slip left between its two commits is finished first; when it was this
    // very one, the repeat is done with it.
    DeliveryJournal left;
    const SaveRecovery settled = settleDeliveryJournal(left);
    if (settled == SaveRecovery::Failed || settled == SaveRecovery::Pending) {
        LastErrMark = QStringLiteral("?");
        return DeliveryResult::Failed;
    }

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
    head.Hab = source.total;
    head.Card = source.card;
    if (settled == SaveRecovery::Finished && left.kind == source.kind && left.date == source.date
        && left.chtNo == source.chtNo
        && deliveryBytes(left.head, *left.lines, false) == deliveryBytes(head, gBdlGodsCs, false)) {
        gBdlChitCs = left.head;
        gBdlGodsCs = *left.lines;
        return DeliveryResult::Written;
    }

    for (int attempt = 0; attempt < writeAttempts; ++attempt) {
        const qint32 onLine = OnOffLineSel;
        BothTransaction both;
        if (!both.begin())
            return DeliveryResult::Failed;
        // Read again inside the transaction, so no change slips in before the mark.
        SourceHead now;
        if (!readSourceHead(source.kind, source.date, source.chtNo, now))
            return DeliveryResult::Failed;
        if (!source.found || !now.found || now.total != source.total
            || now.cstKey != source.cstKey || now.trsKey != source.trsKey)
            return DeliveryResult::SourceChanged;
        if (!DbBdlChitInsert() || !DbBdlGodsInsert() || !BdlCstFill()
            || !markSourceOf(source.kind, source.date, source.chtNo))
            return DeliveryResult::Failed;
        const bool journal = !mainSharesLocal();
        switch (commitJournaled(both, onLine, deliveryJournal,
            journal ? deliveryJournalBytes(source) : QByteArray(), duringAttempt)) {
        case JournaledCommit::OnLineChanged:
            continue; // written afresh on the connections as they now are
        case JournaledCommit::Committed:
            logDelivery(source.kind, source.date, source.chtNo);
            return DeliveryResult::Written;
        case JournaledCommit::Failed:
            break;
        }
        both.rollback();
        // The main commit may have gone through: the journal finishes the local side.
        DeliveryJournal written;
        if (settleDeliveryJournal(written) != SaveRecovery::Finished)
            return DeliveryResult::Failed;
        gBdlChitCs = written.head;
        gBdlGodsCs = *written.lines;
        return DeliveryResult::Written;
    }
    return DeliveryResult::Failed;
}
