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
std::optional<qint32> countPanChit(
    qint32 useLocal, qint32 year, qint32 month, qint32 day, qint32 slipNo)
{
    QSqlQuery query = zem::newQuery(salesConnection(useLocal));
    QVariantList values;
    const QString sql = QLatin1String(" Select  PctChtNo ") + QLatin1String(" From    ")
        + salesTable(QStringLiteral("PanChit"), useLocal, year, month) + QLatin1String(" ")
        + zem::slipKeyWhere(QStringLiteral("Pct"), year, month, day, slipNo, values)
        + QLatin1String(" Order by PctYear, PctMon, PctDay, PctChtNo ");
    if (!zem::openSales(query, sql, values))
        return std::nullopt;
    qint32 rows = 0;
    while (query.next())
        ++rows;
    return rows;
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

QSqlError writeLines(qint32 useLocal)
{
    for (qint32 slot = 1; slot <= zem::PanGodsSlots; ++slot) {
        const PanGodsRec &line = gPanGodsW[size_t(slot)];
        const QSqlError error
            = writeRow(useLocal, "PanGods", line, line.PcgYear, line.PcgMon, line.PcgDay);
        if (error.type() != QSqlError::NoError)
            return error;
    }
    return {};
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

// Deletes every row of the write head's slip from a table of the slip family.
bool deleteSlipRows(const char *base, const QString &prefix)
{
    const PanChitRec &head = gPanChitW;
    QVariantList values;
    const QString sql = QLatin1String(" Delete  ") + QLatin1String(" From    ")
        + salesTable(QLatin1String(base), 0, head.PctYear, head.PctMon) + QLatin1String(" ")
        + zem::slipKeyWhere(prefix, head.PctYear, head.PctMon, head.PctDay, head.PctChtNo, values);
    return zem::reported(zem::execSales(salesConnection(0), sql, values));
}

// An UPDATE of the write head's slip on the main connection: assignments then values.
bool updateHead(const QString &assignments, QVariantList values)
{
    const PanChitRec &head = gPanChitW;
    const QString sql = QLatin1String(" Update  ")
        + salesTable(QStringLiteral("PanChit"), 0, head.PctYear, head.PctMon)
        + QLatin1String(" Set ") + assignments
        + zem::slipKeyWhere(
            QStringLiteral("Pct"), head.PctYear, head.PctMon, head.PctDay, head.PctChtNo, values);
    return zem::reported(zem::execSales(salesConnection(0), sql, values));
}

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
    const std::optional<qint32> rows = countPanChit(useLocal, StrToLng(StrMid(date, 1, 4)),
        StrToLng(StrMid(date, 5, 2)), StrToLng(StrMid(date, 7, 2)), slipNo);
    return rows.value_or(0);
}

bool NextFreeChtNo(qint32 useLocal)
{
    PanChitRec &head = gPanChitW;
    for (;;) {
        const std::optional<qint32> rows
            = countPanChit(useLocal, head.PctYear, head.PctMon, head.PctDay, head.PctChtNo);
        if (!rows)
            return false;
        if (*rows < 1)
            return true;
        ++head.PctChtNo;
    }
}

bool InsertPanChit(qint32 useLocal)
{
    return zem::reported(writeHead(useLocal));
}

bool InsertPanGods(qint32 useLocal)
{
    return zem::reported(writeLines(useLocal));
}

bool InsertPanList(qint32 useLocal)
{
    return zem::reported(writeList(useLocal));
}

bool InsertPanCard(qint32 useLocal)
{
    return zem::reported(writeCards(useLocal));
}

bool AddCstTotals(qint32 useLocal)
{
    if (gPanChitW.PctCstKey.isZero())
        return true;
    const QVariant sales = zem::moneyParameter(gPanListW.PclGum01);
    const QVariant points = zem::moneyParameter(gPanListW.PclGum02);
    const QString sql = QLatin1String(" Update  CstCode Set ")
        + QLatin1String("CcdTCnt=CcdTCnt+1, ") + QLatin1String("CcdTPanme=CcdTPanme+?, ")
        + QLatin1String("CcdTJumsu=CcdTJumsu+?, ") + QLatin1String("CcdCnt=CcdCnt+1, ")
        + QLatin1String("CcdPanme=CcdPanme+?, ") + QLatin1String("CcdJumsu=CcdJumsu+?, ")
        + QLatin1String("CcdLpDate=? ") + QLatin1String(" Where   CcdKey=? ");
    return zem::reported(zem::execSales(salesConnection(useLocal), sql,
        {sales, points, sales, points, zem::textParameter(gPanListW.PclDate),
            zem::moneyParameter(gPanChitW.PctCstKey)}));
}

bool UpdatePanChit()
{
    const QStringList key {QStringLiteral("PctYear"), QStringLiteral("PctMon"),
        QStringLiteral("PctDay"), QStringLiteral("PctDate"), QStringLiteral("PctChtNo")};
    QStringList assignments;
    for (const QString &column : zem::recordColumns<PanChitRec>()) {
        if (!key.contains(column))
            assignments << column + QLatin1String("=?");
    }
    return updateHead(assignments.join(QLatin1String(", ")), zem::recordValues(gPanChitW, key));
}

bool ReplacePanList()
{
    return deleteSlipRows("PanList", QStringLiteral("Pcl")) && InsertPanList(0);
}

bool ReplacePanCard()
{
    return deleteSlipRows("PanCard", QStringLiteral("Pcd")) && InsertPanCard(0);
}

bool SetPanChitJunsong(qint32 junsong, qint32 sss5)
{
    return updateHead(QStringLiteral("PctJunsong=?, PctSss5=? "), {junsong, sss5});
}

namespace zem {

qint32 sentFlagForRewrite(qint32 year, qint32 month, qint32 day, qint32 slipNo)
{
    if (OnOffLineSel != 1)
        return 0;
    // A slip missing on the main database reads as 0, so it is written as sent.
    gPanChitR.PctJunsong = 0;
    LoadPanChit(0, year, month, day, slipNo);
    return gPanChitR.PctJunsong == 2 ? 10 : 1;
}

bool insertPanSlipAtFreeNo(qint32 useLocal)
{
    if (!NextFreeChtNo(useLocal))
        return false;
    const qint32 first = gPanChitW.PctChtNo;
    return insertNumbered(
               salesConnection(useLocal), [first] { return first - 1; },
               [useLocal](qint32 number) {
                   setSlipNumber(number);
                   for (auto write : {writeHead, writeLines, writeList, writeCards}) {
                       const QSqlError error = write(useLocal);
                       if (error.type() != QSqlError::NoError)
                           return error;
                   }
                   return QSqlError();
               })
        != 0;
}

} // namespace zem
