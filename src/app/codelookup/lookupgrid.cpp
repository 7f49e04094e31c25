/*
 * Shows the rows of a LookupList in a read-only table. makeLookupGrid and makeListFrames build the
 * parts, and fillList then takes them for each search: it runs the reader it is given, puts the
 * rows into the model and tells of a failure or a cut. The view asks the model for text, alignment
 * and colour cell by cell, so nothing is copied into the grid itself.
 */
#include "app/codelookup/lookupgrid.h"

#include "app/common/ui.h"

#include <QColor>
#include <QLabel>
#include <QLocale>
#include <QTableView>

namespace zem::lookup {

LookupModel::LookupModel(const QList<LookupColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
{
}

void LookupModel::setRows(QList<LookupRow> rows)
{
    // The reset drops the view's current row, which is why fillList makes row 1 current
    // afterwards.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int LookupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LookupModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant LookupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LookupRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.cells.value(index.column());
    case Qt::TextAlignmentRole:
        return int(m_columns.at(index.column()).alignment | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (row.hasRowColor)
            return ui::bgrColor(row.rowColor);
        for (const auto &[column, color] : row.cellColors) {
            if (column == index.column())
                return ui::bgrColor(color);
        }
        return {};
    default:
        return {};
    }
}

QVariant LookupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? m_columns.at(section).title : QString();
    return section + 1;
}

QTableView *makeLookupGrid(QWidget *parent, LookupModel *model, const QList<LookupColumn> &columns)
{
    auto *grid = ui::make<QTableView>(parent, "vaSpread1");
    grid->setModel(model);
    ui::setupDisplayGrid(grid, 28);
    ui::fixListRows(grid);
    const int unit = grid->fontMetrics().averageCharWidth();
    for (int c = 0; c < columns.size(); ++c) {
        // A width of 16.5 at 7 pixels a character gives 115 + 8 = 123 pixels, the fraction
        // dropped; width 0 keeps the default.
        if (columns[c].width > 0)
            grid->setColumnWidth(c, int(columns[c].width * unit) + 8);
    }
    ui::markRowsInListColor(grid);
    return grid;
}

ListFrames makeListFrames(QWidget *parent)
{
    ListFrames frames;
    frames.dataLoad = ui::makeLoadingPanel(parent, 16);
    frames.notice = ui::make<QLabel>(parent, "NoticeLbl");
    ui::setForeColor(frames.notice, ui::ColorRed);
    frames.notice->hide();
    return frames;
}

QString capNotice(bool rowsCut, bool wordsCut)
{
    QStringList notes;
    if (wordsCut)
        notes << QStringLiteral("* 검색어는 앞의 %1단어까지만 찾습니다 !").arg(LookupWordCap);
    if (rowsCut)
        notes << QStringLiteral("* 조회 결과가 많아 %1건까지만 표시합니다 !")
                     .arg(QLocale(QLocale::English).toString(qlonglong(LookupRowCap)));
    return notes.join(QLatin1Char(' '));
}

void fillList(QTableView *grid, LookupModel *model, const ListFrames &frames,
    const std::function<LookupList()> &read)
{
    frames.notice->hide();
    frames.dataLoad->show();
    ui::setBusyCursor(true);
    // read() holds up the event loop, so the loading frame is painted at once here; otherwise it
    // would be hidden again before it was ever drawn.
    frames.dataLoad->repaint();
    const LookupList list = read();
    model->setRows(list.rows);
    ui::widenColumnsToTexts(grid);
    if (model->rowCount() > 0)
        setActiveRow(grid, 1);
    ui::setBusyCursor(false);
    grid->setFocus();
    frames.dataLoad->hide();
    // Cut search words are not told here, hence the false: the result of buildLookupSearch carries
    // that mark. After a failed read the old rows are already gone, since setRows took the empty
    // list that lookupRows gives.
    const QString notice = list.ok ? capNotice(list.truncated, false)
                                   : QStringLiteral("* 조회 중 데이터베이스 오류가 발생했습니다 !");
    frames.notice->setText(notice);
    frames.notice->setVisible(!notice.isEmpty());
}

} // namespace zem::lookup
