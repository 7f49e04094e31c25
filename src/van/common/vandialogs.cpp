/*
 * Prepares the shared request block when an approval dialog opens, and takes over what the cashier
 * scans, types or gets approved. The sign of the amount decides the mode: above zero is an
 * approval, anything else a cancel, and later card steps read that choice from giVanCardCancel.
 * For barcode payments, VanCardApprovalTake keeps the barcode under the approval's date and
 * number, and a later cancel looks it up through takeKeptBarcode. The manual entry functions check
 * their fields first, then fill the block with the typed values.
 */
#include "van/common/vandialogs.h"

#include "foundation/cardnetworks.h"
#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "foundation/utilities.h"
#include "records/customers.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "sale/chitbuild.h"
#include "sale/sidewrites.h"
#include "sale/slipchecks.h"
#include "van/common/mailbox.h"
#include "van/common/vantranrec.h"

namespace {

// The barcode kept with an approval replaces the one derived from the card number.
void takeKeptBarcode(qint32 kind, QString &barcode)
{
    // Looked up by the date and number of the original approval. Empty or "?" leaves the caller's
    // barcode as it is.
    const QString kept = KzbBarsGet(kind, giSetVanCardOrgCmitDate, giSetVanCardOrgCmitNo);
    if (!kept.isEmpty() && kept != QLatin1String("?"))
        barcode = kept;
}

qint32 instalmentOf(const QString &text)
{
    return StrToLng(LngFmt2(StrToLng(text), 0));
}

} // namespace

QString zem::vanKzTitle(qint32 kind)
{
    if (kind == 1)
        return QStringLiteral("카카오페이");
    if (kind == 2)
        return QStringLiteral("제로페이");
    return {};
}

zem::CardDialogSetup zem::VanCardDialogLoad()
{
    CardDialogSetup setup;
    giVanCardOk = 0;
    setup.orphanMessage = vanMailboxOpen(VanKind::Card);
    // Split only when neither part was supplied. The tax is the remainder, so both add up to the
    // amount exactly: if CalcSupply gives 10000 of 11000, the tax is 1000.
    if (giSetVanCardBuga.isZero() && giSetVanCardGum.isZero()) {
        giSetVanCardGum = CalcSupply(giSetVanCardHab);
        giSetVanCardBuga = giSetVanCardHab - giSetVanCardGum;
    }
    giSetVanKaKaoZero = 0;
    giSetVanKakaoZeroHab = Money();
    giSetVanKakaoZeroDc = Money();
    if (giSetVanCardHab > Money()) {
        giVanCardCancel = 0;
        giSetVanKakaoZeroBar.clear();
        giSetVanKakaoZeroSelt.clear();
        setup.kzKeys = zem::cardNetwork().barcodePay;
        return setup;
    }
    giVanCardCancel = 1;
    setup.cancel = true;
    setup.cardNoText = giSetVanCardNo;
    giSetVanKakaoZeroBar.clear();
    giSetVanKakaoZeroSelt = QStringLiteral("?");
    if (!zem::cardNetwork().barcodePay)
        return setup;
    QString barcode = giSetVanCardNo;
    // The leading letter tells which barcode service was used. On a network other than Fdk,
    // "KA123" sets giSetVanKaKaoZero to 1, the selector to "A" and the barcode to "123", unless a
    // kept one replaces it; on Fdk the barcode is "A123", the selector stays "?" and this branch
    // looks nothing up.
    if (barcode.startsWith(u'K')) {
        giSetVanKaKaoZero = 1;
        barcode = barcode.mid(1);
        if (zem::vanNetwork() != zem::VanNetwork::Fdk) {
            giSetVanKakaoZeroSelt = StrLeft(barcode, 1);
            barcode = barcode.mid(1);
            takeKeptBarcode(1, barcode);
        }
    }
    if (barcode.startsWith(u'Z')) {
        giSetVanKaKaoZero = 2;
        barcode = barcode.mid(1);
        takeKeptBarcode(2, barcode);
    }
    if (giSetVanKaKaoZero != 0)
        giSetVanKakaoZeroBar = barcode;
    setup.kzTitle = vanKzTitle(giSetVanKaKaoZero);
    return setup;
}

void zem::VanCardRequestBegin(const QString &instalmentText)
{
    // A cancel keeps the instalment count already in the block.
    if (giVanCardCancel == 0)
        giSetVanCardHalbu = instalmentOf(instalmentText);
    giVanCardResult = 0;
}

void zem::VanKakaoScanBegin()
{
    giSetVanKakaoZeroBar.clear();
    giSetVanKakaoZeroSelt.clear();
    giSetVanKakaoZeroHab = giSetVanCardHab;
    giSetVanKakaoZeroDc = Money();
}

bool zem::KzScanTake(const QString &scanned)
{
    giSetVanKakaoZeroBar = StrSqlSafeTrim(scanned);
    // On Nice an empty scan is accepted with "#" in its place; on other networks it makes the
    // function return false.
    if (giSetVanKakaoZeroBar.isEmpty() && zem::vanNetwork() == zem::VanNetwork::Nice)
        giSetVanKakaoZeroBar = QStringLiteral("#");
    return !giSetVanKakaoZeroBar.isEmpty();
}

