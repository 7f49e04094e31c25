/*
 * Drives the sales-slip lookup by the mode and kind stored before it opens, which set the title,
 * the Enter caption and whether Enter makes a delivery slip. Enter, F4 and the issue-date panel
 * all end in PanHelpTakeSlip, which copies the active row into the answer variables and closes the
 * window; the print paths set giPanHelpFlag to 1 first. The manual panel bypasses the list and
 * prints by a typed date and number. Focus returning to the grid hides both panels, so the methods
 * end a panel by focusing the grid.
 */
#include "history/sliplookups/panhelpfrm.h"

#include "app/common/ui.h"
#include "foundation/runstate.h"
#include "history/sliplookups/logic/slipactions.h"
#include "sale/slipreload.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace zem::ui;

namespace {


// Tells the user in the title how the list is narrowed; kind 0, used by the reprint, slip-load and
// delivery openings, adds nothing.
const char *kindSuffix(qint32 kind)
{
    switch (kind) {
    case 1:
        return " (+)";
    case 2:
        return " (+,외상,미정산)";
    case 3:
        return " (고객없음)";
    case 4:
        return " (+,현금영수X)";
    case 5:
        return " (+,현금영수O)";
    default:
        return "";
    }
}

const char *enterCaption(qint32 mode)
{
    switch (mode) {
    case 0:
        return "Ent : 영수증";
    case 4:
        return "Ent : 불러오기";
    case 5:
        return "Ent : 반품작업";
    case 6:
        // Mode 6 serves both cash-receipt openings, so the kind has to tell them apart: 5 cancels
        // a receipt, 4 issues one.
        return giPanHelpKind == 5 ? "Ent : 영수취소" : "Ent : 현금영수";
    case 7:
        return "Ent : 입금작업";
    case 8:
        return "Ent : 점수추가";
    case 9:
        return "Ent : 배달출력";
    default:
        return "";
    }
}

QLineEdit *digitBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = make<QLineEdit>(parent, name);
    box->setMaxLength(maxLength);
    box->setFont(tillFont(16, true));
    return box;
}

QPushButton *panelButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = make<QPushButton>(parent, name);
    button->setText(QString::fromUtf8(caption));
    button->setMinimumHeight(44);
    return button;
}

// A caption beside a box, in the form's button look; it has no action.
QPushButton *captionButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = make<QPushButton>(parent, name);
    button->setText(QString::fromUtf8(caption));
    // Without focus, a click on the caption leaves the cursor in the box being typed in.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

PanHelpFrm::PanHelpFrm(QWidget *parent)
    : SlipLookupFrm(
        "PanHelpFrm", QStringLiteral("판매 전표 조회"), zem::LookupFamily::Sale, parent)
{
    setupPanels();
    Form_Load();
}

void PanHelpFrm::setupPanels()
{
    PrtDatePnl = make<QFrame>(this, "PrtDatePnl");
    PrtDatePnl->setFrameShape(QFrame::Box);
    auto *seek = captionButton(PrtDatePnl, "ZemSeek0Btn", "발행일자8");
    PrtDateTxt = digitBox(PrtDatePnl, "PrtDateTxt", 8);
    PrtEnterBtn = panelButton(PrtDatePnl, "PrtEnterBtn", "확인");
    PrtExitBtn = panelButton(PrtDatePnl, "PrtExitBtn", "닫기");
    auto *issue = new QHBoxLayout(PrtDatePnl);
    issue->addWidget(seek);
    issue->addWidget(PrtDateTxt, 1);
    issue->addWidget(PrtEnterBtn);
    issue->addWidget(PrtExitBtn);

    LptChitPnl = make<QFrame>(this, "LptChitPnl");
    LptChitPnl->setFrameShape(QFrame::Box);
    auto *title = make<QLabel>(LptChitPnl, "Label2");
    title->setText(QStringLiteral("전표출력(Main)"));
    auto *dateCaption = captionButton(LptChitPnl, "Command3", "전표일자6");
    LptDateTxt = digitBox(LptChitPnl, "LptDateTxt", 6);
    auto *numberCaption = captionButton(LptChitPnl, "Command4", "전표번호");
    LptChitTxt = digitBox(LptChitPnl, "LptChitTxt", 6);
    LptEnterBtn = panelButton(LptChitPnl, "LptEnterBtn", "확인");
    LptExitBtn = panelButton(LptChitPnl, "LptExitBtn", "닫기");
    auto *manual = new QHBoxLayout(LptChitPnl);
    manual->addWidget(title);
    manual->addWidget(dateCaption);
    manual->addWidget(LptDateTxt, 1);
    manual->addWidget(numberCaption);
    manual->addWidget(LptChitTxt, 1);
    manual->addWidget(LptEnterBtn);
    manual->addWidget(LptExitBtn);

    // The base constructor has already installed this layout, so the panels are appended below its
    // command buttons.
    if (auto *layout = qobject_cast<QVBoxLayout *>(this->layout())) {
        layout->addWidget(PrtDatePnl);
        layout->addWidget(LptChitPnl);
    }
    PrtDatePnl->hide();
    LptChitPnl->hide();

    for (QLineEdit *box : {PrtDateTxt, LptDateTxt, LptChitTxt}) {
        events().onGotFocus(box, [box] { setBackColor(box, ColorLightYellow); });
        events().onLostFocus(box, [box] { setBackColor(box, ColorWhite); });
        // True drops the character: digits and backspace (8) give false and reach the box, a
        // letter gives true.
        events().onKeyPress(box, [](QChar c) {
            return !(c >= u'0' && c <= u'9') && c != QChar(8);
        });
        events().onKeyDown(box, [this, box](int key, auto) { return digitBoxKeyDown(box, key); });
    }
    connect(PrtEnterBtn, &QPushButton::clicked, this, &PanHelpFrm::PrtEnterBtn_Click);
    connect(PrtExitBtn, &QPushButton::clicked, this, &PanHelpFrm::PanHelpIssueDateClose);
    connect(LptEnterBtn, &QPushButton::clicked, this, &PanHelpFrm::LptEnterBtn_Click);
    connect(LptExitBtn, &QPushButton::clicked, this, &PanHelpFrm::PanHelpManualPrintClose);
    for (QPushButton *button : {PrtEnterBtn, PrtExitBtn}) {
        // The window's own key handler sits on the grid, so a focused panel button needs its own
        // Escape; it closes the panel and not the window.
        events().onKeyDown(button, [this](int key, auto) {
            if (key != Qt::Key_Escape)
                return false;
            PanHelpIssueDateClose();
            return true;
        });
    }
    for (QPushButton *button : {LptEnterBtn, LptExitBtn}) {
        events().onKeyDown(button, [this](int key, auto) {
            if (key != Qt::Key_Escape)
                return false;
            PanHelpManualPrintClose();
            return true;
        });
    }
    // Also covers a mouse click into the list and a failed PanHelpTakeSlip, which focuses the grid
    // and thereby closes an open panel.
    events().onGotFocus(grid(), [this] {
        PrtDatePnl->hide();
        LptChitPnl->hide();
    });
}

