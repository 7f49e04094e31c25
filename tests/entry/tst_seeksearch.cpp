/*
 * Checks the search panel and what follows from a search, from typed text to a slip back on the
 * sale. A text is first parsed into date, number and identifier; then a decision picks a lookup, a
 * slip or a message, and SQL conditions find customers, goods and suppliers. Later fixtures attach
 * those parties to the sale, recall held slips at several checkouts and start cash receipts. Much
 * of the state lives in globals such as gsPanDay, giSetPosNo, OnOffLineSel and the line arrays, so
 * tests set what they rely on before the call and clear sale lines between recalls. Expected
 * results are mostly exact texts, log rows or recorded events, so a changed order fails as well as
 * a changed value.
 */
#include "entrytest.h"

#include "entry/displaymirror.h"
#include "entry/saleparties.h"
#include "entry/seeksearch.h"
#include "entry/sliprecall.h"

#include "records/poslogs.h"
#include "sale/snapshot.h"
#include "store/chitwrite.h"
#include "store/heldstore.h"
#include "store/sliprecords.h"
#include "van/common/vantranrec.h"

#include <algorithm>

using namespace entrytest;

namespace {

// The search text as the panel reads it.
TEST(SeekText, NumbersDatesAndIdentifiers)
{
    gsPanDay = QStringLiteral("20240315");
    // Identifiers are told apart by length. Fourteen digits split as 240315, 000012 and 45: date,
    // slip number 12, and two digits that appear only in id. Thirteen split as 240315, 02, 0012
    // and 3: date, checkout 2, slip number 12 and kind. Twelve digits are neither, so the text
    // keeps the business day but yields number 0.
    const struct
    {
        QString text;
        // The date as yymmdd. A bare number takes the business day; a date part of the wrong
        // length, as in "2403-12", leaves this empty while the number 12 is still read.
        QString d;
        // 0 means no usable slip number: 1000000 gives 0 rather than a cut-off value.
        qint32 s;
        QString id;
        // Set only by the thirteen-digit form; the other texts here leave it 0 and the kind null.
        qint32 pos;
        QChar kind;
    } cases[] = {
        {QStringLiteral("12"), QStringLiteral("240315"), 12, {}, 0, {}},
        {QStringLiteral("240301-12"), QStringLiteral("240301"), 12, {}, 0, {}},
        {QStringLiteral(" 2403-12"), {}, 12, {}, 0, {}},
        {QStringLiteral("240301-1000000"), QStringLiteral("240301"), 0, {}, 0, {}},
        {QStringLiteral("1000000"), QStringLiteral("240315"), 0, {}, 0, {}},
        {QStringLiteral("24031500001245"), QStringLiteral("240315"), 12,
            QStringLiteral("24031500001245"), 0, {}},
        {QStringLiteral("2403150200123"), QStringLiteral("240315"), 12,
            QStringLiteral("2403150200123"), 2, u'3'},
        {QStringLiteral("240315000012"), QStringLiteral("240315"), 0, {}, 0, {}},
    };
    for (const auto &c : cases) {
        const zem::SeekText seek = zem::parseSeekText(c.text, gsPanDay);
        EXPECT_EQ(seek.d, c.d) << c.text.toStdString();
        EXPECT_EQ(seek.s, c.s) << c.text.toStdString();
        EXPECT_EQ(seek.id, c.id) << c.text.toStdString();
        EXPECT_EQ(seek.idPosNo, c.pos) << c.text.toStdString();
        EXPECT_EQ(seek.idKind, c.kind) << c.text.toStdString();
    }
    // The typed date has no century; slipDate adds it, so 240301 becomes 20240301, the eight-digit
    // form used for slips.
    EXPECT_EQ(zem::parseSeekText(QStringLiteral("240301-12"), gsPanDay).slipDate(), u"20240301");
    // Quotes never reach SQL as quotes; an overlong paste gives nothing to search.
    EXPECT_EQ(zem::parseSeekText(QStringLiteral("'12\""), gsPanDay).t, u"`12`");
    // Unlike "1000000", which still gets the business day, 2000 digits leave the date empty too,
    // and neither the customer nor the goods search gets a condition to run.
    const zem::SeekText pasted = zem::parseSeekText(QString(2000, u'7'), gsPanDay);
    EXPECT_EQ(pasted.s, 0);
    EXPECT_TRUE(pasted.d.isEmpty());
    EXPECT_TRUE(zem::customerSeekCondition(pasted, zem::DefaultZeroPhone).isEmpty());
    EXPECT_TRUE(zem::goodsSeekCondition(pasted).isEmpty());
}

TEST(SeekPanelTexts, LastSlipKeysAndHelp)
{
    // Without a last slip the text is "?". A slip of the business day shows its number alone; one
    // of another day gets its yymmdd in front, so that the text can be typed back as a search.
    EXPECT_EQ(zem::seekLastChtText({}, 0, QStringLiteral("20240315")), u"?");
    EXPECT_EQ(
        zem::seekLastChtText(QStringLiteral("20240315"), 12, QStringLiteral("20240315")), u"12");
    EXPECT_EQ(zem::seekLastChtText(QStringLiteral("20240314"), 12, QStringLiteral("20240315")),
        u"240314-12");
    // Which characters a mode takes: the same sign can be valid in one mode and refused in
    // another, as "/" is in modes 2 and 4. Backspace has to pass, or typed text could not be
    // corrected.
    const struct
    {
        qint32 mode;
        char ch;
        bool accepted;
    } keys[] = {{1, '5', true}, {1, '-', false}, {2, '/', true}, {2, '+', true}, {3, '-', true},
        {4, '-', true}, {4, '/', false}, {6, '+', false}, {9, 'a', false}, {5, '\b', true}};
    for (const auto &k : keys)
        EXPECT_EQ(zem::seekKeyAccepted(k.mode, QLatin1Char(k.ch)), k.accepted)
            << k.mode << " " << k.ch;
    // The help text of mode 9 quotes this setting, so the value 2 must come back as "(2장)".
    giBadalPrintSu = 2;
    EXPECT_TRUE(zem::seekHelp(9, QStringLiteral("?")).contains(u"F3:인쇄매수 변경 (2장)"));
    // Help lines are separated by a carriage return, character 13, not by a line feed; seven parts
    // mean six separators.
    EXPECT_EQ(zem::seekHelp(2, {}).split(QChar(13)).size(), 7);
    EXPECT_EQ(zem::seekTitle(8), u"고객 점수 추가 (온라인용)");
    EXPECT_TRUE(zem::seekHelp(0, {}).isEmpty());
}

// Slips the decision may ask about: the ones listed are found; every question is noted.
class ListedSlips : public zem::SeekSlips
{
public:
    explicit ListedSlips(QStringList found)
        : m_found(std::move(found))
    {
    }
    QString zeroPhone() override
    {
        // Noted like a slip question, so that the expected list shows which searches read the
        // walk-in phone number at all: a blank customer search does not.
        asked << QStringLiteral("zero phone");
        return zem::DefaultZeroPhone;
    }
    bool sale(const QString &date, qint32 chtNo, bool fromLog) override
    {
        return ask(fromLog ? "log" : "sale", date, chtNo);
    }
    // "main date-number=n" among the slips found: its number on the main database is n;
    // none: the same number.
    bool saleNumberOnMain(const QString &date, qint32 chtNo, qint32 &mainNo) override
    {
        // Entries in the found list are plain keys except for this kind, which carries a value
        // after "=".
        const QString key = QStringLiteral("main %1-%2").arg(date).arg(chtNo);
        asked << key;
        mainNo = chtNo;
        for (const QString &found : std::as_const(m_found)) {
            // The "=" is part of the comparison so that number 1 does not match an entry for
            // number 12. With "main 20240315-12=15" the text after the sign gives 15.
            if (found.startsWith(key + u'='))
                mainNo = found.mid(key.size() + 1).toInt();
        }
        // True even when the number is 0: the question was answered, and the 0 itself says that
        // the sale is not on the main database.
        return true;
    }
    bool delivery(const QString &date, qint32 chtNo) override
    {
        return ask("delivery", date, chtNo);
    }
    bool screen(const QString &date, qint32 chtNo) override { return ask("screen", date, chtNo); }
    bool held(const QString &date, qint32 chtNo) override { return ask("held", date, chtNo); }
    bool returnLogged(const QString &date, qint32 chtNo) override
    {
        return ask("returned", date, chtNo);
    }
    zem::SlipReturn saleReturn(const QString &date, qint32 chtNo) override
    {
        // Only "sale-returned" goes through ask(). The "sale-return" entry is looked up silently
        // below, so one call leaves one question in the list whichever answer it gives.
        if (ask("sale-returned", date, chtNo))
            return zem::SlipReturn::Returned;
        return m_found.contains(QStringLiteral("sale-return %1-%2").arg(date).arg(chtNo))
            ? zem::SlipReturn::IsReturn
            : zem::SlipReturn::None;
    }
    // Read by the test after the decision, joined with commas; the order of the entries is the
    // order of the calls.
    QStringList asked;

private:
    bool ask(const char *kind, const QString &date, qint32 chtNo)
    {
        const QString key = QStringLiteral("%1 %2-%3").arg(QLatin1String(kind), date).arg(chtNo);
        // Noted before the lookup, so that a question with a negative answer is recorded too.
        asked << key;
        return m_found.contains(key);
    }
    QStringList m_found;
};

// What a search decides, by mode, text and the slips found; the questions it asks, in order.
TEST(SeekDecision, SlipLookupOrMessagePerModeAndText)
{
    using A = zem::SeekAction;
    const QString today = QStringLiteral("20240315");
    gsPanDay = today; // the century of a typed yymmdd
    // One character over the limit. Load mode answers it with the number error and looks up no
    // slip.
    const QString tooLong(zem::SeekTextMax + 1, QLatin1Char('1'));
    // One row is one search. The thirteen-digit identifiers show the kinds by their last digit: 1
    // is a delivery slip, 2 a screen slip, 3 a held slip, and 5 is refused as a number error.
    const struct
    {
        qint32 mode;
        QString typed;
        // Matters for a plain number in load mode: 1 sale, 2 held, 3 delivery, 4 screen. Option 0
        // with a plain number is an error, yet an identifier loads with option 0 because it names
        // its own kind.
        qint32 option;
        QStringList found;
        A action;
        // Eight digits, and empty unless the action works on a slip; the number is then 0 as well.
        QString date;
        qint32 chtNo;
        // Set when a sale to load was missing from the sales and found in the log. Returns and
        // added points leave it false even when the log supplied the sale.
        bool fromLog;
        // Used when picking lines for a delivery and numbered like the load options: 1 for a sale,
        // 4 for a screen slip; otherwise 0.
        qint32 pickKind;
        QString message;
        // The exact questions in order. A second source appears here only after the first has
        // failed, so a needless query fails the test just as a missing one does.
        QString asked;
    } cases[] = {
        {zem::SeekGoods, QStringLiteral("  "), 0, {}, A::None, {}, 0, false, 0, {}, {}},
        {zem::SeekGoods, QStringLiteral("1234"), 0, {}, A::GoodsLookup, {}, 0, false, 0, {}, {}},
        {zem::SeekCustomer, QStringLiteral("0"), 0, {}, A::CustomerLookup, {}, 0, false, 0, {},
            QStringLiteral("zero phone")},
        {zem::SeekCustomer, QStringLiteral("/"), 0, {}, A::ClearText, {}, 0, false, 0, {},
            QStringLiteral("zero phone")},
        {zem::SeekCustomer, QStringLiteral(" "), 0, {}, A::None, {}, 0, false, 0, {}, {}},
        {zem::SeekTrader, QStringLiteral("12"), 0, {}, A::TraderLookup, {}, 0, false, 0, {}, {}},
        {0, QStringLiteral("12"), 1, {}, A::None, {}, 0, false, 0, {}, {}},
        // Load: the option picks the kind of a date-number; identifiers name their own.
        {zem::SeekLoad, QStringLiteral("12"), 1, {QStringLiteral("sale 20240315-12")}, A::LoadSale,
            today, 12, false, 0, {}, QStringLiteral("sale 20240315-12")},
        {zem::SeekLoad, QStringLiteral("12"), 1, {QStringLiteral("log 20240315-12")}, A::LoadSale,
            today, 12, true, 0, {}, QStringLiteral("sale 20240315-12,log 20240315-12")},
        {zem::SeekLoad, QStringLiteral("12"), 1, {}, A::Message, {}, 0, false, 0,
            zem::SeekSaleNotFound, QStringLiteral("sale 20240315-12,log 20240315-12")},
        {zem::SeekLoad, QStringLiteral("240301-7"), 2, {QStringLiteral("held 20240301-7")},
            A::LoadHeld, QStringLiteral("20240301"), 7, false, 0, {},
            QStringLiteral("held 20240301-7")},
        {zem::SeekLoad, QStringLiteral("7"), 3, {}, A::Message, {}, 0, false, 0,
            zem::SeekDeliveryNotFound, QStringLiteral("delivery 20240315-7")},
        {zem::SeekLoad, QStringLiteral("7"), 4, {QStringLiteral("screen 20240315-7")},
            A::LoadScreen, today, 7, false, 0, {}, QStringLiteral("screen 20240315-7")},
        {zem::SeekLoad, QStringLiteral("7"), 0, {}, A::Message, {}, 0, false, 0,
            zem::SeekNumberError, {}},
        {zem::SeekLoad, QStringLiteral("2403-7"), 1, {}, A::Message, {}, 0, false, 0,
            zem::SeekNumberError, {}},
        {zem::SeekLoad, tooLong, 1, {}, A::Message, {}, 0, false, 0, zem::SeekNumberError, {}},
        {zem::SeekLoad, QStringLiteral("24031500001245"), 0, {QStringLiteral("sale 20240315-12")},
            A::LoadSale, today, 12, false, 0, {}, QStringLiteral("sale 20240315-12")},
        {zem::SeekLoad, QStringLiteral("2403150300121"), 0,
            {QStringLiteral("delivery 20240315-12")}, A::LoadDelivery, today, 12, false, 0, {},
            QStringLiteral("delivery 20240315-12")},
        {zem::SeekLoad, QStringLiteral("2403150400121"), 0, {}, A::Message, {}, 0, false, 0,
            zem::SeekOtherPos, {}},
        {zem::SeekLoad, QStringLiteral("2403150300125"), 0, {}, A::Message, {}, 0, false, 0,
            zem::SeekNumberError, {}},
        // Delivery: sale, screen and held slips are picked from; a delivery slip is loaded.
        {zem::SeekDelivery, QStringLiteral("12"), 0, {QStringLiteral("sale 20240315-12")},
            A::PickForDelivery, today, 12, false, 1, {}, QStringLiteral("sale 20240315-12")},
        {zem::SeekDelivery, QStringLiteral("24031500001245"), 0, {}, A::Message, {}, 0, false, 0,
            zem::SeekSaleNotFound, QStringLiteral("sale 20240315-12")},
        {zem::SeekDelivery, QStringLiteral("2403150300122"), 0,
            {QStringLiteral("screen 20240315-12")}, A::PickForDelivery, today, 12, false, 4, {},
            QStringLiteral("screen 20240315-12")},
        {zem::SeekDelivery, QStringLiteral("2403150300123"), 0, {}, A::Message, {}, 0, false, 0,
            zem::SeekHeldNotFound, QStringLiteral("held 20240315-12")},
        {zem::SeekDelivery, QStringLiteral("2403150300121"), 0,
            {QStringLiteral("delivery 20240315-12")}, A::LoadDelivery, today, 12, false, 0, {},
            QStringLiteral("delivery 20240315-12")},
        {zem::SeekDelivery, QStringLiteral("0"), 0, {}, A::Message, {}, 0, false, 0,
            zem::SeekNumberError, {}},
        // Return: a sale from the log whose return the main database has is refused.
        {zem::SeekReturn, QStringLiteral("12"), 0, {QStringLiteral("sale 20240315-12")},
            A::OpenReturn, today, 12, false, 0, {}, QStringLiteral("sale 20240315-12")},
        {zem::SeekReturn, QStringLiteral("12"), 0, {QStringLiteral("log 20240315-12")},
            A::OpenReturn, today, 12, false, 0, {},
            QStringLiteral("sale 20240315-12,log 20240315-12,returned 20240315-12")},
        {zem::SeekReturn, QStringLiteral("12"), 0,
            {QStringLiteral("log 20240315-12"), QStringLiteral("returned 20240315-12")}, A::Message,
            {}, 0, false, 0, zem::SeekAlreadyReturned,
            QStringLiteral("sale 20240315-12,log 20240315-12,returned 20240315-12")},
        {zem::SeekReturn, QStringLiteral("12"), 0, {}, A::Message, {}, 0, false, 0,
            zem::SeekSaleNotFound, QStringLiteral("sale 20240315-12,log 20240315-12")},
        {zem::SeekReturn, QStringLiteral("2403150300121"), 0, {}, A::Message, {}, 0, false, 0,
            zem::SeekNumberError, {}},
        {zem::SeekCashReceipt, QStringLiteral("12"), 0, {QStringLiteral("sale 20240315-12")},
            A::CashReceipt, today, 12, false, 0, {}, QStringLiteral("sale 20240315-12")},
        // Not offered for a cash receipt: money paid back is named, else it is not found.
        {zem::SeekCashReceipt, QStringLiteral("12"), 0, {QStringLiteral("sale-returned 20240315-12")},
            A::Message, {}, 0, false, 0, zem::SeekReturnedNoReceipt,
            QStringLiteral("sale 20240315-12,sale-returned 20240315-12")},
        {zem::SeekCashReceipt, QStringLiteral("12"), 0, {QStringLiteral("sale-return 20240315-12")},
            A::Message, {}, 0, false, 0, zem::SeekReturnNoReceipt,
            QStringLiteral("sale 20240315-12,sale-returned 20240315-12")},
        {zem::SeekCashReceipt, QStringLiteral("12"), 0, {}, A::Message, {}, 0, false, 0,
            zem::SeekSaleNotFound, QStringLiteral("sale 20240315-12,sale-returned 20240315-12")},
        {zem::SeekCredit, QStringLiteral("12"), 0, {QStringLiteral("sale 20240315-12")},
            A::OpenDeposit, today, 12, false, 0, {}, QStringLiteral("sale 20240315-12")},
        {zem::SeekCredit, QStringLiteral("12"), 0, {}, A::Message, {}, 0, false, 0,
            zem::SeekSaleNotFound, QStringLiteral("sale 20240315-12")},
        // Points are added on-line only: the sale is read from the main database's log,
        // under its number there; one not there yet is named so.
        {zem::SeekPoints, QStringLiteral("12"), 0, {QStringLiteral("log 20240315-12")},
            A::AddPoints, today, 12, false, 0, {},
            QStringLiteral("main 20240315-12,log 20240315-12")},
        {zem::SeekPoints, QStringLiteral("12"), 0,
            {QStringLiteral("main 20240315-12=15"), QStringLiteral("log 20240315-15")},
            A::AddPoints, today, 12, false, 0, {},
            QStringLiteral("main 20240315-12,log 20240315-15")},
        {zem::SeekPoints, QStringLiteral("12"), 0,
            {QStringLiteral("main 20240315-12=0"), QStringLiteral("log 20240315-12")}, A::Message,
            {}, 0, false, 0, zem::SeekSaleNotSent, QStringLiteral("main 20240315-12")},
    };
    for (const auto &c : cases) {
        zem::SeekRequest request;
        request.typed = c.typed;
        request.mode = c.mode;
        request.businessDay = today;
        request.loadOption = c.option;
        // Identifiers with 03 after the date belong to this checkout. 2403150400121 names checkout
        // 4 and is refused with SeekOtherPos before any slip is asked for.
        request.posNo = 3;
        // Built anew for each case, so the noted questions start empty.
        ListedSlips slips(c.found);
        const zem::SeekDecision d = zem::decideSeek(request, slips);
        SCOPED_TRACE(qPrintable(
            QStringLiteral("mode %1 \"%2\" option %3").arg(c.mode).arg(c.typed).arg(c.option)));
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.date, c.date);
        EXPECT_EQ(d.chtNo, c.chtNo);
        EXPECT_EQ(d.fromLog, c.fromLog);
        EXPECT_EQ(d.pickKind, c.pickKind);
        EXPECT_EQ(d.message, c.message);
        EXPECT_EQ(slips.asked.join(u','), c.asked);
        const bool lookup = c.action == A::GoodsLookup || c.action == A::CustomerLookup
            || c.action == A::TraderLookup;
        // A condition goes with the three table lookups and with nothing else; a slip action or a
        // message must leave it empty.
        EXPECT_EQ(!d.condition.isEmpty(), lookup);
    }
}

