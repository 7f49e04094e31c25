#include "foundation/connections.h"
#include "foundation/shopzone.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"

#include <QSqlQuery>

using zemtest::DbFixture;

class ShopZone : public zemtest::DbTest
{
};

// The shop's zone is the setting when it names a zone; a missing, misspelt or hostile one
// leaves the zone known so far (Asia/Seoul at first), the last two with a warning. A
// PostgreSQL session takes the zone, by its name bound.
TEST_P(ShopZone, SettingCountsWhenItNamesAZone)
{
    QString error;
    ASSERT_TRUE(zem::createTable(MainCn, *zem::findTable(QStringLiteral("ZemRegistry")), &error))
        << error.toStdString();
    const struct
    {
        const char *name;
        const char *stored; // null: no row
        const char *zone;
        bool warned;
    } reads[] = {
        {"none", nullptr, "Asia/Seoul", false},
        {"empty", "", "Asia/Seoul", false},
        {"misspelt", "Asia/Seoull", "Asia/Seoul", true},
        {"a zone", "Asia/Tokyo", "Asia/Tokyo", false},
        {"statement text after it", "UTC'; Drop Table ZemRegistry; --", "Asia/Tokyo", true},
        {"none after it", nullptr, "Asia/Tokyo", false},
    };
    for (const auto &read : reads) {
        SCOPED_TRACE(read.name);
        DbFixture::exec(MainCn, {QStringLiteral("Delete From ZemRegistry")});
        if (read.stored) {
            QSqlQuery insert(MainCn);
            insert.prepare(
                QStringLiteral("Insert Into ZemRegistry (RegKey, RegChar) Values (?, ?)"));
            insert.addBindValue(zem::ShopTimeZoneKey);
            insert.addBindValue(QString::fromUtf8(read.stored));
            ASSERT_TRUE(insert.exec());
        }
        const zemtest::Warnings warnings;
        zem::takeShopTimeZone(MainCn);
        EXPECT_EQ(zem::shopTimeZoneName(), QLatin1String(read.zone));
        EXPECT_EQ(warnings.caught().size(), read.warned ? 1 : 0)
            << warnings.caught().join(u'\n').toStdString();
        if (read.warned) {
            EXPECT_TRUE(warnings.caught().value(0).contains(QString::fromUtf8(read.stored)));
        }
        if (GetParam() == zemtest::MainEngine::PostgreSQL) {
            QSqlQuery show(MainCn);
            ASSERT_TRUE(show.exec(QStringLiteral("Show TimeZone")) && show.next());
            EXPECT_EQ(show.value(0).toString(), QLatin1String(read.zone));
        }
    }
}

ZEM_DB_ENGINES(ShopZone);

// The till's clock against the shop's Asia/Seoul: another zone at the same offset dates
// every day as the shop does; a misspelt zone runs in UTC.
TEST(TillClockZone, DiffersWhereTheTillsOffsetDoes)
{
    const zemtest::CopiedZoneFile copied("Asia/Seoul");
    ASSERT_FALSE(copied.tz().isNull());
    const struct
    {
        const char *name;
        QByteArray zone;
        qint32 tillOffset;
        bool differs;
    } tills[] = {
        {"the shop's zone", "Asia/Seoul", 9 * 3600, false},
        {"its content in a copied file", copied.tz(), 9 * 3600, false},
        {"another at the same offset", "Asia/Tokyo", 9 * 3600, false},
        {"misspelt", "Asia/Seoull", 0, true},
        {"half an hour off the hour", "Asia/Kolkata", 5 * 3600 + 1800, true},
    };
    for (const auto &till : tills) {
        SCOPED_TRACE(till.name);
        const zemtest::TimeZoneScope clock(till.zone);
        const zem::TillClockZone compared = zem::tillClockZone();
        EXPECT_EQ(compared.tillOffset, till.tillOffset);
        EXPECT_EQ(compared.shopOffset, 9 * 3600);
        EXPECT_EQ(compared.differs, till.differs);
    }
    EXPECT_EQ(zem::utcOffsetText(9 * 3600), u"UTC+09:00");
    EXPECT_EQ(zem::utcOffsetText(-(3 * 3600 + 1800)), u"UTC-03:30");
    EXPECT_EQ(zem::utcOffsetText(0), u"UTC+00:00");
}
