/*
 * Writes the slip held in the global write set to the PanChit family of tables and finds free slip
 * numbers for it. The inner write functions return a QSqlError and choose the table by the year
 * and month of each record; a record without a date is skipped and counts as success. The Insert
 * functions turn that error into a bool, while insertPanSlipAtFreeNo hands it to insertNumbered,
 * so that a taken number can lead to another attempt. Updates and replacements find their rows by
 * the head's day and number, which must be set before.
 */
#include "records/panchitwriter.h"

#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"
#include "records/panchit.h"
#include "records/salestables.h"

#include <optional>

namespace {

using zem::salesConnection;
using zem::salesTable;

// Rows of PanChit with that day and number, or nothing when the table could not be read.
// Counted by the database, one statement per connection: a save asks once or more.
std::optional<qint32> countPanChit(
    qint32 useLocal, qint32 year, qint32 month, qint32 day, qint32 slipNo)
{
    QVariantList values;
    const QString where = zem::slipKeyWhere(QStringLiteral("Pct"), year, month, day, slipNo, values);
    zem::SqlRead count;
    if (!zem::marked(count.run(zem::salesConnection(useLocal),
            QLatin1String(" Select  Count(*) From    ")
                + salesTable(QStringLiteral("PanChit"), useLocal, year, month) + where,
            values)))
        return std::nullopt;
    if (!count.query().next()) {
        zem::reported(QSqlError(QStringLiteral("no count"), {}, QSqlError::StatementError));
        return std::nullopt;
    }
    return VarToLng(count.query().value(0));
}

template<class Record>
QSqlError writeRow(
    qint32 useLocal, const char *base, const Record &row, qint32 year, qint32 month, qint32 day)
{
    if (!zem::isDated(year, month, day))
        return {};
    return zem::insertRecord(
        salesConnection(useLocal), salesTable(QLatin1String(base), useLocal, year, month), row);
}

QSqlError writeHead(qint32 useLocal)
{
    const PanChitRec &head = gPanChitW;
    return writeRow(useLocal, "PanChit", head, head.PctYear, head.PctMon, head.PctDay);
}

QSqlError writeList(qint32 useLocal)
{
    const PanListRec &list = gPanListW;
    return writeRow(useLocal, "PanList", list, list.PclYear, list.PclMon, list.PclDay);
}

// The dated lines, several to a statement; lines of another month go to their own table.
QSqlError writeLines(qint32 useLocal)
{
    QList<const PanGodsRec *> batch;
    QString batchTable;
    const auto flush = [&] {
        // The first dated line meets an empty batchTable and so flushes an empty batch, which has
        // to count as success.
        const QSqlError error = batch.isEmpty()
            ? QSqlError()
            : zem::insertRecords(salesConnection(useLocal), batchTable, batch);
        batch.clear();
        return error;
    };
    for (qint32 slot = 1; slot <= zem::PanGodsSlots; ++slot) {
        const PanGodsRec &line = gPanGodsW[size_t(slot)];
        if (!zem::isDated(line.PcgYear, line.PcgMon, line.PcgDay))
            continue;
        const QString table = salesTable(QStringLiteral("PanGods"), useLocal, line.PcgYear, line.PcgMon);
        // Only neighbouring lines share a statement: lines for tables A, A, B, A give three. A
        // batch already written is not undone here when a later one fails.
        if (table != batchTable) {
            const QSqlError error = flush();
            if (error.type() != QSqlError::NoError)
                return error;
            batchTable = table;
        }
        batch << &line;
    }
    return flush();
}

QSqlError writeCards(qint32 useLocal)
{
    for (const PanCardRec &card : gPanCardW) {
        const QSqlError error
            = writeRow(useLocal, "PanCard", card, card.PcdYear, card.PcdMon, card.PcdDay);
        if (error.type() != QSqlError::NoError)
            return error;
    }
    return {};
}

// Runs verb + table + rest on every row of the write head's slip in one table of the
// slip family, on the main connection; values are those of rest.
bool onHeadSlip(const QString &verb, const char *base, const QString &prefix, const QString &rest,
    QVariantList values = {})
{
    const PanChitRec &head = gPanChitW;
    // The ? signs of rest stand before those of the key, so values arrives with those of rest and
    // slipKeyWhere appends the key's behind them.
    const QString sql = verb + salesTable(QLatin1String(base), 0, head.PctYear, head.PctMon) + rest
        + zem::slipKeyWhere(prefix, head.PctYear, head.PctMon, head.PctDay, head.PctChtNo, values);
    return zem::marked(zem::runWrite(salesConnection(0), sql, values).ok);
}

// Head and rows must carry the same number to be found as one slip. Slots without a date get it as
// well, which writes nothing.
void setSlipNumber(qint32 number)
{
    gPanChitW.PctChtNo = number;
    for (qint32 slot = 1; slot <= zem::PanGodsSlots; ++slot)
        gPanGodsW[size_t(slot)].PcgChtNo = number;
    gPanListW.PclChtNo = number;
    for (PanCardRec &card : gPanCardW)
        card.PcdChtNo = number;
}

} // namespace

