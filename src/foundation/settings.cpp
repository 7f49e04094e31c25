#include "foundation/settings.h"

#include "foundation/numbers.h"
#include "foundation/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <array>
#include <variant>

namespace {

using zem::SetupKey;

// Table order is load and save order; the connection strings follow giSetZemRbar.
const SetupKey keysBeforeDb[] = {
    {"giSetDalmaru", &giSetDalmaru},
    {"giSetZemSave", &giSetZemSave},
    {"giSetZemWdel", &giSetZemWdel},
    {"giSetZemRbar", &giSetZemRbar},
};

const SetupKey keysAfterDb[] = {
    {"giSetPosNo", &giSetPosNo},
    {"gsSetID", &gsSetID},
    {"gsSetPWD", &gsSetPWD, true},
    {"gsSetScan", &gsSetScan},
    {"giSetScanPort", &giSetScanPort},
    {"giSetHandScaner", &giSetHandScaner},
    {"giSetVan", &giSetVan},
    {"giSetVanDan", &giSetVanDan},
    {"giSetSignPortNo", &giSetSignPortNo},
    {"giSetSign0", &giSetSign0},
    {"giSetPos", &giSetPos},
    {"giSetKey", &giSetKey},
    {"giSetPrint", &giSetPrint},
    {"gsSetPrnPort", &gsSetPrnPort},
    {"giSetPrnBarcode", &giSetPrnBarcode},
    {"giSetDisp", &giSetDisp},
    {"giSetCoin", &giSetCoin},
    {"giSetCoinPortNo", &giSetCoinPortNo},
    {"giSetDraw", &giSetDraw},
    {"gsSaupNo", &gsSaupNo},
    {"gsSetDanId", &gsSetDanId},
    {"giSetCcNot", &giSetCcNot},
    {"giSetVb6Ic", &giSetVb6Ic},
    {"giSetPanmeLimit", &giSetPanmeLimit},
    {"giSetGdsAddNot", &giSetGdsAddNot},
    {"giSetDrawAuto", &giSetDrawAuto},
    {"giSetPrintMenu", &giSetPrintMenu},
    {"giSetSoundOff", &giSetSoundOff},
    {"giBadalPrintSu", &giBadalPrintSu},
    {"giSetOiPrnSu", &giSetOiPrnSu},
    {"giSetTrsSel", &giSetTrsSel},
    {"giSetTrsTps", &giSetTrsTps},
    {"giSetTrsPrs", &giSetTrsPrs},
};

QString readSetup(const char *key)
{
    return GetSetupValue(zem::SetupApplication, zem::SetupSection, QLatin1String(key));
}

void loadKey(const SetupKey &key)
{
    const QString stored = readSetup(key.name);
    if (auto *number = std::get_if<qint32 *>(&key.value))
        **number = StrToLng(stored);
    else if (key.scrambled)
        *std::get<QString *>(key.value) = StrTrim(DecodeSetting(stored));
    else
        *std::get<QString *>(key.value) = stored;
}

QString storedForm(const SetupKey &key)
{
    if (auto *number = std::get_if<qint32 *>(&key.value))
        return LngToStr(**number, 0, 0);
    const QString &text = *std::get<QString *>(key.value);
    return key.scrambled ? EncodeSetting(StrTrim(text)) : text;
}

void replaceZero(qint32 &value, qint32 fallback)
{
    if (value == 0)
        value = fallback;
}

void keepOneToThree(qint32 &value)
{
    if (value < 1 || value > 3)
        value = 2;
}

// ---- scrambler ---------------------------------------------------------------------
// These constants are fixed for good: stored strings can only be read back with them.
constexpr int GroupSize = 6;
constexpr int SignPositive = 3;
constexpr int SignNegative = 8;
constexpr std::array<int, GroupSize> Permutation = {3, 0, 4, 1, 5, 2}; // out[i] = in[P[i]]
constexpr std::array<int, GroupSize> GroupOffsets = {7, 3, 9, 1, 6, 4};
constexpr int RotationStep = 7; // digits rotated left once per character

int stringOffset(qsizetype position) // position counts from 1
{
    return int((position * position + 7 * position + 2) % 10);
}

int maskDigitAt(const QString &text, qsizetype index)
{
    return text.at(index).unicode() - u'0';
}

QChar digitChar(int digit)
{
    return QChar(u'0' + ((digit % 10) + 10) % 10);
}

QString rotateLeft(const QString &text, qsizetype steps)
{
    if (text.isEmpty())
        return text;
    steps %= text.size();
    return text.mid(steps) + text.left(steps);
}

// The character of a code, or an empty text when the code page has none.
QString characterOf(int code)
{
    if (code > 0xFF || code < -0x8000)
        return {};
    const QString character = ChrStr(code);
    return character.size() == 1 && AscVal(character) == code ? character : QString();
}

} // namespace

void GetSetupPos()
{
    for (const SetupKey &key : keysBeforeDb)
        loadKey(key);
    GetSetupDb();
    for (const SetupKey &key : keysAfterDb)
        loadKey(key);

    replaceZero(giSetPosNo, 1);
    if (gsSetScan.isEmpty())
        gsSetScan = QStringLiteral("9600,N,8,1");
    replaceZero(giSetScanPort, 1);
    replaceZero(giSetSignPortNo, 3);
    if (gsSetPrnPort.isEmpty())
        gsSetPrnPort = QStringLiteral("LPT1");
    replaceZero(giSetCoinPortNo, 2);
    keepOneToThree(giBadalPrintSu);
    keepOneToThree(giSetOiPrnSu);
    giTrsPrsNow = giSetTrsPrs;
}

