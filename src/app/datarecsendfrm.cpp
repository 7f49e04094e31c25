#include "app/datarecsendfrm.h"

#include "desktop/keystream.h"
#include "app/common/ui.h"
#include "foundation/answerwatch.h"
#include "foundation/connections.h"
#include "foundation/hangul.h"
#include "foundation/lunar.h"
#include "foundation/runstate.h"
#include "records/transfer.h"
#include "schema/createtables.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace zem::ui;

DataRecSendFrm::DataRecSendFrm(QWidget *parent)
    : ZemForm("DataRecSendFrm", QStringLiteral("데이터 송수신"), parent)
{
    ZemMessageLbl = make<QLabel>(this, "ZemMessageLbl");
    ZemMessageLbl->setText(QStringLiteral("준비작업"));
    ZemMessageLbl->setFont(tillFont(16, true));
    ZemMessageLbl->setAlignment(Qt::AlignCenter);
    TblNameLbl = make<QLabel>(this, "TblNameLbl");
    TblNameLbl->setAlignment(Qt::AlignCenter);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ZemMessageLbl);
    layout->addWidget(TblNameLbl);
    resize(420, 160);
    connect(Timer1, &QTimer::timeout, this, &DataRecSendFrm::Timer1_Timer);
    // It takes no keys: those typed meanwhile are for the window after it.
    keysPassOver(this);
    Form_Load();
}

DataRecSendFrm::~DataRecSendFrm()
{
    zem::transferProgress = {};
}

void DataRecSendFrm::Form_Load()
{
    m_activated = 0;
    gsDataRecTable.clear();
}

void DataRecSendFrm::Timer1_Timer()
{
    TblNameLbl->setText(gsDataRecTable);
}

void DataRecSendFrm::showStep(const QString &text)
{
    ZemMessageLbl->setText(text);
    ZemMessageLbl->repaint();
}

void DataRecSendFrm::Form_Activate()
{
    if (m_activated != 0)
        return;
    m_activated = 1;
    Timer1->start();
    setBusyCursor(true);
    // The copy holds the event loop: each step is painted as it starts.
    zem::transferProgress.showStep = [this](const QString &text) { showStep(text); };
    zem::transferProgress.showTable = [this](const QString &table) {
        TblNameLbl->setText(table);
        TblNameLbl->repaint();
    };
    bool transferred = true;
    // The send and the copy wait on a main server that may be slow with other checkouts.
    const zem::LongAnswers longTransfer(MainCn);
    if (giCodeReceiveOnly == 0) {
        showStep(QStringLiteral("테이블 생성 중 !"));
        // The transfer runs either way; a table not made is told as a failed transfer.
        const bool tablesMade = DbCreateTables() == 0;
        transferred = zem::runTransfer() && tablesMade;
        showStep(QStringLiteral("한글 코드 작업 !"));
        KscHexTableLoad();
        KscJamoTableLoad();
        showStep(QStringLiteral("일자 계산 작업 !"));
        giDateTxtRead = 0;
        giDateTxtCount = 0;
        LoadDateTable();
    } else {
        transferred = zem::runTransfer();
    }
    zem::transferProgress = {};
    setBusyCursor(false);
    Timer1->stop();
    // The copies would pass for current: the cashier learns they are not.
    if (!transferred)
        messageBox(this, QStringLiteral("* 자료 송수신 오류발생 - 다시 작업하세요 !"),
            QStringLiteral("오류발생"), QMessageBox::Critical);
    Unload();
}
