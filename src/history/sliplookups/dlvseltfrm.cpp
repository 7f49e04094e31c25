/*
 * Shows the goods lines of one source slip with a mark column and writes a delivery slip from the
 * marked ones. The request arrives in giPickKind, gsPickDate and giPickChtNo. The first activation
 * reads the slip into m_source, and from then on grid row n stands for m_source.lineSlots[n].
 * Toggling changes only the mark texts, which DlvSeltEnter turns back into slot numbers for
 * writeDeliverySlip. giPickOk is 0 from loading on and becomes 1 only after a successful write.
 */
#include "history/sliplookups/dlvseltfrm.h"

#include "app/common/datalabel.h"
#include "app/common/listgrid.h"
#include "app/common/ui.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "history/sliplookups/logic/slipqueries.h"
#include "records/customers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace zem::ui;

namespace {

const QString checkMark = QStringLiteral("√");
const QString staleMessage = QStringLiteral("* 배달전표 오류발생 -> 전표조회 재시도 !");

QPushButton *button(QWidget *parent, const char *name, const char *caption)
{
    auto *control = make<QPushButton>(parent, name);
    control->setText(QString::fromUtf8(caption));
    control->setMinimumHeight(48);
    // A click leaves the focus in the grid, where the key handler is attached.
    control->setFocusPolicy(Qt::NoFocus);
    return control;
}

} // namespace

DlvSeltFrm::DlvSeltFrm(QWidget *parent)
    : ZemForm("DlvSeltFrm", QStringLiteral("배달 상품 선택"), parent)
{
    vaSpread1 = make<QTableWidget>(this, "vaSpread1");
    ZemEnterBtn = button(this, "ZemEnterBtn", "Ent : 배달출력");
    ZemF01Btn = button(this, "ZemF01Btn", "F1 : 선택");
    ZemF02Btn = button(this, "ZemF02Btn", "F2 : 전체선택");
    ZemF03Btn = button(this, "ZemF03Btn", "F3 : 전체해제");
    ZemExitBtn = button(this, "ZemExitBtn", "닫기");
    DspMsg1Lbl = make<QLabel>(this, "DspMsg1Lbl");
    DspMsg2Lbl = make<DataLabel>(this, "DspMsg2Lbl");
    DataLoadLbl = makeLoadingPanel(this, 0);

    auto *labels = new QHBoxLayout;
    labels->addWidget(DspMsg1Lbl, 1);
    labels->addWidget(DspMsg2Lbl, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {ZemEnterBtn, ZemF01Btn, ZemF02Btn, ZemF03Btn, ZemExitBtn})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(DataLoadLbl);
    layout->addWidget(vaSpread1, 1);
    layout->addLayout(buttons);
    resize(ScreenWidth, 640);

    connect(ZemEnterBtn, &QPushButton::clicked, this, &DlvSeltFrm::ZemEnterBtn_Click);
    connect(ZemF01Btn, &QPushButton::clicked, this, &DlvSeltFrm::DlvSeltToggleMark);
    connect(ZemF02Btn, &QPushButton::clicked, this, &DlvSeltFrm::DlvSeltMarkAll);
    connect(ZemF03Btn, &QPushButton::clicked, this, &DlvSeltFrm::DlvSeltClearMarks);
    connect(ZemExitBtn, &QPushButton::clicked, this, &DlvSeltFrm::DlvSeltClose);
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, &DlvSeltFrm::DlvSeltEnter);
    events().onKeyDown(vaSpread1, [this](int key, auto) { return vaSpread1_KeyDown(key); });
    Form_Load();
}

