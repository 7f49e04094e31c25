/*
 * Lays out receipt text in 42-column lines with printer control codes embedded, and writes
 * finished documents to the receipt printer. The layout functions only return strings; PrinterOut
 * resolves the configured port and passes the document to PrintLpt or PrintCom, which both end in
 * sendTo, where it is turned into bytes and written in one go. PrtCodesInit has to run before any
 * layout, because the line end and the wide-print codes are globals that it fills. A failed write
 * is reported to the cashier as a warning and not returned to the caller.
 */
#include "sale/printer.h"

#include "foundation/cardnetworks.h"
#include "foundation/dates.h"
#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "records/companies.h"
#include "sale/chitbuild.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPort>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace {

const QString Esc = QStringLiteral("\x1B");
const QString Gs = QStringLiteral("\x1D");

// The setting is in seconds; a zero or negative value still gives one second, so a deadline never
// starts out expired.
qint32 deviceWaitMs()
{
    return qMax(1, zem::giSetDeviceWait) * 1000;
}

#ifdef Q_OS_UNIX
// Written with a non-blocking descriptor so that a printer that stops taking bytes,
// or a FIFO nobody reads, ends in a failure at the deadline instead of hanging.
bool writeFile(const QString &path, const QByteArray &bytes, bool create)
{
    // One deadline covers both the wait for the open and the writing.
    const QDeadlineTimer deadline(deviceWaitMs());
    const QByteArray name = QFile::encodeName(path);
    // O_APPEND lets a plain file collect documents one after the other, and O_NOCTTY keeps a
    // terminal device from becoming the program's controlling terminal. Without create, a missing
    // device node is a failure instead of becoming an ordinary file.
    const int flags
        = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0);
    int fd = -1;
    // A FIFO without a reader refuses the open (ENXIO) until one comes.
    while ((fd = ::open(name.constData(), flags, 0600)) < 0) {
        // Only a missing reader or an interrupted call is worth another try; any other error, such
        // as a path that does not exist, fails at once.
        if ((errno != ENXIO && errno != EINTR) || deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written > 0) {
            done += written;
            continue;
        }
        // A full device (EAGAIN) or an interrupted call goes on to the wait below; other errors
        // end the loop with the document incomplete.
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (deadline.hasExpired())
            break;
        // The wait is cut into pieces of at most 200 ms, so the deadline is looked at again even
        // when the device stays full. The result of poll is not needed: the next write tells.
        pollfd wait {fd, POLLOUT, 0};
        ::poll(&wait, 1, int(qMin<qint64>(deadline.remainingTime(), 200)));
    }
    ::close(fd);
    // A document written in part counts as failed, though the bytes already taken may have been
    // printed.
    return done == bytes.size();
}
#else
bool writeFile(const QString &path, const QByteArray &bytes, bool create)
{
    // Opening for append would create a missing file, so a path that may not be created has to
    // exist beforehand.
    if (!create && !QFile::exists(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The flush brings a write error out here, while it can still be returned.
    return file.write(bytes) == bytes.size() && file.flush();
}
#endif

// The line settings are fixed at 9600 baud, 8 data bits, no parity, one stop bit and no flow
// control, so the printer must be set to the same. The port is opened for each document and closed
// after it.
bool writeSerial(const QString &portName, const QByteArray &bytes)
{
    QSerialPort port;
    port.setPortName(portName);
    port.setBaudRate(QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::WriteOnly))
        return false;
    const QDeadlineTimer deadline(deviceWaitMs());
    bool ok = port.write(bytes) == bytes.size();
    // write only queues the bytes; they count as sent when the queue is empty, and closing before
    // that could lose the end of the document.
    while (ok && port.bytesToWrite() > 0)
        ok = !deadline.hasExpired() && port.waitForBytesWritten(int(deadline.remainingTime()));
    port.close();
    return ok;
}

void reportPortFailure()
{
    zem::CashierNotifier::inform(
        QStringLiteral("* 영수증 프린터 출력 오류 [") + gsSetPrnPort + QStringLiteral("] !"),
        zem::CashierMessage::Warning);
}

// Writes the document to the port when the port is of the wanted kind.
void sendTo(zem::PrinterTarget::Kind kind, const QString &document)
{
    // A port of the other kind is passed over silently, so PrintLpt does nothing on a till set to
    // a serial printer.
    const zem::PrinterTarget target = zem::printerTarget(gsSetPrnPort);
    if (target.kind != kind || document.isEmpty())
        return;
    const QByteArray bytes = zem::printerBytes(document);
    // An empty device means a port name without a usable number, such as "COM" or "COM0"; it is
    // reported like a failed write.
    const bool written = !target.device.isEmpty()
        && (kind == zem::PrinterTarget::Serial
                ? writeSerial(target.device, bytes)
                : writeFile(target.device, bytes, target.createFile));
    if (!written)
        reportPortFailure();
}

// The discount is per unit, times the absolute quantity, so a return shows it positive too:
// regular 10,000, sold at 8,000, quantity -3 gives 2,000 and 6,000.
QString discountLine(const ChitLine &line)
{
    const Money off = line.GdsMech - line.Danga;
    return QStringLiteral("     정상:") + StrPadLB(zem::prtAmount(line.GdsMech), 7)
        + QStringLiteral("할인:") + StrPadLB(zem::prtAmount(off), 6) + QStringLiteral("할인액:")
        + StrPadLB(zem::prtAmount(CurMul(off, CurAbs(line.Su), 1)), 7) + PrtLf;
}

// The length goes out as one raw character, not as digits: 14 becomes the character with code 14.
QString barcodeLength(qint32 length)
{
    return QString(QChar(ushort(length)));
}

} // namespace

