/*
 * Checks the session code behind the main window: clock and price texts, scale prefixes, scanner
 * input, device toggles and log rows. The clock and scanner tests need no database, while the
 * MainSession tests run on each main engine after SetUp has made the tables and set known device
 * settings. Much of the state is global: a test sets the globals or stored keys, calls a session
 * function, then reads back the globals, the stored keys or the rows of PosLogs.
 */
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "schema/createtables.h"
#include "session/mainsession.h"
#include "session/scanner.h"
#include "support/dbfixture.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <vector>

using zem::Device;

namespace {

TEST(MainClock, ClockText)
{
    struct Case
    {
        int h, m, s;
        const char *text;
    };
    // The clock has twelve hours: 0 and 12 both show as 12, and the hour is not padded while
    // minutes and seconds are, so 15, 5, 9 gives 3:05:09. Hour 24 counts as midnight, the same as
    // hour 0.
    const std::vector<Case> cases {{12, 0, 0, "오후 12:00:00"}, {0, 5, 0, "오전 12:05:00"},
        {9, 30, 0, "오전 9:30:00"}, {15, 5, 9, "오후 3:05:09"}, {11, 59, 59, "오전 11:59:59"},
        {22, 1, 2, "오후 10:01:02"}, {24, 0, 1, "오전 12:00:01"}};
    for (const Case &c : cases)
        EXPECT_EQ(zem::clockText(c.h, c.m, c.s), QString::fromUtf8(c.text)) << c.text;
}

TEST(MainClock, TrsPriceStateText)
{
    giSetTrsSel = 2;
    giSetTrsPrs = 3;
    giSetTrsTps = 1;
    giTrsPrsNow = 7;
    EXPECT_EQ(zem::TrsPriceStateText(),
        QStringLiteral("거래처가격:(자동)(특판가#A)(지정가우선(O))->(지정가)"));
    // Values without a text of their own leave their brackets empty instead of failing: 5, -1 and
    // 8 each give (). A zero giSetTrsTps still has a text, the X form.
    giSetTrsSel = 5;
    giSetTrsPrs = -1;
    giSetTrsTps = 0;
    giTrsPrsNow = 8;
    EXPECT_EQ(zem::TrsPriceStateText(), QStringLiteral("거래처가격:()()(지정가우선(X))->()"));
    // The settings are globals that outlive the test, so they are put back for the tests that
    // follow.
    zem::resetSetupPos();
    giTrsPrsNow = 0;
}

TEST(MainClock, ScalePrefixes)
{
    // The text is cut into pairs: 21, 00, 28, then a lone 2. The pair 00 becomes XX, the lone
    // character is padded with a space, and the fields past the end hold two spaces.
    zem::loadScalePrefixes(QStringLiteral("2100282"));
    EXPECT_EQ(gsJulBarcode1, u"21");
    EXPECT_EQ(gsJulBarcode2, u"XX");
    EXPECT_EQ(gsJulBarcode3, u"28");
    EXPECT_EQ(gsJulBarcode4, u"2 ");
    EXPECT_EQ(gsJulBarcode5, u"  ");
    EXPECT_EQ(gsJulBarcode6, u"  ");
}

TEST(Scanner, BufferKeepsDigitsAndSplitsAtEveryReturn)
{
    struct Case
    {
        const char *what;
        std::vector<QByteArray> reads;
        QStringList codes;
        QString left;
    };
    // The literal with \x02 is split in two because a hex escape would otherwise swallow the
    // digits after it. The LF after a CR is dropped like a letter, so it yields no empty code.
    const std::vector<Case> cases {
        {"one code", {"8801234567893\r"}, {QStringLiteral("8801234567893")}, {}},
        {"two codes in one read", {"8801234567893\r12345678\r"},
            {QStringLiteral("8801234567893"), QStringLiteral("12345678")}, {}},
        {"CR LF", {"880123456789\r\n"}, {QStringLiteral("880123456789")}, {}},
        {"letters dropped", {"A88B01\x02" "2345\r"}, {QStringLiteral("88012345")}, {}},
        {"split over reads", {"8801", "234\r99"}, {QStringLiteral("8801234")},
            QStringLiteral("99")},
        {"unfinished", {"12345"}, {}, QStringLiteral("12345")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        zem::ScanBuffer buffer;
        for (const QByteArray &read : c.reads)
            buffer.append(read);
        // The codes are taken before the rest is read: taking removes the finished codes, and
        // text() then shows only the digits still waiting for their return, such as 99 after
        // "234\r99".
        EXPECT_EQ(buffer.takeCodes(), c.codes);
        EXPECT_EQ(buffer.text(), c.left);
    }
    for (int n = 0; n <= 15; ++n)
        EXPECT_EQ(zem::scanLengthAccepted(n), n == 6 || n == 7 || n == 8 || n == 12 || n == 13
                || n == 14)
            << n;
}

TEST(Scanner, LineSettings)
{
    QSerialPort port;
    // The port is never opened; QSerialPort keeps the values set on a closed port. The order is
    // speed, parity, data bits, stop bits, and the parity letter may be lower case.
    EXPECT_TRUE(zem::applyScanSettings(port, QStringLiteral("9600,N,8,1")));
    EXPECT_EQ(port.baudRate(), 9600);
    EXPECT_TRUE(zem::applyScanSettings(port, QStringLiteral("19200,e,7,2")));
    EXPECT_EQ(port.parity(), QSerialPort::EvenParity);
    EXPECT_EQ(port.dataBits(), QSerialPort::Data7);
    EXPECT_EQ(port.stopBits(), QSerialPort::TwoStop);
    // Each text breaks one rule: empty, a field short, a speed that is no number, an unknown
    // parity letter, nine data bits, three stop bits.
    for (const char *bad : {"", "9600,N,8", "fast,N,8,1", "9600,X,8,1", "9600,N,9,1", "9600,N,8,3"})
        EXPECT_FALSE(zem::applyScanSettings(port, QString::fromLatin1(bad))) << bad;
}

// Device toggles and the log rows of the main window, on both main engines.
class MainSession : public zemtest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or failed assertion in the base SetUp returns only from that function, so
        // readiness is checked again before the connections are used.
        if (!db || !db->isReady())
            return;
        ASSERT_TRUE(zem::createLocalTables(PosCn));
        ASSERT_TRUE(zem::provisionMainDatabase(MainCn, {}));
        zemtest::setBusinessDay(2025, 3, 14, QStringLiteral("101500"));
        LogID = QStringLiteral("demo");
        // With these values the printer and the sign pad count as configured. Tests of a missing
        // device change them afterwards, to 0 for the printer or 3 for giSetVan.
        giSetPrint = 1;
        giSetDraw = 1;
        giSetCoin = 1;
        giSetVan = 1;
    }

