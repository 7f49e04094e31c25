/*
 * Feeds a SaleEntry object the texts a cashier could type or scan, against a seeded goods and
 * customer database, and checks what each one leaves behind. The base fixture fills the tables and
 * builds the entry object on a recording host; text then goes in through BarcodeEnter or through
 * the methods of the single edit boxes. Results are read from shared globals (line arrays used
 * from index 1, the current line giCurLine, the gcPan totals) and from the grid, the PosLogs rows
 * and the recorded events and sounds. The globals carry over from one entry to the next, so loops
 * over independent cases call resetEntryState and clear the recorders, while database rows stay
 * until a test deletes them. Two derived fixtures reuse this setup for edits of a line and for
 * reads the database refuses.
 */
#include "entrytest.h"

#include "entry/saleparties.h"

#include "foundation/settings.h"
#include "foundation/text.h"

#include <QCoreApplication>
#include <QSqlQuery>

using namespace entrytest;

namespace {

// One goods to seed. The key is what a rung-up line is checked against, the number is what a
// ten-digit entry finds, and the price is in whole won.
struct GoodsRow
{
    qint64 key;
    qint64 no;
    const char *barcode;
    const char *name;
    qint64 mech;
};

// The rows are chosen for their conflicts as much as for their hits: 106 and 107 share a barcode,
// 108 has no price, and 105 and 111 are scale goods stored with the amount digits as zeros. The
// price 5005 of goods 105 does not end in 0, so that the dropping of the last digit shows.
// Changing a row here changes the expected figures of several tests.
const GoodsRow goodsRows[] = {
    {101, 10010001, "8801234567893", "우유", 1500},
    {102, 10010002, "12345670", "과자", 800},
    {103, 10010003, "01234565", "사탕", 500},
    {104, 10010004, "0036000291452", "음료", 1200},
    {105, 10010005, "2101234000000", "돼지고기", 5005},
    {106, 10010006, "8809999999994", "중복A", 100},
    {107, 10010007, "8809999999994", "중복B", 100},
    {108, 10010008, "8800000000008", "무가상품", 0},
    {109, 10010009, "8805555", "칠자리", 700},
    {111, 10010011, "2205678000000", "소고기", 3000},
};

// A scale label: prefix, item and amount, and its check digit.
QString scaleLabel(const QString &body)
{
    // The twelve-digit bodies used here become 13 characters, which puts the check digit at index
    // 12.
    return body + EanCheckDigit(body);
}

// Fixture with a fresh sale, a recording host and seeded master tables for each test. The tests
// read and set the program's globals directly, so they cannot run side by side in one process.
class EntryParser : public zemtest::MasterDbTest
{
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function, so it has
        // to be asked for here before the database is used. TearDown still runs afterwards, with
        // entry still null.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const GoodsRow &row : goodsRows) {
            GdsCodeRec rec;
            rec.GcdKey = won(row.key);
            rec.GcdNo = won(row.no);
            rec.GcdBarcode = QString::fromLatin1(row.barcode);
            rec.GcdName = QString::fromUtf8(row.name);
            rec.GcdKyg = QStringLiteral("1개");
            rec.GcdMech = won(row.mech);
            master().add(QStringLiteral("GdsCode"), rec);
            // A goods needs this BarCode row as well as its GdsCode row; the shared barcode of 106
            // and 107 therefore gives two rows, and the duplicate notice expects that count of 2.
            master().exec(QStringLiteral("Insert Into BarCode (BarBarcode, BarGubun, BarGdsKey) "
                                         "Values (?, 0, ?)"),
                {rec.GcdBarcode, qlonglong(row.key)});
        }
        // Customer 501 has a card beginning with 27, customer 503 an ordinary eight-digit code
        // that no goods carries. They cover the two ways an eight-digit entry can end in a
        // customer instead of a goods.
        for (const auto &[key, barcode] : {std::pair {501, "27001234"}, {503, "99887766"}}) {
            CstCodeRec rec;
            rec.CcdKey = won(key);
            rec.CcdNo = won(key);
            rec.CcdName = QStringLiteral("고객");
            rec.CcdBarcode = QString::fromLatin1(barcode);
            master().add(QStringLiteral("CstCode"), rec);
        }
        // Shortcut key 5 stands for goods 101; the entry "1005" and ShortcutKeyRun(5) both rely on
        // this row.
        master().exec(QStringLiteral("Insert Into KeyCode (KeySel, KeyNo, KeyValue, KeyGcdKey, "
                                     "GcdSss2) Values (0, 5, 0, 101, 0)"));
        resetEntryState();
        giPanYear = 2024;
        giPanMon = 3;
        giPanDay = 15;
        // Built last, on top of the filled tables and the reset globals. It works with the host
        // member, which therefore has to outlive it.
        entry = std::make_unique<zem::SaleEntry>(host);
    }
    void TearDown() override
    {
        // The entry object goes first, while the globals, the host and the database it works with
        // are all still there.
        entry.reset();
        resetEntryState();
        MasterDbTest::TearDown();
    }

    void enter(const QString &text) { entry->BarcodeEnter(text); }
    // Counts log rows whose action and text both match exactly, so a difference of one space in
    // the logged text gives 0.
    qint32 logRows(const QString &action, const QString &text)
    {
        return master()
            .scalar(QStringLiteral("Select count(*) From PosLogs Where PlgText2=? And PlgText1=?"),
                {action, text})
            .toInt();
    }

    RecordingHost host;
    SoundRecorder sounds;
    std::unique_ptr<zem::SaleEntry> entry;
};

