#pragma once

#include <QString>
#include <QtGlobal>

// The log-on command below its window: the connection settings, the connections, the
// user check and the outside programs started after a log-on.

namespace zem {

enum class LogOnStep {
    MainSettings, // "* 메인 설정을 확인하세요 !"
    PosSettings, // "* 포스 설정을 확인하세요 !"
    SameDbName, // "* 메인 포스 DB명이 동일합니다 !"
    ConnectFailed, // "* 로그인 오류 발생, 설정을 확인 하세요 !"
    LocalDbFailed, // the local database file, named with what is wrong with it
    UnknownUser, // "* 사용자ID 또는 비밀번호를 확인하세요 !"
    NoLocalCopy, // on-line asked, the main database out of reach, no local LogOn rows
    LocalNotFilled, // off-line asked, the local database never filled from the main one
    UsersUnreadable, // the LogOn table could not be read
    Passed,
};
// The message shown for a step that stops the log-on; empty for Passed.
QString logOnMessage(LogOnStep step);

// The refusal of a log-on whose settings file holds a number setting that is no number or
// out of its range, naming the setting and the file; empty when every one is fine.
QString setupValuesMessage();
// The stored POS number is one the log-on refuses (no number, or out of its range).
bool storedPosNumberRefused();

// The two connection settings, main side first. A setting must have exactly its five parts
// (a stray ";" would shift a part into the next), name a driver we know and fill every part
// the driver needs; the two database names must differ, a to z compared without case.
LogOnStep checkConnectionSettings(const QString &mainText, const QString &posText);

// Opens both connections (on-line when asked; an unreachable main database turns the run
// off-line, OnOffLineSel 2) and checks the user. A user not found closes both connections
// and says why: a local database without a copy of the log-on table, a table that cannot be
// read, or an unknown ID and password.
// A log-on that passed also compares this till's clock with the shop's time zone.
LogOnStep connectAndLogOn(bool online, const QString &id, const QString &password);

// Since the last log-on: what the administrator is told when the shop's zone setting was
// refused, else when this till's own clock runs in another zone than the shop's (both are
// logged too); empty when all agree. The till works on: main's day goes by the shop's zone.
QString tillZoneNotice();

// The outside programs of the log-on. Their paths are settings ("gsSetTtsProgram",
// "gsSetTicProgram"); unset, the program's folder and the usual file name.
QString voiceAnnouncerPath();
QString cardHelperPath();
// Starts the voice announcer and the card helper as the settings say; giTtsRun and
// giTicRun tell what runs, LastErrMark "?" when a wanted program is missing.
void startOutsidePrograms();

} // namespace zem

namespace zem {

// The supervisor access code that opens the settings from the log-on window: the setting
// "gsSetSuperCode", by default the code the tills have always used.
QString supervisorCode();
// The typed answer opens the settings only when it is the code, whole.
bool supervisorCodeMatches(const QString &answer);

} // namespace zem