struct CustomerRow
{
    qint64 key;
    qint64 no;
    const char *tel;
    const char *hp;
    // 0 is a normal customer. Any other state is left out unless the text starts with "/" or "+".
    qint32 state;
};

// Rows are chosen to catch near misses: customer 1 has a key that differs from its number,
// customer 2 has a matching phone but state 1, customer 4 has 1234 only across a dash, customer 7
// has a percent sign in the phone, and customer 9 has a short number and no phone.
const CustomerRow customers[] = {
    {1, 1234, "010-1111-1234", "", 0},
    {2, 2, "02-555-1234", "", 1},
    {3, 3, "", "010-9999-5678", 0},
    {4, 4, "031-123-4567", "", 0},
    {5, 5, "000-000-0000", "", 0},
    {7, 7, "010-12%4-0000", "", 0},
    {8, 8, "", "010-2222-1234", 0},
    {9, 123, "", "", 0},
};

class Search : public zemtest::MasterDbTest
{
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function. Without this
        // check the code below would go on to use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const CustomerRow &row : customers) {
            CstCodeRec rec;
            rec.CcdKey = won(row.key);
            rec.CcdNo = won(row.no);
            rec.CcdName = QStringLiteral("홍 길동");
            rec.CcdTel = QString::fromUtf8(row.tel);
            rec.CcdHp = QString::fromUtf8(row.hp);
            rec.CcdSss5 = row.state;
            master().add(QStringLiteral("CstCode"), rec);
        }
        // Each item has its barcode in a different one of the four columns, so a column missing
        // from the search loses exactly one item. The price 1234 belongs to item 11 alone.
        const struct
        {
            qint64 key;
            qint64 no;
            qint64 mech;
            const char *barcodes[4];
        } goods[] = {
            {11, 1000000011, 1234, {"8801111100001", "", "", ""}},
            {12, 1000000012, 900, {"", "8802222200002", "", ""}},
            {13, 1000000013, 900, {"", "", "8803333300003", ""}},
            {14, 1000000014, 900, {"", "", "", "8804444400004"}},
        };
        for (const auto &g : goods) {
            GdsCodeRec rec;
            rec.GcdKey = won(g.key);
            rec.GcdNo = won(g.no);
            rec.GcdName = QStringLiteral("상품");
            rec.GcdMech = won(g.mech);
            rec.GcdBarcode = QString::fromLatin1(g.barcodes[0]);
            rec.GcdBoxBarcode = QString::fromLatin1(g.barcodes[1]);
            rec.GcdMBoxBarcode = QString::fromLatin1(g.barcodes[2]);
            rec.GcdBBoxBarcode = QString::fromLatin1(g.barcodes[3]);
            master().add(QStringLiteral("GdsCode"), rec);
        }
        const struct
        {
            qint64 key;
            qint32 no;
            const char *saupNo;
            const char *tele;
            // 99 takes a supplier out of the plain phone search; 23 has such a state and otherwise
            // ends in the same digits as 22.
            qint32 degree;
        } traders[] = {{21, 21, "1234567890", "", 0}, {22, 22, "", "02-777-7890", 0},
            {23, 23, "", "02-888-7890", 99}};
        for (const auto &t : traders) {
            TrsCodeRec rec;
            rec.TcdKey = won(t.key);
            rec.TcdIO = 1;
            rec.TcdNo = t.no;
            rec.TcdName = QStringLiteral("거래처");
            rec.TcdSaupNo = QString::fromLatin1(t.saupNo);
            rec.TcdMbTele = QString::fromLatin1(t.tele);
            rec.TcdDegree = t.degree;
            master().add(QStringLiteral("TrsCode"), rec);
        }
    }

    static QList<qint64> keys(zem::SeekTable table, const zem::SqlCondition &condition)
    {
        QList<qint64> found;
        for (const Money &key : zem::seekKeys(table, condition, 100))
            found << key.raw() / Money::Scale;
        // Rows may come in any order from the database; sorting lets them be compared with the
        // ascending lists in the tables.
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_P(Search, CustomersByNumberAndPhone)
{
    // Phones are compared without their dashes: "/1234" finds customer 4 because 031-123-4567
    // reads 0311234567. Taken as wildcards, "/12%4" would also find customers 1, 2, 4 and 8, and
    // "/2_2" would find customer 8 through 2222.
    const struct
    {
        const char *text;
        QList<qint64> keys;
    } cases[] = {
        {"1234", {1, 8}}, // number 1234, or a normal customer's phone ending in 1234
        {"123", {9}}, // too short for a phone: number only
        {"/1234", {1, 2, 4, 8}}, // anywhere, any state
        {"+1234", {1, 2, 8}}, // ending, any state
        {"-1234", {1, 8}}, // ending, normal customers
        {"+5678", {3}}, {"0", {5}}, // the shop's walk-in number
        {"/12%4", {7}}, // "%" typed is a percent sign, not a wildcard
        {"/2_2", {}}, {"1' Or '1'='1", {}},
        {"1234; Drop Table CstCode", {1}}, // the leading number only
    };
    for (const auto &c : cases) {
        const zem::SeekText seek = zem::parseSeekText(QString::fromUtf8(c.text), gsPanDay);
        EXPECT_EQ(
            keys(zem::SeekTable::Customer, zem::customerSeekCondition(seek, zem::DefaultZeroPhone)),
            c.keys)
            << c.text;
    }
    // Still the eight rows loaded in SetUp, so the text with "Drop Table" ran as a search for 1234
    // and nothing more.
    EXPECT_EQ(master().scalar(QStringLiteral("Select count(*) From CstCode")).toInt(), 8);
    // "/" alone and "12" with nothing to search build no condition.
    EXPECT_TRUE(zem::customerSeekCondition(
        zem::parseSeekText(QStringLiteral("/"), gsPanDay), zem::DefaultZeroPhone)
                    .isEmpty());
    // A name typed with spaces finds the customer through the lookup's word filter.
    EXPECT_EQ(keys(zem::SeekTable::Customer,
                  MakeLikeFilter(QStringLiteral("A.CcdName"), QStringLiteral("홍 동"), 0)),
        QList<qint64>({1, 2, 3, 4, 5, 7, 8, 9}));
}

TEST_P(Search, GoodsByNumberPriceAndTheFourBarcodes)
{
    // Five characters are enough to match a barcode, in the middle or at the end: 8801111100001 is
    // found by 11111 and by 00001. "88%" is too short for that test, and no item has the price or
    // number 88.
    const struct
    {
        const char *text;
        QList<qint64> keys;
    } cases[] = {
        {"1234", {11}}, // the price; under five characters no barcode test
        {"11111", {11}},
        {"22222", {12}},
        {"33333", {13}},
        {"44444", {14}},
        {"00001", {11}},
        {"1000000013", {13}}, // goods number
        {"88%", {}},
        {"'", {}},
    };
    for (const auto &c : cases) {
        const zem::SeekText seek = zem::parseSeekText(QString::fromUtf8(c.text), gsPanDay);
        EXPECT_EQ(keys(zem::SeekTable::Goods, zem::goodsSeekCondition(seek)), c.keys) << c.text;
    }
}

TEST_P(Search, SuppliersByNumberBusinessNumberAndPhone)
{
    // The business number has to be typed in full: supplier 21 is found by 1234567890 but not by
    // 7890 or "+7890", although its number ends that way. Those endings match phones only.
    const struct
    {
        const char *text;
        QList<qint64> keys;
    } cases[] = {
        {"1234567890", {21}},
        {"7890", {22}}, // normal state only
        {"+7890", {22, 23}},
        {"21", {21}},
    };
    for (const auto &c : cases) {
        const zem::SeekText seek = zem::parseSeekText(QString::fromUtf8(c.text), gsPanDay);
        EXPECT_EQ(keys(zem::SeekTable::Trader, zem::traderSeekCondition(seek)), c.keys) << c.text;
    }
}

// Tests written with TEST_P run only once their suite is instantiated with parameters, so each
// database fixture is followed by this macro.
ZEM_DB_ENGINES(Search);

// Customer and supplier of the sale.
class Parties : public zemtest::MasterDbTest
{
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Clears the entry globals before the day is set below, and TearDown does it again, so no
        // customer, supplier or sale line passes from one test to the next.
        resetEntryState();
        giPanYear = 2024;
        giPanMon = 3;
        giPanDay = 15;
        CstCodeRec cst;
        cst.CcdKey = won(501);
        cst.CcdNo = won(77);
        cst.CcdName = QStringLiteral("김고객");
        cst.CcdDegree = 4;
        cst.CcdPanme = won(1234567);
        cst.CcdJumsu = won(0);
        cst.CcdLpDate = QStringLiteral("20240301");
        // Links the customer to supplier 601 below; selecting the customer is expected to attach
        // that supplier as well.
        cst.CcdTrsKey = won(601);
        master().add(QStringLiteral("CstCode"), cst);
        TrsCodeRec trs;
        trs.TcdKey = won(601);
        trs.TcdIO = 1;
        trs.TcdNo = 61;
        trs.TcdName = QStringLiteral("거래상사");
        trs.TcdSaupNo = QStringLiteral("1234567890");
        // The supplier's own price level, stored one higher than the level in use: 4 here becomes
        // giTrsPrsNow 3, shown as "특판가#A".
        trs.TcdSel2 = 4;
        trs.TcdDegree = 99;
        master().add(QStringLiteral("TrsCode"), trs);
        GdsCodeRec gds;
        gds.GcdKey = won(101);
        gds.GcdNo = won(1000000101);
        gds.GcdBarcode = QStringLiteral("8801234567893");
        gds.GcdName = QStringLiteral("라면");
        gds.GcdMech = won(1000);
        // The price for level 3. It differs from the normal price of 1000, so a line's price shows
        // which level was applied.
        gds.GcdSpMech = won(800);
        master().add(QStringLiteral("GdsCode"), gds);
        master().exec(QStringLiteral("Insert Into BarCode (BarBarcode, BarGubun, BarGdsKey) "
                                     "Values (?, 0, ?)"),
            {gds.GcdBarcode, 101});
    }
    void TearDown() override
    {
        resetEntryState();
        MasterDbTest::TearDown();
    }
    QStringList logs()
    {
        QStringList rows;
        zem::SqlRead read;
        // A fatal assertion cannot be used in a function that returns a value, so a failed read is
        // reported and the rows come back empty.
        EXPECT_TRUE(read.run(MainCn,
            QStringLiteral(
                "Select PlgSel, PlgText2, PlgText1 From PosLogs Order By PlgTime, PlgSeq")));
        // Rows are read in time order with PlgSeq settling rows of the same time. They are joined
        // as PlgSel, PlgText2, PlgText1, so the heading stands before the detail.
        QSqlQuery &query = read.query();
        while (query.next())
            rows << query.value(0).toString() + u'|' + query.value(1).toString() + u'|'
                    + query.value(2).toString();
        return rows;
    }
};

