#pragma once

#include <QString>
#include <QtGlobal>

// The NICE terminal takes every request as one fixed-width text in the Korean code page:
// a 38-byte header (request code, terminal ID, sequence number, date and time), the
// fields of the request kind and a carriage return. Widths count code-page bytes.

namespace zem {

// The date ("yyyymmdd") and time ("hhmmss") of one request, taken once when it starts.
struct NiceStamp
{
    QString date;
    QString time;
};
NiceStamp niceStampNow();

// Request codes.
inline constexpr char NiceCardApprove[] = "1010";
inline constexpr char NiceCardCancel[] = "1050";
inline constexpr char NiceKakaoApprove[] = "8040";
inline constexpr char NiceKakaoCancel[] = "8041";
inline constexpr char NiceZeroApprove[] = "8050";
inline constexpr char NiceZeroCancel[] = "8051";
inline constexpr char NiceCashIssue[] = "5010";
inline constexpr char NiceCashCancel[] = "5050";
inline constexpr char NiceChequeInquiry[] = "6080";
inline constexpr char NiceOpen[] = "8071";

// A text placed in a field of that many bytes: cut or filled with blanks on the right.
// Control characters become blanks, so that a stored or scanned value never ends the
// message early.
QString niceField(const QString &text, qint32 width);

// The 38-byte header from gsSetDanId and giSetPosNo.
QString niceHeader(const QString &msgType, const NiceStamp &stamp);

// The barcode kind sent for a Kakao Pay or Zero Pay request: "B" or "Q", or empty when
// the terminal reads the barcode (none scanned).
QString niceEntryKind(qint32 kakaoZero, const QString &barcode);

// The requests, built from the request/reply block and the settings.
QString NiceBuildCardReq(const NiceStamp &stamp); // 517 bytes
QString NiceBuildKakaoReq(const NiceStamp &stamp); // 657 bytes
QString NiceBuildZeroReq(const NiceStamp &stamp); // 397 bytes
QString NiceBuildCashReq(const NiceStamp &stamp); // 382 bytes
QString NiceBuildChequeReq(const NiceStamp &stamp); // 92 bytes
QString NiceBuildOpenReq(const NiceStamp &stamp); // 67 bytes, from gsSaupNo

// Terminal commands.
QString niceInputSnoReq(); // "PC": a number keyed on the terminal's pad, 28 bytes
QString niceKeyChgReq(); // "KC": key exchange
QString niceDemonStatReq(); // "DC": status

} // namespace zem