void DlvSeltFrm::Form_Load()
{
    setupSimpleGrid(vaSpread1,
        {QStringLiteral("바코드"), QStringLiteral("S"), QStringLiteral("상품명"),
            QStringLiteral("규격"), QStringLiteral("수량"), QStringLiteral("단가"),
            QStringLiteral("금액"), QStringLiteral("비고"), QStringLiteral("GdsKey"),
            QStringLiteral("GdsNo"), QStringLiteral("Pan"), QStringLiteral("MNo"),
            QStringLiteral("MSu"), QStringLiteral("MGum"), QStringLiteral("GPnt")});
    vaSpread1->setColumnWidth(0, 140);
    vaSpread1->setColumnWidth(1, 30);
    vaSpread1->setColumnWidth(2, 240);
    QString kind;
    if (giPickKind == 1)
        kind = QStringLiteral("판매");
    else if (giPickKind == 2)
        kind = QStringLiteral("대기");
    else if (giPickKind == 4)
        kind = QStringLiteral("화면");
    // A kind other than 1, 2 or 4 leaves the title plain and DspMsg1Lbl empty.
    if (!kind.isEmpty()) {
        setWindowTitle(windowTitle() + " (" + kind + ")");
        DspMsg1Lbl->setText(kind + u' ' + gsPickDate + u'-' + LngToStr(giPickChtNo, 0, 0));
    }
    DspMsg2Lbl->setText(QStringLiteral("고객 "));
    // Reset before anything can be chosen, so Escape or the close button reports no stored slip.
    giPickOk = 0;
}

void DlvSeltFrm::Form_Activate()
{
    // A later activation must not load again: that would rebuild the rows and lose the marks
    // already set.
    if (m_activated)
        return;
    m_activated = true;
    DlvSeltLoadLines();
}

void DlvSeltFrm::DlvSeltLoadLines()
{
    DataLoadLbl->show();
    setBusyCursor(true);
    // The read below holds up the event loop, so the panel is drawn at once instead of waiting for
    // a queued paint.
    DataLoadLbl->repaint();
    // The window reads the source slip itself: its head gives the delivery slip's parties
    // and amounts, whatever the opener had at hand.
    const bool read = zem::loadDeliverySource(giPickKind, gsPickDate, giPickChtNo, m_source);
    // Without a customer key the label keeps its bare caption.
    if (!m_source.cstKey.isZero()) {
        LoadCstPrintInfo(m_source.cstKey);
        DspMsg2Lbl->setText("고객 " + CurToStr(gcCstPrtNo, 0, 0) + u':' + gsCstPrtName);
    }
    // Going through zero rows drops the old items, so no earlier text or mark survives.
    vaSpread1->setRowCount(0);
    vaSpread1->setRowCount(m_source.lineCount);
    const ChitLines *lines = zem::deliverySourceLines(giPickKind);
    // The grid is sized by lineCount but filled by lineSlots, so rows past the slots stay blank. A
    // null line array fills none.
    for (int row = 0; lines && row < m_source.lineSlots.size(); ++row) {
        const ChitLine &line = (*lines)[m_source.lineSlots[row]];
        fillGridRow(vaSpread1, row, zem::deliveryLineCells(line), {4, 5, 6, 10, 11, 12, 13, 14});
        // Has to follow fillGridRow, because item() is null for a cell that was never filled.
        vaSpread1->item(row, 0)->setForeground(
            zem::isScaleBarcode(line.GdsBarcode) ? rgbColor(zem::ScaleBarcodeText)
                                                 : QColor(Qt::black));
        setMark(row, false);
    }
    widenColumnsToTexts(vaSpread1);
    setBusyCursor(false);
    vaSpread1->setFocus();
    if (vaSpread1->rowCount() > 0)
        vaSpread1->setCurrentCell(0, 0);
    // Hiding the panel also frees the keyboard, as vaSpread1_KeyDown swallows keys while it is
    // visible.
    DataLoadLbl->hide();
    if (!read)
        messageBox(this, QStringLiteral("* 전표를 읽지 못했습니다 !"), {}, QMessageBox::Critical);
}

// The text in column 1 is the mark itself. No second list is kept, so what Enter collects is what
// the user sees.
void DlvSeltFrm::setMark(int row, bool marked)
{
    auto *item = vaSpread1->item(row, 1);
    // Rows that received no line have no item yet, and marking all rows reaches those too.
    if (!item) {
        item = new QTableWidgetItem;
        vaSpread1->setItem(row, 1, item);
    }
    item->setText(marked ? checkMark : QString());
    item->setForeground(QColor(Qt::red));
    item->setTextAlignment(Qt::AlignCenter);
}

