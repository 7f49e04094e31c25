#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <span>

// Replies of the NICE terminal: fixed-width texts in the Korean code page whose fields
// start at byte 5 (bytes 1-4 are the library's own). A common header up to byte 140
// ("S" at byte 100 marks a reply packet, the reply code and message follow), then a
// body per request kind.

// Approval values cut from the reply message of the last card, Kakao Pay, Zero Pay or
// cash-receipt reply with code "0000". The card number is kept masked.
inline QString gsNiceCmitNo;
inline QString gsNiceCmitDate;
inline QString gsNiceCardNo;

namespace zem {

struct NiceField
{
    const char *name;
    qint32 width;
};

enum class NiceLayout { Card, Kakao, Zero, Cash, Cheque, Open };

// One parsed reply: a text per field of its layout, in reply order.
struct NiceRecord
{
    NiceLayout layout = NiceLayout::Card;
    QStringList values;

    // The field of that name; empty for a name the layout lacks.
    QString value(const char *name) const;
    QString trimmed(const char *name) const;
};

std::span<const NiceField> niceFields(NiceLayout layout);
// The last reply byte the layout reaches (card 1119, Kakao Pay 944, Zero Pay 647,
// cash receipt 644, cheque 218, merchant download 561).
qint32 niceLastByte(NiceLayout layout);
// A record of that layout with every field blank.
NiceRecord niceBlankRecord(NiceLayout layout);

// count bytes from byte start (1-based) of the text in the code page; "" (or the shorter
// rest) past the end. A cut two-byte character becomes a blank.
QString NiceMidB(const QString &text, qint32 start, qint32 count);
// The byte length of the text in the code page.
qint16 NiceLenB(const QString &text);

} // namespace zem

void NiceCardRecClear(zem::NiceRecord &rec);
void NiceKakaoRecClear(zem::NiceRecord &rec);
void NiceZeroRecClear(zem::NiceRecord &rec);
void NiceCashRecClear(zem::NiceRecord &rec);
void NiceChequeRecClear(zem::NiceRecord &rec);
void NiceOpenRecClear(zem::NiceRecord &rec);

// Each fills the record from the reply and returns its reply code (four characters; four
// blanks when byte 100 is not "S", when nothing after the header is read).
QString NiceCardReplyParse(const QString &reply, zem::NiceRecord &rec);
QString NiceKakaoReplyParse(const QString &reply, zem::NiceRecord &rec);
QString NiceZeroReplyParse(const QString &reply, zem::NiceRecord &rec);
QString NiceMoneyReplyParse(const QString &reply, zem::NiceRecord &rec);
QString NiceSupyoReplyParse(const QString &reply, zem::NiceRecord &rec);
QString NiceSiteDownReplyParse(const QString &reply, zem::NiceRecord &rec);