// The code behind "!" sets the whole print mode, so PrtWideOff clears more than the width. It
// holds a real NUL character: a document must never pass through a NUL-terminated string.
void PrtCodesInit()
{
    PrtLf = QStringLiteral("\r\n");
    PrtWideOn = Esc + QStringLiteral("!") + QChar(32);
    PrtWideOff = Esc + QStringLiteral("!") + QChar(0);
}

// With no printer configured the document is dropped without a warning.
void PrinterOut(const QString &document)
{
    switch (zem::printerTarget(gsSetPrnPort).kind) {
    case zem::PrinterTarget::File:
        PrintLpt(document);
        break;
    case zem::PrinterTarget::Serial:
        PrintCom(document);
        break;
    case zem::PrinterTarget::None:
        break;
    }
}

void PrintLpt(const QString &document)
{
    sendTo(zem::PrinterTarget::File, document);
}

// The stream goes out unchanged: splitting it at LF and turning CR into CR LF, as a
// line-by-line serial write would, corrupts barcode length bytes of 10 and 13.
void PrintCom(const QString &document)
{
    sendTo(zem::PrinterTarget::Serial, document);
}

// The drawer is opened by a command to the printer, so without a configured printer it stays shut.
void PrtDrawerOpen()
{
    PrinterOut(Esc + QStringLiteral("p") + QChar(0) + QChar(64) + QChar(80));
}

// Wide characters take two columns each, so the line holds 21. A name of 11 bytes gets (21 - 11) /
// 2 = 5 spaces in front; one over 20 is cut at 21. An empty print name is filled from the company
// name and stays filled in gComCode.
QString PrtTitleLine()
{
    if (gComCode.ComPrtName.isEmpty())
        gComCode.ComPrtName = gComCode.ComName;
    const QString &name = gComCode.ComPrtName;
    const qint32 width = StrLenB(name);
    if (width <= 20)
        return PrtWideOn + StrSpace(LngDiv(21 - width, 2)) + name + PrtLf + PrtWideOff;
    return PrtWideOn + StrLeftB(name, 21) + PrtLf + PrtWideOff;
}

QString PrtHeadLines(const QString &date, const QString &time, qint32 number)
{
    // 20 and 22 columns make up the 42 of a line; the company's texts on the right are cut to fit.
    // The address stands on a line of its own, uncut.
    const auto line = [](const QString &left, const QString &right) {
        return StrPadRB(left, 20) + StrPadLB(right, 22) + PrtLf;
    };
    return line(QStringLiteral("Date: ") + FormatYmd(date),
               StrLeftB(QStringLiteral("Tel: ") + gComCode.ComTel, 22))
        + line(QStringLiteral("Time: ") + FormatHms(time), LngFmt6(number, 0)) + gComCode.ComAddr
        + PrtLf + line(BizNoFormat(), StrLeftB(gComCode.ComPsn, 22))
        + line(gComCode.ComUptae, StrLeftB(gComCode.ComJongmok, 22));
}

QString PrtCashierLine(qint32 mode, const QString &date)
{
    QString text = StrPadRB(QStringLiteral("계산대:") + LngFmt2(giSetPosNo, 0), 10)
        + StrPadLB(
            StrLeftB(
                QStringLiteral("계산원:(") + LngFmt6(PcdNo, 0) + QStringLiteral(")") + PcdName, 32),
            32)
        + PrtLf;
    // A reprint adds a second line; date replaces only the day there, the time is gsPanTimeNo in
    // either case.
    if (mode == 1) {
        text += QStringLiteral("재발행됨  Date: ") + FormatYmd(date.isEmpty() ? gsPanDay : date)
            + QStringLiteral("  Time: ") + FormatHms(gsPanTimeNo) + PrtLf;
    }
    return text;
}

