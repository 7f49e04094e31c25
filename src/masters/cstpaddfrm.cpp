/*
 * Credits one finished sale slip to a customer, adding the slip's amount and points to the totals
 * held in gCstCode. The opener must have filled gPanChitCs and gCstCode first, since the window
 * only reads them. On first activation it shows the old, added and new figures and asks
 * PanChitNoCstExists whether the slip may still be credited; only an open slip enables the confirm
 * button. Confirming runs CstPaddApply, which writes the credit, logs it, prints a point slip and
 * closes the window.
 */
#include "masters/cstpaddfrm.h"

#include "app/common/ui.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "records/customers.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "sale/cashreceiptslip.h"
#include "sale/slipchecks.h"
#include "store/pointsposting.h"
#include "store/sliprecords.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zem::ui;

namespace {

// Shared by the check on activation, when the slip could not be read, and by a credit that did not
// go through.
const QString NetworkFailureText = QStringLiteral("* 네트워크 오류발생으로 작업취소 !");

QString amountText(Money value)
{
    return CurFmtInt(value, 1);
}

} // namespace

CstPaddFrm::CstPaddFrm(QWidget *parent)
    : ZemForm("CstPaddFrm", QStringLiteral("고객 점수 추가"), parent)
{
    setFont(tillFont(14));
    auto *grid = new QGridLayout;
    int row = 0;
    // Captures row by reference, so each call lands one line further down. The optional second
    // label goes into column 2; only the cash row uses it, for the cash receipt mark.
    const auto addRow = [&](const QString &caption, const char *name, QLabel **beside = nullptr,
                            const char *besideName = nullptr) {
        auto *value = make<QLabel>(this, name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(200);
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(value, row, 1);
        if (beside != nullptr) {
            *beside = make<QLabel>(this, besideName);
            grid->addWidget(*beside, row, 2);
        }
        ++row;
        return value;
    };
    PanDateLbl = addRow(QStringLiteral("일자"), "PanDateLbl");
    PanChtNoLbl = addRow(QStringLiteral("전표"), "PanChtNoLbl");
    PanHabLbl = addRow(QStringLiteral("판매금액"), "PanHabLbl");
    PanMoneyLbl = addRow(QStringLiteral("(현금)"), "PanMoneyLbl", &PanMoneyBillLbl, "PanMoneyBillLbl");
    PanCardLbl = addRow(QStringLiteral("(카드)"), "PanCardLbl");
    CstYGumLbl = addRow(QStringLiteral("전금액"), "CstYGumLbl");
    CstUpGumLbl = addRow(QStringLiteral("추금액"), "CstUpGumLbl");
    CstNGumLbl = addRow(QStringLiteral("현금액"), "CstNGumLbl");
    CstYPointLbl = addRow(QStringLiteral("전점수"), "CstYPointLbl");
    CstUpPointLbl = addRow(QStringLiteral("추점수"), "CstUpPointLbl");
    CstNPointLbl = addRow(QStringLiteral("현점수"), "CstNPointLbl");

    ZemEnterBtn = make<QPushButton>(this, "ZemEnterBtn");
    ZemEnterBtn->setText(QStringLiteral("확인"));
    ZemExitBtn = make<QPushButton>(this, "ZemExitBtn");
    ZemExitBtn->setText(QStringLiteral("취소"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {ZemEnterBtn, ZemExitBtn}) {
        button->setMinimumSize(140, 60);
        button->setAutoDefault(true);
        buttons->addWidget(button);
        // Both buttons take the same handler, so Escape closes the window whichever of them has
        // the focus; for other keys it returns false.
        events().onKeyDown(button, [this](int key, auto) {
            if (key != Qt::Key_Escape)
                return false;
            Unload();
            return true;
        });
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(520, 560);
    connect(ZemEnterBtn, &QPushButton::clicked, this, &CstPaddFrm::ZemEnterBtn_Click);
    connect(ZemExitBtn, &QPushButton::clicked, this, &CstPaddFrm::Unload);
    // Runs last because it disables and focuses buttons that must exist by then.
    Form_Load();
}

void CstPaddFrm::Form_Load()
{
    m_activated = false;
    m_busy = false;
    // Confirm stays disabled until the slip check in Form_Activate finds the slip open, so nothing
    // can be credited before that.
    ZemEnterBtn->setEnabled(false);
    ZemExitBtn->setFocus();
}

void CstPaddFrm::Form_Activate()
{
    if (m_activated)
        return;
    // Set before the message box below, so that an activation after the box closes returns at once
    // instead of checking the slip and refusing it a second time.
    m_activated = true;
    const ChitHead &slip = gPanChitCs;
    const CstCodeRec &c = gCstCode;
    const Money up = Money::fromInt(slip.CstUp);
    const Money points = Money::fromInt(slip.Chk);
    PanDateLbl->setText(FormatYmd(slip.Date));
    PanChtNoLbl->setText(LngToStr2(slip.ChtNo, 0, 0));
    PanHabLbl->setText(amountText(slip.Hab));
    PanMoneyLbl->setText(amountText(slip.Money));
    PanMoneyBillLbl->setText(slip.MoneyBillNo != 0 ? QStringLiteral("현금영수") : QString());
    PanCardLbl->setText(amountText(slip.Card));
    CstYGumLbl->setText(amountText(c.CcdPanme));
    CstUpGumLbl->setText(amountText(up));
    // The new totals are worked out for display only; nothing is stored here. With 50,000 in
    // CcdPanme and 12,000 in CstUp, the three amount rows show 50,000, 12,000 and 62,000.
    CstNGumLbl->setText(amountText(c.CcdPanme + up));
    CstYPointLbl->setText(amountText(c.CcdJumsu));
    CstUpPointLbl->setText(amountText(points));
    CstNPointLbl->setText(amountText(c.CcdJumsu + points));

    QString refusal;
    // Only Open returns early with the confirm button enabled. The other results pick a refusal
    // text and leave the button disabled, so that cancelling is all the user can do.
    switch (PanChitNoCstExists(slip.Date, slip.ChtNo)) {
    case zem::PointsSlip::Open:
        ZemEnterBtn->setEnabled(true);
        ZemEnterBtn->setFocus();
        return;
    case zem::PointsSlip::NotOnMain:
        refusal = QStringLiteral("* 메인 DB 미전송 전표 - 점수추가불가 !");
        break;
    case zem::PointsSlip::Unread:
        refusal = NetworkFailureText;
        break;
    case zem::PointsSlip::Credited:
        refusal = QStringLiteral("* 이미 고객점수가 반영 된 전표입니다 !");
        break;
    }
    messageBox(this, refusal, QString(), QMessageBox::Critical);
    ZemExitBtn->setFocus();
}

void CstPaddFrm::ZemEnterBtn_Click()
{
    ZemEnterBtn->setEnabled(false);
    CstPaddApply();
    // Still visible means the credit failed and the user may try again; after Unload there is
    // nothing left to enable.
    if (isVisible())
        ZemEnterBtn->setEnabled(true);
}

void CstPaddFrm::CstPaddApply()
{
    // Guards against a second run while a message box or the write is in progress. Each way out
    // clears the flag again, and those that close the window do so before Unload.
    if (m_busy)
        return;
    m_busy = true;
    // A copy, so the write, the log entry and the later steps use the same figures even if
    // gPanChitCs changes meanwhile.
    const ChitHead slip = gPanChitCs;
    if (OnOffLineSel != 1) {
        messageBox(this, QStringLiteral("* 고객점수 추가시 오류발생 [오프라인] !"));
        m_busy = false;
        Unload();
        return;
    }
    // Both must be zero to stop here: a slip with an amount of 12,000 and 0 points is still
    // credited.
    if (slip.CstUp == 0 && slip.Chk == 0) {
        messageBox(this, QStringLiteral("* 고객점수 추가취소 (추가할 점수 없음) !"));
        m_busy = false;
        Unload();
        return;
    }
    setBusyCursor(true);
    // Read before the write, so the printed figures do not depend on what the write does to
    // gCstCode. With 300 points before and 120 added, the slip gets 300, 120 and 420.
    const Money before = gCstCode.CcdJumsu;
    const Money added = Money::fromInt(slip.Chk);
    const Money after = before + added;
    const Money customerNo = gCstCode.CcdNo;
    const QString customerName = gCstCode.CcdName;
    // Checked again at the write: the slip may have been credited since the window opened.
    if (DbCstJumsuAddOnce(slip.Date, slip.ChtNo, gCstCode.CcdKey, slip.CstUp, slip.Chk)) {
        // Logged only after the credit succeeded. The text holds the customer's number and name,
        // then amount and points in brackets, tied to the slip by its date and number.
        PosLogNote(zem::PlgPoints, QStringLiteral("점수추가"),
            QStringLiteral("고객:") + CurToStr(customerNo, 0, 0) + QLatin1Char(':') + customerName
                + QStringLiteral(" (") + LngToStr(slip.CstUp, 0, 0) + QLatin1Char('/')
                + LngToStr(slip.Chk, 0, 0) + QLatin1Char(')'),
            slip.Date, slip.ChtNo, 0, QString());
        PrtPointSlip(before, added, after);
        setBusyCursor(false);
        messageBox(this, QStringLiteral("* 고객점수 추가완료 !"));
        m_busy = false;
        Unload();
        return;
    }
    setBusyCursor(false);
    messageBox(this, NetworkFailureText);
    ZemEnterBtn->setFocus();
    m_busy = false;
}

void ShowCstPaddFrm(QWidget *parent)
{
    CstPaddFrm window(parent);
    window.exec();
}
