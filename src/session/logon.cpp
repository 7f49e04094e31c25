/*
 * Takes a till from its stored connection texts to a logged-on user. checkConnectionSettings
 * judges the two texts without opening anything; connectAndLogOn then opens the databases, looks
 * the user up and, on a refusal, works out the reason while the connections are still open. Each
 * outcome is a LogOnStep, which logOnMessage turns into the text for the window. A log-on that
 * passed leaves a time zone notice behind for tillZoneNotice, and startOutsidePrograms records in
 * giTtsRun and giTicRun which helpers were started.
 */
#include "session/logon.h"

#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/resets.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/setupcheck.h"
#include "foundation/shopzone.h"
#include "foundation/sqlrun.h"
#include "foundation/text.h"
#include "foundation/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

namespace zem {

namespace {

bool settingComplete(const QString &text)
{
    // Empty parts count too, so "a;b;;;" has five parts and goes on to the checks below, while a
    // sixth part from a stray separator is refused here.
    if (text.split(QLatin1Char(';')).size() != 5)
        return false;
    const ConnectionText parts = splitConnectionText(text);
    if (parts.driver.compare(SqliteDriver, Qt::CaseInsensitive) == 0)
        return !parts.database.trimmed().isEmpty(); // a file: no server, user or password
    // Blanks alone do not fill a server, database or user, but they do count as a password, which
    // is tested untrimmed.
    if (parts.driver.compare(PostgresDriver, Qt::CaseInsensitive) == 0)
        return !parts.server.trimmed().isEmpty() && !parts.database.trimmed().isEmpty()
            && !parts.user.trimmed().isEmpty() && !parts.password.isEmpty();
    return false;
}

// A path from the settings is resolved by homeFilePath and used as written; the platform's file
// ending is added only to the default name beside the program.
QString programPath(const QString &key, const QString &name)
{
    const QString set = GetSetupValue(SetupApplication, SetupSection, key);
    if (!set.isEmpty())
        return homeFilePath(set);
#ifdef Q_OS_WIN
    const QString file = name + QStringLiteral(".exe");
#else
    const QString file = name;
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(file);
}

// Starts the program when its file is there: true when it runs.
bool startIfPresent(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        // The mark is set on a failure and not cleared on a success, so a second program that
        // starts well does not hide that the first was missing.
        LastErrMark = QStringLiteral("?");
        return false;
    }
    if (!startProgram(path, {})) {
        LastErrMark = QStringLiteral("?");
        return false;
    }
    return true;
}

// A setting found missing may stand in a file that cannot be read at all: the file is named.
QString withSettingsFileFault(const QString &message)
{
    const QString fault = settingsFileFault(settingsFilePath(SetupApplication));
    return fault.isEmpty() ? message : message + u'\n' + fault;
}

// No copy of the log-on table: none made yet, or one without a row. A table that cannot be
// read is no missing copy.
bool noLogOnCopy(const QSqlDatabase &db)
{
    if (!tableExists(db, QStringLiteral("LogOn")))
        return true;
    SqlRead read;
    return read.run(db, QStringLiteral("SELECT 1 FROM LogOn LIMIT 1")) && !read.query().next();
}

// Why no user was found; read is what the look-up met.
LogOnStep logOnRefusal(bool online, LogOnRead read)
{
    // Off-line the users are the local copy, filled by a start on-line.
    if (OnOffLineSel == 2 && noLogOnCopy(MainCn)) {
        qWarning(online ? "log-on: the main database cannot be reached and the local database "
                          "holds no copy of LogOn to log on with"
                        : "log-on: the local database holds no copy of LogOn yet: it is filled "
                          "by a start on-line");
        return online ? LogOnStep::NoLocalCopy : LogOnStep::LocalNotFilled;
    }
    return read == LogOnRead::Failed ? LogOnStep::UsersUnreadable : LogOnStep::UnknownUser;
}

// The one place the notice is kept between log-ons; it hands out a reference so that the functions
// below can write it in place.
QString &zoneNotice()
{
    static QString notice;
    return notice;
}

void forgetZoneNotice()
{
    zoneNotice().clear();
}
ZEM_MODULE_RESET(forgetZoneNotice);

// Once per log-on, in the log and for the sales window, where a refused setting comes
// first: the till's clock is measured against the zone that counts instead.
void noteTillClockZone()
{
    const TillClockZone clock = tillClockZone();
    // Emptied first, so that a notice from an earlier log-on does not outlive a clock or a setting
    // put right since.
    zoneNotice().clear();
    if (clock.differs) {
        const QString till = utcOffsetText(clock.tillOffset);
        const QString shop = utcOffsetText(clock.shopOffset);
        qWarning("log-on: this till's clock runs at %s (its zone \"%s\"), the shop's zone %s at "
                 "%s: main's day follows the shop's zone; set this till's zone to the shop's",
            qUtf8Printable(till), QTimeZone::systemTimeZoneId().constData(),
            qUtf8Printable(shopTimeZoneName()), qUtf8Printable(shop));
        zoneNotice() = QStringLiteral("* 포스 시간대(%1)가 매장 시간대(%2, %3)와 다릅니다 !")
                           .arg(till, shopTimeZoneName(), shop);
    }
    // Written over a clock notice set just above, which then stands in the log only.
    const QString refused = refusedShopTimeZone();
    if (!refused.isEmpty()) {
        // Whatever the setting holds, the status line keeps its room.
        constexpr qsizetype Shown = 24;
        // A value of 24 characters is shown whole; one of 30 is cut to its first 23 plus the
        // ellipsis, again 24.
        zoneNotice() = QStringLiteral("* 매장 시간대 설정(%1)을 쓸 수 없어 %2(으)로 셉니다 !")
                           .arg(refused.size() > Shown ? refused.left(Shown - 1) + QChar(0x2026)
                                                       : refused,
                               shopTimeZoneName());
    }
}

} // namespace

