/*
 * Turns the bytes of a serial barcode scanner into codes and sets up the port they come from.
 * Received bytes pass through append(), which filters them into one text, and takeCodes() hands
 * out whatever a carriage return has ended. openScanner() gets the device name from scanDevice()
 * and has applyScanSettings() set the line up once the port is open.
 */
#include "session/scanner.h"

#include "foundation/settings.h"

namespace zem {

void ScanBuffer::append(const QByteArray &received)
{
    for (const char c : received) {
        if ((c >= '0' && c <= '9') || c == '\r')
            m_text.append(QLatin1Char(c));
    }
}

QStringList ScanBuffer::takeCodes()
{
    const qsizetype last = m_text.lastIndexOf(QLatin1Char('\r'));
    if (last < 0)
        return {};
    // With "123\r456\r78" the last return is at 7: left(7) splits into "123" and "456", and
    // remove(0, 8) leaves "78" for the next read. Two returns in a row give an empty code.
    QStringList codes = m_text.left(last).split(QLatin1Char('\r'));
    m_text.remove(0, last + 1);
    return codes;
}

bool scanLengthAccepted(qsizetype length)
{
    return length == 6 || length == 7 || length == 8 || length == 12 || length == 13
        || length == 14;
}

bool applyScanSettings(QSerialPort &port, const QString &settings)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int baud = parts.at(0).trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        return false;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    const QString letter = parts.at(1).trimmed().toUpper();
    if (letter == u"N")
        parity = QSerialPort::NoParity;
    else if (letter == u"E")
        parity = QSerialPort::EvenParity;
    else if (letter == u"O")
        parity = QSerialPort::OddParity;
    else if (letter == u"M")
        parity = QSerialPort::MarkParity;
    else if (letter == u"S")
        parity = QSerialPort::SpaceParity;
    else
        return false;
    const int bits = parts.at(2).trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return false;
    const QString stop = parts.at(3).trimmed();
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    if (stop == u"1")
        stopBits = QSerialPort::OneStop;
    else if (stop == u"1.5")
        stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == u"2")
        stopBits = QSerialPort::TwoStop;
    else
        return false;
    // The whole text is parsed before this, so a malformed one changes nothing on the port. The
    // chain stops at the first setting refused; those before it are already applied.
    return port.setBaudRate(baud) && port.setParity(parity)
        && port.setDataBits(QSerialPort::DataBits(bits)) && port.setStopBits(stopBits);
}

QString scanDevice(qint32 portNumber)
{
    const QString set = GetSetupValue(SetupApplication, SetupSection,
        QStringLiteral("gsSetScanDevice"));
    if (!set.isEmpty())
        return set;
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(portNumber);
#else
    // Port 1 is ttyS0; qMax puts 0 and negative numbers there too.
    return QStringLiteral("/dev/ttyS%1").arg(qMax(0, portNumber - 1));
#endif
}

bool openScanner(QSerialPort &port, qint32 portNumber, const QString &settings)
{
    if (port.isOpen())
        port.close();
    port.setPortName(scanDevice(portNumber));
    if (!port.open(QIODevice::ReadOnly))
        return false;
    if (!applyScanSettings(port, settings)) {
        port.close();
        return false;
    }
    return true;
}

} // namespace zem
