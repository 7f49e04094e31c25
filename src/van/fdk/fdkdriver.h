#pragma once

#include "van/common/vandriver.h"
#include "van/fdk/fdklink.h"

#include <QString>
#include <QTimer>

#include <memory>

// The FDK reply block: the hand-back to the wait windows (code and two lines), then the
// last value read for each reply key. Card numbers are kept masked.
inline QString gsFdkRetCode;
inline QString gsFdkRetMsg1;
inline QString gsFdkRetMsg2;
inline QString gsFdkPrintYn;
inline QString gsFdkReplyCode;
inline QString gsFdkCmitNo;
inline QString gsFdkCmitDate;
inline QString gsFdkGamyNo;
inline QString gsFdkDdcFlag;
inline QString gsFdkDdcNo;
inline QString gsFdkReplyMsg1;
inline QString gsFdkReplyMsg2;
inline QString gsFdkCardName;
inline QString gsFdkBalCode;
inline QString gsFdkBalName;
inline QString gsFdkComNo;
inline QString gsFdkComName;
inline QString gsFdkRestAmt;
inline QString gsFdkNotice;
inline QString gsFdkNotify1;
inline QString gsFdkNotify2;
inline QString gsFdkNotify3;
inline QString gsFdkNotify4;
inline QString gsFdkMaskCardNo;
inline QString gsFdkHalbu;
inline QString gsFdkTranUniqNo;
inline QString gsFdkKakaoGbn;
inline QString gsFdkDcAmt;

namespace zem {

// The pause between a Kakao Pay inquiry and its approval.
inline qint32 FdkKakaoPauseMs = 2000;

void resetFdkReplyBlock();

// The messages of the payment requests, from the block (VanTranRec) and the settings.
FdkMessage fdkCardMessage();
FdkMessage fdkKakaoInquiryMessage();
FdkMessage fdkMoneyMessage();
FdkMessage fdkSupyoMessage();

// How a payment message ended: not sent when a step before Execute failed, sent with no
// answer read when Execute failed, a reply value could not be read or the reply has no
// code, else answered.
VanAskEnd fdkAskEnd(const FdkOutcome &outcome);

// An approval needs a reply code of digits only, all of them 0; an empty code declines.
bool fdkApproved(const QString &replyCode);

// What a message gave, taken into the reply block and, on approval, the block: 1 when
// approved (for the cheque: the inquiry completed), else 0. The hand-back texts are set.
qint32 FdkKakaoInquiryTake(const FdkOutcome &outcome);
qint32 FdkCardTake(const FdkOutcome &outcome);
qint32 FdkMoneyTake(const FdkOutcome &outcome);
qint32 FdkSupyoTake(const FdkOutcome &outcome);

// The FDK agent as the wait windows' driver: a card (with the Kakao Pay inquiry before a
// Kakao Pay approval), cash-receipt or cheque request, handed back as result 1 or 2 with
// the code and two lines.
class FdkDriver : public VanDriver
{
    Q_OBJECT

public:
    FdkDriver();
    ~FdkDriver() override;

    void start(VanKind kind) override;
    void abort() override;

private:
    // A payment's end follows its message; a Kakao Pay inquiry before it moves no money.
    void run(const FdkMessage &message, bool payment,
        std::function<qint32(const FdkOutcome &)> take, std::function<void(qint32)> then);
    void handBack(qint32 approved);

    VanKind m_kind = VanKind::Card;
    std::shared_ptr<FdkJob> m_job;
    QTimer m_pause;
};

} // namespace zem
