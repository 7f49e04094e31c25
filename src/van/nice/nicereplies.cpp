/*
 * Cuts a terminal reply into a record by walking a table of field widths, one table per kind of
 * request. Each public parser first resets the record to blanks in its own layout, then hands it
 * to parse, which reads the header and goes on to the body only when the packet type is "S". For
 * payment replies parse also refreshes the shared approval values, so these belong to the latest
 * such reply and must be used before the next one is parsed. Positions are never stored: they
 * follow from the order and widths in the tables, so changing one width moves all the fields
 * behind it.
 */
#include "van/nice/nicereplies.h"

#include "foundation/text.h"
#include "van/common/vantranrec.h"

#include <array>

namespace {

using zem::NiceField;
using zem::NiceLayout;

constexpr qint32 FirstByte = 5;
// These indexes must follow the order of the header macro: the code is field 9 and the message
// field 10, counted from 0, and both are addressed as HeaderFields minus 2 and minus 1.
constexpr qint32 HeaderFields = 11; // MsgType .. RepMsg
constexpr qint32 PackTypeField = 8;

// The widths add up to 136 bytes, so the header fills bytes 5 to 140 in every layout and a body
// starts at byte 141. The fields before PackType take 95 bytes, which puts it at byte 100.
#define NICE_HEADER                                                                            \
    {"MsgType", 4}, {"SiteID", 10}, {"MsgSeqNo", 12}, {"SoftVer", 10}, {"SerialNo", 10},       \
        {"CatName", 32}, {"TransDate", 12}, {"Filler", 5}, {"PackType", 1}, {"RepCode", 4},    \
        {"RepMsg", 36}

constexpr NiceField CardFields[] = {NICE_HEADER, {"GamyNo", 15}, {"Fill1", 4},
    {"BalName", 20}, {"ComNo", 4}, {"ComName", 20}, {"Fill2", 2}, {"Fill3", 1}, {"Fill4", 1},
    {"Fill5", 1}, {"Amount1", 9}, {"Amount2", 9}, {"Amount3", 9}, {"Amount4", 9},
    {"Amount5", 9}, {"Amount6", 9}, {"Fill6", 60}, {"Fill7", 16}, {"PayBar", 64},
    {"Fill8", 128}, {"Fill9", 20}, {"Msg1", 28}, {"Msg2", 28}, {"Msg3", 28}, {"Msg4", 28},
    {"Msg5", 28}, {"Msg6", 28}, {"Fill10", 400}, {"Cr", 1}};

// The body differs from the card layout from its first field on. PayBar comes near the end here,
// at bytes 907 to 943, but at bytes 339 to 402 of a card reply, so fields are best fetched by
// name.
constexpr NiceField KakaoFields[] = {NICE_HEADER, {"Fill1", 1}, {"KakaoTranNo", 12},
    {"Fill2", 12}, {"Fill3", 12}, {"Fill4", 4}, {"BalName", 20}, {"ComNo", 4},
    {"ComName", 20}, {"Fill5", 100}, {"Fill6", 16}, {"Fill7", 8}, {"Fill8", 16},
    {"Fill9", 20}, {"Msg", 50}, {"Fill10", 470}, {"Fill11", 1}, {"PayBar", 37}, {"Cr", 1}};

constexpr NiceField ZeroFields[] = {NICE_HEADER, {"GamyNo", 15}, {"Fill1", 4},
    {"BalName", 20}, {"ComNo", 4}, {"ComName", 20}, {"Fill2", 12}, {"Fill3", 12},
    {"Fill4", 3}, {"Fill5", 20}, {"Fill6", 10}, {"Fill7", 20}, {"Fill8", 20}, {"Fill9", 50},
    {"Fill10", 64}, {"Fill11", 64}, {"Msg1", 28}, {"Msg2", 28}, {"Msg3", 28}, {"Msg4", 28},
    {"Msg5", 28}, {"Msg6", 28}, {"Cr", 1}};

constexpr NiceField CashFields[] = {NICE_HEADER, {"Fill1", 20}, {"Amount1", 9},
    {"Amount2", 9}, {"Amount3", 9}, {"Fill2", 60}, {"Fill3", 16}, {"Fill4", 64},
    {"Fill5", 128}, {"IdNo", 20}, {"Msg1", 28}, {"Msg2", 28}, {"Msg3", 28}, {"Msg4", 28},
    {"Msg5", 28}, {"Msg6", 28}, {"Cr", 1}};

constexpr NiceField ChequeFields[] = {NICE_HEADER, {"Fill1", 12}, {"Fill2", 12},
    {"Fill3", 16}, {"Fill4", 9}, {"Fill5", 6}, {"Fill6", 6}, {"Fill7", 16}, {"Cr", 1}};

constexpr NiceField OpenFields[] = {NICE_HEADER, {"SiteBizNo", 10}, {"ShopName", 30},
    {"ShopAddr", 100}, {"ShopOwner", 10}, {"ShopTel", 14}, {"AdminName", 30},
    {"AdminTel", 14}, {"IPAddr", 15}, {"PortNo", 5}, {"AddInfo1", 64}, {"AddInfo2", 64},
    {"AddInfo3", 64}, {"cr", 1}};

#undef NICE_HEADER

// The approval values of the reply message: approval number, date and card number, as
// (start, width) inside the message.
struct ApprovalCut
{
    // The approval number starts at byte 1 of the message, so only its width is kept. The card
    // number sits at bytes 25 to 36 for both cuts and is not listed here.
    qint32 noWidth;
    qint32 dateStart;
    qint32 dateWidth;
};
constexpr ApprovalCut CardCut {12, 13, 6};
// Kakao Pay has a shorter number and a date of eight digits: bytes 1 to 10 and 11 to 18, where a
// card message has 1 to 12 and 13 to 18.
constexpr ApprovalCut KakaoCut {10, 11, 8};

// Expects rec to hold one value per field of its layout already, since it assigns by index. A null
// cut means the reply carries no approval values, and the shared ones are then left alone.
QString parse(const QString &reply, zem::NiceRecord &rec, const ApprovalCut *cut)
{
    const auto fields = zem::niceFields(rec.layout);
    rec.values[HeaderFields - 2] = StrSpace(4);
    if (cut) {
        // Cleared before anything is read, so a declined or unreadable reply cannot leave the
        // approval of an earlier payment behind.
        gsNiceCmitNo.clear();
        gsNiceCmitDate.clear();
        gsNiceCardNo.clear();
    }
    qint32 at = FirstByte;
    qsizetype index = 0;
    const auto readNext = [&] {
        const QString value = zem::NiceMidB(reply, at, fields[index].width);
        // A field past the end of the reply keeps its blanks.
        if (!value.isEmpty())
            rec.values[index] = StrPadRB(value, fields[index].width);
        // The position moves on even when nothing was read, so the fields keep their places when a
        // reply is short. A field cut in the middle is padded to its full width.
        at += fields[index].width;
        ++index;
    };
    // Stops right after the packet type. The reply code has not been read at that point, so the
    // early return below gives its four blanks.
    while (index <= PackTypeField)
        readNext();
    if (rec.values[PackTypeField] != QLatin1String("S"))
        return rec.values[HeaderFields - 2];
    while (index < qsizetype(fields.size()))
        readNext();
    const QString code = rec.values[HeaderFields - 2];
    if (cut && code == QLatin1String("0000")) {
        const QString message = rec.values[HeaderFields - 1];
        gsNiceCmitNo = zem::NiceMidB(message, 1, cut->noWidth);
        gsNiceCmitDate = zem::NiceMidB(message, cut->dateStart, cut->dateWidth);
        // Blanks are trimmed before masking, so that the mask works on the number alone. The
        // unmasked number still stands in the RepMsg field of the record.
        gsNiceCardNo = zem::maskCardNumber(StrTrim(zem::NiceMidB(message, 25, 12)));
    }
    return code;
}

} // namespace

