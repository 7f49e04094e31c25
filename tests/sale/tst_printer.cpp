/*
 * Checks the receipt printer layer byte by byte: the builders for title, head, goods, total and
 * barcode lines, and the way of a document to its device. Builders return text that PrinterOut
 * converts to the Korean code page and appends to the port named in gsSetPrnPort, by default the
 * fixture's capture file. Widths count bytes of that code page, two for a Hangul syllable, and a
 * full line has 42 plus its line end. Device tests go through printerTarget's port rules and look
 * at the cashier's messages for failures.
 */
#include "printfixture.h"

#include "foundation/money.h"
#include "foundation/text.h"
#include "support/testsupport.h"

#include <QSerialPort>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

using zemtest::won;

QByteArray bytesOf(const QString &text)
{
    return zem::toKoreanBytes(text);
}

} // namespace

using PrinterTest = zemtest::PrintTest;

TEST_F(PrinterTest, CommandCodesAndDrawerKick)
{
    // The sizes are given explicitly because both expected streams contain a zero byte, at which a
    // plain C string would end.
    EXPECT_EQ(
        bytesOf(PrtLf + PrtWideOn + PrtWideOff), QByteArray("\r\n\x1B\x21\x20\x1B\x21\x00", 8));
    PrtDrawerOpen();
    EXPECT_EQ(printed(), QByteArray("\x1B\x70\x00\x40\x50", 5));
    EXPECT_TRUE(zem::CashierNotifier::messages().isEmpty());
}

TEST_F(PrinterTest, IdentifierBarcodeBlock)
{
    const QByteArray head = bytesOf(u"식별번호: "_s);
    // The length 11 is spelled out because a zero byte sits among the codes.
    const QByteArray codes("\x1D\x68\x3C\x1D\x77\x02\x1D\x48\x00\x1D\x6B", 11);

    giSetPrnBarcode = 0; // Code 93: the data as it stands
    // The two bytes after the codes are the barcode type and the data length, 14 digits or 0E.
    // They stand in a literal of their own, since a hex escape would swallow the digits following
    // it.
    EXPECT_EQ(bytesOf(PrtIdBarcode(u"24031500012345"_s, QString())),
        head + "24031500012345\r\n" + codes + "\x48\x0E" + "24031500012345\r\n");

    giSetPrnBarcode = 1; // Code 128: code set B selected in front, counted in the length
    // The second argument replaces the caption while the bars still carry the first. The two
    // characters {B and 14 digits make a length of 16, hex 10.
    EXPECT_EQ(bytesOf(PrtIdBarcode(u"24031500012345"_s, u"24020100012345*"_s)),
        head + "24020100012345*\r\n" + codes + "\x49\x10" + "{B24031500012345\r\n");
}

TEST_F(PrinterTest, TitleLineCentresOrCutsThePrintName)
{
    // Wide print halves the line to 21 bytes, and the left margin is (21 - length) / 2 rounded
    // down: ABC gets (21 - 3) / 2 = 9 blanks. Cutting a 22-byte name at 21 splits its last
    // syllable, and the stray half becomes a blank.
    struct Case
    {
        QString name;
        QString want;
    } cases[] = {
        {u"가나다라마바사아자차"_s, u"가나다라마바사아자차"_s}, // 20 bytes: no blank
        {u"가나다라마바사아자x"_s, u" 가나다라마바사아자x"_s}, // 19 bytes: (21-19)/2 = 1
        {u"ABC"_s, StrSpace(9) + u"ABC"_s},
        {u"가나다라마바사아자차카"_s, u"가나다라마바사아자차 "_s}, // 22 bytes: cut to 21
    };
    for (const Case &c : cases) {
        gComCode.ComPrtName = c.name;
        EXPECT_EQ(PrtTitleLine(), PrtWideOn + c.want + PrtLf + PrtWideOff) << c.name.toStdString();
    }

    // An empty print name is filled with a fallback that is also written back to gComCode. Its 8
    // bytes give a margin of (21 - 8) / 2 = 6.
    gComCode.ComPrtName.clear();
    EXPECT_EQ(PrtTitleLine(), PrtWideOn + StrSpace(6) + u"행복마트"_s + PrtLf + PrtWideOff);
    EXPECT_EQ(gComCode.ComPrtName, u"행복마트"_s);
}

