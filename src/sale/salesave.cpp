#include "sale/salesave.h"

#include "foundation/cardnumber.h"
#include "foundation/connections.h"
#include "foundation/notifier.h"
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

zem::SaveRecovery settleJournal(const QString &path, bool ownRecoverySlip);

constexpr qint32 CreditRepayment = -2;
constexpr qint32 Return = -1;
constexpr quint32 JournalVersion = 4;
// Older formats, still read: 3 named its sale by an identity (now skipped), 2 did not yet
// carry the granted card requests.
constexpr quint32 JournalVersionWithIdentity = 3;
constexpr quint32 JournalVersionWithoutAsks = 2;
// Journal mode of a cash receipt for a stored slip; a sale's mode is giCashMode.
constexpr qint32 CashReceipt = 100;

// A save that rewrites a stored slip instead of adding one.
bool isRewrite(qint32 mode)
{
    return mode == CreditRepayment || mode == CashReceipt;
}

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

// The journal's bytes for a save of that mode from those records. inDoubt: its main commit
// was cut off, so the main database may or may not hold it.
QByteArray journalBytes(qint32 mode, const SaleRecords &sale, bool inDoubt = false)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << JournalVersion << mode << sale.returnedDate << sale.returnedNo;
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
    out << zem::answeredAskNumbers() << inDoubt;
    return bytes;
}

