/*
 * Builds the window the slip lookups share and runs their common paths. The first activation loads
 * the list, and each load fills the grid and m_rows in step, so the active row leads straight to
 * its slip. Grid keys, double clicks and the Enter, F and Del buttons pass m_commandGuard before
 * reaching the derived form's EnterAction or CommandKey. The helpers for goods, delivery and
 * copies set run-state variables, open a window and, where an answer is due, read it from there.
 */
#include "history/sliplookups/sliplookupfrm.h"

#include "app/common/listgrid.h"
#include "app/common/printsufrm.h"
#include "app/common/ui.h"
#include "app/common/yesnofrm.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "history/sliplookups/dlvseltfrm.h"
#include "history/sliplookups/gdslistfrm.h"
#include "history/sliplookups/logic/slipactions.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zem::ui {

namespace {

// Columns (from 1) shown right-aligned: amounts and numbers.
bool isNumberColumn(LookupFamily family, qint32 column)
{
    // The money grid has 19 columns and the others 20, so the positions differ: column 7 is a
    // number here but not in the other families.
    if (family == LookupFamily::Money)
        return QList<qint32>({2, 5, 6, 7, 8, 9, 11, 15, 16}).contains(column);
    return QList<qint32>({2, 5, 6, 8, 9, 11, 12, 16, 17}).contains(column);
}

QPushButton *commandButton(QWidget *parent, const char *name)
{
    auto *button = make<QPushButton>(parent, name);
    button->setMinimumHeight(48);
    // The keys are handled on the grid, so a click must not move the focus away from it; the
    // option buttons follow the same rule.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QRadioButton *option(QWidget *parent, const char *name, const char *caption)
{
    auto *button = make<QRadioButton>(parent, name);
    button->setText(QString::fromUtf8(caption));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

SlipLookupFrm::SlipLookupFrm(
    const char *name, const QString &caption, LookupFamily family, QWidget *parent)
    : ZemListForm(name, caption, Kind::Lookup, parent)
    , m_family(family)
{
    auto *frame2 = make<QGroupBox>(this, "Frame2");
    frame2->setTitle(QStringLiteral("일자(F11)"));
    ZemDate0Opt = option(frame2, "ZemDate0Opt", "당일");
    ZemDate1Opt = option(frame2, "ZemDate1Opt", "전일");
    ZemDate0Opt->setChecked(true);
    auto *dates = new QHBoxLayout(frame2);
    dates->addWidget(ZemDate0Opt);
    dates->addWidget(ZemDate1Opt);
    auto *frame1 = make<QGroupBox>(this, "Frame1");
    frame1->setTitle(QStringLiteral("조건(F12)"));
    ZemSelt0Opt = option(frame1, "ZemSelt0Opt", "정상");
    ZemSelt1Opt = option(frame1, "ZemSelt1Opt", "전체");
    ZemSelt0Opt->setChecked(true);
    auto *selts = new QHBoxLayout(frame1);
    selts->addWidget(ZemSelt0Opt);
    selts->addWidget(ZemSelt1Opt);
    ZemViewBtn = commandButton(this, "ZemViewBtn");
    ZemViewBtn->setText(QStringLiteral("조회 (F8)"));

    ZemEnterBtn = commandButton(this, "ZemEnterBtn");
    ZemF01Btn = commandButton(this, "ZemF01Btn");
    ZemF02Btn = commandButton(this, "ZemF02Btn");
    ZemF03Btn = commandButton(this, "ZemF03Btn");
    ZemF04Btn = commandButton(this, "ZemF04Btn");
    ZemDelBtn = commandButton(this, "ZemDelBtn");
    ZemExitBtn = commandButton(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("닫기"));

    setupGrid(lookupHeaders(family));
    grid()->setColumnWidth(0, 80);
    grid()->setColumnWidth(1, 80);

    auto *top = new QHBoxLayout;
    top->addWidget(frame2);
    top->addWidget(frame1);
    top->addWidget(ZemViewBtn);
    top->addStretch(1);
    for (QPushButton *button : createNavigationButtons())
        top->addWidget(button);
    m_commands = new QHBoxLayout;
    for (QPushButton *button :
        {ZemEnterBtn, ZemF01Btn, ZemF02Btn, ZemF03Btn, ZemF04Btn, ZemDelBtn, ZemExitBtn})
        m_commands->addWidget(button);
    // Set on the window itself, so a derived form can fetch it with layout() and add panels at the
    // bottom, as PanHelpFrm does.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(loadingPanel());
    layout->addWidget(grid(), 1);
    layout->addLayout(m_commands);
    resize(ScreenWidth, ScreenHeight - 60);

    connect(ZemViewBtn, &QPushButton::clicked, this, &SlipLookupFrm::Refresh);
    connect(ZemExitBtn, &QPushButton::clicked, this, &ZemForm::Unload);
    connect(ZemEnterBtn, &QPushButton::clicked, this, [this] {
        // The entry lives until the end of the if, so while EnterAction has another window open,
        // further guarded commands are refused.
        if (const auto entry = m_commandGuard.enter())
            EnterAction();
    });
    connect(grid(), &QTableWidget::cellDoubleClicked, this, [this] {
        if (const auto entry = m_commandGuard.enter(); entry && !isLoading())
            EnterAction();
    });
    for (QPushButton *button : {ZemF01Btn, ZemF02Btn, ZemF03Btn, ZemF04Btn, ZemDelBtn})
        connect(button, &QPushButton::clicked, this, [this, button] {
            if (const auto entry = m_commandGuard.enter())
                CommandButton(button);
        });
    events().onKeyDown(grid(), [this](int key, auto) {
        // A key meanwhile is taken and dropped, as the window is busy.
        const auto entry = m_commandGuard.enter();
        return !entry || vaSpread1_KeyDown(key);
    });
}

void SlipLookupFrm::setCaption(QPushButton *button, const char *caption)
{
    button->setText(QString::fromUtf8(caption));
}

void SlipLookupFrm::CommandButton(QPushButton *button)
{
    if (isLoading())
        return;
    // A click becomes its key, so a derived form writes each command once, in CommandKey. Any
    // button other than F1 to F4 falls through to Delete.
    const int key = button == ZemF01Btn ? Qt::Key_F1
        : button == ZemF02Btn           ? Qt::Key_F2
        : button == ZemF03Btn           ? Qt::Key_F3
        : button == ZemF04Btn           ? Qt::Key_F4
                                        : Qt::Key_Delete;
    CommandKey(key);
}

void SlipLookupFrm::Form_Activate()
{
    // Coming back from a window opened on top activates this one again; only the first activation
    // may load, or the user's place in the list would be lost.
    if (m_activated)
        return;
    // Set before loading, so another activation during the load does not start a second one.
    m_activated = true;
    Refresh();
}

void SlipLookupFrm::Refresh()
{
    LookupQuery query;
    query.family = m_family;
    query.day = lookupDay(ZemDate1Opt->isChecked());
    query.normalOnly = ZemSelt0Opt->isChecked();
    query.extra = extraConditions();
    beginLoad();
    QList<LookupRow> rows;
    const bool read = queryLookup(query, rows);
    m_rows.clear();
    for (const LookupRow &slip : std::as_const(rows)) {
        // Grid row n must stay m_rows[n - 1]. When addRow gives 0 the loop stops, and a slip is
        // kept only once it has its row, so both end at the same length.
        const qint32 row = addRow();
        if (row == 0)
            break;
        fillRow(row, slip);
        m_rows.append(slip);
    }
    // A refused query comes with no rows, so the result is passed on to tell it from a day without
    // slips.
    endLoad(read);
}

void SlipLookupFrm::fillRow(qint32 row, const LookupRow &slip)
{
    for (qint32 column = 1; column <= slip.cells.size(); ++column) {
        if (isNumberColumn(m_family, column))
            setNumberCell(row, column, slip.cells[column - 1]);
        else
            setCell(row, column, slip.cells[column - 1]);
        // The item exists only once the cell has been set, so the colour comes last. Rows and
        // columns count from 1 here and from 0 in Qt: row 1, column 1 is item(0, 0).
        if (slip.textColor)
            grid()->item(int(row - 1), int(column - 1))->setForeground(rgbColor(*slip.textColor));
    }
}

// The pointer is valid until the next Refresh, which clears m_rows, so callers copy the slip
// before opening a window or reloading. With 5 slips, row 3 gives m_rows[2], while row 0 or 6
// gives nullptr.
const LookupRow *SlipLookupFrm::activeSlip() const
{
    const qint32 row = activeRow();
    if (row < 1 || row > m_rows.size())
        return nullptr;
    return &m_rows[row - 1];
}

// Radio buttons under one parent exclude each other, so checking one option unchecks the other,
// and the day and filter groups stay independent in their separate boxes.
void SlipLookupFrm::DateToggle()
{
    (ZemDate0Opt->isChecked() ? ZemDate1Opt : ZemDate0Opt)->setChecked(true);
    Refresh();
}

void SlipLookupFrm::SeltToggle()
{
    (ZemSelt0Opt->isChecked() ? ZemSelt1Opt : ZemSelt0Opt)->setChecked(true);
    Refresh();
}

bool SlipLookupFrm::vaSpread1_KeyDown(int key)
{
    // During a load every key is used up without effect, Escape included, so the window cannot be
    // closed or reloaded halfway through.
    if (isLoading())
        return true;
    switch (key) {
    case Qt::Key_Escape:
        Unload();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EnterAction();
        return true;
    case Qt::Key_F8:
        Refresh();
        return true;
    case Qt::Key_F11:
        DateToggle();
        return true;
    case Qt::Key_F12:
        SeltToggle();
        return true;
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_Delete:
        // The derived form decides whether the key is used up; on false the grid gets it, as it
        // does the arrow keys below.
        return CommandKey(key);
    default:
        return false;
    }
}

// The returned answer has no amounts, so they travel beside it in these variables; the take-slip
// methods call this before closing or selecting a delivery.
void SlipLookupFrm::pickAmounts(const LookupRow &slip)
{
    gcPickGum1 = slip.total;
    gcPickGum2 = slip.card;
    gcPickGum3 = slip.cstKey;
    gcPickGum4 = slip.trsKey;
}

void SlipLookupFrm::showGoods(qint32 kind, const LookupRow &slip)
{
    giPickKind = kind;
    gsPickDate = slip.date;
    giPickChtNo = slip.chtNo;
    // Only kind 5 passes the slip's own POS number; the other kinds get 0.
    giPickPosNo = kind == 5 ? slip.posNo : 0;
    // Greyed while the list is open: they answer no click until it is closed by its own.
    QList<QAbstractButton *> waiting;
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        // Only buttons enabled now are remembered, so one that was already grey stays grey
        // afterwards.
        if (button->isEnabled()) {
            button->setEnabled(false);
            waiting.append(button);
        }
    }
    openGdsListFrm(this);
    for (QAbstractButton *button : std::as_const(waiting))
        button->setEnabled(true);
}

bool SlipLookupFrm::selectDelivery(qint32 kind, const LookupRow &slip)
{
    giPickKind = kind;
    gsPickDate = slip.date;
    giPickChtNo = slip.chtNo;
    // Reset first, so a selection window closed without writing a slip cannot return the 1 of an
    // earlier one.
    giPickOk = 0;
    openDlvSeltFrm(this);
    return giPickOk == 1;
}

qint32 SlipLookupFrm::askCopies(qint32 kind)
{
    // A reference to the variable the copies window answers in: giWatPrintSu for kind 3,
    // giPrtPrintSu for any other. Set to 0 beforehand, it stays 0 if the window gives no number,
    // which PrtHelpPrint takes as no print.
    qint32 &answer = kind == 3 ? giWatPrintSu : giPrtPrintSu;
    answer = 0;
    giPrintSuKind = kind;
    PrintSuFrm window(this);
    window.exec();
    return answer;
}

void SlipLookupFrm::deleteSlip(const LookupRow &slip)
{
    const qint32 yes = askYesNo(this, QStringLiteral("* 선택전표를 삭제할까요 ?"));
    if (yes != 1)
        return;
    setBusyCursor(true);
    const DeleteResult result = deleteLookupSlip(m_family, slip.date, slip.chtNo);
    setBusyCursor(false);
    switch (result) {
    case DeleteResult::Deleted:
        break;
    case DeleteResult::Refused:
        messageBox(this, QStringLiteral("* 대기삭제 금지설정 중 !"));
        // Nothing was changed, so the list is left as it is. The other results go on to Refresh,
        // even a failure, so that the list shows what the database now holds.
        return;
    case DeleteResult::AlreadyGone:
        messageBox(this, QStringLiteral("* 이미 삭제되었거나 없는 전표입니다 !"));
        break;
    case DeleteResult::Failed:
        messageBox(this, QStringLiteral("* 전표 삭제 중 오류발생 !"), {}, QMessageBox::Critical);
        break;
    }
    Refresh();
}

} // namespace zem::ui
