#include "records/customers.h"
#include "records/panmoney.h"

#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"

ZEM_MASTER_LAYOUT(CstCodeRec, "CstCode", ZEM_CST_CODE_COLUMNS(ZEM_DESCRIBE_COLUMN))

namespace {

const QString selectByKey = QStringLiteral("Select * From CstCode Where CcdKey=?");

QString keyOrNumberWhere(Money key)
{
    return key.isZero() ? QStringLiteral(" Where CcdNo=?") : QStringLiteral(" Where CcdKey=?");
}

} // namespace

zem::Loaded LoadCstCode(Money key, Money no)
{
    return zem::readRows(MainCn, QStringLiteral("Select * From CstCode") + keyOrNumberWhere(key),
        {zem::sqlParam(key.isZero() ? no : key)}, gCstCode);
}

void GetCstPoint(Money key, Money no, Money &custNo, QString &custName, qint32 &grade,
    Money &salesTotal, Money &points)
{
    salesTotal = Money();
    points = Money();
    zem::SqlRead read;
    if (!read.run(MainCn,
            QStringLiteral("Select CcdNo, CcdName, CcdDegree, CcdPanme, CcdJumsu "
                           "From CstCode")
                + keyOrNumberWhere(key),
            {zem::sqlParam(key.isZero() ? no : key)}))
        return;
    QSqlQuery &query = read.query();
    while (query.next()) {
        custNo = zem::readMoney(query, 0);
        custName = zem::readText(query, 1);
        grade = zem::readLong(query, 2);
        salesTotal = zem::readMoney(query, 3);
        points = zem::readMoney(query, 4);
    }
}

bool zem::readCstTotals(Money key, std::optional<CstTotals> &totals)
{
    totals.reset();
    zem::SqlRead read;
    if (!read.run(MainCn, QStringLiteral("Select CcdPanme, CcdJumsu From CstCode Where CcdKey=?"),
            {zem::sqlParam(key)}))
        return false;
    QSqlQuery &query = read.query();
    if (query.next())
        totals = CstTotals {zem::readMoney(query, 0), zem::readMoney(query, 1)};
    return true;
}

namespace {

// The use counter as stored: CcdSss2 (the day "mmdd", then the count) and CcdSss3, the
// date ("yyyymmdd") of that count where this program wrote it (a missing row counts none).
struct UseCounter
{
    qint32 counter = 0;
    qint32 date = 0;
};

qint32 dateNumber(const QDate &day)
{
    return day.year() * 10000 + day.month() * 100 + day.day();
}

// The date tells the count's year only while it names the counter's day: another program
// may have stepped the counter without it.
bool yearKnown(const UseCounter &stored)
{
    return stored.date > 0 && stored.date % 10000 == stored.counter / 100;
}

// The count of the day date (yyyymmdd); the same day of any year when the counter keeps no
// year.
qint32 countOn(const UseCounter &stored, qint32 date)
{
    const bool sameDay
        = yearKnown(stored) ? stored.date == date : stored.counter / 100 == date % 10000;
    return sameDay ? stored.counter % 100 : 0;
}

// The customer's count as main holds it, with main's date and the next (yyyymmdd).
struct CountOnMain
{
    UseCounter stored;
    qint32 today = 0;
    qint32 tomorrow = 0;
};

bool readCountOnMain(Money key, CountOnMain &count)
{
    zem::SqlRead read;
    if (!read.run(MainCn,
            QStringLiteral("Select CcdSss2, CcdSss3, ") + zem::serverDateSql(MainCn)
                + QStringLiteral(", ") + zem::serverDateSql(MainCn, 1)
                + QStringLiteral(" From CstCode Where CcdKey=?"),
            {zem::sqlParam(key)}))
        return false;
    QSqlQuery &query = read.query();
    count = {};
    while (query.next())
        count = {{zem::readLong(query, 0), zem::readLong(query, 1)}, zem::readLong(query, 2),
            zem::readLong(query, 3)};
    return true;
}

// Whether main's day has a use left for the customer. A count dated the next day was
// written by a till whose clock runs ahead (sent late): that day's use may have been one of
// main's, so it stands. Further ahead it is not believed.
zem::CstUseGrant useOnMainDay(const CountOnMain &count, qint32 limit)
{
    if (yearKnown(count.stored) && count.stored.date > count.today
        && count.stored.date <= count.tomorrow)
        return zem::CstUseGrant::LaterDay;
    return countOn(count.stored, count.today) < limit ? zem::CstUseGrant::Granted
                                                      : zem::CstUseGrant::DayUsedUp;
}

} // namespace

