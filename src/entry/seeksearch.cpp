/*
 * Turns the text typed into the lookup panel into one decision: a lookup condition, a stored slip
 * to load or open, or a message. decideSeek has parseSeekText read the text, then builds an SQL
 * condition with bound values for goods, customers and suppliers, or hands the parsed text to
 * SlipSeek for the slip modes. SlipSeek asks a SeekSlips object for slips in a set order and stops
 * at the first answer that settles the matter. StoredSeekSlips answers through the slip loaders
 * and sets shared globals on the way, so what later windows find there depends on the last
 * question asked. The remaining functions supply the panel's texts and its key filter.
 */
#include "entry/seeksearch.h"

#include "entry/sliprecall.h"
#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "foundation/sqlrow.h"
#include "foundation/text.h"
#include "records/masterrow.h"
#include "records/recordsql.h"
#include "sale/slipid.h"
#include "sale/slipreload.h"
#include "store/pointsposting.h"
#include "store/slipwrite.h"

#include <QSqlQuery>

#include <limits>
#include <utility>

namespace zem {

namespace {

// Six digits, the width of the number field that parseSeekText cuts out of a 14-character
// identifier.
const Money MaxSlipNo = Money::fromInt(999999);

// The range is tested on the Money value first, so a long run of digits is turned away before
// StrToLng makes a 32-bit number of it. Typed 1000000 fails the upper bound and gives 0, which the
// callers take as "no slip number".
qint32 slipNumber(const QString &text)
{
    const Money number = StrToCur(text);
    return number >= Money::fromInt(1) && number <= MaxSlipNo ? StrToLng(text) : 0;
}

// Typed "%", "_" and "!" match themselves: the patterns below escape with "!".
QString likeLiteral(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // The escape character has to be escaped as well, or a typed "!" would change the meaning
        // of whatever follows it. Typed "5%!" becomes "5!%!!".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return escaped;
}

QString containing(const QString &text)
{
    // The wildcards are added after escaping, so these two are the only ones in the pattern:
    // "12_3" becomes "%12!_3%".
    return QLatin1Char('%') + likeLiteral(text) + QLatin1Char('%');
}

QString endingIn(const QString &text)
{
    // Without a wildcard at the end the pattern is tied to the last characters: "%5678" finds
    // 01012345678 but not 56781234.
    return QLatin1Char('%') + likeLiteral(text);
}

// "(Replace(col,'-','') Like ? Escape '!') Or ..." over the columns, one value each.
SqlCondition phoneTerms(const QStringList &columns, const QString &pattern)
{
    SqlCondition condition;
    QStringList terms;
    for (const QString &column : columns) {
        // Dashes are taken out of the stored number, so 010-1234-5678 and 01012345678 compare
        // alike. The column name is pasted into the SQL and must come from a constant list; the
        // pattern goes in as a bound value.
        terms << QStringLiteral("(Replace(%1,'-','') Like ? Escape '!')").arg(column);
        condition.values << pattern;
    }
    // The Or chain comes back without parentheses around it. A caller that adds an And has to put
    // them in first.
    condition.text = terms.join(QStringLiteral(" Or "));
    return condition;
}

SqlCondition orJoin(SqlCondition left, const SqlCondition &right)
{
    // An empty left side is normal, for example when the text is no positive number. The right
    // side is not tested and must hold a condition, or the text would end in a bare "Or".
    if (left.isEmpty())
        return right;
    left.text += QStringLiteral(" Or ") + right.text;
    // Placeholders are matched by position, so the values have to be joined in the same order as
    // the texts.
    left.values += right.values;
    return left;
}

SqlCondition wrapped(SqlCondition condition)
{
    // An empty condition stays empty instead of becoming "()", because seekKeys and decideSeek
    // recognise "nothing to search" by isEmpty.
    if (!condition.isEmpty())
        condition.text = QLatin1Char('(') + condition.text + QLatin1Char(')');
    return condition;
}

bool isSpecial(QChar c)
{
    // These are the prefixes that choose how phoneSearch matches. seekKeyAccepted uses the same
    // test, so a new prefix added here can be typed at once.
    return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('+');
}

// The phone part of a customer or supplier search, "normal" adding the state test.
SqlCondition phoneSearch(const QStringList &columns, const QString &stateTest, const SeekText &seek,
    SqlCondition numberTest)
{
    const QString &t = seek.t;
    // This also protects the t.at(0) below, which needs at least one character.
    if (t.isEmpty() || seek.t.size() > SeekTextMax)
        return {};
    // Without a prefix the text may be a number or a phone ending. In a customer search "5678"
    // asks for number 5678 or a phone ending in 5678, while "567" is too short for the phone part
    // and asks for the number alone.
    if (!isSpecial(t.at(0))) {
        SqlCondition c = numberTest;
        if (StrLen(t) >= 4) {
            SqlCondition phones = phoneTerms(columns, endingIn(t));
            // The inner parentheses hold the phone columns together; without them And would bind
            // to the last column only and the others would escape the state test. The number test
            // stays outside, so a typed number finds its row in whatever state it is.
            phones.text = QStringLiteral("( (") + phones.text + QStringLiteral(") And ") + stateTest
                + QStringLiteral(" )");
            c = orJoin(c, phones);
        }
        return wrapped(c);
    }
    // A prefix with nothing after it gives no condition. Going on would build a pattern of bare
    // wildcards that matches every stored number.
    const QString r = StrTrim(t.mid(1));
    if (r.isEmpty())
        return {};
    const QChar f = t.at(0);
    // "/" matches the digits anywhere in the number and leaves the state out of it. The number
    // test is not used with any prefix.
    if (f == QLatin1Char('/'))
        return wrapped(phoneTerms(columns, containing(r)));
    SqlCondition phones = phoneTerms(columns, endingIn(r));
    // "-" and "+" share the ending match and differ only here: "-5678" keeps to rows that pass the
    // state test, "+5678" takes the others too.
    if (f == QLatin1Char('-'))
        phones.text = QStringLiteral("(") + phones.text + QStringLiteral(") And ") + stateTest;
    return wrapped(phones);
}

} // namespace

QString SeekText::slipDate() const
{
    // An empty d must stay empty, or the century alone would pass for a date.
    return d.isEmpty() ? QString() : ChtCentury(d) + d;
}

SeekText parseSeekText(const QString &text, const QString &businessDay)
{
    // Every early return leaves the fields not yet reached at their defaults, so empty or overlong
    // text comes back with t alone, no date and slip number 0.
    SeekText seek;
    seek.t = StrSqlSafeTrim(text);
    if (seek.t.isEmpty() || seek.t.size() > SeekTextMax)
        return seek;
    // "/5678" and "+5678" both become "-5678" before conversion. The condition builders use n only
    // above zero, so prefixed text does not turn into a number search.
    QString numeric = seek.t;
    numeric.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('+'), QLatin1Char('-'));
    seek.n = StrToCur(numeric);
    // A dash splits date and number: "240115-123" gives d 240115 and s 123. A date part of any
    // length but six leaves d empty, which the slip modes answer with the number error.
    const qsizetype dash = seek.t.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        const QString date = StrTrim(seek.t.left(dash));
        seek.d = date.size() == 6 ? date : QString();
        seek.s = slipNumber(StrTrim(seek.t.mid(dash + 1)));
        // Leaving here matters for text such as "240115-123456": it is 13 characters long and
        // would otherwise be read as an identifier below.
        return seek;
    }
    const qsizetype length = seek.t.size();
    // A number without a date means the current business day: "20240115" gives 240115. An
    // identifier replaces both this date and the number set next.
    seek.d = StrRight(businessDay, 6);
    seek.s = slipNumber(seek.t);
    if (length != 13 && length != 14)
        return seek;
    seek.id = seek.t;
    seek.d = seek.id.left(6);
    // In the long form the date is followed by six digits of slip number: "24011500012301" gives
    // 240115 and 123. The last two characters stay in id and are not interpreted here.
    if (length == 14) {
        seek.s = slipNumber(seek.id.mid(6, 6));
    } else {
        // The short form holds date, two digits of POS, four digits of number and a kind:
        // "2401150300452" gives POS 3, slip 45 and kind '2'.
        seek.idPosNo = StrToLng(seek.id.mid(6, 2));
        seek.s = slipNumber(seek.id.mid(8, 4));
        seek.idKind = seek.id.at(12);
    }
    return seek;
}

