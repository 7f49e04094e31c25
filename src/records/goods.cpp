#include "records/goods.h"

#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"

#include <array>

namespace {

const auto gdsCodeTable = std::to_array<zem::RecordField<GdsCodeRec>>({
    ZEM_FIELD(GdsCodeRec, GcdKey),
    ZEM_FIELD(GdsCodeRec, GcdNo),
    ZEM_FIELD(GdsCodeRec, GcdName),
    ZEM_FIELD(GdsCodeRec, GcdKyg),
    ZEM_FIELD(GdsCodeRec, GcdDanwi),
    ZEM_FIELD(GdsCodeRec, GcdJung),
    ZEM_FIELD(GdsCodeRec, GcdLabel),
    ZEM_FIELD(GdsCodeRec, GcdBarcode),
    ZEM_FIELD(GdsCodeRec, GcdBarcdChk),
    ZEM_FIELD(GdsCodeRec, GcdBoxBarcode),
    ZEM_FIELD(GdsCodeRec, GcdBoxBarcdChk),
    ZEM_FIELD(GdsCodeRec, GcdMBoxBarcode),
    ZEM_FIELD(GdsCodeRec, GcdMBoxBarcdChk),
    ZEM_FIELD(GdsCodeRec, GcdBBoxBarcode),
    ZEM_FIELD(GdsCodeRec, GcdBBoxBarcdChk),
    ZEM_FIELD(GdsCodeRec, GcdBoxSu),
    ZEM_FIELD(GdsCodeRec, GcdMBoxSu),
    ZEM_FIELD(GdsCodeRec, GcdBBoxSu),
    ZEM_FIELD(GdsCodeRec, GcdBoxChk),
    ZEM_FIELD(GdsCodeRec, GcdMBoxChk),
    ZEM_FIELD(GdsCodeRec, GcdBBoxChk),
    ZEM_FIELD(GdsCodeRec, GcdCompNo),
    ZEM_FIELD(GdsCodeRec, GcdPBoxNo),
    ZEM_FIELD(GdsCodeRec, GcdPBoxSel),
    ZEM_FIELD(GdsCodeRec, GcdMeip),
    ZEM_FIELD(GdsCodeRec, GcdDanga),
    ZEM_FIELD(GdsCodeRec, GcdMeip2),
    ZEM_FIELD(GdsCodeRec, GcdDanga2),
    ZEM_FIELD(GdsCodeRec, GcdMeip3),
    ZEM_FIELD(GdsCodeRec, GcdDanga3),
    ZEM_FIELD(GdsCodeRec, GcdBoxDanga),
    ZEM_FIELD(GdsCodeRec, GcdMBoxDanga),
    ZEM_FIELD(GdsCodeRec, GcdBBoxDanga),
    ZEM_FIELD(GdsCodeRec, GcdSaleDGSel),
    ZEM_FIELD(GdsCodeRec, GcdSaleDanga),
    ZEM_FIELD(GdsCodeRec, GcdTax),
    ZEM_FIELD(GdsCodeRec, GcdZTax),
    ZEM_FIELD(GdsCodeRec, GcdYsIrt),
    ZEM_FIELD(GdsCodeRec, GcdMech),
    ZEM_FIELD(GdsCodeRec, GcdMech2),
    ZEM_FIELD(GdsCodeRec, GcdMech3),
    ZEM_FIELD(GdsCodeRec, GcdBoxMech),
    ZEM_FIELD(GdsCodeRec, GcdMBoxMech),
    ZEM_FIELD(GdsCodeRec, GcdBBoxMech),
    ZEM_FIELD(GdsCodeRec, GcdSpMech),
    ZEM_FIELD(GdsCodeRec, GcdSpMech2),
    ZEM_FIELD(GdsCodeRec, GcdSpMech3),
    ZEM_FIELD(GdsCodeRec, GcdSome),
    ZEM_FIELD(GdsCodeRec, GcdSome2),
    ZEM_FIELD(GdsCodeRec, GcdMulryu),
    ZEM_FIELD(GdsCodeRec, GcdAvJego),
    ZEM_FIELD(GdsCodeRec, GcdAvBank),
    ZEM_FIELD(GdsCodeRec, GcdAvMejang),
    ZEM_FIELD(GdsCodeRec, GcdSel1),
    ZEM_FIELD(GdsCodeRec, GcdSel2),
    ZEM_FIELD(GdsCodeRec, GcdSel3),
    ZEM_FIELD(GdsCodeRec, GcdPSel1),
    ZEM_FIELD(GdsCodeRec, GcdPSel2),
    ZEM_FIELD(GdsCodeRec, GcdPSel3),
    ZEM_FIELD(GdsCodeRec, GcdPSel4),
    ZEM_FIELD(GdsCodeRec, GcdCmsSu),
    ZEM_FIELD(GdsCodeRec, GcdMeipKey),
    ZEM_FIELD(GdsCodeRec, GcdJejoKey),
    ZEM_FIELD(GdsCodeRec, GcdBmn1Key),
    ZEM_FIELD(GdsCodeRec, GcdBmn2Key),
    ZEM_FIELD(GdsCodeRec, GcdBmn3Key),
    ZEM_FIELD(GdsCodeRec, GcdLocateKey),
    ZEM_FIELD(GdsCodeRec, GcdManageKey),
    ZEM_FIELD(GdsCodeRec, GcdBankKey),
    ZEM_FIELD(GdsCodeRec, GcdStDate),
    ZEM_FIELD(GdsCodeRec, GcdEdDate),
    ZEM_FIELD(GdsCodeRec, GcdInDate),
    ZEM_FIELD(GdsCodeRec, GcdUpDate),
    ZEM_FIELD(GdsCodeRec, GcdSaleSel),
    ZEM_FIELD(GdsCodeRec, GcdStDtSale),
    ZEM_FIELD(GdsCodeRec, GcdEdDtSale),
    ZEM_FIELD(GdsCodeRec, GcdSaleGbn1),
    ZEM_FIELD(GdsCodeRec, GcdSaleGbn2),
    ZEM_FIELD(GdsCodeRec, GcdStTmSale1),
    ZEM_FIELD(GdsCodeRec, GcdEdTmSale1),
    ZEM_FIELD(GdsCodeRec, GcdSaleGbn11),
    ZEM_FIELD(GdsCodeRec, GcdSaleGbn12),
    ZEM_FIELD(GdsCodeRec, GcdStTmSale2),
    ZEM_FIELD(GdsCodeRec, GcdEdTmSale2),
    ZEM_FIELD(GdsCodeRec, GcdSaleGbn21),
    ZEM_FIELD(GdsCodeRec, GcdSaleGbn22),
    ZEM_FIELD(GdsCodeRec, GcdStTmSale3),
    ZEM_FIELD(GdsCodeRec, GcdEdTmSale3),
    ZEM_FIELD(GdsCodeRec, GcdSaleGbn31),
    ZEM_FIELD(GdsCodeRec, GcdSaleGbn32),
    ZEM_FIELD(GdsCodeRec, GcdSalega),
    ZEM_FIELD(GdsCodeRec, GcdBoxSalega),
    ZEM_FIELD(GdsCodeRec, GcdMBoxSalega),
    ZEM_FIELD(GdsCodeRec, GcdBBoxSalega),
    ZEM_FIELD(GdsCodeRec, GcdGongBng),
    ZEM_FIELD(GdsCodeRec, GcdFirstIn),
    ZEM_FIELD(GdsCodeRec, GcdFirstOut),
    ZEM_FIELD(GdsCodeRec, GcdLastIn),
    ZEM_FIELD(GdsCodeRec, GcdLastOut),
    ZEM_FIELD(GdsCodeRec, GcdLastMiChg),
    ZEM_FIELD(GdsCodeRec, GcdLastMcChg),
    ZEM_FIELD(GdsCodeRec, GcdWrtDate),
    ZEM_FIELD(GdsCodeRec, GcdWrtTime),
    ZEM_FIELD(GdsCodeRec, GcdBigo1),
    ZEM_FIELD(GdsCodeRec, GcdBigo2),
    ZEM_FIELD(GdsCodeRec, GcdSss1),
    ZEM_FIELD(GdsCodeRec, GcdSss2),
    ZEM_FIELD(GdsCodeRec, GcdSss3),
    ZEM_FIELD(GdsCodeRec, GcdSss4),
    ZEM_FIELD(GdsCodeRec, GcdSss5),
    ZEM_FIELD(GdsCodeRec, GcdSss6),
    ZEM_FIELD(GdsCodeRec, GcdSss7),
    ZEM_FIELD(GdsCodeRec, GcdSss8),
    ZEM_FIELD(GdsCodeRec, GcdSss9),
    ZEM_FIELD(GdsCodeRec, GcdSss10),
});

const auto gdsAbcdTable = std::to_array<zem::RecordField<GdsAbcdRec>>({
    ZEM_FIELD(GdsAbcdRec, GabKey),
    ZEM_FIELD(GdsAbcdRec, GabDegree),
    ZEM_FIELD(GdsAbcdRec, GabOdr1),
    ZEM_FIELD(GdsAbcdRec, GabOdr2),
    ZEM_FIELD(GdsAbcdRec, GabPSu),
    ZEM_FIELD(GdsAbcdRec, GabPGum),
    ZEM_FIELD(GdsAbcdRec, GabPIik),
    ZEM_FIELD(GdsAbcdRec, GabSss1),
    ZEM_FIELD(GdsAbcdRec, GabSss2),
    ZEM_FIELD(GdsAbcdRec, GabSss3),
    ZEM_FIELD(GdsAbcdRec, GabSss4),
    ZEM_FIELD(GdsAbcdRec, GabSss5),
});

const auto bssCodeTable = std::to_array<zem::RecordField<BssCodeRec>>({
    ZEM_FIELD(BssCodeRec, BssNo),
    ZEM_FIELD(BssCodeRec, BssNo2),
});

} // namespace