bool zem::cstUseCountBelow(
    Money key, qint32 limit, const CstUsesWaiting &waiting, QDate *mainDay)
{
    if (mainDay)
        *mainDay = QDate();
    CountOnMain count;
    if (!readCountOnMain(key, count))
        return false;
    qint32 uses = 0;
    const QDate today(count.today / 10000, count.today / 100 % 100, count.today % 100);
    if (mainDay)
        *mainDay = today;
    if (waiting && today.isValid() && !waiting(key, today, uses))
        return false;
    return useOnMainDay(count, limit - uses) == CstUseGrant::Granted;
}

namespace {

// The count's day "mmdd" as a place on a circle of 12 months of 31 days: the days of any
// stretch shorter than a year keep their order on it, across the turn of the year too.
constexpr qint32 DayCircle = 12 * 31;

qint32 dayPlace(qint32 mmdd)
{
    return mmdd / 100 * 31 + mmdd % 100;
}

// How many places after the use's day the main database's date lies: the days that can
// have been counted since (a year or more: every other day). Its parameters: the use's
// date (yyyymmdd) twice, then its place.
QString daysCountedSinceSql()
{
    const QString today = zem::serverDateSql(MainCn);
    return QStringLiteral("Case When ") + today + QStringLiteral(" <= ? Then 0 When ") + today
        + QStringLiteral(" - ? >= 10000 Then ") + QString::number(DayCircle - 1)
        + QStringLiteral(" Else ((") + today + QStringLiteral(" % 10000) / 100 * 31 + ") + today
        + QStringLiteral(" % 100 - ? + ") + QString::number(DayCircle) + QStringLiteral(") % ")
        + QString::number(DayCircle) + QStringLiteral(" End");
}

// Whether the row's date of its count tells the count's year (as yearKnown).
const QString yearKnownSql = QStringLiteral(
    "(Coalesce(CcdSss3, 0) > 0 And Coalesce(CcdSss3, 0) % 10000 = Coalesce(CcdSss2, 0) / 100)");

// Whether the count is of the day date (yyyymmdd) where the row's date tells the count's
// year, else of the day mmdd: SQL for each.
QString sameDaySql(const QString &date, const QString &mmdd)
{
    return QStringLiteral("((") + yearKnownSql + QStringLiteral(" And CcdSss3 = ") + date
        + QStringLiteral(") Or (Not ") + yearKnownSql
        + QStringLiteral(" And Coalesce(CcdSss2, 0) / 100 = ") + mmdd + QStringLiteral("))");
}

// The statement of one use: where sameDay holds the count grows by 1 (never past 99), not
// while it has reached the limit; any other day's count starts again as fresh. The count
// keeps date. Its parameters, in order: sameDay's, fresh's and date's, the key, sameDay's
// again, the limit.
QString useCountSql(const QString &sameDay, const QString &fresh, const QString &date)
{
    return QStringLiteral("Update CstCode Set CcdSss2 = Case When ") + sameDay
        + QStringLiteral(" Then Case "
                         "  When Coalesce(CcdSss2, 0) % 100 < 99 Then Coalesce(CcdSss2, 0) + 1 "
                         "  Else CcdSss2 End "
                         " Else ")
        + fresh + QStringLiteral(" End, CcdSss3 = ") + date
        + QStringLiteral(" Where CcdKey = ? And Not (") + sameDay
        + QStringLiteral(" And Coalesce(CcdSss2, 0) % 100 >= ?)");
}

// One use of the point-up rule on the day mmdd, in one statement on the count as it stands:
// that day's count grows by 1 (never past 99) while it is below limit; a count of a later
// day stays as it is, and the use is not counted; any other day's count starts again at 1.
// With date (yyyymmdd) the count keeps it, and where the row's date tells the year, "that
// day" and "later" go by it; where not, by the day mmdd. Either way a later day is not
// after the main database's date, whatever the clock of the till that wrote or sends it.
// Without (0) none is later and the count keeps no date, so no stale year is believed.
zem::SqlWritten addCstUse(Money key, qint32 mmdd, qint32 date, qint32 limit)
{
    const QString sameDay = date != 0 ? sameDaySql(QStringLiteral("?"), QStringLiteral("?"))
                                      : QStringLiteral("Coalesce(CcdSss2, 0) / 100 = ?");
    QVariantList sameDayValues {mmdd};
    if (date != 0)
        sameDayValues.prepend(date);
    QString sql = useCountSql(sameDay, QStringLiteral("?"), QStringLiteral("?"));
    QVariantList values = sameDayValues;
    values << mmdd * 100 + 1 << date << zem::sqlParam(key);
    values += sameDayValues;
    values << limit;
    if (date != 0) {
        sql += QStringLiteral(" And Not ((") + yearKnownSql
            + QStringLiteral(" And CcdSss3 > ? And CcdSss3 <= ") + zem::serverDateSql(MainCn)
            + QStringLiteral(") Or (Not ") + yearKnownSql
            + QStringLiteral(
                " And Coalesce(CcdSss2, 0) / 100 > 0 "
                " And ((Coalesce(CcdSss2, 0) / 10000) * 31 + (Coalesce(CcdSss2, 0) / 100) % 100 "
                "      - ? + 372) % 372 Between 1 And (")
            + daysCountedSinceSql() + QStringLiteral(")))");
        const qint32 place = dayPlace(mmdd);
        values << date << place << date << date << place;
    }
    return zem::runWrite(MainCn, sql, values);
}

// One row changed: the use was counted.
bool countedOnce(const zem::SqlWritten &written, bool &counted)
{
    counted = written.ok && written.affected == 1;
    return written.ok;
}

} // namespace

