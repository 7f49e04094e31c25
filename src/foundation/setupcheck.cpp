#include "foundation/setupcheck.h"

#include <QDir>
#include <QRegularExpression>

namespace zem {

namespace {

constexpr qint32 Tick = 1; // a check box: 0 or 1
constexpr qint32 ComPorts = 256;
constexpr qint32 TcpPorts = 65535;

// Every number setting a till reads, with its range. Where 0 stands for "the default" (an
// unset port or wait), 0 is in the range.
struct SetupRange
{
    const char *key;
    qint32 low;
    qint32 high;
};

const SetupRange ranges[] = {
    {"giSetDalmaru", 0, Tick},
    {"giSetZemSave", 0, Tick},
    {"giSetZemWdel", 0, Tick},
    {"giSetZemRbar", 0, Tick},
    // Two digits on every slip number and receipt; 0 is taken as 1.
    {"giSetPosNo", 0, 99},
    {"giSetScanPort", 0, ComPorts},
    {"giSetHandScaner", 0, Tick},
    {"giSetVan", 0, 10},
    {"giSetVanDan", 0, 1},
    {"giSetSignPortNo", 0, ComPorts},
    {"giSetSign0", 0, Tick},
    {"giSetPos", 0, 5},
    {"giSetKey", 0, 4},
    {"giSetPrint", 0, 5},
    {"giSetPrnBarcode", 0, Tick},
    {"giSetDisp", 0, 7},
    {"giSetCoin", 0, 2},
    {"giSetCoinPortNo", 0, ComPorts},
    {"giSetDraw", 0, 2},
    {"giSetCcNot", 0, Tick},
    {"giSetVb6Ic", 0, Tick},
    {"giSetPanmeLimit", 0, Tick},
    {"giSetGdsAddNot", 0, Tick},
    {"giSetDrawAuto", 0, Tick},
    {"giSetPrintMenu", 0, Tick},
    {"giSetSoundOff", 0, Tick},
    // Copies as the copies dialog offers them; 0 is taken as 2.
    {"giBadalPrintSu", 0, 3},
    {"giSetOiPrnSu", 0, 3},
    {"giSetTrsSel", 0, 2},
    {"giSetTrsTps", 0, Tick},
    {"giSetTrsPrs", 0, 7},
    {"GiSelectSoundOff", 0, Tick},
    {"GiSelectPrintOnOff", 0, Tick},
    // Card agents, devices and the main database: 0 takes the default.
    {"giSetKiccPort", 0, TcpPorts},
    {"giSetKisPort", 0, TcpPorts},
    {"giSetSmartroPort", 0, TcpPorts},
    {"giSetFdkPort", 0, TcpPorts},
    {"giSetVanWait", 0, 3600}, // seconds
    {"giSetVanStandInDelay", 0, 600000}, // milliseconds
    {"giSetDeviceWait", 0, 3600}, // seconds
    {"giSetDbConnectWait", 0, 600}, // seconds
    {"giSetDbAnswerWait", 0, 600000}, // milliseconds from here on
    {"giSetDbStatementWait", 0, 3600000},
    {"giSetDbLockWait", 0, 600000},
    {"giSetDbIdleWait", 0, 86400000},
};

bool inRange(const QString &text, const SetupRange &range)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]{1,10}$"));
    if (!wholeNumber.match(text).hasMatch())
        return false;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    return ok && value >= range.low && value <= range.high;
}

} // namespace

std::optional<BadSetting> findBadSetupNumber(const QHash<QString, QString> &section)
{
    for (const SetupRange &range : ranges) {
        const QString text = section.value(QLatin1String(range.key)).trimmed();
        if (!text.isEmpty() && !inRange(text, range))
            return BadSetting {QLatin1String(range.key), text};
    }
    return std::nullopt;
}

QString badSettingMessage(const BadSetting &bad, const QString &file)
{
    // A long text is cut: the key and its start say enough.
    constexpr qsizetype Shown = 20;
    return QStringLiteral("* 설정값 오류 [%1=%2] 파일: %3 !")
        .arg(bad.key, bad.text.left(Shown), QDir::toNativeSeparators(file));
}

} // namespace zem