// Selecting by number 77 sets off a chain: the customer is attached, then its supplier, then the
// supplier's price level, with one log row for each step in that order.
TEST_P(Parties, CustomerBringsItsSupplierAndItsPriceLevel)
{
    // 2 is the automatic selection, where the price level follows the supplier.
    giSetTrsSel = 2;
    zem::CstSelect(Money(), won(77));
    EXPECT_EQ(gCstCode.CcdKey, won(501));
    EXPECT_EQ(gTrsCode.TcdKey, won(601));
    EXPECT_EQ(giTrsPrsNow, 3);
    const QStringList rows = logs();
    // Fatal, because the rows are indexed directly below.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], u"101|고객|77:김고객");
    EXPECT_EQ(rows[1], u"103|거래|61:거래상사");
    EXPECT_TRUE(rows[2].startsWith(u"902|설정자동|거래처가격:(자동)"));
    EXPECT_TRUE(rows[2].endsWith(u"->(특판가#A)"));

    const zem::CstInfoTexts c = zem::cstInfoTexts();
    EXPECT_EQ(c.no, u"77");
    EXPECT_EQ(c.degree, u"VIP");
    EXPECT_EQ(c.bigo, u"정상 거래처연동");
    EXPECT_EQ(c.panme, u"1,234,567");
    // A points balance of 0 is shown as an empty text, not as "0".
    EXPECT_EQ(c.jumsu, u"");
    EXPECT_EQ(c.lpDate, u"2024-03-01");
    const zem::TrsInfoTexts t = zem::trsInfoTexts();
    // Ten digits are shown in groups of three, two and five.
    EXPECT_EQ(t.saupNo, u"123-45-67890");
    EXPECT_EQ(t.bigo, u"폐업 특판가#A");
    const zem::TrsPriceLabelTexts labels = zem::trsPriceLabels();
    EXPECT_EQ(labels.selection, u"자동");
    EXPECT_EQ(labels.level, u"특판가#A");

    // With the selection "설정" the default level stays.
    giSetTrsSel = 1;
    // This time the supplier is given by key, with number 0. Selecting the same supplier again
    // works the level out afresh, from 3 back to 0.
    zem::TrsSelect(won(601), 0);
    EXPECT_EQ(giTrsPrsNow, 0);
}

