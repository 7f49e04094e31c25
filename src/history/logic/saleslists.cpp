/*
 * Turns the sale tables into lists of ready text cells: the slips of a day, the same slips with
 * their product lines, and sums by cashier or by hour. A list function composes its SQL, runs it
 * through eachListRow and fills a ListRow from the Row it is handed, which finds columns by name.
 * Amounts gathers the sums, and the lists that have a totals row add it only when there are other
 * rows. Cells are matched to captions by position alone, so a change to one of these lists has to
 * be made in its caption function too.
 */
#include "history/logic/saleslists.h"

#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/sqlrun.h"
#include "foundation/text.h"
#include "store/slippurge.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <functional>
#include <optional>

namespace zem::history {

namespace {

// Marks the delivery column of a slip whose PctBdlPrintCnt is not 0.
const QString Circle = QStringLiteral("○");

// The amounts by tender that the summaries add up.
struct Amounts
{
    // banpum and bill are parts of other members, not further tenders: banpum sums the negative
    // PctHab values already contained in hab, and bill is the share of money whose slip has a
    // PctMoneyBillNo. Adding them to the rest would count those amounts twice.
    Money hab;
    Money money;
    Money card;
    Money oisang;
    Money csobi;
    Money banpum;
    Money bill;
    qint32 count = 0;

    // A new member has to be added here as well, or the totals rows would leave it at 0.
    void add(const Amounts &other)
    {
        hab += other.hab;
        money += other.money;
        card += other.card;
        oisang += other.oisang;
        csobi += other.csobi;
        banpum += other.banpum;
        bill += other.bill;
        count += other.count;
    }
};

QString amount(Money value)
{
    return CurFmtInt(value, 0);
}

QString whole(qint32 value)
{
    return LngToStr(value, 0, 0);
}

// Counts go through the same formatter as the amounts beside them, while whole() is used for slip
// and staff numbers.
QString countText(qint32 count)
{
    return CurFmtInt(Money::fromInt(count), 0);
}

// The summaries' sums, as the three summary queries name them.
const QString SumColumns = QStringLiteral(
    "         Count(A.PctChtNo) As PctCount, "
    "         Sum(A.PctHab) As PctHab, Sum(A.PctMoney) As PctMoney, Sum(A.PctCard) As PctCard,"
    " Sum(A.PctOisang) As PctOisang, Sum(A.PctCSobi) As PctCSobi, "
    "         Sum(Case When A.PctHab<0 Then A.PctHab Else 0 End) As PctBanpum, "
    "         Sum(Case When A.PctMoneyBillNo<>0 Then A.PctMoney Else 0 End) As PctBill ");

// The three placeholders take year, month and day in this order. The table PanChitCs must carry
// the alias A in a statement that uses this condition.
const QString DayCondition = QStringLiteral(" Where   A.PctYear=? "
                                            "   And   A.PctMon=? "
                                            "   And   A.PctDay=? ");

// The current row of a result, its columns found by name through positions looked up once
// per query (a day's list has tens of thousands of rows).
class Row
{
public:
    // Names are stored in lower case because database engines may report them in another case than
    // the statement. The query is kept by reference and must outlive the Row.
    explicit Row(const QSqlQuery &query)
        : m_query(query)
    {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            m_positions.insert(record.fieldName(i).toLower(), i);
    }