// Code 128 needs its code-set selector in the data: "{B" (letters and digits) goes in
// front and counts in the length byte; Code 93 takes the data as it stands.
QString PrtIdBarcode(const QString &identifier, const QString &caption)
{
    const bool code128 = giSetPrnBarcode != 0;
    const QString data = code128 ? QStringLiteral("{B") + identifier : identifier;
    // The printer's own text under the bars is switched off (H with 0), so this line is the only
    // readable form, and a caption replaces the identifier in it. For Code 128 an identifier of 12
    // characters gives a length byte of 14.
    return QStringLiteral("식별번호: ") + (caption.isEmpty() ? identifier : caption) + PrtLf + Gs
        + QStringLiteral("h") + QChar(60) + Gs + QStringLiteral("w") + QChar(2) + Gs
        + QStringLiteral("H") + QChar(0) + Gs + QStringLiteral("k") + QChar(code128 ? 73 : 72)
        + barcodeLength(StrLenB(data)) + data + PrtLf;
}

// Grouped 3-2-5: 1234567890 becomes 123-45-67890.
QString BizNoFormat()
{
    const QString &number = gComCode.ComSaupNo;
    return StrMid(number, 1, 3) + QStringLiteral("-") + StrMid(number, 4, 2) + QStringLiteral("-")
        + StrMid(number, 6, 5);
}

QString PrtGoodsLine(qint32 lineNo, qint32 tax, qint32 zeroRate, qint32 noPoints,
    const QString &name, const QString &spec, const QString &code, Money quantity, Money unitPrice,
    Money amount)
{
    // zeroRate counts only when tax is not 0. prtGoodsLines sorts its totals by the same order of
    // tests, and prtMarkLegend explains the marks, so the three change together.
    const QString taxMark = tax == 0 ? QStringLiteral(":")
        : zeroRate != 0              ? QStringLiteral("x")
                                     : QStringLiteral("*");
    const QString pointsMark = noPoints == 0 ? QStringLiteral(" ") : QStringLiteral("@");
    const QString shortSpec = StrTrim(StrLeftB(spec, 10));
    // The name field is 37 columns either way: a spec of 4 bytes leaves 32 for the name, then a
    // space. With the number and the marks that fills 42, as 13 + 6 + 10 + 13 do on the second
    // row.
    const QString nameText = shortSpec.isEmpty()
        ? StrLeftB(name, 37)
        : StrLeftB(name, 36 - StrLenB(shortSpec)) + QStringLiteral(" ") + shortSpec;
    return StrPadLB(LngToStr(lineNo, 0, 0), 3) + taxMark + pointsMark + nameText + PrtLf
        + StrPadRB(code, 13) + StrPadLB(zem::prtAmount(quantity), 6)
        + StrPadLB(zem::prtAmount(unitPrice), 10) + StrPadLB(zem::prtAmount(amount), 13) + PrtLf;
}

QString PrtTotalLines(
    Money quantity, Money amount, Money supply, Money tax, Money taxFree, Money zeroRated)
{
    // An amount too wide for its field drops the commas before it loses digits.
    const auto fitted = [](Money value, qint32 width) {
        // In a field of 9, 12,345,678 takes 10 characters and so prints as 12345678.
        const QString text = zem::prtAmount(value);
        return StrLenB(text) > width ? CurToStr(value, 0, 0) : text;
    };
    // Zero-rated sales are shown within the supply figure. The second row fills the line as well,
    // its wide parts counting double: 10 + 6 + 26 = 42. It ends without a line end, which is left
    // to the caller.
    return QStringLiteral("(공급가") + StrPadLB(fitted(supply + zeroRated, 9), 9)
        + QStringLiteral("세액") + StrPadLB(fitted(tax, 9), 9) + QStringLiteral("면세")
        + StrPadLB(fitted(taxFree, 8), 8) + QStringLiteral(")") + PrtLf + PrtWideOn
        + QStringLiteral("총액:") + PrtWideOff + StrPadLB(zem::prtAmount(quantity), 6) + PrtWideOn
        + StrPadLB(zem::prtAmount(amount), 13) + PrtWideOff;
}

QString VanName()
{
    return zem::cardNetwork().displayName();
}

void zem::loadDeviceSetup()
{
    const QHash<QString, QString> stored = readSetupSection(SetupApplication, SetupSection);
    const auto read = [&stored](const char *key) { return stored.value(QLatin1String(key)); };
    gsSetPrnDevice = read("gsSetPrnDevice");
    // A missing, zero or negative wait becomes 120 seconds.
    const qint32 wait = StrToLng(read("giSetDeviceWait"));
    giSetDeviceWait = wait > 0 ? wait : 120;
}

