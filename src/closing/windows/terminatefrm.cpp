/*
 * Runs the closing window of the logged-on cashier. The first activation lists the day's closings
 * and recomputes the running totals into the global gTemDataCsWork, from which the labels are
 * filled; settling and storing a float work on that same record and refresh the labels afterwards.
 * Three panels share one layout cell with the list and are toggled by their buttons, and the list
 * hides them when it takes the focus. Settling, reprinting and storing the float hold one
 * CommandGuard, so none of them can start inside another's question or message window.
 */
#include "closing/windows/terminatefrm.h"

#include "app/common/ui.h"
#include "app/common/yesnofrm.h"
#include "closing/logic/closinglists.h"
#include "closing/logic/closingtotals.h"
#include "closing/windows/amountbox.h"
#include "closing/windows/coincountpnl.h"
#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"
#include "records/companies.h"
#include "records/temdata.h"
#include "store/sliprecords.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace zem::ui;

namespace {

// Both tables and the arrays m_prtSetChk and m_prtOptions share one index, so position n must mean
// the same option in all four. Reordering one table alone would tie a caption to another option's
// saved value.
const char *const printOptionNames[9]
    = {"ZemPrtSet1Chk", "ZemPrtSet2Chk", "ZemPrtSet3Chk", "ZemPrtSet4Chk", "ZemPrtSet5Chk",
        "ZemPrtSet6Chk", "ZemPrtSet7Chk", "ZemPrtSet8Chk", "ZemPrtSet9Chk"};
const char *const printOptionCaptions[9] = {"매입처별", "부문#1별", "부문#2별", "부문#3별",
    "반품내역", "카드간단", "카드상세", "젬용", "동전계산"};

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = make<QPushButton>(parent, name);
    b->setText(caption);
    b->setMinimumHeight(48);
    return b;
}

QString amountText(Money value)
{
    return CurFmtInt(value, 0);
}

} // namespace

