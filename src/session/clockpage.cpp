/*
 * Sets the machine's clock from a date and time printed on a web page. The page is fetched with a
 * bounded wait, the text after a marker is cut into numbers, and these go to a ClockSetter, date
 * first and time second. The two steps are separate, so a bad time part leaves the new date in
 * force. Each outcome becomes a ClockResult, which is logged and returned.
 */
#include "session/clockpage.h"

#include "foundation/settings.h"
#include "foundation/text.h"

#include <QDate>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <ctime>

namespace zem {

namespace {

const QString Marker = QStringLiteral("~> Date:");

// A part that is not a number ends the reading, as a failed conversion would.
bool toNumber(const QString &text, qint32 *value)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    // Only the signed 16-bit range is accepted; on failure the caller's value stays untouched.
    if (!ok || number < -32768 || number > 32767)
        return false;
    *value = number;
    return true;
}

bool setClock(const QDateTime &when)
{
#ifdef Q_OS_UNIX
    // Setting the clock needs a privilege on Unix; without it the call fails and the page ends as
    // Refused.
    const timespec spec {static_cast<time_t>(when.toSecsSinceEpoch()), 0};
    return clock_settime(CLOCK_REALTIME, &spec) == 0;
#else
    Q_UNUSED(when);
    return false;
#endif
}

const char *resultName(ClockResult result)
{
    switch (result) {
    case ClockResult::Skipped:
        return "no time page host set";
    case ClockResult::Unread:
        return "time page not read";
    case ClockResult::Unusable:
        return "time page not usable";
    case ClockResult::Refused:
        return "the clock may not be set";
    case ClockResult::Applied:
        return "time page applied";
    }
    return "";
}

} // namespace

bool SystemClockSetter::setDate(qint32 year, qint32 month, qint32 day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    // Keeps the running time of day, so only the date moves until setTime follows.
    return setClock(QDateTime(date, QTime::currentTime()));
}

bool SystemClockSetter::setTime(qint32 hour, qint32 minute, qint32 second)
{
    // Reads the current date back from the clock, so the date must have been set before the time.
    return setClock(QDateTime(QDate::currentDate(), QTime(hour, minute, second)));
}

bool ftSetDate(ClockSetter &setter, qint32 year, qint32 month, qint32 day)
{
    if (year < 2012 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31)
        return true; // nothing to do, and nothing went wrong
    // A day the month does not have is refused, as the platform would.
    if (!QDate::isValid(year, month, day))
        return false;
    return setter.setDate(year, month, day);
}

// Out-of-range values are skipped and count as success, as in ftSetDate, so Applied does not prove
// that the clock was changed.
bool ftSetTime(ClockSetter &setter, qint32 hour, qint32 minute, qint32 second)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return true;
    return setter.setTime(hour, minute, second);
}

ClockResult applyTimePage(const QString &page, ClockSetter &setter)
{
    QString text = page;
    text.remove(QLatin1Char('\r'));
    // Carriage returns were removed first, so an existing CR LF does not turn into CR CR LF.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const qint32 p = StrInStr(text, Marker);
    if (p <= 1)
        return ClockResult::Unread;
    // The marker is 8 characters long, so the cut starts right behind it. In 2024-05-06 07:08:09
    // the year is at 1, month at 6, day at 9, hour at 12, minute at 15 and second at 18; the
    // separators are not checked.
    const QString t = StrMid(text, p + 8, 19);
    qint32 year = 0, month = 0, day = 0;
    if (!toNumber(StrMid(t, 1, 4), &year) || !toNumber(StrMid(t, 6, 2), &month)
        || !toNumber(StrMid(t, 9, 2), &day))
        return ClockResult::Unusable;
    if (!ftSetDate(setter, year, month, day))
        return ClockResult::Refused;
    // The date stands from here on, whatever the time part holds.
    qint32 hour = 0, minute = 0, second = 0;
    if (!toNumber(StrMid(t, 12, 2), &hour) || !toNumber(StrMid(t, 15, 2), &minute)
        || !toNumber(StrMid(t, 18, 2), &second))
        return ClockResult::Unusable;
    if (!ftSetTime(setter, hour, minute, second))
        return ClockResult::Refused;
    return ClockResult::Applied;
}

ClockResult ftGetDateTime(const QString &host, ClockSetter &setter)
{
    ClockResult result = ClockResult::Skipped;
    if (!host.trimmed().isEmpty()) {
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(QUrl(QStringLiteral("http://") + host.trimmed() + TimePagePath));
        request.setTransferTimeout(timePageTimeoutMs);
        QNetworkReply *reply = network.get(request);
        // Bounded: the reply either finishes or times out within the wait.
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        // The transfer timeout restarts whenever bytes arrive; this timer limits the whole wait.
        // Aborting makes the reply emit finished, which ends the loop.
        QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        deadline.start(timePageTimeoutMs);
        // User input is held back while waiting, so no window can be operated in the middle of the
        // call.
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        const bool read = reply->error() == QNetworkReply::NoError;
        const QString page = read ? QString::fromUtf8(reply->readAll()) : QString();
        reply->deleteLater();
        result = read ? applyTimePage(page, setter) : ClockResult::Unread;
    }
    qInfo("Clock from the time page: %s", resultName(result));
    return result;
}

ClockResult ftGetDateTime()
{
    SystemClockSetter setter;
    return ftGetDateTime(GetSetupValue(SetupApplication, SetupSection, TimeHostKey), setter);
}

} // namespace zem
