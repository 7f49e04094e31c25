/*
 * Prepares a plain read-only grid, fills it one row at a time and turns packed colour numbers into
 * Qt colours. Setup fixes the column count against which row filling later clips its cells. It
 * leaves no rows, so a caller sets the row count before writing any.
 */
#include "history/lookups/lookupgrid.h"

#include "app/common/ui.h"

#include <QHeaderView>
#include <QTableWidget>

namespace zem::ui {

void setupSimpleGrid(QTableWidget *grid, const QStringList &captions)
{
    grid->setColumnCount(int(captions.size()));
    grid->setHorizontalHeaderLabels(captions);
    grid->setRowCount(0);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(30);
    if (giGridColor != 0) {
        QPalette palette = grid->palette();
        palette.setColor(QPalette::Highlight, bgrColor(quint32(giGridColor)));
        palette.setColor(QPalette::HighlightedText, Qt::black);
        grid->setPalette(palette);
    }
}

void fillGridRow(QTableWidget *grid, int row, const QStringList &cells,
    const QList<int> &numberColumns)
{
    // Stops at the shorter of cells and columns: surplus cells are dropped, and columns without a
    // cell get no item.
    for (int column = 0; column < cells.size() && column < grid->columnCount(); ++column) {
        auto *item = new QTableWidgetItem(cells[column]);
        item->setTextAlignment(numberColumns.contains(column)
                ? int(Qt::AlignRight | Qt::AlignVCenter)
                : int(Qt::AlignLeft | Qt::AlignVCenter));
        grid->setItem(row, column, item);
    }
}

QColor rgbColor(quint32 rgb)
{
    // 0xFF8000 gives red 255, green 128 and blue 0; bits above the low 24 are masked away.
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

} // namespace zem::ui