// Hands the base form the same giTerminateOpen flag that openTerminateFrm passes to openOnce, so
// both work on one open state.
TerminateFrm::TerminateFrm(QWidget *parent)
    : ZemListForm(
        "TerminateFrm", QStringLiteral("마감 정산 작업"), Kind::History, parent, &giTerminateOpen)
{
    Label1 = make<QLabel>(this, "Label1");
    Label1->setText(QStringLiteral("마감 정산 작업"));
    Label1->setFont(tillFont(20, true));
    DTPicker1 = make<QDateEdit>(this, "DTPicker1");
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setMinimumHeight(40);
    ZemViewBtn = button(this, "ZemViewBtn", QStringLiteral("조회하기"));
    ZemDepositBtn = button(this, "ZemDepositBtn", QStringLiteral("정산하기"));
    ZemPrintBtn = button(this, "ZemPrintBtn", QStringLiteral("출력작업"));
    ZemInitGumBtn = button(this, "ZemInitGumBtn", QStringLiteral("초기잔액"));
    ZemCoinBtn = button(this, "ZemCoinBtn", QStringLiteral("동전계산"));
    ZemSetsBtn = button(this, "ZemSetsBtn", QStringLiteral("출력설정"));
    ZemExitBtn = button(this, "ZemExitBtn", QStringLiteral("종료"));
    ZemStDateTimeLbl = valueLabel("ZemStDateTimeLbl");
    ZemNowDateTimeLbl = valueLabel("ZemNowDateTimeLbl");
    ZemPsnNoLbl = valueLabel("ZemPsnNoLbl");
    ZemPsnNameLbl = valueLabel("ZemPsnNameLbl");
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    setupGrid({QStringLiteral("번호"), QStringLiteral("시작시간"), QStringLiteral("종료시간"),
                  QStringLiteral("판매금액"), QStringLiteral("No"), QStringLiteral("사원명"),
                  QStringLiteral("일자"), QStringLiteral("비고")},
        0);
    // The grid counts its columns from 0, while setCell counts from 1: widths 1 and 2 belong to
    // the start and end times, which TerminateListLoad writes as cells 2 and 3.
    grid()->setColumnWidth(1, 170);
    grid()->setColumnWidth(2, 170);

    // The cash calculation of the shift, read down the captions.
    struct Total
    {
        QLabel *TerminateFrm::*label;
        const char *name;
        const char *caption;
    };
    // Each entry names the label member to fill, its object name and its caption. The loop below
    // creates the label, stores it through the member pointer and gives it the next row, so the
    // order here is the order on screen and a label left out would stay an unset pointer.
    const Total totals[] = {
        {&TerminateFrm::ZemInitMoneyLbl, "ZemInitMoneyLbl", "초기잔액="},
        {&TerminateFrm::ZemHabLbl, "ZemHabLbl", "판매금액"},
        {&TerminateFrm::ZemMoneyLbl, "ZemMoneyLbl", "현금판매"},
        {&TerminateFrm::ZemJaSangpumLbl, "ZemJaSangpumLbl", "(-자사상품)"},
        {&TerminateFrm::ZemTaSangpumLbl, "ZemTaSangpumLbl", "(-타사상품)"},
        {&TerminateFrm::ZemCoinAddLbl, "ZemCoinAddLbl", "(+잔돈적립)"},
        {&TerminateFrm::ZemPointSubLbl, "ZemPointSubLbl", "(-고객점수)"},
        {&TerminateFrm::ZemInMoneyLbl, "ZemInMoneyLbl", "(현금금액)+"},
        {&TerminateFrm::ZemCardLbl, "ZemCardLbl", "카드판매"},
        {&TerminateFrm::ZemOisangLbl, "ZemOisangLbl", "외상판매"},
        {&TerminateFrm::ZemCSobiLbl, "ZemCSobiLbl", "사내소비"},
        {&TerminateFrm::ZemOutMoneyLbl, "ZemOutMoneyLbl", "중간입금-"},
        {&TerminateFrm::ZemNowMoneyLbl, "ZemNowMoneyLbl", "현재잔액="},
    };
    auto *totalsLayout = new QGridLayout;
    int row = 0;
    for (const Total &t : totals) {
        this->*t.label = valueLabel(t.name);
        (this->*t.label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (this->*t.label)->setMinimumWidth(150);
        auto *caption = new QLabel(QString::fromUtf8(t.caption), this);
        caption->setFont(tillFont(14));
        totalsLayout->addWidget(caption, row, 0);
        totalsLayout->addWidget(this->*t.label, row++, 1);
    }
    totalsLayout->setRowStretch(row, 1);

    auto *info = new QHBoxLayout;
    // The null caption lets the cashier's name follow the number directly, without a caption of
    // its own.
    const std::pair<const char *, QWidget *> infos[] = {{"이전마감", ZemStDateTimeLbl},
        {"현재시간", ZemNowDateTimeLbl}, {"계 산 원", ZemPsnNoLbl}, {nullptr, ZemPsnNameLbl}};
    for (const auto &[caption, value] : infos) {
        if (caption)
            info->addWidget(new QLabel(QString::fromUtf8(caption), this));
        info->addWidget(value);
    }
    info->addStretch(1);

    // The three panels lie over the list; the list taking the focus hides them.
    auto *listArea = new QGridLayout;
    listArea->addWidget(grid(), 0, 0);
    listArea->addWidget(loadingPanel(), 0, 0, Qt::AlignCenter);
    // Built before Form_Load runs, which already loads the counts into the cash-count panel.
    ZemInitPnl = buildFloatPanel();
    ZemPrtSetPnl = buildPrintPanel();
    ZemCoinSetPnl = buildCoinPanel();
    // Hidden explicitly, because a child that is merely not shown yet would appear together with
    // the window. The toggle buttons ask isHidden for the same state.
    for (QFrame *panel : {ZemInitPnl, ZemPrtSetPnl, ZemCoinSetPnl}) {
        panel->setFrameShape(QFrame::Box);
        panel->setAutoFillBackground(true);
        listArea->addWidget(panel, 0, 0, Qt::AlignCenter);
        panel->hide();
    }

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(DTPicker1);
    dateRow->addWidget(ZemViewBtn);
    dateRow->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addLayout(dateRow);
    right->addLayout(listArea, 1);
    auto *middle = new QHBoxLayout;
    middle->addLayout(totalsLayout);
    middle->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b :
        {ZemDepositBtn, ZemPrintBtn, ZemInitGumBtn, ZemCoinBtn, ZemSetsBtn, ZemExitBtn})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(info);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    fillWorkArea(this);

    connect(ZemViewBtn, &QPushButton::clicked, this, &TerminateFrm::ZemViewBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &TerminateFrm::ZemExitBtn_Click);
    connect(ZemDepositBtn, &QPushButton::clicked, this, &TerminateFrm::ZemDepositBtn_Click);
    connect(ZemPrintBtn, &QPushButton::clicked, this, &TerminateFrm::ZemPrintBtn_Click);
    connect(ZemInitGumBtn, &QPushButton::clicked, this, &TerminateFrm::ZemInitGumBtn_Click);
    connect(ZemCoinBtn, &QPushButton::clicked, this, &TerminateFrm::ZemCoinBtn_Click);
    connect(ZemSetsBtn, &QPushButton::clicked, this, &TerminateFrm::ZemSetsBtn_Click);
    connect(Timer1, &QTimer::timeout, this, &TerminateFrm::Timer1_Timer);
    events().onGotFocus(grid(), [this] { vaSpread1_GotFocus(); });
    // Needs all widgets and panels in place. The list and the totals are left to Form_Activate.
    Form_Load();
}

