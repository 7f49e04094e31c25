/*
 * Checks the keyed registry readers and writers, the loads that fill global settings from the
 * tables, and the per-POS copy of settings, all against a live database on MainCn. Tests seed rows
 * with plain SQL or through the writers, call the code under test, then compare the globals and
 * the stored rows with fixed expectations. State runs through globals: loads put their results
 * there, and a failure shows as "?" in LastErrMark, which is cleared between checks. The business
 * date gsPanDay has to be set before GetSetupPrnCst, because the sale day is judged against it
 * during that load.
 */
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using zemtest::DbFixture;

namespace {

// UTF-8 bytes let a failed comparison print readable text, and a null QString comes out as "" just
// like an empty one.
std::string stdText(const QString &text)
{
    return text.toStdString();
}

// The stored columns of one row, NULL shown as "NULL": "regInt|regChar|regText|sss1..5".
QString storedRow(const QString &table, const QString &key)
{
    QSqlQuery query(MainCn);
    // A table name cannot be bound, so it is joined into the text, while the key goes in as a
    // value.
    query.prepare(u"Select regInt, regChar, regText, regSss1, regSss2, regSss3, regSss4, "
                  "regSss5 from "_s
        + table + u" Where regKey=?"_s);
    query.addBindValue(key);
    // A failed query also reads as "no row", not just a missing key.
    if (!query.exec() || !query.next())
        return u"no row"_s;
    // Columns keep the order of the Select, so 42 with two empty texts and five zeros reads
    // "42|||0|0|0|0|0".
    QStringList columns;
    for (int i = 0; i < 8; ++i)
        columns << (query.isNull(i) ? u"NULL"_s : query.value(i).toString());
    return columns.join(u'|');
}

// Gives -1 when the query fails, a value no count can have, so broken SQL is not taken for an
// empty result.
int countRows(const QString &sql)
{
    QSqlQuery query(MainCn);
    if (!query.exec(sql) || !query.next())
        return -1;
    return query.value(0).toInt();
}

} // namespace

class ShopSettings : public zemtest::DbTest
{
protected:
    void SetUp() override
    {
        zemtest::DbTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns only from that function, so it has
        // to be asked for here before MainCn is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The settings are globals and outlive a test; without the reset a value loaded earlier
        // could satisfy a later expectation.
        zem::resetShopSettings();
        QString error;
        ASSERT_TRUE(zem::createLocalTables(MainCn, nullptr, &error)) << stdText(error);
    }
    void TearDown() override
    {
        // Reset on the way out as well, so that tests of other suites in the same process do not
        // start with these values.
        zem::resetShopSettings();
        zemtest::DbTest::TearDown();
    }
};

TEST_P(ShopSettings, ReadersGiveZeroOrEmptyForMissingRowsAndNullColumns)
{
    // The key 'Full' stands in both tables with different values, 7 and 8, so a reader that went
    // to the wrong table would show.
    DbFixture::exec(MainCn,
        {u"Insert into ZemRegistry (RegKey, RegInt, RegChar, RegText) "
         "Values ('Full', 7, ' short ', ' long text ')"_s,
            u"Insert into ZemRegistry (RegKey) Values ('Nulls')"_s,
            u"Insert into ZemKorea (RegKey, RegInt, RegChar, RegText) "
            "Values ('Full', 8, 'korea', 'k')"_s});
    EXPECT_EQ(RegGetInt(u"Full"_s, 0), 7);
    // Blanks around a stored text are dropped by the reader: ' short ' comes back as "short".
    EXPECT_EQ(stdText(RegGetChar(u"Full"_s, 0)), "short");
    EXPECT_EQ(stdText(RegGetText(u"Full"_s, 0)), "long text");
    EXPECT_EQ(RegGetInt(u"Full"_s, 1), 8); // any selector but 0 is ZemKorea
    EXPECT_EQ(stdText(RegGetChar(u"Full"_s, 1)), "korea");
    // The third key would make the Where clause true for every row if it were spliced into the
    // SQL; bound as a value it is just one more missing key.
    for (const QString &key : {u"Nulls"_s, u"Missing"_s, u"Full' Or '1'='1"_s}) {
        EXPECT_EQ(RegGetInt(key, 0), 0) << stdText(key);
        EXPECT_EQ(stdText(RegGetChar(key, 0)), "") << stdText(key);
        EXPECT_EQ(stdText(RegGetText(key, 0)), "") << stdText(key);
    }
    // A missing row or a NULL column is an ordinary answer and leaves no error mark.
    EXPECT_EQ(stdText(LastErrMark), "");
}

