#include "sale/salesave.h"

#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "records/panchit.h"
#include "records/panmoney.h"
#include "records/salestables.h"
#include "records/temdatawriter.h"
#include "sale/chitbuild.h"
#include "sale/oldformatcopy.h"
#include "sale/salenumbering.h"
#include "sale/snapshot.h"
#include "store/chitwrite.h"
#include "store/slippurge.h"
#include "store/slipreaders.h"
#include "store/sliprecords.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

zem::SaveRecovery settleJournal(bool ownRecoverySlip);

constexpr qint32 CreditRepayment = -2;
constexpr qint32 Return = -1;
constexpr quint32 JournalVersion = 1;
// Journal mode of a cash receipt for a stored slip; a sale's mode is giCashMode.
constexpr qint32 CashReceipt = 100;

bool failed()
{
    LastErrMark = QStringLiteral("?");
    return false;
}

bool hasMoneySlip()
{
    return !gPanMoneyCs.Money.isZero();
}

// The money slip takes the sale's date, number and parties.
void moneySlipFromHead()
{
    const ChitHead &head = gPanChitCs;
    PanMoneyCsRec &money = gPanMoneyCs;
    money.Hab = head.Hab;
    money.Year = head.Year;
    money.Mon = head.Mon;
    money.Day = head.Day;
    money.Date = head.Date;
    money.No = 0;
    money.ChtNo = head.ChtNo;
    money.ChtDate = head.Date;
    money.PosNo = head.PosNo;
    money.PsnKey = head.PsnKey;
    money.CstKey = head.CstKey;
    money.TrsKey = head.TrsKey;
    money.WrtDate = head.WrtDate;
    money.WrtTime = head.WrtTime;
}

// Numbers and stores the money slip locally; the head learns its identification text.
bool storeMoneySlip()
{
    moneySlipFromHead();
    PanMoneyTaxFit();
    if (!DbPanMoneyInsert())
        return false;
    gPanChitCs.DanNo3 = StrLeft(gPanMoneyCs.CardNo, 15);
    return true;
}

// Everything the sale writes on the local connection. Run again from the journal after
// an interrupted save, so it only depends on the records and the mode.
bool writeLocalSale(qint32 mode, bool hasMoney, bool dropRecoverySlip = true)
{
    ChitHead &head = gPanChitCs;
    PanMoneyCsRec &money = gPanMoneyCs;
    if (hasMoney) {
        if (!storeMoneySlip())
            return false;
        if (money.Money > Money()) {
            head.MoneyBillDate = money.Date;
            head.MoneyBillNo = money.No;
        } else {
            head.MoneyBillDate = QString();
            head.MoneyBillNo = 0;
            head.Sss8 = money.No;
        }
    }
    head.PosNo = giSetPosNo;
    head.PsnKey = LogPsnKey;
    head.Sss3 = 0;
    if (mode == CreditRepayment) {
        head.Sss10 = 1;
        if (!DbPanChitUpdate())
            return false;
    } else {
        if (!DbPanChitInsert(0) || !DbPanGodsInsert(0))
            return false;
        if (hasMoney) {
            if (!DbPanMoneyChitLink(money.Date, money.No, head.Date, head.ChtNo))
                return false;
            money.ChtDate = head.Date;
            money.ChtNo = head.ChtNo;
        }
    }
    if (mode == Return) {
        const ChitHead &returned = gPanChitCsOrg;
        if (!DbPanChitCrossLink(head.Date, head.ChtNo, returned.Date, returned.ChtNo)
            || !DbPanChitCrossLink(returned.Date, returned.ChtNo, head.Date, head.ChtNo))
            return false;
        head.Sss6 = returned.ChtNo;
        head.Sss7 = StrToLng(returned.Date);
    }
    // The approvals are spent with the save: the recovery slip goes in the same commit.
    return !dropRecoverySlip || DbZeroChitDelete();
}

