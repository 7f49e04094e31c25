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
    // The setting last refused, while it stands.
    QString refused;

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
    knownZone().refused.clear();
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

// Qt reads "UTC+9" as nine hours east, PostgreSQL and the C library as a POSIX rule nine
// hours west: the one form whose sign the two sides read the other way round.
bool offsetSignAmbiguous(const QString &name)
{
    static const QRegularExpression utcOffset(
        QStringLiteral("^(UTC|GMT|UT)[+-]"), QRegularExpression::CaseInsensitiveOption);
    return utcOffset.match(name).hasMatch();
}

constexpr qint64 HalfYearSeconds = 182 * 24 * 3600;

// Sets the session's zone, by its name bound (never spliced into the statement), and reads
// back its offsets now and half a year on; empty when the server refused the name.
QString setSessionZone(const QSqlDatabase &db, const QString &zone, qint64 &at, qint32 &now,
    qint32 &later)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("Select set_config('TimeZone', ?, false)"));
    query.addBindValue(zone);
    if (!query.exec())
        return query.lastError().text();
    if (!query.exec(QStringLiteral(
            "Select Cast(extract(epoch From now()) As bigint), "
            "Cast(extract(timezone From now()) As integer), "
            "Cast(extract(timezone From now() + interval '%1 seconds') As integer)")
                .arg(HalfYearSeconds))
        || !query.next())
        return query.lastError().text().isEmpty() ? QStringLiteral("no answer")
                                                  : query.lastError().text();
    at = query.value(0).toLongLong();
    now = query.value(1).toInt();
    later = query.value(2).toInt();
    return {};
}

// Whether the session runs in zone at the same offsets as the till reads it: an empty text
// when it does, else why not.
QString sessionDisagrees(const QSqlDatabase &db, const QString &zone)
{
    qint64 at = 0;
    qint32 now = 0;
    qint32 later = 0;
    const QString refused = setSessionZone(db, zone, at, now, later);
    if (!refused.isEmpty())
        return QStringLiteral("the main database refused it: %1").arg(refused);
    const QTimeZone ours(zone.toUtf8());
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(at, Qt::UTC);
    const qint32 tillNow = ours.offsetFromUtc(moment);
    const qint32 tillLater = ours.offsetFromUtc(moment.addSecs(HalfYearSeconds));
    if (tillNow == now && tillLater == later)
        return {};
    return QStringLiteral("the main database reads it at %1 now and %2 half a year on, this "
                          "till at %3 and %4")
        .arg(zem::utcOffsetText(now), zem::utcOffsetText(later), zem::utcOffsetText(tillNow),
            zem::utcOffsetText(tillLater));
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
    QString refusal;
    QString zone = knownZone().name;
    if (!readSetting(db, value))
        qWarning("the shop's time zone could not be read: %s counts", qUtf8Printable(zone));
    else if (!value.isEmpty() && !isTimeZoneName(value))
        refusal = QStringLiteral("names no zone this till knows");
    else if (offsetSignAmbiguous(value))
        refusal = QStringLiteral("is an offset from UTC whose sign the main database reads the "
                                 "other way round; name the zone (Asia/Seoul, Etc/GMT-9)");
    else if (!value.isEmpty())
        zone = value;
    if (isPostgres(db) && refusal.isEmpty()) {
        refusal = sessionDisagrees(db, zone);
        if (!refusal.isEmpty()) {
            value = zone;
            zone = knownZone().name;
        }
    }
    if (!refusal.isEmpty()) {
        qWarning("the shop's time zone \"%s\" is refused, %s: %s counts",
            qUtf8Printable(value), qUtf8Printable(refusal), qUtf8Printable(zone));
        // Back to the last zone both sides read alike.
        if (isPostgres(db)) {
            const QString back = sessionDisagrees(db, zone);
            if (!back.isEmpty())
                qWarning("the main session's time zone %s does not agree with this till's "
                         "either, %s",
                    qUtf8Printable(zone), qUtf8Printable(back));
        }
    }
    knownZone().refused = refusal.isEmpty() ? QString() : value;
    if (zone != knownZone().name)
        knownZone().set(zone);
}

QString refusedShopTimeZone()
{
    return knownZone().refused;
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
