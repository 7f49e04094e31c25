#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTimeZone>
#include <QtGlobal>

// The shop's time zone: one shop-wide setting that every till reads from the main database,
// so that main's day (the day a point-up use counts under) is one for the whole shop,
// whatever zone a till or the server runs in.

namespace zem {

// The shop-wide setting (ZemRegistry, RegChar) naming the zone as IANA does ("Asia/Seoul").
inline const QString ShopTimeZoneKey = QStringLiteral("PosTimeZone");
// A main database without the setting is a Korean shop's.
inline const QString DefaultShopTimeZone = QStringLiteral("Asia/Seoul");

// Whether text names a zone this till knows, in the characters of IANA's names only.
bool isTimeZoneName(const QString &text);

// The shop's zone as the main connection last gave it (the default before).
QString shopTimeZoneName();
QTimeZone shopTimeZone();

// Takes the shop's zone from db (the main database; off-line the local copy of its
// settings) and sets a PostgreSQL session of db to it. A setting is refused, with a line in
// the log, when this till does not know it, when it is an offset from UTC ("UTC+9", which
// PostgreSQL reads with the sign the other way round), or when the PostgreSQL session reads
// it at another offset than the till, now or half a year on: the zone both last agreed on
// then counts (Asia/Seoul before any). A setting that is missing or cannot be read leaves
// that zone too.
void takeShopTimeZone(const QSqlDatabase &db);

// The setting as last refused; empty when the last one read counts or there was none.
QString refusedShopTimeZone();

// This till's own clock against the shop's zone: the offsets from UTC now, and whether the
// till's differs from the shop's now or half a year on (the other side of summer time).
struct TillClockZone
{
    qint32 tillOffset = 0; // seconds east of UTC
    qint32 shopOffset = 0;
    bool differs = false;
};
TillClockZone tillClockZone();

// "UTC+09:00", "UTC-03:30".
QString utcOffsetText(qint32 seconds);

} // namespace zem
