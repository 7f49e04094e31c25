#pragma once

#include <QtGlobal>

#include <cmath>
#include <compare>
#include <cstdint>
#include <ostream>

// Every amount, price, quantity and internal key: a signed 64-bit count of
// ten-thousandths, so sums of won never drift the way doubles do.
// The truncating, 12-digit arithmetic of the sale (CurAdd, CurMul, ...) lives in
// numbers.h; the operators here are exact and meant for sums and comparisons.
class Money
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;

    static constexpr Money fromRaw(qint64 raw) { return Money(raw); }
    static constexpr Money fromInt(qint64 units) { return Money(units * Scale); }

    // Rounds to the nearest ten-thousandth, halves away from zero.
    // Returns 0 and sets *ok to false when the value is not finite or out of range.
    static Money fromDouble(double value, bool *ok = nullptr)
    {
        const double scaled = std::round(value * double(Scale));
        const bool inRange = std::isfinite(scaled) && scaled >= -9.2233720368547758e18
                             && scaled < 9.2233720368547758e18;
        if (ok)
            *ok = inRange;
        return inRange ? Money(qint64(scaled)) : Money();
    }

    constexpr qint64 raw() const { return m_raw; }
    // Whole units, cut toward zero.
    constexpr qint64 toInt() const { return m_raw / Scale; }
    double toDouble() const { return double(m_raw) / double(Scale); }
    constexpr bool isZero() const { return m_raw == 0; }

    constexpr auto operator<=>(const Money &) const = default;

    constexpr Money operator-() const { return Money(-m_raw); }
    constexpr Money operator+(Money other) const { return Money(m_raw + other.m_raw); }
    constexpr Money operator-(Money other) const { return Money(m_raw - other.m_raw); }
    constexpr Money &operator+=(Money other) { m_raw += other.m_raw; return *this; }
    constexpr Money &operator-=(Money other) { m_raw -= other.m_raw; return *this; }

    friend void PrintTo(const Money &value, std::ostream *os)
    {
        const qint64 raw = value.m_raw;
        const quint64 magnitude = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
        *os << (raw < 0 ? "-" : "") << magnitude / Scale << '.';
        const quint64 fraction = magnitude % Scale;
        *os << char('0' + fraction / 1000) << char('0' + fraction / 100 % 10)
            << char('0' + fraction / 10 % 10) << char('0' + fraction % 10);
    }

private:
    constexpr explicit Money(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
};