void PanHelpFrm::Form_Load()
{
    // The answer is emptied before any key can act, so leaving with Escape reports no slip, and an
    // earlier window's giPickOk is not taken for a delivery written here.
    gsPanHelpDate.clear();
    gsPanHelpWhere.clear();
    giPanHelpChtNo = 0;
    giPanHelpFlag = 0;
    giPickOk = 0;
    setWindowTitle(windowTitle() + QString::fromUtf8(kindSuffix(giPanHelpKind)));
    setCaption(ZemEnterBtn, enterCaption(giLookupMode));
    setCaption(ZemF02Btn, "F2 : 상품보기");
    setCaption(ZemF03Btn, "F3 : 출력dt");
    setCaption(ZemF04Btn, "F4 : 영수증");
    // The caption doubles as the switch for manual printing: PanHelpOpenManualPrint compares this
    // very text, so both places must change together.
    if (giLookupMode == 0 && OnOffLineSel == 1)
        setCaption(ZemDelBtn, "F5:출력M");
    // Taken once and returned by extraConditions() at each Refresh, so changing the day or the
    // filter keeps the opening's narrowing.
    m_extra = PanChitWhere();
    m_deliveryMode = giLookupMode == 9;
}

void PanHelpFrm::CommandButton(QPushButton *button)
{
    if (isLoading())
        return;
    // The base would turn this button into the Delete key, which CommandKey ignores here, so the
    // click is sent to manual printing directly.
    if (button == ZemDelBtn)
        PanHelpOpenManualPrint();
    else
        SlipLookupFrm::CommandButton(button);
}

bool PanHelpFrm::CommandKey(int key)
{
    switch (key) {
    // Taken without an action, so the key goes no further.
    case Qt::Key_F1:
        return true;
    case Qt::Key_F2:
        PanHelpShowGoods();
        return true;
    case Qt::Key_F3:
        PanHelpAskIssueDate();
        return true;
    case Qt::Key_F4:
        PanHelpPrint();
        return true;
    case Qt::Key_F5:
        PanHelpOpenManualPrint();
        return true;
    default:
        return false; // Del has no action here
    }
}

void PanHelpFrm::PanHelpTakeSlip(bool deliveryMode)
{
    const zem::LookupRow *slip = activeSlip();
    if (!slip) {
        giPanHelpFlag = 0;
        grid()->setFocus();
        return;
    }
    // A copy, because activeSlip() points into m_rows, which a reload clears, and the delivery
    // selection below opens another window.
    const zem::LookupRow chosen = *slip;
    gsPanHelpDate = chosen.date;
    giPanHelpChtNo = chosen.chtNo;
    pickAmounts(chosen);
    if (!deliveryMode) {
        if (gsPanHelpDate.isEmpty() || giPanHelpChtNo == 0) {
            giPanHelpFlag = 0; // a later Enter is the opening's work, not a reprint
            grid()->setFocus();
            return;
        }
        Unload();
        return;
    }
    const bool written = selectDelivery(1, chosen);
    // A delivery slip is reported through giPickOk, not as a chosen slip, so the date and number
    // are emptied whether or not one was written. Only a written one closes the window; otherwise
    // the user can choose again.
    gsPanHelpDate.clear();
    giPanHelpChtNo = 0;
    if (written) {
        Unload();
        return;
    }
    giPanHelpFlag = 0;
    grid()->setFocus();
}

