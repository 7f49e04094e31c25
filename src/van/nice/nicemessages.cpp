/*
 * Builds the requests to the NICE terminal by appending fixed-width fields to a shared header and
 * closing with a carriage return; the last three builders send a two-letter command in place of
 * that header. Amounts, approval data and cancel flags come from shared settings, which must be
 * filled before a builder runs. The caller passes in one stamp, so the times within a message
 * agree. Texts of uncertain length go through niceField, because one byte too many or too few
 * would shift the fields behind it.
 */
#include "van/nice/nicemessages.h"

#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "sale/customerdisplay.h"
#include "van/common/vantranrec.h"

namespace {

const QChar Cr = QChar(0x0D);

QString blanks(qint32 n)
{
    return StrSpace(n);
}

QString zeros(qint32 n)
{
    return QString(n, u'0');
}

// The date of the approval being cancelled: its last six characters.
QString cancelledDate(const QString &storedDate)
{
    // Trimming comes first so that trailing blanks do not count as part of the date: "20240315"
    // with blanks behind it gives "240315". An empty date becomes six blanks, which keeps the
    // width.
    return zem::niceField(StrRight(StrTrim(storedDate), 6), 6);
}

// Cancels travel with positive amounts.
Money sent(Money value, bool cancel)
{
    // A stored cancel amount carries a minus, so -11000 goes out as 11000; an approval amount
    // passes unchanged.
    return cancel ? -value : value;
}

} // namespace

zem::NiceStamp zem::niceStampNow()
{
    return {TodayYmd(), NowHms()};
}

QString zem::niceField(const QString &text, qint32 width)
{
    // Each control character is replaced by exactly one blank, so the length stays as it was and
    // StrPadRB alone settles the width.
    QString plain = text;
    for (QChar &c : plain) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    }
    return StrPadRB(plain, width);
}

QString zem::niceHeader(const QString &msgType, const NiceStamp &stamp)
{
    const QString date = niceField(stamp.date, 8);
    const QString time = niceField(stamp.time, 6);
    // For 20240315, 10:15:30 and POS 3 the part after the terminal ID is "0315" "03" "101530"
    // "240315" "101530": the first three pieces form the sequence number, the rest the date and
    // time.
    return niceField(msgType, 4) + niceField(gsSetDanId, 10) + date.mid(4, 4)
        + LngFmt2(giSetPosNo, 0) + time + date.right(6) + time;
}

QString zem::niceEntryKind(qint32 kakaoZero, const QString &barcode)
{
    if (barcode.isEmpty())
        return {};
    // Only Zero Pay (2) can give "Q"; Kakao Pay, and a Zero Pay barcode starting with 800, give
    // "B".
    if (kakaoZero == 2 && !barcode.startsWith(QLatin1String("800")))
        return QStringLiteral("Q");
    return QStringLiteral("B");
}

QString zem::NiceBuildCardReq(const NiceStamp &stamp)
{
    const bool cancel = giVanCardCancel != 0;
    QString text = niceHeader(cancel ? NiceCardCancel : NiceCardApprove, stamp);
    text += blanks(1) + blanks(100);
    text += LngFmt2(giSetVanCardHalbu, 0);
    text += CurFmt9(sent(giSetVanCardHab, cancel), 0);
    text += CurFmt9(sent(giSetVanCardBuga, cancel), 0);
    text += zeros(9) + QStringLiteral("KRW");
    // An approval fills the same 18 bytes with blanks, so both kinds of card request have one
    // length.
    text += cancel ? cancelledDate(giSetVanCardOrgCmitDate) : blanks(6);
    text += cancel ? niceField(giSetVanCardOrgCmitNo, 12) : blanks(12);
    text += blanks(25) + zeros(9) + blanks(292);
    text += SignAsk == 1 ? u'Y' : u'N';
    return text + Cr;
}

QString zem::NiceBuildKakaoReq(const NiceStamp &stamp)
{
    const bool cancel = giVanCardCancel != 0;
    QString text = niceHeader(cancel ? NiceKakaoCancel : NiceKakaoApprove, stamp);
    // Without a barcode the kind is empty, and niceField turns it into the one blank the field
    // needs.
    text += niceField(niceEntryKind(1, giSetVanKakaoZeroBar), 1);
    text += niceField(giSetVanKakaoZeroBar, 24);
    text += CurFmt12(sent(giSetVanCardHab, cancel), 0);
    text += CurFmt12(sent(giSetVanCardBuga, cancel), 0);
    text += zeros(12) + QStringLiteral("PKRW") + blanks(12) + zeros(12);
    if (cancel) {
        // The stored date gives only six digits, so the century is taken from the request's own
        // date: "20" and "240315" make "20240315". With the number and "001" this takes 21 bytes,
        // as many as the blanks of an approval.
        text += niceField(stamp.date, 2) + cancelledDate(giSetVanCardOrgCmitDate);
        text += niceField(giSetVanCardOrgCmitNo, 10) + QStringLiteral("001");
    } else {
        text += blanks(8 + 10 + 1 + 2);
    }
    text += blanks(6) + LngFmt2(giSetVanCardHalbu, 0) + blanks(4);
    return text + blanks(496) + Cr;
}