QString tillZoneNotice()
{
    return zoneNotice();
}

QString logOnMessage(LogOnStep step)
{
    // The texts of the settings steps and of LocalDbFailed are put together when asked for, from
    // the state of the files at that moment, not at the moment the step failed.
    switch (step) {
    case LogOnStep::MainSettings:
        return withSettingsFileFault(QStringLiteral("* 메인 설정을 확인하세요 !"));
    case LogOnStep::PosSettings:
        return withSettingsFileFault(QStringLiteral("* 포스 설정을 확인하세요 !"));
    case LogOnStep::SameDbName:
        return QStringLiteral("* 메인 포스 DB명이 동일합니다 !");
    case LogOnStep::ConnectFailed:
        return QStringLiteral("* 로그인 오류 발생, 설정을 확인 하세요 !");
    case LogOnStep::LocalDbFailed:
        return localDatabaseFailure();
    case LogOnStep::UnknownUser:
        return QStringLiteral("* 사용자ID 또는 비밀번호를 확인하세요 !");
    case LogOnStep::NoLocalCopy:
        return QStringLiteral("* 메인 DB에 연결할 수 없고, 로그온할 로컬 사본이 없습니다 !");
    case LogOnStep::LocalNotFilled:
        return QStringLiteral("* 로컬 DB에 메인 DB 자료가 아직 없습니다, 온라인으로 먼저 시작하세요 !");
    case LogOnStep::UsersUnreadable:
        return QStringLiteral("* 사용자 정보 읽기 오류 발생, DB를 확인하세요 !");
    case LogOnStep::Passed:
        break;
    }
    return {};
}

QString setupValuesMessage()
{
    const std::optional<BadSetting> bad
        = findBadSetupNumber(readSetupSection(SetupApplication, SetupSection));
    return bad ? badSettingMessage(*bad, settingsFilePath(SetupApplication)) : QString();
}

bool storedPosNumberRefused()
{
    // Passed as a section of one entry, so the number meets the same check as in
    // setupValuesMessage.
    const QString key = QStringLiteral("giSetPosNo");
    return findBadSetupNumber({{key, GetSetupValue(SetupApplication, SetupSection, key)}})
        .has_value();
}

// The first fault found is the one returned. The names are compared last, when both are known to
// be filled in.
LogOnStep checkConnectionSettings(const QString &mainText, const QString &posText)
{
    if (!settingComplete(mainText))
        return LogOnStep::MainSettings;
    if (!settingComplete(posText))
        return LogOnStep::PosSettings;
    // Only the names count: two databases of the same name on different servers, or under
    // different drivers, are refused as well.
    if (StrUCaseAsc(splitConnectionText(mainText).database)
        == StrUCaseAsc(splitConnectionText(posText).database))
        return LogOnStep::SameDbName;
    return LogOnStep::Passed;
}

LogOnStep connectAndLogOn(bool online, const QString &id, const QString &password)
{
    // Set to what was asked before connecting, because DbConnectAll may turn it to 2 when the main
    // database is out of reach.
    OnOffLineSel = online ? 1 : 2;
    if (DbConnectAll() != 0)
        return localDatabaseFailure().isEmpty() ? LogOnStep::ConnectFailed
                                                : LogOnStep::LocalDbFailed;
    const LogOnRead read = readLogOn(id, password);
    if (read != LogOnRead::Found) {
        // Must come before the connections close, as it may query MainCn. It gets the mode asked
        // for, while OnOffLineSel holds the mode reached: with no local copy, asked on-line but
        // reached 2 gives NoLocalCopy, asked off-line gives LocalNotFilled.
        const LogOnStep refusal = logOnRefusal(online, read);
        closeConnections();
        return refusal;
    }
    noteTillClockZone();
    return LogOnStep::Passed;
}

QString voiceAnnouncerPath()
{
    return programPath(QStringLiteral("gsSetTtsProgram"), QStringLiteral("tts"));
}

QString cardHelperPath()
{
    return programPath(QStringLiteral("gsSetTicProgram"), QStringLiteral("tic"));
}

void startOutsidePrograms()
{
    // Cleared before the settings are looked at, so a program that is not wanted counts as not
    // running; exitSession goes by these flags when it ends the helpers.
    giTtsRun = 0;
    if (giSetSoundOff == 0 && GiSelectSoundOff == 0)
        giTtsRun = startIfPresent(voiceAnnouncerPath()) ? 1 : 0;
    giTicRun = 0;
    if (giSetVb6Ic == 1)
        giTicRun = startIfPresent(cardHelperPath()) ? 1 : 0;
}

} // namespace zem

namespace zem {

QString supervisorCode()
{
    const QString set = GetSetupValue(SetupApplication, SetupSection,
        QStringLiteral("gsSetSuperCode"));
    return set.isEmpty() ? QStringLiteral("5218806") : set;
}

bool supervisorCodeMatches(const QString &answer)
{
    // The comparison is exact, so case and blanks count, and an empty answer is refused before the
    // code is looked up.
    return !answer.isEmpty() && answer == supervisorCode();
}

} // namespace zem
