#include "mainwin/sdimainfrm.h"

#include "app/common/datalabel.h"
#include "desktop/keystream.h"
#include "app/common/ui.h"
#include "app/datarecsendfrm.h"
#include "foundation/cardnetworks.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "foundation/timings.h"
#include "foundation/utilities.h"
#include "mainwin/keybuttons.h"
#include "mainwin/salegridwidget.h"
#include "payment/logic/paymentcompletion.h"
#include "records/companies.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "sale/customerdisplay.h"
#include "sale/oldjournals.h"
#include "sale/outbox.h"
#include "sale/salesave.h"
#include "sale/saleslots.h"
#include "session/logon.h"
#include "session/startsend.h"
#include "store/slipreaders.h"
#include "store/sliprecords.h"
#include "van/common/vantranrec.h"
#include "van/fdk/fdklink.h"
#include "van/vanrequest.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace zem::ui;
using namespace mainwin;

namespace {

// Shown where the line's state is while action-log rows wait for the main database.
const QString MainDbBusyText = QStringLiteral("메인 DB 사용중");

const QString RecoveryReadFailedText
    = QStringLiteral("* 중단된 결제 확인 오류발생 - 프로그램을 다시 시작하세요 !");

const char *const KeyButtonCaptions[] = {"F1 상품", "F2 고객", "F3 거래", "F4 배달", "F5 점수",
    "F6 단가", "F7 현금", "F8 돈통", "F9 현삭", "F10 위삭", "F11 수표", "F12 반품", "Pu 영수",
    "Pd 대기", "In 외상", "Del 입금", "Ho 화면", "Ed 전표"};

QString vanSuffix()
{
    const QString name = zem::cardNetwork().displayName();
    return name.isEmpty() ? QString() : QStringLiteral(" - ") + name;
}

} // namespace

SdiMainFrm::SdiMainFrm(QWidget *parent)
    : QMainWindow(parent)
    , m_events(new FormEvents(this))
{
    setObjectName(QStringLiteral("SdiMainFrm"));
    setFont(tillFont());
    buildControls();
    Form_Load();
    zem::setKeptActionRowsHandler([this] { ShowOnOffLine(); });
    zem::ui::setKeyEntry(this, &m_commandGuard, [this] { menuBarLetGo(); });
}

