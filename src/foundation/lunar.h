#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// The lunar month table: one entry per lunar month, read once at start-up from
// Data/Date.Txt under the program's folder. Entry: solar start date yyyymmdd,
// lunar year, two-digit lunar month and "*" for a leap month.
inline std::array<QString, 2001> gsDateTxt; // entries 1 to 2000
inline qint32 giDateTxtCount = 0;
inline qint16 giDateTxtRead = 0; // 1 when the table file could not be opened or read
inline qint32 giLunarLeap = 0; // entry used by the last SolarToLunar, 0 for none

// An empty programFolder means the folder the program was started from.
void LoadDateTable(const QString &programFolder = QString());

// Mode 0: solar date to the lunar "yyyymmdd" plus "1" for a leap month or "0".
// Mode 1 (ordinary month) and 2 (leap month): lunar date to the solar "yyyymmdd".
// Empty when the table is not loaded, the date lies outside it, or the mode is unknown.
QString SolarToLunar(qint32 year, qint32 month, qint32 day, qint32 mode);

QString YearGanji(qint32 year);
QString MonthGanji(qint32 entry);
QString DayGanji(qint32 dayNumber);
