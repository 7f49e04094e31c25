#include "sale/heldprint.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "sale/chitbuild.h"
#include "sale/deliveryslip.h"
#include "sale/printer.h"
#include "sale/slipid.h"
#include "sale/slipreload.h"

namespace {

struct Totals
{
    Money quantity;
    Money amount;
    Money taxable;
    Money taxFree;
    Money zeroRated;
};

QString goodsLines(const ChitLines &lines, Totals &totals)
{
    QString text;
    PrtLineNo = 0;
    for (qint32 slot = 1; slot <= ChitLineSlots; ++slot) {
        const ChitLine &line = lines[slot];
        if (line.GdsKey.isZero())
            continue;
        ++PrtLineNo;
        text += PrtGoodsLine(PrtLineNo, line.Tax, line.ZTax, line.GdsCstNot, line.GdsName,
            line.GdsKyg, line.GdsBarcode, line.Su, line.Danga, line.Hab);
        totals.quantity += line.Su;
        totals.amount += line.Hab;
        if (line.Tax == 0)
            totals.taxable += line.Hab;
        else if (line.ZTax != 0)
            totals.zeroRated += line.Hab;
        else
            totals.taxFree += line.Hab;
    }
    return text;
}

// The legend of the marks of the goods lines.
QString markLegend()
{
    return QStringLiteral("상품명 앞 *표시는 면세 상품임. x표시 영세.") + PrtLf
        + QStringLiteral("상품명 앞 @표시는 고객점수 제외 상품임.") + PrtLf;
}

QString footerMessages()
{
    QString text;
    for (const QString *message :
        {&PosPrnMsg1, &PosPrnMsg2, &PosPrnMsg3, &PosPrnMsg4, &PosPrnMsg5}) {
        if (!message->isEmpty())
            text += *message + PrtLf;
    }
    return text;
}

using Reload = qint32 (*)(const QString &date, qint32 chtNo);

void printGoods(const QString &date, qint32 chtNo, qint32 mode, Reload reload, ChitHead &head,
    const ChitLines &lines, qint32 kind)
{
    if (!zem::slipPrintAllowed(mode, [&] { return reload(date, chtNo); }))
        return;
    zem::refreshSlipCustomer(head);
    zem::buildGoodsPrint(head, lines, kind, mode);
    PrinterOut(PrtDoc);
}

} // namespace

void zem::buildGoodsPrint(const ChitHead &head, const ChitLines &lines, qint32 kind, qint32 mode)
{
    const QString title = kind == ScreenSlipKind ? QStringLiteral("(화 면 상 품 인 쇄)")
                                                 : QStringLiteral("(대 기 상 품 인 쇄)");
    Totals totals;
    PrtDoc = title + PrtLf + PrtTitleLine() + PrtHeadLines(head.Date, head.WrtTime, head.ChtNo)
        + prtSeparator();
    PrtDoc += goodsLines(lines, totals) + prtSeparator();
    const Money supply = CalcSupply(totals.taxable);
    PrtDoc += PrtTotalLines(totals.quantity, totals.amount, supply, totals.taxable - supply,
                  totals.taxFree, totals.zeroRated)
        + prtSeparator() + markLegend() + PrtCashierLine(mode, QString()) + prtSeparator()
        + footerMessages() + PrtLf;
    PrtIdText = ShortSlipId(head.Date, head.ChtNo, kind);
    PrtDoc += PrtIdBarcode(PrtIdText, QString()) + prtCopyEnd();
}

void PrtScreenGoods(const QString &date, qint32 chtNo, qint32 mode)
{
    printGoods(date, chtNo, mode, PrtChitLoadById, gPrtChitCs, gPrtGodsCs, zem::ScreenSlipKind);
}

void PrtWaitGoods(const QString &date, qint32 chtNo, qint32 mode)
{
    printGoods(date, chtNo, mode, WatChitLoadById, gWatChitCs, gWatGodsCs, zem::HeldSlipKind);
}