    // Returns the column of the row the query stands on now, so one Row serves the whole result.
    // The column must be given as a QStringLiteral: its characters stay at one address for the
    // whole run, whereas the address of a temporary string could be used again for another name
    // and find the wrong position.
    QVariant value(const QString &column) const
    {
        // The callers name columns by literals: their text's address finds the position again.
        int position = m_byAddress.value(column.constData(), -2);
        // -2 means this address has not been looked up yet and -1 that the query has no such
        // column. Both outcomes are remembered, so the conversion to lower case is done once per
        // literal.
        if (position == -2) {
            position = m_positions.value(column.toLower(), -1);
            m_byAddress.insert(column.constData(), position);
        }
        if (position < 0) {
            // A misspelt or missing column does not stop the list; it leaves a warning, and the
            // caller converts an invalid QVariant.
            qWarning("history list: no column %s", qPrintable(column));
            return {};
        }
        return m_query.value(position);
    }
    QString text(const QString &column) const { return VarToStr(value(column)); }
    qint32 number(const QString &column) const { return VarToLng(value(column)); }
    Money money(const QString &column) const { return VarToCur(value(column)); }

private:
    const QSqlQuery &m_query;
    QHash<QString, int> m_positions;
    mutable QHash<const QChar *, int> m_byAddress;
};

// Reads the aliases given in SumColumns, so it fits only statements that contain those columns.
Amounts readSums(const Row &row)
{
    Amounts a;
    a.count = row.number(QStringLiteral("PctCount"));
    a.hab = row.money(QStringLiteral("PctHab"));
    a.money = row.money(QStringLiteral("PctMoney"));
    a.card = row.money(QStringLiteral("PctCard"));
    a.oisang = row.money(QStringLiteral("PctOisang"));
    a.csobi = row.money(QStringLiteral("PctCSobi"));
    a.banpum = row.money(QStringLiteral("PctBanpum"));
    a.bill = row.money(QStringLiteral("PctBill"));
    return a;
}

// The six (or seven) amount columns of a summary row, from "판매금액" on.
QStringList amountCells(const Amounts &a, bool withReturns)
{
    // Gives six cells, or seven with the returns, which stand just before the last one as in the
    // captions "(반품금액)" and "(현금영수)". The daily slip list has no returns column and passes false.
    QStringList cells {
        amount(a.hab), amount(a.money), amount(a.card), amount(a.oisang), amount(a.csobi)};
    if (withReturns)
        cells << amount(a.banpum);
    cells << amount(a.bill);
    return cells;
}

// Hands every row of the statement to fill as a Row, its columns found once; false when
// the database refused the statement.
bool eachListRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
    const std::function<void(const Row &)> &fill)
{
    // The Row can only be built once a query exists, so it is created at the first result row and
    // kept for the others. An empty result builds none and never calls fill.
    std::optional<Row> row;
    return forEachRow(db, sql, values, [&row, &fill](const QSqlQuery &query) {
        if (!row)
            row.emplace(query); // the same query on every row
        fill(*row);
        return true;
    });
}

ListRow totalsRow(QStringList cells)
{
    return ListRow {std::move(cells), RowKind::Totals, false};
}

} // namespace

// Sixteen captions; dailySlips pads its totals row to the same number.
QStringList dailySlipCaptions()
{
    return {QStringLiteral("번호"), QStringLiteral("고객명"), QStringLiteral("거래처명"),
        QStringLiteral("판매금액"), QStringLiteral("현금판매"), QStringLiteral("카드판매"),
        QStringLiteral("외상판매"), QStringLiteral("사내소비"), QStringLiteral("(현금영수)"),
        QStringLiteral("배달"), QStringLiteral("반품정보"), QStringLiteral("기록일자"),
        QStringLiteral("기록시간"), QStringLiteral("No"), QStringLiteral("사원명"),
        QStringLiteral("비고")};
}

// Twenty-two captions shared by two kinds of row: the slip rows fill mainly the columns from
// "판매금액" on, the product rows those from "Seq" to "금액".
QStringList slipLineCaptions()
{
    return {QStringLiteral("번호"), QStringLiteral("Seq"), QStringLiteral("바코드"),
        QStringLiteral("상품명"), QStringLiteral("규격"), QStringLiteral("수량"),
        QStringLiteral("단가"), QStringLiteral("금액"), QStringLiteral("판매금액"),
        QStringLiteral("현금판매"), QStringLiteral("카드판매"), QStringLiteral("외상판매"),
        QStringLiteral("사내소비"), QStringLiteral("(현금영수)"), QStringLiteral("배달"),
        QStringLiteral("고객명"), QStringLiteral("거래처명"), QStringLiteral("기록일자"),
        QStringLiteral("기록시간"), QStringLiteral("No"), QStringLiteral("사원명"),
        QStringLiteral("비고")};
}