TEST_P(ShopSettings, WritersInsertWithSpareColumnsZeroedAndKeepTheOtherColumns)
{
    struct Case
    {
        const char *what;
        // Held as a function so that the write happens in the loop, in table order, and not while
        // the table is being built.
        std::function<bool()> write;
        QString table;
        QString key;
        QString row;
    };
    DbFixture::exec(MainCn,
        {u"Insert into ZemRegistry (RegKey, RegInt, RegChar, RegText, "
         "RegBigo, RegSss1, RegSss5) "
         "Values ('Old', 5, ' c ', 'it''s', 'note', 11, 15)"_s,
            u"Insert into ZemRegistry (RegKey) Values ('Nulls')"_s});
    // The order matters: "char, old" expects the -3 that "int, old" has just written. The short
    // text loses its outer blanks and has both kinds of quote turned into backticks, so " a'b\"c "
    // is stored as a`b`c, while the long text keeps its quote as x'y.
    const Case cases[] = {
        {"int, new", [] { return RegSetInt(u"NewInt"_s, 42, 0); }, u"ZemRegistry"_s, u"NewInt"_s,
            u"42|||0|0|0|0|0"_s},
        {"char, new", [] { return RegSetChar(u"NewChar"_s, u" a'b\"c "_s, 1); }, u"ZemKorea"_s,
            u"NewChar"_s, u"0|a`b`c||0|0|0|0|0"_s},
        {"text, new", [] { return RegSetText(u"NewText"_s, u"x'y"_s, 0); }, u"ZemRegistry"_s,
            u"NewText"_s, u"0||x'y|0|0|0|0|0"_s},
        // An update writes back what it read: trimmed texts, spare numbers kept.
        {"int, old", [] { return RegSetInt(u"Old"_s, -3, 0); }, u"ZemRegistry"_s, u"Old"_s,
            u"-3|c|it's|11|0|0|0|15"_s},
        {"char, old", [] { return RegSetChar(u"Old"_s, u"o'k"_s, 0); }, u"ZemRegistry"_s, u"Old"_s,
            u"-3|o`k|it's|11|0|0|0|15"_s},
        // NULL columns come back as "" and 0.
        {"text, nulls", [] { return RegSetText(u"Nulls"_s, u"t"_s, 0); }, u"ZemRegistry"_s,
            u"Nulls"_s, u"0||t|0|0|0|0|0"_s},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(c.write()) << c.what;
        EXPECT_EQ(stdText(storedRow(c.table, c.key)), stdText(c.row)) << c.what;
    }
    // NewInt was written with selector 0, so the other table must not have received it.
    EXPECT_EQ(stdText(storedRow(u"ZemKorea"_s, u"NewInt"_s)), "no row");
    // RegBigo is not among the columns storedRow reads, so its survival through the two updates of
    // 'Old' is asked for separately.
    EXPECT_EQ(countRows(u"Select count(*) from ZemRegistry Where RegBigo='note'"_s), 1);
    EXPECT_EQ(stdText(LastErrMark), "");
}