TEST_F(PrinterTest, HeadAndCashierLines)
{
    // The two parts of a row are pushed to the edges of the 42 bytes, for example 16 for the date,
    // 10 blanks and 16 for the telephone. The slip number is filled up to six digits.
    const QString head = PrtHeadLines(u"20240315"_s, u"093005"_s, 1234);
    EXPECT_EQ(head,
        u"Date: 2024-03-15"_s + StrSpace(10) + u"Tel: 02-123-4567\r\n"_s + u"Time: 09:30:05"_s
            + StrSpace(22) + u"001234\r\n"_s
            + u"서울시 중구 세종대로 1\r\n"_s // the address is never cut or padded
            + u"123-45-67890"_s + StrSpace(24) + u"홍길동\r\n"_s + u"소매"_s + StrSpace(32)
            + u"식료품\r\n"_s);
    for (const QString &line : head.split(u"\r\n"_s, Qt::SkipEmptyParts)) {
        if (!line.startsWith(u"서울"_s)) {
            EXPECT_EQ(StrLenB(line), 42) << line.toStdString();
        }
    }

    const QString cashier = u"계산대:03"_s + StrSpace(12) + u"계산원:(000017)김영희\r\n"_s;
    EXPECT_EQ(PrtCashierLine(0, QString()), cashier);
    EXPECT_EQ(StrLenB(cashier), 44);
    // Mode 1 adds a reissue row, whose date is replaced when a print date is passed.
    EXPECT_EQ(PrtCashierLine(1, QString()),
        cashier + u"재발행됨  Date: 2024-03-15  Time: 10:15:00\r\n"_s);
    EXPECT_TRUE(PrtCashierLine(1, u"20231231"_s).contains(u"Date: 2023-12-31"_s));
}

TEST_F(PrinterTest, GoodsLineMarksAndCuts)
{
    const QString longName = u"유기농 국산 콩으로 만든 두부 대용량 가정용 특가"_s;
    // Number, tax mark and points mark take five bytes of row 1, which leaves 37 for name and
    // spec; a 4-byte spec with its blank leaves 32 for the name. The tax mark is a colon for tax
    // flag 0 whatever the zero rate says, otherwise x for zero-rated and * for the rest. An @
    // marks goods that earn no points.
    struct Case
    {
        const char *what;
        qint32 tax, zeroRate, noPoints;
        QString name, spec;
        QString row1;
    } cases[] = {
        // A 4-byte spec: the name is cut to 32 bytes, so the row ends at byte 42.
        {"spec", 0, 0, 0, longName, u"1.5L"_s, u"  1: 유기농 국산 콩으로 만든 두부 대  1.5L"_s},
        // No spec: 37 bytes of name; the cut half syllable becomes a blank.
        {"no spec", 1, 0, 1, longName, QString(), u"  1*@유기농 국산 콩으로 만든 두부 대용량  "_s},
        // A spec is cut to 10 bytes and trimmed before it is placed.
        {"long spec", 1, 1, 0, u"우유"_s, u"1000ml x  12"_s, u"  1x 우유 1000ml x"_s},
        {"tax flag 0 wins", 0, 1, 0, u"A"_s, QString(), u"  1: A"_s},
    };
    for (const Case &c : cases) {
        const QString text = PrtGoodsLine(1, c.tax, c.zeroRate, c.noPoints, c.name, c.spec,
            u"8801234567890"_s, won(2), won(1500), won(3000));
        const QStringList rows = text.split(u"\r\n"_s);
        ASSERT_EQ(rows.size(), 3) << c.what;
        EXPECT_EQ(rows[0], c.row1) << c.what;
        // The fields of row 2 are 13, 6, 10 and 13 bytes wide, 42 together.
        EXPECT_EQ(rows[1], u"8801234567890     2     1,500        3,000"_s) << c.what;
        EXPECT_TRUE(rows[2].isEmpty());
    }
    EXPECT_EQ(
        StrLenB(
            PrtGoodsLine(1, 0, 0, 0, longName, u"1.5L"_s, {}, {}, {}, {}).section(u"\r\n"_s, 0, 0)),
        42);
    // Numbers wider than their fields keep their last bytes; line numbers are right-aligned.
    EXPECT_EQ(PrtGoodsLine(123, 0, 0, 0, u"X"_s, {}, u"12345678901234"_s, won(-1), won(1234567),
                  won(-123456789012))
                  .section(u"\r\n"_s, 0, 1),
        u"123: X\r\n1234567890123    -1 1,234,5673,456,789,012"_s);
}

