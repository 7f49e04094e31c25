/*
 * Sets up, fills and reads the Qt table views in which lists are shown. The grid functions keep no
 * state of their own: each works on the grid it is given, and only the marking colour comes from
 * outside, from the global giGridColor. Functions that measure or address cells go through
 * grid->model(), so a model must be attached before they are called. Row and cell access turns
 * numbers from 1 into Qt's indexes from 0, while fillGridRow takes Qt's numbers as they are.
 */
#include "app/common/listgrid.h"

#include "app/common/ui.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>

namespace zem::ui {

void setupDisplayGrid(QTableView *grid, int rowHeight)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Moving from cell to cell would hold the keyboard in the grid.
    grid->setTabKeyNavigation(false);
}

void fixListRows(QTableView *grid)
{
    // Fixed keeps the user from dragging rows to another height; they stay at the header's default
    // section size, which setupDisplayGrid sets.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setHighlightSections(false);
}

void markRowsInListColor(QTableView *grid)
{
    // 0 means no colour is set, and the grid keeps the highlight it already has.
    if (giGridColor == 0)
        return;
    // palette() gives a copy to change, so nothing shows until setPalette hands it back.
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Highlight, bgrColor(quint32(giGridColor)));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    grid->setPalette(palette);
}

void widenColumnsToTexts(QTableView *grid)
{
    // Called through the base: the table view keeps its own hint protected.
    const QAbstractItemView *view = grid;
    const QHeaderView *header = grid->horizontalHeader();
    const int columns = grid->model()->columnCount();
    for (int column = 0; column < columns; ++column) {
        // A hidden column reports width 0, so any hint would pass the test below and replace the
        // width it returns to when shown.
        if (grid->isColumnHidden(column))
            continue;
        // The wider of cells and heading decides: with hints of 95 and 110, a column 80 wide grows
        // to 110 and one of 120 stays.
        const int needed = qMax(view->sizeHintForColumn(column), header->sectionSizeHint(column));
        if (needed > grid->columnWidth(column))
            grid->setColumnWidth(column, needed);
    }
}

QLabel *makeLoadingPanel(QWidget *parent, int pointSize)
{
    auto *panel = make<QLabel>(parent, "DataLoadLbl");
    panel->setText(QStringLiteral("데이터 로딩 중 !"));
    panel->setAlignment(Qt::AlignCenter);
    if (pointSize > 0)
        panel->setFont(tillFont(pointSize, true));
    panel->hide();
    return panel;
}

qint32 activeRow(const QTableView *grid)
{
    const QModelIndex current = grid->currentIndex();
    // Goes by the current cell, not the selection: index row 2 gives 3.
    return current.isValid() ? current.row() + 1 : 0;
}

void setActiveRow(QTableView *grid, qint32 row)
{
    // Row 0 asks for index row -1, which Qt's own table models answer with an invalid index; no
    // cell is then current and activeRow gives 0.
    const QModelIndex index = grid->model()->index(row - 1, 0);
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
}

QString cellText(const QTableView *grid, qint32 row, qint32 column)
{
    // No range check is needed with such models: an invalid index yields an empty QVariant, hence
    // an empty string.
    return grid->model()->index(row - 1, column - 1).data().toString();
}

void setupSimpleGrid(QTableWidget *grid, const QStringList &captions)
{
    // The columns must exist before the captions are set, because labels beyond the column count
    // are dropped.
    grid->setColumnCount(int(captions.size()));
    grid->setHorizontalHeaderLabels(captions);
    grid->setRowCount(0);
    setupDisplayGrid(grid, 30);
    markRowsInListColor(grid);
}

void fillGridRow(QTableWidget *grid, int row, const QStringList &cells,
    const QList<int> &numberColumns)
{
    // Stops at the shorter of the two: surplus cells are ignored, and columns without a cell keep
    // their item.
    for (int column = 0; column < cells.size() && column < grid->columnCount(); ++column) {
        auto *item = new QTableWidgetItem(cells[column]);
        item->setTextAlignment(numberColumns.contains(column) ? Qt::AlignRight | Qt::AlignVCenter
                                                              : Qt::AlignLeft | Qt::AlignVCenter);
        // The grid takes ownership of the item and deletes the one it replaces. The row must
        // already exist, since setItem adds none.
        grid->setItem(row, column, item);
    }
}

} // namespace zem::ui