// The only summary with an "ID" column, which holds the log-on ids of the cashier joined by
// commas.
QStringList unsettledCaptions()
{
    return {QStringLiteral("번호"), QStringLiteral("사원명"), QStringLiteral("ID"),
        QStringLiteral("건수"), QStringLiteral("판매금액"), QStringLiteral("현금판매"),
        QStringLiteral("카드판매"), QStringLiteral("외상판매"), QStringLiteral("사내소비"),
        QStringLiteral("(반품금액)"), QStringLiteral("(현금영수)"), QStringLiteral("비고")};
}

QStringList cashierSummaryCaptions()
{
    return {QStringLiteral("번호"), QStringLiteral("사원명"), QStringLiteral("건수"),
        QStringLiteral("판매금액"), QStringLiteral("현금판매"), QStringLiteral("카드판매"),
        QStringLiteral("외상판매"), QStringLiteral("사내소비"), QStringLiteral("(반품금액)"),
        QStringLiteral("(현금영수)"), QStringLiteral("비고")};
}

// "객단가" is the sales amount divided by the number of slips, worked out in hourSummary and not by
// the database.
QStringList hourSummaryCaptions()
{
    return {QStringLiteral("시간"), QStringLiteral("건수"), QStringLiteral("객단가"),
        QStringLiteral("판매금액"), QStringLiteral("현금판매"), QStringLiteral("카드판매"),
        QStringLiteral("외상판매"), QStringLiteral("사내소비"), QStringLiteral("(반품금액)"),
        QStringLiteral("(현금영수)"), QStringLiteral("비고")};
}

// Recognises a scale label by its length, 13 or 7 characters, and by its first two characters,
// which must equal one of six configured prefixes. With "28" configured, "2812345678901" is one
// and "281234" is not.
bool isScaleBarcode(const QString &barcode)
{
    if (barcode.size() != 13 && barcode.size() != 7)
        return false;
    const QString prefix = StrTrim(StrLeft(barcode, 2));
    // Two leading blanks trim to nothing, which would equal a configured prefix that is left
    // empty.
    if (prefix.isEmpty())
        return false;
    for (const QString *scale : {&gsJulBarcode1, &gsJulBarcode2, &gsJulBarcode3, &gsJulBarcode4,
             &gsJulBarcode5, &gsJulBarcode6}) {
        if (prefix == *scale)
            return true;
    }
    return false;
}