SqlCondition goodsSeekCondition(const SeekText &seek)
{
    SqlCondition c;
    if (seek.t.isEmpty() || seek.t.size() > SeekTextMax)
        return c;
    // One typed number is tried on four columns at once, as nothing in the text tells which of
    // them is meant.
    if (seek.n > Money()) {
        c.text
            = QStringLiteral("(A.GcdNo=?) Or (A.GcdMech=?) Or (A.GcdMech2=?) Or (A.GcdSalega=?)");
        // The count has to equal the number of placeholders in the text above; change both
        // together.
        for (int i = 0; i < 4; ++i)
            c.values << moneyParameter(seek.n);
    }
    // A text can be number and barcode at the same time. "1234" gives the four number tests alone,
    // while "12345" gives these and four barcode tests, eight bound values in all.
    if (StrLen(seek.t) >= 5) {
        SqlCondition barcodes;
        QStringList terms;
        for (const char *column :
            {"A.GcdBarcode", "A.GcdBoxBarcode", "A.GcdMBoxBarcode", "A.GcdBBoxBarcode"}) {
            terms << QStringLiteral("(%1 Like ? Escape '!')").arg(QLatin1String(column));
            barcodes.values << containing(seek.t);
        }
        barcodes.text
            = QStringLiteral("( ") + terms.join(QStringLiteral(" Or ")) + QStringLiteral(" )");
        c = orJoin(c, barcodes);
    }
    // Text that is neither a positive number nor five long reaches this point empty, and
    // decideSeek then asks for the box to be cleared.
    return wrapped(c);
}