void zem::VanCardApprovalTake()
{
    giVanCardOk = 1;
    giSetVanCardNo = maskCardNumber(giSetVanCardNo);
    // The approval stands without its kept barcode; a later cancel then finds none kept
    // ("?") as for an approval from before barcodes were kept, so the cashier is told now.
    if (giVanCardCancel == 0 && (giSetVanKaKaoZero == 1 || giSetVanKaKaoZero == 2)
        && !KzbBarsPut(
            giSetVanKaKaoZero, giSetVanCardCmitDate, giSetVanCardCmitNo, giSetVanKakaoZeroBar)) {
        qWarning("barcode payment %s %s: its barcode was not kept for a cancel",
            qPrintable(giSetVanCardCmitDate), qPrintable(giSetVanCardCmitNo));
        CashierNotifier::inform(KzBarcodeNotKeptText, CashierMessage::Warning);
    }
}

QString zem::VanMoneyDialogLoad()
{
    giVanMoneyOk = 0;
    giVanMoneyCancel = giSetVanMoneyHab > Money() ? 0 : 1;
    zem::forgetCstBankForSave();
    return vanMailboxOpen(VanKind::Money);
}

void zem::VanMoneyStoreOnCustomer()
{
    const QString number = StrTrim(giSetVanMoneyNo);
    // Needs a customer and at least 10 characters. Below, a 13-character number is dropped only if
    // JuminCheck accepts it; another of that length is kept.
    if (gcVanMoneyCstKey.isZero() || StrLen(number) < 10)
        return;
    // An identity number is the customer's secret, not a receipt number to offer again.
    if (StrLen(number) == 13 && JuminCheck(number))
        return;
    // Stored with the save of the receipt, as its other rows.
    zem::keepCstBankForSave(gcVanMoneyCstKey, number, giSetVanMoneyCmitDate);
}

void zem::VanSupyoDialogLoad()
{
    // The returned message can be ignored: vanMailboxOpen fills it just for cards and cash
    // receipts.
    vanMailboxOpen(VanKind::Supyo);
}

// Returns 0, or the code of the first blank field in the order checked. The checks come before the
// first assignment, so a refused entry leaves the block unchanged. A blank company number passes,
// while a blank company name gives 5.
qint32 zem::VanCardEdtAccept(const QString &cardNo, const QString &instalmentText,
    const QString &approvalNo, const QString &approvalDate, const QString &companyNo,
    const QString &companyName)
{
    if (StrTrim(cardNo).isEmpty())
        return 1;
    if (StrTrim(approvalNo).isEmpty())
        return 3;
    if (StrTrim(approvalDate).isEmpty())
        return 4;
    if (StrTrim(companyName).isEmpty())
        return 5;
    giSetVanCardNo = maskCardNumber(StrTrim(cardNo));
    if (giVanCardCancel == 0)
        giSetVanCardHalbu = instalmentOf(instalmentText);
    giSetVanCardCmitNo = StrTrim(approvalNo);
    giSetVanCardCmitDate = StrTrim(approvalDate);
    giSetVanCardComNo = StrTrim(companyNo);
    giSetVanCardComName = StrTrim(companyName);
    giSetVanCardGamyNo = QStringLiteral("KeyIn");
    giSetVanCardMsg1 = QStringLiteral("KeyIn");
    giSetVanCardMsg2 = QStringLiteral("KeyIn");
    giSetVanCardMsg3.clear();
    giVanCardEdtOk = 1;
    // Logged after masking, so the card number is not written out in full.
    PosLogNote(zem::PlgState, QStringLiteral("카드수기승인"),
        QStringLiteral("%1 %2 %3 %4")
            .arg(giSetVanCardNo, giSetVanCardCmitNo, giSetVanCardCmitDate,
                CurToStr(giSetVanCardHab, 0, 0)),
        gsPanDay, 0, 0, QString());
    return 0;
}

// Works like the card version, but its codes differ: a blank approval number gives 2 here and 3
// there. The receipt number is stored unmasked, and the log text leaves it out.
qint32 zem::VanMoneyEdtAccept(
    const QString &number, bool business, const QString &approvalNo, const QString &approvalDate)
{
    if (StrTrim(number).isEmpty())
        return 1;
    if (StrTrim(approvalNo).isEmpty())
        return 2;
    if (StrTrim(approvalDate).isEmpty())
        return 3;
    giSetVanMoneyNo = StrTrim(number);
    giSetVanMoneySaupChk = business ? 1 : 0;
    giSetVanMoneyCmitNo = StrTrim(approvalNo);
    giSetVanMoneyCmitDate = StrTrim(approvalDate);
    giSetVanMoneyDanID = QStringLiteral("KeyIn");
    giSetVanMoneyMsg1 = QStringLiteral("KeyIn");
    giSetVanMoneyMsg2 = QStringLiteral("KeyIn");
    giSetVanMoneyMsg3.clear();
    giVanMoneyEdtOk = 1;
    PosLogNote(zem::PlgState, QStringLiteral("현금수기승인"),
        QStringLiteral("%1 %2 %3")
            .arg(giSetVanMoneyCmitNo, giSetVanMoneyCmitDate, CurToStr(giSetVanMoneyHab, 0, 0)),
        gsPanDay, 0, 0, QString());
    return 0;
}
