#include "closing/windows/depositfrm.h"

#include "app/common/passwordfrm.h"
#include "app/common/ui.h"
#include "closing/logic/deposit.h"
#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"
#include "records/recordsql.h"
#include "store/storequery.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace zem::ui;

DepositFrm::DepositFrm(QWidget *parent)
    : ZemForm("DepositFrm", QStringLiteral("중간입금"), parent)
{
    ZemSeek0Btn = make<QPushButton>(this, "ZemSeek0Btn");
    ZemSeek0Btn->setText(QStringLiteral("중간입금"));
    ZemSeek0Btn->setFocusPolicy(Qt::NoFocus);
    ZemTextTxt = make<QLineEdit>(this, "ZemTextTxt");
    ZemTextTxt->setAlignment(Qt::AlignRight);
    ZemTextTxt->setFont(tillFont(16, true));
    ZemEnterBtn = make<QPushButton>(this, "ZemEnterBtn");
    ZemEnterBtn->setText(QStringLiteral("확인"));
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("취소"));
    vaSpread1 = make<QTableWidget>(this, "vaSpread1");
    vaSpread1->setColumnCount(7);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("번호"), QStringLiteral("중간입금"),
        QStringLiteral("일자"), QStringLiteral("시간"), QStringLiteral("No"),
        QStringLiteral("사원명"), QStringLiteral("비고")});
    DataLoadLbl = make<QLabel>(this, "DataLoadLbl");
    DataLoadLbl->setText(QStringLiteral("데이터 로딩 중 !"));
    DataLoadLbl->hide();

    auto *entry = new QHBoxLayout;
    entry->addWidget(ZemSeek0Btn);
    entry->addWidget(ZemTextTxt, 1);
    entry->addWidget(ZemEnterBtn);
    entry->addWidget(ZemExitBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(DataLoadLbl);
    layout->addWidget(vaSpread1, 1);
    resize(760, 480);
    setTabOrder(ZemTextTxt, ZemEnterBtn);
    setTabOrder(ZemEnterBtn, ZemExitBtn);
    setTabOrder(ZemExitBtn, vaSpread1);

    connect(ZemEnterBtn, &QPushButton::clicked, this, &DepositFrm::ZemEnterBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &DepositFrm::ZemExitBtn_Click);
    events().onKeyDown(ZemEnterBtn, [this](int key, auto) { return ZemEnterBtn_KeyDown(key); });
    events().onKeyDown(ZemExitBtn, [this](int key, auto) { return ZemExitBtn_KeyDown(key); });
    events().onKeyDown(vaSpread1, [this](int key, auto) { return vaSpread1_KeyDown(key); });
    events().onKeyDown(ZemTextTxt, [this](int key, auto) { return ZemTextTxt_KeyDown(key); });
    events().onKeyPress(ZemTextTxt, [this](QChar c) { return ZemTextTxt_KeyPress(c); });
    Form_Load();
}

void DepositFrm::Form_Load()
{
    m_busy = false;
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vaSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vaSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    vaSpread1->verticalHeader()->hide();
    if (giGridColor != 0)
        setBackColor(vaSpread1, quint32(giGridColor));
    m_password = zem::depositPassword();
    DepositListRefresh();
}

bool DepositFrm::ZemTextTxt_KeyPress(QChar c)
{
    return !(c.isDigit() && c.unicode() < 128) && c != u'-' && c != QChar(8);
}

bool DepositFrm::ZemTextTxt_KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ZemEnterBtn_Click();
        return true;
    }
    return ZemExitBtn_KeyDown(key);
}

void DepositFrm::ZemEnterBtn_Click()
{
    if (m_busy)
        return;
    m_busy = true;
    ZemEnterBtn->setEnabled(false);
    const Money amount = StrToCur(StrTrim(ZemTextTxt->text()));
    QString typed;
    if (amount != Money() && !m_password.isEmpty())
        typed = askPassword(this);
    switch (zem::saveDeposit(amount, m_password, typed)) {
    case zem::DepositResult::WrongPassword:
        messageBox(this, QStringLiteral("* 중간입금용 비밀번호가 틀립니다 !"));
        break;
    case zem::DepositResult::Failed:
        messageBox(this, QStringLiteral("* 중간입금을 저장하지 못했습니다 !"));
        break;
    case zem::DepositResult::Stored:
        DepositListRefresh();
        ZemTextTxt->clear();
        break;
    case zem::DepositResult::Nothing:
        break;
    }
    ZemExitBtn->setFocus();
    ZemEnterBtn->setEnabled(true);
    m_busy = false;
}

void DepositFrm::ZemExitBtn_Click()
{
    Unload();
}

bool DepositFrm::ZemEnterBtn_KeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    Unload();
    return true;
}

bool DepositFrm::ZemExitBtn_KeyDown(int key)
{
    return ZemEnterBtn_KeyDown(key);
}

bool DepositFrm::vaSpread1_KeyDown(int key)
{
    return !DataLoadLbl->isVisible() && ZemEnterBtn_KeyDown(key);
}

void DepositFrm::DepositListRefresh()
{
    DepositListLoad();
    if (vaSpread1->rowCount() > 0)
        vaSpread1->setCurrentCell(vaSpread1->rowCount() - 1, 0);
    ZemTextTxt->setFocus();
}

void DepositFrm::DepositListLoad()
{
    DataLoadLbl->show();
    setBusyCursor(true);
    yield();
    vaSpread1->setRowCount(0);
    qint32 count = 0;
    zem::readRows(PosCn,
        " Select  A.TmdChtNo, A.TmdGum, A.TmdWrtDate, A.TmdWrtTime, B.PcdNo, B.PcdName "
        " From    TemDepsCs A Left Outer Join PsnCode B On A.TmdPsnKey=B.PcdKey "
        " Where   A.TmdPsnKey=? And A.TmdSss3=0 "
        " Order by A.TmdYear, A.TmdMon, A.TmdDay, A.TmdChtNo ",
        {zem::moneyParameter(LogPsnKey)}, count, [this](const QSqlQuery &row) {
            const int r = vaSpread1->rowCount();
            vaSpread1->insertRow(r);
            const QString cells[] = {QString::number(VarToLng2(row.value(0))),
                CurFmtInt(VarToCur(row.value(1)), 0), FormatYmd(VarToStr(row.value(2))),
                FormatHms(VarToStr(row.value(3))), QString::number(VarToLng2(row.value(4))),
                StrTrim(VarToStr(row.value(5))), QString()};
            for (int c = 0; c < 7; ++c)
                vaSpread1->setItem(r, c, new QTableWidgetItem(cells[c]));
            return true;
        });
    DataLoadLbl->hide();
    setBusyCursor(false);
    yield();
}

void openDeposit(QWidget *parent)
{
    static bool busy = false;
    if (busy)
        return;
    busy = true;
    yield();
    DepositFrm window(parent);
    window.exec();
    busy = false;
}