ListResult dailySlips(const QSqlDatabase &db, qint32 year, qint32 month, qint32 day)
{
    // The outer joins keep a slip in the list even when its cashier, customer or partner has no
    // row in the code tables; inner joins would drop it from the list and from the totals.
    const QString sql
        = QStringLiteral(
              " Select  A.PctChtNo, B.PcdNo, B.PcdName, "
              "         C.CcdNo, C.CcdName, D.TcdNo, D.TcdName, "
              "         A.PctHab, A.PctMoney, A.PctCard, A.PctOisang, A.PctCSobi, "
              "         Case When A.PctMoneyBillNo<>0 Then A.PctMoney Else 0 End As PctBill, "
              "         A.PctBdlPrintCnt, A.PctWrtDate, A.PctWrtTime, "
              "         A.PctSss6, A.PctSss7 "
              " From    PanChitCs A "
              "         Left Outer Join PsnCode B On A.PctPsnKey=B.PcdKey "
              "         Left Outer Join CstCode C On A.PctCstKey=C.CcdKey "
              "         Left Outer Join TrsCode D On A.PctTrsKey=D.TcdKey ")
        + DayCondition + QStringLiteral(" Order by A.PctChtNo ");
    ListResult result;
    Amounts totals;
    // Runs once per slip and does two jobs: it writes the slip's cells and adds its amounts to the
    // totals. The captured result and totals are complete only when the call returns.
    result.ok = eachListRow(db, sql, {year, month, day}, [&](const Row &row) {
        Amounts a;
        a.hab = row.money(QStringLiteral("PctHab"));
        a.money = row.money(QStringLiteral("PctMoney"));
        a.card = row.money(QStringLiteral("PctCard"));
        a.oisang = row.money(QStringLiteral("PctOisang"));
        a.csobi = row.money(QStringLiteral("PctCSobi"));
        a.bill = row.money(QStringLiteral("PctBill"));
        // A row here is one slip, so adding up the ones gives the slip count of the totals row.
        a.count = 1;
        // PctSss6 and PctSss7 hold the number and date of a linked slip. They appear as
        // date-number under "반품정보", and a number of 0 leaves that cell empty.
        const qint32 linkedNo = row.number(QStringLiteral("PctSss6"));
        const qint32 linkedDate = row.number(QStringLiteral("PctSss7"));
        ListRow out;
        out.cells << whole(row.number(QStringLiteral("PctChtNo")))
                  << row.text(QStringLiteral("CcdName")) << row.text(QStringLiteral("TcdName"))
                  << amount(a.hab) << amount(a.money) << amount(a.card) << amount(a.oisang)
                  << amount(a.csobi) << amount(a.bill)
                  << (row.number(QStringLiteral("PctBdlPrintCnt")) != 0 ? Circle : QString())
                  << (linkedNo != 0 ? LngFmt6(linkedDate, 0) + u'-' + LngFmt6(linkedNo, 0)
                                    : QString())
                  << FormatYmd(row.text(QStringLiteral("PctWrtDate")))
                  << FormatHms(row.text(QStringLiteral("PctWrtTime")))
                  << whole(row.number(QStringLiteral("PcdNo")))
                  << row.text(QStringLiteral("PcdName")) << QString();
        result.rows.append(std::move(out));
        totals.add(a);
    });
    // The statement may fail after some rows were delivered. Dropping them keeps a partial day
    // from passing for a full one.
    if (!result.ok) {
        result.rows.clear();
        return result;
    }
    if (!result.rows.isEmpty()) {
        // Three leading cells and six amounts make nine; the loop below fills up to the sixteen
        // columns. The slip count stands under the slip number.
        QStringList cells {whole(totals.count), QStringLiteral("( 합계 금액 )"), QString()};
        cells << amountCells(totals, false);
        while (cells.size() < 16)
            cells << QString();
        result.rows.append(totalsRow(cells));
    }
    return result;
}

