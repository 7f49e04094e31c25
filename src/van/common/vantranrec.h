#pragma once

#include "foundation/cardnumber.h"
#include "foundation/money.h"

#include <QString>
#include <QtGlobal>

#include <array>

// The one card-payment request/reply block. A payment dialog fills the request fields
// and clears the result, a driver (or the card helper's mailbox) writes the result and
// the reply fields, and the dialog reads them back. One request is in flight at a time,
// because every way to a driver goes through a modal dialog.
//
// Result values: 0 none yet, 1 approved or valid, 2 declined or failed. Money values are
// whole won, negative for a cancel or return. Card numbers are held masked only.
struct VanTranRec
{
    qint32 giVanCardCancel = 0; // 0 approval, 1 cancel
    qint32 giVanMoneyCancel = 0;
    qint32 giVanCardOk = 0;
    qint32 giVanMoneyOk = 0;
    qint32 giVanSupyoOk = 0;
    qint32 giVanCardResult = 0;
    qint32 giVanMoneyResult = 0;
    qint32 giVanSupyoResult = 0;
    qint32 giVanSignResult = 0;
    qint32 giVanCardEdtOk = 0;
    qint32 giVanMoneyEdtOk = 0;

    QString giSetVanCardDanID;
    QString giSetVanCardBalName;
    QString giSetVanCardComNo;
    QString giSetVanCardComName;
    QString giSetVanCardNo;
    QString giSetVanCardDate;
    Money giSetVanCardHab;
    Money giSetVanCardGum;
    Money giSetVanCardBuga;
    qint32 giSetVanCardHalbu = 0;
    QString giSetVanCardGamyNo;
    QString giSetVanCardCmitNo;
    QString giSetVanCardCmitDate;
    QString giSetVanCardOrgCmitNo;
    QString giSetVanCardOrgCmitDate;
    QString giSetVanCardMsg1;
    QString giSetVanCardMsg2;
    QString giSetVanCardMsg3;

    QString giSetVanMoneyDanID;
    QString giSetVanMoneyNo;
    Money giSetVanMoneyHab;
    Money giSetVanMoneyGum;
    Money giSetVanMoneyBuga;
    Money gcVanMoneyNTax;
    Money gcVanMoneyZTax;
    qint32 giSetVanMoneySaupChk = 0;
    qint32 giSetVanMoneyCancelChk = 0;
    QString giSetVanMoneyCmitNo;
    QString giSetVanMoneyCmitDate;
    QString giSetVanMoneyOrgCmitNo;
    QString giSetVanMoneyOrgCmitDate;
    Money gcVanMoneyCstKey;
    QString giSetVanMoneyMsg1;
    QString giSetVanMoneyMsg2;
    QString giSetVanMoneyMsg3;

    qint32 giSetVanSupyoGbn = 0; // 1 bank cheque, 2 household cheque
    qint32 giSetVanSupyoKwn = 0; // face value 1..4, 0 other
    QString giSetVanSupyoNo;
    QString giSetVanSupyoKyeja;
    QString giSetVanSupyoDate;
    Money giSetVanSupyoHab;
    QString giSetVanSupyoJumin; // only for the inquiry itself: emptied once it is answered
    QString giSetVanSupyoMsg1;
    QString giSetVanSupyoMsg2;
    QString giSetVanSupyoMsg3;

    QString giSetVanSignNo;

    qint32 giSetVanKaKaoZero = 0; // 0 card, 1 Kakao Pay, 2 Zero Pay
    QString giSetVanKakaoZeroBar;
    QString giSetVanKakaoZeroSelt;
    Money giSetVanKakaoZeroHab;
    Money giSetVanKakaoZeroDc;
};

namespace zem {
inline VanTranRec vanTran;
} // namespace zem