// The local part of a cash receipt for the stored slip: the money slip and the slip's
// bill mark. Run again from the journal like writeLocalSale.
bool writeLocalReceipt(qint32 &mark)
{
    ChitHead &head = gPanChitCs;
    const PanMoneyCsRec &money = gPanMoneyCs;
    if (!storeMoneySlip())
        return false;
    mark = money.Money > Money() ? 1 : 0;
    head.MoneyBillDate = mark ? money.Date : QString();
    head.MoneyBillNo = mark ? money.No : 0;
    return DbPanChitBillUpdate(
        head.Date, head.ChtNo, head.MoneyBillDate, head.MoneyBillNo, head.DanNo3);
}

// The older-format rows, written after the local ones so they carry the final number.
bool writeMainSale(qint32 mode, bool hasMoney)
{
    if (hasMoney && !PanOldMoneySave())
        return false;
    return mode == CreditRepayment ? PanOldCopyUpdate(hasMoney) : PanOldCopyInsert(hasMoney);
}

// gPanMoneyW from gPanMoneyCs (cleared when its Money is 0).
void oldMoneyFill()
{
    const PanMoneyCsRec &money = gPanMoneyCs;
    ClearPanMoneyInst();
    if (!money.Money.isZero()) {
        PanMoneyRec &row = gPanMoneyW;
        row.PmoYear = money.Year;
        row.PmoMon = money.Mon;
        row.PmoDay = money.Day;
        row.PmoDate = money.Date;
        row.PmoNo = 0;
        row.PmoChtNo = money.ChtNo;
        row.PmoPosNo = money.PosNo;
        row.PmoPsnKey = money.PsnKey;
        row.PmoHab = money.Money;
        row.PmoTax = money.Tax + money.ZTax;
        row.PmoGum = money.Gum + money.ZTax;
        row.PmoBuga = money.Buga;
        row.PmoNtx = money.NTax;
        row.PmoCardNo = StrLeftB(money.CardNo, 40);
        row.PmoCmitNo = StrLeftB(money.CmitNo, 10);
        row.PmoCmitDate = StrLeftB(money.CmitDate, 10);
        row.PmoWrtDate = money.WrtDate;
        row.PmoWrtTime = money.WrtTime;
        row.PmoJunsong = OnOffLineSel == 1 ? 1 : 0;
    }
}

// --- The journal of a save between its two commits ---------------------------------

struct Journal
{
    qint32 mode = 0;
    QString returnedDate;
    qint32 returnedNo = 0;
    QString sale; // snapshot text of head and lines
    QString moneySlip;
};

bool writeJournal(qint32 mode)
{
    QSaveFile file(zem::saleJournalPath());
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    QDataStream out(&file);
    out << JournalVersion << mode << gPanChitCsOrg.Date << gPanChitCsOrg.ChtNo
        << zem::saleText(gPanChitCs, gPanGodsCs) << zem::recordText(gPanMoneyCs);
    return out.status() == QDataStream::Ok && file.commit();
}

bool readJournal(Journal &journal)
{
    QFile file(zem::saleJournalPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    quint32 version = 0;
    in >> version >> journal.mode >> journal.returnedDate >> journal.returnedNo >> journal.sale
        >> journal.moneySlip;
    return version == JournalVersion && in.status() == QDataStream::Ok;
}

void removeJournal()
{
    QFile::remove(zem::saleJournalPath());
}

// Every column of two rows alike (texts without their padding), but the ones skipped.
template<class Record>
bool sameColumns(const Record &a, const Record &b, std::initializer_list<const char *> skip = {})
{
    for (const zem::RecordField<Record> &field : zem::recordLayout<Record>().fields) {
        const bool skipped = std::any_of(skip.begin(), skip.end(),
            [&field](const char *name) { return qstrcmp(name, field.name) == 0; });
        if (field.joined || skipped)
            continue;
        const bool same = std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(a.*member)>;
                if constexpr (std::is_same_v<Value, QString>)
                    return StrTrim(a.*member) == StrTrim(b.*member);
                else
                    return a.*member == b.*member;
            },
            field.member);
        if (!same)
            return false;
    }
    return true;
}

