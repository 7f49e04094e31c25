#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <span>
#include <utility>
#include <variant>

// Per-POS settings, one variable per key of the store (application "ZemPanme",
// section "ZemPosSet"), in the order they are loaded and saved.
inline qint32 giSetDalmaru = 0;
inline qint32 giSetZemSave = 0;
inline qint32 giSetZemWdel = 0;
inline qint32 giSetZemRbar = 0;
inline QString gsSetMainDB; // held in plain, stored scrambled
inline QString gsSetPosDB; // held in plain, stored scrambled
inline qint32 giSetPosNo = 0;
inline QString gsSetID;
inline QString gsSetPWD; // a secret: stored scrambled, never logged or printed
inline QString gsSetScan;
inline qint32 giSetScanPort = 0;
inline qint32 giSetHandScaner = 0;
inline qint32 giSetVan = 0;
inline qint32 giSetVanDan = 0;
inline qint32 giSetSignPortNo = 0;
inline qint32 giSetSign0 = 0;
inline qint32 giSetPos = 0;
inline qint32 giSetKey = 0;
inline qint32 giSetPrint = 0;
inline QString gsSetPrnPort;
inline qint32 giSetPrnBarcode = 0;
inline qint32 giSetDisp = 0;
inline qint32 giSetCoin = 0;
inline qint32 giSetCoinPortNo = 0;
inline qint32 giSetDraw = 0;
inline QString gsSaupNo;
inline QString gsSetDanId;
inline qint32 giSetCcNot = 0;
inline qint32 giSetVb6Ic = 0;
inline qint32 giSetPanmeLimit = 0;
inline qint32 giSetGdsAddNot = 0;
inline qint32 giSetDrawAuto = 0;
inline qint32 giSetPrintMenu = 0;
inline qint32 giSetSoundOff = 0;
inline qint32 giBadalPrintSu = 0;
inline qint32 giSetOiPrnSu = 0;
inline qint32 giSetTrsSel = 0;
inline qint32 giSetTrsTps = 0;
inline qint32 giSetTrsPrs = 0;

// Never stored.
inline qint32 giTrsPrsNow = 0;
inline qint32 giWatPrintSu = 0;
inline qint32 giPrtPrintSu = 0;

void GetSetupPos();
void GetSetupDb();
// The writers return false when the file could not be locked, read or replaced; the file
// then keeps every value it had.
[[nodiscard]] bool SaveSetupPos();
QString GetSetupValue(const QString &application, const QString &section, const QString &key);
[[nodiscard]] bool SaveSetupValue(
    const QString &application, const QString &section, const QString &key, const QString &value);
// Several keys of one section in one write of the file (each write locks, syncs and
// replaces it): all of them land or none.
[[nodiscard]] bool SaveSetupValues(const QString &application, const QString &section,
    const QList<std::pair<QString, QString>> &values);
QString EncodeSetting(const QString &text);
QString DecodeSetting(const QString &digits);

namespace zem {

inline const QString SetupApplication = QStringLiteral("ZemPanme");
inline const QString SetupSection = QStringLiteral("ZemPosSet");

// The folder that holds everything the program keeps on disk: $ZEMPOS_HOME, else
// "ZemPanme" in the user's config location. Created (mode 0700) when missing.
QString homePath();
// A path given relative is taken inside the home folder.
QString homeFilePath(const QString &path);
// The settings file of one application name, inside the home folder.
QString settingsFilePath(const QString &application);
// Why the settings file cannot be used, as "* 설정 파일 오류 (cause) [path] !": it cannot be
// read, or it is no settings file (binary bytes); empty when it can be read as one.
QString settingsFileFault(const QString &path);
// Creates the file empty with mode 0600 when it does not exist, and makes an existing
// one 0600; false when it can be neither created nor restricted.
[[nodiscard]] bool createPrivateFile(const QString &path);
// One stored key and the variable it loads into. Secrets go through the scrambler.
struct SetupKey
{
    const char *name;
    std::variant<qint32 *, QString *> value;
    bool scrambled = false;
};

// The values of one section as the settings file holds them at this moment, each as
// GetSetupValue returns it. The file is read on every call and never kept: other
// programs (the card helper) answer in it, and a parsed copy checked by size and
// modification time, as QSettings keeps, misses a rewrite made within the same
// millisecond at the same length.
QHash<QString, QString> readSetupSection(const QString &application, const QString &section);
QHash<QString, QString> readIniSection(const QString &path, const QString &section);
// Sets keys of one section in an INI file, in the syntax QSettings reads, keeping the
// file's other lines. Read and written under the lock file QSettings also takes, waited
// for at most SettingsLockWaitMs; the file is replaced whole. False when it could not be
// locked, read or written.
inline constexpr int SettingsLockWaitMs = 3000;
[[nodiscard]] bool writeIniValues(
    const QString &path, const QString &section, const QList<std::pair<QString, QString>> &values);

// The keys stored after the two connection strings, in load and save order.
std::span<const SetupKey> perPosSetupKeys();
// Empties every per-POS setting variable, as before the first load.
void resetSetupPos();

} // namespace zem
