#pragma once

class QTableWidget;

namespace mainwin {

// The goods name and spec columns of a sale grid share the width the other columns leave,
// each in proportion to the widest text its bytes allow (all of it when both fit), and a
// name or spec still too wide for its column is drawn narrower in its cell, whole. Kept so
// as the grid is resized and its cells are written.
void keepNamesWhole(QTableWidget *grid);

} // namespace mainwin