    QStringList logRows()
    {
        // Each row becomes "PlgSel|PlgText2|PlgText1", with the second text first, as in
        // 902|설정|돈통:Off.
        QStringList rows;
        QSqlQuery query = zemtest::runSql(MainCn,
            QStringLiteral("Select PlgSel, PlgText2, PlgText1 From PosLogs Order By PlgSeq, PlgTime"));
        while (query.next())
            rows << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString()
                    + QLatin1Char('|') + query.value(2).toString();
        return rows;
    }

    static void saveKey(const QString &key, const QString &value)
    {
        // An assertion here leaves only this helper; the calling test is marked failed but runs
        // on.
        ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection, key, value));
    }
};

TEST_P(MainSession, TogglesLoadFromRegistryOnlyWhenRemembered)
{
    saveKey(QStringLiteral("SelectPrintOnOff"), QStringLiteral("1"));
    saveKey(QStringLiteral("SelectDrawOnOff"), QStringLiteral("7"));
    saveKey(QStringLiteral("GiSelectPrintOnOff"), QStringLiteral("1"));
    // With giSetZemSave at 0 the stored 1 and 7 are ignored and both toggles load as 0, while
    // GiSelectPrintOnOff is loaded either way.
    giSetZemSave = 0;
    zem::loadDeviceToggles();
    EXPECT_EQ(SelectPrintOnOff, 0);
    EXPECT_EQ(SelectDrawOnOff, 0);
    EXPECT_EQ(GiSelectPrintOnOff, 1);
    giSetZemSave = 1;
    zem::loadDeviceToggles();
    EXPECT_EQ(SelectPrintOnOff, 1);
    EXPECT_EQ(SelectDrawOnOff, 7);
    // An odd value becomes 0 (on) at the first click.
    zem::toggleDevice(Device::Draw);
    EXPECT_EQ(SelectDrawOnOff, 0);
}