// The journal's head as stored: on the local connection, and as the older-format row on
// the main one. Both read through the shared records, which the caller restores after.
bool storedLocally(const ChitHead &head, bool &found)
{
    PanChitCsClear();
    if (!DbPanChitRead(head.Year, head.Mon, head.Day, head.ChtNo))
        return false;
    // A repeat of the save made off-line meanwhile stored it with its own on-line mark.
    found = giPanChitCnt == 1 && sameColumns(gPanChitCs, head, {"OnLineChk"});
    return true;
}

// The journal's money slip as stored: locally under its number, and as the older-format
// row among the main database's money rows of the slip.
bool receiptStored(bool &local, bool &main)
{
    const PanMoneyCsRec money = gPanMoneyCs;
    PanMoneyCsClear();
    if (!DbPanMoneyRead(money.Year, money.Mon, money.Day, money.No, 0))
        return false;
    local = giPanMoneyCnt == 1 && sameColumns(gPanMoneyCs, money, {"OnLineChk"});
    if (local)
        return true;
    gPanMoneyCs = money;
    oldMoneyFill();
    QSqlQuery query;
    if (!zem::openSlip(query, 0, "PanMoney", QStringLiteral("Pmo"), money.Year, money.Mon,
            money.Day, money.ChtNo))
        return false;
    while (!main && query.next())
        main = ReadPanMoney(query) && sameColumns(gPanMoneyR, gPanMoneyW, {"PmoNo", "PmoJunsong"});
    return true;
}

bool storedOnMain(const ChitHead &head, qint32 hasMoney, bool &found)
{
    gPanChitCs = head;
    // The fill leaves the card columns a two-approval head has no value for.
    ClearPanChitInst();
    PanOldChitFill(hasMoney);
    ClearPanChit();
    if (!LoadPanChit(0, head.Year, head.Mon, head.Day, head.ChtNo))
        return false;
    found = sameColumns(gPanChitR, gPanChitW, {"PctJunsong"});
    return true;
}

// Puts the journal's sale back into the records the save writes from.
void restoreSale(const Journal &journal, ChitHead &head)
{
    PanChitCsClear();
    PanGodsCsClear();
    PanMoneyCsClear();
    zem::saleFromText(journal.sale, gPanChitCs, gPanGodsCs);
    zem::recordFromPieces(gPanMoneyCs, journal.moneySlip.split(u'}'));
    gPanChitCsOrg.Date = journal.returnedDate;
    gPanChitCsOrg.ChtNo = journal.returnedNo;
    head = gPanChitCs;
}

// The records a save writes from, put back when it goes out of scope: settling a journal
// loads the journal's sale into them.
struct KeptRecords
{
    const ChitHead head = gPanChitCs;
    const ChitLines lines = gPanGodsCs;
    const PanMoneyCsRec money = gPanMoneyCs;
    const ChitHead returned = gPanChitCsOrg;
    bool restore = true;

    ~KeptRecords()
    {
        if (!restore)
            return;
        gPanChitCs = head;
        gPanGodsCs = lines;
        gPanMoneyCs = money;
        gPanChitCsOrg = returned;
    }
    // The journal was written from these records by a save of that mode.
    bool journaled(qint32 mode) const
    {
        Journal journal;
        return QFile::exists(zem::saleJournalPath()) && readJournal(journal) && journal.mode == mode
            && journal.returnedDate == returned.Date && journal.returnedNo == returned.ChtNo
            && journal.sale == zem::saleText(head, lines)
            && journal.moneySlip == zem::recordText(money);
    }
};