bool zem::grantCstUse(Money key, qint32 limit, CstUseGrant &answer)
{
    // Main's day in the statement itself: the till's clock has no say, and the day cannot
    // turn between a look and the write.
    const QString today = zem::serverDateSql(MainCn);
    const QString sql = useCountSql(sameDaySql(today, today + QStringLiteral(" % 10000")),
                            today + QStringLiteral(" % 10000 * 100 + 1"), today)
        + QStringLiteral(" And Not (") + yearKnownSql + QStringLiteral(" And CcdSss3 > ") + today
        + QStringLiteral(" And CcdSss3 <= ") + zem::serverDateSql(MainCn, 1)
        + QStringLiteral(")");
    bool granted = false;
    if (!countedOnce(zem::runWrite(MainCn, sql, {zem::sqlParam(key), limit}), granted))
        return false;
    answer = CstUseGrant::Granted;
    if (granted)
        return true;
    // Refused: which count stood in the way, for the cashier to be told.
    CountOnMain count;
    answer = readCountOnMain(key, count) && useOnMainDay(count, limit) == CstUseGrant::LaterDay
        ? CstUseGrant::LaterDay
        : CstUseGrant::DayUsedUp;
    return true;
}

bool zem::countCstUse(Money key, const QDate &day)
{
    // Its premium was given: the use counts whatever the limit.
    const qint32 date = dateNumber(day);
    return addCstUse(key, date % 10000, date, 100).ok;
}

bool StepCstUseCount(Money key, const QString &period, qint32 limit)
{
    // A key without a row counts nothing, so it grants nothing either.
    bool granted = false;
    return countedOnce(addCstUse(key, StrToLng(period), 0, limit), granted) && granted;
}

void LoadCstPrintInfo(Money key)
{
    gcCstPrtNo = Money();
    gsCstPrtName.clear();
    gsCstPrtJuso.clear();
    gsCstPrtTel.clear();
    gsCstPrtHp.clear();
    gsCstPrtEmail.clear();
    giCstPrtDegree = 0;
    gsCstPrtBarcode.clear();
    gsCstPrtPost.clear();
    gsCstPrtBank.clear();
    CstCodeRec row;
    if (!zem::loadRows(MainCn, selectByKey, {zem::sqlParam(key)}, row))
        return;
    gcCstPrtNo = row.CcdNo;
    gsCstPrtName = row.CcdName;
    gsCstPrtJuso = row.CcdJuso;
    gsCstPrtTel = row.CcdTel;
    gsCstPrtHp = row.CcdHp;
    gsCstPrtEmail = row.CcdEmail;
    giCstPrtDegree = row.CcdDegree;
    gsCstPrtBarcode = row.CcdBarcode;
    gsCstPrtPost = row.CcdPost;
    gsCstPrtBank = row.CcdBank;
}

void zem::refreshDlvCustomer()
{
    const Money key = gDlvChitW.DlvCstKey;
    CstCodeRec row;
    if (key.isZero() || !zem::loadRows(MainCn, selectByKey, {zem::sqlParam(key)}, row))
        return;
    // As the delivery slip's own write fills them.
    zem::setDlvCustomer(
        key, row.CcdNo, row.CcdName, row.CcdBarcode, row.CcdPost, row.CcdJuso, row.CcdDegree);
}

