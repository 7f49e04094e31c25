#include "foundation/settings.h"
#include "foundation/resets.h"

#include "foundation/filefaults.h"
#include "foundation/numbers.h"
#include "foundation/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>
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

using Section = QHash<QString, QString>;

Section readPosSection()
{
    return zem::readSetupSection(zem::SetupApplication, zem::SetupSection);
}

void loadKey(const Section &section, const SetupKey &key)
{
    const QString stored = section.value(QLatin1String(key.name));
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

// ---- the settings file as it is on disk ----------------------------------------------
// The INI syntax QSettings writes and reads: [section] lines, key=value lines, ';'
// comments, quoted values, backslash escapes, percent-coded keys, and unquoted commas
// that make a value a list.

struct IniLine
{
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype equals = -1; // the first '=' outside quotes, or -1
};

// The logical lines of the file: a line break inside quotes or after a backslash does not
// end one, and a ';' outside quotes starts a comment that runs to the end of the line.
QList<IniLine> iniLines(QByteArrayView data)
{
    QList<IniLine> lines;
    const auto isSpace
        = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    qsizetype at = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (at < data.size()) {
        while (at < data.size() && isSpace(data.at(at)))
            ++at;
        if (at < data.size() && data.at(at) == ';') {
            while (at < data.size() && data.at(at) != '\n' && data.at(at) != '\r')
                ++at;
            continue;
        }
        IniLine line;
        line.start = at;
        bool quoted = false;
        while (at < data.size()) {
            const char ch = data.at(at);
            if (!quoted && (ch == '\n' || ch == '\r' || ch == ';'))
                break;
            if (ch == '=' && !quoted && line.equals < 0) {
                line.equals = at;
            } else if (ch == '"') {
                quoted = !quoted;
            } else if (ch == '\\' && at + 1 < data.size()) {
                ++at; // an escaped character or line break does not end the line
                const QByteArrayView rest = data.sliced(at);
                if (rest.startsWith("\r\n") || rest.startsWith("\n\r"))
                    ++at;
            }
            ++at;
        }
        line.end = qMin(at, data.size());
        if (line.end > line.start)
            lines.append(line);
    }
    return lines;
}

// A section or key name: '\' stands for '/', %XX and %UXXXX for other characters.
QString iniKeyName(QByteArrayView text)
{
    const QString coded = QString::fromUtf8(text);
    QString name;
    for (qsizetype i = 0; i < coded.size(); ++i) {
        const QChar ch = coded.at(i);
        if (ch == u'\\') {
            name += u'/';
            continue;
        }
        const qsizetype digits = i + 1 < coded.size() && coded.at(i + 1) == u'U' ? 4 : 2;
        const qsizetype first = i + 1 + (digits == 4 ? 1 : 0);
        bool ok = false;
        const ushort code = ch == u'%' && first + digits <= coded.size()
            ? QStringView(coded).mid(first, digits).toUShort(&ok, 16)
            : 0;
        if (ok) {
            name += QChar(code);
            i = first + digits - 1;
        } else {
            name += ch;
        }
    }
    return name;
}

// The section a "[name]" line opens; [General] holds the keys of no section.
QString iniSectionName(QByteArrayView line)
{
    const qsizetype close = line.indexOf(']');
    const QByteArray name
        = line.sliced(1, (close < 0 ? line.size() : close) - 1).trimmed().toByteArray();
    return name.compare("general", Qt::CaseInsensitive) == 0 ? QString()
        : name.compare("%general", Qt::CaseInsensitive) == 0 ? QStringLiteral("general")
                                                             : iniKeyName(name);
}

int iniDigit(char ch, int base)
{
    const int value = ch >= '0' && ch <= '9' ? ch - '0'
        : ch >= 'a' && ch <= 'f'             ? ch - 'a' + 10
        : ch >= 'A' && ch <= 'F'             ? ch - 'A' + 10
                                             : 99;
    return value < base ? value : -1;
}

// The items of a value as QSettings reads them: more than one when unquoted commas split it.
QStringList iniValueItems(QByteArrayView text)
{
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
        {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'}, {'?', '?'}, {'\'', '\''}, {'\\', '\\'}};
    QStringList items;
    QString item;
    bool quoted = false;
    bool itemQuoted = false;
    qsizetype keep = 0; // blanks before this position are the value's own (escaped or quoted)
    const auto skipBlanks = [&text](qsizetype at) {
        while (at < text.size() && (text.at(at) == ' ' || text.at(at) == '\t'))
            ++at;
        return at;
    };
    const auto chopBlanks = [&item, &keep] {
        while (item.size() > keep && (item.endsWith(u' ') || item.endsWith(u'\t')))
            item.chop(1);
    };
    qsizetype at = skipBlanks(0);
    while (at < text.size()) {
        const char ch = text.at(at);
        if (ch == '\\') {
            if (++at >= text.size())
                break;
            const char code = text.at(at++);
            const auto known = std::find_if(std::begin(escapes), std::end(escapes),
                [code](const char(&escape)[2]) { return escape[0] == code; });
            const int base = code == 'x' ? 16 : iniDigit(code, 8) >= 0 ? 8 : 0;
            if (known != std::end(escapes)) {
                item += QLatin1Char((*known)[1]);
            } else if (base != 0) {
                char16_t value = base == 8 ? char16_t(iniDigit(code, 8)) : 0;
                bool any = base == 8;
                for (; at < text.size() && iniDigit(text.at(at), base) >= 0; any = true)
                    value = char16_t(value * base + iniDigit(text.at(at++), base));
                if (any)
                    item += QChar(value);
            } else if ((code == '\n' || code == '\r') && at < text.size()
                && (text.at(at) == '\n' || text.at(at) == '\r') && text.at(at) != code) {
                ++at; // a continued line
            }
            keep = item.size();
        } else if (ch == '"') {
            quoted = !quoted;
            itemQuoted = true;
            at = quoted ? at + 1 : skipBlanks(at + 1);
            keep = item.size();
        } else if (ch == ',' && !quoted) {
            if (!itemQuoted)
                chopBlanks();
            items.append(item);
            item.clear();
            itemQuoted = false;
            at = skipBlanks(at + 1);
            keep = 0;
        } else {
            qsizetype run = at + 1;
            while (run < text.size() && text.at(run) != '\\' && text.at(run) != '"'
                && (text.at(run) != ',' || quoted))
                ++run;
            item += QString::fromUtf8(text.sliced(at, run - at));
            at = run;
        }
    }
    if (!itemQuoted)
        chopBlanks();
    items.append(item);
    return items;
}

