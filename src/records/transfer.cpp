#include "records/transfer.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/bulkcopy.h"
#include "records/customers.h"
#include "records/panchit.h"
#include "records/panchitwriter.h"
#include "records/panmoney.h"
#include "records/poslogs.h"
#include "records/salestables.h"
#include "records/sentrecord.h"
#include "records/setaside.h"
#include "records/temdatawriter.h"
#include "schema/catalogue.h"
#include "schema/createtables.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

using zem::transferProgress;

void showTable(const QString &table)
{
    gsDataRecTable = table;
    if (transferProgress.showTable)
        transferProgress.showTable(table);
}

void yieldToEvents()
{
    if (transferProgress.yield)
        transferProgress.yield();
}

bool refused(const QString &why)
{
    return zem::reported(QSqlError(QStringLiteral("transfer"), why, QSqlError::UnknownError));
}

// " Where a=? And b=? " over the columns.
QString allEqual(const QStringList &columns)
{
    return QLatin1String(" Where   ") + columns.join(QLatin1String("=? And "))
        + QLatin1String("=? ");
}

template<class Record> QVariantList valuesOf(const Record &row, const QStringList &columns)
{
    const QStringList all = zem::recordColumns<Record>();
    const QVariantList values = zem::recordValues(row);
    QVariantList picked;
    for (const QString &column : columns) {
        Q_ASSERT(all.contains(column)); // a missing column would bind NULL and match nothing
        picked << values.value(all.indexOf(column));
    }
    return picked;
}

// ---- Sending -------------------------------------------------------------------------

struct FamilyTable
{
    const char *name;
    const char *prefix;
};

// One family of rows written off-line; columns are named by their words after the prefix.
struct Family
{
    QList<FamilyTable> tables; // the head table first; a sent row leaves each of them
    QString unsent; // local test of a waiting row
    const char *order;
    QString number; // the column the main database numbers the row by
    QStringList keys; // the columns of the local delete
    zem::SentKind kind;

    const char *head() const { return tables.first().name; }
};

// The columns of table prefix + each of the space-separated words.
QStringList columns(const char *prefix, const char *words)
{
    QStringList named;
    for (const QString &word : QString::fromLatin1(words).split(u' '))
        named << QLatin1String(prefix) + word;
    return named;
}

Family family(const QList<FamilyTable> &tables, zem::SentKind kind, const char *order,
    const char *number, const char *keys)
{
    const char *prefix = tables.first().prefix;
    return {tables, zem::waitingTest(tables.first().name), order,
        QLatin1String(prefix) + QLatin1String(number), columns(prefix, keys), kind};
}

const Family &panChitFamily()
{
    static const Family slips
        = family({{"PanChit", "Pct"}, {"PanGods", "Pcg"}, {"PanList", "Pcl"}, {"PanCard", "Pcd"}},
            zem::SentKind::Slip, "PctYear, PctMon, PctDay, PctChtNo",
            "ChtNo", "Year Mon Day ChtNo");
    return slips;
}

const Family &panMoneyFamily()
{
    static const Family money = family({{"PanMoney", "Pmo"}},
        zem::SentKind::Money, "PmoYear, PmoMon, PmoDay, PmoNo", "No",
        "Year Mon Day No");
    return money;
}

const Family &dlvChitFamily()
{
    static const Family deliveries = family({{"DlvChit", "Dlv"}},
        zem::SentKind::Delivery, "DlvYear, DlvMon, DlvDay, DlvNo", "No",
        "Year Mon Day No");
    return deliveries;
}

const Family &posLogsFamily()
{
    static const Family actions = family({{"PosLogs", "Plg"}}, zem::SentKind::Action,
        "PlgYear, PlgMon, PlgDay, PlgChtNo, PlgTime, PlgNo, PlgSeq", "Seq",
        "Year Mon Day ChtNo Time No Seq");
    return actions;
}

const Family &temDataFamily()
{
    static const Family closings = family({{"TemData", "Tem"}},
        zem::SentKind::Closing, "TemYear, TemMon, TemDay, TemChtNo", "ChtNo",
        "Year Mon Day ChtNo");
    return closings;
}

