#include "foundation/shopzone.h"

#include "foundation/dialect.h"
#include "foundation/resets.h"
#include "foundation/sqlrun.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Korea's offset, for a till without the zone data to read the default's from.
constexpr qint32 KoreaOffsetSeconds = 9 * 3600;

// The zone's name and the zone, made once per name: every main date a SQLite main dates
// reads it.
struct KnownZone
{
    QString name;
    QTimeZone zone;

    void set(const QString &to)
    {
        name = to;
        zone = QTimeZone(to.toUtf8());
        if (!zone.isValid())
            zone = QTimeZone(KoreaOffsetSeconds);
    }
};

KnownZone &knownZone()
{
    static KnownZone known = [] {
        KnownZone k;
        k.set(zem::DefaultShopTimeZone);
        return k;
    }();
    return known;
}

void forgetShopTimeZone()
{
    knownZone().set(zem::DefaultShopTimeZone);
}
ZEM_MODULE_RESET(forgetShopTimeZone);

// The setting's row, when the table and the row are there: false when the read failed.
bool readSetting(const QSqlDatabase &db, QString &value)
{
    const QString table = QStringLiteral("ZemRegistry");
    // A local database not yet filled by a start on-line holds no copy of the settings.
    if (!zem::tableExists(db, table))
        return true;
    zem::SqlRead read;
    if (!read.run(db, QStringLiteral("Select RegChar From ZemRegistry Where RegKey=?"),
            {zem::ShopTimeZoneKey}))
        return false;
    // The key is the table's primary key: one row at most.
    if (read.query().next())
        value = read.query().value(0).toString().trimmed();
    return true;
}

// By its name, bound: never spliced into the statement.
void setSessionZone(const QSqlDatabase &db, const QString &zone)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("Select set_config('TimeZone', ?, false)"));
    query.addBindValue(zone);
    if (!query.exec())
        qWarning("the main session keeps the server's time zone, not the shop's %s: %s",
            qUtf8Printable(zone), qPrintable(query.lastError().text()));
}

} // namespace

namespace zem {

bool isTimeZoneName(const QString &text)
{
    static const QRegularExpression ianaForm(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_+-]*(/[A-Za-z0-9_+-]+)*$"));
    return text.size() <= 50 && ianaForm.match(text).hasMatch()
        && QTimeZone(text.toUtf8()).isValid();
}

QString shopTimeZoneName()
{
    return knownZone().name;
}

QTimeZone shopTimeZone()
{
    return knownZone().zone;
}

void takeShopTimeZone(const QSqlDatabase &db)
{
    QString value;
    if (!readSetting(db, value))
        qWarning("the shop's time zone could not be read: %s counts",
            qUtf8Printable(knownZone().name));
    else if (!value.isEmpty() && !isTimeZoneName(value))
        qWarning("the shop's time zone \"%s\" names no known zone: %s counts",
            qUtf8Printable(value), qUtf8Printable(knownZone().name));
    else if (!value.isEmpty() && value != knownZone().name)
        knownZone().set(value);
    if (isPostgres(db))
        setSessionZone(db, knownZone().name);
}

TillClockZone tillClockZone()
{
    const QTimeZone shop = shopTimeZone();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    TillClockZone clock;
    for (const QDateTime &at : {now, now.addDays(182)}) {
        // The C library's local time, as every date this till writes is taken.
        const qint32 till = at.toLocalTime().offsetFromUtc();
        const qint32 ours = shop.offsetFromUtc(at);
        if (at == now) {
            clock.tillOffset = till;
            clock.shopOffset = ours;
        }
        clock.differs = clock.differs || till != ours;
    }
    return clock;
}

QString utcOffsetText(qint32 seconds)
{
    const qint32 minutes = qAbs(seconds) / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(QLatin1String(seconds < 0 ? "-" : "+"))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace zem
