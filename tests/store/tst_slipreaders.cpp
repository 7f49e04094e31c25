/*
 * Stores slips through the insert helpers or plain SQL, runs the readers on them and compares what
 * lands in the global records and counts. The four local head families share one table of
 * pointers, so a single loop puts each through the same steps, while money slips, shared held
 * slips and the stored-slip check have tests of their own. A reader answers in three places, its
 * return value, a count and a global record, and they can disagree: a slip that is not found still
 * returns true. Tests therefore plant old values first, to show what a read replaces and what it
 * leaves. The last fixture keeps the main and the local database apart to show which one the
 * shared held readers ask.
 */
#include "storedb.h"

#include "foundation/connections.h"
#include "schema/createtables.h"

#include "store/sliploaders.h"
#include "store/slippurge.h"
#include "store/slipreaders.h"

#include <QSqlQuery>

namespace {

using SlipReaders = StoreDbTest;

// One local head family: its tables, reader and instance.
struct HeadFamily
{
    const char *headTable;
    const char *lineTable;
    // True means that the read itself worked, not that a slip was found; that is told by headCount
    // and lineCount.
    bool (*readHead)(qint32, qint32, qint32, qint32);
    bool (*readLines)(qint32, qint32, qint32, qint32);
    ChitHead *head;
    ChitLines *lines;
    qint32 *headCount;
    // Counts the rows that match the slip, which can be more than the slots filled in lines.
    qint32 *lineCount;
};

// DbPanChitRead also accepts a list of conditions; this gives its plain call the four-argument
// shape that HeadFamily::readHead needs.
bool readSaleHead(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    return DbPanChitRead(year, month, day, chtNo);
}

const HeadFamily headFamilies[] = {
    {"PanChitCs", "PanGodsCs", readSaleHead, DbPanGodsRead, &gPanChitCs, &gPanGodsCs, &giPanChitCnt,
        &giPanGodsCnt},
    {"WatChitCs", "WatGodsCs", DbWatChitRead, DbWatGodsRead, &gWatChitCs, &gWatGodsCs,
        &giWatChitCnt, &giWatGodsCnt},
    {"BdlChitCs", "BdlGodsCs", DbBdlChitRead, DbBdlGodsRead, &gBdlChitCs, &gBdlGodsCs,
        &giBdlChitCnt, &giBdlGodsCnt},
    {"PrtChitCs", "PrtGodsCs", DbPrtChitRead, DbPrtGodsRead, &gPrtChitCs, &gPrtGodsCs,
        &giPrtChitCnt, &giPrtGodsCnt},
};

// A head with every column set, its keys pointing at master rows, and an exact fraction.
ChitHead fullHead()
{
    ChitHead head;
    // Has to come first, since the assignments below replace some of the filled values with a real
    // date and with keys that have master rows.
    fillColumns(head);
    head.Year = 2024;
    head.Mon = 1;
    head.Day = 15;
    head.Date = "20240115";
    head.ChtNo = 7;
    head.PsnKey = Money::fromInt(11);
    head.CstKey = Money::fromInt(21);
    head.TrsKey = Money::fromInt(31);
    head.Hab = Money::fromRaw(12345678); // 1234.5678
    head.CardNo1 = "949094******1234"; // kept masked
    return head;
}

// The keys 11, 21 and 31 in the head lead to one staff, one customer and one partner row, so a
// full read has to join all three masters.
TEST_P(SlipReaders, EveryFamilyReadsEveryFieldBackWithItsLookups)
{
    insertStaff(11, 5, "Cashier");
    insertCustomer(21, 900, "Kim");
    insertPartner(31, 40, "Partner");
    ChitHead expected = fullHead();
    for (const HeadFamily &family : headFamilies) {
        SCOPED_TRACE(family.headTable);
        insert(family.headTable, expected);
        *family.head = ChitHead {};
        ASSERT_TRUE(family.readHead(2024, 1, 15, 7));
        EXPECT_EQ(*family.headCount, 1);
        // The lookup values are added only after the insert: they are not part of the stored head
        // and have to come from the master rows.
        expected.PsnNo = 5;
        expected.PsnName = "Cashier";
        expected.CstNo = Money::fromInt(900);
        expected.CstName = "Kim";
        expected.CstJuso = "Kim juso";
        expected.CstTel = "02-1234";
        expected.CstHp = "010-5678";
        expected.CstEmail = "Kim corp";
        expected.TrsNo = 40;
        expected.TrsName = "Partner";
        expectSameFields(*family.head, expected);
        // The next family has to start from a head without lookup values again.
        expected = fullHead();
    }
}

// A read must overwrite the fields that have no value too, or details of the previous slip would
// show up in the next one.
TEST_P(SlipReaders, NullColumnsAndMissingMastersLoadEmptyOverAnEarlierSlip)
{
    for (const HeadFamily &family : headFamilies) {
        SCOPED_TRACE(family.headTable);
        // The prefix belongs to the table, not to the record type, so it is looked up per family:
        // WatChitCs gives Wct, and %2Year becomes WctYear.
        const QString prefix = QString::fromLatin1(
            zem::recordLayout<ChitHead>().table(QString::fromLatin1(family.headTable))->prefix);
        exec(QStringLiteral("Insert into %1 (%2Year, %2Mon, %2Day, %2Date, %2ChtNo, %2CstKey, "
                            "%2CardNo2, %2CdComName1) Values (2024, 2, 3, '20240203', 9, 77, "
                            "'  12 34  ', 'BC')")
                 .arg(QString::fromLatin1(family.headTable), prefix));
        fillColumns(*family.head); // an earlier slip in the record

        ASSERT_TRUE(family.readHead(2024, 2, 3, 9));

        ChitHead expected = slipHead(2024, 2, 3, 9);
        expected.CstKey = Money::fromInt(77); // no such customer: the lookups stay empty
        // Outer blanks are trimmed on load and the inner one stays.
        expected.CardNo2 = "12 34";
        expected.CdComName1 = "BC";
        expectSameFields(*family.head, expected);
    }
}

TEST_P(SlipReaders, AStaffNumberBeyondAWholeNumberLoadsZero)
{
    // 3000000000 is above 2147483647, the largest qint32. It must load as 0 and not wrap round to
    // -1294967296, and the rest of the row, here the name, must still load.
    exec("Insert into PsnCode (PcdKey, PcdNo, PcdName) Values (11, 3000000000, 'Big')");
    ChitHead head = slipHead(2024, 1, 15, 7);
    head.PsnKey = Money::fromInt(11);
    insert("PanChitCs", head);
    ASSERT_TRUE(DbPanChitRead(2024, 1, 15, 7));
    EXPECT_EQ(gPanChitCs.PsnNo, 0);
    EXPECT_EQ(gPanChitCs.PsnName, "Big");
}

TEST_P(SlipReaders, SlipNotFoundCountsZeroAndLeavesTheRecord)
{
    for (const HeadFamily &family : headFamilies) {
        SCOPED_TRACE(family.headTable);
        // Markers in the head, in a line and in both counts tell a value that was left alone from
        // one that was reset.
        family.head->Hab = Money::fromInt(55);
        (*family.lines)[1].GdsName = "kept";
        *family.headCount = 3;
        *family.lineCount = 3;
        ASSERT_TRUE(family.readHead(2024, 1, 1, 1));
        ASSERT_TRUE(family.readLines(2024, 1, 1, 1));
        // Only the counts drop from 3 to 0. The records still hold the earlier slip, so a caller
        // has to look at the count before using them.
        EXPECT_EQ(*family.headCount, 0);
        EXPECT_EQ(*family.lineCount, 0);
        EXPECT_EQ(family.head->Hab, Money::fromInt(55));
        EXPECT_EQ((*family.lines)[1].GdsName, "kept");
    }
}

TEST_P(SlipReaders, LinesFillTheSlotOfTheirSequenceNumber)
{
    const ChitHead head = slipHead(2024, 3, 4, 2);
    for (const HeadFamily &family : headFamilies) {
        SCOPED_TRACE(family.lineTable);
        // Rows 3, 1, 2, 5 load; 0 and 211 are skipped; slot 4 stays empty.
        for (const qint32 seqNo : {3, 1, 2, 5, 0, 211})
            insert(family.lineTable, slipLine(head, seqNo, seqNo * 1000));
        ChitLine bundle = slipLine(head, 6, 600);
        // The record field takes whole numbers only, so the fraction 2.5 and the trailing blanks
        // of the name are put in by the SQL update below.
        bundle.BsnSu = 0;
        insert(family.lineTable, bundle);
        const QString prefix = QString::fromLatin1(
            zem::recordLayout<ChitLine>().table(QString::fromLatin1(family.lineTable))->prefix);
        exec(QStringLiteral("Update %1 Set %2BsnSu=2.5, %2GdsName='Milk     ' Where %2SeqNo=6")
                 .arg(QLatin1String(family.lineTable), prefix));
        (*family.lines)[0].GdsName = "slot zero";

        ASSERT_TRUE(family.readLines(2024, 3, 4, 2));

        // Six rows from the loop and the one numbered 6. Rows 0 and 211 belong to the slip and are
        // counted, although they have no slot to load into.
        EXPECT_EQ(*family.lineCount, 7);
        for (const qint32 seqNo : {1, 2, 3, 5}) {
            EXPECT_EQ((*family.lines)[seqNo].SeqNo, seqNo);
            EXPECT_EQ((*family.lines)[seqNo].Hab, Money::fromInt(seqNo * 1000));
            EXPECT_EQ((*family.lines)[seqNo].Date, "20240304");
        }
        EXPECT_TRUE((*family.lines)[4].GdsKey.isZero());
        EXPECT_EQ((*family.lines)[6].BsnSu, 2); // the fraction is dropped
        EXPECT_EQ((*family.lines)[6].GdsName, "Milk");
        // Slot zero is outside the range a read clears or fills, so its text survives.
        EXPECT_EQ((*family.lines)[0].GdsName, "slot zero");
        (*family.lines)[0] = ChitLine {};
    }
}

TEST_P(SlipReaders, LinesRoundTripEveryField)
{
    ChitLine line;
    fillColumns(line);
    // The last slot, so the upper edge of the array is covered as well.
    line.SeqNo = 210;
    line.Date = "20240101";
    line.Su = Money::fromRaw(15000); // 1.5
    insert("PanGodsCs", line);
    ASSERT_TRUE(DbPanGodsRead(line.Year, line.Mon, line.Day, line.ChtNo));
    EXPECT_EQ(giPanGodsCnt, 1);
    expectSameFields(gPanGodsCs[210], line);
}

TEST_P(SlipReaders, ALineNumberedOutsideTheSlotsIsCountedButNotLoaded)
{
    insert("PrtGodsCs", slipLine(slipHead(2024, 3, 4, 2), 300, 1000));
    ASSERT_TRUE(DbPrtGodsRead(2024, 3, 4, 2));
    // The count says one row while each slot is empty, so a count above zero does not prove that
    // slot 1 or any other holds a line.
    EXPECT_EQ(giPrtGodsCnt, 1);
    for (const ChitLine &line : gPrtGodsCs)
        EXPECT_TRUE(line.GdsKey.isZero());
}

// The slip has Hab and Money 1000 and CstKey 5. Each case adds its conditions to the slip key, and
// the count tells whether the slip still matches.
TEST_P(SlipReaders, ExtraConditionsNarrowTheSaleSlip)
{
    ChitHead head = slipHead(2024, 4, 5, 3);
    head.Hab = Money::fromInt(1000);
    head.Money = Money::fromInt(1000);
    head.CstKey = Money::fromInt(5);
    insert("PanChitCs", head);
    using C = zem::SlipCondition;
    // In the third case Hab and Sss6 match but Oisang is 0, so the slip drops out: the conditions
    // are joined by And. In the sixth, raw 10000005 is 1000.0005, so the stored 1000 is less by a
    // fraction that rounding would lose. In the last, 1000 is not within 999.
    const struct
    {
        zem::SlipConditions conditions;
        qint32 count;
    } cases[] = {
        {{}, 1},
        {{{"Hab", C::GreaterOrEqual, 0}, {"Sss6", C::Equal, 0}}, 1},
        {{{"Hab", C::Greater, 0}, {"Sss6", C::Equal, 0}, {"Oisang", C::NotEqual, 0}}, 0},
        {{{"CstKey", C::Equal, 0}}, 0},
        {{{"Money", C::Greater, 0}, {"MoneyBillNo", C::Equal, 0}}, 1},
        {{{"Hab", C::Less, zem::moneyParameter(Money::fromRaw(10000005))}}, 1},
        {{{"Hab", C::LessOrEqual, 999}}, 0},
    };
    for (const auto &testCase : cases) {
        ASSERT_TRUE(DbPanChitRead(2024, 4, 5, 3, testCase.conditions));
        EXPECT_EQ(giPanChitCnt, testCase.count);
    }
}

TEST_P(SlipReaders, AConditionOnAnUnknownColumnReadsNothing)
{
    insert("PanChitCs", slipHead(2024, 4, 5, 3));
    // Set to a value other than zero, so that the check below proves a refused read resets the
    // count too.
    giPanChitCnt = 4;
    // A condition may name only a stored column of the record. Other names make the read return
    // false, which sets this case apart from a slip that is not found.
    EXPECT_FALSE(DbPanChitRead(2024, 4, 5, 3, {{"Hab; Drop Table PanChitCs", {}, 0}}));
    EXPECT_FALSE(DbPanChitRead(2024, 4, 5, 3, {{"CstName", {}, 0}})); // a lookup, no column
    EXPECT_EQ(giPanChitCnt, 0);
    EXPECT_EQ(rowCount("PanChitCs"), 1);
}

TEST_P(SlipReaders, RecoverySlipIsReadAndDeletedAlone)
{
    // Year, month, day and number are all zero, and this is a real key here: the readers and the
    // delete must find the slip under it, beside the dated sales.
    ChitHead recovery = slipHead(0, 0, 0, 0);
    recovery.WrtDate = "20240115";
    recovery.OnLineChk = 7;
    recovery.Junsong = -1;
    insert("PanChitCs", recovery);
    insert("PanGodsCs", slipLine(recovery, 1, 500));
    const ChitHead sale = slipHead(2024, 1, 15, 7);
    insert("PanChitCs", sale);
    insert("PanGodsCs", slipLine(sale, 1, 500));

    ASSERT_TRUE(DbPanChitRead(0, 0, 0, 0));
    EXPECT_EQ(giPanChitCnt, 1);
    EXPECT_EQ(gPanChitCs.Date, "00000000");
    EXPECT_EQ(gPanChitCs.WrtDate, "20240115");
    EXPECT_EQ(gPanChitCs.OnLineChk, 7);
    EXPECT_EQ(gPanChitCs.Junsong, -1);

    // Removes the head and its line together. The one row left in each table is that of the sale.
    ASSERT_TRUE(DbZeroChitDelete());
    ASSERT_TRUE(DbPanChitRead(0, 0, 0, 0));
    EXPECT_EQ(giPanChitCnt, 0);
    EXPECT_EQ(rowCount("PanChitCs"), 1);
    EXPECT_EQ(rowCount("PanGodsCs"), 1);
}

PanMoneyCsRec moneySlip(qint32 day, qint32 number, qint32 chtNo, qint32 amount)
{
    PanMoneyCsRec slip;
    slip.Year = 2024;
    slip.Mon = 1;
    slip.Day = day;
    // The two-digit day keeps the date at eight characters: day 5 gives 20240105.
    slip.Date = QString::asprintf("202401%02d", day);
    slip.No = number;
    slip.ChtNo = chtNo;
    // Fixed at the day of the sale, whatever day the money slip itself has, so a slip written on
    // the 16th still belongs to the sale of the 15th.
    slip.ChtDate = "20240115";
    slip.Money = Money::fromInt(amount);
    slip.CstKey = Money::fromInt(21);
    return slip;
}

TEST_P(SlipReaders, MoneySlipsByTheirNumberOrByTheirSaleSlip)
{
    insertCustomer(21, 900, "Kim");
    insert("PanMoneyCs", moneySlip(15, 1, 7, 3000));
    insert("PanMoneyCs", moneySlip(16, 1, 7, -3000)); // the cancellation, a day later
    insert("PanMoneyCs", moneySlip(15, 2, 8, 500));

    // The last argument chooses the key. With 1, date and number are those of the sale slip, which
    // finds the cancellation of the next day too; with 0 they are those of the money slip itself.
    ASSERT_TRUE(DbPanMoneyRead(2024, 1, 15, 7, 1));
    EXPECT_EQ(giPanMoneyCnt, 2);
    // Two slips match but there is one record, and it ends up with the later slip, so the amount
    // is -3000 and not the sum.
    EXPECT_EQ(gPanMoneyCs.Day, 16);
    EXPECT_EQ(gPanMoneyCs.Money, Money::fromInt(-3000));
    EXPECT_EQ(gPanMoneyCs.CstName, "Kim");

    ASSERT_TRUE(DbPanMoneyRead(2024, 1, 15, 2, 0));
    EXPECT_EQ(giPanMoneyCnt, 1);
    EXPECT_EQ(gPanMoneyCs.ChtNo, 8);
    EXPECT_EQ(gPanMoneyCs.Money, Money::fromInt(500));

    ASSERT_TRUE(DbPanMoneyRead(2024, 1, 15, 9, 1));
    EXPECT_EQ(giPanMoneyCnt, 0);
}

TEST_P(SlipReaders, MoneySlipRoundTripsEveryField)
{
    PanMoneyCsRec slip;
    fillColumns(slip);
    slip.Date = "20240101";
    insert("PanMoneyCs", slip);
    // The key is taken from the slip, so the test does not depend on what fillColumns puts there.
    ASSERT_TRUE(DbPanMoneyRead(slip.Year, slip.Mon, slip.Day, slip.No, 0));
    expectSameFields(gPanMoneyCs, slip);
}

TEST_P(SlipReaders, SharedHeldSlipsAreReadForTheirPos)
{
    // Both slips have the same date and number 4, so only the pos tells them apart.
    for (const qint32 posNo : {1, 2}) {
        ChitHead head = slipHead(2024, 6, 7, 4);
        head.PosNo = posNo;
        head.Hab = Money::fromInt(posNo * 100);
        insert("TemChit", head);
        // Pos 1 gets one line and pos 2 gets two, so the line count shows whose lines were read.
        // The pos of a line goes in as an extra column beside the record.
        for (qint32 seqNo = 1; seqNo <= posNo; ++seqNo)
            insert("TemGods", slipLine(head, seqNo, 100), {{"WcgPosNo", posNo}});
    }
    // The pos comes before the slip number in the arguments. The result lands in the records of
    // the local held slips, so a shared read replaces a local one.
    ASSERT_TRUE(DbTemChitRead(2024, 6, 7, 2, 4));
    EXPECT_EQ(giWatChitCnt, 1);
    EXPECT_EQ(gWatChitCs.PosNo, 2);
    EXPECT_EQ(gWatChitCs.Hab, Money::fromInt(200));
    // Asks for pos 1 although the head just read is that of pos 2: the line reader goes by its own
    // arguments.
    ASSERT_TRUE(DbTemGodsRead(2024, 6, 7, 1, 4));
    EXPECT_EQ(giWatGodsCnt, 1);
    EXPECT_EQ(gWatGodsCs[1].SeqNo, 1);
    EXPECT_TRUE(gWatGodsCs[2].GdsKey.isZero());
}

TEST_P(SlipReaders, StoredSlipStillMatchesTotalCustomerAndPartner)
{
    // The same slip goes into three tables, so that kinds 1, 2 and 3 each find one that matches.
    const char *tables[] = {"PanChitCs", "WatChitCs", "PrtChitCs"};
    for (const char *table : tables) {
        ChitHead head = slipHead(2024, 1, 15, 7);
        head.Hab = Money::fromInt(3500);
        head.CstKey = Money::fromInt(21);
        head.TrsKey = Money::fromInt(31);
        insert(table, head);
    }
    const Money total = Money::fromInt(3500);
    const Money customer = Money::fromInt(21);
    const Money partner = Money::fromInt(31);
    const struct
    {
        qint32 kind;
        const char *date;
        qint32 chtNo;
        Money total;
        Money customer;
        // 0 when total, customer and partner are all as stored, 1 when one of them differs. Kind 4
        // has no slip to compare with and answers 1.
        qint32 answer;
    } cases[] = {
        {1, "20240115", 7, total, customer, 0},
        {2, "20240115", 7, total, customer, 0},
        {3, "20240115", 7, total, customer, 0},
        {1, "20240115", 7, total, Money::fromInt(22), 1}, // customer changed
        {2, "20240115", 7, Money::fromInt(3600), customer, 1},
        {1, "20240115", 8, total, customer, 1}, // no longer there
        {4, "20240115", 7, total, customer, 1},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(DbChitCstTrsGet(testCase.kind, testCase.date, testCase.chtNo, testCase.total,
                      testCase.customer, partner),
            testCase.answer)
            << testCase.kind << " " << testCase.chtNo;
    }
    // A slip that is gone matches only all-zero values.
    EXPECT_EQ(DbChitCstTrsGet(1, "20240115", 8, {}, {}, {}), 0);
}

TEST_P(SlipReaders, HeadLoaderStopsAtTheFirstMissingColumn)
{
    ChitHead head = fullHead();
    insert("PanChitCs", head);
    gPanChitCs.PsnName = "before";
    QSqlQuery query(db);
    // A select without joins returns the columns of the table but no lookups, so the loader runs
    // out when it reaches the lookup fields.
    ASSERT_TRUE(query.exec("Select * From PanChitCs") && query.next());

    // A failed load is not undone: the record now mixes new columns with the old PsnName, so after
    // false it must not be taken for a whole slip.
    EXPECT_FALSE(DbPanChitFetch(query));

    EXPECT_EQ(gPanChitCs.Hab, head.Hab); // the 120 columns came first
    EXPECT_EQ(gPanChitCs.Sss10, head.Sss10);
    EXPECT_EQ(gPanChitCs.PsnName, "before");
}

ZEM_DB_ENGINES(SlipReaders);

// On-line, with the main database apart from the local one.
using SharedHeldCopy = zemtest::DbTest;

TEST_P(SharedHeldCopy, IsReadFromTheMainDatabase)
{
    ASSERT_TRUE(zem::createLocalTables(PosCn));
    ASSERT_TRUE(zem::provisionMainDatabase(MainCn, {}));
    ChitHead head = slipHead(2024, 6, 7, 4);
    head.PosNo = 3;
    head.Hab = Money::fromInt(300);
    QSqlQuery onMain(MainCn);
    ASSERT_TRUE(zem::prepareInsert(onMain, "TemChit", head) && onMain.exec());
    ASSERT_TRUE(zem::prepareInsert(onMain, "TemGods", slipLine(head, 1, 300), {{"WcgPosNo", 3}})
        && onMain.exec());
    // The local held slip has the same date and number but a total of 1, so reading 300 below
    // proves that the main database was asked.
    head.Hab = Money::fromInt(1);
    QSqlQuery onLocal(PosCn);
    ASSERT_TRUE(zem::prepareInsert(onLocal, "WatChitCs", head) && onLocal.exec());

    ASSERT_TRUE(DbTemChitRead(2024, 6, 7, 3, 4));
    ASSERT_TRUE(DbTemGodsRead(2024, 6, 7, 3, 4));

    EXPECT_EQ(giWatChitCnt, 1);
    EXPECT_EQ(gWatChitCs.Hab, Money::fromInt(300));
    EXPECT_EQ(giWatGodsCnt, 1);
    EXPECT_EQ(gWatGodsCs[1].Hab, Money::fromInt(300));
}

ZEM_DB_ENGINES(SharedHeldCopy);

} // namespace
