#pragma once

#include <functional>

class QTableWidget;

namespace mainwin {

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