ListResult slipLines(const QSqlDatabase &db, qint32 year, qint32 month, qint32 day)
{
    // Joins two selects into one result, so both must list the same columns in the same order,
    // with 0 or '' for what one side lacks. The slip itself gets PcgSeqNo 0, and the common order
    // by slip number and sequence therefore puts it directly above its product lines.
    const QString sql
        = QStringLiteral(
              " Select  A.PctChtNo, 0 As PcgSeqNo, "
              "         '' As PcgGdsBarcode, '' As GcdName, '' As GcdKyg, 0 As PcgSu, 0 As "
              "PcgDanga,"
              " 0 As PcgHab, "
              "         C.PcdNo, C.PcdName, "
              "         D.CcdNo, D.CcdName, E.TcdNo, E.TcdName, "
              "         A.PctHab, A.PctMoney, A.PctCard, A.PctOisang, A.PctCSobi, "
              "         Case When A.PctMoneyBillNo<>0 Then A.PctMoney Else 0 End As PctBill, "
              "         A.PctBdlPrintCnt, A.PctWrtDate, A.PctWrtTime "
              " From    PanChitCs A "
              "         Left Outer Join PsnCode C On A.PctPsnKey=C.PcdKey "
              "         Left Outer Join CstCode D On A.PctCstKey=D.CcdKey "
              "         Left Outer Join TrsCode E On A.PctTrsKey=E.TcdKey ")
        + DayCondition
        + QStringLiteral(
            " Union All "
            " Select  A.PcgChtNo As PctChtNo, A.PcgSeqNo, "
            "         A.PcgGdsBarcode, B.GcdName, B.GcdKyg, A.PcgSu, A.PcgDanga, A.PcgHab, "
            "         0 As PcdNo, '' As PcdName, "
            "         0 As CcdNo, '' As CcdName, 0 As TcdNo, '' As TcdName, "
            "         0 As PctHab, 0 As PctMoney, 0 As PctCard, 0 As PctOisang, 0 As PctCSobi, "
            "         0 As PctBill, "
            "         0 As PctBdlPrintCnt, '' As PctWrtDate, '' As PctWrtTime "
            " From    PanGodsCs A "
            "         Left Outer Join GdsCode B On A.PcgGdsKey=B.GcdKey "
            " Where   A.PcgYear=? "
            "   And   A.PcgMon=? "
            "   And   A.PcgDay=? "
            " Order by PctChtNo, PcgSeqNo ");
    ListResult result;
    // The date is bound twice because each half of the union has its own three placeholders.
    result.ok = eachListRow(db, sql, {year, month, day, year, month, day}, [&](const Row &row) {
        ListRow out;
        const qint32 seqNo = row.number(QStringLiteral("PcgSeqNo"));
        out.cells.reserve(22);
        out.cells << whole(row.number(QStringLiteral("PctChtNo")));
        // The sequence number alone tells the two kinds apart: the slip half supplies 0, so
        // product lines have to be numbered from 1.
        if (seqNo < 1) {
            const QString customer = row.text(QStringLiteral("CcdName"));
            const QString partner = row.text(QStringLiteral("TcdName"));
            out.kind = RowKind::Slip;
            // Partner and customer stand here under the barcode and product name captions, which a
            // slip row does not need, and again further right under their own captions in the
            // opposite order.
            out.cells << QStringLiteral("전표") << partner << customer << QString() << QString()
                      << QString() << QString() << amount(row.money(QStringLiteral("PctHab")))
                      << amount(row.money(QStringLiteral("PctMoney")))
                      << amount(row.money(QStringLiteral("PctCard")))
                      << amount(row.money(QStringLiteral("PctOisang")))
                      << amount(row.money(QStringLiteral("PctCSobi")))
                      << amount(row.money(QStringLiteral("PctBill")))
                      << (row.number(QStringLiteral("PctBdlPrintCnt")) != 0 ? Circle : QString())
                      << customer << partner << FormatYmd(row.text(QStringLiteral("PctWrtDate")))
                      << FormatHms(row.text(QStringLiteral("PctWrtTime")))
                      << whole(row.number(QStringLiteral("PcdNo")))
                      << row.text(QStringLiteral("PcdName"));
        } else {
            const QString barcode = row.text(QStringLiteral("PcgGdsBarcode"));
            // Only product lines are tested; on slip rows the flag keeps its default.
            out.scaleBarcode = isScaleBarcode(barcode);
            out.cells << whole(seqNo) << barcode << row.text(QStringLiteral("GcdName"))
                      << row.text(QStringLiteral("GcdKyg"))
                      << amount(row.money(QStringLiteral("PcgSu")))
                      << amount(row.money(QStringLiteral("PcgDanga")))
                      << amount(row.money(QStringLiteral("PcgHab")));
            // Fills up to 21 cells; the empty remark cell added after the branches makes 22 for
            // both kinds of row.
            while (out.cells.size() < 21)
                out.cells << QString();
        }
        out.cells << QString();
        result.rows.append(std::move(out));
    });
    if (!result.ok)
        result.rows.clear();
    return result;
}

