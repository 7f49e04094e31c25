#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class QTableWidget;

// Grid helpers of the goods list and the delivery selection, which use the lists' grid
// without their frame.
namespace zem::ui {

// A display-only grid with these captions and the list colour, no rows.
void setupSimpleGrid(QTableWidget *grid, const QStringList &captions);
// Writes row (from 0) from cells; numbers right-aligned in the given columns (from 0).
void fillGridRow(QTableWidget *grid, int row, const QStringList &cells,
    const QList<int> &numberColumns);
// A text colour given 0xRRGGBB.
QColor rgbColor(quint32 rgb);

} // namespace zem::ui
