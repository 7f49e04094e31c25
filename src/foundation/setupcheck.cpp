#include "foundation/setupcheck.h"

#include <QDir>
#include <QRegularExpression>

namespace zem {

namespace {

constexpr qint32 TcpPorts = 65535;

// A number setting the log-on checks, with its range. Where 0 stands for "the default"
// (an unset port or wait), 0 is in the range.
struct SetupRange
{
    const char *key;
    qint32 low;
    qint32 high;
};

// Only what a till cannot run with is refused: a POS number that is none would number
// slips another checkout owns, and a port or wait out of reach would leave a card
// payment or a statement waiting without end. Every other setting loads by its rule.
const SetupRange ranges[] = {
    // Two digits on every slip number and receipt; 0 is taken as 1.
    {"giSetPosNo", 0, 99},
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