SqlCondition customerSeekCondition(const SeekText &seek, const QString &zeroPhone)
{
    static const QStringList columns {QStringLiteral("A.CcdTel"), QStringLiteral("A.CcdHp")};
    // Handled ahead of the rest because "0" would give no condition there: it is not above zero
    // and too short for a phone ending.
    if (seek.t == u"0") {
        SqlCondition c;
        c.text = QStringLiteral("((Replace(A.CcdTel,'-','')=?) Or (Replace(A.CcdHp,'-','')=?))");
        // The dashes are removed here as they are in the SQL, so the setting may be written with
        // or without them. The comparison is for the whole number, not its ending.
        const QString number = QString(zeroPhone).remove(QLatin1Char('-'));
        c.values << number << number;
        return c;
    }
    SqlCondition number;
    // For text like "0000" the number test stays empty, and phoneSearch goes by the phone ending
    // alone.
    if (seek.n > Money()) {
        number.text = QStringLiteral("(A.CcdNo=?)");
        number.values << moneyParameter(seek.n);
    }
    // A state column that is Null counts the same as 0, so rows where it was not filled in are
    // found too.
    return phoneSearch(
        columns, QStringLiteral("((A.CcdSss5 Is Null) Or (A.CcdSss5=0))"), seek, number);
}

