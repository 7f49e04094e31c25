/*
 * Checks zem::readCardCompanies against a real ExtCode table, run for the engines ZEM_DB_ENGINES
 * sets up. The list passed in is an output only: its old entries are gone after success and
 * failure alike.
 */
#include "van/common/cardcompanies.h"

#include "foundation/connections.h"
#include "support/vantest.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class CardCompanies : public vantest::DatabaseTest
{
};

TEST_P(CardCompanies, ClassFourHundredOneInNumberOrderWithNamesTrimmed)
{
    const struct
    {
        // The rows are out of number order. Only io 401 comes back; number 0 and an empty name are
        // kept, and "국민카드  " loses its trailing blanks.
        int io, key, no;
        const char *name;
    } rows[] = {
        {401, 1, 12, "신한카드"},
        {401, 2, 7, "국민카드  "},
        {401, 3, 30, ""},
        {402, 4, 5, "다른코드"},
        {401, 5, 0, "번호없음"},
    };
    for (const auto &row : rows) {
        zemtest::runSql(MainCn,
            QStringLiteral(
                "Insert Into ExtCode (EcdIO, EcdKey, EcdNo, EcdName) Values (?, ?, ?, ?)"),
            {row.io, row.key, row.no, QString::fromUtf8(row.name)});
    }
    QList<zem::CardCompany> companies {{99, QStringLiteral("before")}};
    ASSERT_TRUE(zem::readCardCompanies(MainCn, companies));
    QStringList texts;
    for (const zem::CardCompany &company : companies)
        texts << QString::number(company.number) + u'|' + company.name;
    EXPECT_EQ(texts,
        QStringList({QStringLiteral("0|번호없음"), QStringLiteral("7|국민카드"),
            QStringLiteral("12|신한카드"), QStringLiteral("30|")}));
}

TEST_P(CardCompanies, ATableThatCannotBeReadGivesNothing)
{
    // Without the table the query fails, and the old entry must not survive as if read.
    ASSERT_TRUE(QSqlQuery(MainCn).exec(QStringLiteral("Drop Table ExtCode")));
    QList<zem::CardCompany> companies {{99, QStringLiteral("before")}};
    EXPECT_FALSE(zem::readCardCompanies(MainCn, companies));
    EXPECT_TRUE(companies.isEmpty());
}

ZEM_DB_ENGINES(CardCompanies);

} // namespace