// The identity of a family's row (t) in the statement of waitingFrom.
QString identityOf(const Family &family)
{
    return family.kind == zem::SentKind::Slip ? QStringLiteral("i.SidId")
                                              : QStringLiteral("o.OidId");
}

// " From <head> t ... Where ": the family's waiting rows with their identities, but those
// set aside.
QString waitingFrom(const Family &family)
{
    const QString head = QLatin1String(family.head());
    const QString join = family.kind == zem::SentKind::Slip
        ? QStringLiteral(" Left Join SlipIdCs i On i.SidYear=t.PctYear "
                         "       And i.SidMon=t.PctMon And i.SidDay=t.PctDay "
                         "       And i.SidChtNo=t.PctChtNo ")
        : QStringLiteral(" Left Join OutIdCs o On o.OidTable='%1' "
                         "       And o.OidRow=t.rowid ")
              .arg(head);
    return QStringLiteral(" From %1 t %2 Where %3 And %4")
        .arg(head, join, family.unsent, zem::notSetAside(identityOf(family)));
}

// The waiting rows of a family, read into records in the family's order, each with its
// identity. The walk runs over this copy, so the local deletes never touch a result still
// being read.
template<class Record>
bool waitingRows(const Family &family, Record &readSet, bool (*readRow)(const QSqlQuery &),
    QList<Record> &rows, QStringList &ids, qint32 batchRows)
{
    const QString head = QLatin1String(family.head());
    gsDataRecSql = QStringLiteral(" Select  t.*, %1 As SendId %2 Order By %3")
                       .arg(identityOf(family), waitingFrom(family), QLatin1String(family.order));
    if (batchRows > 0)
        gsDataRecSql += QLatin1String(" LIMIT ") + QString::number(batchRows);
    zem::SqlRead read;
    if (!zem::marked(read.run(PosCn, gsDataRecSql)))
        return false;
    QSqlQuery &rs = read.query();
    const zem::ResultScope walk(rs);
    while (rs.next()) {
        zem::clearColumns(readSet);
        if (!readRow(rs))
            return refused(QLatin1String("a column is missing in ") + head);
        const QString id = rs.value(QStringLiteral("SendId")).toString().trimmed();
        // Every waiting row gets its identity at its insert: one without is not sent blind.
        if (id.isEmpty())
            return refused(QLatin1String("a waiting row without its identity in ") + head);
        rows << readSet;
        ids << id;
    }
    return true;
}

// The slip numbers the main database holds on each day of the waiting slips, read once a
// day (the day is the leading part of the table's key) and kept up as slips go there: the
// cost of a slip stays the same however many wait.
class NumbersOnMain
{
public:
    // The numbers taken on the slip's day; nothing when the day could not be read.
    QSet<qint32> *of(const PanChitRec &slip)
    {
        const QString table = zem::salesTable(QStringLiteral("PanChit"), 0, slip.PctYear,
            slip.PctMon);
        if (table.isEmpty())
            return nullptr;
        const QString key = table + u' ' + QString::number(slip.PctDay);
        auto found = m_days.find(key);
        if (found != m_days.end())
            return &*found;
        QSet<qint32> numbers;
        const bool read = zem::forEachRow(MainCn,
            QLatin1String(" Select  PctChtNo From ") + table
                + QLatin1String(" Where   PctYear=? And PctMon=? And PctDay=? "),
            {slip.PctYear, slip.PctMon, slip.PctDay}, [&numbers](const QSqlQuery &row) {
                numbers.insert(row.value(0).toInt());
                return true;
            });
        if (!zem::marked(read))
            return nullptr;
        return &*m_days.insert(key, numbers);
    }

private:
    QHash<QString, QSet<qint32>> m_days;
};