SqlCondition traderSeekCondition(const SeekText &seek)
{
    static const QStringList columns {QStringLiteral("A.TcdTele1"), QStringLiteral("A.TcdTele2"),
        QStringLiteral("A.TcdMbTele"), QStringLiteral("A.TcdDamTele")};
    SqlCondition number;
    if (seek.n > Money()) {
        // A number beyond the integer column cannot be a supplier number.
        if (seek.n <= Money::fromInt(std::numeric_limits<qint32>::max())) {
            // The typed text is tried as a supplier number and as a TcdSaupNo. 1234567890 fits 32
            // bits and gets both tests; 2208112345 does not and goes to the second branch with
            // TcdSaupNo alone.
            number.text = QStringLiteral("((A.TcdNo=?) Or (A.TcdSaupNo=?))");
            number.values << qint32(seek.n.toInt()) << seek.t;
        } else {
            number.text = QStringLiteral("((A.TcdSaupNo=?))");
            number.values << seek.t;
        }
    }
    return phoneSearch(
        columns, QStringLiteral("((A.TcdDegree Is Null) Or (A.TcdDegree=0))"), seek, number);
}

QString zeroPhoneSetting()
{
    const QString setting = StrTrim(RegGetChar(QStringLiteral("PosCstZeroTel"), 0));
    return setting.isEmpty() ? DefaultZeroPhone : setting;
}

QList<Money> seekKeys(SeekTable table, const SqlCondition &condition, qint32 limit)
{
    QList<Money> keys;
    // With an empty condition the Where clause would have nothing in it, so no statement is run.
    if (condition.isEmpty())
        return keys;
    QString select;
    switch (table) {
    case SeekTable::Goods:
        // The conditions name their columns with the alias A, so each of these statements has to
        // keep it.
        select = QStringLiteral("Select A.GcdKey From GdsCode A Where %1 Order By A.GcdNo Limit ?");
        break;
    case SeekTable::Customer:
        select = QStringLiteral("Select A.CcdKey From CstCode A Where %1 Order By A.CcdNo Limit ?");
        break;
    case SeekTable::Trader:
        select = QStringLiteral("Select A.TcdKey From TrsCode A Where %1 Order By A.TcdNo Limit ?");
        break;
    }
    QVariantList values = condition.values;
    // The limit goes last because its placeholder comes after those of the condition.
    values << limit;
    SqlRead read;
    // A failed read gives the same empty list as a search without hits; the caller cannot tell the
    // two apart.
    if (!read.run(MainCn, select.arg(condition.text), values))
        return keys;
    while (read.query().next())
        keys << readMoney(read.query(), 0);
    return keys;
}

QString seekTitle(qint32 mode)
{
    // The order follows SeekMode, with mode 1 at index 0. A new mode needs its title at the
    // matching place and a higher upper bound below.
    static const char *const titles[] = {"상품 검색 작업", "고객 검색 작업", "거래처 검색 작업",
        "전표 불러 오기", "전표 반품 작업", "현금 영수증 발행", "외상 전표 입금",
        "고객 점수 추가 (온라인용)", "배달 전표 출력"};
    return mode >= 1 && mode <= 9 ? QString::fromUtf8(titles[mode - 1]) : QString();
}

QString seekPrompt(qint32 mode)
{
    switch (mode) {
    case SeekGoods:
        return QStringLiteral("상품번호");
    case SeekCustomer:
        return QStringLiteral("고객번호");
    case SeekTrader:
        return QStringLiteral("거래번호");
    default:
        // The six slip modes share one prompt, and a mode outside 1 to 9 gets an empty one.
        return mode >= 4 && mode <= 9 ? QStringLiteral("전표번호") : QString();
    }
}

