#pragma once

#include <QString>
#include <QtGlobal>

// The work of the card, cash-receipt and manual-approval dialogs that needs no window:
// what they do to the request/reply block when they load, before a request and after
// an answer. The dialogs show the block's fields and call these.

namespace zem {

// The card dialog as its load leaves it.
struct CardDialogSetup
{
    bool cancel = false;
    QString cardNoText; // what the card-number box shows
    QString kzTitle; // "", "카카오페이" or "제로페이"
    bool kzKeys = false; // F4..F6 choose card, Kakao Pay or Zero Pay
    QString orphanMessage; // a late approval found in the helper's mailbox, for the cashier
};

// "카카오페이", "제로페이" or "" for giSetVanKaKaoZero.
QString vanKzTitle(qint32 kind);

// Card dialog load: the Ok flag cleared, supply value and tax derived when the opener
// left both 0, approval or cancel mode from the sign of the amount and, for a cancel on
// a network with barcode payments, the Kakao Pay or Zero Pay kind and barcode from the
// stored card number (or the barcode kept with that approval).
CardDialogSetup VanCardDialogLoad();
// Before a card request: the instalment months of an approval from the box (its last two
// digits; empty is a lump sum).
void VanCardRequestBegin(const QString &instalmentText);
// Enter with Kakao Pay or Zero Pay chosen, before the scan window opens.
void VanKakaoScanBegin();
// The scan window's take: false when no barcode was scanned (the window keeps its focus).
bool KzScanTake(const QString &scanned);
// After a card answer of 1: the Ok flag set and a barcode payment's barcode kept for
// its later cancel (the cashier told when it could not be).
void VanCardApprovalTake();
inline const QString KzBarcodeNotKeptText
    = QStringLiteral("* 바코드결제 바코드 보관 오류발생 - 취소는 단말기에서 확인하세요 !");

// Cash-receipt dialog load: Ok flag cleared, approval or cancel mode from the amount.
// Returns a late approval found in the helper's mailbox, for the cashier.
QString VanMoneyDialogLoad();
// After a cash-receipt approval taken from a driver: a number of ten or more characters
// is kept on the sale's customer, unless it is a resident registration number.
void VanMoneyStoreOnCustomer();

// Cheque dialog load: its mailbox flag idle and no holder's number left in it.
void VanSupyoDialogLoad();

// Manual approvals ("확인" of the manual windows). Each returns 0 when the entry was taken
// into the block (and logged), else the 1-based position of the first missing box:
// card 1 number, 3 approval number, 4 approval date, 5 company; cash receipt 1 number,
// 2 approval number, 3 approval date. A typed card number is masked before it is kept.
qint32 VanCardEdtAccept(const QString &cardNo, const QString &instalmentText,
    const QString &approvalNo, const QString &approvalDate, const QString &companyNo,
    const QString &companyName);
qint32 VanMoneyEdtAccept(
    const QString &number, bool business, const QString &approvalNo, const QString &approvalDate);

} // namespace zem