// Deletes the row from each table of its family, by its key as it was read.
template<class Record> bool deleteLocal(const Family &family, const Record &row)
{
    const QVariantList values = valuesOf(row, family.keys);
    const qsizetype prefixLength = qstrlen(family.tables.first().prefix);
    for (const FamilyTable &table : family.tables) {
        QStringList keys;
        for (const QString &key : family.keys)
            keys << QLatin1String(table.prefix) + key.mid(prefixLength);
        const QString sql
            = QLatin1String(" Delete  From    ") + QLatin1String(table.name) + allEqual(keys);
        if (!zem::marked(zem::runWrite(PosCn, sql, values).ok))
            return false;
    }
    return true;
}

// What became of a waiting row in a send.
enum class Step {
    Failed,
    Done, // it stands on the main database now (moved, or its copy found): the local one goes
    Held, // it follows a slip that has not arrived yet: it waits for a later send
    Aside, // it follows a slip set aside: set aside with it
};

const char *familyText(zem::SentKind kind)
{
    switch (kind) {
    case zem::SentKind::Slip:
        return "판매전표";
    case zem::SentKind::Money:
        return "현금영수증전표";
    case zem::SentKind::Delivery:
        return "배달전표";
    case zem::SentKind::Action:
        return "작업기록";
    case zem::SentKind::Closing:
        return "마감";
    case zem::SentKind::Rewrite:
        break;
    }
    return "전표";
}

// The row as the cashier is told it: its kind, day and number here.
template<class Record> QString rowText(const Family &family, const Record &row)
{
    const QVariantList key = valuesOf(row, family.keys);
    return zem::sentRowText(family.kind, key.value(0).toInt(), key.value(1).toInt(),
        key.value(2).toInt(), key.value(3).toInt());
}

// The waiting rows of one family as read, with their identities and the numbers of those
// the main database already took (asked a batch at a time).
template<class Record> struct Waiting
{
    QList<Record> rows;
    QStringList ids;
    QHash<QString, qint32> onMain;
};

// A row's move adds the identity the main database took with it to sent: recorded for the
// whole batch in one statement, in the batch's transaction.
template<class Record>
using MoveRow = std::function<Step(
    qsizetype index, const Waiting<Record> &, QList<zem::SentRow> &sent)>;

// Rows moved under one transaction pair: a commit costs a flush on both databases.
constexpr qsizetype RowsPerCommit = 250;

// Moves every waiting row of a family, a batch of rows a transaction on both connections:
// each row moved (move) and deleted locally, or the batch rolled back on both sides; stops
// at the first failure. A row the main database refuses for good is set aside and its
// batch moved again without it; a number it found taken is no such refusal (the number is
// the main database's to give, and the writer steps over it). A batch whose main commit went
// through without the local one is found on the main database by the next send and only
// deleted here. A batch rolled back calls rolledBack: what its moves learned of the main
// database goes with it.
template<class Record>
bool sendFamily(const Family &family, Record &readSet, bool (*readRow)(const QSqlQuery &),
    const MoveRow<Record> &move, qint32 batchRows, const std::function<void()> &rolledBack = {})
{
    Waiting<Record> waiting;
    if (!waitingRows(family, readSet, readRow, waiting.rows, waiting.ids, batchRows))
        return false;
    if (waiting.rows.isEmpty())
        return true;
    showTable(QLatin1String(family.head()));
    QSet<qsizetype> setAside; // rows of this send set aside, moved no more
    for (qsizetype first = 0; first < waiting.rows.size();) {
        const qsizetype end = std::min(waiting.rows.size(), first + RowsPerCommit);
        QStringList batch;
        for (qsizetype index = first; index < end; ++index) {
            if (!waiting.ids[index].isEmpty() && !setAside.contains(index))
                batch << waiting.ids[index];
        }
        zem::BothTransaction both;
        QList<zem::SentRow> sent;
        zem::RefusalWatch refusals(MainCn); // why the row that failed failed
        qsizetype failedAt = -1;
        bool moved = both.begin() && zem::findSent(batch, waiting.onMain);
        for (qsizetype index = first; moved && index < end; ++index) {
            if (setAside.contains(index))
                continue;
            readSet = waiting.rows[index];
            refusals.clear();
            const Step step = move(index, waiting, sent);
            moved = step == Step::Held || (step == Step::Done && deleteLocal(family, readSet))
                || (step == Step::Aside
                    && zem::setAside(
                        waiting.ids[index], rowText(family, readSet), zem::setAsideCause()));
            if (!moved)
                failedAt = index;
        }
        if (moved && zem::recordSent(sent) && both.commit()) {
            first = end;
            yieldToEvents();
            continue;
        }
        both.rollback();
        if (rolledBack)
            rolledBack();
        const QSqlError refusal = refusals.last();
        if (failedAt >= 0 && zem::isRefusedForGood(refusal) && !zem::isUniqueViolation(refusal)
            && zem::setAside(waiting.ids[failedAt],
                rowText(family, waiting.rows[failedAt]), zem::setAsideCause(refusal))) {
            setAside.insert(failedAt);
            continue; // the same batch again, without it
        }
        LastErrMark = QStringLiteral("?");
        return false;
    }
    return true;
}