QString seekHelp(qint32 mode, const QString &lastChtText)
{
    QStringList lines;
    const QString f5 = QStringLiteral("F5:마지막전표(") + lastChtText + u')';
    // The two texts mirror what SlipSeek accepts: load and delivery modes take the 13-character
    // identifier, the other slip modes answer it with the number error.
    const QString notShort = QStringLiteral("배달/화면/대기출력전표13자리는 불가");
    const QString shortOk = QStringLiteral("배달/화면/대기출력전표13자리 - 스캔가능");
    switch (mode) {
    case SeekGoods:
        return QStringList {QStringLiteral("상품번호(8~10), 바코드(5자리이상), 판매가격, "
                                           "행사가격, 세일가격 을 입력하세요 !"),
            QString(), QStringLiteral("F1:상품조회")}
            .join(QChar(13));
    case SeekCustomer:
        return QStringList {QStringLiteral("고객번호, (/)(-)(+)전화번호 를 입력하세요 !"),
            QString(), QStringLiteral("F1:고객조회"), QString(),
            QStringLiteral("(/)전화번호 부분일치"),
            QStringLiteral("(-)전화번호 끝자리일치 (정상고객) - Default"),
            QStringLiteral("(+)전화번호 끝자리일치")}
            .join(QChar(13));
    case SeekTrader:
        return QStringList {QStringLiteral("거래처번호, (/)(-)(+)전화번호 를 입력하세요 !"),
            QString(), QStringLiteral("F1:거래처조회"), QString(),
            QStringLiteral("(/)전화번호 부분일치"),
            QStringLiteral("(-)전화번호 끝자리일치 (정상거래처) - Default"),
            QStringLiteral("(+)전화번호 끝자리일치"), QStringLiteral("사업자번호(10) 검색가능")}
            .join(QChar(13));
    default:
        break;
    }
    // This keeps an unknown mode from picking up the slip lines through the default branch further
    // down.
    if (mode < 4 || mode > 9)
        return {};
    lines << QStringLiteral("전표번호 를 입력하세요 !") << QString()
          << QStringLiteral("전표번호(1~6), 일자(6)-전표번호")
          << QStringLiteral("전표식별번호14자리 (영수증) - 스캔가능");
    switch (mode) {
    case SeekLoad:
        lines << shortOk << QStringLiteral("F1(판매)/F2(배달)/F6(화면):전표조회") << f5
              << QStringLiteral("(+)버튼으로 전체상품 +수량,금액으로 변경가능")
              << QStringLiteral("(-)버튼으로 전체상품 -수량,금액으로 변경가능");
        break;
    case SeekDelivery:
        // The number of copies is read while the text is built, so the help has to be built again
        // to show a changed count.
        lines << shortOk << QStringLiteral("F1(판매)/F2(배달)/F6(화면)/F7(대기):전표조회") << f5
              << QStringLiteral("F3:인쇄매수 변경 (") + LngToStr(giBadalPrintSu, 0, 0)
                + QStringLiteral("장)")
              << QStringLiteral("F4:배달전표 출력 (상품없음)");
        break;
    case SeekCredit:
        lines << notShort << QStringLiteral("F1(판매):전표조회") << f5
              << QStringLiteral("F3:인쇄매수 변경 (") + LngToStr(giSetOiPrnSu, 0, 0)
                + QStringLiteral("장)");
        break;
    case SeekCashReceipt:
        lines << notShort << QStringLiteral("F1(판매)/F2(현금)/F8(판현):전표조회") << f5;
        break;
    // Return and points modes end up here.
    default:
        lines << notShort << QStringLiteral("F1(판매):전표조회") << f5;
        break;
    }
    return lines.join(QChar(13));
}

QString seekLastChtText(const QString &lastDate, qint32 lastNo, const QString &businessDay)
{
    if (lastNo == 0)
        return QStringLiteral("?");
    if (lastDate == businessDay)
        return QString::number(lastNo);
    // The first two digits of the year are cut off: "20240115" with number 45 shows as
    // "240115-45", the form parseSeekText can read back.
    return (lastDate + u'-' + QString::number(lastNo)).mid(2);
}

bool seekKeyAccepted(qint32 mode, QChar c)
{
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('\b'))
        return true;
    // Goods are searched by digits alone, so no prefix or dash gets in.
    if (mode == SeekGoods)
        return false;
    if (mode == SeekCustomer || mode == SeekTrader)
        return isSpecial(c);
    // Slip modes need the dash between date and number.
    return c == QLatin1Char('-');
}

qint32 seekSaleKind(qint32 mode)
{
    switch (mode) {
    case SeekReturn:
        return 1;
    case SeekCredit:
        return 2;
    case SeekPoints:
        return 3;
    case SeekCashReceipt:
        return 4;
    // Load and delivery modes have no filter of their own.
    default:
        return 0;
    }
}