void SdiMainFrm::buildControls()
{
    auto *fileMenu = menuBar()->addMenu(QStringLiteral("파일(&F)"));
    FileMenuExit = fileMenu->addAction(QStringLiteral("끝내기(&X)"));
    FileMenuExit->setObjectName(QStringLiteral("FileMenuExit"));
    connect(FileMenuExit, &QAction::triggered, this, &SdiMainFrm::FileMenuExit_Click);

    ZemMainPnl = make<QWidget>(this, "ZemMainPnl");
    setCentralWidget(ZemMainPnl);

    ZemPosNoTxt = make<QLineEdit>(ZemMainPnl, "ZemPosNoTxt");
    ZemLogIdTxt = make<QLineEdit>(ZemMainPnl, "ZemLogIdTxt");
    ZemLogNameTxt = make<QLineEdit>(ZemMainPnl, "ZemLogNameTxt");
    ZemDateTxt = make<QLineEdit>(ZemMainPnl, "ZemDateTxt");
    ZemYoilTxt = make<QLineEdit>(ZemMainPnl, "ZemYoilTxt");
    ZemTimeTxt = make<QLineEdit>(ZemMainPnl, "ZemTimeTxt");
    for (QLineEdit *box :
        {ZemPosNoTxt, ZemLogIdTxt, ZemLogNameTxt, ZemDateTxt, ZemYoilTxt, ZemTimeTxt}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
    ZemOnOffLbl = make<QLabel>(ZemMainPnl, "ZemOnOffLbl");
    ZemOnOffLbl->setText(QStringLiteral("오프라인"));
    ZemOnOffLbl->setAutoFillBackground(true);
    ZemOnOffLbl->setFont(tillFont(14, true));
    LogOnLbl = make<QLabel>(ZemMainPnl, "LogOnLbl");
    LogOnLbl->setText(QStringLiteral("로그인"));
    ZemBarcodeTxt = make<QLineEdit>(ZemMainPnl, "ZemBarcodeTxt");
    ZemBarcodeTxt->setMinimumHeight(44);
    ZemBarcodeTxt->setFont(tillFont(16, true));
    CdeSeekTxt = make<QLineEdit>(ZemMainPnl, "CdeSeekTxt");
    CdeSeekTxt->hide();
    buildEntryControls();

    vaSpread1 = make<QTableWidget>(ZemMainPnl, "vaSpread1");
    setUpSaleGrid(vaSpread1, tillFont(13));

    auto *keys = new QGridLayout;
    for (int i = 0; i < 18; ++i) {
        m_keyButtons[i] = make<QPushButton>(ZemMainPnl, KeyButtonNames[i]);
        m_keyButtons[i]->setText(QString::fromUtf8(KeyButtonCaptions[i]));
        m_keyButtons[i]->setMinimumHeight(48);
        m_keyButtons[i]->setFocusPolicy(Qt::NoFocus);
        keys->addWidget(m_keyButtons[i], i / 9, i % 9);
    }
    ZemPrintOnBtn = make<QPushButton>(ZemMainPnl, "ZemPrintOnBtn");
    ZemPrintOnBtn->setText(QStringLiteral("영수증"));
    ZemDrawOnBtn = make<QPushButton>(ZemMainPnl, "ZemDrawOnBtn");
    ZemDrawOnBtn->setText(QStringLiteral("돈통"));
    ZemCoinOnBtn = make<QPushButton>(ZemMainPnl, "ZemCoinOnBtn");
    ZemCoinOnBtn->setText(QStringLiteral("동전"));
    ZemSignOnBtn = make<QPushButton>(ZemMainPnl, "ZemSignOnBtn");
    ZemSignOnBtn->setText(QStringLiteral("사인패드"));
    CstInsBtn = make<QPushButton>(ZemMainPnl, "CstInsBtn");
    CstInsBtn->setText(QStringLiteral("CI"));
    CstEdtBtn = make<QPushButton>(ZemMainPnl, "CstEdtBtn");
    CstEdtBtn->setText(QStringLiteral("CE"));
    GdsInsBtn = make<QPushButton>(ZemMainPnl, "GdsInsBtn");
    GdsInsBtn->setText(QStringLiteral("GI"));
    GdsEdtBtn = make<QPushButton>(ZemMainPnl, "GdsEdtBtn");
    GdsEdtBtn->setText(QStringLiteral("GE"));
    auto *tools = new QHBoxLayout;
    for (QPushButton *button : {ZemPrintOnBtn, ZemDrawOnBtn, ZemCoinOnBtn, ZemSignOnBtn, CstInsBtn,
             CstEdtBtn, GdsInsBtn, GdsEdtBtn}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoFillBackground(true);
        button->hide(); // shown by the operator label
        tools->addWidget(button);
    }
    SetFocusBtn = make<QPushButton>(ZemMainPnl, "SetFocusBtn");
    SetFocusBtn->setFixedSize(1, 1);
    SetFocusBtn->setFlat(true);
    tools->addStretch();
    tools->addWidget(SetFocusBtn);

    auto *head = new QHBoxLayout;
    head->addWidget(ZemPosNoTxt);
    head->addWidget(ZemLogIdTxt);
    head->addWidget(ZemLogNameTxt);
    head->addWidget(ZemDateTxt);
    head->addWidget(ZemYoilTxt);
    head->addWidget(ZemTimeTxt);
    head->addWidget(ZemOnOffLbl);
    head->addWidget(LogOnLbl);
    auto *layout = new QVBoxLayout(ZemMainPnl);
    // Narrow edges: the grid's width goes to whole goods names.
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(head);
    layout->addWidget(vaSpread1, 1);
    auto *entries = new QHBoxLayout;
    entries->addWidget(ZemBarcodeTxt, 3);
    entries->addWidget(ZemSuTxt, 1);
    entries->addWidget(ZemDangaTxt, 1);
    entries->addWidget(ZemHabTxt, 1);
    auto *totals = new QHBoxLayout;
    for (QLabel *label :
        {GdsInfoNameLbl, GdsInfoJegoLbl, ZemTotSuLbl, ZemTotHabLbl, ZemRecvLbl, ZemSendLbl})
        totals->addWidget(label, label == GdsInfoNameLbl ? 3 : 1);
    layout->addLayout(totals);
    layout->addLayout(entries);
    layout->addWidget(CdeSeekTxt);
    layout->addLayout(keys);
    layout->addLayout(tools);

    StatusStripFme = new QStatusBar(this);
    StatusStripFme->setObjectName(QStringLiteral("StatusStripFme"));
    // Beside the zone warning the banner gives way, a whole word at a time.
    auto *banner = make<DataLabel>(StatusStripFme, "toolStripStatusLabel");
    banner->setCutAtWords(true);
    toolStripStatusLabel = banner;
    toolStripStatusLabel->setText(QStringLiteral("상태"));
    toolStripStatusLabel1 = make<QLabel>(StatusStripFme, "toolStripStatusLabel1");
    toolStripStatusLabel1->setText(QStringLiteral("0000-00-00"));
    toolStripStatusLabel2 = make<QLabel>(StatusStripFme, "toolStripStatusLabel2");
    toolStripStatusLabel2->setText(QStringLiteral("오전 00:00:00"));
    // Beside the banner when the shop's zone setting is refused or this till's clock runs in
    // another zone; the banner gives way to it rather than the window growing past the screen.
    ZemZoneLbl = make<QLabel>(StatusStripFme, "ZemZoneLbl");
    // It names the setting as stored: no markup.
    ZemZoneLbl->setTextFormat(Qt::PlainText);
    setForeColor(ZemZoneLbl, ColorRed);
    toolStripStatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusStripFme->addWidget(toolStripStatusLabel, 1);
    StatusStripFme->addWidget(ZemZoneLbl);
    ZemZoneLbl->hide();
    StatusStripFme->addPermanentWidget(toolStripStatusLabel1);
    StatusStripFme->addPermanentWidget(toolStripStatusLabel2);
    setStatusBar(StatusStripFme);

    MSComm1 = new QSerialPort(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    connect(MSComm1, &QSerialPort::readyRead, this, &SdiMainFrm::MSComm1_OnComm);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(zem::timings().tickMs);
    connect(Timer1, &QTimer::timeout, this, &SdiMainFrm::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(10);
    connect(Timer2, &QTimer::timeout, this, &SdiMainFrm::Timer2_Timer);

    connect(ZemPrintOnBtn, &QPushButton::clicked, this, &SdiMainFrm::ZemPrintOnBtn_Click);
    connect(ZemDrawOnBtn, &QPushButton::clicked, this, &SdiMainFrm::ZemDrawOnBtn_Click);
    connect(ZemCoinOnBtn, &QPushButton::clicked, this, &SdiMainFrm::ZemCoinOnBtn_Click);
    connect(ZemSignOnBtn, &QPushButton::clicked, this, &SdiMainFrm::ZemSignOnBtn_Click);
    m_events->onGotFocus(vaSpread1, [this] { vaSpread1_GotFocus(); });
    onRowClicked(vaSpread1, SaleRows, [this](int row) { vaSpread1_Click(row + 1); });
    // Keys reaching the focus sink are swallowed.
    m_events->onKeyDown(SetFocusBtn, [](int, auto) { return true; });
    m_events->onKeyPress(SetFocusBtn, [](QChar) { return true; });
    m_events->onClick(LogOnLbl, [this] { LogOnLbl_Click(); });
    buildCstControls();
    menusGiveKeysBack();
    connectKeyButtons();
    resize(ScreenWidth, ScreenHeight);
    // The whole screen with or without a window manager: no title bar pushes it down.
    setWindowState(Qt::WindowFullScreen);
}

void SdiMainFrm::Form_Load()
{
    ActivateState = 0;
    ExitAllowed = 0;
    DataRecSendBusy = 0;
    TickCount = 0;
    ScanBuffer.clear();
    setWindowTitle(QStringLiteral("ZemPos 판매관리") + QStringLiteral(" - IC") + vanSuffix());
    DspBanner = QStringLiteral(" * 든든(III) for POS - ") + zem::ProgramVersionText
        + QStringLiteral(" (240130) ") + QString(45, QLatin1Char(' '))
        + QStringLiteral("판매관리 프로그램");
    ZemZoneLbl->setText(zem::tillZoneNotice());
    ZemZoneLbl->setVisible(!ZemZoneLbl->text().isEmpty());
    // Beside the warning the banner drops its padding, so that more of it stays in sight, and
    // gives way whole words at a time: the version's number never without its word.
    toolStripStatusLabel->setText(ZemZoneLbl->isHidden()
            ? DspBanner
            : DspBanner.simplified().replace(
                QStringLiteral("Ver "), QStringLiteral("Ver") + QChar(QChar::Nbsp)));
    DspDateInit = QStringLiteral("0000-00-00");
    DspTimeInit = QStringLiteral("00:00:00");
    // The date and time of the opening, not the blanks, while the start's windows are up.
    SetToday();
    SetNowTime();
    showClock();
    ZemPosNoTxt->setText(QString::number(giSetPosNo));
    vaSpread1->setRowCount(SaleRows + 1);
    checkoutInit();

    zem::loadDeviceToggles();
    for (zem::Device device : zem::AllDevices)
        deviceButton(device)->setEnabled(zem::deviceConfigured(device));
    PaintDeviceToggles();

    zem::mainWindowLoad();
    // The cashier never types into the grid; its last row carries the totals.
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *totals = new QTableWidgetItem(QStringLiteral("***** 합     계 *****"));
    totals->setForeground(bgrColor(255));
    vaSpread1->setItem(SaleRows, 1, totals);
    for (int i = 0; i < 18; ++i)
        *keySlot(i) = m_keyButtons[i]->text();
    cstPartsLoad();
}

void SdiMainFrm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            Form_Activate();
    });
}

