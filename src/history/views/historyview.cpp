/*
 * Builds the common window of the sales history lists and does its two jobs, filling the grid and
 * reprinting a receipt. The view button stores the picked day in the members, calls the subclass's
 * query() and puts the result into the grid between beginLoad() and endLoad(). The print button
 * asks the subclass for the slip number of the active row and reprints it under the date of the
 * last query, even if the picker has been moved since.
 */
#include "history/views/historyview.h"

#include "app/common/ui.h"
#include "app/common/yesnofrm.h"
#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "history/logic/reprint.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace zem::ui;

namespace zem::history {

namespace {

const QColor SlipText(255, 0, 0);
const QColor SlipBack(152, 251, 152);
const QColor ScaleText(32, 178, 170);

} // namespace

HistoryView::HistoryView(const char *name, const QString &caption, qint32 *openFlag,
    const QStringList &captions, bool withReceipt, QWidget *parent)
    : ZemListForm(name, caption, Kind::History, parent, openFlag)
{
    setFont(tillFont(12));
    TitleLbl = make<QLabel>(this, "TitleLbl");
    TitleLbl->setText(caption);
    TitleLbl->setFont(tillFont(18, true));
    DTPicker1 = make<QDateEdit>(this, "DTPicker1");
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setMinimumHeight(44);
    const auto button = [this](const char *buttonName, const QString &text) {
        auto *b = make<QPushButton>(this, buttonName);
        b->setText(text);
        b->setMinimumHeight(48);
        return b;
    };
    ZemViewBtn = button("ZemViewBtn", QStringLiteral("조회하기"));
    ZemExitBtn = button("ZemExitBtn", QStringLiteral("종료"));
    if (withReceipt)
        ZemPrintBtn = button("ZemPrintBtn", QStringLiteral("영수증"));
    setupGrid(captions);

    auto *top = new QHBoxLayout;
    top->addWidget(TitleLbl);
    top->addStretch(1);
    top->addWidget(DTPicker1);
    top->addWidget(ZemViewBtn);
    top->addWidget(ZemExitBtn);
    auto *bottom = new QHBoxLayout;
    if (ZemPrintBtn)
        bottom->addWidget(ZemPrintBtn);
    bottom->addStretch(1);
    for (QPushButton *b : createNavigationButtons())
        bottom->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(loadingPanel());
    layout->addWidget(grid(), 1);
    layout->addLayout(bottom);
    fillWorkArea(this);

    connect(ZemViewBtn, &QPushButton::clicked, this, &HistoryView::ZemViewBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &HistoryView::Unload);
    if (ZemPrintBtn)
        connect(ZemPrintBtn, &QPushButton::clicked, this, &HistoryView::ZemPrintBtn_Click);
    // Sets the picker and reads no list: query() is pure virtual here and the subclass part of the
    // object does not exist yet.
    Form_Load();
}

void HistoryView::Form_Load()
{
    // With giPanYear at 0 the picker starts on the current date instead of the day in giPanYear,
    // giPanMon and giPanDay.
    if (giPanYear != 0)
        SetDtpValue(DTPicker1, qint16(giPanYear), qint16(giPanMon), qint16(giPanDay));
    else
        DTPicker1->setDate(zem::currentDateTime().date());
}

void HistoryView::ZemViewBtn_Click()
{
    // Stored before query() runs, because the subclasses read the day back through year(), month()
    // and day().
    const QDate picked = DTPicker1->date();
    m_year = picked.year();
    m_month = picked.month();
    m_day = picked.day();
    m_dateText = MakeYmd(m_year, m_month, m_day);
    beginLoad();
    showList(query());
    grid()->setFocus();
}

void HistoryView::showList(const ListResult &list)
{
    QTableWidget *sheet = grid();
    // A totals row at the end is not counted as data: 31 rows ending in totals give 30 data rows,
    // and the last goes to showTotalsRow().
    qsizetype dataRows = list.rows.size();
    const bool withTotals = dataRows > 0 && list.rows.back().kind == RowKind::Totals;
    if (withTotals)
        --dataRows;
    // The rows at once, not one insert each: a day of goods lines has tens of thousands.
    const int shown = int(qMin<qsizetype>(dataRows, MaxRows));
    sheet->setRowCount(shown);
    if (dataRows > MaxRows)
        addRow(); // refused: the list is marked as cut
    // The cells go in without a change signal each; the view reads them when it paints.
    sheet->model()->blockSignals(true);
    for (int r = 0; r < shown; ++r) {
        const ListRow &row = list.rows[r];
        for (int c = 0; c < row.cells.size(); ++c) {
            // An empty cell of an ordinary row needs no item: it shows nothing either way.
            if (row.kind == RowKind::Data && row.cells[c].isEmpty())
                continue;
            auto *item = new QTableWidgetItem(row.cells[c]);
            const Qt::Alignment side
                = m_numberColumns.contains(c + 1) ? Qt::AlignRight : Qt::AlignLeft;
            item->setTextAlignment(side | Qt::AlignVCenter);
            // Empty cells of a slip row get an item too, or the coloured band would have gaps.
            if (row.kind == RowKind::Slip) {
                item->setForeground(SlipText);
                item->setBackground(SlipBack);
            } else if (c == 2 && row.scaleBarcode) {
                item->setForeground(ScaleText);
            }
            sheet->setItem(r, c, item);
        }
    }
    sheet->model()->blockSignals(false);
    // The view heard nothing of the new items while signals were blocked, so it must be told to
    // repaint.
    sheet->viewport()->update();
    if (withTotals && shown > 0)
        showTotalsRow(list.rows.back().cells);
    endLoad(list.ok);
}

// The default of 0 makes the print button do nothing in a view that has no slips.
qint32 HistoryView::slipNumberOfRow(qint32) const
{
    return 0;
}

qint32 HistoryView::askYesNo(const QString &question)
{
    // The leading :: reaches the global function, which this member hides by its name.
    return ::askYesNo(this, question);
}

void HistoryView::ZemPrintBtn_Click()
{
    // The entry is held until the function returns, so a press that arrives during the question or
    // the print is turned away.
    const auto entry = m_commandGuard.enter();
    if (!entry)
        return;
    const qint32 number = slipNumberOfRow(activeRow());
    if (number != 0 && askYesNo(QStringLiteral("* 영수증을 출력할까요 ?")) == 1
        && !m_dateText.isEmpty()) {
        setBusyCursor(true);
        reprintReceipt(m_dateText, number);
        setBusyCursor(false);
    }
    grid()->setFocus();
}

} // namespace zem::history