bool StoredSeekSlips::sale(const QString &date, qint32 chtNo, bool fromLog)
{
    // The three globals are set before the lookup and stay set when nothing is found.
    // SlipRecall::ChtCashReceiptStart takes its date and number from them.
    giPanHelpKind = seekSaleKind(m_mode);
    gsPanHelpDate = date;
    giPanHelpChtNo = chtNo;
    // The log is read with OnOffLineSel at 1 alone. The filter globals have been set by then, even
    // though nothing is read.
    if (fromLog && OnOffLineSel != 1)
        return false;
    return PanChitLoadById(date, chtNo, fromLog ? 1 : 0) != 0;
}

bool StoredSeekSlips::saleNumberOnMain(const QString &date, qint32 chtNo, qint32 &mainNo)
{
    // Off-line the log is not read at all.
    mainNo = chtNo;
    // Off-line this succeeds with the slip's own number. The points search then asks sale for the
    // log, which refuses off-line, so the cashier gets "not found" rather than "not sent".
    return OnOffLineSel != 1 || receiptNumberOnMain(slipKeyOfDate(date, chtNo), mainNo);
}

bool StoredSeekSlips::delivery(const QString &date, qint32 chtNo)
{
    return BdlChitLoadById(date, chtNo) != 0;
}

bool StoredSeekSlips::screen(const QString &date, qint32 chtNo)
{
    return PrtChitLoadById(date, chtNo) != 0;
}

bool StoredSeekSlips::held(const QString &date, qint32 chtNo)
{
    return WatChitLoadById(date, chtNo) != 0;
}

bool StoredSeekSlips::returnLogged(const QString &date, qint32 chtNo)
{
    return returnLoggedFor(date, chtNo);
}

SlipReturn StoredSeekSlips::saleReturn(const QString &date, qint32 chtNo)
{
    // The mode's filter is lifted for this one read and put back after it, because a filter could
    // hide the very slip whose state is wanted. The read leaves its result in gPanChitCs, in place
    // of what was there.
    const qint32 kind = std::exchange(giPanHelpKind, 0);
    const bool found = PanChitLoadById(date, chtNo, 0) != 0;
    giPanHelpKind = kind;
    // The buffer says something about this slip only after a successful load, so a missing slip
    // counts as None.
    return found ? slipReturnOf(gPanChitCs) : SlipReturn::None;
}

QString cashReceiptRefusal(SlipReturn state)
{
    switch (state) {
    case SlipReturn::Returned:
        return SeekReturnedNoReceipt;
    case SlipReturn::IsReturn:
        return SeekReturnNoReceipt;
    // An empty text means "not refused", which lets callers test the text itself. The recall's
    // receipt start takes its wording from here too.
    default:
        return {};
    }
}

namespace {

// The search of a slip mode (4..9) once the text is read.
class SlipSeek
{
public:
    // Request, parsed text and slips are held by reference and must outlive the object. decideSeek
    // keeps to this by using it within a single expression.
    SlipSeek(const SeekRequest &request, const SeekText &seek, SeekSlips &slips)
        : m_request(request)
        , m_seek(seek)
        , m_slips(slips)
        , m_date(seek.slipDate())
    {
    }
    SeekDecision decide();

private:
    SeekDecision slip(SeekAction action) const
    {
        SeekDecision decision;
        decision.action = action;
        decision.date = m_date;
        decision.chtNo = m_seek.s;
        return decision;
    }
    static SeekDecision message(const QString &text)
    {
        SeekDecision decision;
        decision.action = SeekAction::Message;
        decision.message = text;
        return decision;
    }
    SeekDecision pick(qint32 kind) const
    {
        SeekDecision decision = slip(SeekAction::PickForDelivery);
        decision.pickKind = kind;
        return decision;
    }
    bool saleFound(bool fromLog) { return m_slips.sale(m_date, m_seek.s, fromLog); }
    SeekDecision loadShort(QChar kind);
    SeekDecision shortSlip(bool pick);
    SeekDecision saleSlip();
    SeekDecision loadMode();
    SeekDecision deliveryMode();
    SeekDecision saleMode();

