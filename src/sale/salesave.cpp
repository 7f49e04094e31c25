#include "sale/salesave.h"

#include "foundation/cardnumber.h"
#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "records/panchit.h"
#include "records/panmoney.h"
#include "records/recordsql.h"
#include "records/salestables.h"
#include "records/temdatawriter.h"
#include "sale/chitbuild.h"
#include "sale/oldformatcopy.h"
#include "sale/salenumbering.h"
#include "sale/saleslots.h"
#include "sale/savehooks.h"
#include "sale/writejournal.h"
#include "store/approvalasks.h"
#include "store/chitwrite.h"
#include "store/slippurge.h"
#include "store/slipreaders.h"
#include "store/slipwrite.h"
#include "store/sliprecords.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct Journal;
zem::SaveRecovery settleJournal(
    const QString &path, bool ownRecoverySlip, Journal *settled = nullptr);

constexpr qint32 CreditRepayment = -2;
constexpr qint32 Return = -1;
constexpr qint32 NewSale = 0;
constexpr quint32 JournalVersion = 3;
// The format before the sale's identity was kept: still read, never written.
constexpr quint32 JournalVersionWithoutIdentity = 2;
// Journal mode of a cash receipt for a stored slip; a sale's mode is giCashMode.
constexpr qint32 CashReceipt = 100;

bool failed()
{
    LastErrMark = QStringLiteral("?");
    return false;
}

// The records one save writes from: the sale in progress, or a journal's own copy of it.
struct SaleRecords
{
    ChitHead &head;
    ChitLines &lines;
    PanMoneyCsRec &money;
    // The slip a return returns (gPanChitCsOrg).
    QString returnedDate;
    qint32 returnedNo = 0;

    bool hasMoney() const { return !money.Money.isZero(); }
};

SaleRecords saleInProgress()
{
    return {gPanChitCs, gPanGodsCs, gPanMoneyCs, gPanChitCsOrg.Date, gPanChitCsOrg.ChtNo};
}

// The money slip takes the sale's date, number and parties.
void moneySlipFromHead(const ChitHead &head, PanMoneyCsRec &money)
{
    zem::copyHeadFields(head, money);
    money.No = 0;
    money.ChtDate = head.Date;
}