ListResult unsettledByCashier(const QSqlDatabase &db)
{
    // Summed per staff key first: joining the log-on ids before the sums would count a slip
    // once for every id of its cashier.
    const QString sql = QStringLiteral(" Select  A.PctPsnKey, B.PcdNo, B.PcdName, ") + SumColumns
        + QStringLiteral(" From    PanChitCs A "
                         "         Left Outer Join PsnCode B On A.PctPsnKey=B.PcdKey "
                         " Where   A.PctSss3=0 And ")
        + zem::NotRecoverySlip + QStringLiteral(" Group by A.PctPsnKey, B.PcdNo, B.PcdName ");
    struct Group
    {
        // Tells a missing staff row from one whose number and name merely read like the defaults;
        // merging and sorting both depend on it.
        bool known = false; // a staff row was found
        qint32 number = 0;
        QString name;
        QString ids;
        Amounts sums;
    };
    QList<Group> groups;
    // Runs parallel to groups: keys[i] is the staff key of groups[i], needed later to find the
    // ids, so both lists must be appended to together.
    QList<Money> keys;
    ListResult result;
    result.ok = eachListRow(db, sql, {}, [&](const Row &row) {
        Group g;
        // The outer join leaves PcdNo null when the staff key has no row. This has to be asked of
        // the raw value, because number() turns it into a plain integer.
        g.known = !row.value(QStringLiteral("PcdNo")).isNull();
        g.number = row.number(QStringLiteral("PcdNo"));
        g.name = row.text(QStringLiteral("PcdName"));
        g.sums = readSums(row);
        groups.append(g);
        keys.append(row.money(QStringLiteral("PctPsnKey")));
    });
    // Keyed by the raw integer of the staff key, which hashes directly. The ids arrive sorted by
    // LogID, so equal sets of ids give equal joined texts, which the merge below compares.
    QHash<qint64, QStringList> idsOfKey;
    // Without groups there is nothing to label and the second query is skipped. If it fails, the
    // whole list counts as failed.
    if (result.ok && !groups.isEmpty()) {
        result.ok = eachListRow(db,
            QStringLiteral(" Select  LogPsnKey, LogID "
                           " From    LogOn "
                           " Order by LogID "),
            {}, [&](const Row &row) {
                idsOfKey[row.money(QStringLiteral("LogPsnKey")).raw()]
                    << row.text(QStringLiteral("LogID"));
            });
    }
    // No rows have been added to the result yet, so a failure returns an empty list without
    // clearing anything.
    if (!result.ok)
        return result;
    // Keys without a staff row and with the same ids make one row, as one group of unknowns.
    QList<Group> merged;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        Group g = groups[i];
        g.ids = idsOfKey.value(keys[i].raw()).join(u',');
        // Compares what the user would see, not the key. Two keys with neither a staff row nor
        // ids, one with 3 slips and one with 2, end as a single row of 5.
        const auto same = std::find_if(merged.begin(), merged.end(), [&](const Group &m) {
            return m.known == g.known && m.number == g.number && m.name == g.name && m.ids == g.ids;
        });
        if (same != merged.end())
            same->sums.add(g.sums);
        else
            merged.append(g);
    }
    // The order has to be made here because the sums query has none and the ids are not part of
    // it. Number comes before name and ids, and after the merge no two groups agree in all of
    // these.
    std::stable_sort(merged.begin(), merged.end(), [](const Group &a, const Group &b) {
        if (a.known != b.known)
            return !a.known; // no staff row first, as a missing number sorts
        if (a.number != b.number)
            return a.number < b.number;
        if (a.name != b.name)
            return a.name < b.name;
        return a.ids < b.ids;
    });
    Amounts totals;
    for (const Group &g : merged) {
        ListRow out;
        out.cells << whole(g.number) << g.name << g.ids << countText(g.sums.count)
                  << amountCells(g.sums, true) << QString();
        result.rows.append(std::move(out));
        totals.add(g.sums);
    }
    if (!result.rows.isEmpty()) {
        // Four leading cells, seven amounts and an empty remark make the twelve columns of
        // unsettledCaptions; the cell under "ID" stays empty.
        QStringList cells {QStringLiteral("합 계"), QStringLiteral("( 합계 금액 )"), QString(),
            countText(totals.count)};
        cells << amountCells(totals, true) << QString();
        result.rows.append(totalsRow(cells));
    }
    return result;
}