    const SeekRequest &m_request;
    const SeekText &m_seek;
    SeekSlips &m_slips;
    const QString m_date;
};

// A delivery (1), screen (2) or held (3) slip loaded into the sale.
SeekDecision SlipSeek::loadShort(QChar kind)
{
    const qint32 s = m_seek.s;
    if (kind == u'1') {
        return m_slips.delivery(m_date, s) ? slip(SeekAction::LoadDelivery)
                                           : message(SeekDeliveryNotFound);
    }
    if (kind == u'2')
        return m_slips.screen(m_date, s) ? slip(SeekAction::LoadScreen)
                                         : message(SeekScreenNotFound);
    // Every kind but '1' and '2' lands here, so callers have to rule out other characters first.
    return m_slips.held(m_date, s) ? slip(SeekAction::LoadHeld) : message(SeekHeldNotFound);
}

// A 13-character identifier: the POS test, then the slip by its kind digit; for a
// delivery slip screen and held slips are picked from instead of loaded.
SeekDecision SlipSeek::shortSlip(bool pickFrom)
{
    // The POS is checked before any slip is asked for. An identifier with 00 in that place passes
    // at every checkout.
    if (m_seek.idPosNo != 0 && m_seek.idPosNo != m_request.posNo)
        return message(SeekOtherPos);
    const QChar kind = m_seek.idKind;
    if (kind != u'1' && kind != u'2' && kind != u'3')
        return message(SeekNumberError);
    // A delivery slip is loaded directly in both uses, since there is nothing to pick for it.
    if (!pickFrom || kind == u'1')
        return loadShort(kind);
    // Pick kinds are not the identifier's digits: digit '2' becomes pick kind 4 here, and digit
    // '3' becomes pick kind 2 below.
    if (kind == u'2')
        return m_slips.screen(m_date, m_seek.s) ? pick(4) : message(SeekScreenNotFound);
    return m_slips.held(m_date, m_seek.s) ? pick(2) : message(SeekHeldNotFound);
}

SeekDecision SlipSeek::saleSlip()
{
    if (saleFound(false))
        return slip(SeekAction::LoadSale);
    // The log is asked only after the stored sales had no such slip. fromLog passes on where it
    // was found, so the loader can read the same source.
    if (saleFound(true)) {
        SeekDecision decision = slip(SeekAction::LoadSale);
        decision.fromLog = true;
        return decision;
    }
    return message(SeekSaleNotFound);
}

SeekDecision SlipSeek::loadMode()
{
    // A 14-character identifier is taken as a sale whatever the load option says; the option
    // counts for typed numbers only.
    if (m_seek.id.size() == 14)
        return saleSlip();
    if (m_seek.id.size() == 13)
        return shortSlip(false);
    // Catches "123-45", whose date part is not six long, and "240115-", which has no number.
    if (m_seek.d.isEmpty() || m_seek.s == 0)
        return message(SeekNumberError);
    const qint32 option = m_request.loadOption;
    if (option == 1)
        return saleSlip();
    if (option >= 2 && option <= 4) {
        // The options name held, delivery and screen slips, in that order.
        static const char16_t kinds[] = {u'3', u'1', u'2'};
        // Option 3 gives index 1 and so kind '1', a delivery slip. The POS test is not made on
        // this path, as a typed number carries no POS.
        return loadShort(QChar(kinds[option - 2]));
    }
    return message(SeekNumberError);
}

SeekDecision SlipSeek::deliveryMode()
{
    if (m_seek.id.size() == 13)
        return shortSlip(true);
    if (m_seek.id.size() != 14 && (m_seek.d.isEmpty() || m_seek.s < 1))
        return message(SeekNumberError);
    // Only the stored sales are asked here, not the log.
    return saleFound(false) ? pick(1) : message(SeekSaleNotFound);
}

// Return, cash receipt, credit and points: a sale slip by date and number or its
// 14-character identifier.
SeekDecision SlipSeek::saleMode()
{
    // A 13-character identifier is refused even though its date and number were read, because it
    // names a delivery, screen or held slip.
    if ((!m_seek.id.isEmpty() && m_seek.id.size() != 14) || m_seek.d.isEmpty() || m_seek.s < 1)
        return message(SeekNumberError);
    switch (m_request.mode) {
    case SeekReturn: {
        const bool local = saleFound(false);
        // The log and the test for an earlier return come into play only when the sale is not
        // stored here.
        const bool logged = !local && saleFound(true);
        // The log keeps the sale as it was: the main database may already have its return.
        if (logged && m_slips.returnLogged(m_date, m_seek.s))
            return message(SeekAlreadyReturned);
        return local || logged ? slip(SeekAction::OpenReturn) : message(SeekSaleNotFound);
    }
    case SeekCashReceipt: {
        // The lookup runs under the mode's filter, so a miss need not mean that the slip is
        // absent. The second read, without the filter, finds out whether a return is the reason.
        if (saleFound(false))
            return slip(SeekAction::CashReceipt);
        // Not offered for money paid back: the cashier is told so, not that it is missing.
        const QString refusal = cashReceiptRefusal(m_slips.saleReturn(m_date, m_seek.s));
        return message(refusal.isEmpty() ? SeekSaleNotFound : refusal);
    }
    case SeekCredit:
        return saleFound(false) ? slip(SeekAction::OpenDeposit) : message(SeekSaleNotFound);
    default: {
        // The log names a slip by its number on the main database, which the send may have
        // changed: the receipt's own number is looked up there first.
        qint32 onMain = 0;
        // Three answers are kept apart: the question failed, the slip has not arrived (0), or its
        // number there is known.
        if (!m_slips.saleNumberOnMain(m_date, m_seek.s, onMain))
            return message(SeekSaleNotFound);
        if (onMain == 0)
            return message(SeekSaleNotSent);
        // The decision carries the number as typed, while the lookup and the filter globals it
        // sets use the number on the main database.
        return m_slips.sale(m_date, onMain, true) ? slip(SeekAction::AddPoints)
                                                  : message(SeekSaleNotFound);
    }
    }
}

SeekDecision SlipSeek::decide()
{
    // Overlong text was not parsed past t, so there is no date or number to work with.
    if (m_seek.t.size() > SeekTextMax)
        return message(SeekNumberError);
    if (m_request.mode == SeekLoad)
        return loadMode();
    if (m_request.mode == SeekDelivery)
        return deliveryMode();
    return saleMode();
}

} // namespace

