/*
 * Builds two short receipts as text in the shared PrtDoc and hands it to PrinterOut. They share
 * one title form and one foot, which names the sale slip and the cashier. The cash-receipt slip is
 * drawn from a money slip record, the points slip from the customer and sale slip globals, so
 * those have to be filled before the call.
 */
#include "sale/cashreceiptslip.h"

#include "foundation/cardnumber.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "records/customers.h"
#include "sale/deliveryslip.h"
#include "sale/printer.h"
#include "sale/slipreload.h"

namespace {

using zem::prtAmount;
using zem::prtLabelLine;
using zem::prtSeparator;

// The slip's title, a leading blank first.
QString slipTitle(const QString &title)
{
    return QStringLiteral(" ") + zem::prtWideText(title) + PrtTitleLine();
}

// The sale slip the document belongs to, between separators, then the cashier.
QString slipFoot(const QString &saleRef, qint32 mode)
{
    return prtSeparator() + QStringLiteral("판 매 전 표 : ") + saleRef + PrtLf + prtSeparator()
        + PrtCashierLine(mode, QString()) + zem::prtCopyEnd();
}

} // namespace

void PrtMoneySlip(const QString &date, qint32 number, qint32 mode)
{
    // The loader goes in as a callback, so a reprint's record is in gPanMoneyCs before the two
    // calls below read it.
    if (!zem::slipPrintAllowed(mode, [&] { return PanMoneyLoadById(date, number, 0); }))
        return;
    zem::refreshSlipCustomer(gPanMoneyCs);
    zem::printMoneySlip(gPanMoneyCs, mode);
}

// Makes no print check of its own: a caller that skips PrtMoneySlip decides for itself whether the
// slip may print.
void zem::printMoneySlip(const PanMoneyCsRec &slip, qint32 mode)
{
    PrtDoc = slipTitle(slip.SaupChk != 0 ? QStringLiteral("(사업자용현금영수증)")
                                         : QStringLiteral("(소비자용현금영수증)"))
        + PrtHeadLines(slip.Date, slip.WrtTime, slip.No) + prtSeparator()
        + prtLabelLine(QStringLiteral("밴 사 제 출 : "), VanName())
        + prtLabelLine(QStringLiteral("단말기 번호 : "), slip.DanNo)
        + prtLabelLine(QStringLiteral("회 원 번 호 : "), maskCardNumber(slip.CardNo))
        + prtLabelLine(QStringLiteral("거 래 일 자 : "), slip.CmitDate)
        + prtLabelLine(QStringLiteral("승 인 번 호 : "), slip.CmitNo)
        + prtLabelLine(QStringLiteral("승 인 금 액 : "), prtAmount(slip.Money))
        + slipFoot(prtSlipRef(slip.ChtDate, slip.Date, slip.ChtNo), mode);
    PrinterOut(PrtDoc);
}

// The three amounts print as passed, so the caller does the sum.
void PrtPointSlip(Money before, Money added, Money now)
{
    if (!zem::printerPrintsDocuments() || SelectPrintOnOff == 1)
        return;
    // A 14-byte label and a name cut to 28 bytes just fill the 42-byte line.
    PrtDoc = slipTitle(QStringLiteral("(고객점수추가영수증)")) + prtSeparator()
        + prtLabelLine(QStringLiteral("고 객 번 호 : "), CurToStr(gCstCode.CcdNo, 0, 0))
        + prtLabelLine(QStringLiteral("고 객 성 명 : "), StrLeftB(gCstCode.CcdName, 28))
        + prtLabelLine(QStringLiteral("이 전 점 수 : "), prtAmount(before))
        + prtLabelLine(QStringLiteral("추 가 점 수 : "), prtAmount(added))
        + prtLabelLine(QStringLiteral("현 재 점 수 : "), prtAmount(now))
        + slipFoot(zem::prtSlipRef(gPanChitCs.Date, gsPanDay, gPanChitCs.ChtNo), 0);
    PrinterOut(PrtDoc);
}
