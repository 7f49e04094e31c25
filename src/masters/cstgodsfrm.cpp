/*
 * Lists a customer's slips and goods up to a chosen day, and prints or exports that list. The
 * window keeps a customer of its own in the m_cst fields: Form_Activate takes it from gCstCode
 * once, and loadCustomer borrows gCstCode to read another and then gives it back. ZemViewBtn_Click
 * fills vaSpread1 for that customer. Receipt, Excel and report commands read the grid's cells and
 * not the database rows, so they work on what was last listed, even after another customer has
 * been chosen.
 */
#include "masters/cstgodsfrm.h"

#include "app/common/fileopener.h"
#include "app/common/listgrid.h"
#include "app/common/openers.h"
#include "app/common/ui.h"
#include "app/common/wholetext.h"
#include "app/common/windowcaption.h"
#include "app/common/yesnofrm.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"
#include "records/customers.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "sale/export/extexcel.h"
#include "sale/export/extprint.h"
#include "sale/receipt.h"
#include "sale/slipreload.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace zem::ui;

CstGodsFrm::CstGodsFrm(QWidget *parent)
    : ZemForm("CstGodsFrm", QStringLiteral("고객 상세 조회"), parent)
{
    setFont(tillFont(12));
    ZemCstNoTxt = make<QLineEdit>(this, "ZemCstNoTxt");
    ZemCstNameTxt = make<QLineEdit>(this, "ZemCstNameTxt");
    ZemCstCompTxt = make<QLineEdit>(this, "ZemCstCompTxt");
    for (QLineEdit *display : {ZemCstNameTxt, ZemCstCompTxt}) {
        display->setReadOnly(true);
        display->setFocusPolicy(Qt::NoFocus);
        keepBoxTextWhole(display);
    }
    ZemCstHelpBtn = make<QPushButton>(this, "ZemCstHelpBtn");
    ZemCstHelpBtn->setText(QStringLiteral("고객"));
    ZemCstHelpBtn->setMinimumHeight(48);
    // F1 in the number box is its key; the focus stays where the cashier works.
    ZemCstHelpBtn->setFocusPolicy(Qt::NoFocus);
    DTPicker0 = make<QDateEdit>(this, "DTPicker0");
    DTPicker1 = make<QDateEdit>(this, "DTPicker1");
    for (QDateEdit *picker : {DTPicker0, DTPicker1}) {
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setCalendarPopup(true);
    }
    // The start date cannot be picked, because DTPicker1_Change derives it from the end date.
    DTPicker0->setEnabled(false);
    const auto button = [this](const char *name, const char *caption) {
        auto *b = make<QPushButton>(this, name);
        b->setText(QString::fromUtf8(caption));
        b->setMinimumHeight(48);
        b->setAutoDefault(true);
        return b;
    };
    ZemViewBtn = button("ZemViewBtn", "조회하기");
    ZemExitBtn = button("ZemExitBtn", "종료");
    ZemPrintBtn = button("ZemPrintBtn", "출력M");
    ZemHomeBtn = button("ZemHomeBtn", "처음");
    ZemPgUpBtn = button("ZemPgUpBtn", "PgUp");
    ZemUpBtn = button("ZemUpBtn", "위로");
    ZemDnBtn = button("ZemDnBtn", "아래");
    ZemPgDnBtn = button("ZemPgDnBtn", "PgDn");
    ZemEndBtn = button("ZemEndBtn", "끝");
    XlsViewBtn = button("XlsViewBtn", "XLSv");
    XlsEditBtn = button("XlsEditBtn", "XLSe");
    PrtViewBtn = button("PrtViewBtn", "PRTv");
    PrtWriteBtn = button("PrtWriteBtn", "PRTw");
    PrtDlgCmd = button("PrtDlgCmd", "프린터");
    vaSpread1 = make<QTableWidget>(this, "vaSpread1");
    // The read-only list of the lookup windows.
    setupDisplayGrid(vaSpread1, 28);
    fixListRows(vaSpread1);
    DataLoadLbl = make<QLabel>(this, "DataLoadLbl");
    DataLoadLbl->setText(QStringLiteral("데이터 로딩 중 !"));
    DataLoadLbl->setAlignment(Qt::AlignCenter);
    DataLoadLbl->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(ZemCstHelpBtn);
    top->addWidget(ZemCstNoTxt);
    top->addWidget(ZemCstNameTxt, 1);
    top->addWidget(ZemCstCompTxt, 1);
    top->addWidget(DTPicker0);
    top->addWidget(new QLabel(QStringLiteral("~"), this));
    top->addWidget(DTPicker1);
    top->addWidget(ZemViewBtn);
    top->addWidget(ZemExitBtn);
    auto *bottom = new QHBoxLayout;
    for (QPushButton *b : {ZemPrintBtn, ZemHomeBtn, ZemPgUpBtn, ZemUpBtn, ZemDnBtn, ZemPgDnBtn,
             ZemEndBtn, XlsViewBtn, XlsEditBtn, PrtViewBtn, PrtWriteBtn, PrtDlgCmd}) {
        // Twelve buttons share the till's width: narrower than the style's least width.
        b->setMinimumWidth(64);
        bottom->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DataLoadLbl);
    layout->addWidget(vaSpread1, 1);
    layout->addLayout(bottom);
    fillWorkArea(this);

    // Headings, filled cells and the exported grid all take their columns from cstGodsColumns,
    // which keeps their order the same.
    const QList<zem::ExtGridColumn> columns = zem::masters::cstGodsColumns();
    vaSpread1->setColumnCount(int(columns.size()));
    QStringList titles;
    for (const zem::ExtGridColumn &column : columns)
        titles << column.title;
    vaSpread1->setHorizontalHeaderLabels(titles);

    connect(DTPicker1, &QDateEdit::dateChanged, this, &CstGodsFrm::DTPicker1_Change);
    events().onGotFocus(ZemCstNoTxt, [this] { ZemCstNoTxt_GotFocus(); });
    events().onLostFocus(ZemCstNoTxt, [this] { ZemCstNoTxt_LostFocus(); });
    events().onKeyPress(ZemCstNoTxt, [this](QChar c) { return ZemCstNoTxt_KeyPress(c); });
    events().onKeyDown(ZemCstNoTxt, [this](int key, auto) { return ZemCstNoTxt_KeyDown(key); });
    connect(ZemCstHelpBtn, &QPushButton::clicked, this, &CstGodsFrm::ZemCstHelpBtn_Click);
    connect(ZemViewBtn, &QPushButton::clicked, this, &CstGodsFrm::ZemViewBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &CstGodsFrm::Unload);
    connect(ZemPrintBtn, &QPushButton::clicked, this, &CstGodsFrm::ZemPrintBtn_Click);
    connect(XlsViewBtn, &QPushButton::clicked, this, &CstGodsFrm::XlsViewBtn_Click);
    connect(XlsEditBtn, &QPushButton::clicked, this, &CstGodsFrm::XlsEditBtn_Click);
    connect(PrtViewBtn, &QPushButton::clicked, this, &CstGodsFrm::PrtViewBtn_Click);
    connect(PrtWriteBtn, &QPushButton::clicked, this, &CstGodsFrm::PrtWriteBtn_Click);
    connect(PrtDlgCmd, &QPushButton::clicked, this, &CstGodsFrm::PrtDlgCmd_Click);
    // Each button gives a rule from the current row to the new one, with rows counted from 1 and
    // last the row count. The rules clamp at both ends: PgUp from row 20 gives 20 - 24 = -4 and so
    // row 1, PgDn from row 90 of 100 gives 114 and so row 100.
    const auto nav = [this](QPushButton *b, std::function<qint32(qint32 row, qint32 last)> to) {
        connect(b, &QPushButton::clicked, this, [this, to] {
            const qint32 last = vaSpread1->rowCount();
            if (last == 0)
                return;
            // Without a current row activeRow() is 0 and counts as row 1, so the down button then
            // goes to row 2 if there is one.
            moveTo(to(qMax(activeRow(), 1), last));
        });
    };
    nav(ZemHomeBtn, [](qint32, qint32) { return 1; });
    nav(ZemPgUpBtn, [](qint32 row, qint32) { return qMax(row - 24, 1); });
    nav(ZemUpBtn, [](qint32 row, qint32) { return qMax(row - 1, 1); });
    nav(ZemDnBtn, [](qint32 row, qint32 last) { return qMin(row + 1, last); });
    nav(ZemPgDnBtn, [](qint32 row, qint32 last) { return qMin(row + 24, last); });
    nav(ZemEndBtn, [](qint32, qint32 last) { return last; });
    // Comes last, since it sets dates and colours on widgets that must already exist and be
    // connected.
    Form_Load();
}