bool zem::writeCstBank(Money key, const QString &text)
{
    return zem::runWrite(MainCn, QStringLiteral("Update CstCode Set CcdBank=? Where CcdKey=?"),
        {zem::sqlParam(StrTrim(StrLeftB(text, 20))), zem::sqlParam(key)})
        .ok;
}

bool zem::storeCstBank(Money key, const QString &text, const QString &stamp)
{
    if (zem::mainSharesLocal())
        return writeCstBank(key, text);
    // The stamp's row is locked until the commit: another checkout's number waits here and
    // is compared with this one's after it.
    const zem::SqlWritten stamped = zem::runWrite(MainCn,
        QStringLiteral("Insert Into CstBankStamp (CbsKey, CbsStamp) Values (?, ?) "
                       "On Conflict (CbsKey) Do Update Set CbsStamp = excluded.CbsStamp "
                       "Where CstBankStamp.CbsStamp <= excluded.CbsStamp"),
        {zem::sqlParam(key), stamp});
    return stamped.ok && (stamped.affected == 0 || writeCstBank(key, text));
}

bool UpdateCstBank(Money key, const QString &text)
{
    return zem::writeCstBank(key, text) && giRecordsAffected > 0;
}

void LoadCstPanmeJumsu(Money key)
{
    zem::SqlRead read;
    if (!read.run(MainCn,
            QStringLiteral("Select CcdPanme, CcdJumsu From CstCode "
                           "Where CcdKey=?"),
            {zem::sqlParam(key)}))
        return;
    QSqlQuery &query = read.query();
    while (query.next()) {
        gCstCode.CcdPanme = zem::readMoney(query, 0);
        gCstCode.CcdJumsu = zem::readMoney(query, 1);
    }
}

void ReadCstCode(const QSqlQuery &query)
{
    zem::RowReader<CstCodeRec>(query).read(query, gCstCode);
}

void ClearCstCode()
{
    gCstCode = CstCodeRec();
}

void ClearCstCodeEdit()
{
    gCstCodeEdit = CstCodeRec();
}

void NextCstNo()
{
    zem::raisePastLargest(
        MainCn, QStringLiteral("CstCode"), QStringLiteral("CcdNo"), &gCstCodeEdit.CcdNo);
}

bool CstKeyIsFree()
{
    return zem::keyIsFree(
               MainCn, QStringLiteral("CstCode"), QStringLiteral("CcdKey"), gCstCodeEdit.CcdKey)
        == zem::KeyState::Free;
}

namespace {

bool numberNewCustomer()
{
    NextCstNo();
    if (gCstCodeEdit.CcdNo < Money::fromInt(1) || gCstCodeEdit.CcdNo > Money::fromInt(999999999))
        return false;
    if (!zem::freeDateTimeKey(
            MainCn, QStringLiteral("CstCode"), QStringLiteral("CcdKey"), &gCstCodeEdit.CcdKey))
        return false;
    gCstCodeEdit.CcdInDate = gsPanDay;
    gCstCodeEdit.CcdUpDate = gsPanDay;
    return true;
}

bool writeNewCustomer(QSqlError *error)
{
    return zem::insertRow(MainCn, QStringLiteral("CstCode"), gCstCodeEdit, error);
}

} // namespace

bool InsertCstCode()
{
    return zem::registerNumbered(MainCn, numberNewCustomer, writeNewCustomer);
}

bool UpdateCstCode()
{
    gCstCodeEdit.CcdUpDate = gsPanDay;
    const CstCodeRec &e = gCstCodeEdit;
    return zem::updateOneRow(MainCn,
        QStringLiteral("Update CstCode Set CcdName=?, CcdEmail=?, CcdTel=?, "
                       "CcdHp=?, CcdJuso=?, CcdSss5=?, CcdUpDate=? "
                       "Where CcdKey=?"),
        {zem::sqlParam(e.CcdName), zem::sqlParam(e.CcdEmail), zem::sqlParam(e.CcdTel),
            zem::sqlParam(e.CcdHp), zem::sqlParam(e.CcdJuso), zem::sqlParam(e.CcdSss5),
            zem::sqlParam(e.CcdUpDate), zem::sqlParam(e.CcdKey)});
}