void SdiMainFrm::Form_Activate()
{
    if (ActivateState != 0)
        return;
    ActivateState = 1;
    if (OnOffLineSel == 1) {
        MonthTableSel = RegGetInt(QStringLiteral("ZemMultiTable"), 0);
        PosMultiCardDanSelt = RegGetInt(QStringLiteral("PosMultiCardDanSelt"), 0);
    } else {
        MonthTableSel = 0;
        PosMultiCardDanSelt = 0;
    }
    ShowOnOffLine();
    // Files an earlier version kept beside the local database are moved aside and told.
    (void)zem::keepOldJournals();
    const zem::StartSendReport sendReport;
    if (DataRecSendBusy == 0) {
        DataRecSendBusy = 1;
        giCodeReceiveOnly = 0;
        DataRecSendFrm progress(this);
        progress.exec();
        DataRecSendBusy = 0;
    }
    // The rewrites of stored slips follow the rows the transfer sent.
    (void)zem::sendWaiting();
    sendReport.log();
    zem::mainWindowStartSettings();
    ZemLogIdTxt->setText(LogID);
    ZemLogNameTxt->setText(PcdName);
    DspTitle = zem::displayTitleText();

    if (giSetHandScaner == 0 && !zem::openScanner(*MSComm1, giSetScanPort, gsSetScan)) {
        LastErrMark = QStringLiteral("?");
        messageBox(this,
            QStringLiteral("* 스캐너 포트 오픈에러 발생 (COM") + QString::number(giSetScanPort)
                + QStringLiteral(") !"),
            QString(), QMessageBox::Critical);
    }
    gsPanDay = TodayYmd();
    gsPanTimeNo = NowHms();
    giPanYear = StrToLng(gsPanDay.mid(0, 4));
    giPanMon = StrToLng(gsPanDay.mid(4, 2));
    giPanDay = StrToLng(gsPanDay.mid(6, 2));
    Timer1->start();
    // The first tick (date and clock on the screen) comes at once rather than a second later.
    QTimer::singleShot(0, this, [this] { finishActivation(); });
    Timer2->start();
    DspPayShow = 0;
    SignAsk = 0;
    SignShown = 0;
    giDisplayCstOn = 0;
    DisplayCstStart();
    zem::writeStartLogs();
    // Approvals asked for by a run that stopped before storing the answer.
    const QString unanswered = zem::vanAsksLeftOver();
    if (!unanswered.isEmpty())
        messageBox(this, unanswered, QString(), QMessageBox::Warning);
    // Sales completed by a run that stopped before their receipts: not to be rung up again.
    zem::owedReceiptsAtStart(
        [this](const QString &text) { messageBox(this, text, QString(), QMessageBox::Warning); },
        [this](const QString &question) { return AskYesNo(question) == 1; });
    PlaySoundNo(54);

    PanChitCsClear();
    PanGodsCsClear();
    giSaleRecovered = 0;
    const bool recoveryRead = DbPanChitRead(0, 0, 0, 0) && DbPanGodsRead(0, 0, 0, 0);
    // A payment broken off may wait there: no new sale over it unseen, nor a part of it.
    if (!recoveryRead)
        messageBox(this, RecoveryReadFailedText, QStringLiteral("확인"), QMessageBox::Critical);
    if (!recoveryRead || giPanChitCnt < 1) {
        giveFocus(SetFocusBtn);
        focusGrid();
    } else {
        giSaleRecovered = 1;
        PanCalcResume();
    }
}

