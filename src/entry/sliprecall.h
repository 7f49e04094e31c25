#pragma once

#include "entry/saleentry.h"
#include "foundation/money.h"
#include "store/heldstore.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// Bringing a stored slip back into the sale on screen, and the cash receipt of an earlier
// sale slip, below the window.

namespace zem {

// What the recall asks of the window beyond the ringing-up host.
class RecallHost
{
public:
    virtual ~RecallHost() = default;
    // The customer and supplier records changed: redraw the header boxes and panels.
    virtual void partiesChanged() = 0;
    // Empty the four total labels.
    virtual void clearTotals() = 0;
    // The cash-receipt dialog with the request in the card block; true when it approved.
    virtual bool showMoneyFrm() = 0;
};

class SlipRecall
{
public:
    SlipRecall(SaleEntry &entry, EntryHost &entryHost, RecallHost &host);

    // Each loader replaces the sale on screen with the stored slip of that date
    // ("yyyymmdd" or "yymmdd") and number. False, with nothing changed and a message,
    // when the sale on screen still has lines; true otherwise (also when the slip was gone).
    bool ChtLoadPanme(const QString &date, qint32 chtNo, qint32 source);
    bool ChtLoadWait(const QString &date, qint32 chtNo);
    bool ChtLoadWaitAll(const QString &date, qint32 posNo, qint32 chtNo);
    bool ChtLoadBdl(const QString &date, qint32 chtNo);
    bool ChtLoadPrt(const QString &date, qint32 chtNo);

    // A held slip loaded on-line is marked taken in the copy every checkout shares (one
    // that is sold, deleted or taken already is refused with a message, nothing changed).
    // The sale it went into was paid or held again: the mark stays, and is made now for a
    // slip taken while off-line.
    void heldSlipSettled();
    // That sale was dropped unsold: the slip is open again at every checkout.
    void heldSlipDropped();

    // The cash receipt (or its cancellation) of the sale slip in gPanChitCs, whose date
    // and number are gsPanHelpDate and giPanHelpChtNo.
    void ChtCashReceiptStart();
    // Stores and prints the money slip; false when it could not be stored.
    bool ChtCashReceipt(const QString &date, qint32 chtNo, Money amount, qint32 sign);

    // Tries of the cash-receipt save before the cashier is told it failed.
    static constexpr int MoneySaveTries = 5;

private:
    enum class Family { Sale, SaleLog, Held, HeldAll, Delivery, Screen };
    bool load(Family family, const QString &date, qint32 posNo, qint32 chtNo);
    bool takeHeld(Family family, qint32 year, qint32 month, qint32 day, qint32 posNo,
        qint32 chtNo);
    // The held slip this recall took back into the sale on screen, until it is settled or
    // dropped; the sale's save sees it as zem::takenHeldSlip().
    std::optional<TakenHeldSlip> takenBack();

    std::optional<TakenHeldSlip> m_taken;


    SaleEntry &m_entry;
    EntryHost &m_entryHost;
    RecallHost &m_host;
};

// The message a loader shows when the sale on screen still has lines.
inline const QString RecallRefusedText
    = QStringLiteral("* 계산중인 상품이 있어 전표를 불러올 수 없습니다 !");
// A held slip already sold, deleted or taken back at a checkout.
inline const QString HeldSlipTakenText = QStringLiteral("* 이미 처리된 대기전표입니다 !");
// The main database could not be asked whether a held slip is taken already.
inline const QString RecallFailedText = QStringLiteral("* 네트워크 오류발생으로 작업취소 !");
// An approved cash receipt that could not be stored with its sale slip.
inline const QString ReceiptSaveFailedText = QStringLiteral("* 현금영수증 저장 오류 !");
// A cash receipt that is already cancelled.
inline const QString ReceiptCancelledText = QStringLiteral("* 이미 취소된 현금영수증입니다 !");

// True when a return of that sale slip ("yyyymmdd", number) was completed and logged on
// the main database by any checkout; a sale recalled from the log cannot be returned twice.
bool returnLoggedFor(const QString &date, qint32 chtNo);

} // namespace zem
