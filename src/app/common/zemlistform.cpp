/*
 * Fills a table with a list and moves its active row by buttons. A window calls setupGrid once,
 * then for each list beginLoad, addRow with setCell for each record, showTotalsRow if wanted, and
 * endLoad. Rows and columns passed to the filling methods count from 1 and are turned into the
 * table's zero-based indexes here. The loading panel doubles as the loading state that isLoading
 * reports.
 */
#include "app/common/zemlistform.h"

#include "app/common/listgrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace zem::ui {

namespace {

const QColor TotalsColor(255, 0, 0);

// A row marked by its text colour (grey for a returned slip, ...) keeps it while not
// selected; selected, it reads in the selection's own text colour on the selection.
class SelectionReadable : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call has to come first: it puts the item's own text colour into the palette,
        // which would otherwise overwrite the selection's.
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected) {
            option->palette.setBrush(
                QPalette::Text, option->palette.brush(QPalette::HighlightedText));
        }
    }
};

} // namespace

ZemListForm::ZemListForm(
    const char *name, const QString &caption, Kind kind, QWidget *parent, qint32 *openFlag)
    : ZemForm(name, caption, parent)
    , vaSpread1(make<QTableWidget>(this, "vaSpread1"))
    , DataLoadLbl(makeLoadingPanel(this, 14))
    , m_kind(kind)
    , m_openFlag(openFlag)
{
    // The flag is the opener's, may be null, and must outlive the window. It reads 1 from
    // construction until the dialog finishes.
    if (m_openFlag) {
        *m_openFlag = 1;
        connect(this, &QDialog::finished, this, [this] { *m_openFlag = 0; });
    }
}

ZemListForm::~ZemListForm()
{
    // Covers a window destroyed without ever finishing, which emits no finished signal.
    if (m_openFlag)
        *m_openFlag = 0;
}

void ZemListForm::setupGrid(const QStringList &captions, qint32 blankRows)
{
    setupDisplayGrid(vaSpread1, 28);
    fixListRows(vaSpread1);
    // A view does not own its delegate, so the table is made its parent to have it deleted.
    vaSpread1->setItemDelegate(new SelectionReadable(vaSpread1));
    vaSpread1->setWordWrap(false);
    // Zero leaves the style's own background.
    if (giGridColor != 0) {
        QPalette palette = vaSpread1->palette();
        palette.setColor(QPalette::Base, bgrColor(quint32(giGridColor)));
        vaSpread1->setPalette(palette);
    }
    vaSpread1->setColumnCount(int(captions.size()));
    vaSpread1->setHorizontalHeaderLabels(captions);
    vaSpread1->setRowCount(int(blankRows));
    // Columns as wide as their headings until a list widens them: eleven columns of the
    // style's default width would not fit the till's screen.
    vaSpread1->resizeColumnsToContents();
    vaSpread1->horizontalHeader()->setStretchLastSection(true);
}

QList<QPushButton *> ZemListForm::createNavigationButtons()
{
    struct Spec
    {
        const char *name;
        const char *caption;
        Move move;
    };
    static const Spec specs[] = {
        {"ZemHomeBtn", "처음", Move::Home},
        {"ZemPgUpBtn", "PgUp", Move::PageUp},
        {"ZemUpBtn", "위로", Move::Up},
        {"ZemDnBtn", "아래", Move::Down},
        {"ZemPgDnBtn", "PgDn", Move::PageDown},
        {"ZemEndBtn", "끝", Move::End},
    };
    QList<QPushButton *> buttons;
    for (const Spec &spec : specs) {
        auto *button = make<QPushButton>(this, spec.name);
        button->setText(QString::fromUtf8(spec.caption));
        button->setMinimumHeight(48);
        // Captured by value, so each button keeps its own step after the loop has gone on.
        const Move move = spec.move;
        connect(button, &QPushButton::clicked, this, [this, move] { moveActiveRow(move); });
        buttons << button;
    }
    return buttons;
}

bool ZemListForm::isLoading() const
{
    // Asks whether the panel was explicitly hidden, not whether it is visible, so the answer holds
    // even while the window itself is not on screen.
    return !DataLoadLbl->isHidden();
}

qint32 ZemListForm::rowCount() const
{
    return vaSpread1->rowCount();
}

qint32 ZemListForm::activeRow() const
{
    return ui::activeRow(vaSpread1);
}

QString ZemListForm::cellText(qint32 row, qint32 column) const
{
    return ui::cellText(vaSpread1, row, column);
}