TEST_P(Parties, AttachAndDetachChangeTheLinePrice)
{
    giSetTrsSel = 2;
    SoundRecorder sounds;
    RecordingHost host;
    zem::SaleEntry entry(host);
    zem::TrsSelect(Money(), 61);
    entry.BarcodeEnter(QStringLiteral("8801234567893"));
    // The price is taken when the goods are entered: level 3 gives the special price of 800
    // instead of 1000.
    EXPECT_EQ(gcLinDanga[1], won(800)); // special price A, the supplier's level
    // Neither a key nor a number is given, which is how a supplier is detached.
    zem::TrsSelect(Money(), 0); // detached: the default level again
    EXPECT_EQ(gTrsCode.TcdKey, Money());
    EXPECT_EQ(giTrsPrsNow, 0);
    giCurLine = 2;
    entry.BarcodeEnter(QStringLiteral("8801234567893"));
    EXPECT_EQ(gcLinDanga[2], won(1000));
    // An unknown number detaches and writes no row.
    const qsizetype rows = logs().size();
    zem::CstSelect(Money(), won(999));
    EXPECT_EQ(gCstCode.CcdKey, Money());
    EXPECT_EQ(logs().size(), rows);
    // Numbers that are too long become 0 instead of wrapping to some other valid number.
    EXPECT_EQ(zem::traderNumberOf(QStringLiteral("1000000")), 0);
    EXPECT_EQ(zem::customerNumberOf(QString(2000, u'9')), Money());
    // The argument is the key, not the customer number: 501 is found, while the same customer's
    // number is 77.
    EXPECT_FALSE(zem::customerExists(won(999)));
    EXPECT_TRUE(zem::customerExists(won(501)));
}

