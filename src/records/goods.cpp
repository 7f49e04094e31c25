/*
 * Loads a goods item with its two joined records into shared globals, and registers or updates
 * items from a separate edit buffer. A load runs one of two statements whose Select list and field
 * places are worked out together from the record layouts and the table catalogue, then copies each
 * result row over the globals. Registration needs a number and key in the buffer before the goods
 * row and its barcode row are written; an update rewrites chosen columns of the row with the
 * buffer's key.
 */
#include "records/goods.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/sqlrun.h"
#include "schema/catalogue.h"

ZEM_MASTER_LAYOUT(GdsCodeRec, "GdsCode", ZEM_GDS_CODE_COLUMNS(ZEM_DESCRIBE_COLUMN))
ZEM_MASTER_LAYOUT(GdsAbcdRec, "GdsAbcd", ZEM_GDS_ABCD_COLUMNS(ZEM_DESCRIBE_COLUMN))
ZEM_MASTER_LAYOUT(BssCodeRec, "BssCode", ZEM_BSS_CODE_COLUMNS(ZEM_DESCRIBE_COLUMN))

namespace zem {

Money admissibleGdsNo(Money no)
{
    constexpr qint64 smallest = 10010001;
    constexpr qint64 largest = 9999999999LL;
    qint64 n = no.toInt();
    if (no.raw() % Money::Scale > 0)
        ++n; // a fraction lies above the whole number below it
    if (n < smallest)
        return Money();
    // A number that passed the lower bound has a head of at least 1, so only the other two groups
    // can need raising.
    const qint64 head = n / 10000000; // digits 1-3
    qint64 middle = n / 10000 % 1000; // digits 4-6
    qint64 tail = n % 10000; // digits 7-10
    // Raising a zero middle group already passes the old tail, so the tail restarts at 1: 20005000
    // becomes 20010001. With a non-zero middle only a zero tail moves: 20020000 becomes 20020001.
    if (middle == 0)
        middle = tail = 1;
    else if (tail == 0)
        tail = 1;
    n = head * 10000000 + middle * 10000 + tail;
    // The upper bound is tested after the groups are raised: 10000000000 splits into 1000, 0 and
    // 0, becomes 10000010001 and so gives 0.
    return n > largest ? Money() : Money::fromInt(n);
}

} // namespace zem

namespace {

// The goods load names the fields of its three records rather than every column: the
// tables' other columns stay unread and each field's place in the row is known without
// asking the result for its column names. A field its table lacks reads as NULL.
struct GoodsLoad
{
    QString byKey;
    QString byNo;
    std::vector<int> goods;
    std::vector<int> abcd;
    std::vector<int> bundle;
};

template<class Rec>
std::vector<int> selectFields(const char *alias, QStringList &select)
{
    const zem::TableDef *def = zem::findTable(QLatin1String(zem::recordLayout<Rec>().tables[0].name));
    std::vector<int> places;
    for (const auto &field : zem::recordLayout<Rec>().fields) {
        const QString column = zem::columnName(field, "");
        // The -1 keeps places parallel to the layout's fields, so the fields after a missing one
        // still pair with their own columns.
        if (!def || def->columnIndex(column) < 0) {
            places.push_back(-1);
            continue;
        }
        // The size before appending is the column's zero-based place. The three calls share one
        // list, so if the first adds 100 columns, the second starts at 100.
        places.push_back(int(select.size()));
        select << QLatin1String(alias) + u'.' + column;
    }
    return places;
}

const GoodsLoad &goodsLoad()
{
    static const GoodsLoad load = [] {
        GoodsLoad made;
        QStringList select;
        made.goods = selectFields<GdsCodeRec>("A", select);
        made.abcd = selectFields<GdsAbcdRec>("B", select);
        made.bundle = selectFields<BssCodeRec>("C", select);
        const QString head = QStringLiteral("Select ") + select.join(u',')
            + QStringLiteral(" From GdsCode A Left Outer Join GdsAbcd B On A.GcdKey=B.GabKey"
                             " Left Outer Join BssCode C On A.GcdKey=C.BssNo2 Where ");
        // Several BssCode rows can match one item; this order decides which is read last and stays
        // in gBssCode.
        const QString order = QStringLiteral(" Order By A.GcdNo, C.BssNo");
        made.byKey = head + QStringLiteral("A.GcdKey=?") + order;
        made.byNo = head + QStringLiteral("A.GcdNo=?") + order;
        return made;
    }();
    return load;
}

} // namespace

