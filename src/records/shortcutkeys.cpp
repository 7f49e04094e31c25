/*
 * Loads the goods assigned to a shortcut key from the main database into the globals gKeyCode and
 * gKeyCode2. LoadKeyCode fills the first and, when that row calls for it, hands the rows of
 * KeyCode2 to ReadKeyCode2, which spreads them over gKeyCode2 by Key2Pack. Slots without a row
 * keep their old content, so ClearKeyCode2 has to run first where leftovers matter.
 */
#include "records/shortcutkeys.h"

#include "foundation/connections.h"

#include <QSqlRecord>

ZEM_MASTER_LAYOUT(KeyCodeRec, "KeyCode",
    ZEM_KEY_CODE_COLUMNS(ZEM_DESCRIBE_COLUMN) ZEM_KEY_GOODS_FIELDS(ZEM_DESCRIBE_JOINED))
ZEM_MASTER_LAYOUT(KeyCode2Rec, "KeyCode2",
    ZEM_KEY_CODE2_COLUMNS(ZEM_DESCRIBE_COLUMN) ZEM_KEY_GOODS_FIELDS(ZEM_DESCRIBE_JOINED))

namespace {

// Both queries must name the key table A and GdsCode B. The left join keeps a key whose goods are
// missing, with NULL in these four columns.
const QString goodsColumns
    = QStringLiteral("Select A.*, B.GcdName As GdsName, B.GcdKyg As GdsKyg, B.GcdMech As GdsMech, "
                     "B.GcdMech2 As GdsMech2 ");

} // namespace

// Returns 0 when loadRows reports failure, 1 when only gKeyCode is filled and 2 when gKeyCode2 was
// read too. A failed or empty second query also gives 1.
qint32 LoadKeyCode(qint32 keyNo)
{
    // Several rows may share one key number; the last one read stays, so the
    // order is fixed (NULL first, as the old server sorted).
    if (!zem::loadRows(MainCn,
            goodsColumns
                + QStringLiteral("From KeyCode A Left Outer Join GdsCode B On A.KeyGcdKey=B.GcdKey "
                                 "Where A.KeySel=0 And A.KeyNo=? "
                                 "Order By A.KeyValue Nulls First, A.KeyGcdKey"),
            {keyNo}, gKeyCode))
        return 0;
    if (gKeyCode.GcdSss2 != 1)
        return 1;
    zem::SqlRead read;
    if (!read.run(MainCn,
            goodsColumns
                + QStringLiteral("From KeyCode2 A Left Outer Join GdsCode B "
                                 "On A.Key2GcdKey=B.GcdKey Where A.Key2Sel=0 And A.Key2No=? "
                                 "Order By A.Key2No, A.Key2Pack, A.Key2GcdKey"),
            {keyNo}))
        return 1;
    QSqlQuery &query = read.query();
    if (!query.next())
        return 1;
    ReadKeyCode2(query);
    return 2;
}

void ClearKeyCode()
{
    gKeyCode = KeyCodeRec();
}

// Starts at slot 1; slot 0 is left as it is.
void ClearKeyCode2()
{
    for (size_t place = 1; place < gKeyCode2.size(); ++place)
        gKeyCode2[place] = KeyCode2Rec();
}

void ReadKeyCode(const QSqlQuery &query)
{
    zem::RowReader<KeyCodeRec>(query).read(query, gKeyCode);
}

// The query must already stand on a row, as the loop reads before it advances, and it is used up
// afterwards. Place 61 is skipped; of two rows with the same place the later is read over the
// earlier.
void ReadKeyCode2(QSqlQuery &query)
{
    const zem::RowReader<KeyCode2Rec> reader(query);
    const int placeColumn = query.record().indexOf(QStringLiteral("Key2Pack"));
    do {
        const qint32 place = zem::readLong(query, placeColumn);
        if (place >= 2 && place <= 60)
            reader.read(query, gKeyCode2[size_t(place)]);
    } while (query.next());
}