// One entry typed into an empty sale and everything it may cause: a line, a notice, a chosen
// customer or the refusal sound.
struct LineCase
{
    const char *name;
    QString entry;
    qint32 round; // PosJulRound
    // Expected line 1 (an empty code: no line).
    QString code;
    qint64 key;
    qint64 danga;
    QString notice; // expected notice, or a customer chosen, or "" for none
    bool rejected; // sound 12
};

TEST_P(EntryParser, EachEntryKindRingsUpItsLineOrRefusesIt)
{
    const QString label = scaleLabel(QStringLiteral("210123403567"));
    QString wrongCheck = label;
    // Raises the check digit by one and wraps 9 round to 0, so the label stays 13 digits long and
    // differs from a valid one in that digit alone.
    wrongCheck[12] = QChar(u'0' + (label.at(12).digitValue() + 1) % 10);
    // Prefix 22 splits its digits differently from 21: here 5678 is the item and 012345 the
    // amount, which gives 12340 on goods 2205678000000. In the label above, 01234 is the item and
    // 03567 the amount.
    const QString label22 = scaleLabel(QStringLiteral("225678012345"));
    // The length and first digits decide how an entry is read. Twelve digits get a leading 0,
    // unless they begin like a scale label, where the missing check digit is added instead. Six
    // digits become an eight-digit code: 123456 turns into 01234565. A scale amount loses its last
    // digit, 3567 giving 3560, or is rounded to 3570 when PosJulRound is 1. A scanned label keeps
    // its full code on the line, whereas a typed 21-1234-3567 leaves the stored goods code there.
    // Without an amount the goods' own price is taken, 5005 giving 5000.
    const LineCase cases[] = {
        {"ean13", u"8801234567893"_qs, 0, u"8801234567893"_qs, 101, 1500, {}, false},
        {"ean8", u"12345670"_qs, 0, u"12345670"_qs, 102, 800, {}, false},
        {"short6", u"123456"_qs, 0, u"01234565"_qs, 103, 500, {}, false},
        {"upcA", u"036000291452"_qs, 0, u"0036000291452"_qs, 104, 1200, {}, false},
        {"goodsNo", u"0010010001"_qs, 0, u"8801234567893"_qs, 101, 1500, {}, false},
        {"seven", u"8805555"_qs, 0, u"8805555"_qs, 109, 700, {}, false},
        {"fourteen", u"8801234567893A"_qs, 0, u"8801234567893"_qs, 101, 1500, {}, false},
        {"scale", label, 0, label, 105, 3560, {}, false},
        {"scaleRounded", label, 1, label, 105, 3570, {}, false},
        {"scaleTwelve", u"210123403567"_qs, 0, label, 105, 3560, {}, false},
        {"scaleSize1", label22, 0, label22, 111, 12340, {}, false},
        {"scaleTyped", u"21-1234-3567"_qs, 0, u"2101234000000"_qs, 105, 3560, {}, false},
        {"scaleTypedNoAmount", u"21-1234"_qs, 0, u"2101234000000"_qs, 105, 5000, {}, false},
        {"scaleWrongCheck", wrongCheck, 0, {}, 0, 0,
            u"notice 저울 바코드 오류|"_qs + wrongCheck + u"|0|"_qs + wrongCheck, false},
        {"scaleUnknown", u"21-9999"_qs, 0, {}, 0, 0,
            u"notice 저울 바코드 미등록|2109999000000|0|2109999000000"_qs, false},
        {"unknown13", u"8800000000015"_qs, 0, {}, 0, 0,
            u"notice 상품 바코드 미등록|8800000000015|0|8800000000015"_qs, false},
        {"duplicate", u"8809999999994"_qs, 0, {}, 0, 0,
            u"notice 상품 바코드 중복|8809999999994|2|8809999999994"_qs, false},
        {"unknownShort", u"999999"_qs, 0, {}, 0, 0,
            u"notice 상품 바코드 미등록|0999999?|0|0999999"_qs, false},
        {"unknownGoodsNo", u"0010019999"_qs, 0, {}, 0, 0,
            u"notice 상품 번호 미등록|0010019999|0|0010019999"_qs, false},
        {"customerCard", u"27001234"_qs, 0, {}, 0, 0, u"customer 501"_qs, false},
        {"customerByEan8", u"99887766"_qs, 0, {}, 0, 0, u"customer 503"_qs, false},
        {"unknownCard", u"27009999"_qs, 0, {}, 0, 0,
            u"notice 고객 바코드 미등록|27009999|0|27009999"_qs, false},
        {"goodsNoZeroGroup", u"0000010001"_qs, 0, {}, 0, 0, {}, true},
        {"letters", u"88012345678a9"_qs, 0, {}, 0, 0, {}, true},
        {"quote", u"880'123"_qs, 0, {}, 0, 0, {}, true},
        {"control", u"8801234\t67893"_qs, 0, {}, 0, 0, {}, true},
        {"overLong", u"880123456789312"_qs, 0, {}, 0, 0, {}, true},
        {"five", u"12345"_qs, 0, {}, 0, 0, {}, true},
        {"nine", u"123456789"_qs, 0, {}, 0, 0, {}, true},
        {"eleven", u"12345678901"_qs, 0, {}, 0, 0, {}, true},
        {"fourDigitTwo", u"2000"_qs, 0, {}, 0, 0, {}, true},
        {"coinZero", u"0000"_qs, 0, {}, 0, 0, {}, true},
        {"shortcutOutOfRange", u"1000"_qs, 0, {}, 0, 0, {}, false},
        {"plusInside", u"12+3"_qs, 0, {}, 0, 0, {}, true},
        {"scaleTypedLetters", u"21-12a4"_qs, 0, {}, 0, 0, {}, true},
        {"scaleTypedTooBig", u"21-123456"_qs, 0, {}, 0, 0, {}, true},
        {"scaleTypedNotPrefix", u"33-1234"_qs, 0, {}, 0, 0, {}, true},
        {"quantityWithoutGoods", u"3"_qs, 0, {}, 0, 0, {}, true},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are independent: without this reset the line of the case before would still be
        // there, and a short number would change its quantity instead of being refused.
        resetEntryState();
        PosJulRound = c.round;
        host.events.clear();
        sounds.played.clear();
        enter(c.entry);
        EXPECT_EQ(gsLinBarcode[1], c.code);
        EXPECT_EQ(gcLinGdsKey[1], won(c.key));
        EXPECT_EQ(gcLinDanga[1], won(c.danga));
        // The amount equals the unit price because a new line starts with quantity 1; for scale
        // goods too, the price on the label becomes the unit price of a single piece.
        EXPECT_EQ(gcLinHab[1], won(c.danga));
        EXPECT_EQ(gcLinSu[1], won(c.code.isEmpty() ? 0 : 1));
        EXPECT_TRUE(gsLinBarcode[2].isEmpty());
        // Notices and customer choices are compared as one list, so an unexpected one of either
        // kind fails the case as well.
        const QStringList said = host.only(u"notice"_qs) + host.only(u"customer"_qs);
        EXPECT_EQ(said, c.notice.isEmpty() ? QStringList() : QStringList {c.notice});
        // Sound 12 belongs to malformed entries only. A well-formed code that is not found gives a
        // notice and no sound, and 1000 gives neither.
        EXPECT_EQ(sounds.numbers(), c.rejected ? QList<qint32> {12} : QList<qint32> {});
        EXPECT_EQ(PanLineCount(), c.code.isEmpty() ? 0 : 1);
    }
}