SeekDecision decideSeek(const SeekRequest &request, SeekSlips &slips)
{
    SeekDecision decision;
    const SeekText seek = parseSeekText(request.typed, request.businessDay);
    // Blank text leaves the action at None, and no slip or setting is read.
    if (seek.t.isEmpty())
        return decision;
    const qint32 mode = request.mode;
    if (mode >= SeekGoods && mode <= SeekTrader) {
        if (mode == SeekGoods) {
            decision.action = SeekAction::GoodsLookup;
            decision.condition = goodsSeekCondition(seek);
        } else if (mode == SeekCustomer) {
            decision.action = SeekAction::CustomerLookup;
            decision.condition = customerSeekCondition(seek, slips.zeroPhone());
        } else {
            decision.action = SeekAction::TraderLookup;
            decision.condition = traderSeekCondition(seek);
        }
        // For example a lone "-" in a customer search, which has a prefix but no digits.
        if (decision.condition.isEmpty())
            decision.action = SeekAction::ClearText;
        return decision;
    }
    // A mode outside the enum gives no action, so SlipSeek::decide can treat what is neither load
    // nor delivery as a sale mode.
    if (mode < SeekLoad || mode > SeekDelivery)
        return decision;
    return SlipSeek(request, seek, slips).decide();
}

} // namespace zem