TEST_P(Parties, PriceBoxIsSavedAndLogged)
{
    // The 5 becomes the level in force at once, the two 1s are saved as giSetTrsSel and
    // giSetTrsTps, and the 2 is saved as the default level giSetTrsPrs.
    EXPECT_TRUE(zem::TrsPriceApply(5, 1, 1, 2));
    EXPECT_EQ(giTrsPrsNow, 5);
    EXPECT_EQ(
        GetSetupValue(zem::SetupApplication, zem::SetupSection, QStringLiteral("giSetTrsSel")),
        u"1");
    EXPECT_EQ(
        GetSetupValue(zem::SetupApplication, zem::SetupSection, QStringLiteral("giSetTrsTps")),
        u"1");
    EXPECT_EQ(
        GetSetupValue(zem::SetupApplication, zem::SetupSection, QStringLiteral("giSetTrsPrs")),
        u"2");
    // The row names the saved default, level 2 or "판매가#C", while the label below names the level
    // in force, 5 or "특판가#C".
    EXPECT_TRUE(logs().last().startsWith(u"902|설정|거래처가격:(설정)(판매가#C)"));
    const zem::TrsPriceLabelTexts labels = zem::trsPriceLabels();
    EXPECT_EQ(labels.priority, u"지정가우선");
    EXPECT_EQ(labels.level, u"특판가#C");
}