void fitTaxSplit(PanMoneyCsRec &money)
{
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

// Numbers and stores the money slip locally; the head learns its identification text.
bool storeMoneySlip(SaleRecords &sale)
{
    moneySlipFromHead(sale.head, sale.money);
    fitTaxSplit(sale.money);
    if (!zem::insertMoneySlip(sale.money))
        return false;
    sale.head.DanNo3 = StrLeft(zem::maskCardNumber(sale.money.CardNo), 15);
    return true;
}

// Where the records of a write come from: a journal's head already carries the POS and
// cashier of its save, whoever is logged on when it is settled.
enum class From { SaleInProgress, Journal };

// Everything the sale writes on the local connection. Run again from the journal after
// an interrupted save, so it only depends on the records and the mode.
bool writeLocalSale(
    SaleRecords &sale, qint32 mode, bool dropRecoverySlip = true, From from = From::SaleInProgress)
{
    ChitHead &head = sale.head;
    PanMoneyCsRec &money = sale.money;
    const bool hasMoney = sale.hasMoney();
    if (hasMoney) {
        if (!storeMoneySlip(sale))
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
    if (from == From::SaleInProgress) {
        head.PosNo = giSetPosNo;
        head.PsnKey = LogPsnKey;
    }
    head.Sss3 = 0;
    if (mode == CreditRepayment) {
        head.Sss10 = 1;
        if (!zem::rewriteSaleHead(head))
            return false;
    } else {
        if (!zem::insertSaleHead(head, 0) || !zem::insertSaleLines(sale.lines, head.ChtNo, 0))
            return false;
        if (hasMoney) {
            if (!DbPanMoneyChitLink(money.Date, money.No, head.Date, head.ChtNo))
                return false;
            money.ChtDate = head.Date;
            money.ChtNo = head.ChtNo;
        }
    }
    if (mode == Return) {
        if (!DbPanChitCrossLink(head.Date, head.ChtNo, sale.returnedDate, sale.returnedNo)
            || !DbPanChitCrossLink(sale.returnedDate, sale.returnedNo, head.Date, head.ChtNo))
            return false;
        head.Sss6 = sale.returnedNo;
        head.Sss7 = StrToLng(sale.returnedDate);
    }
    // The approvals are spent with the save: the recovery slip goes in the same commit.
    return !dropRecoverySlip || DbZeroChitDelete();
}

// The local part of a cash receipt for the stored slip: the money slip and the slip's
// bill mark. Run again from the journal like writeLocalSale.
bool writeLocalReceipt(SaleRecords &sale, qint32 &mark)
{
    ChitHead &head = sale.head;
    const PanMoneyCsRec &money = sale.money;
    if (!storeMoneySlip(sale))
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

// The older-format PanMoney row of a money slip (left as it is when its Money is 0).
void oldMoneyFill(const PanMoneyCsRec &money, PanMoneyRec &row)
{
    if (money.Money.isZero())
        return;
    zem::copyHeadFields(money, row);
    row.PmoNo = 0;
    row.PmoHab = money.Money;
    row.PmoTax = money.Tax + money.ZTax;
    row.PmoGum = money.Gum + money.ZTax;
    row.PmoCardNo = StrLeftB(money.CardNo, 40);
    row.PmoCmitNo = StrLeftB(money.CmitNo, 10);
    row.PmoCmitDate = StrLeftB(money.CmitDate, 10);
    row.PmoJunsong = OnOffLineSel == 1 ? 1 : 0;
}

// --- The journal of a save between its two commits ---------------------------------
//
// Every field with its own type, texts exactly as they are (card numbers masked, as
// everywhere they are kept): the recovery compares them with the stored rows.

// What a journal names its save by, so that a repeat finds its own although a new checkout
// rebuilds the head: a new sale by the identity it keeps until stored; a return by the slip
// it returns and a credit repayment by the slip it pays, each done once; a cash receipt by
// its slip and its approval (the receipt is filled afresh for each try).
bool namedBySaleInProgress(qint32 mode)
{
    return mode != Return && mode != CreditRepayment && mode != CashReceipt;
}

QByteArray journalIdentity(qint32 mode, const SaleRecords &sale)
{
    if (namedBySaleInProgress(mode))
        return zem::saleIdentity();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    if (mode == Return)
        out << sale.returnedDate << sale.returnedNo;
    else
        out << sale.head.Date << sale.head.ChtNo;
    if (mode == CashReceipt)
        out << sale.money.Money.raw() << sale.money.CmitNo << sale.money.CmitDate;
    return bytes;
}

// The journal's bytes for a save of that mode from those records.
QByteArray journalBytes(qint32 mode, const SaleRecords &sale)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << JournalVersion << mode << journalIdentity(mode, sale) << sale.returnedDate
        << sale.returnedNo;
    zem::writeJournalRecord(out, sale.head);
    qint32 used = 0;
    for (qint32 slot = 1; slot <= ChitLineSlots; ++slot)
        used += sale.lines[size_t(slot)].GdsKey.isZero() ? 0 : 1;
    out << used;
    for (qint32 slot = 1; slot <= ChitLineSlots; ++slot) {
        if (sale.lines[size_t(slot)].GdsKey.isZero())
            continue;
        out << slot;
        zem::writeJournalRecord(out, sale.lines[size_t(slot)]);
    }
    zem::writeJournalRecord(out, sale.money);
    out << zem::answeredAskNumbers();
    return bytes;
}

// A journal read back: its own records, apart from the sale in progress.
struct Journal
{
    bool read = false;
    qint32 mode = 0;
    QByteArray identity; // empty in the older format
    ChitHead head;
    std::unique_ptr<ChitLines> lines = std::make_unique<ChitLines>();
    PanMoneyCsRec money;
    QString returnedDate;
    qint32 returnedNo = 0;
    QList<qint32> answeredAsks; // the card requests whose answers this save stores
};

const zem::WriteJournal saleJournal(".salesave");

// A journal kept aside while a later save goes on: "<journal>-<n>".
QString asideJournalPath(int n)
{
    return zem::saleJournalPath() + QLatin1Char('-') + QString::number(n);
}

// The journals kept aside, oldest first.
QStringList asideJournals()
{
    const QFileInfo journal(zem::saleJournalPath());
    const QString prefix = journal.fileName() + QLatin1Char('-');
    std::vector<int> numbers;
    for (const QString &name :
        QDir(journal.absolutePath()).entryList({prefix + QLatin1Char('*')}, QDir::Files)) {
        bool isNumber = false;
        const int n = name.mid(prefix.size()).toInt(&isNumber);
        if (isNumber && n > 0)
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    QStringList paths;
    for (int n : numbers)
        paths << asideJournalPath(n);
    return paths;
}

// Moves the journal of an earlier sale that cannot be settled yet out of the way of the
// save now beginning, which writes its own.
bool keepJournalAside()
{
    int n = 1;
    while (QFile::exists(asideJournalPath(n)))
        ++n;
    return QFile::rename(zem::saleJournalPath(), asideJournalPath(n))
        && zem::syncFolder(asideJournalPath(n));
}

bool readJournal(const QString &path, Journal &journal)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QDataStream in(bytes);
    quint32 version = 0;
    in >> version;
    if (version != JournalVersion && version != JournalVersionWithoutIdentity)
        return false;
    in >> journal.mode;
    if (version == JournalVersion)
        in >> journal.identity;
    in >> journal.returnedDate >> journal.returnedNo;
    zem::readJournalRecord(in, journal.head);
    qint32 used = 0;
    in >> used;
    for (qint32 line = 0; line < used && in.status() == QDataStream::Ok; ++line) {
        qint32 slot = 0;
        in >> slot;
        if (slot < 1 || slot > ChitLineSlots)
            return false;
        zem::readJournalRecord(in, (*journal.lines)[size_t(slot)]);
    }
    zem::readJournalRecord(in, journal.money);
    if (version == JournalVersion)
        in >> journal.answeredAsks;
    journal.read = in.status() == QDataStream::Ok && in.atEnd();
    return journal.read;
}

// The journal was written by a save of that mode of the sale in progress, however often
// it was checked out since.
bool journalIsOf(qint32 mode)
{
    Journal journal;
    return readJournal(zem::saleJournalPath(), journal) && journal.mode == mode
        && !journal.identity.isEmpty()
        && journal.identity == journalIdentity(mode, saleInProgress());
}

// What survives a new checkout of the sale: its lines (goods, quantity, amount) and total.
bool sameSale(const ChitHead &head, const ChitLines &lines, const Journal &journal)
{
    if (head.Hab != journal.head.Hab)
        return false;
    for (qint32 slot = 1; slot <= ChitLineSlots; ++slot) {
        const ChitLine &a = lines[size_t(slot)];
        const ChitLine &b = (*journal.lines)[size_t(slot)];
        if (a.GdsKey != b.GdsKey || a.Su != b.Su || a.Hab != b.Hab)
            return false;
    }
    return true;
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

// The journal's head as stored on the local connection.
bool storedLocally(const ChitHead &head, bool &found)
{
    ChitHead stored;
    qint32 rows = 0;
    if (!zem::readSaleHead(head.Year, head.Mon, head.Day, head.ChtNo, stored, rows))
        return false;
    // A repeat of the save made off-line meanwhile stored it with its own on-line mark.
    found = rows == 1 && sameColumns(stored, head, {"OnLineChk"});
    return true;
}

// The journal's money slip as stored: locally under its number, and as the older-format
// row among the main database's money rows of the slip.
bool receiptStored(const PanMoneyCsRec &money, bool &local, bool &main)
{
    PanMoneyCsRec stored;
    qint32 rows = 0;
    if (!zem::readMoneySlip(money.Year, money.Mon, money.Day, money.No, stored, rows))
        return false;
    local = rows == 1 && sameColumns(stored, money, {"OnLineChk"});
    if (local)
        return true;
    PanMoneyRec expected;
    oldMoneyFill(money, expected);
    zem::SqlRead read;
    if (!zem::openSlip(read, 0, "PanMoney", QStringLiteral("Pmo"), money.Year, money.Mon, money.Day,
            money.ChtNo))
        return false;
    PanMoneyRec row;
    while (!main && read.query().next())
        main = zem::loadRecord(row, read.query(), "")
            && sameColumns(row, expected, {"PmoNo", "PmoJunsong"});
    return true;
}

// The journal's head as the older-format row on the main connection.
bool storedOnMain(const ChitHead &head, qint32 hasMoney, bool &found)
{
    PanChitRec expected;
    zem::oldChitFill(expected, head, hasMoney);
    zem::SqlRead read;
    if (!zem::openSlip(
            read, 0, "PanChit", QStringLiteral("Pct"), head.Year, head.Mon, head.Day, head.ChtNo))
        return false;
    PanChitRec row;
    while (!found && read.query().next())
        found
            = zem::loadRecord(row, read.query(), "") && sameColumns(row, expected, {"PctJunsong"});
    return true;
}

// The numbers of the journals kept aside stay theirs while a save goes on beside them.
void holdAsideJournalNumbers(const QStringList &paths)
{
    QList<zem::SlipKey> sales;
    QList<zem::SlipKey> money;
    for (const QString &path : paths) {
        Journal journal;
        if (!readJournal(path, journal))
            continue;
        if (journal.mode != CashReceipt)
            sales << zem::SlipKey(journal.head.Year, journal.head.Mon, journal.head.Day,
                journal.head.ChtNo);
        if (!journal.money.Money.isZero())
            money << zem::SlipKey(
                journal.money.Year, journal.money.Mon, journal.money.Day, journal.money.No);
    }
    zem::holdSaleNumbers(sales, money);
}

// Settles the journal left by this very save (a repeat after a failed commit). stored: the
// sale is stored, here or on both, and the sale in progress now holds its records as stored,
// which the receipt and the log show; it is not written again. False when refused while
// that cannot be told: the journal stays.
bool settleOwnJournal(bool &stored)
{
    using zem::SaveRecovery;
    Journal left;
    const SaveRecovery result = settleJournal(zem::saleJournalPath(), true, &left);
    stored = false;
    if (result == SaveRecovery::Failed)
        return false;
    if (result != SaveRecovery::Finished && result != SaveRecovery::Pending)
        return true;
    if (!left.read)
        return failed();
    gPanChitCs = left.head;
    gPanGodsCs = *left.lines;
    gPanMoneyCs = left.money;
    stored = true;
    return true;
}

// Settles the journals left by earlier attempts, then begins the write on both connections
// under the on-line flag of now. done: the journal was this very save's (a repeat after a
// failed commit), which is now stored, and nothing is begun. Another sale's journal that
// cannot be settled yet is kept aside, its numbers held, and this save goes on.
bool beginSave(qint32 mode, zem::BothTransaction &both, bool &done)
{
    using zem::SaveRecovery;
    done = false;
    if (QFile::exists(zem::saleJournalPath())) {
        if (journalIsOf(mode)) {
            if (!settleOwnJournal(done))
                return false;
            if (done)
                return true;
        } else {
            // Another sale's journal: the recovery slip now holds this payment's approvals.
            const SaveRecovery result = settleJournal(zem::saleJournalPath(), false);
            if ((result == SaveRecovery::Pending || result == SaveRecovery::Failed)
                && !keepJournalAside())
                return failed();
        }
    }
    const QStringList aside = asideJournals();
    const QString mark = LastErrMark;
    for (const QString &path : aside) {
        // One that stays is settled by a later save or start: this save goes on, unmarked.
        if (settleJournal(path, false) == SaveRecovery::Failed)
            qWarning("sale save: a journal kept aside could not be settled yet");
    }
    LastErrMark = mark;
    // Those settled are gone and read as nothing.
    holdAsideJournalNumbers(aside);
    giSaveOnOffLine = OnOffLineSel;
    return both.begin() || failed();
}

// Commits both, main then local, when the on-line flag held (else rolls both back: false).
// With journaled, the journal lets the local side finish a save whose main commit went
// through when the local one did not.
bool commitJournaled(zem::BothTransaction &both, qint32 mode, bool journaled)
{
    const bool journal = journaled && !zem::mainSharesLocal();
    switch (zem::commitJournaled(both, giSaveOnOffLine, saleJournal,
        journal ? journalBytes(mode, saleInProgress()) : QByteArray(), zem::beforeOnLineCheck)) {
    case zem::JournaledCommit::Committed:
        return true;
    case zem::JournaledCommit::OnLineChanged:
        return false;
    case zem::JournaledCommit::Failed:
        break;
    }
    both.rollback();
    // The main commit may have gone through: the journal tells, and finishes the save,
    // which stores the very records of the sale in progress.
    if (journal
        && settleJournal(zem::saleJournalPath(), true) == zem::SaveRecovery::Finished)
        return true;
    return failed();
}

// The older-format writers read the sale in progress: a journal's records take its place
// while they write, and give it back after.
class JournalInPlace
{
public:
    explicit JournalInPlace(Journal &journal)
        : m_journal(journal)
    {
        swapRecords();
    }
    ~JournalInPlace() { swapRecords(); }
    JournalInPlace(const JournalInPlace &) = delete;
    JournalInPlace &operator=(const JournalInPlace &) = delete;

private:
    void swapRecords()
    {
        std::swap(gPanChitCs, m_journal.head);
        std::swap(gPanGodsCs, *m_journal.lines);
        std::swap(gPanMoneyCs, m_journal.money);
    }
    Journal &m_journal;
};

// Writes the journal's save again under its own numbers, in one transaction: the local
// rows, and with olderCopy the older-format ones too (off-line, where they wait in the
// local database for the transfer).
bool writeFromJournal(Journal &journal, bool ownRecoverySlip, bool olderCopy)
{
    const qint32 chtNo = journal.head.ChtNo;
    const qint32 moneyNo = journal.money.No;
    const qint32 mode = journal.mode;
    const JournalInPlace inPlace(journal);
    // After a restart the payment's granted requests are known only from its journal.
    if (ownRecoverySlip) {
        for (const qint32 no : std::as_const(journal.answeredAsks))
            zem::noteAnsweredAsk(no);
    }
    SaleRecords sale {gPanChitCs, gPanGodsCs, gPanMoneyCs, journal.returnedDate,
        journal.returnedNo};
    const bool hasMoney = sale.hasMoney();
    QSqlDatabase db = PosCn;
    const auto write = [&] {
        qint32 mark = 0;
        const bool written = mode == CashReceipt
            // The receipt's approval request goes with it, as when the save itself finished
            // (not for a journal kept aside: the requests now kept are another sale's).
            ? writeLocalReceipt(sale, mark) && sale.money.No == moneyNo
                && (!ownRecoverySlip || zem::dropApprovalAsks())
                && (!olderCopy || (PanOldMoneySave() && PanOldBillMark(mark)))
            : writeLocalSale(sale, mode, ownRecoverySlip, From::Journal)
                && sale.head.ChtNo == chtNo && (!olderCopy || writeMainSale(mode, hasMoney));
        if (written)
            zem::reachSavePoint(zem::SavePoint::RecoveryWritten);
        return written;
    };
    if (db.transaction() && write() && db.commit())
        return true;
    db.rollback();
    return failed();
}

// Settles the journal at path. The main database tells whether the save reached it: the
// local side is finished or the journal dropped. Off-line it cannot be asked: the sale is
// kept here as an off-line save keeps it, under its own numbers, and its older-format
// rows wait for the transfer, which finds a copy that did reach the main database and
// does not send it twice; the journal stays until the main database can be asked.
// settled, when given, takes the journal's records as stored.
zem::SaveRecovery settleJournal(const QString &path, bool ownRecoverySlip, Journal *settled)
{
    using zem::mainSharesLocal;
    using zem::SaveRecovery;
    if (!QFile::exists(path))
        return SaveRecovery::None;
    // Going off-line right now: the main connection is neither the main database nor this one.
    if (OnOffLineSel != 1 && !mainSharesLocal())
        return SaveRecovery::Pending;
    Journal journal;
    if (!readJournal(path, journal)) {
        if (zem::keepUnreadJournal(path))
            return SaveRecovery::Unreadable;
        failed();
        return SaveRecovery::Failed;
    }
    const auto removed = [&path, &journal, settled] {
        if (settled)
            *settled = std::move(journal);
        if (zem::removeJournalFile(path))
            return true;
        failed();
        return false;
    };
    const qint32 hasMoney = journal.money.Money.isZero() ? 0 : 1;
    const bool receipt = journal.mode == CashReceipt;
    const bool mainAsked = !mainSharesLocal();
    bool local = false;
    bool main = false;
    const bool read = receipt
        ? receiptStored(journal.money, local, main)
        : storedLocally(journal.head, local)
            && (local || !mainAsked || storedOnMain(journal.head, hasMoney, main));
    if (!read) {
        failed();
        return SaveRecovery::Failed;
    }
    if (!mainAsked) {
        if (!local && !writeFromJournal(journal, ownRecoverySlip, true))
            return SaveRecovery::Failed;
        if (OnOffLineSel != 1) {
            if (settled)
                *settled = std::move(journal);
            return SaveRecovery::Pending;
        }
        // On-line with one database for both: stored there once and for all.
        return removed() ? SaveRecovery::Finished : SaveRecovery::Failed;
    }
    // Written again under the same numbers: the local side never kept them.
    if (!local && main && !writeFromJournal(journal, ownRecoverySlip, false))
        return SaveRecovery::Failed;
    if (!removed())
        return SaveRecovery::Failed;
    return local || main ? SaveRecovery::Finished : SaveRecovery::Dropped;
}

// The worse of two outcomes for the caller: a journal left beats one settled.
zem::SaveRecovery worse(zem::SaveRecovery a, zem::SaveRecovery b)
{
    using zem::SaveRecovery;
    const auto rank = [](SaveRecovery r) {
        switch (r) {
        case SaveRecovery::None:
            return 0;
        case SaveRecovery::Dropped:
            return 1;
        case SaveRecovery::Finished:
            return 2;
        case SaveRecovery::Unreadable:
            return 3;
        case SaveRecovery::Pending:
            return 4;
        case SaveRecovery::Failed:
            return 5;
        }
        return 5;
    };
    return rank(a) >= rank(b) ? a : b;
}

} // namespace

QString zem::saleJournalPath()
{
    return saleJournal.path();
}

zem::SaveRecovery zem::finishInterruptedSave()
{
    // The last save's journal may hold the recovery slip's sale; those kept aside are of
    // earlier sales, whose recovery slips are gone.
    SaveRecovery result = settleJournal(saleJournalPath(), true);
    for (const QString &path : asideJournals())
        result = worse(result, settleJournal(path, false));
    return result;
}

void zem::adoptRecoveredSaleJournal(qint32 mode)
{
    Journal journal;
    if (!namedBySaleInProgress(mode) || !readJournal(saleJournalPath(), journal)
        || journal.mode != mode || journal.identity.isEmpty()
        || !sameSale(gPanChitCs, gPanGodsCs, journal))
        return;
    adoptSaleIdentity(journal.identity);
}

bool zem::finishOwnSave(qint32 mode, bool &stored)
{
    stored = false;
    if (!QFile::exists(saleJournalPath()) || !journalIsOf(mode))
        return true;
    if (!settleOwnJournal(stored))
        return false;
    if (stored && mode == NewSale)
        forgetSaleIdentity();
    return true;
}

bool PanSaleSave()
{
    // A journal left by an interrupted save is settled before a new one may be written;
    // when it was this sale's own (a repeated save), the sale is stored already.
    bool done = false;
    const auto released = qScopeGuard([] { zem::holdSaleNumbers({}, {}); });
    zem::BothTransaction both;
    if (!beginSave(giCashMode, both, done))
        return false;
    const qint32 mode = giCashMode;
    // Stored: the lines still on the screen are no longer this sale.
    const auto stored = [mode] {
        if (namedBySaleInProgress(mode))
            zem::forgetSaleIdentity();
        return true;
    };
    if (done)
        return stored();
    const bool hasMoney = !gPanMoneyCs.Money.isZero();
    gPanChitCs.OnLineChk = OnOffLineSel;
    gPanChitCs.DanNo3 = QString();
    gPanChitCs.MoneyBillDate = QString();
    gPanChitCs.MoneyBillNo = 0;
    gPanMoneyCs.OnLineChk = OnOffLineSel;
    SaleRecords sale = saleInProgress();
    const auto write
        = [&] { return writeLocalSale(sale, mode) && writeMainSale(mode, hasMoney); };
    // A new slip takes the first number free on both databases; a rewrite keeps its own.
    if (!(mode == CreditRepayment ? write() : zem::writeUnderFreeSaleNumber(write)))
        return failed();
    return commitJournaled(both, mode, true) && stored();
}

bool PanMoneySave(const QString &, qint32)
{
    bool done = false;
    const auto released = qScopeGuard([] { zem::holdSaleNumbers({}, {}); });
    zem::BothTransaction both;
    if (!beginSave(CashReceipt, both, done))
        return false;
    if (done)
        return true;
    gPanMoneyCs.OnLineChk = OnOffLineSel;
    const bool hasMoney = !gPanMoneyCs.Money.isZero();
    qint32 mark = 0;
    SaleRecords sale = saleInProgress();
    // The receipt's approval request is spent with the money slip that stores its answer.
    if (hasMoney
        && (!writeLocalReceipt(sale, mark) || !zem::dropApprovalAsks() || !PanOldMoneySave()))
        return failed();
    if (!PanOldBillMark(mark))
        return failed();
    // Without a money slip nothing local was written: no journal is needed.
    return commitJournaled(both, CashReceipt, hasMoney);
}

void PanMoneyTaxFit()
{
    fitTaxSplit(gPanMoneyCs);
}

bool PanOldMoneySave()
{
    ClearPanMoneyInst();
    oldMoneyFill(gPanMoneyCs, gPanMoneyW);
    return InsertPanMoney(0);
}

namespace {

// A cash receipt approved during the payment stays with the recovery slip as money slip 0
// of date 0, so an interruption loses it no more than a card approval.
bool recoveryMoneyInsert()
{
    if (gPanMoneyCs.Money.isZero())
        return true;
    PanMoneyCsRec money = gPanMoneyCs;
    money.Year = money.Mon = money.Day = 0;
    money.Date = QStringLiteral("00000000");
    money.No = 0;
    money.ChtNo = 0;
    return zem::insertStoreRow(PosCn, QStringLiteral("PanMoneyCs"), money);
}

} // namespace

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
        written = DbPanChitInsert(1) && DbPanGodsInsert(1) && recoveryMoneyInsert();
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
