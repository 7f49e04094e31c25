/*
 * Sets up a sale grid's columns and hangs two helper objects on it, one that fits the goods name
 * and spec to the width available and one that turns mouse presses into row numbers. Both helpers
 * are children of the grid, so they live as long as it does, and both work through event filters
 * on its viewport. A resize shares out the widths, a changed width refits that column's cells, and
 * a written text refits its own cell. The grid's columns, font and fixed widths must be in place
 * before the fitting starts, because it measures them at once.
 */
#include "mainwin/salegridwidget.h"

#include "app/common/wholetext.h"
#include "masters/masterfields.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QTableWidget>

#include <iterator>

namespace mainwin {

namespace {

// These indexes follow the order of the headings in setUpSaleGrid; moving a column there means
// changing them here.
constexpr int NameColumn = 1;
constexpr int SpecColumn = 2;

class NameFit : public QObject
{
public:
    explicit NameFit(QTableWidget *grid)
        : QObject(grid)
        , m_grid(grid)
    {
        QHeaderView *header = grid->horizontalHeader();
        for (int column = 0; column < grid->columnCount(); ++column)
            header->setSectionResizeMode(column, QHeaderView::Fixed);
        grid->viewport()->installEventFilter(this);
        connect(header, &QHeaderView::sectionResized, this, [this](int column) {
            if (column == NameColumn || column == SpecColumn)
                fitColumn(column);
        });
        connect(grid->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                // An empty role list means that anything may have changed. The font fitCell writes
                // comes back here under the font role alone and is dropped, which keeps the
                // fitting from calling itself.
                if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole))
                    return;
                for (int row = from.row(); row <= to.row(); ++row) {
                    for (int column : {NameColumn, SpecColumn}) {
                        if (column >= from.column() && column <= to.column())
                            fitCell(row, column);
                    }
                }
            });
        share();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            share();
        return QObject::eventFilter(watched, event);
    }

private:
    void share()
    {
        const QFont &font = m_grid->font();
        const int padding = saleCellPadding(m_grid);
        const int name = zem::ui::widestTextWidth(font, zem::masters::GoodsNameBytes) + padding;
        const int spec = zem::ui::widestTextWidth(font, zem::masters::GoodsSpecBytes) + padding;
        int rest = m_grid->viewport()->width();
        for (int column = 0; column < m_grid->columnCount(); ++column) {
            if (column != NameColumn && column != SpecColumn)
                rest -= m_grid->columnWidth(column);
        }
        // When both fit, the spec takes its full width and the name all the rest. Otherwise, with
        // 300 left for a name of 400 and a spec of 200, the spec gets 300 * 200 / 600 = 100 and
        // the name 200. The spec never goes below its heading's size hint, so the name's share can
        // shrink to 0.
        int specWidth = spec;
        if (rest < name + spec) {
            const QHeaderView *header = m_grid->horizontalHeader();
            specWidth = qMax(int(qint64(rest) * spec / (name + spec)),
                header->sectionSizeHint(SpecColumn));
        }
        m_grid->setColumnWidth(SpecColumn, specWidth);
        m_grid->setColumnWidth(NameColumn, qMax(0, rest - specWidth));
    }

    void fitColumn(int column)
    {
        for (int row = 0; row < m_grid->rowCount(); ++row)
            fitCell(row, column);
    }

    void fitCell(int row, int column)
    {
        QTableWidgetItem *item = m_grid->item(row, column);
        if (!item)
            return;
        const int room = m_grid->columnWidth(column) - saleCellPadding(m_grid);
        // Measured from the grid's font, not the cell's present one, so a narrowed text widens
        // again once there is room. An empty QVariant hands the cell back to the grid's font.
        const QFont fitting = zem::ui::fontFitting(m_grid->font(), item->text(), room);
        const QVariant font = fitting == m_grid->font() ? QVariant() : QVariant(fitting);
        if (item->data(Qt::FontRole) != font)
            item->setData(Qt::FontRole, font);
    }

    QTableWidget *m_grid;
};

class RowClick : public QObject
{
public:
    RowClick(QTableWidget *grid, int rows, std::function<void(int)> clicked)
        : QObject(grid)
        , m_grid(grid)
        , m_rows(rows)
        , m_clicked(std::move(clicked))
    {
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The filter sits on the viewport, so y is already in the coordinates rowAt expects;
            // below the last row it gives -1. With `rows` at 210, rows 0 to 209 are handed on and
            // a totals row at 210 is not.
            const int row = m_grid->rowAt(mouse->position().toPoint().y());
            if (mouse->button() == Qt::LeftButton && row >= 0 && row < m_rows)
                m_clicked(row);
            return true;
        }
        // Nor does a drag or a double click select a row the commands do not act on.
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    QTableWidget *m_grid;
    int m_rows;
    std::function<void(int)> m_clicked;
};

} // namespace

void keepNamesWhole(QTableWidget *grid)
{
    new NameFit(grid);
}

void onRowClicked(QTableWidget *grid, int rows, std::function<void(int row)> clicked)
{
    new RowClick(grid, rows, std::move(clicked));
}

int saleCellPadding(const QTableWidget *grid)
{
    // A focus margin of 2 gives 2 * (2 + 1) + 2 = 8 pixels.
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
}

void setUpSaleGrid(QTableWidget *grid, const QFont &font)
{
    static const char *const headings[]
        = {"바코드", "상품명", "규격", "수량", "단가", "금액", "할인", "비고", "기타"};
    // The widest text each column must show whole; none for the name and spec.
    static const char *const widest[] = {"8801234567890", nullptr, nullptr, "999", "9,999,999",
        "99,999,999", "할인", "NMX", "기타"};
    grid->setColumnCount(int(std::size(headings)));
    QStringList labels;
    for (const char *heading : headings)
        labels.append(QString::fromUtf8(heading));
    grid->setHorizontalHeaderLabels(labels);
    grid->setFont(font);
    const QFontMetrics metrics(font);
    const int padding = saleCellPadding(grid);
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (widest[column])
            grid->setColumnWidth(
                column, metrics.horizontalAdvance(QString::fromUtf8(widest[column])) + padding);
    }
    // Comes last: it shares out what the widths set above leave over.
    keepNamesWhole(grid);
}

} // namespace mainwin