// Settles a journal left by an earlier attempt, then begins the write on both connections
// under the on-line flag of now. done: the journal was this very save's (a repeat after a
// failed commit), which is now stored, and nothing is begun.
bool beginSave(qint32 mode, zem::BothTransaction &both, bool &done)
{
    done = false;
    // The usual case has no journal: no copy of the sale's records for it.
    if (QFile::exists(zem::saleJournalPath())) {
        const KeptRecords kept;
        const bool same = kept.journaled(mode);
        // Another sale's journal: the recovery slip now holds this payment's approvals.
        const zem::SaveRecovery result = settleJournal(same);
        if (result == zem::SaveRecovery::Failed)
            return false;
        done = same && result == zem::SaveRecovery::Finished;
        if (done)
            return true;
    }
    giSaveOnOffLine = OnOffLineSel;
    return both.begin() || failed();
}

// Commits both, main then local, when the on-line flag held (else rolls both back: false).
// Two databases cannot commit as one: with journaled, the journal lets the local side
// finish a save whose main commit went through when the local one did not.
bool commitJournaled(zem::BothTransaction &both, qint32 mode, bool journaled)
{
    const bool journal = journaled && !zem::mainSharesLocal();
    if (journal && !writeJournal(mode))
        return failed();
    if (zem::beforeOnLineCheck)
        zem::beforeOnLineCheck();
    if (OnOffLineSel != giSaveOnOffLine) {
        both.rollback();
        if (journal)
            removeJournal();
        return false;
    }
    if (both.commit()) {
        if (journal)
            removeJournal();
        return true;
    }
    // The main commit may have gone through: the journal tells, and finishes the save.
    if (journal) {
        // Finished: the records show the sale as now stored. Else kept for the repeat.
        KeptRecords kept;
        kept.restore = zem::finishInterruptedSave() != zem::SaveRecovery::Finished;
        if (!kept.restore)
            return true;
    }
    return failed();
}

} // namespace

QString zem::saleJournalPath()
{
    return PosCn.databaseName() + QStringLiteral(".salesave");
}

zem::SaveRecovery zem::finishInterruptedSave()
{
    return settleJournal(true);
}

namespace {

zem::SaveRecovery settleJournal(bool ownRecoverySlip)
{
    using zem::mainSharesLocal;
    using zem::saleJournalPath;
    using zem::SaveRecovery;
    if (!QFile::exists(saleJournalPath()))
        return SaveRecovery::None;
    if (OnOffLineSel != 1 || mainSharesLocal())
        return SaveRecovery::Pending;
    Journal journal;
    if (!readJournal(journal)) {
        // Written only once complete (atomic rename): an unreadable one was never used.
        removeJournal();
        return SaveRecovery::Dropped;
    }
    ChitHead head;
    restoreSale(journal, head);
    const qint32 hasMoney = gPanMoneyCs.Money.isZero() ? 0 : 1;
    const qint32 moneyNo = gPanMoneyCs.No;
    const bool receipt = journal.mode == CashReceipt;
    bool local = false;
    bool main = false;
    const bool read = receipt
        ? receiptStored(local, main)
        : storedLocally(head, local) && (local || storedOnMain(head, hasMoney, main));
    restoreSale(journal, head);
    if (!read) {
        failed();
        return SaveRecovery::Failed;
    }
    if (!local && main) {
        // Written again under the same numbers: the local side never kept them.
        QSqlDatabase db = PosCn;
        const auto rewrite = [&] {
            qint32 mark = 0;
            if (receipt)
                return writeLocalReceipt(mark) && gPanMoneyCs.No == moneyNo;
            return writeLocalSale(journal.mode, hasMoney, ownRecoverySlip)
                && gPanChitCs.ChtNo == head.ChtNo;
        };
        const bool written = db.transaction() && rewrite() && db.commit();
        if (!written) {
            db.rollback();
            failed();
            return SaveRecovery::Failed;
        }
    }
    removeJournal();
    return local || main ? SaveRecovery::Finished : SaveRecovery::Dropped;
}

} // namespace