TEST_P(MainSession, UnconfiguredDevicesForcedOffAndSavedOff)
{
    giSetZemSave = 1;
    saveKey(QStringLiteral("SelectPrintOnOff"), QStringLiteral("0"));
    saveKey(QStringLiteral("SelectSignOnOff"), QStringLiteral("0"));
    giSetPrint = 0;
    giSetVan = 3;
    // The stored 0 means on, but a device that is not configured is forced to 1. The later save
    // writes that forced value over the remembered one.
    zem::loadDeviceToggles();
    EXPECT_EQ(SelectPrintOnOff, 1);
    EXPECT_EQ(SelectSignOnOff, 1);
    EXPECT_FALSE(zem::deviceConfigured(Device::Print));
    EXPECT_FALSE(zem::deviceConfigured(Device::Sign));
    zem::saveDeviceToggles();
    EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection,
                  QStringLiteral("SelectPrintOnOff")),
        u"1");
}

// Only "no card network" rules the sign pad out; a till with no network chosen yet (0, the
// default) or with a network keeps the remembered toggle, and its exit stores it as it was.
TEST_P(MainSession, SignPadForcedOffOnlyWithoutACardNetwork)
{
    const struct
    {
        qint32 van;
        const char *stored;
        qint32 toggle;
    } cases[] = {
        {0, "0", 0},
        {0, "1", 1},
        {1, "0", 0},
        {10, "1", 1},
        {3, "0", 1},
        {3, "1", 1},
    };
    giSetZemSave = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "giSetVan " << c.van << ", stored " << c.stored);
        // The key is rewritten for each case, because the save at the end of the previous one has
        // changed it.
        saveKey(QStringLiteral("SelectSignOnOff"), QString::fromLatin1(c.stored));
        giSetVan = c.van;
        zem::loadDeviceToggles();
        EXPECT_EQ(SelectSignOnOff, c.toggle);
        EXPECT_EQ(zem::deviceConfigured(Device::Sign), c.van != 3);
        zem::saveDeviceToggles();
        EXPECT_EQ(GetSetupValue(
                      zem::SetupApplication, zem::SetupSection, QStringLiteral("SelectSignOnOff")),
            QString::number(c.toggle));
    }
}

TEST_P(MainSession, EachClickLogsOneRow)
{
    zem::loadDeviceToggles();
    zem::toggleDevice(Device::Draw);
    zem::toggleDevice(Device::Draw);
    zem::toggleDevice(Device::Sign);
    EXPECT_EQ(SelectDrawOnOff, 0);
    EXPECT_EQ(logRows(),
        QStringList({QStringLiteral("902|설정|돈통:Off"), QStringLiteral("902|설정|돈통:On"),
            QStringLiteral("902|설정|사인:Off")}));
}

TEST_P(MainSession, StartRows)
{
    giBadalPrintSu = 2;
    giSetOiPrnSu = 3;
    // A toggle of 1 reads as Off, so only the coin entry differs in the first status row.
    SelectCoinOnOff = 1;
    zem::writeStartLogs();
    const QString line = OnOffLineSel == 1 ? QStringLiteral("OnLine") : QStringLiteral("OffLine");
    EXPECT_EQ(logRows(),
        QStringList({QStringLiteral("91|시작Kassenor(%1)|ID:demo").arg(line),
            QStringLiteral("901|상태|영수증:On 돈통:On 동전:Off 사인:On"),
            QStringLiteral("901|상태|배달출력:2 외상출력:3"),
            QStringLiteral("901|상태|") + zem::TrsPriceStateText()}));
}

TEST_P(MainSession, ExitSavesLogsAndClosesBoth)
{
    zem::loadDeviceToggles();
    SelectCoinOnOff = 1;
    zem::exitSession(false);
    EXPECT_FALSE(MainCn.isOpen());
    EXPECT_FALSE(PosCn.isOpen());
    EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection,
                  QStringLiteral("SelectCoinOnOff")),
        u"1");
    // Reopen to read what the exit wrote.
    OnOffLineSel = 1;
    // The exit closed both connections, so they are opened again here; 0 means success. Finding
    // the 92 row shows that it was written before the main connection closed.
    ASSERT_EQ(DbConnectAll(), 0);
    EXPECT_EQ(logRows().last(), QStringLiteral("92|종료(OnLine)|ID:demo"));
}

// Without this instantiation the TEST_P bodies above would not run on either engine.
ZEM_DB_ENGINES(MainSession);

} // namespace