void CstGodsFrm::Form_Load()
{
    // Stays 1 until Form_Unload sets it back to 0.
    giCstGodsOpen = 1;
    m_activated = false;
    // A sales day that is not a valid yyyyMMdd date gives an invalid QDate, and today is used in
    // its place.
    const QDate panDay = QDate::fromString(gsPanDay, QStringLiteral("yyyyMMdd"));
    DTPicker1->setDate(panDay.isValid() ? panDay : QDate::currentDate());
    // Called directly as well, because dateChanged is not sent when the date set equals the one
    // already there.
    DTPicker1_Change();
    QPalette palette = vaSpread1->palette();
    palette.setColor(QPalette::Base, bgrColor(quint32(giGridColor)));
    vaSpread1->setPalette(palette);
}

void CstGodsFrm::Form_Unload()
{
    giCstGodsOpen = 0;
}

void CstGodsFrm::Form_Activate()
{
    // A window is activated again each time a dialog above it closes. Without this check the
    // sale's customer would then replace the one looked up in the meantime.
    if (m_activated)
        return;
    m_activated = true;
    m_cstKey = gCstCode.CcdKey;
    m_cstNo = gCstCode.CcdNo;
    m_cstName = gCstCode.CcdName;
    m_cstComp = gCstCode.CcdEmail;
    // The grid first: leaving the number box puts back what it held when it got the focus.
    vaSpread1->setFocus();
    showCustomer();
}

