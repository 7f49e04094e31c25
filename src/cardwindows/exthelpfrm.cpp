/*
 * Shows the card companies in a list and hands the chosen one back through giExtHelpNo and
 * gsExtHelpName. Loading clears both globals, the first activation runs the query, and Enter or a
 * double click copies the current row into them and closes the window. The opener returns the
 * number, with 0 standing for no choice, so the name has to be read from its global.
 */
#include "cardwindows/exthelpfrm.h"

#include "app/common/listgrid.h"
#include "app/common/ui.h"
#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "van/common/cardcompanies.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace zem::ui;

ExtHelpFrm::ExtHelpFrm(QWidget *parent)
    : ZemForm("ExtHelpFrm", QStringLiteral("카드 코드 조회"), parent)
{
    vaSpread1 = make<QTableWidget>(this, "vaSpread1");
    vaSpread1->setColumnCount(3);
    vaSpread1->setHorizontalHeaderLabels(
        {QStringLiteral("번호"), QStringLiteral("카드명"), QStringLiteral("비고")});
    vaSpread1->setFont(tillFont(13));
    // The read-only list every lookup shows.
    setupDisplayGrid(vaSpread1, 34);
    vaSpread1->horizontalHeader()->setStretchLastSection(true);
    vaSpread1->setColumnWidth(0, 90);
    vaSpread1->setColumnWidth(1, 230);
    DataLoadLbl = make<QLabel>(this, "DataLoadLbl");
    DataLoadLbl->setText(QStringLiteral("데이터 로딩 중 !"));
    DataLoadLbl->setFont(tillFont(16, true));
    DataLoadLbl->setAlignment(Qt::AlignCenter);
    DataLoadLbl->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DataLoadLbl);
    layout->addWidget(vaSpread1, 1);
    resize(460, 520);
    events().onKeyDown(vaSpread1, [this](int key, auto) { return vaSpread1_KeyDown(key); });
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this] { ExtHelpTakeRow(); });
    Form_Load();
}

void ExtHelpFrm::Form_Load()
{
    m_activated = false;
    giExtHelpNo = 0;
    gsExtHelpName.clear();
    if (giGridColor != 0) {
        QPalette palette = vaSpread1->palette();
        palette.setColor(QPalette::Base, bgrColor(quint32(giGridColor)));
        vaSpread1->setPalette(palette);
    }
}

void ExtHelpFrm::Form_Activate()
{
    if (m_activated)
        return;
    // Set before the query, since closing its error message activates this window again.
    m_activated = true;
    ExtHelpQuery();
}

void ExtHelpFrm::ExtHelpQuery()
{
    DataLoadLbl->show();
    setBusyCursor(true);
    // The read that follows blocks the event loop, so the notice has to be painted now or it would
    // not be seen.
    DataLoadLbl->repaint();
    // Emptied before reading, so a failed read leaves no old rows to choose from.
    vaSpread1->setRowCount(0);
    QList<zem::CardCompany> companies;
    if (zem::readCardCompanies(MainCn, companies)) {
        vaSpread1->setRowCount(int(companies.size()));
        for (int row = 0; row < vaSpread1->rowCount(); ++row)
            ExtHelpFillRow(row, companies[row].number, companies[row].name);
    } else {
        messageBox(this, QStringLiteral("* 카드사 목록을 읽지 못했습니다 !"),
            QStringLiteral("오류발생"), QMessageBox::Warning);
    }
    setBusyCursor(false);
    vaSpread1->setFocus();
    // Selecting the first row lets Enter take a company straight away.
    if (vaSpread1->rowCount() > 0)
        vaSpread1->setCurrentCell(0, 0);
    // Hidden last, because vaSpread1_KeyDown() ignores its keys while this label is visible.
    DataLoadLbl->hide();
}

void ExtHelpFrm::ExtHelpFillRow(int row, qint32 number, const QString &name)
{
    auto *numberItem = new QTableWidgetItem(LngToStr(number, 0, 0));
    numberItem->setTextAlignment(Qt::AlignCenter);
    vaSpread1->setItem(row, 0, numberItem);
    vaSpread1->setItem(row, 1, new QTableWidgetItem(name));
}

// Reads the choice back from the cells rather than from the query's list, which is gone by then.
// With no current row nothing changes.
void ExtHelpFrm::ExtHelpTakeRow()
{
    const int row = vaSpread1->currentRow();
    if (row < 0)
        return;
    const auto text = [this, row](int column) {
        const QTableWidgetItem *item = vaSpread1->item(row, column);
        // A cell that was never filled has no item and counts as empty text.
        return item ? item->text() : QString();
    };
    giExtHelpNo = StrToLng(text(0));
    gsExtHelpName = text(1);
    // Number 0 means no choice to the opener, so a row with 0 or without a name does not close the
    // window.
    if (!gsExtHelpName.isEmpty() && giExtHelpNo != 0)
        ExtHelpClose();
}

void ExtHelpFrm::ExtHelpClose()
{
    Unload();
}

// While the list is loading even Escape is passed on unhandled; afterwards true marks the keys
// dealt with here.
bool ExtHelpFrm::vaSpread1_KeyDown(int key)
{
    if (DataLoadLbl->isVisible())
        return false;
    if (key == Qt::Key_Escape) {
        ExtHelpClose();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ExtHelpTakeRow();
        return true;
    }
    return false;
}

// exec() returns once the window has closed, and by then the globals hold the choice.
qint32 openExtHelpFrm(QWidget *parent)
{
    giExtHelpNo = 0;
    ExtHelpFrm window(parent);
    window.exec();
    return giExtHelpNo;
}