bool PanSaleSave()
{
    // A journal left by an interrupted save is settled before a new one may be written;
    // when it was this sale's own (a repeated save), the sale is stored already.
    bool done = false;
    zem::BothTransaction both;
    if (!beginSave(giCashMode, both, done))
        return false;
    if (done)
        return true;
    const qint32 mode = giCashMode;
    const bool hasMoney = hasMoneySlip();
    gPanChitCs.OnLineChk = OnOffLineSel;
    gPanChitCs.DanNo3 = QString();
    gPanChitCs.MoneyBillDate = QString();
    gPanChitCs.MoneyBillNo = 0;
    gPanMoneyCs.OnLineChk = OnOffLineSel;
    const auto write
        = [&] { return writeLocalSale(mode, hasMoney) && writeMainSale(mode, hasMoney); };
    // A new slip takes the first number free on both databases; a rewrite keeps its own.
    if (!(mode == CreditRepayment ? write() : zem::writeUnderFreeSaleNumber(write)))
        return failed();
    return commitJournaled(both, mode, true);
}

bool PanMoneySave(const QString &, qint32)
{
    bool done = false;
    zem::BothTransaction both;
    if (!beginSave(CashReceipt, both, done))
        return false;
    if (done)
        return true;
    gPanMoneyCs.OnLineChk = OnOffLineSel;
    const bool hasMoney = hasMoneySlip();
    qint32 mark = 0;
    if (hasMoney && (!writeLocalReceipt(mark) || !PanOldMoneySave()))
        return failed();
    if (!PanOldBillMark(mark))
        return failed();
    // Without a money slip nothing local was written: no journal is needed.
    return commitJournaled(both, CashReceipt, hasMoney);
}

void PanMoneyTaxFit()
{
    PanMoneyCsRec &money = gPanMoneyCs;
    const Money parts = money.Tax + money.NTax + money.ZTax;
    if (money.Money.isZero() || money.Money == parts)
        return;
    // Same for a cancelled receipt: the ratio carries the sign of Money into every part.
    const Money ratio = CurDiv(money.Money, parts, 0);
    money.Tax = CurMul(money.Tax, ratio, 1);
    money.NTax = CurMul(money.NTax, ratio, 1);
    money.ZTax = CurMul(money.ZTax, ratio, 1);
    money.Tax += money.Money - (money.Tax + money.NTax + money.ZTax);
    money.Gum = CalcSupply(money.Tax);
    money.Buga = money.Tax - money.Gum;
}

bool PanOldMoneySave()
{
    oldMoneyFill();
    return InsertPanMoney(0);
}

bool ZeroChitSave(qint32 mode, qint32 a, qint32 b)
{
    QSqlDatabase local = PosCn;
    if (!local.transaction())
        return failed();
    bool written = DbZeroChitDelete();
    if (written && mode == 1) {
        gPanChitCsBak = gPanChitCs;
        ChitHead &head = gPanChitCs;
        head.Year = head.Mon = head.Day = 0;
        head.Date = QStringLiteral("00000000");
        head.ChtNo = 0;
        head.Junsong = giCashMode;
        head.WrtDate = gPanChitCsOrg.Date;
        head.OnLineChk = gPanChitCsOrg.ChtNo;
        head.Commit = 10 * a + b;
        const auto stampLines = [] {
            for (ChitLine &line : gPanGodsCs) {
                if (!line.GdsKey.isZero())
                    zem::stampLine(line, gPanChitCs, line.SeqNo);
            }
        };
        stampLines();
        written = DbPanChitInsert(1) && DbPanGodsInsert(1);
        gPanChitCs = gPanChitCsBak;
        stampLines();
    }
    if (written && local.commit())
        return true;
    local.rollback();
    return failed();
}

bool TerminateDepositSave()
{
    ClearTemDataInst();
    gTemDataW = gTemDataCs;
    gTemDataW.TemChtNo = 0;
    return InsertTemData();
}