QLabel *TerminateFrm::valueLabel(const char *name)
{
    auto *label = make<QLabel>(this, name);
    label->setFont(tillFont(14, true));
    return label;
}

// Builds the float panel: a focusless heading, the amount box and two buttons. The box hands its
// text over only when it is left, as the amount box of the deposit window does.
QFrame *TerminateFrm::buildFloatPanel()
{
    auto *panel = make<QFrame>(this, "ZemInitPnl");
    auto *heading = button(panel, "ZemInitBtn", QStringLiteral("초기잔액"));
    heading->setFocusPolicy(Qt::NoFocus);
    ZemInitTxt = make<QLineEdit>(panel, "ZemInitTxt");
    ZemInitTxt->setAlignment(Qt::AlignRight);
    ZemInitTxt->setFont(tillFont(16, true));
    ZemInitEnterBtn = button(panel, "ZemInitEnterBtn", QStringLiteral("확인"));
    ZemInitExitBtn = button(panel, "ZemInitExitBtn", QStringLiteral("닫기"));
    auto *layout = new QHBoxLayout(panel);
    layout->addWidget(heading);
    layout->addWidget(ZemInitTxt);
    layout->addWidget(ZemInitEnterBtn);
    layout->addWidget(ZemInitExitBtn);

    events().onGotFocus(ZemInitTxt, [this] { setBackColor(ZemInitTxt, ColorLightYellow); });
    events().onLostFocus(ZemInitTxt, [this] { ZemInitTxt_LostFocus(); });
    events().onKeyPress(ZemInitTxt, [this](QChar c) { return ZemInitTxt_KeyPress(c); });
    events().onKeyDown(ZemInitTxt, [this](int key, auto) { return ZemInitTxt_KeyDown(key); });
    // Esc on either button closes just the panel. Without this handler the key would travel up to
    // keyPressEvent, which leaves the whole window.
    for (QPushButton *b : {ZemInitEnterBtn, ZemInitExitBtn})
        events().onKeyDown(b, [this](int key, auto) {
            if (key != Qt::Key_Escape)
                return false;
            TerminateFloatHide();
            return true;
        });
    connect(ZemInitEnterBtn, &QPushButton::clicked, this, &TerminateFrm::ZemInitEnterBtn_Click);
    connect(ZemInitExitBtn, &QPushButton::clicked, this, &TerminateFrm::TerminateFloatHide);
    return panel;
}