// A row whose slip has not arrived on the main database waits for it, or goes aside with
// it when it was set aside.
Step heldBehind(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    bool aside = false;
    if (!zem::slipSetAside(year, month, day, chtNo, aside))
        return Step::Failed;
    return aside ? Step::Aside : Step::Held;
}

// The number of the slip a row follows becomes the slip's number on the main database;
// Held while the slip has not arrived there.
Step followSlip(qint32 year, qint32 month, qint32 day, qint32 &chtNo)
{
    if (chtNo <= 0)
        return Step::Done;
    qint32 number = 0;
    if (!zem::slipNumberOnMain(year, month, day, chtNo, number))
        return Step::Failed;
    if (number == 0)
        return heldBehind(year, month, day, chtNo);
    chtNo = number;
    return Step::Done;
}

// An action names its document by its kind: only a sale slip's rows follow the slip to its
// number on the main database. A held, money or delivery slip of the same number stays as
// it is.
Step followSlipOfAction(PosLogsRec &row)
{
    if (!zem::namesSaleSlip(row))
        return Step::Done;
    qint32 number = 0;
    if (!zem::slipOfActionOnMain(row, number))
        return Step::Failed;
    if (number == 0) {
        qint32 year = 0, month = 0, day = 0;
        zem::slipDayOfAction(row, year, month, day);
        return heldBehind(year, month, day, row.PlgChtNo);
    }
    row.PlgChtNo = number;
    return Step::Done;
}

// A family whose writer numbers the row on the main database by itself; prepare readies
// the row to write (Done) or holds it.
template<class Record>
bool sendRows(const Family &family, Record &readSet, Record &writeSet,
    bool (*readRow)(const QSqlQuery &), bool (*insert)(), qint32 batchRows,
    const std::function<Step(Record &)> &prepare = {})
{
    return sendFamily<Record>(family, readSet, readRow,
        [&](qsizetype index, const Waiting<Record> &waiting, QList<zem::SentRow> &sent) {
            const QString &id = waiting.ids[index];
            if (waiting.onMain.contains(id))
                return Step::Done;
            writeSet = readSet;
            if (prepare) {
                const Step step = prepare(writeSet);
                if (step != Step::Done)
                    return step;
            }
            if (!insert())
                return Step::Failed;
            const QVariantList day = valuesOf(writeSet, family.keys.mid(0, 3));
            const qint32 number = valuesOf(writeSet, {family.number}).value(0).toInt();
            sent.append({id, family.kind, day[0].toInt(), day[1].toInt(), day[2].toInt(), number});
            return Step::Done;
        },
        batchRows);
}

// The sending of the sale slips: the numbers the main database holds, and the numbers of
// the slips still waiting after the one being moved, counted per day once.
class SlipSend
{
public:
    Step move(qsizetype index, const Waiting<PanChitRec> &waiting, QList<zem::SentRow> &sent);
    // The batch was rolled back: the numbers its slips took there are free again. The batch
    // sent again reads the main database's numbers as it holds them, so no slip steps over
    // a number that only the rolled-back attempt took.
    void forget() { *this = SlipSend(); }

private:
    static QString dayOf(const PanChitRec &slip)
    {
        return QStringLiteral("%1-%2-%3").arg(slip.PctYear).arg(slip.PctMon).arg(slip.PctDay);
    }