QString zem::NiceRecord::value(const char *name) const
{
    const auto fields = niceFields(layout);
    for (size_t i = 0; i < fields.size(); ++i) {
        // Names are compared with case: the last field is "cr" in the merchant download and "Cr"
        // in the other layouts. A record without values gives an empty text instead of an index
        // error.
        if (qstrcmp(fields[i].name, name) == 0)
            return values.value(qsizetype(i));
    }
    return {};
}

QString zem::NiceRecord::trimmed(const char *name) const
{
    return StrTrim(value(name));
}

std::span<const zem::NiceField> zem::niceFields(NiceLayout layout)
{
    // The spans point at constant tables, so they stay valid for the whole run. Open leaves the
    // switch and takes the final return, which also serves a value outside the enum.
    switch (layout) {
    case NiceLayout::Card:
        return CardFields;
    case NiceLayout::Kakao:
        return KakaoFields;
    case NiceLayout::Zero:
        return ZeroFields;
    case NiceLayout::Cash:
        return CashFields;
    case NiceLayout::Cheque:
        return ChequeFields;
    case NiceLayout::Open:
        break;
    }
    return OpenFields;
}

qint32 zem::niceLastByte(NiceLayout layout)
{
    // Starts at byte 4, the last one before the fields, so that adding the widths gives a position
    // and not a length: 4 + 557 = 561 for the merchant download.
    qint32 last = FirstByte - 1;
    for (const NiceField &field : niceFields(layout))
        last += field.width;
    return last;
}

