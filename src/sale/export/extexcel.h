#pragma once

#include "sale/export/extgrid.h"

#include <QString>
#include <QtGlobal>

class QSqlQuery;

// A list written into a new spreadsheet file (.xlsx) at path, which the caller then opens
// for the user; the file is its owner's only (mode 0600). Each returns false when the file
// could not be written.

// The grid: its titles in row 1, its rows from row 2, cells trimmed; a hidden column keeps
// its sheet column with empty cells. Mode 1 sends the cells of the figure columns (amounts,
// quantities) that read as numbers as numbers; codes stay text, so a barcode keeps every
// digit. Any other mode sends every cell as text. The heading row is coloured and centred,
// every cell has a thin border, each data column aligns as its grid column and every
// column is as wide as its longest text. A grid without rows or columns gives an empty
// sheet.
bool ExtExcelExport(const zem::ExtGrid &grid, qint32 mode, const QString &path);
// A text of rows ended by carriage returns and cells split by tabs, as texts: the first
// row sets how many columns there are; cells beyond them in later rows are dropped.
bool ExtExcelExport(const QString &text, const QString &path);
// The records of a query, as texts: the field names in row 1, the records from row 2.
bool ExtExcelExport(QSqlQuery &records, const QString &path);

namespace zem {

// Where an exported list named so goes: the home folder, made its owner's only (0700), never
// the system's temporary folder that every user reads. Empty when the folder cannot be
// restricted.
QString exportFilePath(const QString &name);

} // namespace zem