bool LoadGdsCode(Money key, Money no)
{
    // A non-zero key wins, and no is then ignored.
    const bool byKey = !key.isZero();
    const GoodsLoad &load = goodsLoad();
    // Read on every scan: prepared once per connection.
    zem::SqlRead read;
    if (!read.run(MainCn, byKey ? load.byKey : load.byNo, {zem::sqlParam(byKey ? key : no)}))
        return false;
    QSqlQuery &query = read.query();
    const zem::RowReader<GdsCodeRec> goods(load.goods);
    const zem::RowReader<GdsAbcdRec> abcd(load.abcd);
    const zem::RowReader<BssCodeRec> bundle(load.bundle);
    bool found = false;
    while (query.next()) {
        goods.read(query, gGdsCode);
        abcd.read(query, gGdsAbcd);
        bundle.read(query, gBssCode);
        // A sale price chosen for an earlier item must not carry over to this one.
        gcGdsSaleMech = Money();
        found = true;
    }
    return found;
}

void ClearGdsCode()
{
    gGdsCode = GdsCodeRec();
}

void ClearGdsCodeEdit()
{
    gGdsCodeEdit = GdsCodeRec();
}

void ClearGdsAbcd()
{
    gGdsAbcd = GdsAbcdRec();
}

void ClearBssCode()
{
    gBssCode = BssCodeRec();
}

void NextGdsNo()
{
    zem::raisePastLargest(
        MainCn, QStringLiteral("GdsCode"), QStringLiteral("GcdNo"), &gGdsCodeEdit.GcdNo);
}

bool GdsKeyIsFree()
{
    return zem::keyIsFree(
               MainCn, QStringLiteral("GdsCode"), QStringLiteral("GcdKey"), gGdsCodeEdit.GcdKey)
        == zem::KeyState::Free;
}

namespace {

// Number and key for the edit buffer; false when no goods number is left.
bool numberNewGoods()
{
    NextGdsNo();
    // If NextGdsNo leaves 20020000 in the buffer, the item gets 20020001.
    const Money no = zem::admissibleGdsNo(gGdsCodeEdit.GcdNo);
    if (no.isZero())
        return false;
    gGdsCodeEdit.GcdNo = no;
    if (!zem::freeDateTimeKey(
            MainCn, QStringLiteral("GdsCode"), QStringLiteral("GcdKey"), &gGdsCodeEdit.GcdKey))
        return false;
    gGdsCodeEdit.GcdInDate = gsPanDay;
    gGdsCodeEdit.GcdWrtDate = gsPanDay;
    gGdsCodeEdit.GcdWrtTime = gsPanTimeNo;
    return true;
}

bool writeNewGoods(QSqlError *error)
{
    // The barcode row refers to the goods row by GcdKey, so it is written only once the goods row
    // is in.
    if (!zem::insertRow(MainCn, QStringLiteral("GdsCode"), gGdsCodeEdit, error))
        return false;
    const zem::SqlWritten written = zem::runWrite(MainCn,
        QStringLiteral("Insert Into BarCode (BarBarcode, BarGubun, "
                       "BarGdsKey) Values (?, 0, ?)"),
        {zem::sqlParam(gGdsCodeEdit.GcdBarcode), zem::sqlParam(gGdsCodeEdit.GcdKey)});
    if (!written && error)
        *error = written.error;
    return written.ok;
}

} // namespace

bool InsertGdsCode()
{
    return zem::registerNumbered(MainCn, numberNewGoods, writeNewGoods);
}

bool UpdateGdsCode()
{
    gGdsCodeEdit.GcdWrtDate = gsPanDay;
    gGdsCodeEdit.GcdWrtTime = gsPanTimeNo;
    // A reference, so the bound values include the two stamps just set.
    const GdsCodeRec &e = gGdsCodeEdit;
    return zem::updateOneRow(MainCn,
        QStringLiteral("Update GdsCode Set GcdName=?, GcdKyg=?, GcdBoxSu=?, GcdMech=?, "
                       "GcdMech2=?, GcdSaleSel=?, GcdStDtSale=?, GcdEdDtSale=?, GcdSalega=?, "
                       "GcdWrtDate=?, GcdWrtTime=? Where GcdKey=?"),
        {zem::sqlParam(e.GcdName), zem::sqlParam(e.GcdKyg), zem::sqlParam(e.GcdBoxSu),
            zem::sqlParam(e.GcdMech), zem::sqlParam(e.GcdMech2), zem::sqlParam(e.GcdSaleSel),
            zem::sqlParam(e.GcdStDtSale), zem::sqlParam(e.GcdEdDtSale), zem::sqlParam(e.GcdSalega),
            zem::sqlParam(e.GcdWrtDate), zem::sqlParam(e.GcdWrtTime), zem::sqlParam(e.GcdKey)});
}