TEST_P(ShopSettings, ShortTextsAreCutToFiftyCodePageBytes)
{
    // A Hangul syllable takes two bytes in the code page, so the limit of 50 bytes leaves 25 of
    // these 30 syllables.
    const QString hangul = QString(30, u'가'); // 60 bytes
    ASSERT_TRUE(RegSetChar(u"Long"_s, hangul, 0));
    EXPECT_EQ(RegGetChar(u"Long"_s, 0), QString(25, u'가'));
    ASSERT_TRUE(RegSetChar(u"Odd"_s, u"a"_s + hangul, 0)); // the 25th syllable would end at byte 51
    // One byte for the letter and 48 for 24 syllables make 49: the cut falls before a character
    // that would not fit whole, and the last byte stays unused.
    EXPECT_EQ(RegGetChar(u"Odd"_s, 0), u"a"_s + QString(24, u'가'));
    ASSERT_TRUE(RegSetChar(u"Long"_s, QString(60, u'x'), 0)); // on an existing row too
    EXPECT_EQ(RegGetChar(u"Long"_s, 0), QString(50, u'x'));
}

TEST_P(ShopSettings, FailingWriteRollsBackAndLeavesTheConnectionUsable)
{
    // With ZemKorea gone, calls with selector 1 fail while those with selector 0 still have their
    // table.
    DbFixture::exec(MainCn, {u"Drop table ZemKorea"_s});
    EXPECT_FALSE(RegSetInt(u"Key"_s, 1, 1));
    EXPECT_EQ(stdText(LastErrMark), "?");
    // A read from the dropped table gives 0, the same as a missing row, so the value alone does
    // not tell the two apart.
    EXPECT_EQ(RegGetInt(u"Key"_s, 1), 0);
    // Nothing of the failed write holds the connection: the next write commits.
    LastErrMark.clear();
    EXPECT_TRUE(RegSetInt(u"Key"_s, 2, 0));
    EXPECT_EQ(stdText(LastErrMark), "");
    EXPECT_EQ(RegGetInt(u"Key"_s, 0), 2);
    // SQLite refuses to begin inside an open transaction, so a failed write that left one open
    // would be caught here.
    EXPECT_TRUE(MainCn.transaction());
    EXPECT_TRUE(MainCn.rollback());
}

TEST_P(ShopSettings, SetupShopLoadsEveryKindOfKey)
{
    DbFixture::exec(MainCn,
        {u"Insert into ZemRegistry (RegKey, RegInt) Values ('Hanulshop2', 2)"_s,
            u"Insert into ZemRegistry (RegKey, RegInt) Values ('PosJulGumSize6', 1)"_s,
            u"Insert into ZemRegistry (RegKey, RegInt, RegChar) "
            "Values ('PosBnsMoneyPoint', 9, '12.5')"_s,
            u"Insert into ZemRegistry (RegKey, RegInt) Values ('PosBnsMoneyLow', 3000)"_s,
            u"Insert into ZemRegistry (RegKey, RegInt) Values ('MoneyTelAutoNot', 1)"_s});
    PosCstJumsu = 77; // a key without a row reads as 0
    GetSetupShop();
    EXPECT_EQ(Hanulshop2, 2);
    EXPECT_EQ(PosJulGumSize6, 1);
    // Raw money counts ten-thousandths: 12.5 becomes 125000. The 9 stored in RegInt of the same
    // row would show if the number were read instead of the text.
    EXPECT_EQ(PosBnsMoneyPoint, Money::fromRaw(125000)); // from the short text
    EXPECT_EQ(PosBnsMoneyLow, Money::fromInt(3000)); // from the number
    EXPECT_EQ(MoneyTelAutoNot, 1);
    EXPECT_EQ(PosCstJumsu, 0);
}