void CstGodsFrm::DTPicker1_Change()
{
    const QDate end = DTPicker1->date();
    // An end date of 2024-03-17 gives a start of 2024-03-01.
    DTPicker0->setDate(QDate(end.year(), end.month(), 1));
}

void CstGodsFrm::ZemCstNoTxt_GotFocus()
{
    // Kept so that ZemCstNoTxt_LostFocus can put the number back when the box is left without
    // Enter.
    m_noAtFocus = StrSqlSafe(ZemCstNoTxt->text()).trimmed();
    m_enterPressed = false;
    setBackColor(ZemCstNoTxt, ColorLightYellow);
}

// True refuses the character. Only 0 to 9 and backspace (8) pass; the test against 128 is needed
// because isDigit() also accepts the digits of other scripts.
bool CstGodsFrm::ZemCstNoTxt_KeyPress(QChar character)
{
    return !(character.isDigit() && character.unicode() < 128) && character != QChar(8);
}

bool CstGodsFrm::ZemCstNoTxt_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The flag must be set before the focus moves: setFocus() leads to ZemCstNoTxt_LostFocus,
        // which reads it to tell Enter from any other way of leaving. Escape moves the focus
        // without the flag, so the old number comes back.
        m_enterPressed = true;
        vaSpread1->setFocus();
        return true;
    case Qt::Key_Escape:
        vaSpread1->setFocus();
        return true;
    case Qt::Key_F10:
        return true;
    case Qt::Key_F1:
        ZemCstHelpBtn_Click();
        return true;
    default:
        return false;
    }
}

// Decides what leaving the box means. After Enter the typed number is looked up, with a zero key
// beside it; after anything else the number held at the start is restored. The flag is cleared so
// that one Enter counts for one lookup.
void CstGodsFrm::ZemCstNoTxt_LostFocus()
{
    setBackColor(ZemCstNoTxt, ColorWhite);
    if (!m_enterPressed) {
        ZemCstNoTxt->setText(m_noAtFocus);
        return;
    }
    m_enterPressed = false;
    loadCustomer(Money(), StrToCur(ZemCstNoTxt->text()));
}

void CstGodsFrm::ZemCstHelpBtn_Click()
{
    // Out of the number box first: what it holds without Enter is put back before the
    // chosen customer is shown there.
    vaSpread1->setFocus();
    // The guard's entry lasts to the end of this block; when it is refused, the lookup is skipped
    // and only the focus is set.
    if (const auto entry = m_commandGuard.enter()) {
        // Cleared first, so that a key still zero after the lookup window closes means no customer
        // was chosen and the shown one stays.
        gcCstHelpKey = Money();
        gsCstHelpWhere = {};
        zem::windowOpeners().CstHelpFrm(this);
        if (!gcCstHelpKey.isZero())
            loadCustomer(gcCstHelpKey, Money());
    }
    vaSpread1->setFocus();
}

