/*
 * Turns a goods number or a barcode into a record key. Each lookup builds a statement with its
 * values and hands both to findKey, which leaves the row count and one key in shared globals and
 * notes whether the read was refused. Barcode lookups for goods first choose between the BarCode
 * table and the goods table's own columns. The next lookup overwrites all three results, so read
 * them before starting another.
 */
#include "records/keylookups.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "records/masterrow.h"

namespace {

// Tells a refused read from a code that matched nothing, since both leave a count of 0.
bool lookupRefused = false;

void findKey(const QString &sql, const QVariantList &values)
{
    giFindCnt = 0;
    gcFindKey = Money();
    // A scan runs one of these: prepared once per connection.
    zem::SqlRead read;
    lookupRefused = !read.run(MainCn, sql, values);
    if (lookupRefused)
        return;
    QSqlQuery &query = read.query();
    qint32 rows = 0;
    Money key;
    while (query.next()) {
        // Later rows replace earlier ones, so each statement's order picks the key. The count is
        // of rows: two rows with the same key count as 2.
        key = zem::readMoney(query, 0);
        ++rows;
    }
    giFindCnt = rows;
    gcFindKey = key;
}

// The main database's BarCode table, while on-line and not told to use the
// goods table's own barcode columns; the goods table otherwise.
bool useBarCodeTable()
{
    return giSetZemRbar == 0 && OnOffLineSel == 1;
}

} // namespace

bool zem::keyLookupRefused()
{
    return lookupRefused;
}

void FindGdsKeyByNo(Money no)
{
    findKey(QStringLiteral("Select A.GcdKey From GdsCode A Where A.GcdNo=? Order By A.GcdNo"),
        {zem::sqlParam(no)});
}

void FindGdsKeyByBarcode(const QString &barcode, qint32 mode)
{
    const bool barTable = useBarCodeTable();
    const QString column
        = barTable ? QStringLiteral("A.BarBarcode") : QStringLiteral("A.GcdBarcode");
    QString sql = barTable ? QStringLiteral("Select A.BarGdsKey As GcdKey From BarCode A "
                                            "Where (A.BarBarcode=?)")
                           : QStringLiteral("Select A.GcdKey From GdsCode A "
                                            "Where (A.GcdBarcode=? Or A.GcdBoxBarcode=? "
                                            "Or A.GcdMBoxBarcode=? Or A.GcdBBoxBarcode=?)");
    const QVariant code = zem::sqlParam(barcode);
    QVariantList values {code};
    // One value for each of the four barcode columns, in the order of the placeholders.
    if (!barTable)
        values << code << code << code;
    if (mode == 1 || mode == 2) {
        // For 2112345678901, mode 1 also tries 2112345 and mode 2 tries 2112345000000.
        QString widened = StrLeft(barcode, 7);
        if (mode == 2)
            widened += QStringLiteral("000000");
        sql += QStringLiteral(" Or (") + column + QStringLiteral("=?)");
        values << zem::sqlParam(widened);
    }
    // With nulls first, a row that has a BarGubun is read after those without and wins.
    sql += barTable ? QStringLiteral(" Order By A.BarGubun Nulls First, A.BarGdsKey")
                    : QStringLiteral(" Order By A.GcdNo");
    findKey(sql, values);
}

void FindGdsKeyByBarcode8(const QString &prefix)
{
    // A prefix compare rather than LIKE: the same on both engines whatever the
    // case, and no pattern characters to escape.
    const QString start = zem::sqlParam(prefix).toString(); // right-trimmed
    // Each term takes two values, the prefix length and the prefix; arg fills in the column name
    // at both places.
    const auto term = [](const char *column) {
        return QStringLiteral("(substr(%1,1,?)=? And length(%1)=8)").arg(QLatin1String(column));
    };
    // The length is taken after trimming, so it agrees with the text compared: 2100 gives 4 and
    // matches 21001234.
    const QVariantList pair {qint32(start.size()), start};
    if (useBarCodeTable()) {
        findKey(QStringLiteral("Select A.BarGdsKey As GcdKey From BarCode A Where ")
                + term("A.BarBarcode")
                + QStringLiteral(" Order By A.BarGubun Nulls First, A.BarGdsKey"),
            pair);
        return;
    }
    findKey(QStringLiteral("Select A.GcdKey From GdsCode A Where ") + term("A.GcdBarcode")
            + QStringLiteral(" Or ") + term("A.GcdBoxBarcode") + QStringLiteral(" Or ")
            + term("A.GcdMBoxBarcode") + QStringLiteral(" Or ") + term("A.GcdBBoxBarcode")
            + QStringLiteral(" Order By A.GcdNo"),
        pair + pair + pair + pair);
}

void FindCstKeyByBarcode(const QString &barcode)
{
    findKey(QStringLiteral("Select A.CcdKey From CstCode A Where A.CcdBarcode=? "
                           "Order By A.CcdNo"),
        {zem::sqlParam(barcode)});
}