TEST_P(ShopSettings, SaleDayFollowsTheSwitchAndThePeriodEdges)
{
    struct Case
    {
        int saleSel;
        const char *start;
        const char *end;
        const char *day;
        int on;
        const char *text;
    };
    // Switch 0 puts the sale on when the day lies within the period, both edges included: 20240301
    // and 20240310 count, 20240229 and 20240311 do not. An empty start leaves the period open at
    // the front, yet with both ends empty the sale is off. The text does not depend on the switch
    // or the day.
    const Case cases[] = {
        {0, "20240301", "20240310", "20240301", 1, "2024-03-01~2024-03-10"},
        {1, "20240301", "20240310", "20240310", 1, "2024-03-01~2024-03-10"},
        {0, "20240301", "20240310", "20240311", 0, "2024-03-01~2024-03-10"},
        {0, "20240301", "20240310", "20240229", 0, "2024-03-01~2024-03-10"},
        {9, "20240301", "20240310", "20240305", 0, "2024-03-01~2024-03-10"},
        {0, "", "", "20240305", 0, ""}, {0, "", "20240310", "20240305", 1, "--~2024-03-10"},
        {0, "20240301", "20240310", "", 0, "2024-03-01~2024-03-10"}, // no business date yet
    };
    for (const Case &c : cases) {
        // Each case inserts its own row number 1, so the row of the previous case has to go first.
        DbFixture::exec(MainCn, {u"Delete from SleDate"_s});
        QSqlQuery insert(MainCn);
        insert.prepare(u"Insert into SleDate (SldNo, SldSaleSel, SldStDate, SldEdDate, "
                       "SldSaleGbn1, SldSaleGbn2) Values (1, ?, ?, ?, 4, 5)"_s);
        insert.addBindValue(c.saleSel);
        insert.addBindValue(QString::fromLatin1(c.start));
        insert.addBindValue(QString::fromLatin1(c.end));
        ASSERT_TRUE(insert.exec()) << stdText(insert.lastError().text());
        gsPanDay = QString::fromLatin1(c.day);
        GetSetupPrnCst();
        EXPECT_EQ(giSaleDayOn, c.on) << c.saleSel << " " << c.day;
        EXPECT_EQ(stdText(gsSaleDayText), c.text) << c.saleSel << " " << c.day;
        // The two kinds are stored as 4 and 5, so a load that mixed up the columns would give 4.
        EXPECT_EQ(SldSaleGbn2, 5);
    }
}

TEST_P(ShopSettings, SaleDayWithoutRowOneKeepsTheLastLoad)
{
    gsPanDay = u"20240305"_s;
    GetSetupPrnCst(); // empty table at start: off
    EXPECT_EQ(giSaleDayOn, 0);
    EXPECT_EQ(stdText(gsSaleDayText), "");
    DbFixture::exec(MainCn,
        {u"Insert into SleDate (SldNo, SldSaleSel, SldStDate, SldEdDate) "
         "Values (1, 0, '20240301', '20240310')"_s});
    GetSetupPrnCst();
    EXPECT_EQ(giSaleDayOn, 1);
    // Renumbering takes row one away without emptying the table, so the load must look for the
    // number and not for just any row.
    DbFixture::exec(MainCn, {u"Update SleDate Set SldNo=2"_s});
    // One day past the kept end. The switch was 1 after the last load, so the 0 below proves that
    // it is worked out again even though no row was read.
    gsPanDay = u"20240311"_s;
    GetSetupPrnCst(); // the period of the last load, against the new date
    EXPECT_EQ(stdText(SldEdDate), "20240310");
    EXPECT_EQ(giSaleDayOn, 0);
}

