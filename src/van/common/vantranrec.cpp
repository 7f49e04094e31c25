/*
 * Parses tagged agent replies into the shared VanReplyTags array, works out the tax a request
 * carries, translates agent error codes and resets the request/reply block. Each parse clears the
 * array first, so VanTag sees only the latest reply and its values must be read before the next
 * one is parsed. The tax choice is loaded from the shop settings and then steers vanTaxToSend,
 * which VanRequest calls just before it starts a driver.
 */
#include "van/common/vantranrec.h"
#include "foundation/resets.h"

#include "foundation/numbers.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"
#include "sale/chitbuild.h"

#include <QHash>
#include <QStringList>

namespace {

// The position in this list is the index into VanReplyTags: RQ01 to RQ15 take 2 to 16 and RS01 to
// RS20 take 17 to 36, which fills the 37 places.
const std::array<QString, VanReplyTagCount> &tagNames()
{
    static const std::array<QString, VanReplyTagCount> names = [] {
        std::array<QString, VanReplyTagCount> list;
        list[0] = QStringLiteral("SUC");
        list[1] = QStringLiteral("MSG");
        for (int i = 1; i <= 15; ++i)
            list[1 + i] = QStringLiteral("RQ%1").arg(i, 2, 10, QChar(u'0'));
        for (int i = 1; i <= 20; ++i)
            list[16 + i] = QStringLiteral("RS%1").arg(i, 2, 10, QChar(u'0'));
        return list;
    }();
    return names;
}

} // namespace

void VanTagsClear()
{
    VanReplyTags.fill(QString());
}

QString VanParseTagged(const QString &reply)
{
    VanTagsClear();
    QString text = reply;
    // Anything before the opening bracket pair is dropped, while a reply without it is parsed from
    // its first character.
    const qsizetype open = text.indexOf(QStringLiteral("({"));
    if (open >= 0)
        text = text.mid(open + 2);
    if (text.endsWith(QStringLiteral("})")))
        text.chop(2);
    // Only the first 200 items are looked at; a longer reply is not an error.
    const qint32 count = StrSplitAry(text, QStringLiteral(","), 1);
    if (count == 0)
        return {};
    const auto &names = tagNames();
    for (qint32 i = 1; i <= count; ++i) {
        QString item = SplitAry200[i];
        // Quotes go first, so 'SUC:00' becomes SUC:00 and the text after the tag is 00. An item
        // holding no known tag is ignored, and a tag that comes twice keeps its last value.
        item.remove(u'\'');
        for (int t = 0; t < VanReplyTagCount; ++t) {
            const QString tag = names[t] + u':';
            const qsizetype at = item.indexOf(tag);
            if (at >= 0)
                VanReplyTags[t] = StrTrim(item.mid(at + tag.size()));
        }
    }
    // Empty when the reply had no SUC item, so a caller can tell that from a code.
    return VanReplyTags[0];
}

QString VanTag(const QString &tag)
{
    const auto &names = tagNames();
    for (int t = 0; t < VanReplyTagCount; ++t) {
        if (names[t] == tag)
            return VanReplyTags[t];
    }
    return {};
}

Money VanVatOf(Money amount, qint32 half)
{
    // The tax is what remains after the supply value: if that is 10000 of 11000, the result is
    // 1000, or 500 with half set to 1.
    Money tax = amount - CalcSupply(amount);
    if (half == 1)
        tax = CurDiv(tax, Money::fromInt(2), 1);
    return tax;
}

QString VanErrMsg(const QString &code)
{
    static const QHash<QString, QString> texts = {
        {QStringLiteral("-3"), QStringLiteral("송신 DATA 전문구성실패")},
        {QStringLiteral("-9"), QStringLiteral("TimerOut")},
        {QStringLiteral("-10"), QStringLiteral("NAK수신")},
        {QStringLiteral("-11"), QStringLiteral("FF수신")},
        {QStringLiteral("-12"), QStringLiteral("ETX Check Fail")},
        {QStringLiteral("-13"), QStringLiteral("STX Check Fail")},
        {QStringLiteral("-30"), QStringLiteral("서버 연결 실패")},
        {QStringLiteral("-31"), QStringLiteral("DATA 전송 실패")},
        {QStringLiteral("-40"), QStringLiteral("IP입력값 실패")},
        {QStringLiteral("-94"), QStringLiteral("전문데이터 입력 오류")},
        {QStringLiteral("-95"), QStringLiteral("단말기 COM, TCP 선택오류")},
        {QStringLiteral("-96"), QStringLiteral("메모리 호출 오류")},
        {QStringLiteral("-97"), QStringLiteral("전문수신 INDEX 오류")},
        {QStringLiteral("-98"), QStringLiteral("서버응답값 오류")},
        {QStringLiteral("-99"), QStringLiteral("정의되지 않은 오류")},
    };
    // Trimmed first, so a code padded with blanks still finds its text.
    return texts.value(StrTrim(code));
}

void LoadPosCardTaxSelt()
{
    const qint32 value = RegGetInt(QStringLiteral("PosCardTaxSelt"), 0);
    // A stored 3 or -1 becomes 0, meaning no tax is sent.
    PosCardTaxSelt = value >= 0 && value <= 2 ? value : 0;
}

QString zem::vanReplyTagName(int index)
{
    return index >= 0 && index < VanReplyTagCount ? tagNames()[index] : QString();
}

void zem::resetVanTran()
{
    // Assigned in place because the giSet and giVan names are references into this very object;
    // they stay valid and show the emptied values.
    vanTran = VanTranRec();
    VanTagsClear();
    giFdkRun = 0;
    // The tax choice goes back to none as well, so LoadPosCardTaxSelt has to run again before
    // requests carry tax.
    PosCardTaxSelt = 0;
}
ZEM_MODULE_RESET(zem::resetVanTran);

Money zem::vanTaxToSend(Money amount)
{
    if (PosCardTaxSelt == 1)
        return VanVatOf(amount, 0);
    if (PosCardTaxSelt == 2)
        return VanVatOf(amount, 1);
    // A zero amount; VanRequest puts it in the block in place of the caller's tax and restores
    // that figure once the driver is done.
    return {};
}

// VanRequest::finish calls this only after a driver ran, so lines taken from the helper's mailbox
// are not cut here.
void zem::vanCutCardLines()
{
    giSetVanCardMsg1 = StrLeftB(giSetVanCardMsg1, 20);
    giSetVanCardMsg2 = StrLeftB(giSetVanCardMsg2, 20);
    giSetVanCardMsg3 = StrLeftB(giSetVanCardMsg3, 20);
}

void zem::vanCutMoneyLines()
{
    giSetVanMoneyMsg1 = StrLeftB(giSetVanMoneyMsg1, 20);
    giSetVanMoneyMsg2 = StrLeftB(giSetVanMoneyMsg2, 20);
    giSetVanMoneyMsg3 = StrLeftB(giSetVanMoneyMsg3, 20);
}
