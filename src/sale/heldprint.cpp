/*
 * Prints the goods of screen and held slips as receipt-like paper. Both entry points pass their
 * own global head, lines and reload function to printGoods, which checks whether printing is
 * allowed, refreshes the customer, builds the text into the shared PrtDoc and sends it out.
 */
#include "sale/heldprint.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "sale/deliveryslip.h"
#include "sale/printer.h"
#include "sale/slipid.h"
#include "sale/slipreload.h"

namespace {

QString footerMessages()
{
    QString text;
    for (const QString *message :
        {&PosPrnMsg1, &PosPrnMsg2, &PosPrnMsg3, &PosPrnMsg4, &PosPrnMsg5}) {
        // An empty message is skipped whole, so it leaves no blank line in the footer.
        if (!message->isEmpty())
            text += *message + PrtLf;
    }
    return text;
}

using Reload = qint32 (*)(const QString &date, qint32 chtNo);

void printGoods(const QString &date, qint32 chtNo, qint32 mode, Reload reload, ChitHead &head,
    const ChitLines &lines, qint32 kind)
{
    // head and lines are references to the globals, so what the reload leaves there is what the
    // later steps print.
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
    PrtGoodsTotals totals;
    PrtDoc = title + PrtLf + PrtTitleLine() + PrtHeadLines(head.Date, head.WrtTime, head.ChtNo)
        + prtSeparator();
    // Kept as a statement before the one with prtTotals, because totals starts empty and operands
    // within one sum have no fixed order of evaluation.
    PrtDoc += prtGoodsLines(lines, totals, false) + prtSeparator();
    PrtDoc += prtTotals(totals) + prtSeparator() + prtMarkLegend() + PrtCashierLine(mode, QString())
        + prtSeparator() + footerMessages() + PrtLf;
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