// The block's members under their own names, as the dialogs and drivers use them.
#define ZEM_VAN_FIELD(type, name) inline type &name = zem::vanTran.name;
ZEM_VAN_FIELD(qint32, giVanCardCancel)
ZEM_VAN_FIELD(qint32, giVanMoneyCancel)
ZEM_VAN_FIELD(qint32, giVanCardOk)
ZEM_VAN_FIELD(qint32, giVanMoneyOk)
ZEM_VAN_FIELD(qint32, giVanSupyoOk)
ZEM_VAN_FIELD(qint32, giVanCardResult)
ZEM_VAN_FIELD(qint32, giVanMoneyResult)
ZEM_VAN_FIELD(qint32, giVanSupyoResult)
ZEM_VAN_FIELD(qint32, giVanSignResult)
ZEM_VAN_FIELD(qint32, giVanCardEdtOk)
ZEM_VAN_FIELD(qint32, giVanMoneyEdtOk)
ZEM_VAN_FIELD(QString, giSetVanCardDanID)
ZEM_VAN_FIELD(QString, giSetVanCardBalName)
ZEM_VAN_FIELD(QString, giSetVanCardComNo)
ZEM_VAN_FIELD(QString, giSetVanCardComName)
ZEM_VAN_FIELD(QString, giSetVanCardNo)
ZEM_VAN_FIELD(QString, giSetVanCardDate)
ZEM_VAN_FIELD(Money, giSetVanCardHab)
ZEM_VAN_FIELD(Money, giSetVanCardGum)
ZEM_VAN_FIELD(Money, giSetVanCardBuga)
ZEM_VAN_FIELD(qint32, giSetVanCardHalbu)
ZEM_VAN_FIELD(QString, giSetVanCardGamyNo)
ZEM_VAN_FIELD(QString, giSetVanCardCmitNo)
ZEM_VAN_FIELD(QString, giSetVanCardCmitDate)
ZEM_VAN_FIELD(QString, giSetVanCardOrgCmitNo)
ZEM_VAN_FIELD(QString, giSetVanCardOrgCmitDate)
ZEM_VAN_FIELD(QString, giSetVanCardMsg1)
ZEM_VAN_FIELD(QString, giSetVanCardMsg2)
ZEM_VAN_FIELD(QString, giSetVanCardMsg3)
ZEM_VAN_FIELD(QString, giSetVanMoneyDanID)
ZEM_VAN_FIELD(QString, giSetVanMoneyNo)
ZEM_VAN_FIELD(Money, giSetVanMoneyHab)
ZEM_VAN_FIELD(Money, giSetVanMoneyGum)
ZEM_VAN_FIELD(Money, giSetVanMoneyBuga)
ZEM_VAN_FIELD(Money, gcVanMoneyNTax)
ZEM_VAN_FIELD(Money, gcVanMoneyZTax)
ZEM_VAN_FIELD(qint32, giSetVanMoneySaupChk)
ZEM_VAN_FIELD(qint32, giSetVanMoneyCancelChk)
ZEM_VAN_FIELD(QString, giSetVanMoneyCmitNo)
ZEM_VAN_FIELD(QString, giSetVanMoneyCmitDate)
ZEM_VAN_FIELD(QString, giSetVanMoneyOrgCmitNo)
ZEM_VAN_FIELD(QString, giSetVanMoneyOrgCmitDate)
ZEM_VAN_FIELD(Money, gcVanMoneyCstKey)
ZEM_VAN_FIELD(QString, giSetVanMoneyMsg1)
ZEM_VAN_FIELD(QString, giSetVanMoneyMsg2)
ZEM_VAN_FIELD(QString, giSetVanMoneyMsg3)
ZEM_VAN_FIELD(qint32, giSetVanSupyoGbn)
ZEM_VAN_FIELD(qint32, giSetVanSupyoKwn)
ZEM_VAN_FIELD(QString, giSetVanSupyoNo)
ZEM_VAN_FIELD(QString, giSetVanSupyoKyeja)
ZEM_VAN_FIELD(QString, giSetVanSupyoDate)
ZEM_VAN_FIELD(Money, giSetVanSupyoHab)
ZEM_VAN_FIELD(QString, giSetVanSupyoJumin)
ZEM_VAN_FIELD(QString, giSetVanSupyoMsg1)
ZEM_VAN_FIELD(QString, giSetVanSupyoMsg2)
ZEM_VAN_FIELD(QString, giSetVanSupyoMsg3)
ZEM_VAN_FIELD(QString, giSetVanSignNo)
ZEM_VAN_FIELD(qint32, giSetVanKaKaoZero)
ZEM_VAN_FIELD(QString, giSetVanKakaoZeroBar)
ZEM_VAN_FIELD(QString, giSetVanKakaoZeroSelt)
ZEM_VAN_FIELD(Money, giSetVanKakaoZeroHab)
ZEM_VAN_FIELD(Money, giSetVanKakaoZeroDc)
#undef ZEM_VAN_FIELD

// 1 while the FDK agent link is open.
inline qint32 giFdkRun = 0;
// Shop-wide choice of the tax sent with card and cash-receipt requests: 1 the full tax
// share of the amount, 2 half of it, anything else none.
inline qint32 PosCardTaxSelt = 0;

// Fields of a tagged agent reply, named after their tags, in this order:
// SUC, MSG, RQ01..RQ15, RS01..RS20.
inline constexpr int VanReplyTagCount = 37;
inline std::array<QString, VanReplyTagCount> VanReplyTags;

// Clears and fills VanReplyTags from a reply ({'SUC:00','MSG:..',...}); returns SUC.
QString VanParseTagged(const QString &reply);
void VanTagsClear();
// The field of one tag ("SUC", "RS04", ...); empty for an unknown tag.
QString VanTag(const QString &tag);
// Tax share of a tax-inclusive amount; half 1 halves it (cut toward zero).
Money VanVatOf(Money amount, qint32 half);
// Message of a payment agent's negative result code; empty for any other code.
QString VanErrMsg(const QString &code);

// Reads PosCardTaxSelt from the shop-wide settings (values outside 0..2 count as 0).
void LoadPosCardTaxSelt();

namespace zem {

// The tag of a field of VanReplyTags by its index ("SUC", "MSG", "RQ01", ..., "RS20").
QString vanReplyTagName(int index);

// Empties the whole block, the reply tags and the module state (start of a run, tests).
void resetVanTran();

// The tax part a card or cash-receipt request carries for the time of the request,
// from PosCardTaxSelt.
Money vanTaxToSend(Money amount);

// The reply lines of a kind cut to 20 code-page bytes, as the sale stores them.
void vanCutCardLines();
void vanCutMoneyLines();

} // namespace zem