void SdiMainFrm::finishActivation()
{
    if (ActivateState == 0)
        Form_Activate();
    if (ActivateState == 1)
        Timer1_Timer();
}

void SdiMainFrm::giveFocus(QWidget *control)
{
    QWidget *before = focusWidget();
    control->setFocus();
    // Without a window manager the window may never be active and gets no focus events:
    // the handlers run all the same, so the box left is cleared as it is with one.
    if (m_events)
        m_events->settle(this, before);
}

void SdiMainFrm::focusGrid()
{
    giveFocus(vaSpread1);
}

void SdiMainFrm::vaSpread1_GotFocus()
{
    cstPartsGridFocus();
    giveFocus(ZemBarcodeTxt);
}

// The line clicked becomes the current one, so the highlight is where F6 and F9 act.
void SdiMainFrm::vaSpread1_Click(int line)
{
    if (ChtLoading() == 1)
        return;
    const auto entry = m_commandGuard.enter();
    if (!entry)
        return;
    m_entry->KeyGoLine(line);
    PanGridDraw();
}

void SdiMainFrm::ShowOnOffLine()
{
    // Until the rows are written: a cashier who sees it knows why a key took a moment.
    if (zem::actionRowsKept()) {
        ZemOnOffLbl->setText(MainDbBusyText);
        setForeColor(ZemOnOffLbl, 255);
        return;
    }
    ZemOnOffLbl->setText(zem::onOffLineText());
    setForeColor(ZemOnOffLbl, OnOffLineSel == 1 ? 0xFF00FF : 0x808080);
}