void GetSetupDb()
{
    gsSetMainDB.clear();
    gsSetPosDB.clear();
    gsSetMainDB = DecodeSetting(readSetup("gsSetMainDB"));
    gsSetPosDB = DecodeSetting(readSetup("gsSetPosDB"));
}

void SaveSetupPos()
{
    QSettings store(zem::settingsFilePath(zem::SetupApplication), QSettings::IniFormat);
    store.beginGroup(zem::SetupSection);
    const auto save = [&store](const char *key, const QString &value) {
        store.setValue(QLatin1String(key), StrTrim(value));
    };
    for (const SetupKey &key : keysBeforeDb)
        save(key.name, storedForm(key));
    save("gsSetMainDB", EncodeSetting(gsSetMainDB));
    save("gsSetPosDB", EncodeSetting(gsSetPosDB));
    for (const SetupKey &key : keysAfterDb)
        save(key.name, storedForm(key));
    store.endGroup();
    store.sync();
    zem::createPrivateFile(store.fileName());
}

QString GetSetupValue(const QString &application, const QString &section, const QString &key)
{
    const QSettings store(zem::settingsFilePath(application), QSettings::IniFormat);
    // A value written by hand or by another program without quotes, such as
    // 9600,N,8,1, reads as a list: it is still the one text that was stored.
    const QVariant value = store.value(section + u'/' + key);
    return StrTrim(value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                            : value.toString());
}

void SaveSetupValue(
    const QString &application, const QString &section, const QString &key, const QString &value)
{
    SaveSetupValues(application, section, {{key, value}});
}

void SaveSetupValues(const QString &application, const QString &section,
    const QList<std::pair<QString, QString>> &values)
{
    QSettings store(zem::settingsFilePath(application), QSettings::IniFormat);
    for (const auto &[key, value] : values)
        store.setValue(section + u'/' + key, StrTrim(value));
    store.sync();
    zem::createPrivateFile(store.fileName());
}

QString EncodeSetting(const QString &text)
{
    QString groups;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The code page has nothing outside the basic plane: such a character is "?".
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const int code = pair ? int(u'?') : AscVal(text.mid(i, 1));
        i += pair ? 1 : 0;
        const QString plain = QString::number(code < 0 ? SignNegative : SignPositive)
            + QStringLiteral("%1").arg(qAbs(code), 5, 10, QChar(u'0'));
        for (int p = 0; p < GroupSize; ++p)
            groups += digitChar(maskDigitAt(plain, Permutation[p]) + GroupOffsets[p]);
        ++characters;
    }
    for (qsizetype k = 0; k < groups.size(); ++k)
        groups[k] = digitChar(maskDigitAt(groups, k) + stringOffset(k + 1));
    return rotateLeft(groups, RotationStep * characters);
}

QString DecodeSetting(const QString &digits)
{
    static const QRegularExpression onlyDigits(QStringLiteral("^[0-9]+$"));
    if (digits.isEmpty() || digits.size() % GroupSize != 0 || !onlyDigits.match(digits).hasMatch())
        return {};
    const qsizetype characters = digits.size() / GroupSize;
    QString groups
        = rotateLeft(digits, digits.size() - (RotationStep * characters) % digits.size());
    for (qsizetype k = 0; k < groups.size(); ++k)
        groups[k] = digitChar(maskDigitAt(groups, k) - stringOffset(k + 1));

    QString text;
    for (qsizetype g = 0; g < characters; ++g) {
        std::array<int, GroupSize> plain {};
        for (int p = 0; p < GroupSize; ++p)
            plain[Permutation[p]]
                = (maskDigitAt(groups, g * GroupSize + p) - GroupOffsets[p] + 10) % 10;
        int magnitude = 0;
        for (int p = 1; p < GroupSize; ++p)
            magnitude = magnitude * 10 + plain[p];
        const QString character = characterOf(plain[0] == SignPositive ? magnitude : -magnitude);
        if (character.isEmpty())
            return {};
        text += character;
    }
    return text;
}

namespace zem {

QString homePath()
{
    QString path = qEnvironmentVariable("ZEMPOS_HOME");
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/ZemPanme");
    if (!QFileInfo::exists(path) && QDir().mkpath(path))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir::cleanPath(path);
}

QString homeFilePath(const QString &path)
{
    return QDir(homePath()).absoluteFilePath(path);
}

QString settingsFilePath(const QString &application)
{
    // The application name is ours, but it becomes a file name: keep it plain.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QString name
        = plainName.match(application).hasMatch() ? application : QStringLiteral("ZemPanme");
    const QString path = homeFilePath(name + QStringLiteral(".ini"));
    createPrivateFile(path);
    return path;
}

bool createPrivateFile(const QString &path)
{
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QFile file(path);
    if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
        return false;
    file.close();
    return file.setPermissions(ownerOnly);
}

std::span<const SetupKey> perPosSetupKeys()
{
    return keysAfterDb;
}

void resetSetupPos()
{
    const auto clear = [](const SetupKey &key) {
        if (auto *number = std::get_if<qint32 *>(&key.value))
            **number = 0;
        else
            std::get<QString *>(key.value)->clear();
    };
    for (const SetupKey &key : keysBeforeDb)
        clear(key);
    for (const SetupKey &key : keysAfterDb)
        clear(key);
    gsSetMainDB.clear();
    gsSetPosDB.clear();
    giTrsPrsNow = 0;
    giWatPrintSu = 0;
    giPrtPrintSu = 0;
}

} // namespace zem