TEST_P(ShopSettings, PrnCstLoadsTextsAndSchedule)
{
    DbFixture::exec(MainCn,
        {u"Insert into ZemRegistry (RegKey, RegChar) Values ('PosPrnHead1', ' 어서오세요 ')"_s,
            u"Insert into ZemRegistry (RegKey, RegChar) Values ('PosPrnMsg5', '감사합니다')"_s,
            u"Insert into ZemRegistry (RegKey, RegChar) Values ('PosCstJumTime2', '09001200')"_s,
            u"Insert into ZemRegistry (RegKey, RegInt) Values ('PosCstJumMulT23', 3)"_s,
            u"Insert into ZemRegistry (RegKey, RegInt) Values ('PosCstPointUpCnt04', 8)"_s});
    // Head2 has no row, so the load must blank it and not leave the old text standing.
    PosPrnHead2 = u"stale"_s;
    GetSetupPrnCst();
    EXPECT_EQ(stdText(PosPrnHead1), "어서오세요");
    EXPECT_EQ(stdText(PosPrnHead2), "");
    EXPECT_EQ(stdText(PosPrnMsg5), "감사합니다");
    EXPECT_EQ(stdText(PosCstJumTime2), "09001200");
    EXPECT_EQ(PosCstJumMulT23, 3);
    EXPECT_EQ(PosCstPointUpCnt04, 8);
}

TEST_P(ShopSettings, PerPosCopyIsSavedTakenBackAndBlanked)
{
    gsSetMainDB = u"server=main;driver={PostgreSQL};uid=u;pwd=secret;database=shop"_s;
    gsSetPosDB = u"server=;driver={SQLite};uid=;pwd=;database=pos.db"_s;
    giSetPosNo = 3;
    gsSetID = u"kim"_s;
    gsSetPWD = u"pw1"_s;
    giSetVan = 10;
    gsSetPrnPort = u"COM2"_s;
    giSetTrsPrs = 7;
    giSetZemRbar = 1;
    EXPECT_TRUE(SetupBackupSave(u"3"_s));
    EXPECT_EQ(stdText(LastErrMark), "");
    // The prefix is put straight before the setting's name, as in "3giSetVan", and the pattern
    // finds the whole copy by it.
    EXPECT_EQ(countRows(u"Select count(*) from ZemKorea Where RegKey Like '3%'"_s), 36);
    // Numbers are copied as text: 10 stands in RegChar while RegInt stays 0.
    EXPECT_EQ(stdText(storedRow(u"ZemKorea"_s, u"3giSetVan"_s)), "0|10||0|0|0|0|0");
    EXPECT_EQ(stdText(storedRow(u"ZemKorea"_s, u"3gsSetPosVersion"_s)), "0|Ver 2021.10.20||0|0|0|0|0");
    // The password gets a row, but an empty one; the plain value "pw1" is not copied.
    EXPECT_EQ(stdText(storedRow(u"ZemKorea"_s, u"3gsSetPWD"_s)), "0|||0|0|0|0|0");
    EXPECT_EQ(stdText(storedRow(u"ZemKorea"_s, u"3giSetZemRbar"_s)), "no row");
    EXPECT_EQ(countRows(u"Select count(*) from ZemKorea Where RegText Like '%secret%'"_s), 0);
    // The connection text is stored encoded, which is why the search for its plain password above
    // finds nothing.
    EXPECT_EQ(RegGetText(u"3gsSetMainDB"_s, 1), EncodeSetting(gsSetMainDB));

    // Taken back: every copied setting, the password and the four uncopied ones untouched.
    const QString mainDb = gsSetMainDB;
    zem::resetSetupPos();
    // Both values are set after the reset, so finding them again below shows that the load left
    // them alone.
    gsSetPWD = u"local"_s;
    giSetZemRbar = 1;
    EXPECT_TRUE(SetupBackupLoad(u"3"_s));
    EXPECT_EQ(stdText(LastErrMark), "");
    EXPECT_EQ(stdText(gsSetMainDB), stdText(mainDb));
    EXPECT_EQ(giSetPosNo, 3);
    EXPECT_EQ(stdText(gsSetID), "kim");
    EXPECT_EQ(stdText(gsSetPWD), "local");
    EXPECT_EQ(giSetVan, 10);
    EXPECT_EQ(stdText(gsSetPrnPort), "COM2");
    EXPECT_EQ(giSetTrsPrs, 7);
    EXPECT_EQ(giSetScanPort, 0); // no load rules
    EXPECT_EQ(giSetZemRbar, 1);

    // POS 13 has no copy, POS 3 a blanked one: nothing is taken over.
    for (const QString &prefix : {u"13"_s, u"3"_s}) {
        if (prefix == u"3"_s) {
            EXPECT_TRUE(SetupBackupClear(prefix));
            // NULL counts as blank here. The total is 37 against 36 after the save, so blanking is
            // not limited to the rows the save wrote.
            EXPECT_EQ(countRows(u"Select count(*) from ZemKorea Where RegKey Like '3%' And "
                            "coalesce(RegChar, '') = '' And coalesce(RegText, '') = ''"_s),
                37);
        }
        // Cleared on each pass, or the "?" of the pass before would satisfy the check below.
        LastErrMark.clear();
        EXPECT_FALSE(SetupBackupLoad(prefix)) << stdText(prefix);
        EXPECT_EQ(stdText(LastErrMark), "?") << stdText(prefix);
        EXPECT_EQ(giSetVan, 10) << stdText(prefix);
    }
}