zem::PrinterTarget zem::printerTarget(const QString &portText)
{
    const QString port = portText.isEmpty() ? QStringLiteral("LPT1") : portText;
    // A port text with a slash or backslash is a path, used as it stands and created when missing;
    // the device setting below does not apply to it.
    if (port.contains(u'/') || port.contains(u'\\'))
        return {PrinterTarget::File, port, true};
    const QString family = StrUCaseAsc(StrLeft(port, 3));
    const qint32 number = StrToLng(StrMid(port, 4, 0));
    PrinterTarget target;
    if (family == QLatin1String("LPT"))
        target.kind = PrinterTarget::File;
    else if (family == QLatin1String("COM"))
        target.kind = PrinterTarget::Serial;
    else
        return target;
    // The device setting replaces only the path: the port's family still decides whether it is
    // written as a file or as a serial port.
    if (!gsSetPrnDevice.isEmpty()) {
        target.device = gsSetPrnDevice;
    } else if (number >= 1) {
        const bool lpt = target.kind == PrinterTarget::File;
#ifdef Q_OS_WIN
        target.device = (lpt ? QStringLiteral("\\\\.\\LPT") : QStringLiteral("COM"))
            + QString::number(number);
#else
        // Device numbers start at 0 here: LPT1 is /dev/usb/lp0 and COM3 is /dev/ttyS2.
        target.device = (lpt ? QStringLiteral("/dev/usb/lp") : QStringLiteral("/dev/ttyS"))
            + QString::number(number - 1);
#endif
    }
    return target;
}

// Text and control codes are converted together, so characters below 128 must come out as single,
// unchanged bytes.
QByteArray zem::printerBytes(const QString &document)
{
    return toKoreanBytes(document);
}

QString zem::prtSeparator()
{
    return QString(42, u'-') + PrtLf;
}

// The label is not padded; it has to be 14 columns wide for the value to end at column 42.
QString zem::prtLabelLine(const QString &label, const QString &value)
{
    return label + StrPadLB(value, 28) + PrtLf;
}

QString zem::prtAmount(Money value)
{
    return CurFmtInt(value, 0);
}

QString zem::prtWideText(const QString &text)
{
    return PrtWideOn + text + PrtLf + PrtWideOff;
}

// The blank lines move the last printed line past the cutter before the cut command.
QString zem::prtCopyEnd()
{
    return StrRepeat(PrtLf, 5) + Esc + QStringLiteral("i");
}

QString zem::prtMarkLegend()
{
    return QStringLiteral("상품명 앞 *표시는 면세 상품임. x표시 영세.") + PrtLf
        + QStringLiteral("상품명 앞 @표시는 고객점수 제외 상품임.") + PrtLf;
}

// A slip of another day gets its day in front: 20240315 gives "240315-" and the number.
QString zem::prtSlipRef(const QString &date, const QString &referenceDate, qint32 number)
{
    const QString prefix
        = date != referenceDate ? StrMid(date, 3, 6) + QStringLiteral("-") : QString();
    return prefix + LngToStr2(number, 0, 0);
}

// Adds to totals without clearing them, so the caller passes fresh ones. Empty slots take no
// number: with slots 1 and 3 filled, the lines are numbered 1 and 2. PrtLineNo is left at the
// count of goods lines printed.
QString zem::prtGoodsLines(const ChitLines &lines, PrtGoodsTotals &totals, bool withDiscounts)
{
    QString text;
    PrtLineNo = 0;
    for (qint32 slot = 1; slot <= ChitLineSlots; ++slot) {
        const ChitLine &line = lines[slot];
        if (line.GdsKey.isZero())
            continue;
        ++PrtLineNo;
        text += PrtGoodsLine(PrtLineNo, line.Tax, line.ZTax, line.GdsCstNot, line.GdsName,
            line.GdsKyg, line.GdsBarcode, line.Su, line.Danga, line.Hab);
        // The discount line needs a regular price above the price sold at; goods whose code
        // carries the price get none.
        if (withDiscounts && !line.GdsMech.isZero() && line.Danga < line.GdsMech
            && !zem::priceCarriedByCode(line.GdsBarcode))
            text += discountLine(line);
        totals.quantity += line.Su;
        totals.amount += line.Hab;
        if (line.Tax == 0)
            totals.taxed += line.Hab;
        else if (line.ZTax != 0)
            totals.zeroRated += line.Hab;
        else
            totals.taxFree += line.Hab;
    }
    return text;
}

QString zem::prtTotals(const PrtGoodsTotals &totals)
{
    // The tax is what remains after the supply, so the two add up to the taxed amount whatever the
    // rounding.
    const Money supply = CalcSupply(totals.taxed);
    return PrtTotalLines(totals.quantity, totals.amount, supply, totals.taxed - supply,
        totals.taxFree, totals.zeroRated);
}