    bool insertAtFreeNumber(PanChitRec &slip, qint32 &number);

    NumbersOnMain m_taken;
    QHash<QString, QHash<qint32, qint32>> m_waiting; // day -> number -> slips waiting with it
    qsizetype m_counted = -1; // slips up to this index have left m_waiting
};

Step SlipSend::move(
    qsizetype index, const Waiting<PanChitRec> &waiting, QList<zem::SentRow> &sent)
{
    const QList<PanChitRec> &slips = waiting.rows;
    if (m_counted < 0) {
        for (const PanChitRec &other : slips)
            ++m_waiting[dayOf(other)][other.PctChtNo];
    }
    for (; m_counted < index; ++m_counted) {
        const PanChitRec &gone = slips[m_counted + 1];
        QHash<qint32, qint32> &day = m_waiting[dayOf(gone)];
        if (--day[gone.PctChtNo] <= 0)
            day.remove(gone.PctChtNo);
    }
    PanChitRec &slip = gPanChitR;
    const QString &id = waiting.ids[index];
    qint32 number = waiting.onMain.value(id);
    if (number == 0) {
        if (!insertAtFreeNumber(slip, number))
            return Step::Failed;
        sent.append({id, zem::SentKind::Slip, slip.PctYear, slip.PctMon, slip.PctDay, number});
    }
    // The rows that follow the slip and later rewrites find its number there by it.
    return zem::noteSlipOnMain(slip.PctYear, slip.PctMon, slip.PctDay, slip.PctChtNo, number)
        ? Step::Done
        : Step::Failed;
}

// The slip with its lines, summary and cards, sent, under the first number free from its
// own on; number is the one it took.
bool SlipSend::insertAtFreeNumber(PanChitRec &slip, qint32 &number)
{
    const qint32 year = slip.PctYear, month = slip.PctMon, day = slip.PctDay;
    slip.PctJunsong = 1;
    ClearPanGods();
    ClearPanList();
    ClearPanCard();
    if (!LoadPanGods(1, year, month, day, slip.PctChtNo)
        || !LoadPanList(1, year, month, day, slip.PctChtNo)
        || !LoadPanCard(1, year, month, day, slip.PctChtNo))
        return false;
    for (qint32 slot = 1; slot <= zem::PanGodsSlots; ++slot) {
        PanGodsRec &line = gPanGodsR[size_t(slot)];
        if (!line.PcgGdsKey.isZero())
            line.PcgJunsong = 1;
    }
    const QHash<qint32, qint32> &waiting = m_waiting[dayOf(slip)];
    gPanChitW = slip;
    gPanGodsW = gPanGodsR;
    gPanListW = gPanListR;
    gPanCardW = gPanCardR;
    // The free number from the day as read; the insert itself still makes sure of it.
    QSet<qint32> *taken = m_taken.of(slip);
    if (!taken)
        return false;
    while (taken->contains(gPanChitW.PctChtNo) || waiting.contains(gPanChitW.PctChtNo))
        ++gPanChitW.PctChtNo;
    const qint32 tried = gPanChitW.PctChtNo;
    if (!zem::insertPanSlipAtFreeNo(0) || !AddCstTotals(0))
        return false;
    number = gPanChitW.PctChtNo;
    // The numbers passed on the way are taken, or held by checkouts sending at the same
    // time: the next slips start past them instead of meeting them again one by one.
    for (qint32 passed = tried; passed <= number; ++passed)
        taken->insert(passed);
    return true;
}

// ---- Receiving -----------------------------------------------------------------------

// Rows copied between two yields to the event loop.
constexpr qint64 RowsPerYield = 2000;