bool SdiMainFrm::Form_QueryUnload()
{
    if (ExitAllowed != 0)
        return false;
    messageBox(this, QStringLiteral("* 프로그램 종료는 (작업종료(끝내기)로 하세요 !"), QString(),
        QMessageBox::Critical);
    return true;
}

void SdiMainFrm::closeEvent(QCloseEvent *event)
{
    if (Form_QueryUnload())
        event->ignore();
    else
        event->accept();
}

void SdiMainFrm::FileMenuExit_Click()
{
    if (PanLineCount() != 0) {
        messageBox(this, QStringLiteral("* 계산중에는 종료작업이 불가능합니다 !"), QString(),
            QMessageBox::Critical);
        focusGrid();
        return;
    }
    Timer1->stop();
    Timer2->stop();
    giveFocus(SetFocusBtn);
    zem::exitSession(ActivateState == 2);
    zem::FdkExitLink();
    if (giSetHandScaner == 0 && MSComm1->isOpen())
        MSComm1->close();
    ExitAllowed = 1;
    emit endProgram();
}

void SdiMainFrm::LogOnLbl_Click()
{
    const bool show = ZemPrintOnBtn->isHidden();
    for (QPushButton *button : {ZemPrintOnBtn, ZemDrawOnBtn, ZemCoinOnBtn, ZemSignOnBtn, CstInsBtn,
             CstEdtBtn, GdsInsBtn, GdsEdtBtn})
        button->setVisible(show);
}

QPushButton *SdiMainFrm::deviceButton(zem::Device device) const
{
    switch (device) {
    case zem::Device::Print:
        return ZemPrintOnBtn;
    case zem::Device::Draw:
        return ZemDrawOnBtn;
    case zem::Device::Coin:
        return ZemCoinOnBtn;
    case zem::Device::Sign:
        break;
    }
    return ZemSignOnBtn;
}

void SdiMainFrm::PaintDeviceToggles()
{
    for (zem::Device device : zem::AllDevices) {
        QPushButton *button = deviceButton(device);
        const bool on = zem::deviceToggle(device) == 0;
        setBackColor(button, on ? 0xC0FFFF : 0xC0C0C0);
        QFont font = button->font();
        font.setBold(on);
        button->setFont(font);
        button->setCheckable(true);
        button->setChecked(on);
    }
}

void SdiMainFrm::clickDevice(zem::Device device)
{
    zem::toggleDevice(device);
    PaintDeviceToggles();
    focusGrid();
}