void PanHelpFrm::PanHelpShowGoods()
{
    if (const zem::LookupRow *slip = activeSlip()) {
        const zem::LookupRow chosen = *slip;
        gcPickGum1 = chosen.total;
        gcPickGum2 = chosen.card;
        showGoods(1, chosen);
    }
    // Looking at the goods chooses nothing: with the answer emptied, closing the window afterwards
    // reports no slip.
    gsPanHelpDate.clear();
    giPanHelpChtNo = 0;
    grid()->setFocus();
}

void PanHelpFrm::PanHelpAskIssueDate()
{
    if (activeRow() < 1)
        return;
    PrtDateTxt->setText(gsPanHelpWhere);
    // The focus goes from one panel to the other without touching the grid, so the grid's focus
    // handler would not hide this one.
    LptChitPnl->hide();
    PrtDatePnl->show();
    PrtDateTxt->setFocus();
}

void PanHelpFrm::PrtEnterBtn_Click()
{
    const QString date = PrtDateTxt->text().trimmed();
    // An unfinished entry is ignored without a message; only eight characters get as far as the
    // date check.
    if (date.size() != 8)
        return;
    if (!zem::isSlipDate(date)) {
        messageBox(this, QStringLiteral("* 발행일자를 확인하십시오 !"));
        PrtDateTxt->setFocus();
        return;
    }
    // The date and flag must be stored before PanHelpTakeSlip, which may close the window; it
    // resets the flag if there is no slip to hand back.
    gsPanHelpWhere = date;
    giPanHelpFlag = 1;
    PanHelpTakeSlip(false);
}

void PanHelpFrm::PanHelpIssueDateClose()
{
    PrtDatePnl->hide();
    grid()->setFocus();
}

void PanHelpFrm::PanHelpPrint()
{
    giPanHelpFlag = 1;
    // False even in delivery-print mode: F4 hands the slip back for printing and skips the
    // delivery selection.
    PanHelpTakeSlip(false);
}

void PanHelpFrm::PanHelpOpenManualPrint()
{
    // F5 leads here in every mode, so the check is needed although the button is captioned only
    // for a mode 0 opening with OnOffLineSel 1.
    if (ZemDelBtn->text() != QStringLiteral("F5:출력M"))
        return;
    LptDateTxt->clear();
    LptChitTxt->clear();
    PrtDatePnl->hide();
    LptChitPnl->show();
    LptDateTxt->setFocus();
}

void PanHelpFrm::LptEnterBtn_Click()
{
    // The guard is shared with the base's commands and held until this method returns, so a second
    // click during printing or a message does nothing.
    const auto entry = m_commandGuard.enter();
    if (!entry)
        return;
    LptExitBtn->setFocus();
    setBusyCursor(true);
    const zem::ManualPrintResult result
        = zem::manualReceiptPrint(LptDateTxt->text(), LptChitTxt->text());
    setBusyCursor(false);
    switch (result) {
    case zem::ManualPrintResult::BadDate:
        messageBox(this, QStringLiteral("* 전표일자를 확인하십시오 !"));
        LptDateTxt->setFocus();
        break;
    case zem::ManualPrintResult::BadNumber:
        messageBox(this, QStringLiteral("* 전표번호를 확인하십시오 !"));
        LptChitTxt->setFocus();
        break;
    // The panel stays open with the entry kept and the focus on the close button, where it was put
    // before printing.
    case zem::ManualPrintResult::NotFound:
        break;
    case zem::ManualPrintResult::Printed:
    case zem::ManualPrintResult::PrintedFromLog:
        PanHelpManualPrintClose();
        break;
    }
}

void PanHelpFrm::PanHelpManualPrintClose()
{
    LptChitPnl->hide();
    grid()->setFocus();
}

// Enter and Down move forward, Up moves back and Escape closes the box's panel. True means the key
// is used up; false leaves it to the box, as for digits and backspace.
bool PanHelpFrm::digitBoxKeyDown(QLineEdit *box, int key)
{
    const bool next = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    if (box == PrtDateTxt) {
        if (key == Qt::Key_Escape)
            PanHelpIssueDateClose();
        else if (next)
            PrtEnterBtn->setFocus();
        else
            return key == Qt::Key_Up;
        return true;
    }
    if (key == Qt::Key_Escape) {
        PanHelpManualPrintClose();
        return true;
    }
    if (key == Qt::Key_Up) {
        LptDateTxt->setFocus();
        return true;
    }
    // From the date to the number, from the number to the confirm button; the cast gives both
    // choices a common pointer type.
    if (next) {
        (box == LptDateTxt ? static_cast<QWidget *>(LptChitTxt) : LptEnterBtn)->setFocus();
        return true;
    }
    return false;
}
