/*
 * Runs the agent's terminal commands and turns each outcome into one text to show. A button's
 * object name is looked up in a fixed table and its operation called: two open or close the link,
 * two send a "MAIN" message through runTerminal. These two share a pattern: no outcome means the
 * wait ran out, a failed step gives its error text, and anything else gives the success text.
 */
#include "van/fdk/fdkterminal.h"

#include "foundation/cardnetworks.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "van/fdk/fdklink.h"

#include <memory>

namespace {

const QString TimedOutText = QStringLiteral("Win4POS 응답시간 초과");

// One terminal message on its own thread, bounded like every agent wait.
std::optional<zem::FdkOutcome> runTerminal(const zem::FdkMessage &message)
{
    // Shared with the worker, which may still write the outcome after the wait has given up; a
    // local here would be gone by then. Message and path are captured by copy for the same reason.
    auto outcome = std::make_shared<zem::FdkOutcome>();
    const QString path = zem::fdkLibraryPath();
    if (!zem::fdkRunBounded(
            [outcome, message, path] { *outcome = zem::FdkExchange(message, path); }))
        return std::nullopt;
    // Read only after the work has ended, so the two threads never touch the outcome at once.
    return *outcome;
}

QString openLink()
{
    return zem::FdkCreate();
}

QString closeLink()
{
    return zem::FdkDestroy();
}

} // namespace

QString zem::FdkDeviceSetup()
{
    FdkMessage message;
    message.command = QStringLiteral("MAIN");
    message.terminal = true;
    // Both terminal operations send "MAIN"; this key tells them apart, "ENV" here and "PDN" in
    // FdkPosAuth.
    message.keys = {{QStringLiteral("화면구분"), QStringLiteral("ENV")}};
    const std::optional<FdkOutcome> outcome = runTerminal(message);
    if (!outcome)
        return TimedOutText;
    return outcome->ok() ? QStringLiteral("장치 설정 성공") : FdkErrorText(*outcome, true);
}

QString zem::FdkPosAuth()
{
    // Reply key and its label. The table drives both the request and the text, so a new row is
    // asked for and shown, in this order.
    static const std::pair<const char16_t *, const char16_t *> fields[] = {
        {u"CATID", u"단말기 번호 :"},
        {u"프린터출력유무", u"프린터출력유무 :"},
        {u"응답코드", u"응답코드 :"},
        {u"응답메시지1", u"응답메시지1 :"},
        {u"응답메시지2", u"응답메시지2 :"},
        {u"제품일련번호", u"제품일련번호 :"},
        {u"대표자명", u"대표자명 :"},
        {u"가맹점명", u"가맹점명 :"},
        {u"가맹점주소", u"가맹점주소 :"},
        {u"대리점전화번호", u"대리점전화번호 :"},
        {u"TMSAddress", u"TMSAddress :"},
        {u"TMSDownPort", u"TMSDownPort :"},
        {u"TMSUploadPort", u"TMSUploadPort :"},
        {u"TMSDownDomain", u"TMSDownDomain :"},
        {u"TMSUpDomain", u"TMSUpDomain :"},
    };
    FdkMessage message;
    message.command = QStringLiteral("MAIN");
    message.terminal = true;
    message.keys = {{QStringLiteral("화면구분"), QStringLiteral("PDN")},
        {QStringLiteral("사업자번호"), gsSaupNo}, {QStringLiteral("제품일련번호"), gsSetDanId}};
    for (const auto &[key, label] : fields)
        message.replyKeys << QString::fromUtf16(key);
    const std::optional<FdkOutcome> outcome = runTerminal(message);
    if (!outcome)
        return TimedOutText;
    if (!outcome->ok())
        return FdkErrorText(*outcome, true);
    const QString crlf = StrCrLf();
    QString list;
    for (const auto &[key, label] : fields)
        list += QString::fromUtf16(label) + outcome->reply(QString::fromUtf16(key)) + crlf;
    return QStringLiteral("포스인증 완료") + crlf + crlf + list;
}

const std::array<zem::FdkTerminalButton, 4> &zem::fdkTerminalButtons()
{
    static const std::array<FdkTerminalButton, 4> buttons {{
        {"FdkStartCmd", "Win4POS구동", openLink},
        {"FdkEndCmd", "Win4POS종료", closeLink},
        {"FdkSetsCmd", "장치설정", FdkDeviceSetup},
        {"FdkPosCmd", "POS인증", FdkPosAuth},
    }};
    return buttons;
}

QString zem::fdkTerminalCommand(const QString &objectName)
{
    // The match is exact and case-sensitive, and the operation runs before this returns:
    // "FdkSetsCmd" gives FdkDeviceSetup's text.
    for (const FdkTerminalButton &button : fdkTerminalButtons())
        if (objectName == QLatin1String(button.objectName))
            return button.operation();
    return {};
}

bool zem::fdkTerminalButtonsEnabled(qint32 network, const QString &saupNo, const QString &danId)
{
    // A number of blanks counts as missing. Only this test trims; FdkPosAuth sends the stored
    // text.
    return vanNetwork(network) == VanNetwork::Fdk && !StrTrim(saupNo).isEmpty()
        && !StrTrim(danId).isEmpty();
}