// One stored item as text: QSettings doubles a leading '@' of a text and keeps other
// kinds of value as "@Kind(...)", none of which is a text.
QString iniItemText(const QString &item)
{
    if (!item.startsWith(u'@'))
        return item;
    if (item.startsWith(u"@@"))
        return item.sliced(1);
    if (item.endsWith(u')') && item.startsWith(u"@ByteArray("))
        return QString::fromUtf8(item.sliced(11).chopped(1).toLatin1());
    if (item.endsWith(u')') && item.startsWith(u"@String("))
        return item.sliced(8).chopped(1);
    return item.endsWith(u')') ? QString() : item;
}

// As GetSetupValue returns it: a list joined with commas, blanks trimmed.
QString iniValueText(QByteArrayView text)
{
    const QStringList items = iniValueItems(text);
    if (items.size() == 1)
        return StrTrim(iniItemText(items.first()));
    const bool typed = std::any_of(items.begin(), items.end(),
        [](const QString &item) { return item.startsWith(u'@') && !item.startsWith(u"@@"); });
    QStringList texts;
    for (const QString &item : items)
        texts.append(item.startsWith(u"@@") ? item.sliced(1) : item);
    return typed ? QString() : StrTrim(texts.join(u','));
}

// A key or section name as QSettings writes it: '/' as '\', other than letters, digits
// and "_-." percent-coded.
QByteArray iniEscapedKey(const QString &key)
{
    QByteArray coded;
    for (const QChar ch : key) {
        const char16_t code = ch.unicode();
        if (code == u'/')
            coded += '\\';
        else if ((code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z')
            || (code >= u'0' && code <= u'9') || code == u'_' || code == u'-' || code == u'.')
            coded += char(code);
        else if (code <= 0xFF)
            coded += '%' + QByteArray::number(code, 16).toUpper().rightJustified(2, '0');
        else
            coded += "%U" + QByteArray::number(code, 16).toUpper().rightJustified(4, '0');
    }
    return coded;
}

// A text value that QSettings and readSetupSection both read back as the same text.
QByteArray iniEscapedValue(const QString &value)
{
    QString coded;
    bool quote = value.startsWith(u' ') || value.endsWith(u' ') || value.startsWith(u'\t')
        || value.endsWith(u'\t');
    bool afterHex = false; // a hex escape takes every hex digit that follows it
    for (const QChar ch : value) {
        const char16_t code = ch.unicode();
        const bool hexDigit = (code >= u'0' && code <= u'9') || (code >= u'a' && code <= u'f')
            || (code >= u'A' && code <= u'F');
        const char *named = code == u'\\' ? "\\\\"
            : code == u'"'                ? "\\\""
            : code == u'\n'               ? "\\n"
            : code == u'\r'               ? "\\r"
            : code == u'\t'               ? "\\t"
                                          : nullptr;
        if (named) {
            coded += QLatin1String(named);
            afterHex = false;
        } else if (code < 0x20 || code == 0x7F || (afterHex && hexDigit)) {
            coded += QStringLiteral("\\x") + QString::number(code, 16);
            afterHex = true;
        } else {
            quote = quote || code == u',' || code == u';';
            coded += ch;
            afterHex = false;
        }
    }
    if (value.startsWith(u'@'))
        coded.prepend(u'@');
    return quote ? '"' + coded.toUtf8() + '"' : coded.toUtf8();
}

// Where the physical line that holds a logical line's end finishes, past its line break.
qsizetype iniLineBreakAfter(QByteArrayView data, qsizetype at)
{
    while (at < data.size() && data.at(at) != '\n')
        ++at;
    return at < data.size() ? at + 1 : at;
}

// Sets keys of one section in the file's bytes, keeping every other line, comment and
// order as it stands; a key not there yet goes at the end of its section.
QByteArray iniWithValues(const QByteArray &data, const QString &section,
    const QList<std::pair<QString, QString>> &values)
{
    const QByteArray newline = data.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    QHash<QString, QByteArray> pending;
    QList<QString> order;
    for (const auto &[key, value] : values) {
        if (!pending.contains(key))
            order.append(key);
        pending.insert(key, iniEscapedKey(key) + '=' + iniEscapedValue(StrTrim(value)));
    }
    struct Edit
    {
        qsizetype start;
        qsizetype end;
        QByteArray text;
    };
    QList<Edit> edits;
    QSet<QString> replaced;
    QString current;
    qsizetype sectionEnd = -1; // after the last line of the wanted section
    for (const IniLine &line : iniLines(data)) {
        const QByteArrayView text = QByteArrayView(data).sliced(line.start, line.end - line.start);
        if (text.startsWith('[')) {
            current = iniSectionName(text);
            if (current == section)
                sectionEnd = iniLineBreakAfter(data, line.end);
            continue;
        }
        if (current != section)
            continue;
        sectionEnd = iniLineBreakAfter(data, line.end);
        if (line.equals < 0)
            continue;
        QByteArrayView key = QByteArrayView(data).sliced(line.start, line.equals - line.start);
        while (key.endsWith(' ') || key.endsWith('\t'))
            key.chop(1);
        const QString name = iniKeyName(key);
        if (pending.contains(name)) {
            edits.append({line.start, line.end, pending.value(name)});
            replaced.insert(name);
        }
    }
    QByteArray added;
    for (const QString &key : std::as_const(order)) {
        if (!replaced.contains(key))
            added += pending.value(key) + newline;
    }
    QByteArray result = data;
    if (!added.isEmpty() && sectionEnd < 0) {
        if (!result.isEmpty() && !result.endsWith('\n'))
            result += newline;
        if (!result.isEmpty())
            result += newline;
        result += '[' + iniEscapedKey(section) + ']' + newline + added;
    } else if (!added.isEmpty()) {
        if (sectionEnd == result.size() && !result.endsWith('\n'))
            added.prepend(newline);
        edits.append({sectionEnd, sectionEnd, added});
    }
    // From the back, so the earlier positions still hold.
    std::sort(
        edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.start > b.start; });
    for (const Edit &edit : std::as_const(edits))
        result.replace(edit.start, edit.end - edit.start, edit.text);
    return result;
}

} // namespace