// Finds a customer by key or by number, the caller passing a zero Money for the one it does not
// have. LoadCstCode works on the global gCstCode, which is why the sale's customer is set aside
// and put back around it.
void CstGodsFrm::loadCustomer(Money key, Money no)
{
    // Another customer is only looked at: the sale's customer stays as it was.
    gCstCodeSave = gCstCode;
    // Emptied before the read, so that the sale's customer is not taken for the one looked up when
    // nothing is found.
    ClearCstCode();
    // Only looked at: not read, the window shows no customer.
    (void)LoadCstCode(key, no);
    // These copies must be taken before gCstCode is restored below, or the window would show the
    // sale's customer again.
    m_cstKey = gCstCode.CcdKey;
    m_cstNo = gCstCode.CcdNo;
    m_cstName = gCstCode.CcdName;
    m_cstComp = gCstCode.CcdEmail;
    gCstCode = gCstCodeSave;
    showCustomer();
}

void CstGodsFrm::showCustomer()
{
    ZemCstNoTxt->setText(CurToStr(m_cstNo, 1, 0));
    // The start of a long name, as the cashier reads it.
    ZemCstNameTxt->setText(m_cstName);
    ZemCstNameTxt->setCursorPosition(0);
    ZemCstCompTxt->setText(m_cstComp);
    ZemCstCompTxt->setCursorPosition(0);
}

void CstGodsFrm::ZemViewBtn_Click()
{
    if (OnOffLineSel != 1) {
        messageBox(this, QStringLiteral("* 고객전표조회는 온라인에서만 가능합니다 !"));
        vaSpread1->setFocus();
        return;
    }
    // A zero key means no customer is loaded, so the cashier is sent to the number box instead of
    // getting a list.
    if (m_cstKey.isZero()) {
        ZemCstNoTxt->setFocus();
        return;
    }
    const QDate end = DTPicker1->date();
    DataLoadLbl->show();
    setBusyCursor(true);
    // Draws the label at once. The load below keeps the event loop from running, so an ordinary
    // update would only come after the label is hidden again.
    DataLoadLbl->repaint();
    QList<zem::masters::CstGodsRow> rows;
    // A list that cannot be read is shown empty, as one without slips.
    if (!zem::masters::loadCstGods(m_cstKey, end.year(), end.month(), end.day(), &rows))
        rows.clear();
    const QList<zem::ExtGridColumn> columns = zem::masters::cstGodsColumns();
    // Going through zero rows drops the old items and the current row before the new count is set.
    vaSpread1->setRowCount(0);
    vaSpread1->setRowCount(int(rows.size()));
    const QColor slipBack(152, 252, 152);
    const QColor scaleText(32, 178, 170);
    for (int r = 0; r < rows.size(); ++r) {
        const zem::masters::CstGodsRow &row = rows[r];
        for (int c = 0; c < columns.size(); ++c) {
            // value(c) gives an empty text when a row has fewer cells than there are columns. The
            // table owns the item once setItem has taken it.
            auto *item = new QTableWidgetItem(row.cells.value(c));
            item->setTextAlignment(columns[c].alignment | Qt::AlignVCenter);
            // A slip row is coloured in every column; in the other rows only column 3 is coloured,
            // and only for a scale barcode.
            if (row.slip) {
                item->setBackground(slipBack);
                item->setForeground(QColor(Qt::red));
            } else if (c == 3 && row.scaleBarcode) {
                item->setForeground(scaleText);
            }
            vaSpread1->setItem(r, c, item);
        }
    }
    widenColumnsToTexts(vaSpread1);
    DataLoadLbl->hide();
    setBusyCursor(false);
    vaSpread1->setFocus();
}

qint32 CstGodsFrm::activeRow() const
{
    // Qt counts rows from 0 and gives -1 for none, so this gives 1 for the first row and 0 for no
    // row. moveTo takes the same count and subtracts the 1 again.
    return vaSpread1->currentRow() + 1;
}

void CstGodsFrm::moveTo(qint32 row)
{
    vaSpread1->setCurrentCell(row - 1, 0);
    vaSpread1->setFocus();
}

void CstGodsFrm::ZemPrintBtn_Click()
{
    // Held until the method returns, so that a second command under the same guard cannot start
    // while the question or the printing is going on.
    const auto entry = m_commandGuard.enter();
    if (!entry)
        return;
    if (OnOffLineSel != 1) {
        messageBox(this, QStringLiteral("* 고객전표출력은 온라인에서만 가능합니다 !"));
    } else if (activeRow() >= 1) {
        const qint32 r = activeRow() - 1;
        const QString date = vaSpread1->item(r, 0) ? vaSpread1->item(r, 0)->text().trimmed()
                                                   : QString();
        // A missing cell or a text that is not a number gives 0, which the test below takes as no
        // slip.
        const qint32 number = vaSpread1->item(r, 1) ? vaSpread1->item(r, 1)->text().toInt() : 0;
        // The tests run from left to right: the question is asked only once the slip has been
        // loaded and the till is still online after that load.
        if (!date.isEmpty() && number != 0 && PanChitLoadById(date, number, 1) != 0
            && OnOffLineSel == 1 && askYesNo(this, QStringLiteral("* 영수증M을 출력할까요 ?")) == 1) {
            setBusyCursor(true);
            PrtReceipt(date, number, 2);
            PosLogNote(zem::PlgPrint, QStringLiteral("영수증출력M"),
                QStringLiteral("전표번호:") + date + QLatin1Char('-') + LngToStr(number, 0, 0),
                QString(), 0, 0, QString());
            setBusyCursor(false);
        }
    }
    vaSpread1->setFocus();
}