QFrame *TerminateFrm::buildPrintPanel()
{
    auto *panel = make<QFrame>(this, "ZemPrtSetPnl");
    auto *layout = new QGridLayout(panel);
    // Fills three rows of three: option 7, counted from 0, lands in row 2, column 1. Row 3 is left
    // for the two buttons.
    for (int n = 0; n < 9; ++n) {
        m_prtSetChk[n] = make<QCheckBox>(panel, printOptionNames[n]);
        m_prtSetChk[n]->setText(QString::fromUtf8(printOptionCaptions[n]));
        m_prtSetChk[n]->setMinimumHeight(36);
        layout->addWidget(m_prtSetChk[n], n / 3, n % 3);
    }
    ZemPrtEntBtn = button(panel, "ZemPrtEntBtn", QStringLiteral("확인"));
    ZemPrtExitBtn = button(panel, "ZemPrtExitBtn", QStringLiteral("닫기"));
    layout->addWidget(ZemPrtEntBtn, 3, 1);
    layout->addWidget(ZemPrtExitBtn, 3, 2);
    connect(ZemPrtEntBtn, &QPushButton::clicked, this, &TerminateFrm::ZemPrtEntBtn_Click);
    // Closing reads nothing from the boxes. Ticks that were not confirmed are dropped, since the
    // next opening sets the boxes from m_prtOptions again.
    connect(ZemPrtExitBtn, &QPushButton::clicked, panel, &QWidget::hide);
    return panel;
}

QFrame *TerminateFrm::buildCoinPanel()
{
    auto *panel = make<QFrame>(this, "ZemCoinSetPnl");
    // The callback reads ZemCoinExitBtn when it is called, not here, so the button may be created
    // on the next line. The true makes this panel keep its counts in the settings.
    m_coinCount = new CoinCountPnl(panel, events(), true, [this] { ZemCoinExitBtn->setFocus(); });
    ZemCoinExitBtn = button(panel, "ZemCoinExitBtn", QStringLiteral("닫기"));
    ZemCoinClsBtn = button(panel, "ZemCoinClsBtn", QStringLiteral("C"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ZemCoinClsBtn);
    buttons->addWidget(ZemCoinExitBtn);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(m_coinCount);
    layout->addLayout(buttons);
    // CoinCountPnl hands out only its first box, so this one is looked up by object name. Renaming
    // it there would make findChild return null and break the tab chain.
    setTabOrder(m_coinCount->findChild<QLineEdit *>(QStringLiteral("Zem10Txt")), ZemCoinExitBtn);
    setTabOrder(ZemCoinExitBtn, ZemCoinClsBtn);
    connect(ZemCoinExitBtn, &QPushButton::clicked, panel, &QWidget::hide);
    connect(ZemCoinClsBtn, &QPushButton::clicked, this, &TerminateFrm::ZemCoinClsBtn_Click);
    return panel;
}

void TerminateFrm::Form_Load()
{
    // Reset so that the next activation loads the list and the totals and starts the clock.
    m_activated = false;
    SetDtpValue(DTPicker1, qint16(giPanYear), qint16(giPanMon), qint16(giPanDay));
    // The record is global and may still hold someone from an earlier read. Wiped first, a failed
    // read cannot show another person's number and name as the cashier's.
    gPsnCode = {};
    // Only the labels: not read, they stay empty.
    (void)LoadPsnCode(LogPsnKey, 0);
    ZemPsnNoLbl->setText(LngToStr2(gPsnCode.PcdNo, 0, 0));
    ZemPsnNameLbl->setText(StrTrim(gPsnCode.PcdName));
    m_prtOptions = TerminatePrtOptLoad();
    // The order matters: CoinCountCalc works from the boxes and stores what it finds, so
    // calculating before loading would write empty counts over the saved ones.
    m_coinCount->CoinCountLoad();
    m_coinCount->CoinCountCalc();
}

// Activation also happens each time a question or message window closes over this one. The flag
// limits the loading to the first time, so such a return neither reloads the list nor moves the
// selected row.
void TerminateFrm::Form_Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    TerminateListRefresh();
    TerminateRecompute();
    Timer1->start();
}