TEST_F(PrinterTest, TotalLines)
{
    // The supply figure includes the zero-rated sales: 9,000 + 400 = 9,400. Wide characters take
    // two columns, so the second row fills 5 x 2 + 6 + 13 x 2 = 42.
    EXPECT_EQ(PrtTotalLines(won(5), won(12300), won(9000), won(900), won(2000), won(400)),
        u"(공급가    9,400세액      900면세   2,000)\r\n"_s + PrtWideOn + u"총액:"_s + PrtWideOff
            + u"     5"_s + PrtWideOn + u"       12,300"_s + PrtWideOff);
    // Too wide for its field: the digits without commas.
    const QString wide
        = PrtTotalLines(won(1), won(0), won(123456789), won(12345678), won(12345678), won(0));
    // With commas 12,345,678 needs 10 bytes where the tax field has 9, so the commas are dropped
    // and the row keeps its width.
    EXPECT_TRUE(wide.startsWith(u"(공급가123456789세액 12345678면세12345678)\r\n"_s))
        << wide.toStdString();
    EXPECT_EQ(StrLenB(wide.section(u"\r\n"_s, 0, 0)), 42);
}

TEST_F(PrinterTest, CardNetworkNames)
{
    const std::pair<qint32, QString> cases[] = {{10, u"KiS"_s}, {1, u"KiCC"_s}, {4, u"FDK"_s},
        {5, u"SMARTRO"_s}, {9, u"NiCE"_s}, {0, {}}, {2, {}}};
    for (const auto &[van, name] : cases) {
        giSetVan = van;
        EXPECT_EQ(VanName(), name) << van;
    }
}

TEST_F(PrinterTest, PortTextsLeadToDevices)
{
    using Target = zem::PrinterTarget;
    // Port names count from 1 and devices from 0, and case does not matter, so com3 is ttyS2. An
    // empty port works like LPT1. An absolute path is taken as it stands and is the one kind of
    // target that may be created.
    struct Case
    {
        QString port;
        Target::Kind kind;
        QString device;
    } cases[] = {
        {QString(), Target::File, u"/dev/usb/lp0"_s},
        {u"LPT2"_s, Target::File, u"/dev/usb/lp1"_s},
        {u"com3"_s, Target::Serial, u"/dev/ttyS2"_s},
        {u"USB001"_s, Target::None, QString()},
        {u"/tmp/receipt.bin"_s, Target::File, u"/tmp/receipt.bin"_s},
    };
    for (const Case &c : cases) {
        const Target target = zem::printerTarget(c.port);
        EXPECT_EQ(target.kind, c.kind) << c.port.toStdString();
        EXPECT_EQ(target.device, c.device) << c.port.toStdString();
        EXPECT_EQ(target.createFile, c.port.startsWith(u'/'));
    }
    // A device set explicitly wins over the one derived from the port name.
    zem::gsSetPrnDevice = u"/dev/usb/lp3"_s;
    EXPECT_EQ(zem::printerTarget(u"LPT1"_s).device, u"/dev/usb/lp3"_s);
}

TEST_F(PrinterTest, UnknownPortPrintsNothingAndSaysNothing)
{
    const QString capture = gsSetPrnPort;
    gsSetPrnPort = u"USB001"_s;
    PrinterOut(u"abc"_s);
    EXPECT_FALSE(QFile::exists(capture));
    EXPECT_TRUE(zem::CashierNotifier::messages().isEmpty());
}

TEST_F(PrinterTest, DocumentsAppendToAFilePortInKoreanCodePage)
{
    PrinterOut(u"가A\r\n"_s);
    PrinterOut(u"똠"_s);
    // The second syllable is not in plain EUC-KR and needs the extended Korean code page, where it
    // is 8C 63. Its bytes follow the first document directly, so the second call did not truncate
    // the file.
    EXPECT_EQ(printed(), QByteArray("\xB0\xA1\x41\r\n\x8C\x63"));
}

TEST_F(PrinterTest, MissingDeviceIsToldToTheCashier)
{
    gsSetPrnPort = u"LPT1"_s;
    // The directory does not exist, so the open fails. The message names the port as it is set,
    // not the device behind it.
    zem::gsSetPrnDevice = m_dir.filePath(u"no-such-dir/lp0"_s);
    PrinterOut(u"abc"_s);
    EXPECT_EQ(zem::CashierNotifier::texts(), QStringList {u"* 영수증 프린터 출력 오류 [LPT1] !"_s});
}

