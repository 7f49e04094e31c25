#include "records/stockqueries.h"

#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "foundation/text.h"
#include "records/salestables.h"

namespace {

// The month of the date up to that day, both as date texts between the month's opening
// "yyyymm00" and date, and as (year, month, day) between (y, m, 0) and (y, m, d).
QString monthUpToDay(const QString &prefix, qint32 year, qint32 month, qint32 day,
    const QString &date, QVariantList &values)
{
    const QString y = prefix + QLatin1String("Year");
    const QString m = prefix + QLatin1String("Mon");
    const QString d = prefix + QLatin1String("Day");
    values << StrLeft(date, 6) + QLatin1String("00") << date;
    values << year << year << month << year << month;
    values << year << year << month << year << month << day;
    return QLatin1String(" ") + prefix + QLatin1String("Date Between ? And ? ")
        + QLatin1String("   And   (") + y + QLatin1String(">? Or (") + y + QLatin1String("=? And ")
        + m + QLatin1String(">?) Or (") + y + QLatin1String("=? And ") + m
        + QLatin1String("=? And ") + d + QLatin1String(">=0)) ") + QLatin1String("   And   (") + y
        + QLatin1String("<? Or (") + y + QLatin1String("=? And ") + m + QLatin1String("<?) Or (")
        + y + QLatin1String("=? And ") + m + QLatin1String("=? And ") + d + QLatin1String("<=?)) ");
}

// Runs a grouped sum (at most one row) and hands the row, if any, to read.
template<class Read> bool sumRow(const QString &sql, const QVariantList &values, Read read)
{
    QSqlQuery query = zem::newQuery(zem::salesConnection(0));
    if (!zem::openSales(query, sql, values))
        return false;
    if (query.next())
        read(zem::SqlRow(query));
    return true;
}

QString table(const char *base, qint32 year, qint32 month)
{
    return zem::salesTable(QLatin1String(base), 0, year, month);
}

} // namespace

Money GetGdsStock(Money goodsKey)
{
    const QVariant key = zem::moneyParameter(goodsKey);
    Money stock;
    QVariantList values;
    QString sql = QLatin1String(" Select  GmsGdsKey, Sum(GmsMiSu) As tMiSu, Sum(GmsMcSu) As tMcSu ")
        + QLatin1String(" From    ") + table("GdsMast", giPanYear, giPanMon)
        + QLatin1String(" Where ")
        + monthUpToDay(QStringLiteral("Gms"), giPanYear, giPanMon, giPanDay, gsPanDay, values)
        + QLatin1String("   And   GmsGdsKey=? ") + QLatin1String(" Group By GmsGdsKey ");
    values << key;
    const bool ledger = sumRow(sql, values, [&](const zem::SqlRow &row) {
        stock = row.money(QStringLiteral("tMiSu")) - row.money(QStringLiteral("tMcSu"));
    });
    sql = QLatin1String(" Select  B.PcgGdsKey, Sum(B.PcgSu) As PcgSu ") + QLatin1String(" From    ")
        + table("PanChit", giPanYear, giPanMon) + QLatin1String(" A Inner Join ")
        + table("PanGods", giPanYear, giPanMon)
        + QLatin1String(" B On A.PctDate=B.PcgDate And A.PctYear=B.PcgYear ")
        + QLatin1String("And A.PctMon=B.PcgMon And A.PctDay=B.PcgDay ")
        + QLatin1String("And A.PctChtNo=B.PcgChtNo ") + QLatin1String(" Where   A.PctJunsong=1 ")
        + QLatin1String("   And   A.PctYear=? ") + QLatin1String("   And   A.PctMon=? ")
        + QLatin1String("   And   B.PcgGdsKey=? ") + QLatin1String(" Group By B.PcgGdsKey ");
    const bool sold = ledger
        && sumRow(sql, {giPanYear, giPanMon, key},
            [&](const zem::SqlRow &row) { stock -= row.money(QStringLiteral("PcgSu")); });
    return sold ? stock : Money();
}

bool GetTrsBalance(Money traderKey, qint32 year, qint32 month, qint32 day)
{
    TmsCarry = Money();
    TmsNow = Money();
    const QString date = MakeYmd(year, month, day);
    // The date texts compare as texts: both are "yyyymmdd", so the order is the same.
    const QString carried
        = QLatin1String("(Case When T.TmsDate < ? Then T.TmsMcMisu - T.TmsMiMiji Else 0 End)");
    QVariantList values {date, date, date, zem::moneyParameter(traderKey)};
    const QString sql = QLatin1String(" Select  T.TmsTrsKey, Sum") + carried
        + QLatin1String(" As TmsCarry, ") + QLatin1String("Sum(") + carried
        + QLatin1String(" + (Case When T.TmsDate >= ? And T.TmsDay > 0 ")
        + QLatin1String("Then (T.TmsMech - T.TmsMeip) - (T.TmsMcDc - T.TmsMiDc) ")
        + QLatin1String("- (T.TmsMcSugum - T.TmsMiJikup) Else 0 End)) As TmsNow ")
        + QLatin1String(" From    ") + table("TrsMast", year, month) + QLatin1String(" T ")
        + QLatin1String(" Where   T.TmsTrsKey=? ") + QLatin1String("   And ")
        + monthUpToDay(QStringLiteral("T.Tms"), year, month, day, date, values)
        + QLatin1String(" Group By T.TmsTrsKey ");
    return sumRow(sql, values, [](const zem::SqlRow &row) {
        TmsCarry = row.money(QStringLiteral("TmsCarry"));
        TmsNow = row.money(QStringLiteral("TmsNow"));
    });
}