void TerminateFrm::ZemViewBtn_Click()
{
    TerminateListRefresh();
}

void TerminateFrm::ZemExitBtn_Click()
{
    Unload();
}

void TerminateFrm::keyPressEvent(QKeyEvent *event)
{
    // Esc leaves the window as "종료" does; the panels' boxes take their own Esc first.
    if (event->key() == Qt::Key_Escape) {
        ZemExitBtn_Click();
        return;
    }
    ZemListForm::keyPressEvent(event);
}

// Runs however the list gets the focus, by a click or by setFocus, so a command that ends by
// focusing the grid also puts away an open panel.
void TerminateFrm::vaSpread1_GotFocus()
{
    ZemInitPnl->hide();
    ZemCoinSetPnl->hide();
    ZemPrtSetPnl->hide();
}

// Shows the program's own date and time strings rather than asking the system clock. The label
// stays empty until the first tick, one second after the timer starts.
void TerminateFrm::Timer1_Timer()
{
    ZemNowDateTimeLbl->setText(gsPanDate + " " + gsPanTime);
}

// Copies the picked day into the members that TerminateListLoad reads, so the list has to be
// loaded through here after the date changes. It ends on the last row with the focus in the grid,
// which gives the print button a row to work on when there are closings.
void TerminateFrm::TerminateListRefresh()
{
    const QDate day = DTPicker1->date();
    m_year = day.year();
    m_month = day.month();
    m_day = day.day();
    m_date = MakeYmd(m_year, m_month, m_day);
    TerminateListLoad();
    goLastRow();
    grid()->setFocus();
}

void TerminateFrm::TerminateListLoad()
{
    beginLoad();
    QList<zem::ClosingListRow> rows;
    bool ok = zem::readDayClosings(LogPsnKey, m_year, m_month, m_day, rows);
    for (const zem::ClosingListRow &closing : std::as_const(rows)) {
        const qint32 row = addRow();
        // Row 0 means no row could be added: loading stops, the rows so far stay, and endLoad
        // learns that the list is incomplete.
        if (row == 0) {
            ok = false;
            break;
        }
        // Cells 1 and 7 are more than display: ZemPrintBtn_Click reads the number and the date
        // back from them to find the closing. Moving either column means changing that handler
        // too.
        setCell(row, 1, LngToStr2(closing.chtNo, 0, 0));
        setCell(row, 2, FormatYmd(closing.startDate) + " " + FormatHms(closing.startTime));
        setCell(row, 3, FormatYmd(closing.wrtDate) + " " + FormatHms(closing.wrtTime));
        setNumberCell(row, 4, amountText(closing.total));
        setCell(row, 5, LngToStr2(closing.staffNo, 0, 0));
        setCell(row, 6, closing.staffName);
        setCell(row, 7, FormatYmd(closing.date));
        setCell(row, 8, QString());
    }
    endLoad(ok);
}

// The leading :: calls the free function of the same name, which brings gTemDataCsWork up to date;
// without it this method would call itself without end. The labels are filled only after that
// call.
void TerminateFrm::TerminateRecompute()
{
    setBusyCursor(true);
    ::TerminateRecompute();
    const TemDataRec &r = gTemDataCsWork;
    ZemStDateTimeLbl->setText(FormatYmd(r.TemStDate) + " " + FormatHms(r.TemStTime));
    TerminateTotalsShow();
    TerminateCashNowShow();
    setBusyCursor(false);
}

