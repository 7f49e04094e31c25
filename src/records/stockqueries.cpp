/*
 * Computes the stock of a goods item and the two balances of a partner, letting the database do
 * the summing. Each function builds the SQL text and its value list side by side: monthUpToDay
 * supplies the ledger's date condition and appends 13 values for it, and sumRow runs the statement
 * and hands the result row to a lambda. Placeholders are bound by position, so values must be
 * appended in the order of the question marks in the finished text.
 */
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
    // With date "yyyymm15" the pair is "yyyymm00" and "yyyymm15"; the 00 lets the opening row in,
    // as does the Day>=0 test in the text below.
    values << StrLeft(date, 6) + QLatin1String("00") << date;
    values << year << year << month << year << month;
    values << year << year << month << year << month << day;
    return QStringLiteral(" %1Date Between ? And ? "
                          "   And   (%1Year>? Or (%1Year=? And %1Mon>?) "
                          "Or (%1Year=? And %1Mon=? And %1Day>=0)) "
                          "   And   (%1Year<? Or (%1Year=? And %1Mon<?) "
                          "Or (%1Year=? And %1Mon=? And %1Day<=?)) ")
        .arg(prefix);
}

// Runs a grouped sum (at most one row) and hands the row, if any, to read.
template<class Read> bool sumRow(const QString &sql, const QVariantList &values, Read read)
{
    zem::SqlRead sum;
    if (!zem::marked(sum.run(zem::salesConnection(0), sql, values)))
        return false;
    // No row means nothing matched, which is not an error: read is skipped, the caller's starting
    // value stands and the result is still true.
    if (sum.query().next())
        read(zem::SqlRow(sum.query()));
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
    const QString month
        = monthUpToDay(QStringLiteral("Gms"), giPanYear, giPanMon, giPanDay, gsPanDay, values);
    values << key;
    const bool ledger
        = sumRow(QStringLiteral(" Select  GmsGdsKey, Sum(GmsMiSu) As tMiSu, Sum(GmsMcSu) As tMcSu "
                                " From    %1 "
                                " Where %2"
                                "   And   GmsGdsKey=? "
                                " Group By GmsGdsKey ")
                     .arg(table("GdsMast", giPanYear, giPanMon), month),
            values, [&](const zem::SqlRow &row) {
                // With 120 in and 45 out the stock is 75, and 30 on the slips below brings it to
                // 45. Without a ledger row it starts from 0, so slips alone make it negative.
                stock = row.money(QStringLiteral("tMiSu")) - row.money(QStringLiteral("tMcSu"));
            });
    // Not run when the ledger sum failed. The slips are bound by year and month only, while the
    // ledger part also stops at the business day.
    const bool sold = ledger
        && sumRow(
            QStringLiteral(" Select  B.PcgGdsKey, Sum(B.PcgSu) As PcgSu "
                           " From    %1 A Inner Join %2 B "
                           "On A.PctDate=B.PcgDate And A.PctYear=B.PcgYear "
                           "And A.PctMon=B.PcgMon And A.PctDay=B.PcgDay "
                           "And A.PctChtNo=B.PcgChtNo "
                           " Where   A.PctJunsong=1 "
                           "   And   A.PctYear=? "
                           "   And   A.PctMon=? "
                           "   And   B.PcgGdsKey=? "
                           " Group By B.PcgGdsKey ")
                .arg(table("PanChit", giPanYear, giPanMon), table("PanGods", giPanYear, giPanMon)),
            {giPanYear, giPanMon, key},
            [&](const zem::SqlRow &row) { stock -= row.money(QStringLiteral("PcgSu")); });
    // A failure of either sum gives 0, never a stock from which the slips were not deducted.
    return sold ? stock : Money();
}

bool GetTrsBalance(Money traderKey, qint32 year, qint32 month, qint32 day)
{
    // Zeroed first, so a failed read or a partner without rows does not leave the previous
    // partner's figures behind.
    TmsCarry = Money();
    TmsNow = Money();
    const QString date = MakeYmd(year, month, day);
    // The date is compared as text: both sides are "yyyymmdd", so text order is date order.
    QVariantList values {date, date, date, zem::moneyParameter(traderKey)};
    // The select text has three date placeholders (carried goes in twice with one each, then the
    // day's own test), followed by the key; the range appends its 13 after them, which makes 17.
    const QString range = monthUpToDay(QStringLiteral("T.Tms"), year, month, day, date, values);
    // The outer brackets belong to the text, because it is inserted directly after the word Sum.
    const QString carried
        = QStringLiteral("(Case When T.TmsDate < ? Then T.TmsMcMisu - T.TmsMiMiji Else 0 End)");
    // A row lies either before the day or on it, so it feeds one of the two branches. With 1000
    // carried and a day's row of TmsMech 500, TmsMcDc 20 and TmsMcSugum 300, the rest 0, TmsNow is
    // 1000 + 500 - 20 - 300 = 1180. The test TmsDay > 0 keeps a day 0 row out of the movements.
    const QString sql = QStringLiteral(" Select  T.TmsTrsKey, Sum%1 As TmsCarry, "
                                       "Sum(%1 + (Case When T.TmsDate >= ? And T.TmsDay > 0 "
                                       "Then (T.TmsMech - T.TmsMeip) - (T.TmsMcDc - T.TmsMiDc) "
                                       "- (T.TmsMcSugum - T.TmsMiJikup) Else 0 End)) As TmsNow "
                                       " From    %2 T "
                                       " Where   T.TmsTrsKey=? "
                                       "   And %3"
                                       " Group By T.TmsTrsKey ")
                            .arg(carried, table("TrsMast", year, month), range);
    return sumRow(sql, values, [](const zem::SqlRow &row) {
        TmsCarry = row.money(QStringLiteral("TmsCarry"));
        TmsNow = row.money(QStringLiteral("TmsNow"));
    });
}