TEST_P(EntryParser, ScanMovesOnAndWritesTheSaleRow)
{
    enter(u"8801234567893"_qs);
    EXPECT_EQ(giCurLine, 2);
    EXPECT_EQ(entry->grid().text(1, zem::ColHab), u"1,500"_qs);
    EXPECT_EQ(entry->grid().totHab, u"1,500"_qs);
    EXPECT_EQ(gcPanSu, won(1));
    // The log text holds quantity, unit price, amount, code, name and unit, then the former line
    // in brackets. A new line has no former values, which leaves only the separating spaces
    // between the brackets.
    EXPECT_EQ(logRows(u"판매"_qs, u"1 1500 1500 8801234567893 우유 1개 ‡ (    )"_qs), 1);
}

// The first goods of a sale tells the voice announcer that a sale has begun, and whether a
// customer is attached; the second goods tells it nothing. The settings file is written
// off the window's thread, not inside the scan.
TEST_P(EntryParser, FirstGoodsOfASaleWritesTheVoiceKeysAfterTheScan)
{
    // Reads both keys as "start/card". The card key is 1 when no customer is attached and 0 when
    // there is one, so a sale begun with a customer gives 1/0.
    const auto voiceKeys = [] {
        return GetSetupValue(zem::SetupApplication, zem::SetupSection, u"giSetWavStart"_qs) + u'/'
            + GetSetupValue(zem::SetupApplication, zem::SetupSection, u"giSetWavCard"_qs);
    };
    const auto resetVoiceKeys = [] {
        // As the window's load leaves them.
        ASSERT_TRUE(SaveSetupValues(zem::SetupApplication, zem::SetupSection,
            {{u"giSetWavStart"_qs, u"0"_qs}, {u"giSetWavCard"_qs, u"0"_qs}}));
    };
    // A cue still waiting from before could be written after the keys are reset and be taken for
    // the result of this test.
    zem::waitForSaleStartCue(); // cues queued by earlier tests
    for (const bool customer : {false, true}) {
        SCOPED_TRACE(customer ? "customer chosen first" : "no customer");
        resetEntryState();
        if (customer)
            gCstCode.CcdKey = won(501);
        resetVoiceKeys();
        enter(u"8801234567893"_qs);
        // The keys are written on another thread, so reading them before this wait could still
        // find the reset values.
        zem::waitForSaleStartCue();
        EXPECT_EQ(voiceKeys(), customer ? u"1/0"_qs : u"1/1"_qs);

        // Back to 0/0, so that a second goods that wrongly wrote the keys again would show.
        resetVoiceKeys();
        enter(u"12345670"_qs);
        zem::waitForSaleStartCue();
        EXPECT_EQ(PanLineCount(), 2);
        EXPECT_EQ(voiceKeys(), u"0/0"_qs) << "the second goods";
    }
}