// Only copies sums from gTemDataCsWork to the labels, so it is right only after a recompute.
void TerminateFrm::TerminateTotalsShow()
{
    const TemDataRec &r = gTemDataCsWork;
    ZemHabLbl->setText(amountText(r.TemHab));
    ZemMoneyLbl->setText(amountText(r.TemMoney));
    ZemJaSangpumLbl->setText(amountText(r.TemJaSangpum));
    ZemTaSangpumLbl->setText(amountText(r.TemTaSangpum));
    ZemCoinAddLbl->setText(amountText(r.TemCoin));
    ZemPointSubLbl->setText(amountText(r.TemPoint));
    ZemCardLbl->setText(amountText(r.TemCard));
    ZemOisangLbl->setText(amountText(r.TemOisang));
    ZemCSobiLbl->setText(amountText(r.TemCSobi));
}

// Works out the cash figures from the record and then shows them. Kept apart from the sales totals
// so that a new float can refresh these four labels without recomputing the whole shift.
void TerminateFrm::TerminateCashNowShow()
{
    TerminateCashNowCalc();
    const TemDataRec &r = gTemDataCsWork;
    ZemInitMoneyLbl->setText(amountText(r.TemMnyInitGum));
    ZemInMoneyLbl->setText(amountText(r.TemMnyInGum));
    ZemOutMoneyLbl->setText(amountText(r.TemMnyDpsGum));
    ZemNowMoneyLbl->setText(amountText(r.TemMnyNowGum));
}

qint32 TerminateFrm::TerminateAskYesNo(const QString &question)
{
    return askYesNo(this, question);
}

void TerminateFrm::ZemDepositBtn_Click()
{
    // The guard is held until the method returns, on every path, and covers the question and
    // message windows, whose event loops could otherwise start another command.
    const auto entry = m_commandGuard.enter();
    if (!entry)
        return;
    ZemDepositBtn->setEnabled(false);
    const QString noSales = QStringLiteral("* 판매내역이 없습니다 !");
    // Refused only when no slip is counted: a shift of slips totalling 0 still closes.
    if (gTemDataCsWork.TemCnt == 0) {
        messageBox(this, noSales);
    } else if (TerminateAskYesNo(QStringLiteral("* 마감정산을 할까요 ?")) == 1) {
        setBusyCursor(true);
        // Painted at once, because the settlement starts before control returns to the event loop
        // and the button would go on looking enabled meanwhile.
        ZemDepositBtn->repaint();
        // NoSales can still come back although the count above was not 0, so it gets the same
        // message as the check before the question.
        const SettleResult result = TerminateSettle();
        setBusyCursor(false);
        if (result == SettleResult::NoSales)
            messageBox(this, noSales);
        else if (result == SettleResult::Failed)
            messageBox(this,
                zem::withLocalWriteFault(
                    QStringLiteral("* 마감정산을 저장하지 못했습니다 - 다시 정산하세요 !")));
        // Done after every outcome, a failure included, so that the list and the totals show what
        // is really stored. A declined question skips it, as nothing has changed.
        TerminateListRefresh();
        TerminateRecompute();
    }
    grid()->setFocus();
    ZemDepositBtn->setEnabled(true);
}

void TerminateFrm::ZemPrintBtn_Click()
{
    const auto entry = m_commandGuard.enter();
    if (!entry)
        return;
    // Row numbers start at 1, so anything lower means that no closing is selected, as on a day
    // without closings, and the command ends without asking.
    const qint32 row = activeRow();
    if (row < 1)
        return;
    if (TerminateAskYesNo(QStringLiteral("* 마감정산을 출력할까요 ?")) != 1)
        return;
    // The closing is identified by what the row shows. The dashes are taken out of the date cell,
    // turning ten characters into the plain eight digits that TerminateReprint is given.
    const qint32 number = StrToLng2(cellText(row, 1));
    const QString date = StrTrim(cellText(row, 7)).remove(u'-');
    // A closing that is no longer stored prints nothing and is not logged.
    TerminateReprint(date, number);
}

// Toggles the panel. Each opening starts from an empty box and a zero amount, so a figure typed
// earlier and not confirmed cannot be stored by pressing the button straight away.
void TerminateFrm::ZemInitGumBtn_Click()
{
    if (!ZemInitPnl->isHidden()) {
        TerminateFloatHide();
        return;
    }
    m_floatTyped = Money();
    ZemInitTxt->clear();
    ZemInitPnl->show();
    ZemInitPnl->raise();
    ZemInitTxt->setFocus();
}