QString zem::NiceBuildZeroReq(const NiceStamp &stamp)
{
    const bool cancel = giVanCardCancel != 0;
    QString text = niceHeader(cancel ? NiceZeroCancel : NiceZeroApprove, stamp);
    text += niceField(niceEntryKind(2, giSetVanKakaoZeroBar), 1);
    text += niceField(giSetVanKakaoZeroBar, 100) + QStringLiteral("CPM");
    text += CurFmt12(sent(giSetVanCardHab, cancel), 0);
    text += CurFmt12(sent(giSetVanCardBuga, cancel), 0);
    text += zeros(12);
    text += cancel ? cancelledDate(giSetVanCardOrgCmitDate) : blanks(6);
    text += cancel ? niceField(giSetVanCardOrgCmitNo, 12) : blanks(12);
    text += zeros(12) + blanks(188);
    return text + Cr;
}

QString zem::NiceBuildCashReq(const NiceStamp &stamp)
{
    const bool cancel = giVanMoneyCancel != 0;
    QString text = niceHeader(cancel ? NiceCashCancel : NiceCashIssue, stamp);
    if (giSetVanMoneyNo.isEmpty()) {
        text += blanks(1) + blanks(100);
    } else {
        QString number = giSetVanMoneyNo;
        if (!number.endsWith(u'='))
            number += u'=';
        // The length includes the closing "=": an 11-digit number gives "K12" and then the number
        // padded to 98 bytes. These 101 bytes match the blank branch above.
        text += u'K' + LngFmt2(StrLenB(number), 0) + niceField(number, 98);
    }
    text += CurFmt9(sent(giSetVanMoneyHab, cancel), 0);
    text += CurFmt9(sent(giSetVanMoneyBuga, cancel), 0);
    text += zeros(9);
    text += giSetVanMoneySaupChk != 0 ? u'1' : u'0';
    if (cancel) {
        text += cancelledDate(giSetVanMoneyOrgCmitDate);
        text += niceField(giSetVanMoneyOrgCmitNo, 12);
        // The stored reason counts from 0 and the message from 1, so 0 is sent as "1". The field
        // holds a single digit.
        text += niceField(QString::number(giSetVanMoneyCancelChk + 1), 1);
    } else {
        text += blanks(6 + 12 + 1);
    }
    text += zeros(9) + blanks(186);
    return text + Cr;
}

QString zem::NiceBuildChequeReq(const NiceStamp &stamp)
{
    QString code = QStringLiteral("19");
    Money amount = giSetVanSupyoHab;
    if (giSetVanSupyoGbn == 1) {
        static const qint64 faceValues[] = {100000, 300000, 500000, 1000000};
        // The kind picks both the code and the amount: kind 2 gives "14" and 300000. A kind
        // outside 1 to 4 must not index the table and is sent as "00" with a zero amount.
        if (giSetVanSupyoKwn >= 1 && giSetVanSupyoKwn <= 4) {
            code = QString::number(12 + giSetVanSupyoKwn);
            amount = Money::fromInt(faceValues[giSetVanSupyoKwn - 1]);
        } else {
            code = QStringLiteral("00");
            amount = Money();
        }
    }
    QString text = niceHeader(NiceChequeInquiry, stamp);
    // The code follows the cheque number directly, so the number can take up to 14 of the 16 bytes
    // before the code is cut.
    text += niceField(giSetVanSupyoNo + code, 16);
    text += CurFmt9(amount, 0);
    text += niceField(StrLeft(giSetVanSupyoDate, 6), 6);
    text += niceField(giSetVanSupyoKyeja, 6);
    return text + blanks(16) + Cr;
}

QString zem::NiceBuildOpenReq(const NiceStamp &stamp)
{
    return niceHeader(NiceOpen, stamp) + QStringLiteral("PY") + niceField(gsSaupNo, 10)
        + blanks(16) + Cr;
}

QString zem::niceInputSnoReq()
{
    return QStringLiteral("PC") + zeros(9) + QStringLiteral("핸폰번호입력요청") + Cr;
}

QString zem::niceKeyChgReq()
{
    return QStringLiteral("KC") + Cr;
}

QString zem::niceDemonStatReq()
{
    return QStringLiteral("DC") + Cr;
}
