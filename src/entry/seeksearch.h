#pragma once

#include "foundation/money.h"
#include "foundation/utilities.h"
#include "store/slipreaders.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// The lookup panel of the sales window below its widgets: what the search text means,
// the conditions it hands to the goods, customer and supplier lookups, and the panel's
// texts per mode. Typed text reaches SQL only as bound values.

namespace zem {

// Lookup modes of the panel (giLookupMode).
enum SeekMode : qint32 {
    SeekGoods = 1,
    SeekCustomer = 2,
    SeekTrader = 3,
    SeekLoad = 4,
    SeekReturn = 5,
    SeekCashReceipt = 6,
    SeekCredit = 7,
    SeekPoints = 8,
    SeekDelivery = 9,
};

// Longest search text taken; a longer paste is cut (nothing that long is a number,
// phone ending or identifier).
inline constexpr qint32 SeekTextMax = 40;

// The search text read as the panel reads it.
struct SeekText
{
    QString t; // quotes replaced, blanks trimmed
    Money n; // the text as a number, "/" and "+" read as "-"
    QString d; // yymmdd, empty when none
    qint32 s = 0; // slip number 1..999999, else 0
    QString id; // a 13- or 14-character identifier, else empty
    qint32 idPosNo = 0; // 13 characters: the POS that printed it
    QChar idKind; // 13 characters: '1' delivery, '2' screen, '3' held
    // The slip date "yyyymmdd" (century in front of d), empty without d.
    QString slipDate() const;
};
SeekText parseSeekText(const QString &text, const QString &businessDay);

// Conditions on GdsCode A, CstCode A and TrsCode A; empty when the text gives none.
// zeroPhone is the shop's walk-in number that the customer search "0" finds.
SqlCondition goodsSeekCondition(const SeekText &seek);
SqlCondition customerSeekCondition(const SeekText &seek, const QString &zeroPhone);
SqlCondition traderSeekCondition(const SeekText &seek);

// The walk-in number of the search "0": shop setting "PosCstZeroTel", this default without.
inline const QString DefaultZeroPhone = QStringLiteral("0000000000");
QString zeroPhoneSetting();

// Keys of the rows a condition finds on MainCn, by number, at most limit of them.
enum class SeekTable { Goods, Customer, Trader };
QList<Money> seekKeys(SeekTable table, const SqlCondition &condition, qint32 limit);

// Panel texts of a mode: title, prompt, help lines (joined by a carriage return).
QString seekTitle(qint32 mode);
QString seekPrompt(qint32 mode);
QString seekHelp(qint32 mode, const QString &lastChtText);
// "?" without a last sale, its number for today's, else yymmdd-number.
QString seekLastChtText(const QString &lastDate, qint32 lastNo, const QString &businessDay);
// Whether the search box takes the character in that mode (Backspace comes as '\b').
bool seekKeyAccepted(qint32 mode, QChar character);

// Result texts of the search.
inline const QString SeekNumberError = QStringLiteral("? 전표번호 오류");
inline const QString SeekSaleNotFound = QStringLiteral("? 판매전표 검색오류");
inline const QString SeekHeldNotFound = QStringLiteral("? 대기전표 검색오류");
inline const QString SeekDeliveryNotFound = QStringLiteral("? 배달전표 검색오류");
inline const QString SeekScreenNotFound = QStringLiteral("? 화면전표 검색오류");
inline const QString SeekOtherPos = QStringLiteral("? 전표[B13] 검색오류 - 다른계산대출력용지");
inline const QString SeekAlreadyReturned = QStringLiteral("? 반품된 전표 - 반품불가");
// A sale of this checkout that has not reached the main database yet.
inline const QString SeekSaleNotSent = QStringLiteral("? 메인 DB 미전송 전표 - 점수추가불가");
// Money paid back gets no cash receipt: a returned slip, a return itself.
inline const QString SeekReturnedNoReceipt = QStringLiteral("? 반품된 전표 - 현금영수불가");
inline const QString SeekReturnNoReceipt = QStringLiteral("? 반품 전표 - 현금영수불가");
// The text refusing a cash receipt for a slip that stands so; empty when none is refused.
QString cashReceiptRefusal(SlipReturn state);

// The sale-slip kind filter of a mode (giPanHelpKind).
qint32 seekSaleKind(qint32 mode);

// What the panel's search was given: the typed text and the state it depends on.
struct SeekRequest
{
    QString typed;
    qint32 mode = 0; // giLookupMode
    QString businessDay; // "yyyymmdd"
    qint32 loadOption = 0; // load mode: 1 sale, 2 held, 3 delivery, 4 screen slips
    qint32 posNo = 0; // this checkout, for the 13-character identifier
};

// The stored slips the search asks about, in the order it asks; a slip found is loaded
// into its buffer, where the window's loader takes it from. The walk-in number is read
// only by a customer search.
class SeekSlips
{
public:
    virtual ~SeekSlips() = default;
    virtual QString zeroPhone() = 0;
    virtual bool sale(const QString &date, qint32 chtNo, bool fromLog) = 0;
    // The number on the main database of this checkout's sale slip that a receipt shows: 0
    // while it has not arrived there. False when it could not be asked.
    virtual bool saleNumberOnMain(const QString &date, qint32 chtNo, qint32 &mainNo) = 0;
    virtual bool delivery(const QString &date, qint32 chtNo) = 0;
    virtual bool screen(const QString &date, qint32 chtNo) = 0;
    virtual bool held(const QString &date, qint32 chtNo) = 0;
    virtual bool returnLogged(const QString &date, qint32 chtNo) = 0;
    // How this checkout's sale slip stands to returns, whatever the mode asks of it.
    virtual SlipReturn saleReturn(const QString &date, qint32 chtNo) = 0;
};

// The slips as stored; a sale lookup also sets the sales lookup's filter of the mode
// (giPanHelpKind, gsPanHelpDate, giPanHelpChtNo) that the return and deposit windows read.
class StoredSeekSlips : public SeekSlips
{
public:
    explicit StoredSeekSlips(qint32 mode)
        : m_mode(mode)
    {
    }
    QString zeroPhone() override { return zeroPhoneSetting(); }
    bool sale(const QString &date, qint32 chtNo, bool fromLog) override;
    bool saleNumberOnMain(const QString &date, qint32 chtNo, qint32 &mainNo) override;
    bool delivery(const QString &date, qint32 chtNo) override;
    bool screen(const QString &date, qint32 chtNo) override;
    bool held(const QString &date, qint32 chtNo) override;
    bool returnLogged(const QString &date, qint32 chtNo) override;
    SlipReturn saleReturn(const QString &date, qint32 chtNo) override;

private:
    qint32 m_mode;
};

// What the window does after a search.
enum class SeekAction {
    None, // nothing to search
    ClearText, // the text gives no condition: the box is emptied
    GoodsLookup, // condition
    CustomerLookup, // condition
    TraderLookup, // condition
    LoadSale, // date, chtNo, fromLog
    LoadDelivery, // date, chtNo
    LoadScreen, // date, chtNo
    LoadHeld, // date, chtNo
    PickForDelivery, // pickKind (1 sale, 2 held, 4 screen slip), date, chtNo
    OpenReturn,
    CashReceipt,
    OpenDeposit,
    AddPoints,
    Message, // message; after SeekNumberError the box is emptied too
};

struct SeekDecision
{
    SeekAction action = SeekAction::None;
    SqlCondition condition;
    QString date; // "yyyymmdd"
    qint32 chtNo = 0;
    bool fromLog = false;
    qint32 pickKind = 0;
    QString message;
};

// Which slip to load, which lookup to open or which message to show for the request.
SeekDecision decideSeek(const SeekRequest &request, SeekSlips &slips);

} // namespace zem

// Date and number of the last sale completed in this run (0: none); the checkout sets them.
inline QString gsLastChtDate;
inline qint32 giLastChtNo = 0;