void GetSetupPos()
{
    const Section section = readPosSection();
    for (const SetupKey &key : keysBeforeDb)
        loadKey(section, key);
    GetSetupDb();
    for (const SetupKey &key : keysAfterDb)
        loadKey(section, key);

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
    const Section section = readPosSection();
    gsSetMainDB = DecodeSetting(section.value(QStringLiteral("gsSetMainDB")));
    gsSetPosDB = DecodeSetting(section.value(QStringLiteral("gsSetPosDB")));
}

bool SaveSetupPos()
{
    QList<std::pair<QString, QString>> values;
    const auto save = [&values](const char *key, const QString &value) {
        values.append({QLatin1String(key), value});
    };
    for (const SetupKey &key : keysBeforeDb)
        save(key.name, storedForm(key));
    save("gsSetMainDB", EncodeSetting(gsSetMainDB));
    save("gsSetPosDB", EncodeSetting(gsSetPosDB));
    for (const SetupKey &key : keysAfterDb)
        save(key.name, storedForm(key));
    return SaveSetupValues(zem::SetupApplication, zem::SetupSection, values);
}

QString GetSetupValue(const QString &application, const QString &section, const QString &key)
{
    return zem::readSetupSection(application, section).value(key);
}

bool SaveSetupValue(
    const QString &application, const QString &section, const QString &key, const QString &value)
{
    return SaveSetupValues(application, section, {{key, value}});
}