#ifdef Q_OS_UNIX
TEST_F(PrinterTest, FifoWithoutReaderFailsAtTheDeviceWait)
{
    const QString fifo = m_dir.filePath(u"printer.fifo"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    gsSetPrnPort = fifo;
    // A blocking open for writing would hang on a FIFO that nobody reads. The wait is lowered from
    // its default of 120 so that the attempt ends soon.
    zem::giSetDeviceWait = 1;
    PrinterOut(u"abc"_s);
    EXPECT_EQ(zem::CashierNotifier::texts().size(), 1);
}

// A serial printer receives the stream unchanged: the barcode length bytes 0A and 0D
// stay single bytes, with nothing split or added.
TEST_F(PrinterTest, SerialPortGetsTheStreamUnchanged)
{
    // A pseudo terminal plays the printer: the test holds the master side and PrinterOut opens the
    // slave as COM1. The slave has to be granted and unlocked before it can be opened.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    termios raw {};
    // Raw mode keeps the terminal layer from echoing or translating CR and LF, which would change
    // the very bytes under test.
    ASSERT_EQ(::tcgetattr(master, &raw), 0);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    zem::gsSetPrnDevice = QString::fromLocal8Bit(::ptsname(master));
    gsSetPrnPort = u"COM1"_s;

    giSetPrnBarcode = 0;
    const QString document = PrtIdBarcode(u"1234567890"_s, QString()) // length byte 0A
        + PrtIdBarcode(u"1234567890123"_s, QString()) // length byte 0D
        + zem::prtCopyEnd();
    PrinterOut(document);
    EXPECT_TRUE(zem::CashierNotifier::messages().isEmpty());

    const QByteArray want = bytesOf(document);
    QByteArray got;
    // A read may return part of the stream, so pieces are collected until the length is reached.
    // Two seconds without data end the loop, and the comparison then fails where the test would
    // otherwise hang.
    while (got.size() < want.size()) {
        pollfd wait {master, POLLIN, 0};
        if (::poll(&wait, 1, 2000) <= 0)
            break;
        char buffer[512];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, n);
    }
    ::close(master);
    EXPECT_EQ(got.toHex(' '), want.toHex(' '));
    // The split literal keeps the escape 0A apart from the digits: 4 code bytes and 10 digits make
    // 14.
    EXPECT_TRUE(want.contains(QByteArray("\x1D\x6B\x48\x0A"
                                         "1234567890",
        14)));
}
#endif

TEST(PrinterPieces, LabelSeparatorAndCopyEnd)
{
    // This suite has no fixture, so it must set up the printer codes itself before using the
    // builders.
    PrtCodesInit();
    // The value is pushed to the right edge: 14 bytes of label, 20 blanks and 8 digits make 42.
    EXPECT_EQ(zem::prtLabelLine(u"승 인 번 호 : "_s, u"12345678"_s),
        u"승 인 번 호 : "_s + StrSpace(20) + u"12345678\r\n"_s);
    EXPECT_EQ(StrLenB(zem::prtLabelLine(u"승 인 번 호 : "_s, u"가"_s)), 44);
    EXPECT_EQ(zem::prtSeparator(), QString(42, u'-') + u"\r\n"_s);
    EXPECT_EQ(bytesOf(zem::prtCopyEnd()), QByteArray("\r\n\r\n\r\n\r\n\r\n\x1Bi"));
    // The yymmdd prefix appears when the slip referred to is of another day than the one being
    // printed.
    EXPECT_EQ(zem::prtSlipRef(u"20240314"_s, u"20240315"_s, 12), u"240314-12"_s);
    EXPECT_EQ(zem::prtSlipRef(u"20240315"_s, u"20240315"_s, 12), u"12"_s);
}

TEST(DeviceSetup, ReadFromThePerPosStore)
{
    zemtest::TempHome home;
    const auto save = [](const char *key, const QString &value) {
        ASSERT_TRUE(
            SaveSetupValue(zem::SetupApplication, zem::SetupSection, QLatin1String(key), value));
    };
    zem::loadDeviceSetup();
    EXPECT_TRUE(zem::gsSetPrnDevice.isEmpty());
    EXPECT_EQ(zem::giSetDeviceWait, 120);

    save("gsSetPrnDevice", u"/dev/usb/lp2"_s);
    save("giSetDeviceWait", u"15"_s);
    zem::loadDeviceSetup();
    EXPECT_EQ(zem::gsSetPrnDevice, u"/dev/usb/lp2"_s);
    EXPECT_EQ(zem::giSetDeviceWait, 15);
    // No fixture resets these globals, so the defaults are put back by hand for the tests that
    // follow.
    zem::gsSetPrnDevice.clear();
    zem::giSetDeviceWait = 120;
}