bool TerminateFrm::ZemInitTxt_KeyPress(QChar character)
{
    return amountBoxKeyPress(ZemInitTxt, character);
}

// Enter only moves to the confirm button; leaving the box is what sets m_floatTyped. Esc is
// reported as handled so that it closes the panel and not the window.
bool TerminateFrm::ZemInitTxt_KeyDown(int key)
{
    if (key == Qt::Key_Escape) {
        TerminateFloatHide();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ZemInitEnterBtn->setFocus();
        return true;
    }
    return false;
}

void TerminateFrm::ZemInitTxt_LostFocus()
{
    m_floatTyped = amountBoxLeft(ZemInitTxt);
}

// Works with m_floatTyped, which the box has filled on losing the focus to this button.
void TerminateFrm::ZemInitEnterBtn_Click()
{
    const auto entry = m_commandGuard.enter();
    if (!entry)
        return;
    ZemInitEnterBtn->setEnabled(false);
    // A false result has two meanings, told apart by the amount. Above zero it means that the
    // float could not be saved, so a message appears and the panel stays. At zero or below, as
    // after an empty box, there was nothing to keep, and the panel closes without a message or a
    // change to the labels.
    if (TerminateFloatStore(m_floatTyped)) {
        TerminateCashNowShow();
    } else if (m_floatTyped > Money()) {
        // Not kept: the panel stays with the amount for another try.
        messageBox(this, SettingsSaveFailedText, QStringLiteral("오류발생"));
        // This path returns early, so the button has to be enabled here as well, or the next try
        // could not be confirmed.
        ZemInitEnterBtn->setEnabled(true);
        return;
    }
    TerminateFloatHide();
    ZemInitEnterBtn->setEnabled(true);
}

// The focus goes to the list, since the control that had it may have just been hidden with the
// panel. That also hides the other two panels.
void TerminateFrm::TerminateFloatHide()
{
    ZemInitPnl->hide();
    grid()->setFocus();
}

void TerminateFrm::ZemSetsBtn_Click()
{
    if (!ZemPrtSetPnl->isHidden()) {
        ZemPrtSetPnl->hide();
        return;
    }
    // The boxes are set from the options in memory at each opening, whatever was ticked before.
    // Only the value 1 counts as on.
    for (int n = 0; n < 9; ++n)
        m_prtSetChk[n]->setChecked(m_prtOptions[n] == 1);
    ZemPrtSetPnl->show();
    ZemPrtSetPnl->raise();
}

// Turns the ticks into 1 and 0 and saves all nine together. If saving fails the panel stays open
// with the ticks as they are, ready to be confirmed again.
void TerminateFrm::ZemPrtEntBtn_Click()
{
    for (int n = 0; n < 9; ++n)
        m_prtOptions[n] = m_prtSetChk[n]->isChecked() ? 1 : 0;
    if (!TerminatePrtOptSave(m_prtOptions)) {
        messageBox(this, SettingsSaveFailedText, QStringLiteral("오류발생"));
        return;
    }
    ZemPrtSetPnl->hide();
}

// Unlike the float panel this one is not emptied on opening: the counts stay as they were loaded
// or last typed.
void TerminateFrm::ZemCoinBtn_Click()
{
    if (!ZemCoinSetPnl->isHidden()) {
        ZemCoinSetPnl->hide();
        return;
    }
    ZemCoinSetPnl->show();
    ZemCoinSetPnl->raise();
    m_coinCount->firstBox()->setFocus();
}

void TerminateFrm::ZemCoinClsBtn_Click()
{
    // Clearing also recomputes, and as this panel keeps its counts, the stored ones are replaced
    // by empty ones too.
    m_coinCount->clear();
    m_coinCount->firstBox()->setFocus();
}

void openTerminateFrm(QWidget *parent)
{
    openOnce<TerminateFrm>(giTerminateOpen, parent);
}