// A code scanned before the window's first clock tick is rung up at once: the window is
// asked to finish its start-up then, nothing waits for the clock.
TEST_P(EntryParser, ACodeBeforeTheFirstTickFinishesTheStartUpFirst)
{
    host.activated = false;
    enter(u"8801234567893"_qs);
    EXPECT_EQ(host.activations, 1);
    EXPECT_EQ(gsLinBarcode[1], u"8801234567893"_qs);
    enter(u"8801234567893"_qs);
    EXPECT_EQ(host.activations, 1);
}

TEST_P(EntryParser, QuantitySignsAndCommandsWorkOnTheLastGoods)
{
    enter(u"8801234567893"_qs);
    const struct
    {
        const char *entry;
        qint64 su;
        qint64 hab;
    } steps[] = {
        {"3", 3, 4500},
        {"-2", -2, -3000},
        {"+", 2, 3000},
        {"-", -2, -3000},
        {"-999", -999, -1498500},
        {"+", 999, 1498500},
        {"1000", 999, 1498500},
        {"-1000", 999, 1498500},
        {"++", 999, 1498500},
        {"--", -999, -1498500},
        {"--", -999, -1498500},
        {"+-", 999, 1498500},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.entry);
        enter(QString::fromLatin1(step.entry));
        EXPECT_EQ(gcLinSu[1], won(step.su));
        EXPECT_EQ(gcLinHab[1], won(step.hab));
        EXPECT_EQ(giCurLine, 2);
    }
    EXPECT_EQ(host.only(u"keylist"_qs).size(), 1);
    // Every sign command is logged, also the one that changed nothing.
    EXPECT_EQ(logRows(u"변경"_qs, u"--"_qs), 2);
    EXPECT_EQ(logRows(u"변경"_qs, u"++"_qs), 1);
    // The new line stands before the mark and the former one in brackets: quantity 1 became 3, and
    // the amount went from 1500 to 4500.
    EXPECT_EQ(logRows(u"변경"_qs,
                  u"3 1500 4500 8801234567893 우유 1개 ‡ (1 1500 1500 8801234567893 우유 1개)"_qs),
        1);
}

// A typed quantity of 0 is taken: the line stays, costs nothing and is logged as changed;
// "+" and "-" leave it at 0, and an amount typed for it stays 0 at a unit price of 0.
TEST_P(EntryParser, ZeroQuantityIsTakenAndTheLineCostsNothing)
{
    enter(u"8801234567893"_qs);
    const struct
    {
        const char *entry;
        bool quantityBox; // typed in the quantity box, else in the barcode box
    } cases[] = {
        {"0", false},
        {"00", false},
        {"000", false},
        {"-0", false},
        {"-00", false},
        {"-000", false},
        {"0", true},
        {"00", true},
        {"-", true},
        {"-0", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.quantityBox ? " (quantity box)" : ""));
        giCurLine = 2;
        // Brings the quantity back to 3 before each case, so that a zero left by the case before
        // cannot pass for this one's result.
        enter(u"3"_qs);
        ASSERT_EQ(gcLinHab[1], won(4500));
        giCurLine = c.quantityBox ? 1 : 2;
        host.events.clear();
        sounds.played.clear();
        if (c.quantityBox)
            entry->SuTxtEnter(QString::fromLatin1(c.entry), false);
        else
            enter(QString::fromLatin1(c.entry));
        EXPECT_EQ(gcLinSu[1], Money());
        EXPECT_EQ(gcLinHab[1], Money());
        EXPECT_EQ(gcLinDanga[1], won(1500));
        EXPECT_EQ(gcPanHab, Money());
        EXPECT_EQ(gcPanSu, Money());
        // A zero quantity or amount is shown as an empty cell, but the total of the sale is shown
        // as 0.
        EXPECT_EQ(entry->grid().text(1, zem::ColSu), QString());
        EXPECT_EQ(entry->grid().text(1, zem::ColHab), QString());
        EXPECT_EQ(entry->grid().totHab, u"0"_qs);
        EXPECT_TRUE(sounds.numbers().isEmpty());
        EXPECT_TRUE(host.only(u"message"_qs).isEmpty());
        // Zeros are logged as empty text too, which explains the leading space and the two spaces
        // after 1500.
        EXPECT_EQ(logRows(u"변경"_qs,
                      u" 1500  8801234567893 우유 1개 ‡ (3 1500 4500 8801234567893 우유 1개)"_qs),
            1);
        // Each case logs the same text, so without this the second case would count 2 rows.
        master().exec(u"Delete From PosLogs Where PlgText2=?"_qs, {u"변경"_qs});
    }
    EXPECT_EQ(PanLineCount(), 1);
    giCurLine = 2;
    for (const char *sign : {"-", "+"}) {
        enter(QString::fromLatin1(sign));
        EXPECT_EQ(gcLinSu[1], Money()) << sign;
        EXPECT_EQ(gcLinHab[1], Money()) << sign;
    }
    // The amount box is used with PosHabMove set to 1. With quantity 0 no unit price could give
    // 2000, so both the price and the amount end at 0.
    PosHabMove = 1;
    giCurLine = 1;
    entry->HabTxtEnter(u"2000"_qs, false);
    EXPECT_EQ(gcLinHab[1], Money());
    EXPECT_EQ(gcLinDanga[1], Money());
    EXPECT_EQ(gcPanHab, Money());
}

