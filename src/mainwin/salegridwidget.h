#pragma once

#include <functional>

class QFont;
class QTableWidget;

// The sale grid widget of the main window and of the customer display that mirrors it.
namespace mainwin {

// The sale's lines; the row after them holds the totals.
inline constexpr int SaleRows = 210;

// Room a cell needs beside its text, as the style draws it: its focus frame's margin and a
// pixel either side, the grid line, and a pixel to spare.
int saleCellPadding(const QTableWidget *grid);

// Headings and column widths of the sale grid: a whole barcode, quantity and amounts are
// always shown, the goods name and spec share the rest of the width.
void setUpSaleGrid(QTableWidget *grid, const QFont &font);

// The goods name and spec columns of a sale grid share the width the other columns leave,
// each in proportion to the widest text its bytes allow (all of it when both fit), and a
// name or spec still too wide for its column is drawn narrower in its cell, whole. Kept so
// as the grid is resized and its cells are written.
void keepNamesWhole(QTableWidget *grid);

// A click on a row of the grid moves no selection of its own: it is handed on as the row
// (from 0), and the grid shows the row the sale's current line is on. Clicks below the rows
// (and on rows from `rows` on) are taken and dropped.
void onRowClicked(QTableWidget *grid, int rows, std::function<void(int row)> clicked);

} // namespace mainwin
