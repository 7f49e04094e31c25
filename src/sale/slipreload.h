#pragma once

#include "store/slipreaders.h"

#include <QString>
#include <QtGlobal>

// Loaders of one stored slip by its printed date ("yyyymmdd", or "yymmdd" of the business
// century) and number into the slip records; each clears its records first. -1 found,
// 0 not found (the records may still hold what was read).

// source 0: the sale-slip tables; otherwise the sale's snapshot in the action log. A slip
// whose lines do not add up to its total counts as not found.
[[nodiscard]] qint32 PanChitLoadById(const QString &date, qint32 chtNo, qint32 source);
[[nodiscard]] qint32 WatChitLoadById(const QString &date, qint32 chtNo);
[[nodiscard]] qint32 BdlChitLoadById(const QString &date, qint32 chtNo);
[[nodiscard]] qint32 PrtChitLoadById(const QString &date, qint32 chtNo);
// byChit 0: the money slip of that date and number; otherwise those of that sale slip.
[[nodiscard]] qint32 PanMoneyLoadById(const QString &date, qint32 number, qint32 byChit);
[[nodiscard]] qint32 TemDataLoadById(const QString &date, qint32 chtNo);

// The narrowing of sale-slip searches for the lookup kind giPanHelpKind (none for 0).
zem::SlipConditions PanChitWhere();