ListResult cashierSummary(const QSqlDatabase &db, qint32 year, qint32 month, qint32 day)
{
    // A missing staff number sorts first on both engines.
    const QString sql = QStringLiteral(" Select  B.PcdNo, B.PcdName, ") + SumColumns
        + QStringLiteral(" From    PanChitCs A "
                         "         Left Outer Join PsnCode B On A.PctPsnKey=B.PcdKey ")
        + DayCondition
        + QStringLiteral(
            " Group by B.PcdNo, B.PcdName "
            " Order by Case When B.PcdNo Is Null Then 0 Else 1 End, B.PcdNo, B.PcdName ");
    ListResult result;
    Amounts totals;
    // Grouping by staff number and name puts the slips of all unknown staff keys into one row,
    // since SQL groups nulls together. No merge like the one in unsettledByCashier is needed.
    result.ok = eachListRow(db, sql, {year, month, day}, [&](const Row &row) {
        const Amounts a = readSums(row);
        ListRow out;
        out.cells << whole(row.number(QStringLiteral("PcdNo")))
                  << row.text(QStringLiteral("PcdName")) << countText(a.count)
                  << amountCells(a, true) << QString();
        result.rows.append(std::move(out));
        totals.add(a);
    });
    if (!result.ok) {
        result.rows.clear();
        return result;
    }
    // A day without slips gives an empty list with ok true, which a caller can tell from a refused
    // statement by ok alone.
    if (!result.rows.isEmpty()) {
        QStringList cells {
            QStringLiteral("합 계"), QStringLiteral("( 합계 금액 )"), countText(totals.count)};
        cells << amountCells(totals, true) << QString();
        result.rows.append(totalsRow(cells));
    }
    return result;
}

ListResult hourSummary(const QSqlDatabase &db, qint32 year, qint32 month, qint32 day)
{
    // The first two characters of the time text are the hour. The expression is repeated in full
    // in the grouping and ordering because its alias PctWrtTime is also the name of the table's
    // own column.
    const QString hour = QStringLiteral("substr(A.PctWrtTime,1,2)");
    const QString sql = QStringLiteral(" Select  ") + hour + QStringLiteral(" As PctWrtTime, ")
        + SumColumns + QStringLiteral(" From    PanChitCs A ") + DayCondition
        + QStringLiteral(" Group by ") + hour + QStringLiteral(" Order by Case When ") + hour
        + QStringLiteral(" Is Null Then 0 Else 1 End, ") + hour + u' ';
    // Used for the hours and for the totals row, where it divides the summed sales by the summed
    // count. 10 slips of 100000 and 1 slip of 1000 give 101000/11, not the mean of the two hourly
    // averages.
    const auto average
        = [](const Amounts &a) { return amount(CurDiv(a.hab, Money::fromInt(a.count), 0)); };
    ListResult result;
    Amounts totals;
    result.ok = eachListRow(db, sql, {year, month, day}, [&](const Row &row) {
        const Amounts a = readSums(row);
        const QString hh = row.text(QStringLiteral("PctWrtTime"));
        ListRow out;
        // An hour text of "13" becomes "13:00~13:59". Hours without slips have no group and
        // therefore no row.
        out.cells << hh + QStringLiteral(":00~") + hh + QStringLiteral(":59") << countText(a.count)
                  << average(a) << amountCells(a, true) << QString();
        result.rows.append(std::move(out));
        totals.add(a);
    });
    if (!result.ok) {
        result.rows.clear();
        return result;
    }
    if (!result.rows.isEmpty()) {
        // The label takes a single cell here, so count and average follow at once; with seven
        // amounts and the remark that makes eleven cells, as in hourSummaryCaptions.
        QStringList cells {
            QStringLiteral("( 합계금액 )"), countText(totals.count), average(totals)};
        cells << amountCells(totals, true) << QString();
        result.rows.append(totalsRow(cells));
    }
    return result;
}

} // namespace zem::history
