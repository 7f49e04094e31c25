/*
 * Carries the main window's session from load to exit, working on the global run state instead of
 * on widgets. mainWindowLoad and mainWindowStartSettings reset that state, and writeStartLogs
 * records it. After that each clock tick calls clockTick, which copies a changed date or time into
 * the shown values, and heartbeat, which notices when the run has left the main database.
 * exitSession saves the toggles, finishes the database work and only then closes the connections.
 * Device toggles run backwards throughout: 0 means on.
 */
#include "session/mainsession.h"

#include "foundation/cardnetworks.h"
#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/dialect.h"
#include "foundation/numbers.h"
#include "foundation/resets.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"
#include "foundation/timings.h"
#include "foundation/utilities.h"
#include "records/companies.h"
#include "records/poslogs.h"
#include "records/sentrecord.h"
#include "sale/actionlog.h"
#include "sale/outbox.h"
#include "sale/printer.h"
#include "sale/saleslots.h"
#include "session/heartbeat.h"
#include "store/slippurge.h"
#include "van/common/vantranrec.h"

#include <utility>

namespace zem {

namespace {

QString onOffWord()
{
    return OnOffLineSel == 1 ? QStringLiteral("OnLine") : QStringLiteral("OffLine");
}

QString onOff(qint32 toggle)
{
    return toggle == 0 ? QStringLiteral("On") : QStringLiteral("Off");
}

void log(qint32 kind, const QString &action, const QString &detail)
{
    PosLogNote(kind, action, detail, {}, 0, 0, {});
}

QString readSetup(const QString &key)
{
    return GetSetupValue(SetupApplication, SetupSection, key);
}

// Remembered toggles and the announcer's cues: a lost one costs no sale and the till goes
// on, so a failure is only left in the log.
void writeSetup(const QList<std::pair<QString, QString>> &values)
{
    // The values are stored in one call, and the first key stands for the whole batch in the log.
    if (!SaveSetupValues(SetupApplication, SetupSection, values))
        qWarning("settings: %s was not stored", qPrintable(values.value(0).first));
}


QString priceName(qint32 value)
{
    static const char *const names[] = {"판매가#A", "판매가#B", "판매가#C", "특판가#A",
        "특판가#B", "특판가#C", "소매가", "지정가"};
    // A number outside 0 to 7 gives an empty name, which TrsPriceStateText shows as an empty pair
    // of brackets.
    return value >= 0 && value < 8 ? QString::fromUtf8(names[value]) : QString();
}

} // namespace

// Returns the global itself, so a caller's write takes effect at once. Sign is answered after the
// switch, which gives every path a variable to refer to.
qint32 &deviceToggle(Device device)
{
    switch (device) {
    case Device::Print:
        return SelectPrintOnOff;
    case Device::Draw:
        return SelectDrawOnOff;
    case Device::Coin:
        return SelectCoinOnOff;
    case Device::Sign:
        break;
    }
    return SelectSignOnOff;
}

QString deviceKey(Device device)
{
    switch (device) {
    case Device::Print:
        return QStringLiteral("SelectPrintOnOff");
    case Device::Draw:
        return QStringLiteral("SelectDrawOnOff");
    case Device::Coin:
        return QStringLiteral("SelectCoinOnOff");
    case Device::Sign:
        break;
    }
    return QStringLiteral("SelectSignOnOff");
}

QString deviceLogWord(Device device)
{
    switch (device) {
    case Device::Print:
        return QStringLiteral("영수증:");
    case Device::Draw:
        return QStringLiteral("돈통:");
    case Device::Coin:
        return QStringLiteral("동전:");
    case Device::Sign:
        break;
    }
    return QStringLiteral("사인:");
}

bool deviceConfigured(Device device)
{
    switch (device) {
    case Device::Print:
        return giSetPrint != 0;
    case Device::Draw:
        return giSetDraw != 0;
    case Device::Coin:
        return giSetCoin != 0;
    case Device::Sign:
        break;
    }
    // Only "no card network" (3) rules the sign pad out; a till with none chosen keeps its toggle.
    return giSetVan != static_cast<qint32>(zem::VanNetwork::None);
}

void loadDeviceToggles()
{
    for (Device device : AllDevices) {
        qint32 &toggle = deviceToggle(device);
        // Without giSetZemSave the stored value is ignored and the device starts on.
        toggle = giSetZemSave == 1 ? StrToLng(readSetup(deviceKey(device))) : 0;
        // Comes after the read, so a stored 0 cannot turn on a device the settings leave out.
        if (!deviceConfigured(device))
            toggle = 1;
    }
    GiSelectPrintOnOff = StrToLng(readSetup(QStringLiteral("GiSelectPrintOnOff")));
}

void toggleDevice(Device device)
{
    qint32 &toggle = deviceToggle(device);
    toggle = toggle == 0 ? 1 : 0;
    log(PlgSetting, QStringLiteral("설정"), deviceLogWord(device) + onOff(toggle));
}

void saveDeviceToggles()
{
    QList<std::pair<QString, QString>> values;
    for (Device device : AllDevices)
        values.append({deviceKey(device), QString::number(deviceToggle(device))});
    writeSetup(values);
}

QString clockText(qint32 hour, qint32 minute, qint32 second)
{
    // Hour 24 counts as midnight and so falls in the morning half. The prefix is chosen before the
    // hour is reduced to twelve, since 13 and 1 look alike afterwards.
    qint32 h = hour == 24 ? 0 : hour;
    const QString prefix = h < 12 ? QStringLiteral("오전") : QStringLiteral("오후");
    if (h > 12)
        h -= 12;
    // Midnight is shown as 12 in the morning; noon keeps its 12 and has the afternoon prefix.
    if (h == 0)
        h = 12;
    QString text = MakeHms(h, minute, second);
    // Drops the leading zero of the hour: 13:05:09 becomes hour 1, then "01:05:09", then "1:05:09"
    // behind the afternoon prefix.
    if (h < 10)
        text = text.mid(1);
    return prefix + QLatin1Char(' ') + text;
}

QString TrsPriceStateText()
{
    static const char *const choices[] = {"기본", "설정", "자동"};
    // The range is tested before the array is read; a setting outside 0 to 2 leaves the brackets
    // empty.
    const QString choice = giSetTrsSel >= 0 && giSetTrsSel < 3
        ? QString::fromUtf8(choices[giSetTrsSel])
        : QString();
    const QString first = giSetTrsTps == 1 ? QStringLiteral("지정가우선(O)")
                                           : QStringLiteral("지정가우선(X)");
    return QStringLiteral("거래처가격:(") + choice + QStringLiteral(")(") + priceName(giSetTrsPrs)
        + QStringLiteral(")(") + first + QStringLiteral(")->(") + priceName(giTrsPrsNow)
        + QLatin1Char(')');
}

QString onOffLineText()
{
    return OnOffLineSel == 1 ? QStringLiteral("온라인") : QStringLiteral("오프라인");
}

void mainWindowLoad()
{
    gcPanHab = Money();
    giLookupMode = 0;
    PrtCodesInit();
    gsPanHelpWhere.clear();
    PanLineClear(0);
    ShownLineClear();
    QList<std::pair<QString, QString>> cues;
    // Every load puts the four cue keys back to "0", whatever an earlier run left in them.
    for (const char *key : {"giSetWavStart", "giSetWavCard", "giSetWavAmt", "giSetWavEnd"})
        cues.append({QString::fromLatin1(key), QStringLiteral("0")});
    writeSetup(cues);
    LoadPosCardTaxSelt();
}

void loadScalePrefixes(const QString &setting)
{
    // Padded to twelve so that six pairs can be cut even from a short setting. "280029" gives
    // "28", then "XX" for the "00", then "29"; the last three prefixes hold only padding.
    const QString text = StrPadR(setting, 12);
    QString *prefixes[] = {&gsJulBarcode1, &gsJulBarcode2, &gsJulBarcode3, &gsJulBarcode4,
        &gsJulBarcode5, &gsJulBarcode6};
    for (int i = 0; i < 6; ++i) {
        *prefixes[i] = StrMid(text, 1 + 2 * i, 2);
        if (*prefixes[i] == u"00")
            *prefixes[i] = QStringLiteral("XX");
    }
}

void mainWindowStartSettings()
{
    ClearComCode();
    LoadComCode(0);
    // With the shown date and time blank, the first clockTick finds both different and fills them
    // in.
    gsPanDate.clear();
    gsPanDay.clear();
    gsPanYoil.clear();
    giPanYear = 0;
    giPanMon = 0;
    giPanDay = 0;
    gsPanTime.clear();
    gsPanTimeNo.clear();
    GetSetupShop();
    loadScalePrefixes(RegGetChar(QStringLiteral("PosJulBarcode"), 0));
    giCurLine = 1;
    giCurBox = 1;
    giBoxFocus.fill(0);
    giSeekFocus = 0;
}

// Reads the toggles and price settings as they stand, so loadDeviceToggles has to run first for
// the state row to be true.
void writeStartLogs()
{
    log(PlgStart, QStringLiteral("시작Kassenor(") + onOffWord() + QLatin1Char(')'),
        QStringLiteral("ID:") + LogID);
    log(PlgState, QStringLiteral("상태"),
        QStringLiteral("영수증:") + onOff(SelectPrintOnOff) + QStringLiteral(" 돈통:")
            + onOff(SelectDrawOnOff) + QStringLiteral(" 동전:") + onOff(SelectCoinOnOff)
            + QStringLiteral(" 사인:") + onOff(SelectSignOnOff));
    log(PlgState, QStringLiteral("상태"),
        QStringLiteral("배달출력:") + QString::number(giBadalPrintSu) + QStringLiteral(" 외상출력:")
            + QString::number(giSetOiPrnSu));
    log(PlgState, QStringLiteral("상태"), TrsPriceStateText());
}

namespace {

// On-line when the last heartbeat looked: a switch made since by a save whose main commit
// was cut off is shown and logged by the next one.
bool wasOnLine = false;

void forgetLineSeen()
{
    wasOnLine = false;
}
ZEM_MODULE_RESET(forgetLineSeen);

} // namespace

bool heartbeat()
{
    if (OnOffLineSel != 1) {
        // Reads the flag and clears it in one step, so a switch made elsewhere is reported by one
        // tick only. A run that has been off-line from the start never set it and reports nothing.
        if (!std::exchange(wasOnLine, false))
            return false;
        log(PlgStart, QStringLiteral("전환(OffLine)"), {});
        return true;
    }
    wasOnLine = true;
    // A PostgreSQL main database that answers in time needs nothing more; one that does not
    // has had its line cut, so the switch below does not wait on it again.
    if (probeWithin(MainCn, timings().heartbeatMs) && isPostgres(MainCn))
        return false;
    // Reached when the probe failed, and also for a main database of another engine, which
    // probeWithin passes as true without asking it anything. A result of 1 means the run has gone
    // off-line.
    if (CheckMainDb() != 1)
        return false;
    // This switch is logged right here; left set, the flag would make the next tick log it a
    // second time.
    wasOnLine = false;
    log(PlgStart, QStringLiteral("전환(OffLine)"), {});
    return true;
}

ClockTick clockTick()
{
    ClockTick tick;
    SetToday();
    SetNowTime();
    // Date and time are compared separately with what was last shown, so the weekday and date
    // parts are worked out again only when the day changes, and the caller learns which of the two
    // to redraw.
    if (gsNowDate != gsPanDate) {
        tick.dateChanged = true;
        gsPanDate = gsNowDate;
        giPanYear = giNowYear;
        giPanMon = giNowMon;
        giPanDay = giNowDay;
        gsPanDay = MakeYmd(giPanYear, giPanMon, giPanDay);
        gsPanYoil = WeekdayName(giPanYear, giPanMon, giPanDay);
    }
    if (gsNowTime != gsPanTime) {
        tick.timeChanged = true;
        gsPanTime = gsNowTime;
        gsPanTimeNo = LngFmt2(giNowHour, 0) + LngFmt2(giNowMin, 0) + LngFmt2(giNowSec, 0);
    }
    return tick;
}

// The order matters: the log row, the outbox upkeep and the purge come before closeConnections
// because they work on the databases. None of their failures stops the exit.
void exitSession(bool purge)
{
    saveDeviceToggles();
    log(PlgExit, QStringLiteral("종료(") + onOffWord() + QLatin1Char(')'),
        QStringLiteral("ID:") + LogID);
    // Copies the main database took need no look-up at the next start, and its record of
    // them and of the rows written straight there is pruned now.
    (void)forgetDroppedCopies();
    if (!queueWritten())
        qWarning("outbox: identities of rows written on-line stay in the main database's record");
    // Housekeeping only: what stays is purged at a later exit.
    if (purge)
        (void)DbPanmeOldDelete();
    closeConnections();
    PlaySoundNo(52);
    // The flag was set by startOutsidePrograms, so a helper that was not wanted or did not start
    // is passed over.
    if (giTtsRun == 1)
        KillProcess(QStringLiteral("tts.exe"));
    if (giTicRun == 1)
        KillProcess(QStringLiteral("tic.exe"));
}

} // namespace zem