TEST_P(EntryParser, ShortcutNumberCoinPayOutAndEmptyEnter)
{
    // An empty entry depends on the current line: with no goods on it the sale goes to checkout,
    // and on a goods line, as at the end of this test, it moves to the quantity box.
    enter(QString());
    EXPECT_EQ(host.only(u"checkout"_qs).size(), 1);
    // Four digits beginning with 1 name a shortcut key, here 5, and those beginning with 0 are a
    // coin amount to pay out, as 0500 is logged as 500.
    enter(u"1005"_qs);
    EXPECT_EQ(gcLinGdsKey[1], won(101));
    enter(u"1006"_qs); // no such key
    EXPECT_EQ(PanLineCount(), 1);
    enter(u"0500"_qs);
    EXPECT_EQ(logRows(u"동전인출"_qs, u"500"_qs), 1);
    giCurLine = 1;
    host.events.clear();
    enter(QString());
    EXPECT_EQ(host.events, QStringList {u"box 2"_qs});
}

TEST_P(EntryParser, GoodsWithoutPriceAsksForIt)
{
    enter(u"8800000000008"_qs);
    EXPECT_EQ(gcLinGdsKey[1], won(108));
    // The current line stays on the goods and the unit-price box takes the focus, since the line
    // is not finished until it has a price.
    EXPECT_EQ(giCurLine, 1);
    EXPECT_EQ(entry->DangaWanted, 1);
    EXPECT_EQ(host.events.last(), u"box 3"_qs);
    EXPECT_EQ(sounds.numbers(), QList<qint32> {34});
    entry->DangaTxtEnter(u"1234"_qs, false);
    // A typed price loses its last digit like a scale amount: 1234 becomes 1230.
    EXPECT_EQ(gcLinDanga[1], won(1230));
    EXPECT_EQ(gcLinHab[1], won(1230));
}

TEST_P(EntryParser, RepeatedGoodsMergeIntoTheEarlierLineWhenConfirmed)
{
    for (qint32 answer : {0, 1}) {
        SCOPED_TRACE(answer);
        resetEntryState();
        host.events.clear();
        host.repeatAnswer = answer;
        enter(u"8801234567893"_qs);
        enter(u"8801234567893"_qs);
        EXPECT_EQ(host.only(u"repeat"_qs), QStringList {u"repeat 2 : 8801234567893 / 1"_qs});
        EXPECT_EQ(gcLinSu[1], won(answer == 1 ? 2 : 1));
        EXPECT_EQ(gcLinHab[1], won(answer == 1 ? 3000 : 1500));
        // When confirmed, the new line is emptied again and becomes the current one. When
        // declined, both lines stay, the second with its name in red, and the current line is 3.
        EXPECT_EQ(gsLinBarcode[2].isEmpty(), answer == 1);
        EXPECT_EQ(giCurLine, answer == 1 ? 2 : 3);
        EXPECT_EQ(
            entry->grid().color(2, zem::ColName), answer == 1 ? zem::GridBlack : zem::GridRed);
    }
    // Only the confirmed round writes this row, and the declined one must not.
    EXPECT_EQ(logRows(u"합체"_qs, u"2 -> 1"_qs), 1);
    // Repeats are no longer asked about with this set. The sale still holds the goods from the
    // last round, so the question would otherwise come up.
    giSetGdsAddNot = 1;
    host.events.clear();
    enter(u"8801234567893"_qs);
    EXPECT_TRUE(host.only(u"repeat"_qs).isEmpty());
}

TEST_P(EntryParser, TheTwoHundredEleventhLineIsRefused)
{
    // Fills the line arrays directly instead of scanning 210 times. The keys start at 5001 and
    // match no seeded goods, so the scan below is not a repeat.
    for (qint32 line = 1; line <= zem::SaleLineMax; ++line) {
        gcLinGdsKey[line] = won(5000 + line);
        gsLinBarcode[line] = u"X%1"_qs.arg(line);
        gcLinSu[line] = won(1);
    }
    giCurLine = zem::SaleLineMax;
    enter(u"8801234567893"_qs);
    EXPECT_EQ(gsLinBarcode[zem::SaleLineMax], u"X210"_qs);
    EXPECT_EQ(gcLinGdsKey[zem::SaleLineMax], won(5210));
    EXPECT_EQ(host.only(u"message"_qs).size(), 1);
    EXPECT_EQ(sounds.numbers(), QList<qint32> {12});
}

