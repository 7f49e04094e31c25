#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/shopzone.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"

#include <QSqlQuery>

using zemtest::DbFixture;

class ShopZone : public zemtest::DbTest
{
};

// The offset the PostgreSQL session runs at, now or half a year on.
qint32 sessionOffset(const QSqlDatabase &db, bool later)
{
    QSqlQuery query(db);
    const bool read = query.exec(later
            ? QStringLiteral("Select Cast(extract(timezone From now() + interval '182 days') "
                             "As integer)")
            : QStringLiteral("Select Cast(extract(timezone From now()) As integer)"))
        && query.next();
    EXPECT_TRUE(read);
    return query.value(0).toInt();
}

// The shop's zone is the setting when the till and a PostgreSQL session read it at one
// offset, now and half a year on. A missing one leaves the zone known so far (Asia/Seoul at
// first); one the till does not know, or an offset from UTC ("UTC+9", east to the till and
// west to PostgreSQL), is refused with a line in the log and leaves that zone too. Main's
// day is then the shop's on both engines. The name is bound, never spliced.
TEST_P(ShopZone, SettingCountsWhenBothSidesReadItAlike)
{
    QString error;
    ASSERT_TRUE(zem::createTable(MainCn, *zem::findTable(QStringLiteral("ZemRegistry")), &error))
        << error.toStdString();
    const struct
    {
        const char *stored; // null: no row
        const char *zone;
        bool refused;
    } reads[] = {
        {nullptr, "Asia/Seoul", false},
        {"", "Asia/Seoul", false},
        {"KST-9", "KST-9", false},
        {"Etc/GMT-9", "Etc/GMT-9", false},
        {"UTC+9", "Etc/GMT-9", true},
        {"UTC-5", "Etc/GMT-9", true},
        {"utc+09:00", "Etc/GMT-9", true},
        {"America/New_York", "America/New_York", false},
        {"Asia/Seoull", "America/New_York", true},
        {"UTC'; Drop Table ZemRegistry; --", "America/New_York", true},
        {"Asia/Seoul", "Asia/Seoul", false},
        {nullptr, "Asia/Seoul", false},
    };
    for (const auto &read : reads) {
        SCOPED_TRACE(read.stored ? read.stored : "no row");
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
        EXPECT_EQ(zem::refusedShopTimeZone(),
            read.refused ? QString::fromUtf8(read.stored) : QString());
        EXPECT_EQ(warnings.caught().size(), read.refused ? 1 : 0)
            << warnings.caught().join(u'\n').toStdString();
        if (read.refused) {
            EXPECT_TRUE(warnings.caught().value(0).contains(QString::fromUtf8(read.stored)));
        }
        const QTimeZone shop(QByteArray(read.zone));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (GetParam() == zemtest::MainEngine::PostgreSQL) {
            EXPECT_EQ(sessionOffset(MainCn, false), shop.offsetFromUtc(now));
            EXPECT_EQ(sessionOffset(MainCn, true), shop.offsetFromUtc(now.addDays(182)));
        }
        QSqlQuery day(MainCn);
        ASSERT_TRUE(day.exec(QStringLiteral("Select ") + zem::serverDateSql(MainCn)) && day.next());
        EXPECT_EQ(day.value(0).toString(), now.toTimeZone(shop).toString(u"yyyyMMdd"_qs));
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