// A journal read back: its own records, apart from the sale in progress.
struct Journal
{
    bool read = false;
    qint32 mode = 0;
    ChitHead head;
    std::unique_ptr<ChitLines> lines = std::make_unique<ChitLines>();
    PanMoneyCsRec money;
    QString returnedDate;
    qint32 returnedNo = 0;
    QList<qint32> answeredAsks; // the card requests whose answers this save stores
    // Completed although its main commit was cut off: found on neither side, it is kept as
    // an off-line save, never dropped.
    bool inDoubt = false;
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
bool keepJournalAside(QString &aside)
{
    int n = 1;
    while (QFile::exists(asideJournalPath(n)))
        ++n;
    aside = asideJournalPath(n);
    return QFile::rename(zem::saleJournalPath(), aside) && zem::syncFolder(aside);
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
    if (version != JournalVersion && version != JournalVersionWithIdentity
        && version != JournalVersionWithoutAsks)
        return false;
    in >> journal.mode;
    if (version == JournalVersionWithIdentity) {
        QByteArray identity;
        in >> identity;
    }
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
    if (version != JournalVersionWithoutAsks)
        in >> journal.answeredAsks;
    if (version == JournalVersion)
        in >> journal.inDoubt;
    journal.read = in.status() == QDataStream::Ok && in.atEnd();
    return journal.read;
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

// The money slip as the older-format row among the main database's money rows of its slip.
bool receiptStoredOnMain(const PanMoneyCsRec &money, bool &found)
{
    PanMoneyRec expected;
    oldMoneyFill(money, expected);
    zem::SqlRead read;
    if (!zem::openSlip(read, 0, "PanMoney", QStringLiteral("Pmo"), money.Year, money.Mon, money.Day,
            money.ChtNo))
        return false;
    PanMoneyRec row;
    while (!found && read.query().next())
        found = zem::loadRecord(row, read.query(), "")
            && sameColumns(row, expected, {"PmoNo", "PmoJunsong"});
    return true;
}

// The journal's money slip as stored: locally under its number, else on the main database.
bool receiptStored(const PanMoneyCsRec &money, bool &local, bool &main)
{
    PanMoneyCsRec stored;
    qint32 rows = 0;
    if (!zem::readMoneySlip(money.Year, money.Mon, money.Day, money.No, stored, rows))
        return false;
    local = rows == 1 && sameColumns(stored, money, {"OnLineChk"});
    return local || receiptStoredOnMain(money, main);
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

// The journal at its own path is that of the last save left between its commits. It owns
// the recovery slip, whose delete is part of its local write, until a later payment
// replaces that slip (ZeroChitSave) or a later save lends the path (beginSave).

// Settles the journals left by earlier saves, then begins the write on both connections
// under the on-line flag of now. The last one, when it cannot be settled yet, moves aside
// for this save's journal: lent, it goes back (restoreLentJournal) when this save stores
// nothing, since its recovery slip is still there. Those aside are settled when they can
// be; their numbers are held while this save goes on.
bool beginSave(zem::BothTransaction &both, QString &lent)
{
    using zem::SaveRecovery;
    lent.clear();
    if (QFile::exists(zem::saleJournalPath())) {
        const SaveRecovery result = settleJournal(zem::saleJournalPath(), true);
        if ((result == SaveRecovery::Pending || result == SaveRecovery::Failed)
            && !keepJournalAside(lent))
            return failed();
    }
    const QStringList aside = asideJournals();
    const QString mark = LastErrMark;
    for (const QString &path : aside) {
        // One that stays is settled by a later save or start: this save goes on, unmarked.
        if (path != lent && settleJournal(path, false) == SaveRecovery::Failed)
            qWarning("sale save: a journal kept aside could not be settled yet");
    }
    LastErrMark = mark;
    // Those settled are gone and read as nothing.
    holdAsideJournalNumbers(aside);
    giSaveOnOffLine = OnOffLineSel;
    return both.begin() || failed();
}

// This save stored nothing: the journal it was lent the path by takes it back.
void restoreLentJournal(const QString &lent)
{
    if (lent.isEmpty() || !QFile::exists(lent) || QFile::exists(zem::saleJournalPath()))
        return;
    if (!QFile::rename(lent, zem::saleJournalPath()) || !zem::syncFolder(zem::saleJournalPath()))
        qWarning("sale save: a journal lent its place could not be put back");
}

// Where a save whose commit failed stands.
enum class Outcome {
    NotStored, // nothing of it stands anywhere: it stays to be saved again
    Stored, // the main database holds it
    InDoubt, // the main commit was cut off and the main database cannot be asked
};

// Whether the main database holds the journal's save: false when it cannot be asked. The
// journal's records are the ones compared, texts as they are kept.
bool askMain(const Journal &journal, bool &found)
{
    found = false;
    if (journal.mode == CashReceipt)
        return receiptStoredOnMain(journal.money, found);
    return storedOnMain(journal.head, journal.money.Money.isZero() ? 0 : 1, found);
}

// Decided by the main database at the commit, never guessed later: the main commit went
// through, or was refused (asked: it holds the save or not), or was cut off and cannot be
// asked, when the till goes off-line as the heartbeat would.
Outcome failedCommitOutcome(const zem::BothTransaction &both)
{
    if (!both.mainCommitTried())
        return Outcome::NotStored;
    if (both.mainCommitted())
        return Outcome::Stored;
    Journal journal;
    if (!readJournal(zem::saleJournalPath(), journal))
        return Outcome::InDoubt;
    bool found = false;
    if (askMain(journal, found) || (CheckMainDb() == 0 && askMain(journal, found)))
        return found ? Outcome::Stored : Outcome::NotStored;
    return Outcome::InDoubt;
}

// Commits both, main then local, when the on-line flag held (else rolls both back: false).
// With journaled, a failed commit is decided by the main database: stored (or maybe, cut
// off) is true, the local side following through the journal now or at the next save,
// closing or start; only a save that stored nothing is false.
bool commitJournaled(zem::BothTransaction &both, qint32 mode, bool journaled)
{
    using zem::SaveRecovery;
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
    if (!journal)
        return failed();
    const Outcome outcome = failedCommitOutcome(both);
    if (outcome == Outcome::NotStored) {
        // A journal left would be settled as dropped: only its removal is lost.
        if (!saleJournal.remove())
            qWarning("sale save: the journal of a save that stored nothing stays");
        return failed();
    }
    // Cut off, it is completed all the same: its journal says so, and keeps it from ever
    // being dropped. Off-line now, the settle keeps it as an off-line save does.
    if (outcome == Outcome::InDoubt
        && !saleJournal.write(journalBytes(mode, saleInProgress(), true)))
        qWarning("sale save: the journal of a save in doubt could not be marked");
    const SaveRecovery settled = settleJournal(zem::saleJournalPath(), true);
    // Asked again, the main database holds nothing of it after all.
    if (settled == SaveRecovery::Dropped)
        return failed();
    if (settled == SaveRecovery::Failed) {
        qWarning("sale save: stored on the main database, its local copy is left to the journal");
        zem::CashierNotifier::post({zem::localCopyLaterText(), QStringLiteral("확인"),
            zem::CashierMessage::Warning, true});
    }
    return true;
}

// For the length of one write the till writes as off-line: the older-format rows go to the
// local database, marked unsent, where the transfer finds them.
class OffLineWrite
{
public:
    OffLineWrite()
        : m_main(MainCn)
        , m_line(OnOffLineSel)
    {
        MainCn = PosCn;
        OnOffLineSel = 2;
    }
    ~OffLineWrite()
    {
        MainCn = m_main;
        OnOffLineSel = m_line;
    }
    OffLineWrite(const OffLineWrite &) = delete;
    OffLineWrite &operator=(const OffLineWrite &) = delete;

private:
    QSqlDatabase m_main;
    qint32 m_line;
};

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
    // Its granted card requests are stored with it, whichever sale is being paid now.
    const auto dropAsks = [&journal] {
        return std::all_of(journal.answeredAsks.begin(), journal.answeredAsks.end(),
            [](qint32 no) { return zem::dropApprovalAsk(no); });
    };
    const auto write = [&] {
        qint32 mark = 0;
        const bool written = dropAsks()
            && (mode == CashReceipt
                    // The recovery slip goes with it, as when the save itself finished (not
                    // for a journal kept aside: it is another sale's).
                    ? writeLocalReceipt(sale, mark) && sale.money.No == moneyNo
                        && (!ownRecoverySlip || DbZeroChitDelete())
                        && (!olderCopy || (PanOldMoneySave() && PanOldBillMark(mark)))
                    : writeLocalSale(sale, mode, ownRecoverySlip, From::Journal)
                        && sale.head.ChtNo == chtNo
                        && (!olderCopy || writeMainSale(mode, hasMoney)));
        if (written)
            zem::reachSavePoint(zem::SavePoint::RecoveryWritten);
        return written;
    };
    if (db.transaction() && write() && db.commit())
        return true;
    db.rollback();
    return failed();
}

// The main side of a rewrite, written from its journal in a transaction of its own.
bool writeMainFromJournal(Journal &journal)
{
    const JournalInPlace inPlace(journal);
    const bool hasMoney = !gPanMoneyCs.Money.isZero();
    QSqlDatabase main = MainCn;
    const bool written = main.transaction()
        && (journal.mode == CashReceipt
                ? PanOldMoneySave() && PanOldBillMark(gPanMoneyCs.Money > Money() ? 1 : 0)
                : writeMainSale(journal.mode, hasMoney));
    if (written && main.commit())
        return true;
    main.rollback();
    return failed();
}

// Settles the journal at path. The main database tells whether the save reached it: the
// local side is finished or the journal dropped. Off-line it cannot be asked: the sale is
// kept here as an off-line save keeps it, under its own numbers, and its older-format
// rows wait for the transfer, which finds a copy that did reach the main database and
// does not send it twice; the journal stays until the main database can be asked.
zem::SaveRecovery settleJournal(const QString &path, bool ownRecoverySlip)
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
    const auto removed = [&path] {
        if (zem::removeJournalFile(path))
            return true;
        failed();
        return false;
    };
    const qint32 hasMoney = journal.money.Money.isZero() ? 0 : 1;
    const bool receipt = journal.mode == CashReceipt;
    const bool mainAsked = !mainSharesLocal();
    // A rewrite completed in doubt is looked for on the main database even where the local
    // side has it: the transfer carries no rewrite there.
    const bool mainToo = journal.inDoubt && isRewrite(journal.mode);
    bool local = false;
    bool main = false;
    const bool read = receipt
        ? receiptStored(journal.money, local, main)
            && (!local || !mainToo || !mainAsked || receiptStoredOnMain(journal.money, main))
        : storedLocally(journal.head, local)
            && ((local && !mainToo) || !mainAsked
                || storedOnMain(journal.head, hasMoney, main));
    if (!read) {
        failed();
        return SaveRecovery::Failed;
    }
    if (!mainAsked) {
        if (!local && !writeFromJournal(journal, ownRecoverySlip, true))
            return SaveRecovery::Failed;
        if (OnOffLineSel != 1)
            return SaveRecovery::Pending;
        // On-line with one database for both: stored there once and for all.
        return removed() ? SaveRecovery::Finished : SaveRecovery::Failed;
    }
    // A completed save whose main commit was cut off before it got there: a rewrite is
    // written there now, a new slip kept as an off-line save for the transfer to send.
    if (!main && journal.inDoubt) {
        if (isRewrite(journal.mode)) {
            if (!writeMainFromJournal(journal))
                return SaveRecovery::Failed;
            main = true;
        } else if (!local) {
            const OffLineWrite offLine;
            if (!writeFromJournal(journal, ownRecoverySlip, true))
                return SaveRecovery::Failed;
            local = true;
        }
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

zem::SaveRecovery zem::finishInterruptedSave(SaveRecovery *last)
{
    // The last save's journal owns the recovery slip; those kept aside are of earlier
    // sales, whose recovery slips are gone.
    const SaveRecovery own = settleJournal(saleJournalPath(), true);
    if (last)
        *last = own;
    SaveRecovery result = own;
    for (const QString &path : asideJournals())
        result = worse(result, settleJournal(path, false));
    return result;
}

QList<qint32> zem::saleJournalAsks()
{
    QList<qint32> asks;
    for (const QString &path : QStringList {saleJournalPath()} + asideJournals()) {
        Journal journal;
        if (readJournal(path, journal))
            asks += journal.answeredAsks;
    }
    return asks;
}

QString zem::localCopyLaterText()
{
    return QStringLiteral("* 메인 DB에 저장되었습니다 - 포스 DB 기록은 나중에 합니다 (포스 DB %1) !")
        .arg(localWriteCause());
}

QString zem::localCopyNotWrittenText()
{
    return QStringLiteral(
        "* 메인 DB에만 저장된 판매를 포스 DB에 기록하지 못했습니다 (포스 DB %1) - 다음 시작 때 다시 "
        "기록합니다 !")
        .arg(localWriteCause());
}

bool PanSaleSave()
{
    const auto released = qScopeGuard([] { zem::holdSaleNumbers({}, {}); });
    zem::BothTransaction both;
    QString lent;
    if (!beginSave(both, lent))
        return false;
    const qint32 mode = giCashMode;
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
    const bool stored = (mode == CreditRepayment ? write() : zem::writeUnderFreeSaleNumber(write))
        && commitJournaled(both, mode, true);
    if (!stored) {
        both.rollback();
        restoreLentJournal(lent);
        return failed();
    }
    return true;
}

bool PanMoneySave(const QString &, qint32)
{
    const auto released = qScopeGuard([] { zem::holdSaleNumbers({}, {}); });
    zem::BothTransaction both;
    QString lent;
    if (!beginSave(both, lent))
        return false;
    gPanMoneyCs.OnLineChk = OnOffLineSel;
    const bool hasMoney = !gPanMoneyCs.Money.isZero();
    qint32 mark = 0;
    SaleRecords sale = saleInProgress();
    // The receipt's approval request is spent with the money slip that stores its answer;
    // a recovery slip outside a payment is a stored sale's, whose journal this one takes over.
    const bool stored = (!hasMoney
                            || (writeLocalReceipt(sale, mark) && DbZeroChitDelete()
                                && PanOldMoneySave()))
        && PanOldBillMark(mark)
        // Without a money slip nothing local was written: no journal is needed.
        && commitJournaled(both, CashReceipt, hasMoney);
    if (!stored) {
        both.rollback();
        restoreLentJournal(lent);
        return failed();
    }
    return true;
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
    // A stored sale whose local copy is left to its journal owns the recovery slip there:
    // settled first when it can be, else it gives the slip up once this write replaces it.
    if (QFile::exists(zem::saleJournalPath()))
        settleJournal(zem::saleJournalPath(), true);
    const bool journalLeft = QFile::exists(zem::saleJournalPath());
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
    if (written && local.commit()) {
        QString aside;
        if (journalLeft && !keepJournalAside(aside))
            qWarning("recovery slip: a sale journal could not be moved aside");
        return true;
    }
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
