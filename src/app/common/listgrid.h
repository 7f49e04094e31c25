#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QLabel;
class QTableView;
class QTableWidget;
class QWidget;

// The grid every list and lookup of the till shows, in the list windows, the code lookups and
// the grids that stand without a list window's frame (the slip goods list, the delivery
// selection). Rows and columns count from 1 where the till counts them so.
namespace zem::ui {

// Display-only: whole rows marked one at a time, nothing typed into cells, rows this high,
// and Tab leaves the grid for the window's next control.
void setupDisplayGrid(QTableView *grid, int rowHeight);
// The rows of the list windows besides: a fixed height, headers never lit.
void fixListRows(QTableView *grid);
// The marked row in the list colour giGridColor, when one is set.
void markRowsInListColor(QTableView *grid);
// Widens each column whose heading or cell texts need more room than it has, so that none is
// cut short: widths chosen for one font leave the till's Korean font too little. Never narrows
// a column. Call it once the list is filled.
void widenColumnsToTexts(QTableView *grid);

// The panel "데이터 로딩 중 !" (DataLoadLbl) shown while a list is read; hidden. A point size
// of 0 keeps the window's font.
QLabel *makeLoadingPanel(QWidget *parent, int pointSize);

// The active row from 1, 0 when there is none.
qint32 activeRow(const QTableView *grid);
// Makes row (from 1) current, column 1 the current cell, and scrolls to it.
void setActiveRow(QTableView *grid, qint32 row);
// The text of a cell (row and column from 1); empty where there is none.
QString cellText(const QTableView *grid, qint32 row, qint32 column);

// A display-only grid with these captions and the list colour, no rows.
void setupSimpleGrid(QTableWidget *grid, const QStringList &captions);
// Writes row (from 0) from cells; numbers right-aligned in the given columns (from 0).
void fillGridRow(QTableWidget *grid, int row, const QStringList &cells,
    const QList<int> &numberColumns);

} // namespace zem::ui