qint32 PanChitExists(qint32 useLocal, const QString &date, qint32 slipNo)
{
    // Positions count from 1: "20240501" gives 2024, 5 and 1.
    const std::optional<qint32> rows = countPanChit(useLocal, StrToLng(StrMid(date, 1, 4)),
        StrToLng(StrMid(date, 5, 2)), StrToLng(StrMid(date, 7, 2)), slipNo);
    // A count that could not be made becomes 0 too, so 0 does not prove that the number is free.
    return rows.value_or(0);
}

bool NextFreeChtNo(qint32 useLocal)
{
    PanChitRec &head = gPanChitW;
    const std::optional<qint32> free = zem::firstFreeSlipNo(zem::salesConnection(useLocal),
        salesTable(QStringLiteral("PanChit"), useLocal, head.PctYear, head.PctMon),
        QStringLiteral("Pct"), head.PctYear, head.PctMon, head.PctDay, head.PctChtNo);
    if (!free)
        return false;
    // Only the head moves to the new number; lines, summary and cards keep theirs until
    // setSlipNumber.
    head.PctChtNo = *free;
    return true;
}

bool InsertPanChit(qint32 useLocal)
{
    return zem::marked(writeHead(useLocal));
}

bool InsertPanGods(qint32 useLocal)
{
    return zem::marked(writeLines(useLocal));
}

bool InsertPanList(qint32 useLocal)
{
    return zem::marked(writeList(useLocal));
}

bool InsertPanCard(qint32 useLocal)
{
    return zem::marked(writeCards(useLocal));
}

bool AddCstTotals(qint32 useLocal)
{
    if (gPanChitW.PctCstKey.isZero())
        return true;
    const QVariant sales = zem::moneyParameter(gPanListW.PclGum01);
    const QVariant points = zem::moneyParameter(gPanListW.PclGum02);
    // The sums are relative, so running this twice for one slip counts it twice. The parameters
    // follow the ? signs: sales and points for the first pair of sums, the same again for the
    // second, the date to compare and to store, then the key. A stored 20240503 stays when the
    // slip's date is 20240501.
    const QString sql = QStringLiteral(" Update  CstCode Set "
                                       "CcdTCnt=CcdTCnt+1, CcdTPanme=CcdTPanme+?, "
                                       "CcdTJumsu=CcdTJumsu+?, CcdCnt=CcdCnt+1, "
                                       "CcdPanme=CcdPanme+?, CcdJumsu=CcdJumsu+?, "
                                       // A sale sent late leaves a later visit's date.
                                       "CcdLpDate=Case When Coalesce(CcdLpDate, '') < ? "
                                       "Then ? Else CcdLpDate End "
                                       " Where   CcdKey=? ");
    const QVariant date = zem::textParameter(gPanListW.PclDate);
    // Tests ok, not the number of rows changed, so a customer key without a row still gives true.
    return zem::marked(zem::runWrite(salesConnection(useLocal), sql,
        {sales, points, sales, points, date, date, zem::moneyParameter(gPanChitW.PctCstKey)})
                           .ok);
}