TEST_P(EntryParser, PackShortcutKeyAddsOnlyAChosenGoods)
{
    // The last value, 1, makes key 18 a pack key with its goods in KeyCode2. Its own goods 101 is
    // never added: a selection left without an answer adds nothing.
    master().exec(QStringLiteral("Insert Into KeyCode (KeySel, KeyNo, KeyValue, KeyGcdKey, "
                                 "GcdSss2) Values (0, 18, 0, 101, 1)"));
    master().exec(QStringLiteral("Insert Into KeyCode2 (Key2Sel, Key2No, Key2Pack, Key2GcdKey) "
                                 "Values (0, 18, 2, 102)"));
    entry->ShortcutKeyRun(18);
    EXPECT_EQ(host.only(u"select"_qs).size(), 1);
    EXPECT_EQ(PanLineCount(), 0);
    host.selectAnswer = won(102);
    entry->ShortcutKeyRun(18);
    EXPECT_EQ(gcLinGdsKey[1], won(102));
    // While ChtLoading is set a shortcut key does nothing, and once it is cleared the same key
    // adds its goods.
    entry->ChtLoading = 1;
    entry->ShortcutKeyRun(5);
    EXPECT_EQ(PanLineCount(), 1);
    entry->ChtLoading = 0;
    entry->ShortcutKeyRun(5);
    EXPECT_EQ(gcLinGdsKey[2], won(101));
}

ZEM_DB_ENGINES(EntryParser);

} // namespace