namespace zem {

std::span<const RecordField<GdsCodeRec>> gdsCodeFields()
{
    return gdsCodeTable;
}

std::span<const RecordField<GdsAbcdRec>> gdsAbcdFields()
{
    return gdsAbcdTable;
}

std::span<const RecordField<BssCodeRec>> bssCodeFields()
{
    return bssCodeTable;
}

Money admissibleGdsNo(Money no)
{
    constexpr qint64 smallest = 10010001;
    constexpr qint64 largest = 9999999999LL;
    qint64 n = no.toInt();
    if (no.raw() % Money::Scale > 0)
        ++n; // a fraction lies above the whole number below it
    if (n < smallest)
        return Money();
    const qint64 head = n / 10000000; // digits 1-3
    qint64 middle = n / 10000 % 1000; // digits 4-6
    qint64 tail = n % 10000; // digits 7-10
    if (middle == 0)
        middle = tail = 1;
    else if (tail == 0)
        tail = 1;
    n = head * 10000000 + middle * 10000 + tail;
    return n > largest ? Money() : Money::fromInt(n);
}

} // namespace zem

bool LoadGdsCode(Money key, Money no)
{
    const bool byKey = !key.isZero();
    const QString sql = QStringLiteral("Select A.*, B.*, C.* From GdsCode A"
                                       " Left Outer Join GdsAbcd B On A.GcdKey=B.GabKey"
                                       " Left Outer Join BssCode C On A.GcdKey=C.BssNo2 Where ")
        + (byKey ? QStringLiteral("A.GcdKey=?") : QStringLiteral("A.GcdNo=?"))
        + QStringLiteral(" Order By A.GcdNo, C.BssNo");
    QSqlQuery query = zem::newQuery(MainCn);
    if (!zem::openQuery(query, sql, {zem::sqlParam(byKey ? key : no)}))
        return false;
    const zem::RowReader<GdsCodeRec> goods(query, gdsCodeTable);
    const zem::RowReader<GdsAbcdRec> abcd(query, gdsAbcdTable);
    const zem::RowReader<BssCodeRec> bundle(query, bssCodeTable);
    bool found = false;
    while (query.next()) {
        goods.read(query, gGdsCode);
        abcd.read(query, gGdsAbcd);
        bundle.read(query, gBssCode);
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
    return zem::insertRecord(MainCn, QStringLiteral("GdsCode"), gdsCodeTable, gGdsCodeEdit, error)
        && zem::execWrite(MainCn,
            QStringLiteral("Insert Into BarCode (BarBarcode, BarGubun, "
                           "BarGdsKey) Values (?, 0, ?)"),
            {zem::sqlParam(gGdsCodeEdit.GcdBarcode), zem::sqlParam(gGdsCodeEdit.GcdKey)}, nullptr,
            error);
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
