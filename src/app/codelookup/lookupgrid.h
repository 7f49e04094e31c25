#pragma once

#include "app/common/listgrid.h"
#include "app/codelookup/logic/lookuplist.h"

#include <QAbstractTableModel>

#include <functional>

class QLabel;
class QTableView;
class QWidget;

namespace zem::lookup {

// The rows of a lookup as a read-only list: a model, so that a list of tens of thousands of
// rows costs one copy of its texts and no widget per cell.
class LookupModel : public QAbstractTableModel
{
public:
    LookupModel(const QList<LookupColumn> &columns, QObject *parent);

    void setRows(QList<LookupRow> rows);
    const LookupRow &row(int index) const { return m_rows.at(index); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<LookupColumn> m_columns;
    QList<LookupRow> m_rows;
};

// The read-only list mode of every lookup window: whole rows, one current row highlighted
// in the shared grid colour, nothing typed into cells, column widths in characters.
QTableView *makeLookupGrid(QWidget *parent, LookupModel *model, const QList<LookupColumn> &columns);

using ui::activeRow;
using ui::cellText;
using ui::setActiveRow;

// The frame "데이터 로딩 중 !" shown while a list is filled (DataLoadLbl), and the notice line
// under the list that tells of a failed or a cut list (NoticeLbl).
struct ListFrames
{
    QLabel *dataLoad;
    QLabel *notice;
};
ListFrames makeListFrames(QWidget *parent);
// "* 조회 결과가 많아 32,767건까지만 표시합니다 !" and the like; "" when nothing was cut.
QString capNotice(bool rowsCut, bool wordsCut);
// Fills the list the way every lookup does: the frame and the hourglass while reading, row 1
// current, the focus to the list, then the notice when the read failed or was cut.
void fillList(QTableView *grid, LookupModel *model, const ListFrames &frames,
    const std::function<LookupList()> &read);

} // namespace zem::lookup
