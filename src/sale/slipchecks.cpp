/*
 * Tells whether a sale slip on the main database can still take points, and keeps payment barcodes
 * by approval in the local database. The slip lookup first turns this till's receipt number into
 * the one on main, then reads that month's slip table. It keeps a failed read apart from a
 * negative answer, while the barcode lookup gives "?" for both.
 */
#include "sale/slipchecks.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "records/salestables.h"
#include "store/pointsposting.h"
#include "store/slipwrite.h"

zem::PointsSlip PanChitNoCstExists(const QString &date, qint32 chtNo)
{
    using zem::PointsSlip;
    zem::SlipKey key = zem::slipKeyOfDate(date, chtNo);
    const QString table = zem::salesTable(QStringLiteral("PanChit"), 0, key.year, key.month);
    qint32 onMain = 0;
    if (table.isEmpty() || !zem::receiptNumberOnMain(key, onMain)) {
        LastErrMark = QStringLiteral("?");
        return PointsSlip::Unread;
    }
    if (onMain == 0)
        return PointsSlip::NotOnMain;
    // From here the key names the row on main, where the slip may carry another number than it has
    // locally.
    key.number = onMain;
    zem::SqlRead read;
    if (!zem::marked(read.run(MainCn,
            QLatin1String(" Select  PctDate, PctChtNo From    ") + table
                + QLatin1String(" Where   PctYear=? And PctMon=? And PctDay=? And PctChtNo=? "
                                "   And   PctCstKey=0 "),
            {key.year, key.month, key.day, key.number}))) {
        return PointsSlip::Unread;
    }
    // The query matches only slips with customer key 0, so Open needs exactly one row; none or
    // several give Credited.
    qint32 count = 0;
    while (read.query().next())
        ++count;
    return count == 1 ? PointsSlip::Open : PointsSlip::Credited;
}

QString KzbBarsGet(qint32 kind, const QString &approvalDate, const QString &approvalNo)
{
    zem::SqlRead read;
    // The same three values that KzbBarsPut stores find the row again, so kind, date and approval
    // number must be passed unchanged.
    if (!zem::marked(read.run(PosCn,
            QStringLiteral(" Select KzbBars from KzbCardCs Where KzbSelt=? And KzbDate=? "
                           "And KzbCmNo=? "),
            {kind, approvalDate, approvalNo}))
        || !read.query().next())
        return QStringLiteral("?");
    return zem::SqlRow(read.query()).text(QStringLiteral("KzbBars"));
}

bool KzbBarsPut(
    qint32 kind, const QString &approvalDate, const QString &approvalNo, const QString &barcode)
{
    if (barcode.isEmpty())
        return true;
    return zem::marked(zem::runWrite(PosCn,
        QStringLiteral(" Insert into KzbCardCs ( KzbSelt, KzbDate, KzbCmNo, KzbBars, "
                       "KzbSss1, KzbSss2, KzbSss3 ) Values ( ?, ?, ?, ?, 0, 0, 0 ) "),
        {kind, approvalDate, approvalNo, barcode})
                           .ok);
}