bool SaveSetupValues(const QString &application, const QString &section,
    const QList<std::pair<QString, QString>> &values)
{
    return zem::writeIniValues(zem::settingsFilePath(application), section, values);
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
    // A file that cannot be made fails its reads and writes, which report it.
    (void)createPrivateFile(path);
    return path;
}

QString settingsFileFault(const QString &path)
{
    const QFileInfo info(path);
    std::optional<FileFault> fault;
    QFile file(path);
    if (info.isDir())
        fault = FileFault::Folder;
    else if (!info.exists())
        fault = folderFault(info.absolutePath());
    else if (!file.open(QIODevice::ReadOnly))
        fault = info.isReadable() ? FileFault::ReadWrite : FileFault::NoRight;
    if (!fault) {
        // Text the settings writers wrote is UTF-8 without a NUL byte.
        const QByteArray data = file.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(data);
        if (data.contains('\0') || utf8.hasError())
            fault = FileFault::Damaged;
    }
    if (!fault)
        return {};
    return QStringLiteral("* 설정 파일 오류 (%1) [%2] !")
        .arg(fileFaultText(*fault), QDir::toNativeSeparators(path));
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

QHash<QString, QString> readIniSection(const QString &path, const QString &section)
{
    // Every writer replaces the file whole, so one read sees one version of it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    QHash<QString, QString> values;
    QString current;
    for (const IniLine &line : iniLines(data)) {
        const QByteArrayView text = QByteArrayView(data).sliced(line.start, line.end - line.start);
        if (text.startsWith('[')) {
            current = iniSectionName(text);
            continue;
        }
        if (line.equals < 0 || current != section)
            continue;
        QByteArrayView key = QByteArrayView(data).sliced(line.start, line.equals - line.start);
        while (key.endsWith(' ') || key.endsWith('\t'))
            key.chop(1);
        values.insert(iniKeyName(key),
            iniValueText(QByteArrayView(data).sliced(line.equals + 1, line.end - line.equals - 1)));
    }
    return values;
}

QHash<QString, QString> readSetupSection(const QString &application, const QString &section)
{
    return readIniSection(settingsFilePath(application), section);
}

bool writeIniValues(
    const QString &path, const QString &section, const QList<std::pair<QString, QString>> &values)
{
    // The lock QSettings takes for the same file, so writers in any program take turns; a
    // holder that never lets go fails the write instead of stopping the till.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(zem::SettingsLockWaitMs))
        return false;
    QFile file(path);
    QByteArray data;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        data = file.readAll();
        file.close();
    }
    const QByteArray updated = iniWithValues(data, section, values);
    if (updated == data && file.exists())
        return true;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(updated) != updated.size() || !out.commit())
        return false;
    return createPrivateFile(path);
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
ZEM_MODULE_RESET(resetSetupPos);

} // namespace zem