void ZemListForm::moveActiveRow(Move move)
{
    const qint32 last = rowCount();
    if (last >= 1) {
        const qint32 page = m_kind == Kind::History ? HistoryPageRows : LookupPageRows;
        // With no active row the move counts from row 1, so Down then goes to row 2.
        const qint32 row = qMax(activeRow(), 1);
        qint32 target = row;
        switch (move) {
        case Move::Home:
            target = 1;
            break;
        case Move::PageUp:
            target = row - page;
            break;
        case Move::Up:
            target = row - 1;
            break;
        case Move::Down:
            target = row + 1;
            break;
        case Move::PageDown:
            target = row + page;
            break;
        case Move::End:
            target = last;
            break;
        }
        // Steps past either end stop there: Up on row 1 gives 0 and is brought back to 1, Down on
        // row 40 of 40 gives 41 and is brought back to 40.
        target = qBound(1, target, last);
        vaSpread1->setCurrentCell(int(target - 1), 0);
        vaSpread1->scrollToItem(vaSpread1->item(int(target - 1), 0));
    }
    // Also done for an empty list, so the keys go to the table after a button was clicked.
    vaSpread1->setFocus();
}

void ZemListForm::goLastRow()
{
    const qint32 last = rowCount();
    if (last < 1)
        return;
    vaSpread1->setCurrentCell(int(last - 1), 0);
    // Scrolls by model index, which exists even for a cell that was never given an item.
    vaSpread1->scrollTo(vaSpread1->model()->index(int(last - 1), 0));
}

// Each call needs its endLoad, on failure too: until then the table does not repaint, the busy
// cursor stays and isLoading is true.
void ZemListForm::beginLoad()
{
    DataLoadLbl->show();
    setBusyCursor(true);
    // Draws the panel at once instead of waiting for the event loop, which a long read would hold
    // up.
    DataLoadLbl->repaint();
    m_full = false;
    vaSpread1->setUpdatesEnabled(false);
    vaSpread1->setRowCount(0);
}

qint32 ZemListForm::addRow()
{
    const qint32 row = rowCount();
    // The refused row is remembered for the notice in endLoad. Callers must check for 0 before
    // setCell, which would turn it into index -1.
    if (row >= MaxRows) {
        m_full = true;
        return 0;
    }
    vaSpread1->insertRow(int(row));
    // With 4 rows present the new one is inserted at index 4 and reported as row 5.
    return row + 1;
}

void ZemListForm::setCell(qint32 row, qint32 column, const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    // The table takes ownership of the item and deletes any it replaces.
    vaSpread1->setItem(int(row - 1), int(column - 1), item);
}

void ZemListForm::setNumberCell(qint32 row, qint32 column, const QString &text)
{
    setCell(row, column, text, Qt::AlignRight | Qt::AlignVCenter);
}

void ZemListForm::showTotalsRow(const QStringList &cells)
{
    const qint32 rows = rowCount();
    if (rows < 1)
        return;
    // Inserted directly rather than by addRow, so a list already at MaxRows still gets its totals
    // and is not marked full by them.
    vaSpread1->insertRow(int(rows));
    for (qint32 column = 1; column <= vaSpread1->columnCount(); ++column) {
        // Columns beyond the given cells get an empty item.
        auto *item = new QTableWidgetItem(column <= cells.size() ? cells[column - 1] : QString());
        item->setForeground(TotalsColor);
        // Aligned as the column's cells: amounts stay under amounts.
        if (const QTableWidgetItem *above = vaSpread1->item(int(rows - 1), int(column - 1)))
            item->setTextAlignment(Qt::Alignment(above->textAlignment()));
        vaSpread1->setItem(int(rows), int(column - 1), item);
    }
}

void ZemListForm::endLoad(bool readOk)
{
    // Rows read before a failure are dropped, so a partial list is not mistaken for a whole one.
    if (!readOk)
        vaSpread1->setRowCount(0);
    widenColumnsToTexts(vaSpread1);
    vaSpread1->setUpdatesEnabled(true);
    setBusyCursor(false);
    if (m_kind == Kind::History) {
        DataLoadLbl->hide();
    } else {
        // Runs while the panel is still up, so whatever reacts to the row change still finds
        // isLoading true. A history list gets no such move.
        goLastRow();
        DataLoadLbl->hide();
    }
    // Messages come last, once the table, cursor and panel are back to normal. A failed read is
    // reported in preference to a full list.
    if (!readOk)
        messageBox(this, QStringLiteral("* 데이터를 조회하지 못했습니다 !"));
    else if (m_full)
        messageBox(this,
            QStringLiteral("* 조회 건수가 많아 %1 건까지만 보입니다 !")
                .arg(QLocale(QLocale::English).toString(MaxRows)));
}

} // namespace zem::ui