void SdiMainFrm::ZemPrintOnBtn_Click()
{
    clickDevice(zem::Device::Print);
}

void SdiMainFrm::ZemDrawOnBtn_Click()
{
    clickDevice(zem::Device::Draw);
}

void SdiMainFrm::ZemCoinOnBtn_Click()
{
    clickDevice(zem::Device::Coin);
}

void SdiMainFrm::ZemSignOnBtn_Click()
{
    clickDevice(zem::Device::Sign);
}

bool SdiMainFrm::checkMainNow()
{
    if (!zem::heartbeat())
        return false;
    ShowOnOffLine();
    PlaySoundNo(17);
    return true;
}

void SdiMainFrm::Timer1_Timer()
{
    (void)checkMainNow();
    (void)zem::writeKeptActionRows();
    // What saves left for the main database goes a few rows a tick, never inside a write.
    if (!zem::mainInTransaction()) {
        (void)zem::sendWaiting(zem::RowsSentInPassing);
        // The record of what reached the main database loses what this till dropped.
        (void)zem::forgetDroppedCopiesAtTick();
    }
    bool entryFocus = false;
    for (int box = 1; box <= 4; ++box)
        entryFocus = entryFocus || giBoxFocus[box] == 1;
    setBackColor(ZemOnOffLbl, entryFocus ? 0xC0E0FF : 0xC0C0C0);
    const zem::ClockTick tick = zem::clockTick();
    showClock();
    if (tick.dateChanged) {
        ZemDateTxt->setText(gsPanDate);
        ZemYoilTxt->setText(gsPanYoil);
        const quint32 colour = gsPanYoil == u"일" ? 255 : gsPanYoil == u"토" ? 0xFF0000 : 0;
        setForeColor(ZemYoilTxt, colour);
    }
    if (tick.timeChanged)
        ZemTimeTxt->setText(gsPanTime.left(5));
    if (TickCount == 0)
        GetSetupPrnCst();
    if (++TickCount > 300)
        TickCount = 0;
    cstPartsTick();
    ActivateState = 2;
}

void SdiMainFrm::showClock()
{
    DspNowDate = gsNowDate;
    toolStripStatusLabel1->setText(DspNowDate);
    DspNowTime = zem::clockText(giNowHour, giNowMin, giNowSec);
    toolStripStatusLabel2->setText(DspNowTime);
}

void SdiMainFrm::Timer2_Timer()
{
    ScanBufferPoll();
}

void SdiMainFrm::MSComm1_OnComm()
{
    if (MSComm1->bytesAvailable() == 0)
        return;
    const QByteArray received = MSComm1->readAll();
    ScanBuffer.append(received);
    // A code arriving while a notice or the merge question is up closes it; the poll then
    // hands the code on once the command that opened the window is over.
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (std::any_of(received.cbegin(), received.cend(), digit))
        zem::ui::closeForScan();
}

void SdiMainFrm::ScanBufferPoll()
{
    if (!ZemMainPnl->isVisible()) {
        ScanBuffer.clear();
        m_scanCodes.clear();
    }
    // Every carriage return ends a code, so two scans read together are both taken.
    m_scanCodes += ScanBuffer.takeCodes();
    // A code reaching a window that a scan opened closes it; codes wait while keys wait, a
    // window is over the entry or a command runs.
    while (!m_scanCodes.isEmpty() && !zem::ui::closeForScan() && zem::ui::takeKeyEntryForCode()) {
        const auto entry = m_commandGuard.enter();
        scanCodeEnter(m_scanCodes.takeFirst());
    }
}

void SdiMainFrm::scanCodeEnter(const QString &code)
{
    const qsizetype n = code.size();
    if (n < 6) {
        PlaySoundNo(30);
        return;
    }
    gsScanCode = code;
    if (zem::scanLengthAccepted(n)) {
        if (giCurBox == 1 && giBoxFocus[1] == 1) {
            ZemBarcodeTxt->setText(code);
            BarcodeEnter();
            return;
        }
        if (giSeekFocus == 1 && giLookupMode >= 4 && giLookupMode <= 9 && (n == 13 || n == 14)) {
            CdeSeekTxt->setText(code);
            SeekPanelSearch();
            return;
        }
    }
    PlaySoundNo(30);
}

void SdiMainFrm::BarcodeEnter()
{
    m_entry->BarcodeEnter(ZemBarcodeTxt->text());
    PanGridDraw();
}