namespace {

// A suite of its own on the same setup. The tests of EntryParser are not repeated for it, and it
// needs its own instantiation below.
class EntryEdits : public EntryParser
{
};

// A quantity, unit price or amount the money type cannot hold, or whose line the grid
// cannot show whole, is refused: the line stays as it was, the cashier is told, and the box
// is emptied and focused again. A scan into the quantity box is the first case.
TEST_P(EntryEdits, FigureBeyondTheMoneyOrTheGridIsRefused)
{
    // As the sales window's columns: "999", "9,999,999" and "99,999,999".
    host.cellRoom = {{zem::ColSu, 3}, {zem::ColDanga, 9}, {zem::ColHab, 10}};
    const struct
    {
        qint32 box; // 2 quantity, 3 unit price, 4 amount
        const char *typed;
        bool taken;
        qint64 su, danga, hab; // the line afterwards
    } cases[] = {
        {2, "8801000000050", false, 1, 1500, 1500}, // a scan: beyond 12 digits
        {2, "880100000005", false, 1, 1500, 1500}, // the amount beyond 12 digits
        {2, "88010000000501234567", false, 1, 1500, 1500}, // beyond any number
        {2, "1000", false, 1, 1500, 1500}, // "1,000" wider than the column
        {2, "999", true, 999, 1500, 1498500},
        {2, "-999", false, 1, 1500, 1500},
        {2, "70000", false, 1, 1500, 1500},
        {3, "999999999999", false, 1, 1500, 1500},
        {3, "8801000000050", false, 1, 1500, 1500},
        {3, "10000000", false, 1, 1500, 1500},
        {3, "9999999", true, 1, 9999990, 9999990},
        {4, "8801000000050", false, 1, 1500, 1500},
        {4, "100000000", false, 1, 1500, 1500},
        {4, "99999999", false, 1, 1500, 1500}, // its unit price is too wide
        {4, "9999999", true, 1, 9999990, 9999990},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
        resetEntryState();
        PosHabMove = 1;
        enter(u"8801234567893"_qs);
        // Log rows outlast resetEntryState, and a case that was taken leaves one behind, so they
        // are removed before the count of 0 further down.
        master().exec(u"Delete From PosLogs Where PlgText2=?"_qs, {u"변경"_qs});
        giCurLine = 1;
        host.events.clear();
        const QString typed = QString::fromLatin1(c.typed);
        // Typing changes the grid before Enter is pressed, so a refusal also has to put the former
        // text back into the cell, as checked below.
        entry->BoxTextChanged(c.box, typed);
        if (c.box == 2)
            entry->SuTxtEnter(typed, false);
        else if (c.box == 3)
            entry->DangaTxtEnter(typed, false);
        else
            entry->HabTxtEnter(typed, false);
        EXPECT_EQ(gcLinSu[1], won(c.su));
        EXPECT_EQ(gcLinDanga[1], won(c.danga));
        EXPECT_EQ(gcLinHab[1], won(c.hab));
        EXPECT_EQ(gcPanHab, won(c.hab));
        EXPECT_EQ(entry->grid().text(1, zem::ColSu), CurFmtInt(won(c.su), 1));
        EXPECT_EQ(entry->grid().text(1, zem::ColDanga), CurFmtInt(won(c.danga), 1));
        EXPECT_EQ(entry->grid().text(1, zem::ColHab), CurFmtInt(won(c.hab), 1));
        if (c.taken) {
            EXPECT_TRUE(host.only(u"message"_qs).isEmpty());
            EXPECT_EQ(host.events.last(), u"refresh"_qs);
            continue;
        }
        // The whole event list is compared: the message comes first, then the focus on the same
        // box, and nothing else.
        EXPECT_EQ(host.events,
            QStringList({u"message * 입력금액 한도초과 !"_qs, u"box %1"_qs.arg(c.box)}));
        EXPECT_EQ(giCurLine, 1);
        EXPECT_EQ(master()
                      .scalar(QStringLiteral("Select count(*) From PosLogs Where PlgText2=?"),
                          {u"변경"_qs})
                      .toInt(),
            0);
    }
    // A unit price the grid cannot show, from the goods master, does not stop a quantity.
    resetEntryState();
    enter(u"8801234567893"_qs);
    // 12,000,000 takes 10 characters where the unit-price column has room for 9. Two pieces make
    // 24,000,000, which just fits the amount column.
    gcLinDanga[1] = won(12000000);
    gcLinHab[1] = won(12000000);
    giCurLine = 1;
    host.events.clear();
    entry->SuTxtEnter(u"2"_qs, false);
    EXPECT_EQ(gcLinHab[1], won(24000000));
    EXPECT_TRUE(host.only(u"message"_qs).isEmpty());
}

TEST_P(EntryEdits, QuantityPriceAndAmountEditsOfTheCurrentLine)
{
    enter(u"8801234567893"_qs);
    giCurLine = 1;
    entry->SuTxtEnter(u"3"_qs, false);
    EXPECT_EQ(gcLinHab[1], won(4500));
    EXPECT_EQ(giCurLine, 2);
    giCurLine = 1;
    entry->SuTxtEnter(u"-2"_qs, true);
    EXPECT_EQ(giCurLine, 2); // Down: the next line, not the first free one
    giCurLine = 1;
    PosHabMove = 1;
    // The last digit is dropped first, 1235 giving 1230, and divided by 2 pieces that is 615 each.
    // The amount takes the sign of the quantity -2, so it becomes -1230 although a positive figure
    // was typed.
    entry->HabTxtEnter(u"1235"_qs, false);
    EXPECT_EQ(gcLinHab[1], won(-1230));
    EXPECT_EQ(gcLinDanga[1], won(615));
    EXPECT_EQ(entry->grid().text(1, zem::ColSu), u"-2"_qs);
    EXPECT_EQ(entry->grid().text(1, zem::ColDanga), u"615"_qs);
    EXPECT_EQ(entry->grid().text(1, zem::ColHab), u"-1,230"_qs);
    EXPECT_EQ(entry->grid().totHab, u"-1,230"_qs);
    EXPECT_EQ(entry->grid().text(1, zem::ColMark), u"할인"_qs);
    // A locked regular price ignores a typed unit price and amount.
    giCurLine = 1;
    PosGdsDanga = 1;
    entry->DangaTxtEnter(u"100"_qs, false);
    entry->HabTxtEnter(u"100"_qs, false);
    EXPECT_EQ(gcLinDanga[1], won(615));
    // F6 in an empty unit-price box moves on to the amount box only when amounts may change.
    giCurLine = 1;
    host.events.clear();
    entry->KeyF06HabEdit(QString());
    EXPECT_EQ(host.events, QStringList {u"refresh"_qs});
    PosGdsDanga = 0;
    host.events.clear();
    entry->KeyF06HabEdit(QString());
    EXPECT_EQ(host.events.last(), u"box 4"_qs);
}

TEST_P(EntryEdits, EditBoxesTakeTheFocusOnlyOnAGoodsLine)
{
    giCurLine = 1;
    // Boxes 2 to 4 edit a goods line, so the quantity box is refused on an empty one; the barcode
    // box, 1, can always start a new line there.
    EXPECT_FALSE(entry->BoxGotFocus(2));
    EXPECT_TRUE(entry->BoxGotFocus(1));
    EXPECT_EQ(giCurBox, 1);
    EXPECT_EQ(giBoxFocus[1], 1);
    EXPECT_TRUE(entry->grid().outline(1, zem::ColCode));
    entry->BoxLostFocus(1);
    EXPECT_FALSE(entry->grid().outline(1, zem::ColCode));
    EXPECT_EQ(giBoxFocus[1], 0);
    enter(u"8801234567893"_qs);
    giCurLine = 1;
    EXPECT_TRUE(entry->BoxGotFocus(3));
    entry->BoxTextChanged(3, u"99"_qs);
    EXPECT_EQ(entry->grid().text(1, zem::ColDanga), u"99"_qs);
    // Emptying the box without pressing Enter shows the line's real price again, since typing
    // alone has not changed it.
    entry->BoxTextChanged(3, QString());
    EXPECT_EQ(entry->grid().text(1, zem::ColDanga), u"1,500"_qs);
    // Up on line 1 and Down on line 210 stay, but refresh the focus.
    host.events.clear();
    entry->KeyUpLine();
    EXPECT_EQ(giCurLine, 1);
    giCurLine = zem::SaleLineMax;
    entry->KeyDownLine();
    EXPECT_EQ(giCurLine, zem::SaleLineMax);
    EXPECT_EQ(host.only(u"refresh"_qs).size(), 2);
}

ZEM_DB_ENGINES(EntryEdits);

// Reads of the sale path that the database refuses: told to the cashier, and no goods at
// a price that was not read. A row that is not there is no failure.
class EntryReads : public EntryParser
{
protected:
    // Makes later reads of a table fail by removing it. A dropped table stays away for the rest of
    // the test, so the order of the drops decides which read fails.
    void drop(const char *table)
    {
        QSqlQuery query(MainCn);
        EXPECT_TRUE(query.exec(u"Drop Table "_qs + QLatin1String(table))) << table;
    }
    QStringList told() const { return host.only(u"message"_qs); }
};

TEST_P(EntryReads, PriceNotReadIsNotRungUp)
{
    // Goods 101 belongs to bundle 7, which has no offer row; supplier 501 has no prices.
    master().exec(u"Insert Into BssCode (BssNo, BssNo2) Values (7, 101)"_qs);
    // A supplier has to be chosen for its prices to be looked up. Neither lookup finds a row here,
    // and the goods keeps its master price of 1500.
    gTrsCode.TcdKey = won(501);
    enter(u"8801234567893"_qs);
    EXPECT_EQ(PanLineCount(), 1);
    EXPECT_EQ(entry->grid().text(1, zem::ColHab), u"1,500"_qs);
    EXPECT_TRUE(told().isEmpty());

    const QString refused = u"message * 행사/거래처 단가 조회 오류발생 - 상품을 다시 입력하세요 !"_qs;
    const struct
    {
        const char *table;
        const char *barcode;
        // Each case lets just one lookup fail. Goods 102 is in no bundle, so only the supplier
        // prices are missing; for goods 101 the supplier is cleared, so the dropped TrsPris table
        // is not in the way.
        bool supplier;
    } cases[] = {{"TrsPris", "12345670", true}, {"BsnCode", "8801234567893", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        host.events.clear();
        sounds.played.clear();
        gTrsCode.TcdKey = c.supplier ? won(501) : Money();
        drop(c.table);
        enter(QString::fromLatin1(c.barcode));
        EXPECT_EQ(PanLineCount(), 1) << "not rung up";
        EXPECT_EQ(told(), QStringList {refused});
        EXPECT_EQ(sounds.numbers(), QList<qint32> {12});
    }
    // The total is still that of the first scan, so the refused ones added nothing to it.
    EXPECT_EQ(gcPanHab, won(1500));
}

TEST_P(EntryReads, CustomerOrSupplierNotReadIsTold)
{
    master().exec(u"Insert Into TrsCode (TcdKey, TcdIO, TcdNo, TcdName) Values (601, 1, 6, '상회')"_qs);
    zem::CstSelect(Money(), won(999));
    zem::TrsSelect(Money(), 9);
    EXPECT_TRUE(gCstCode.CcdKey.isZero());
    EXPECT_TRUE(told().isEmpty()) << "no such customer or supplier";

    // Only the balance is missing now: the supplier is still chosen, with number 6, and the
    // cashier is told about the balance.
    drop("TrsMast");
    zem::TrsSelect(won(601), 0);
    EXPECT_EQ(gTrsCode.TcdNo, 6);
    EXPECT_EQ(told(), QStringList {u"message "_qs + zem::TraderBalanceFailedText});

    host.events.clear();
    drop("CstCode");
    drop("TrsCode");
    // A failed read leaves nothing chosen: supplier number 6 from before must be gone. One message
    // is expected for each of the two, although the supplier's balance table is missing as well.
    zem::CstSelect(won(501), Money());
    zem::TrsSelect(won(601), 0);
    EXPECT_TRUE(gCstCode.CcdKey.isZero());
    EXPECT_EQ(gTrsCode.TcdNo, 0);
    EXPECT_EQ(told(),
        (QStringList {u"message "_qs + zem::CustomerReadFailedText,
            u"message "_qs + zem::TraderReadFailedText}));
}

// A code whose lookup the database refused is no unregistered code: with the main database
// still there (no switch to off-line) the cashier is told the failure. A notice that no
// lookup makes is shown as ever after it.
TEST_P(EntryReads, CodeWhoseLookupWasRefusedIsNoUnregisteredCode)
{
    // Both tables go, so no way of finding the code is left that could still succeed.
    drop("BarCode");
    drop("GdsCode");
    enter(u"8801234567893"_qs);
    EXPECT_EQ(PanLineCount(), 0);
    EXPECT_EQ(host.only(u"notice"_qs), QStringList());
    EXPECT_EQ(told(), QStringList {u"message * 네트워크 오류발생으로 작업취소 !"_qs});

    host.events.clear();
    QString wrongCheck = scaleLabel(QStringLiteral("210123403567"));
    wrongCheck[12] = QChar(u'0' + (wrongCheck.at(12).digitValue() + 1) % 10);
    // The wrong check digit is found without the database, and the failure of the scan before must
    // not turn this notice into an error message.
    enter(wrongCheck);
    EXPECT_EQ(host.only(u"notice"_qs),
        QStringList {u"notice 저울 바코드 오류|"_qs + wrongCheck + u"|0|"_qs + wrongCheck});
    EXPECT_TRUE(told().isEmpty());
}

// The tests of a TEST_P suite run only when that suite is instantiated, so each of the three
// fixtures has its own line.
ZEM_DB_ENGINES(EntryReads);

} // namespace