ZEM_DB_ENGINES(Parties);

// The window side of a recall, recorded.
class RecordingRecallHost : public zem::RecallHost
{
public:
    // Messages, window calls and dialogs share this one list, so their order can be compared. It
    // is declared before the recorder, which keeps a pointer to it and is therefore destroyed
    // first.
    QStringList events;
    zemtest::CashierRecorder recorder {&events, QStringLiteral("message ")};
    bool approve = false;
    void partiesChanged() override { events << QStringLiteral("parties"); }
    void clearTotals() override { events << QStringLiteral("totals"); }
    bool showMoneyFrm() override
    {
        // The amount is noted without thousands separators, with a minus sign for a cancellation:
        // "money 5000" or "money -5000".
        events << QStringLiteral("money %1").arg(CurToStr(giSetVanMoneyHab, 0, 0));
        // The answer goes out twice, as the global flag and as the return value, and the two must
        // agree.
        giVanMoneyOk = approve ? 1 : 0;
        return approve;
    }
};

class Recall : public Parties
{
protected:
    void SetUp() override
    {
        Parties::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gsPanDay = QStringLiteral("20240315");
        entry = std::make_unique<zem::SaleEntry>(entryHost);
        // Built from the entry, so the entry has to exist first; TearDown resets them in the
        // opposite order, before the base class clears the state and the database.
        recall = std::make_unique<zem::SlipRecall>(*entry, entryHost, host);
    }
    void TearDown() override
    {
        recall.reset();
        entry.reset();
        Parties::TearDown();
    }

    // The money slip of a cash receipt (a cancellation when negative) of sale slip 40 of
    // 2024-03-15, in gPanMoneyCs.
    static void storeMoneySlip(qint64 money)
    {
        PanMoneyCsClear();
        gPanMoneyCs.Year = 2024;
        gPanMoneyCs.Mon = 3;
        gPanMoneyCs.Day = 15;
        gPanMoneyCs.Date = QStringLiteral("20240315");
        gPanMoneyCs.ChtDate = QStringLiteral("20240315");
        gPanMoneyCs.ChtNo = 40;
        gPanMoneyCs.Money = won(money);
        // The number has to be drawn before the insert and stays in gPanMoneyCs.No, where tests
        // pick it up to link a sale. A fatal failure leaves only this helper, so callers wrap it
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(DbPanMoneyNextNo() && DbPanMoneyInsert());
    }

    // A held slip whose lines 1, 2 and 5 are used, held at this checkout, with or without
    // the copy every checkout shares; its number.
    qint32 storeHeld(bool shared = false)
    {
        WatChitCsClear();
        WatGodsCsClear();
        ChitHead &head = gWatChitCs;
        head.Year = 2024;
        head.Mon = 3;
        head.Day = 15;
        head.Date = QStringLiteral("20240315");
        head.CstKey = won(501);
        head.Hab = won(3000);
        // The slip belongs to whichever checkout is set at this moment, so a test sets giSetPosNo
        // before calling.
        head.PosNo = giSetPosNo;
        for (qint32 slot : {1, 2, 5}) {
            ChitLine &line = gWatGodsCs[slot];
            // Takes the slip's head as input, so the head is filled in before the loop.
            zem::stampLine(line, head, slot);
            line.GdsKey = won(101);
            line.GdsBarcode = QStringLiteral("8801234567893");
            line.GdsName = QStringLiteral("라면%1").arg(slot);
            line.Su = won(1);
            line.Danga = won(1000);
            line.Hab = won(1000);
        }
        EXPECT_TRUE(zem::storeHeldSlip(shared));
        // The head was filled without a number; storing the slip is what puts one in ChtNo.
        return gWatChitCs.ChtNo;
    }

    RecordingHost entryHost;
    RecordingRecallHost host;
    SoundRecorder sounds;
    std::unique_ptr<zem::SaleEntry> entry;
    std::unique_ptr<zem::SlipRecall> recall;
};

TEST_P(Recall, HeldSlipComesBackPackedWithItsCustomer)
{
    const qint32 number = storeHeld();
    ASSERT_NE(number, 0);
    // The six-digit date is accepted here, and the log row below carries it with its century.
    EXPECT_TRUE(recall->ChtLoadWait(QStringLiteral("240315"), number));
    EXPECT_EQ(gsLinGdsName[1], u"라면1");
    EXPECT_EQ(gsLinGdsName[2], u"라면2");
    EXPECT_EQ(gsLinGdsName[3], u"라면5");
    EXPECT_TRUE(gsLinBarcode[4].isEmpty());
    EXPECT_EQ(giCurLine, 4);
    EXPECT_EQ(gCstCode.CcdKey, won(501));
    EXPECT_EQ(entry->ChtLoading, 0);
    const QStringList rows = logs();
    // The recall is logged before the customer is attached, so its row comes first.
    EXPECT_EQ(rows.first(), QStringLiteral("904|로드대기|대기전표:20240315-%1").arg(number));
    EXPECT_TRUE(rows.contains(u"101|고객|77:김고객"));

    // A sale with lines is never replaced.
    EXPECT_FALSE(recall->ChtLoadWait(QStringLiteral("20240315"), number));
    EXPECT_EQ(host.events.last(), QStringLiteral("message ") + zem::RecallRefusedText);
    EXPECT_EQ(gsLinGdsName[3], u"라면5");

    // A slip that is gone leaves an empty sale and empty panels.
    PanLineClear(0);
    // The result is true although no such slip exists; only the line count shows that nothing came
    // back.
    EXPECT_TRUE(recall->ChtLoadWait(QStringLiteral("20240315"), number + 5));
    EXPECT_EQ(PanLineCount(), 0);
    EXPECT_EQ(gCstCode.CcdKey, Money());
}

