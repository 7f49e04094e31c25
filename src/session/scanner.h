#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

// The serial barcode scanner: digits ended by a carriage return.

namespace zem {

// What the scanner sent so far. Only digits and carriage returns are kept; every carriage
// return ends one code, so two scans that arrive in one read are two codes.
class ScanBuffer
{
public:
    void append(const QByteArray &received);
    // The complete codes, without their carriage returns, in arrival order; an unfinished
    // code stays for the next read.
    QStringList takeCodes();
    void clear() { m_text.clear(); }
    bool isEmpty() const { return m_text.isEmpty(); }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Lengths of a code the sales window takes: 6, 7, 8, 12, 13 or 14 digits.
bool scanLengthAccepted(qsizetype length);

// "9600,N,8,1": baud rate, parity letter, data bits, stop bits. False when malformed.
bool applyScanSettings(QSerialPort &port, const QString &settings);

// The device of scanner port n: the setting "gsSetScanDevice" when set (a path used as it
// is), else the n-th serial port (/dev/ttyS(n-1); on Windows COMn).
QString scanDevice(qint32 portNumber);

// Opens the scanner on the configured port and settings, read-only. False with the port
// closed when it cannot be opened or set up.
bool openScanner(QSerialPort &port, qint32 portNumber, const QString &settings);

} // namespace zem