zem::NiceRecord zem::niceBlankRecord(NiceLayout layout)
{
    NiceRecord rec;
    rec.layout = layout;
    for (const NiceField &field : niceFields(layout))
        rec.values.append(StrSpace(field.width));
    return rec;
}

QString zem::NiceMidB(const QString &text, qint32 start, qint32 count)
{
    if (start < 1 || count < 1)
        return {};
    return StrMidB(text, start, count);
}

qint16 zem::NiceLenB(const QString &text)
{
    // The result is 16 bits wide, so it holds lengths up to 32767.
    return qint16(StrLenB(text));
}

// Replaces the whole record, layout included, so one that held another kind of reply can be
// reused. The five functions below do the same for their layouts.
void NiceCardRecClear(zem::NiceRecord &rec)
{
    rec = zem::niceBlankRecord(zem::NiceLayout::Card);
}

void NiceKakaoRecClear(zem::NiceRecord &rec)
{
    rec = zem::niceBlankRecord(zem::NiceLayout::Kakao);
}

void NiceZeroRecClear(zem::NiceRecord &rec)
{
    rec = zem::niceBlankRecord(zem::NiceLayout::Zero);
}

void NiceCashRecClear(zem::NiceRecord &rec)
{
    rec = zem::niceBlankRecord(zem::NiceLayout::Cash);
}

void NiceChequeRecClear(zem::NiceRecord &rec)
{
    rec = zem::niceBlankRecord(zem::NiceLayout::Cheque);
}

void NiceOpenRecClear(zem::NiceRecord &rec)
{
    rec = zem::niceBlankRecord(zem::NiceLayout::Open);
}

QString NiceCardReplyParse(const QString &reply, zem::NiceRecord &rec)
{
    NiceCardRecClear(rec);
    return parse(reply, rec, &CardCut);
}

QString NiceKakaoReplyParse(const QString &reply, zem::NiceRecord &rec)
{
    NiceKakaoRecClear(rec);
    return parse(reply, rec, &KakaoCut);
}

// Zero Pay and cash receipts place their approval values as a card message does and share its cut.
QString NiceZeroReplyParse(const QString &reply, zem::NiceRecord &rec)
{
    NiceZeroRecClear(rec);
    return parse(reply, rec, &CardCut);
}

QString NiceMoneyReplyParse(const QString &reply, zem::NiceRecord &rec)
{
    NiceCashRecClear(rec);
    return parse(reply, rec, &CardCut);
}

// Passes no cut, so a cheque inquiry leaves the approval values of the last payment in place.
QString NiceSupyoReplyParse(const QString &reply, zem::NiceRecord &rec)
{
    NiceChequeRecClear(rec);
    return parse(reply, rec, nullptr);
}

QString NiceSiteDownReplyParse(const QString &reply, zem::NiceRecord &rec)
{
    NiceOpenRecClear(rec);
    return parse(reply, rec, nullptr);
}
