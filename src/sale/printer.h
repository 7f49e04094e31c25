#pragma once

#include "foundation/money.h"
#include "store/sliprecords.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Receipt printer output. Every paper document is built as one text in PrtDoc from
// the layout helpers below and sent whole with PrinterOut, once per copy. The byte
// stream is ESC/POS with Korean text in the windows-949 code page on a 42-column
// page; every width counts code-page bytes (StrLenB, StrLeftB, StrPadLB, StrPadRB).
//
// Lines end with PrtLf (CR LF). A value line is a label of exactly 14 bytes and the
// value right-aligned in 28 bytes (zem::prtLabelLine). A document copy ends with five
// empty lines and the partial cut (zem::prtCopyEnd).

// Command texts; empty until PrtCodesInit, which the main window's load runs once.
inline QString PrtLf; // CR LF
inline QString PrtWideOn; // ESC ! 32: double width, two columns per byte
inline QString PrtWideOff; // ESC ! 0: normal print

// Texts shared by all documents; each document empties what it uses when it starts.
inline QString PrtDoc; // the document being built
inline QString PrtCardDoc; // card-approval blocks of the sales receipt
inline QString PrtPointDoc; // customer and points block of the sales receipt
inline QString PrtIdText; // identifier printed as a barcode
inline QString PrtIdShow; // caption printed instead of the identifier
inline qint32 PrtLineNo = 0; // running number of the printed goods lines

void PrtCodesInit();

// Sends the document to the port of gsSetPrnPort ("LPT1" when empty): "LPT.." and a
// device file through PrintLpt, "COM.." through PrintCom. A port text that is a path
// (it holds a slash) is written as it is, so a file or a FIFO receives the exact bytes.
// Any other port text prints nothing. A port that cannot be opened or written within
// the device wait is told to the cashier; the document is then lost, nothing else.
void PrinterOut(const QString &document);
void PrintLpt(const QString &document);
void PrintCom(const QString &document);
// The drawer kick ESC p 0 64 80 on the printer's drawer connector.
void PrtDrawerOpen();

// Layout helpers; they only return text.
QString PrtTitleLine();
QString PrtHeadLines(const QString &date, const QString &time, qint32 number);
QString PrtCashierLine(qint32 mode, const QString &date);
QString PrtIdBarcode(const QString &identifier, const QString &caption);
QString BizNoFormat();
QString PrtGoodsLine(qint32 lineNo, qint32 tax, qint32 zeroRate, qint32 noPoints,
    const QString &name, const QString &spec, const QString &code, Money quantity, Money unitPrice,
    Money amount);
QString PrtTotalLines(
    Money quantity, Money amount, Money supply, Money tax, Money taxFree, Money zeroRated);
// The name of the card network of giSetVan; empty for none.
QString VanName();

namespace zem {

// Device settings of our own, kept in the per-POS store beside the standard keys and
// read by loadDeviceSetup (start-up, settings window).
// gsSetPrnDevice: the device the printer port stands for. Empty: LPTn is the device file
// /dev/usb/lp(n-1) and COMn the serial port /dev/ttyS(n-1) (on Windows the port name).
inline QString gsSetPrnDevice;
// giSetDeviceWait: seconds a printer port may take to open and take a document.
inline qint32 giSetDeviceWait = 120;
void loadDeviceSetup();

// Where a printer port text leads.
struct PrinterTarget
{
    enum Kind { None, File, Serial };
    Kind kind = None;
    QString device; // the file path or the serial port name
    bool createFile = false; // only a path given as the port may be created
};
PrinterTarget printerTarget(const QString &portText);

// The document as it goes to the printer: windows-949 bytes.
QByteArray printerBytes(const QString &document);

// Shared pieces of the documents.
QString prtSeparator(); // 42 hyphens and the line end
QString prtLabelLine(const QString &label, const QString &value);
QString prtAmount(Money value); // integer part with thousands commas; 0 gives "0"
QString prtWideText(const QString &text); // ESC ! 32, the text, line end, ESC ! 0
QString prtCopyEnd(); // five empty lines and the partial cut ESC i
// Sums of the printed goods lines of one document.
struct PrtGoodsTotals
{
    Money quantity, amount, taxed, taxFree, zeroRated;
};
// PrtGoodsLine of every slot 1..210 with a goods key, numbered from 1 in PrtLineNo, summed
// into totals (tax 0 taxed, else zero-rate not 0 zero-rated, else tax-free). withDiscounts
// adds the discount line of a line sold below its regular price, except for in-store codes
// (scale prefixes gsJulBarcode1..6, or 13 or 7 characters beginning with 1 or 2).
QString prtGoodsLines(const ChitLines &lines, PrtGoodsTotals &totals, bool withDiscounts);
// PrtTotalLines of the sums, with the supply value and tax of the taxed total.
QString prtTotals(const PrtGoodsTotals &totals);

// The legend of the goods-line marks, two lines.
QString prtMarkLegend();
// A slip number as plain digits, after "yymmdd-" of its date when that date is not
// the reference date ("yyyymmdd" texts).
QString prtSlipRef(const QString &date, const QString &referenceDate, qint32 number);

} // namespace zem