// Empties the local table and fills it from rows; columns of the table that rows lacks
// (fetched names the ones it has, in its order) are written as 0.
bool fillTable(const zem::TableDef &def, const QStringList &fetched, QSqlQuery &rows)
{
    if (!zem::marked(zem::runWrite(PosCn, QLatin1String(" Delete  From    ") + def.name).ok))
        return false;
    const QString insert = zem::insertText(def.name, def.columnNames());
    QList<int> source;
    for (const zem::ColumnDef &column : def.columns)
        source << fetched.indexOf(column.name);
    QVariantList values(source.size());
    for (qint64 count = 1; rows.next(); ++count) {
        for (int index = 0; index < source.size(); ++index)
            values[index] = source[index] < 0 ? QVariant(0) : rows.value(source[index]);
        if (!zem::marked(zem::runWrite(PosCn, insert, values).ok))
            return false;
        if (count % RowsPerYield == 0)
            yieldToEvents();
    }
    // A fetch that breaks off ends the walk as the last row would.
    return zem::reported(rows.lastError());
}

// Ends a table's copy in local: committed when filled, else rolled back. A commit the
// database refused (or a transaction it rolled back itself, a full disk) is rolled back and
// fails the copy: the old rows stay and nothing is left open.
bool committedCopy(QSqlDatabase &local, bool filled)
{
    if (!filled) {
        local.rollback();
        return false;
    }
    return zem::marked(zem::commitOrRollback(local));
}

// Replaces the local table by the rows of mainTable (condition with its values appended),
// in one local transaction: a copy that fails at any row leaves the old rows. The columns
// named in zeroed are not read and arrive as 0.
bool copyTable(const QString &table, const QString &mainTable, const QString &condition = {},
    const QVariantList &values = {}, const QStringList &zeroed = {})
{
    showTable(table);
    const zem::TableDef *def = zem::findTable(table);
    if (!def || mainTable.isEmpty())
        return refused(QLatin1String("no table to copy for ") + table);
    QStringList fetched;
    for (const zem::ColumnDef &column : def->columns) {
        if (!zeroed.contains(column.name, Qt::CaseInsensitive))
            fetched << column.name;
    }
    yieldToEvents();
    gsDataRecSql = QLatin1String(" Select  ") + fetched.join(QLatin1String(", "))
        + QLatin1String(" From    ") + mainTable + condition;
    QSqlDatabase local = PosCn;
    if (zem::canBulkFill(local)) {
        // The bulk of a first start of the day: through the engines' own interfaces.
        if (!local.transaction())
            return zem::reported(local.lastError());
        const bool filled
            = zem::bulkFill(local, MainCn, *def, fetched, mainTable, condition, values, yieldToEvents);
        return committedCopy(local, filled);
    }
    zem::SqlRead rows;
    if (!zem::marked(rows.run(MainCn, gsDataRecSql, values)))
        return false;
    if (!local.transaction())
        return zem::reported(local.lastError());
    return committedCopy(local, fillTable(*def, fetched, rows.query()));
}

// Off-line the main connection is the local database itself: a row would be found "on the
// main database" and deleted, a table emptied while it is read.
bool reachesMainDatabase()
{
    return !zem::mainSharesLocal() || refused(QStringLiteral("the main database is not open"));
}

} // namespace

bool DataSend(qint32 batchRows)
{
    SlipSend slips;
    return reachesMainDatabase() && zem::ensureSentRecord()
        && sendFamily<PanChitRec>(
            panChitFamily(), gPanChitR, ReadPanChit,
            [&slips](qsizetype index, const Waiting<PanChitRec> &waiting,
                QList<zem::SentRow> &sent) { return slips.move(index, waiting, sent); },
            batchRows, [&slips] { slips.forget(); })
        && sendRows<PanMoneyRec>(panMoneyFamily(), gPanMoneyR, gPanMoneyW, ReadPanMoney,
            [] { return InsertPanMoney(0); }, batchRows,
            [](PanMoneyRec &row) {
                return followSlip(row.PmoYear, row.PmoMon, row.PmoDay, row.PmoChtNo);
            })
        && sendRows<DlvChitRec>(dlvChitFamily(), gDlvChitR, gDlvChitW, ReadDlvChit,
            [] { return InsertDlvChit(0); }, batchRows,
            // Its customer as the main database has it now, as the on-line write takes it.
            [](DlvChitRec &) {
                zem::refreshDlvCustomer();
                return Step::Done;
            })
        && sendRows<PosLogsRec>(posLogsFamily(), gPosLogsR, gPosLogsW, ReadPosLogs,
            [] { return InsertPosLogs(0); }, batchRows,
            [](PosLogsRec &row) { return followSlipOfAction(row); })
        && sendRows(temDataFamily(), gTemDataR, gTemDataW, ReadTemData, InsertTemData, batchRows);
}