bool UpdatePanChit()
{
    const QStringList key {QStringLiteral("PctYear"), QStringLiteral("PctMon"),
        QStringLiteral("PctDay"), QStringLiteral("PctDate"), QStringLiteral("PctChtNo")};
    QStringList assignments;
    // recordValues below leaves out the same key list, so the values meet their ? signs in order;
    // dropping a column in one place alone would shift those that follow.
    for (const QString &column : zem::recordColumns<PanChitRec>()) {
        if (!key.contains(column))
            assignments << column + QLatin1String("=?");
    }
    return onHeadSlip(QStringLiteral(" Update  "), "PanChit", QStringLiteral("Pct"),
        QLatin1String(" Set ") + assignments.join(QLatin1String(", ")),
        zem::recordValues(gPanChitW, key));
}

bool ReplacePanList()
{
    // The delete takes the day from the head, the insert from the summary row, so the two must
    // agree. The old row is already deleted when the insert fails; only a transaction around both
    // can bring it back.
    return onHeadSlip(QStringLiteral(" Delete  From    "), "PanList", QStringLiteral("Pcl"),
               QStringLiteral(" "))
        && InsertPanList(0);
}

bool ReplacePanCard()
{
    return onHeadSlip(QStringLiteral(" Delete  From    "), "PanCard", QStringLiteral("Pcd"),
               QStringLiteral(" "))
        && InsertPanCard(0);
}

bool SetPanChitJunsong(qint32 junsong, qint32 sss5)
{
    return onHeadSlip(QStringLiteral(" Update  "), "PanChit", QStringLiteral("Pct"),
        QStringLiteral(" Set PctJunsong=?, PctSss5=? "), {junsong, sss5});
}

namespace zem {

qint32 sentFlagForRewrite(qint32 year, qint32 month, qint32 day, qint32 slipNo)
{
    if (OnOffLineSel != 1)
        return 0;
    // A slip missing on the main database reads as 0, so it is written as sent; so does
    // one it cannot read, where the rewrite that follows fails as well.
    gPanChitR.PctJunsong = 0;
    if (!LoadPanChit(0, year, month, day, slipNo))
        return 1;
    // A flag of 2 gives 10; 0, 1 and 10 give 1. The head read for this stays in gPanChitR, in
    // place of what the caller had there.
    return gPanChitR.PctJunsong == 2 ? 10 : 1;
}

QString slipNumberScope(qint32 year, qint32 month, qint32 day)
{
    return dayScope(QStringLiteral("PanChit"), year, month, day);
}

bool insertPanSlipAtFreeNo(qint32 useLocal)
{
    // The free number from the slip's own on; after one found taken, from that one on, as
    // the day stands then (another checkout's send may have just written a run of them).
    const auto beforeFree = [useLocal] {
        // The helper is given the number before the one to try: a free 58 is passed as 57. A
        // failed search gives -1, which a free number from 1 up cannot produce.
        return NextFreeChtNo(useLocal) ? gPanChitW.PctChtNo - 1 : -1;
    };
    return insertNumbered(
               salesConnection(useLocal), beforeFree,
               [useLocal](qint32 number) {
                   setSlipNumber(number);
                   // Stops at the first error and returns it unchanged, for the helper to judge
                   // whether the number was taken.
                   for (auto write : {writeHead, writeLines, writeList, writeCards}) {
                       const QSqlError error = write(useLocal);
                       if (error.type() != QSqlError::NoError)
                           return error;
                   }
                   return QSqlError();
               },
               slipNumberScope(gPanChitW.PctYear, gPanChitW.PctMon, gPanChitW.PctDay))
        != 0;
}

} // namespace zem