// Checkout 3 holds a sale on-line; whichever checkout takes it back and sells it, neither
// another checkout nor checkout 3 itself can take it back again from its own list or from
// the list of every checkout.
TEST_P(Recall, HeldSlipSoldOnceIsNotTakenBackAgain)
{
    const QString date = QStringLiteral("20240315");
    const struct
    {
        const char *name;
        qint32 sellerPos; // 3: from its own list; else from the list of every checkout
    } cases[] = {{"sold where it was held", 3}, {"sold at another checkout", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, since the previous one ends with another checkout's number and
        // the new slip has to belong to checkout 3.
        giSetPosNo = 3;
        const qint32 number = storeHeld(true);
        ASSERT_NE(number, 0);

        // Taken back and paid: the window marks the slip it took back out of this
        // checkout's own list and clears the sale.
        giSetPosNo = c.sellerPos;
        // A recall object remembers the slip it took, so each checkout gets its own. Nothing drops
        // the slip here, and it therefore stays taken.
        zem::SlipRecall seller(*entry, entryHost, host);
        if (c.sellerPos == 3) {
            ASSERT_TRUE(seller.ChtLoadWait(date, number));
        } else {
            // The 3 is the checkout that held the slip, not the one asking; the asking checkout
            // comes from giSetPosNo.
            ASSERT_TRUE(seller.ChtLoadWaitAll(date, 3, number));
        }
        ASSERT_EQ(PanLineCount(), 3);
        if (c.sellerPos == 3) {
            ASSERT_TRUE(DbWatChitDelMark(2024, 3, 15, number));
        }
        // A sale with lines refuses every recall, so without this the attempts below would fail
        // for the wrong reason.
        PanLineClear(0);

        for (const qint32 pos : {2, 3, 4}) {
            giSetPosNo = pos;
            zem::SlipRecall other(*entry, entryHost, host);
            // Emptied for each checkout, so the list must hold the "taken" message alone.
            host.events.clear();
            EXPECT_FALSE(other.ChtLoadWaitAll(date, 3, number))
                << "list of every checkout at " << pos;
            EXPECT_EQ(PanLineCount(), 0) << "list of every checkout at " << pos;
            EXPECT_EQ(
                host.events, QStringList {QStringLiteral("message ") + zem::HeldSlipTakenText});
            // If a recall did bring lines back by mistake, they must not block the next checkout
            // and hide its result.
            PanLineClear(0);
        }
        // Checkout 3's own list: the slip is marked there when it was sold there (and shown
        // among the deleted ones), else still open, as checkout 3 cannot know of the sale.
        giSetPosNo = 3;
        EXPECT_FALSE(recall->ChtLoadWait(date, number)) << "own list";
        EXPECT_EQ(PanLineCount(), 0) << "own list";
        PanLineClear(0);
    }
}

// Checkouts 2 and 4 both see checkout 3's held slip in the list of every checkout and take
// it back at once: the first gets it; the other, and checkout 3 itself, are told. A sale
// dropped unsold gives the slip back; one sold keeps it taken.
TEST_P(Recall, HeldSlipTakenAtTwoCheckoutsAtOnceGoesToOne)
{
    const QString date = QStringLiteral("20240315");
    giSetPosNo = 3;
    const qint32 number = storeHeld(true);
    // Both objects work on the same sale entry and differ in the slip each has taken; switching
    // giSetPosNo makes one process act as several checkouts.
    zem::SlipRecall second(*entry, entryHost, host);
    zem::SlipRecall fourth(*entry, entryHost, host);
    const auto take = [&](zem::SlipRecall &till, qint32 pos) {
        PanLineClear(0); // each checkout has its own empty sale
        host.events.clear();
        giSetPosNo = pos;
        const bool taken
            = pos == 3 ? till.ChtLoadWait(date, number) : till.ChtLoadWaitAll(date, 3, number);
        // Either all three lines arrive or none do, and the message below appears exactly when the
        // slip was refused.
        EXPECT_EQ(taken, PanLineCount() == 3) << pos;
        EXPECT_EQ(host.events.contains(QStringLiteral("message ") + zem::HeldSlipTakenText), !taken)
            << pos;
        return taken;
    };

    EXPECT_TRUE(take(second, 2));
    EXPECT_FALSE(take(fourth, 4));
    EXPECT_FALSE(take(*recall, 3));

    second.heldSlipDropped();
    EXPECT_TRUE(take(fourth, 4));
    // The second checkout already gave its slip back, so this call has nothing left to release and
    // must not undo the take of checkout 4.
    second.heldSlipDropped(); // given back once: checkout 4's take stands
    EXPECT_FALSE(take(second, 2));
    fourth.heldSlipSettled();
    // Once settled, a slip can no longer be given back: the drop does nothing, and both later
    // attempts are refused.
    fourth.heldSlipDropped();
    EXPECT_FALSE(take(second, 2));
    EXPECT_FALSE(take(*recall, 3));
}

// Taken back at its own checkout while the main database was away and sold once it is
// back: the list of every checkout no longer offers it.
TEST_P(Recall, HeldSlipTakenOffLineIsMarkedWhenSold)
{
    const QString date = QStringLiteral("20240315");
    giSetPosNo = 3;
    const qint32 number = storeHeld(true);
    // 2 stands for working without the main database: the slip comes from the checkout's own
    // store, and the shared copy cannot be marked as taken yet.
    OnOffLineSel = 2;
    EXPECT_TRUE(recall->ChtLoadWait(date, number));
    EXPECT_EQ(PanLineCount(), 3);
    // Back on-line before the slip is settled, since settling is what marks the shared copy.
    OnOffLineSel = 1;
    PanLineClear(0);
    // The sale lines are already cleared here, so the recall object itself has to know which slip
    // is meant.
    recall->heldSlipSettled();

    giSetPosNo = 2;
    zem::SlipRecall second(*entry, entryHost, host);
    EXPECT_FALSE(second.ChtLoadWaitAll(date, 3, number));
    EXPECT_EQ(PanLineCount(), 0);
}

TEST_P(Recall, SharedHeldSlipLogsDateAndNumberNotThePos)
{
    // No slip 12 is stored, so the result is ignored; the row is written even though there is
    // nothing to load.
    recall->ChtLoadWaitAll(QStringLiteral("20240315"), 3, 12);
    EXPECT_EQ(logs().first(), u"904|로드대기|대기전표(전체):20240315-12");
    PanLineClear(0);
    recall->ChtLoadPanme(QStringLiteral("240315"), 7, 1);
    EXPECT_TRUE(logs().contains(u"904|로드판매|판매전표M:20240315-7"));
}

TEST_P(Recall, ReturnLoggedOnTheMainDatabaseIsFound)
{
    EXPECT_FALSE(zem::returnLoggedFor(QStringLiteral("20240310"), 12));
    ChitHead head;
    ChitLines lines {};
    head.Date = QStringLiteral("20240315");
    head.ChtNo = 30;
    head.Hab = won(-1000);
    head.Sss6 = 12;
    // The return names its sale through these two fields: number 12 and date 20240310 as a plain
    // integer. Its own number 30 and date 20240315 must not be mistaken for them.
    head.Sss7 = 20240310;
    lines[1].GdsKey = won(101);
    lines[1].Hab = won(-1000);
    // Stands for a return finished at checkout 2. The link to the sale is found only in the slip
    // text bound to PlgText3; the other columns describe the return itself.
    master().exec(
        QStringLiteral("Insert Into PosLogs (PlgYear, PlgMon, PlgDay, PlgDate, PlgChtNo, "
                       "PlgTime, PlgNo, PlgSeq, PlgPosNo, PlgPsnKey, PlgSel, PlgText1, "
                       "PlgText2, PlgText3, PlgSetDate, PlgSss1) Values (2024, 3, 15, "
                       "'20240315', 30, '101010', 0, 1, 2, 0, 9, '', '계산완결', ?, '', 1)"),
        {zem::saleText(head, lines)});
    EXPECT_TRUE(zem::returnLoggedFor(QStringLiteral("20240310"), 12));
    // Number and date both have to match: 13 on the right day and 12 on the next day are each
    // refused.
    EXPECT_FALSE(zem::returnLoggedFor(QStringLiteral("20240310"), 13));
    EXPECT_FALSE(zem::returnLoggedFor(QStringLiteral("20240311"), 12));
}

TEST_P(Recall, CancelledCashReceiptIsNotCancelledAgain)
{
    // The sale slip names a cash receipt whose last money slip is a cancellation.
    ASSERT_NO_FATAL_FAILURE(storeMoneySlip(-5000));
    PanChitCsClear();
    gPanChitCs.Date = QStringLiteral("20240315");
    gPanChitCs.ChtNo = 40;
    gPanChitCs.Money = won(5000);
    // Links the sale to the money slip just stored, whose amount of -5000 shows that the receipt
    // was already cancelled.
    gPanChitCs.MoneyBillNo = gPanMoneyCs.No;
    gsPanHelpDate = QStringLiteral("20240315");
    giPanHelpChtNo = 40;
    OnOffLineSel = 1;
    recall->ChtCashReceiptStart();
    // The message is the only event, so the money dialog was not opened.
    EXPECT_EQ(host.events, QStringList {QStringLiteral("message ") + zem::ReceiptCancelledText});

    // Without a receipt the whole cash part is offered for issue; a declined dialog stores
    // nothing.
    gPanChitCs.MoneyBillNo = 0;
    host.events.clear();
    recall->ChtCashReceiptStart();
    EXPECT_EQ(host.events, QStringList {QStringLiteral("money 5000")});
    // The host declines by default, and a declined dialog must leave no row of kind 108.
    EXPECT_EQ(
        master().scalar(QStringLiteral("Select count(*) From PosLogs Where PlgSel=108")).toInt(),
        0);
}

// However a slip reaches the command, money paid back is refused before the dialog (and
// so before the card network); a receipt issued before the return is still cancelled.
TEST_P(Recall, MoneyPaidBackGetsNoCashReceipt)
{
    ASSERT_NO_FATAL_FAILURE(storeMoneySlip(5000));
    // Kept aside, so that the cases do not depend on what gPanMoneyCs holds after an earlier one.
    const qint32 billNo = gPanMoneyCs.No;
    const struct
    {
        const char *name;
        // With a linked slip the sign tells the two sides apart: 5000 linked to 41 is a sale that
        // was returned, while -5000 linked to 40 is the return itself.
        qint64 total;
        qint32 linkedNo;
        // For a returned sale this decides the outcome: without a receipt it is refused, with one
        // the dialog opens for -5000, the cancellation. A return is refused either way.
        bool receiptIssued;
        QString event;
    } cases[] = {
        {"returned", 5000, 41, false, QStringLiteral("message ") + zem::SeekReturnedNoReceipt},
        {"a return", -5000, 40, false, QStringLiteral("message ") + zem::SeekReturnNoReceipt},
        {"a return with a bill", -5000, 40, true,
            QStringLiteral("message ") + zem::SeekReturnNoReceipt},
        {"returned, its receipt cancelled", 5000, 41, true, QStringLiteral("money -5000")},
        {"not returned", 5000, 0, false, QStringLiteral("money 5000")},
    };
    OnOffLineSel = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PanChitCsClear();
        gPanChitCs.Date = QStringLiteral("20240315");
        gPanChitCs.ChtNo = 40;
        gPanChitCs.Hab = won(c.total);
        gPanChitCs.Money = won(c.total);
        gPanChitCs.Sss6 = c.linkedNo;
        gPanChitCs.MoneyBillNo = c.receiptIssued ? billNo : 0;
        gsPanHelpDate = QStringLiteral("20240315");
        giPanHelpChtNo = 40;
        host.events.clear();
        recall->ChtCashReceiptStart();
        EXPECT_EQ(host.events, QStringList {c.event});
    }
}