QString zem::sentRowText(SentKind kind, qint32 year, qint32 month, qint32 day, qint32 number)
{
    return setAsideWhat(QString::fromUtf8(familyText(kind)), year, month, day, number);
}

bool zem::rowsWaiting(bool &waiting)
{
    waiting = false;
    for (const Family *family :
        {&panChitFamily(), &panMoneyFamily(), &dlvChitFamily(), &posLogsFamily(), &temDataFamily()}) {
        zem::SqlRead read;
        const QString sql = QLatin1String(" Select  Count(*) ") + waitingFrom(*family);
        if (!zem::marked(read.run(PosCn, sql)) || !read.query().next())
            return false;
        waiting = waiting || read.query().value(0).toInt() > 0;
    }
    return true;
}

bool DataReceive()
{
    static const char *const plainTables[] = {"ComCode", "ZemKorea", "ZemRegistry", "LogOn",
        "Manage", "GdsCode", "GdsAbcd", "PsnCode", "TrsCode", "ExtCode", "SleDate", "KeyCode",
        "KeyCode2", "BsnCode", "BssCode", "TrsPris"};
    if (!reachesMainDatabase())
        return false;
    for (const char *table : plainTables) {
        if (!TableCopy(QLatin1String(table)))
            return false;
    }
    // The trading partners' ledger of this month only, from its monthly table when the
    // main database keeps them.
    SetToday();
    return TableCopy(QStringLiteral("TrsMast"), MonthTableSuffix(0, giNowYear, giNowMon),
               QStringLiteral(" Where   TmsYear=? And TmsMon=? "), {giNowYear, giNowMon})
        && CstCodeCopy();
}

bool TableCopy(const QString &table, const QString &suffix, const QString &condition,
    const QVariantList &values)
{
    const QString mainTable = suffix.isEmpty() ? table : zem::monthlyTable(table, suffix).name;
    return copyTable(table, mainTable, condition, values);
}

bool CstCodeCopy()
{
    // A customer's running totals are counted on the main database only.
    static const QStringList totals {QStringLiteral("CcdTCnt"), QStringLiteral("CcdTPanme"),
        QStringLiteral("CcdTJumsu"), QStringLiteral("CcdCnt"), QStringLiteral("CcdPanme"),
        QStringLiteral("CcdJumsu")};
    return copyTable(QStringLiteral("CstCode"), QStringLiteral("CstCode"), {}, {}, totals);
}

namespace zem {

bool runTransfer()
{
    if (OnOffLineSel != 1)
        return true;
    const auto showStep = [](const QString &text) {
        if (transferProgress.showStep)
            transferProgress.showStep(text);
        yieldToEvents();
    };
    const QString application = QStringLiteral("ZemPanme");
    const QString section = QStringLiteral("ZemPosSet");
    const QString dayKey = QStringLiteral("gsCodeDate");
    const QString today = TodayYmd();
    bool done = true;
    if (giCodeReceiveOnly == 0) {
        showStep(QStringLiteral("자료 전송 작업 !"));
        done = DataSend();
        if (giSetCcNot != 0 || GetSetupValue(application, section, dayKey) == today)
            return done;
    }
    showStep(QStringLiteral("자료 수신 작업 !"));
    if (!DataReceive())
        return false;
    // Not kept, the day's copy only runs again at the next start.
    (void)SaveSetupValue(application, section, dayKey, today);
    return done;
}

} // namespace zem