void DlvSeltFrm::DlvSeltToggleMark()
{
    // currentRow() is -1 when no cell is current, as in an empty grid.
    const int row = vaSpread1->currentRow();
    if (row >= 0 && row < vaSpread1->rowCount()) {
        const auto *item = vaSpread1->item(row, 1);
        setMark(row, !item || item->text().isEmpty());
    }
    vaSpread1->setFocus();
}

void DlvSeltFrm::DlvSeltMarkAll()
{
    // Marks on rows past the lines read have no effect, because DlvSeltEnter stops at the last
    // slot.
    for (int row = 0; row < vaSpread1->rowCount(); ++row)
        setMark(row, true);
    vaSpread1->setFocus();
}

void DlvSeltFrm::DlvSeltClearMarks()
{
    for (int row = 0; row < vaSpread1->rowCount(); ++row)
        setMark(row, false);
    vaSpread1->setFocus();
}

void DlvSeltFrm::ZemEnterBtn_Click()
{
    // Disabled for the whole attempt, so a second click cannot start another. After a successful
    // write it stays disabled, since the window is closing.
    ZemEnterBtn->setEnabled(false);
    DlvSeltEnter();
    if (!m_closed)
        ZemEnterBtn->setEnabled(true);
}

void DlvSeltFrm::DlvSeltEnter()
{
    // m_busy refuses a second entry while a write or its message box is still running; m_closed
    // refuses one after the slip is stored or the window dismissed.
    if (m_busy || m_closed)
        return;
    m_busy = true;
    // Rows below the lines read (a line without goods) carry no slot.
    QList<qint32> marked;
    for (int row = 0; row < vaSpread1->rowCount() && row < m_source.lineSlots.size(); ++row) {
        const auto *item = vaSpread1->item(row, 1);
        if (item && item->text() == checkMark)
            marked.append(m_source.lineSlots[row]);
    }
    setBusyCursor(true);
    const zem::DeliveryResult result = zem::writeDeliverySlip(m_source, marked);
    // Restored before the switch, so that no message box appears under the busy cursor.
    setBusyCursor(false);
    switch (result) {
    case zem::DeliveryResult::Written:
        // Set before closing, because the opener looks at it as soon as exec() returns.
        giPickOk = 1;
        m_closed = true;
        Unload();
        break;
    // Here and in the cases below the window stays open with its marks intact, as nothing reloads
    // the grid.
    case zem::DeliveryResult::NoLineMarked:
        messageBox(this, QStringLiteral("* 배달할 상품을 선택하십시오 !"));
        vaSpread1->setFocus();
        break;
    case zem::DeliveryResult::SourceChanged:
        messageBox(this, staleMessage);
        vaSpread1->setFocus();
        break;
    case zem::DeliveryResult::Failed:
        messageBox(this, QStringLiteral("* 배달전표 저장 중 오류발생 !"), {},
            QMessageBox::Critical);
        vaSpread1->setFocus();
        break;
    }
    m_busy = false;
}

void DlvSeltFrm::DlvSeltClose()
{
    // Set before Unload, so an Enter or double click arriving during the close writes no slip.
    m_closed = true;
    Unload();
}

bool DlvSeltFrm::vaSpread1_KeyDown(int key)
{
    // During loading each key, Escape included, is reported as handled, so none acts on a
    // half-filled grid.
    if (DataLoadLbl->isVisible())
        return true;
    switch (key) {
    case Qt::Key_Escape:
        DlvSeltClose();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        DlvSeltEnter();
        return true;
    case Qt::Key_F1:
        DlvSeltToggleMark();
        return true;
    case Qt::Key_F2:
        DlvSeltMarkAll();
        return true;
    case Qt::Key_F3:
        DlvSeltClearMarks();
        return true;
    default:
        return false;
    }
}

void openDlvSeltFrm(QWidget *parent)
{
    DlvSeltFrm window(parent);
    window.exec();
}