ZEM_DB_ENGINES(Recall);

TEST(DisplayMirror, ChangedLinesAndMasks)
{
    PanLineClear(0);
    ShownLineClear();
    // The sale line and its shown copy are both empty, so there is nothing to send.
    EXPECT_FALSE(zem::displayLineTake(1));
    gsLinBarcode[1] = QStringLiteral("8801234567893");
    gcLinSu[1] = won(1);
    // Taking a changed line also copies it to the shown arrays, which is why the same call right
    // after it reports no change.
    EXPECT_TRUE(zem::displayLineTake(1));
    EXPECT_FALSE(zem::displayLineTake(1));
    gcLinSu[1] = won(2);
    EXPECT_TRUE(zem::displayLineTake(1));
    EXPECT_EQ(gcShwSu[1], won(2));
    PanLineClear(1);
    // Emptying a line counts as a change too; otherwise the display would go on showing the
    // removed goods.
    EXPECT_TRUE(zem::displayLineTake(1));
    EXPECT_TRUE(gsShwBarcode[1].isEmpty());

    gsJulBarcode1 = QStringLiteral("21");
    // "XX" marks a prefix slot that is not in use, and a code that really begins with XX must not
    // match it.
    gsJulBarcode2 = QStringLiteral("XX");
    gsJulBarcode3 = gsJulBarcode4 = gsJulBarcode5 = gsJulBarcode6 = QStringLiteral("XX");
    EXPECT_TRUE(zem::displayScaleCode(QStringLiteral("2100123")));
    // With the prefix 21, codes of seven and thirteen digits count as scale codes; the eight-digit
    // one below is refused in spite of its prefix.
    EXPECT_TRUE(zem::displayScaleCode(QStringLiteral("2100123001234")));
    EXPECT_FALSE(zem::displayScaleCode(QStringLiteral("21001230")));
    EXPECT_FALSE(zem::displayScaleCode(QStringLiteral("8801234567893")));
    EXPECT_FALSE(zem::displayScaleCode(QStringLiteral("XX00123")));

    PosCstDisplayNot = 0;
    EXPECT_EQ(zem::displayMasked(QStringLiteral("홍길동"), 0), u"홍길동");
    PosCstDisplayNot = 1;
    EXPECT_EQ(
        zem::displayMasked(QStringLiteral("홍길동"), 0), MaskText(QStringLiteral("홍길동"), 0));
    // Checks only that the phone number is altered, not which digits are hidden.
    EXPECT_NE(zem::displayMasked(QStringLiteral("010-1234-5678"), 2), u"010-1234-5678");
    // A global setting, put back so that tests run later in the same process see names unmasked.
    PosCstDisplayNot = 0;
}

} // namespace
