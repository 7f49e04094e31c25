/*
 * Checks the card issuer lists kept per network and the way one of them is written to ExtCode as
 * the rows with EcdIO 401. The plain test reads the lists in memory; the tests on CardIssuerTest
 * run CardTableMake against a provisioned main database and look at the rows it leaves.
 * CardTableMake has to act as one step: the old 401 rows go and the new ones come, or the table
 * stays as it was.
 */
#include "foundation/connections.h"
#include "schema/createtables.h"
#include "session/cardissuers.h"
#include "support/dbfixture.h"

#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using zemtest::runSql;

class CardIssuerTest : public zemtest::DbTest
{
protected:
    // A skip or fatal failure in the base SetUp only returns from that function, so it is tested
    // here before MainCn is used.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(zem::provisionMainDatabase(MainCn, {}));
    }
    // Gives -1 when the query yields no row, which no expected count can match. The condition goes
    // into the SQL text as it stands, so callers pass literals only.
    int count(const QString &where)
    {
        QSqlQuery q = runSql(MainCn, QStringLiteral("Select Count(*) From ExtCode Where ") + where);
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST(CardIssuers, EachNetworkHasItsListWithUniqueCodes)
{
    struct Case
    {
        qint32 network;
        std::size_t rows;
    };
    // Networks 0, 3 and 11 have no list and must give an empty one.
    for (const Case &c : {Case{1, 14}, Case{4, 24}, Case{5, 41}, Case{9, 108}, Case{10, 20},
             Case{0, 0}, Case{3, 0}, Case{11, 0}}) {
        const auto list = zem::cardIssuers(c.network);
        EXPECT_EQ(list.size(), c.rows) << c.network;
        QSet<qint32> codes;
        for (const zem::CardIssuer &issuer : list) {
            EXPECT_FALSE(codes.contains(issuer.code)) << issuer.code;
            codes.insert(issuer.code);
            // EcdName holds 30 bytes in the Korean code page: two per Hangul syllable.
            int bytes = 0;
            // Counts one byte for ASCII and two for anything else: 국민카드 makes 8.
            for (QChar ch : QString::fromUtf8(issuer.name))
                bytes += ch.unicode() < 0x80 ? 1 : 2;
            EXPECT_LE(bytes, 30) << issuer.name;
        }
    }
}

TEST_P(CardIssuerTest, ReplacesOnlyTheCardCompanies)
{
    // One row of each kind: 401 must be replaced, 402 must survive the same run.
    runSql(MainCn,
        QStringLiteral("Insert Into ExtCode (EcdIO, EcdKey, EcdNo, EcdName) Values (401, 1, 99, "
                       "'old'), (402, 1, 7, 'other')"));
    ASSERT_TRUE(zem::CardTableMake(MainCn, 5, QStringLiteral("20211020"), QStringLiteral("153045")));
    EXPECT_EQ(count(QStringLiteral("EcdIO=401")), 41);
    EXPECT_EQ(count(QStringLiteral("EcdIO=402")), 1);
    EXPECT_EQ(count(QStringLiteral("EcdIO=401 And EcdNo=99")), 0);
    QSqlQuery first = runSql(MainCn,
        QStringLiteral("Select EcdKey, EcdNo, EcdName, EcdJata, EcdWrtDate, EcdWrtTime From "
                       "ExtCode Where EcdIO=401 Order By EcdKey"));
    ASSERT_TRUE(first.next());
    // The first key is the date and time as yyMMddHHmm: 20211020 and 153045 give 2110201530, the
    // seconds dropped.
    EXPECT_EQ(first.value(0).toLongLong(), 2110201530LL);
    EXPECT_EQ(first.value(1).toInt(), 170);
    EXPECT_EQ(first.value(2).toString(), u"국민카드");
    EXPECT_EQ(first.value(3).toInt(), 0);
    EXPECT_EQ(first.value(4).toString(), u"20211020");
    EXPECT_EQ(first.value(5).toString(), u"153045");
    QSqlQuery kakao = runSql(MainCn,
        QStringLiteral("Select EcdKey From ExtCode Where EcdIO=401 And EcdName=?"),
        {QStringLiteral("카카오페이")});
    ASSERT_TRUE(kakao.next());
    // Keys count up by one in list order, so offset 25 is the 26th issuer.
    EXPECT_EQ(kakao.value(0).toLongLong(), 2110201530LL + 25);

    // A second run in the same minute, now for NICE, replaces the rows without a clash.
    ASSERT_TRUE(zem::CardTableMake(MainCn, 9, QStringLiteral("20211020"), QStringLiteral("153059")));
    // 153059 gives the same first key as 153045, so the old rows must be gone before the new ones
    // go in.
    EXPECT_EQ(count(QStringLiteral("EcdIO=401")), 108);
    EXPECT_EQ(count(QStringLiteral("EcdIO=401 And EcdNo=5020")), 1);
}

TEST_P(CardIssuerTest, NetworkWithoutListChangesNothing)
{
    runSql(MainCn,
        QStringLiteral("Insert Into ExtCode (EcdIO, EcdKey, EcdNo, EcdName) Values (401, 1, 99, 'old')"));
    // Having no list counts as success, and the delete must not run either, or the till would lose
    // its issuers.
    EXPECT_TRUE(zem::CardTableMake(MainCn, 3, QStringLiteral("20211020"), QStringLiteral("153045")));
    EXPECT_EQ(count(QStringLiteral("EcdIO=401")), 1);
}

TEST_P(CardIssuerTest, FailedInsertLeavesTheOldRows)
{
    if (GetParam() == zemtest::MainEngine::PostgreSQL)
        GTEST_SKIP() << "the column rename that forces the failure is written for SQLite";
    runSql(MainCn,
        QStringLiteral("Insert Into ExtCode (EcdIO, EcdKey, EcdNo, EcdName) Values (401, 1, 99, 'old')"));
    // A table the inserts cannot fill: the delete before them must not stay either.
    runSql(MainCn, QStringLiteral("Alter Table ExtCode Rename Column EcdWrtTime To EcdWrtTimeOld"));
    // The delete still works on the renamed table and the inserts fail for want of EcdWrtTime, so
    // only a rollback can bring row 99 back.
    EXPECT_FALSE(zem::CardTableMake(MainCn, 4, QStringLiteral("20211020"), QStringLiteral("153000")));
    EXPECT_EQ(count(QStringLiteral("EcdIO=401")), 1);
    EXPECT_EQ(count(QStringLiteral("EcdIO=401 And EcdNo=99")), 1);
}

ZEM_DB_ENGINES(CardIssuerTest);

} // namespace