// Copies the table as texts. A cell without an item becomes an empty text, so each row keeps one
// entry per column and nothing shifts to the left.
zem::ExtGrid CstGodsFrm::grid() const
{
    zem::ExtGrid g;
    g.columns = zem::masters::cstGodsColumns();
    for (int r = 0; r < vaSpread1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < vaSpread1->columnCount(); ++c)
            cells << (vaSpread1->item(r, c) ? vaSpread1->item(r, c)->text() : QString());
        g.rows.append(cells);
    }
    return g;
}

void CstGodsFrm::exportXls(qint32 mode)
{
    LastErrMark.clear();
    setBusyCursor(true);
    // Date and time in the name keep exports made at different moments in separate files.
    const QString path = zem::exportFilePath(
        QStringLiteral("CstGods_%1_%2.xlsx").arg(TodayYmd(), NowHms()));
    // An empty path stops the test before ExtExcelExport is called, and counts as a failed export.
    const bool written = !path.isEmpty() && ExtExcelExport(grid(), mode, path);
    setBusyCursor(false);
    if (!written) {
        LastErrMark = QStringLiteral("?");
        messageBox(this, QStringLiteral("* 엑셀조회 오류 발생 [") + LastErrMark + QStringLiteral("] !"));
        return;
    }
    // Opened where the desktop has a program for it; otherwise the cashier learns where it is.
    openFileOrSayWhere(this, path,
        QStringLiteral("* 엑셀 파일을 열 프로그램이 없어 저장만 했습니다 !"),
        QStringLiteral("* 엑셀 파일을 저장했습니다 !"));
}

void CstGodsFrm::XlsViewBtn_Click()
{
    exportXls(0);
}

void CstGodsFrm::XlsEditBtn_Click()
{
    exportXls(1);
}

// Prints or previews the listed rows. Mode 1 comes from the view button and 0 from the print
// button, the reverse of what the two Excel buttons pass to exportXls, so the modes must not be
// swapped between the two.
void CstGodsFrm::printReport(qint32 mode)
{
    // An empty list, or one whose first cell is blank, ends here without a message.
    if (vaSpread1->rowCount() < 1 || vaSpread1->item(0, 0) == nullptr
        || vaSpread1->item(0, 0)->text().isEmpty())
        return;
    // ExtPrintCstGods has no argument for the customer; number and name are set in these globals
    // before the call.
    gcExtPrtCstNo = m_cstNo;
    gsExtPrtCstName = m_cstName;
    const zem::ReportPrint printed
        = ExtPrintCstGods(grid(), mode, [this](const QList<zem::ReportPage> &pages) {
              // The preview opens through the program's table of openers; when no opener is
              // installed there, the pages are not shown.
              if (const auto &preview = zem::windowOpeners().PrnViewFrm)
                  preview(this, pages);
          });
    if (printed == zem::ReportPrint::NoPrinter)
        messageBox(this, QStringLiteral("* 연결된 프린터가 없어 인쇄하지 못했습니다 !"));
    else if (printed == zem::ReportPrint::NotStarted)
        messageBox(this, QStringLiteral("* 프린터를 시작할 수 없어 인쇄하지 못했습니다 !"));
}

void CstGodsFrm::PrtViewBtn_Click()
{
    printReport(1);
}

void CstGodsFrm::PrtWriteBtn_Click()
{
    printReport(0);
}

void CstGodsFrm::PrtDlgCmd_Click()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDlg"));
    dialog.setWindowTitle(PrtDlgCmd->text());
    // Qt's own dialog: without a window manager nothing else shows what it is.
    showCaptionInside(&dialog);
    dialog.exec();
}

void ShowCstGodsFrm(QWidget *parent)
{
    // The window lives on the stack: exec() returns when it is closed, and it is destroyed as the
    // function ends.
    CstGodsFrm window(parent);
    window.exec();
}
