/*
 * Shows the goods of one slip as a read-only list, dismissed by Enter, Escape, a double click or
 * the button. The constructor prepares the grid and completes the title from giPickKind, while the
 * rows are read on the first activation. The request in giPickKind, gsPickDate, giPickChtNo and
 * giPickPosNo must therefore be in place before openGdsListFrm is called, which itself returns
 * nothing.
 */
#include "history/sliplookups/gdslistfrm.h"

#include "app/common/listgrid.h"
#include "app/common/ui.h"
#include "foundation/runstate.h"
#include "history/sliplookups/logic/slipactions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace zem::ui;

GdsListFrm::GdsListFrm(QWidget *parent)
    : ZemForm("GdsListFrm", QStringLiteral("상품 목록 조회"), parent)
{
    vaSpread1 = make<QTableWidget>(this, "vaSpread1");
    DataLoadLbl = makeLoadingPanel(this, 0);
    // The way out by mouse: the lookup's own buttons wait behind the list.
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("닫기"));
    ZemExitBtn->setMinimumHeight(48);
    ZemExitBtn->setFocusPolicy(Qt::NoFocus);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ZemExitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DataLoadLbl);
    layout->addWidget(vaSpread1, 1);
    layout->addLayout(buttons);
    // Seven columns of a slip's goods, 비고 included, across the till's width.
    resize(ScreenWidth, 600);
    events().onKeyDown(vaSpread1, [this](int key, auto) { return vaSpread1_KeyDown(key); });
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, &GdsListFrm::GdsListClose);
    connect(ZemExitBtn, &QPushButton::clicked, this, &GdsListFrm::GdsListClose);
    Form_Load();
}

void GdsListFrm::Form_Load()
{
    m_activated = false;
    setupSimpleGrid(vaSpread1, {QStringLiteral("바코드"), QStringLiteral("상품명"),
                                   QStringLiteral("규격"), QStringLiteral("수량"),
                                   QStringLiteral("단가"), QStringLiteral("금액"),
                                   QStringLiteral("비고")});
    vaSpread1->setColumnWidth(0, 150);
    vaSpread1->setColumnWidth(1, 260);
    static const char *const suffixes[] = {" (판매)", " (대기)", " (배달)", " (화면)", " (전체대기)"};
    // Kinds count from 1, so kind 3 takes suffixes[2]. The range check keeps other values from
    // indexing outside the table; they leave the title plain.
    if (giPickKind >= 1 && giPickKind <= 5)
        setWindowTitle(windowTitle() + QString::fromUtf8(suffixes[giPickKind - 1]));
}

void GdsListFrm::Form_Activate()
{
    // The list is read once per window; returning to it does not query again.
    if (m_activated)
        return;
    m_activated = true;
    GdsListLoad();
}

void GdsListFrm::GdsListLoad()
{
    DataLoadLbl->show();
    setBusyCursor(true);
    // Drawn immediately, since the read that follows keeps queued paints waiting.
    DataLoadLbl->repaint();
    QList<zem::GoodsListRow> rows;
    qint32 count = 0;
    const bool read
        = zem::loadGoodsList(giPickKind, gsPickDate, giPickChtNo, giPickPosNo, rows, count);
    vaSpread1->setRowCount(0);
    // Sized by count, not by the rows returned: with a count of 5 and 4 rows read, the fifth grid
    // row stays blank.
    vaSpread1->setRowCount(count);
    for (int row = 0; row < rows.size(); ++row) {
        fillGridRow(vaSpread1, row, rows[row].cells, {3, 4, 5});
        // Relies on fillGridRow having just created the item in column 0.
        vaSpread1->item(row, 0)->setForeground(
            rows[row].scaleBarcode ? rgbColor(zem::ScaleBarcodeText) : QColor(Qt::black));
    }
    widenColumnsToTexts(vaSpread1);
    setBusyCursor(false);
    // The closing keys are handled on the grid, so it needs the focus.
    vaSpread1->setFocus();
    DataLoadLbl->hide();
    // Reported last, after the cursor is restored and the panel hidden; any rows that were read
    // stay on show behind the message.
    if (!read)
        messageBox(this, QStringLiteral("* 상품 목록을 읽지 못했습니다 !"), {},
            QMessageBox::Critical);
}

void GdsListFrm::GdsListClose()
{
    Unload();
}

bool GdsListFrm::vaSpread1_KeyDown(int key)
{
    // Qt tells the main Enter key (Key_Return) from the keypad one (Key_Enter), so both are
    // tested.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        GdsListClose();
        return true;
    }
    return false;
}

void openGdsListFrm(QWidget *parent)
{
    GdsListFrm window(parent);
    // Blocks until the list is closed, so the caller continues only afterwards.
    window.exec();
}