// A save or a delete refused midway leaves the previous copy whole: no checkout can take
// back a copy half old, half new.
TEST_P(ShopSettings, CopyRefusedMidwayLeavesThePreviousCopyWhole)
{
    gsSetID = u"kim"_s;
    gsSetPrnPort = u"COM2"_s;
    giSetVan = 10;
    giSetTrsPrs = 7;
    ASSERT_TRUE(SetupBackupSave(u"3"_s));
    ASSERT_EQ(stdText(LastErrMark), "");
    // Counts five known values of the first copy; each one overwritten or blanked takes the result
    // below 5.
    const QString before = u"Select count(*) from ZemKorea Where RegKey Like '3%' And "
                           "((RegKey='3gsSetID' And RegChar='kim') Or (RegKey='3gsSetPrnPort' "
                           "And RegChar='COM2') Or (RegKey='3giSetVan' And RegChar='10') Or "
                           "(RegKey='3giSetTrsPrs' And RegChar='7') Or "
                           "(RegKey='3gsSetPosVersion' And RegChar='Ver 2021.10.20'))"_s;
    ASSERT_EQ(countRows(before), 5);

    // giSetVan (the 9th row) is refused; the rows before it were written in the same go.
    if (GetParam() == zemtest::MainEngine::SQLite)
        DbFixture::exec(MainCn,
            {u"Create Trigger RefuseVan Before Update On ZemKorea When New.RegKey='3giSetVan' "
             "Begin Select Raise(Abort, 'refused'); End"_s});
    else
        DbFixture::exec(MainCn,
            {u"Alter Table ZemKorea Add Constraint RefuseVan Check (RegKey<>'3giSetVan' Or "
             "RegChar='10')"_s});
    gsSetID = u"lee"_s;
    gsSetPrnPort = u"COM5"_s;
    // Has to differ from 10, because the PostgreSQL constraint lets that value through and the
    // save would then succeed.
    giSetVan = 5;
    giSetTrsPrs = 8;
    LastErrMark.clear();
    EXPECT_FALSE(SetupBackupSave(u"3"_s));
    EXPECT_EQ(stdText(LastErrMark), "?");
    EXPECT_EQ(countRows(before), 5);
    // The refused save neither added nor lost a row.
    EXPECT_EQ(countRows(u"Select count(*) from ZemKorea Where RegKey Like '3%'"_s), 36);

    LastErrMark.clear();
    // Blanking has to change the giSetVan row too, so the same trigger or constraint stops it
    // midway.
    EXPECT_FALSE(SetupBackupClear(u"3"_s));
    EXPECT_EQ(stdText(LastErrMark), "?");
    EXPECT_EQ(countRows(before), 5);
}

// Parameterised tests run only once their suite is given its parameters, here the engines.
ZEM_DB_ENGINES(ShopSettings);
