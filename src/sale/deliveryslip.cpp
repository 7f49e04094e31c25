/*
 * Composes delivery slips and blank delivery forms as text in the shared PrtDoc and sends them to
 * the receipt printer. For a slip, the print check comes first and on a reprint also loads the
 * records; then the customer data is refreshed, the source slip's goods are loaded, and the copies
 * are built one after another. A blank form skips the loading and takes its customer from
 * gCstCode. Both paths share the title, date, customer, total and store blocks, so a change to one
 * of those shows on both.
 */
#include "sale/deliveryslip.h"

#include "foundation/dates.h"
#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "records/companies.h"
#include "records/customers.h"
#include "sale/printer.h"
#include "sale/slipid.h"
#include "sale/slipreload.h"

namespace {

// The values are the running copy number of the build loops, so they must stay 1, 2 and 3.
enum Copy { ShippingCopy = 1, ReceiptCopy = 2, FileCopy = 3 };

// Goods entries the content box of the shipping and file copies always has room for.
constexpr qint32 ContentBoxEntries = 6;

QString copyTitle(qint32 copy)
{
    switch (copy) {
    case ShippingCopy:
        return QStringLiteral("배 달 전 표 (배송용)");
    case ReceiptCopy:
        return QStringLiteral("배 달 전 표 (접수증)");
    default:
        return QStringLiteral("배 달 전 표 (보관용)");
    }
}

QString dateLine(qint32 year, qint32 month, qint32 day, const QString &time)
{
    return StrPadRB(QString::number(year) + QStringLiteral("년 ") + QString::number(month)
                   + QStringLiteral("월 ") + QString::number(day) + QStringLiteral("일"),
               21)
        + StrPadLB(time, 21) + PrtLf;
}

// Lets a slip head and the customer record feed the same lines. company is filled from CstEmail or
// CcdEmail, whose contents print in brackets after the name.
struct Customer
{
    Money number;
    QString name;
    QString company;
    QString tel;
    QString mobile;
    QString address;
};

QString customerLines(const Customer &customer)
{
    QString name = customer.name;
    if (!customer.company.isEmpty())
        name += QStringLiteral("(") + customer.company + QStringLiteral(")");
    return QStringLiteral("고 객 번 호: ") + CurToStr(customer.number, 1, 0) + PrtLf
        + QStringLiteral("성명 (상호): ") + name + PrtLf + QStringLiteral("전 화 번 호: ")
        + customer.tel + PrtLf + QStringLiteral("핸  드   폰: ") + customer.mobile + PrtLf
        + QStringLiteral("주       소: ") + PrtWideOn + customer.address + PrtWideOff + PrtLf;
}

// The total in double width, then the field where the cashier circles paid or unpaid.
QString totalLines(const QString &total)
{
    return zem::prtWideText(QStringLiteral("합 계: ") + StrPadLB(total, 12) + QStringLiteral("원"))
        + QStringLiteral("지 불 여 부: 완불,미불") + StrSpace(18) + QStringLiteral("원") + PrtLf;
}

QString storeLines()
{
    return zem::prtSeparator() + StrPadRB(gComCode.ComName, 21)
        + StrPadLB(StrLeftB(QStringLiteral("Tel. ") + gComCode.ComTel, 21), 21) + PrtLf
        + zem::prtSeparator();
}

QString specText(const ChitLine &line)
{
    return StrTrim(StrLeftB(line.GdsKyg, 10));
}

// The content box: name and spec with the quantity, in double width.
QString contentBox(qint32 copy)
{
    QString text;
    // PrtLineNo is shared state: reset here, it counts the goods printed, not the slots passed,
    // because slots with a zero key may lie in between.
    PrtLineNo = 0;
    for (qint32 slot = 1; slot <= ChitLineSlots; ++slot) {
        const ChitLine &line = gBdlGodsCs[slot];
        if (line.GdsKey.isZero())
            continue;
        ++PrtLineNo;
        text += PrtWideOn + StrPadRB(line.GdsName, 21) + PrtLf + StrPadRB(specText(line), 10)
            + StrPadLB(zem::prtAmount(line.Su), 11) + PrtLf + PrtWideOff;
    }
    // Each entry takes two lines, so two goods leave four entries, or eight line feeds, to fill.
    // Six or more goods get no padding.
    if (copy != ReceiptCopy) {
        for (qint32 entry = PrtLineNo; entry < ContentBoxEntries; ++entry)
            text += PrtLf + PrtLf;
    }
    return text;
}

QString pricedTable(const ChitLines &lines)
{
    QString text;
    for (qint32 slot = 1; slot <= ChitLineSlots; ++slot) {
        const ChitLine &line = lines[slot];
        if (line.GdsKey.isZero())
            continue;
        const QString spec = specText(line);
        // Name, space and spec share 21 columns: a 6-byte spec leaves the name 14, and 14 + 1 + 6
        // = 21. As the spec is cut to 10 bytes, the name keeps at least 10. With 5, 7 and 9 for
        // the figures the row is 42 wide.
        const QString name = spec.isEmpty()
            ? StrLeftB(line.GdsName, 21)
            : StrLeftB(line.GdsName, 20 - StrLenB(spec)) + QStringLiteral(" ") + spec;
        text += StrPadRB(name, 21) + StrPadLB(zem::prtAmount(line.Su), 5)
            + StrPadLB(zem::prtAmount(line.Danga), 7) + StrPadLB(zem::prtAmount(line.Hab), 9)
            + PrtLf;
    }
    return text;
}

// The slip's own identifier and that of the slip it was made from.
QString identifierBlocks(const ChitHead &head)
{
    QString text;
    // Stores the identifier in the shared PrtIdText before building its barcode, so the last
    // block's identifier remains there afterwards.
    const auto block = [&text](const QString &identifier) {
        PrtIdText = identifier;
        text += PrtIdBarcode(PrtIdText, QString());
    };
    block(ShortSlipId(head.Date, head.ChtNo, zem::DeliverySlipKind));
    switch (head.BdlSelt) {
    case 1:
        block(SaleSlipId(head.BdlDate, head.BdlChtNo, head.Hab));
        break;
    case 2:
        block(ShortSlipId(head.BdlDate, head.BdlChtNo, zem::HeldSlipKind));
        break;
    case 3:
        block(ShortSlipId(head.BdlDate, head.BdlChtNo, zem::ScreenSlipKind));
        break;
    default:
        break;
    }
    return text;
}

QString sourceMark(const ChitHead &head)
{
    static const char *const kinds[] = {" (판매:", " (대기:", " (화면:"};
    // Must come before the array access, which uses BdlSelt - 1 as its index.
    if (head.BdlSelt < 1 || head.BdlSelt > 3)
        return QString();
    return QString::fromUtf8(kinds[head.BdlSelt - 1])
        + zem::prtSlipRef(head.BdlDate, head.Date, head.BdlChtNo) + QStringLiteral(")");
}

QString slipCopy(qint32 copy, qint32 mode, const ChitLines *sourceLines)
{
    const ChitHead &head = gBdlChitCs;
    QString text = zem::prtWideText(copyTitle(copy)) + zem::prtSeparator()
        + dateLine(head.Year, head.Mon, head.Day, FormatHms(head.WrtTime)) + zem::prtSeparator()
        + QStringLiteral("전 표 번 호: ") + LngFmt6(head.ChtNo, 0) + sourceMark(head) + PrtLf
        + customerLines(
            {head.CstNo, head.CstName, head.CstEmail, head.CstTel, head.CstHp, head.CstJuso})
        + totalLines(zem::prtAmount(head.Hab)) + zem::prtSeparator()
        + zem::prtWideText(
            QStringLiteral("내용: ") + (head.BdlSelt == 2 ? QStringLiteral("카드미수") : QString()))
        + contentBox(copy) + storeLines() + PrtCashierLine(mode, QString());
    // Prices appear on this copy alone; when the source goods couldn't be loaded, the slip still
    // prints without the table.
    if (copy == ShippingCopy) {
        text += PrtLf;
        if (sourceLines)
            text += pricedTable(*sourceLines);
    }
    text += PrtLf;
    text += copy == FileCopy ? identifierBlocks(head) : PrtLf;
    return text + zem::prtCopyEnd();
}

QString formCopy(qint32 copy)
{
    QString text = zem::prtWideText(copyTitle(copy)) + zem::prtSeparator()
        + dateLine(giPanYear, giPanMon, giPanDay, gsPanTime) + zem::prtSeparator()
        + QStringLiteral("전 표 번 호: ") + PrtLf
        + customerLines({gCstCode.CcdNo, gCstCode.CcdName, gCstCode.CcdEmail, gCstCode.CcdTel,
            gCstCode.CcdHp, gCstCode.CcdJuso})
        + totalLines(QString());
    // Twelve line feeds match the six two-line entries of a filled slip's content box.
    if (copy != ReceiptCopy)
        text += zem::prtSeparator() + zem::prtWideText(QStringLiteral("내용: "))
            + StrRepeat(PrtLf, 12);
    return text + storeLines() + PrtCashierLine(0, QString()) + zem::prtCopyEnd();
}

// The goods of the slip the delivery slip was made from, loaded into its family's records.
const ChitLines *loadSourceLines(const ChitHead &head)
{
    // The pointer refers to global records and isn't owned; their contents last until the next
    // load. With 0 the slip's own goods serve, so nothing is reloaded. The loaders report success
    // as -1.
    switch (head.BdlSelt) {
    case 0:
        return &gBdlGodsCs;
    case 1:
        return PanChitLoadById(head.BdlDate, head.BdlChtNo, 0) == -1 ? &gPanGodsCs : nullptr;
    case 2:
        return WatChitLoadById(head.BdlDate, head.BdlChtNo) == -1 ? &gWatGodsCs : nullptr;
    case 3:
        return PrtChitLoadById(head.BdlDate, head.BdlChtNo) == -1 ? &gPrtGodsCs : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

bool zem::printerPrintsDocuments()
{
    return giSetPrint == 4 || giSetPrint == 5;
}

bool zem::printerTakesAskedPrint()
{
    // The model is checked before the port, so the cashier hears a single reason.
    if (!printerPrintsDocuments()) {
        CashierNotifier::inform(
            QStringLiteral("* 영수증 프린터가 설정되어 있지 않아 출력하지 못했습니다 !"),
            CashierMessage::Warning);
        return false;
    }
    if (printerTarget(gsSetPrnPort).kind == PrinterTarget::None) {
        CashierNotifier::inform(QStringLiteral("* 영수증 프린터 포트를 알 수 없어 출력하지 못했습니다 [")
                + gsSetPrnPort + QStringLiteral("] !"),
            CashierMessage::Warning);
        return false;
    }
    return true;
}

bool zem::slipPrintAllowed(qint32 mode, const std::function<qint32()> &reload)
{
    if (mode == 0)
        return printerPrintsDocuments() && SelectPrintOnOff != 1;
    // The printer is checked first, so a reprint that can't come out leaves the loaded records
    // untouched.
    return printerTakesAskedPrint() && reload() == -1;
}

void zem::buildDeliverySlip(qint32 mode, const ChitLines *sourceLines)
{
    // Copies are appended, so the previous document has to go first.
    PrtDoc.clear();
    for (qint32 copy = 1; copy <= giBadalPrintSu; ++copy)
        PrtDoc += slipCopy(copy, mode, sourceLines);
}

void zem::buildDeliveryForm()
{
    PrtDoc.clear();
    for (qint32 copy = 1; copy <= giBadalPrintSu; ++copy)
        PrtDoc += formCopy(copy);
}

void PrtDlvSlipById(const QString &date, qint32 chtNo, qint32 mode)
{
    // On a reprint this call also fills gBdlChitCs, which the steps below read; it can't be moved
    // after them.
    if (!zem::slipPrintAllowed(mode, [&] { return BdlChitLoadById(date, chtNo); }))
        return;
    // The slip shows the customer master's current data.
    zem::refreshSlipCustomer(gBdlChitCs);
    zem::buildDeliverySlip(mode, loadSourceLines(gBdlChitCs));
    PrinterOut(PrtDoc);
}

void PrtDlvSlip()
{
    // The receipt switch isn't consulted here, and an unsuitable model ends the call without a
    // message.
    if (!zem::printerPrintsDocuments())
        return;
    zem::buildDeliveryForm();
    PrinterOut(PrtDoc);
}
