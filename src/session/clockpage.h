#pragma once

#include <QString>
#include <QtGlobal>

// Setting the PC clock from the maker's time page at start-up. Best effort throughout: a
// page that cannot be read or parsed, or a clock we may not set, leaves the clock alone.

namespace zem {

// What sets the clock; tests put a fake in its place.
class ClockSetter
{
public:
    virtual ~ClockSetter() = default;
    // False when the platform refuses (no right to set the clock, or an impossible day).
    virtual bool setDate(qint32 year, qint32 month, qint32 day) = 0;
    virtual bool setTime(qint32 hour, qint32 minute, qint32 second) = 0;
};

// The system clock; setting it needs a right the program normally lacks.
class SystemClockSetter : public ClockSetter
{
public:
    bool setDate(qint32 year, qint32 month, qint32 day) override;
    bool setTime(qint32 hour, qint32 minute, qint32 second) override;
};

// Setting "gsSetTimeHost": host[:port] of the time page; empty: the step is skipped.
inline const QString TimeHostKey = QStringLiteral("gsSetTimeHost");
inline const QString TimePagePath = QStringLiteral("/zemmydatetime.php");
// How long the page may take before the start-up goes on without it.
inline int timePageTimeoutMs = 3000;

enum class ClockResult {
    Skipped, // no host set
    Unread, // no page, or no marker after its first character
    Unusable, // a part was not a number (a date set before it stays)
    Refused, // the platform refused the date or the time
    Applied, // every part in range was set
};

// Applies a fetched page through the setter (steps 3 to 8 of the clock reading).
ClockResult applyTimePage(const QString &page, ClockSetter &setter);

// Reads the page from the host and applies it; logs the outcome, never reports it.
ClockResult ftGetDateTime(const QString &host, ClockSetter &setter);
// With the host of the setting and the system clock.
ClockResult ftGetDateTime();

bool ftSetDate(ClockSetter &setter, qint32 year, qint32 month, qint32 day);
bool ftSetTime(ClockSetter &setter, qint32 hour, qint32 minute, qint32 second);

} // namespace zem
