/*
 * Runs the merchant download and turns its outcome into one line of text, and maps the buttons of
 * the settings window to their commands. The checks run from the outside in: the call itself, its
 * result, the decoding, the reply code and last the length. Only a reply that passes them all is
 * listed in gsNiceSiteDownRet.
 */
#include "van/nice/nicesitedown.h"

#include "foundation/text.h"
#include "van/nice/nicelink.h"
#include "van/nice/nicemessages.h"
#include "van/nice/nicereplies.h"

#include <QStringList>

namespace {

QString listing(const zem::NiceRecord &rec)
{
    QStringList items;
    const auto fields = zem::niceFields(rec.layout);
    // Blank fields are listed too, as "IPAddr:", so the number and order of the items never
    // change.
    for (size_t i = 0; i < fields.size(); ++i)
        items.append(QLatin1String(fields[i].name) + u':' + StrTrim(rec.values.value(qsizetype(i))));
    return items.join(u'/');
}

QString download()
{
    const zem::NiceStamp stamp = zem::niceStampNow();
    // Set before the call, so a failed attempt leaves its date and time here as well.
    gsNiceOpenDate = stamp.date;
    gsNiceOpenTime = stamp.time;
    const zem::NiceCall call
        = zem::niceCallWait(zem::NiceFunction::AuthReq, zem::NiceBuildOpenReq(stamp));
    if (!call.error.isEmpty())
        return call.error;
    if (call.result == -1)
        return QStringLiteral("R(-1):함수승인요청오류(환경설정)");
    if (call.result != 1)
        return QStringLiteral("R(0):")
            + StrTrim(StrLeft(call.reply, 8) + u':' + StrMid(call.reply, 9, 0));
    if (!call.decoded)
        return QStringLiteral("E:응답전문코드오류");
    zem::NiceRecord rec;
    // Four blanks trim to an empty code, which means that no code was read; the raw reply is then
    // shown instead.
    const QString code = StrTrim(NiceSiteDownReplyParse(call.reply, rec));
    if (code.isEmpty())
        return QStringLiteral("E:") + StrTrim(call.reply);
    if (code != QLatin1String("0000"))
        return rec.trimmed("RepCode") + u':' + rec.trimmed("RepMsg");
    // A cut reply would list fields the network never sent.
    if (call.replyBytes.size() < zem::niceLastByte(zem::NiceLayout::Open))
        return QStringLiteral("E:응답전문길이오류");
    gsNiceSiteDownRet = listing(rec);
    return rec.trimmed("RepMsg");
}

} // namespace

QString NiceSiteDown()
{
    // Cleared first, so a failure cannot leave the listing of an earlier download.
    gsNiceSiteDownRet.clear();
    return download();
}

zem::NiceSetupAnswer zem::niceSetupCommand(NiceSetupCommand command)
{
    QString result;
    switch (command) {
    case NiceSetupCommand::InputSno:
        result = NiceInputSno();
        break;
    case NiceSetupCommand::KeyChg:
        result = NiceKeyChg();
        break;
    case NiceSetupCommand::DemonStat:
        result = NiceDemonStat();
        break;
    case NiceSetupCommand::SiteDown:
        result = NiceSiteDown();
        break;
    }
    if (result.isEmpty())
        return {};
    NiceSetupAnswer answer {result, result};
    // The label keeps the single result line; only the box gets the listing, on a new line.
    if (command == NiceSetupCommand::SiteDown)
        answer.box += u'\n' + gsNiceSiteDownRet;
    return answer;
}
