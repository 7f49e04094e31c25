#include "records/shortcutkeys.h"

#include "foundation/connections.h"

#include <QSqlRecord>

namespace {

const auto keyCodeTable = std::to_array<zem::RecordField<KeyCodeRec>>({
    ZEM_FIELD(KeyCodeRec, KeySel),
    ZEM_FIELD(KeyCodeRec, KeyNo),
    ZEM_FIELD(KeyCodeRec, KeyValue),
    ZEM_FIELD(KeyCodeRec, KeyGcdKey),
    ZEM_FIELD(KeyCodeRec, GcdSss1),
    ZEM_FIELD(KeyCodeRec, GcdSss2),
    ZEM_FIELD(KeyCodeRec, GcdSss3),
    ZEM_FIELD(KeyCodeRec, GcdSss4),
    ZEM_FIELD(KeyCodeRec, GcdSss5),
    ZEM_FIELD(KeyCodeRec, GcdSss6),
    ZEM_FIELD(KeyCodeRec, GcdSss7),
    ZEM_FIELD(KeyCodeRec, GcdSss8),
    ZEM_FIELD(KeyCodeRec, GcdSss9),
    ZEM_FIELD(KeyCodeRec, GcdSss10),
    ZEM_FIELD(KeyCodeRec, GdsName),
    ZEM_FIELD(KeyCodeRec, GdsKyg),
    ZEM_FIELD(KeyCodeRec, GdsMech),
    ZEM_FIELD(KeyCodeRec, GdsMech2),
});

const auto keyCode2Table = std::to_array<zem::RecordField<KeyCode2Rec>>({
    ZEM_FIELD(KeyCode2Rec, Key2Sel),
    ZEM_FIELD(KeyCode2Rec, Key2No),
    ZEM_FIELD(KeyCode2Rec, Key2Pack),
    ZEM_FIELD(KeyCode2Rec, Key2GcdKey),
    ZEM_FIELD(KeyCode2Rec, Key2Sss1),
    ZEM_FIELD(KeyCode2Rec, Key2Sss2),
    ZEM_FIELD(KeyCode2Rec, Key2Sss3),
    ZEM_FIELD(KeyCode2Rec, Key2Sss4),
    ZEM_FIELD(KeyCode2Rec, Key2Sss5),
    ZEM_FIELD(KeyCode2Rec, Key2Sss6),
    ZEM_FIELD(KeyCode2Rec, Key2Sss7),
    ZEM_FIELD(KeyCode2Rec, Key2Sss8),
    ZEM_FIELD(KeyCode2Rec, Key2Sss9),
    ZEM_FIELD(KeyCode2Rec, Key2Sss10),
    ZEM_FIELD(KeyCode2Rec, GdsName),
    ZEM_FIELD(KeyCode2Rec, GdsKyg),
    ZEM_FIELD(KeyCode2Rec, GdsMech),
    ZEM_FIELD(KeyCode2Rec, GdsMech2),
});

const QString goodsColumns
    = QStringLiteral("Select A.*, B.GcdName As GdsName, B.GcdKyg As GdsKyg, B.GcdMech As GdsMech, "
                     "B.GcdMech2 As GdsMech2 ");

} // namespace

namespace zem {

std::span<const RecordField<KeyCodeRec>> keyCodeFields()
{
    return keyCodeTable;
}

} // namespace zem

qint32 LoadKeyCode(qint32 keyNo)
{
    // Several rows may share one key number; the last one read stays, so the
    // order is fixed (NULL first, as the old server sorted).
    if (!zem::loadRecord(MainCn,
            goodsColumns
                + QStringLiteral("From KeyCode A Left Outer Join GdsCode B On A.KeyGcdKey=B.GcdKey "
                                 "Where A.KeySel=0 And A.KeyNo=? "
                                 "Order By A.KeyValue Nulls First, A.KeyGcdKey"),
            {keyNo}, keyCodeTable, gKeyCode))
        return 0;
    if (gKeyCode.GcdSss2 != 1)
        return 1;
    QSqlQuery query = zem::newQuery(MainCn);
    if (!zem::openQuery(query,
            goodsColumns
                + QStringLiteral("From KeyCode2 A Left Outer Join GdsCode B "
                                 "On A.Key2GcdKey=B.GcdKey Where A.Key2Sel=0 And A.Key2No=? "
                                 "Order By A.Key2No, A.Key2Pack, A.Key2GcdKey"),
            {keyNo}))
        return 1;
    if (!query.next())
        return 1;
    ReadKeyCode2(query);
    return 2;
}

void ClearKeyCode()
{
    gKeyCode = KeyCodeRec();
}

void ClearKeyCode2()
{
    for (size_t place = 1; place < gKeyCode2.size(); ++place)
        gKeyCode2[place] = KeyCode2Rec();
}

void ReadKeyCode(const QSqlQuery &query)
{
    zem::RowReader<KeyCodeRec>(query, keyCodeTable).read(query, gKeyCode);
}

void ReadKeyCode2(QSqlQuery &query)
{
    const zem::RowReader<KeyCode2Rec> reader(query, keyCode2Table);
    const int placeColumn = query.record().indexOf(QStringLiteral("Key2Pack"));
    do {
        const qint32 place = zem::readLong(query, placeColumn);
        if (place >= 2 && place <= 60)
            reader.read(query, gKeyCode2[size_t(place)]);
    } while (query.next());
}
