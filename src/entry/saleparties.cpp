/*
 * Attaches a customer or supplier to the sale and turns the loaded records into display texts.
 * CstSelect and TrsSelect clear the global record, load it anew and log the result; a customer's
 * link leads from the first into the second. TrsSelect then has TrsStateRefresh set the balance
 * and the working price level. The text functions only read these globals, so they must be called
 * after a select or refresh to show the current state.
 */
#include "entry/saleparties.h"

#include "foundation/connections.h"
#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/sqlrow.h"
#include "foundation/text.h"
#include "records/customers.h"
#include "records/masterrow.h"
#include "records/poslogs.h"
#include "records/stockqueries.h"
#include "records/traders.h"
#include "sale/actionlog.h"
#include "session/mainsession.h"

#include <QSqlQuery>

namespace zem {

namespace {

void logRow(qint32 kind, const QString &action, const QString &first)
{
    PosLogNote(kind, action, first, {}, 0, 0, {});
}

QString commaOrEmpty(Money value)
{
    return CurFmtInt(value, 1);
}

// False covers both a missing row and a read that failed, so a caller cannot tell the two apart.
bool keyExists(const QString &sql, Money key)
{
    SqlRead read;
    return read.run(MainCn, sql, {sqlParam(key)}) && read.query().next();
}

} // namespace

// A nonzero key wins and the number is then ignored. The old record is cleared first, so a failed
// read cannot leave the previous customer on the sale.
void CstSelect(Money key, Money no)
{
    ClearCstCode();
    // No such customer: the sale goes on without one, as the empty number shows. A refused
    // read is told, or the sale would go on without its customer's points unseen.
    if (LoadCstCode(key.isZero() ? Money() : key, key.isZero() ? no : Money()).refused())
        CashierNotifier::inform(CustomerReadFailedText, CashierMessage::Critical);
    if (!gCstCode.CcdNo.isZero()) {
        logRow(PlgCustomer, QStringLiteral("고객"),
            CurToStr(gCstCode.CcdNo, 0, 0) + u':' + gCstCode.CcdName);
    }
    // A customer without a link leaves the supplier that is already attached in place; so does
    // detaching the customer.
    if (!gCstCode.CcdTrsKey.isZero())
        TrsSelect(gCstCode.CcdTrsKey, 0);
}

void TrsSelect(Money key, qint32 no)
{
    ClearTrsCode();
    // As for the customer: no such partner, none, as the empty panel shows.
    if (LoadTrsCode(key.isZero() ? Money() : key, key.isZero() ? no : 0).refused())
        CashierNotifier::inform(TraderReadFailedText, CashierMessage::Critical);
    // Runs before the early return, so detaching a supplier also resets its balance and price
    // level.
    TrsStateRefresh();
    if (gTrsCode.TcdNo == 0)
        return;
    logRow(PlgTrader, QStringLiteral("거래"),
        QString::number(gTrsCode.TcdNo) + u':' + gTrsCode.TcdName);
    logRow(PlgSetting, QStringLiteral("설정자동"), TrsPriceStateText());
}

// The balance is set to 0 first so that the previous supplier's figures do not remain when there
// is no supplier or the read fails.
void TrsStateRefresh()
{
    TmsCarry = Money();
    TmsNow = Money();
    // Not read, both are 0: the payment reads them again, but a credit sale stores these.
    if (gTrsCode.TcdNo != 0 && !GetTrsBalance(gTrsCode.TcdKey, giPanYear, giPanMon, giPanDay))
        CashierNotifier::inform(TraderBalanceFailedText);
    // The default level applies unless selection mode 2 finds a level of the supplier's own.
    // TcdSel2 counts from 1 and the working level from 0: a TcdSel2 of 3 gives level 2.
    giTrsPrsNow = giSetTrsPrs;
    if (giSetTrsSel == 2 && gTrsCode.TcdSel2 >= 1 && gTrsCode.TcdSel2 <= 7)
        giTrsPrsNow = gTrsCode.TcdSel2 - 1;
}

bool customerExists(Money key)
{
    return keyExists(QStringLiteral("Select CcdKey From CstCode Where CcdKey=?"), key);
}

bool traderExists(Money key)
{
    return keyExists(QStringLiteral("Select TcdKey From TrsCode Where TcdIO=1 And TcdKey=?"), key);
}

Money customerNumberOf(const QString &boxText)
{
    const QString text = StrSqlSafeTrim(boxText);
    // Digits only reach the box; anything longer than a number column is no number.
    if (text.size() > 12)
        return {};
    return StrToCur(text);
}

qint32 traderNumberOf(const QString &boxText)
{
    const QString text = StrSqlSafeTrim(boxText);
    // Ten digits can exceed a 32-bit number, so longer texts are turned away before the
    // conversion.
    if (text.size() > 9)
        return 0;
    return StrToLng6(text);
}

// Writes the log row only; taking the customer off the sale is a separate CstSelect call.
void logCustomerRemoved()
{
    logRow(PlgCustomer, QStringLiteral("고객삭제"), QString());
}

void logTraderRemoved()
{
    logRow(PlgTrader, QStringLiteral("거래삭제"), QString());
}

// Texts for the customer now in gCstCode. The order of the two name tables is the meaning of the
// stored codes, so entries must not be moved.
CstInfoTexts cstInfoTexts()
{
    static const char *const degrees[] = {"일반", "우대", "특별", "우수", "VIP"};
    static const char *const states[] = {"정상", "삭제", "중지", "보류"};
    const CstCodeRec &c = gCstCode;
    CstInfoTexts t;
    t.no = CurToStr(c.CcdNo, 1, 0);
    t.name = c.CcdName;
    t.comp = c.CcdEmail;
    t.barcode = c.CcdBarcode;
    t.tele1 = c.CcdTel;
    t.tele2 = c.CcdHp;
    t.juso = c.CcdJuso;
    // Without this test an empty record, whose codes are 0, would show the first degree and state
    // as if a customer were attached. Codes outside the tables leave the text empty.
    if (!c.CcdNo.isZero()) {
        if (c.CcdDegree >= 0 && c.CcdDegree <= 4)
            t.degree = QString::fromUtf8(degrees[c.CcdDegree]);
        if (c.CcdSss5 >= 0 && c.CcdSss5 <= 3)
            t.bigo = QString::fromUtf8(states[c.CcdSss5]);
        if (!c.CcdTrsKey.isZero())
            t.bigo += QStringLiteral(" 거래처연동");
    }
    t.panme = commaOrEmpty(c.CcdPanme);
    t.jumsu = commaOrEmpty(c.CcdJumsu);
    // The stored text is cut as yyyymmdd and shown as yyyy-mm-dd.
    const QString last = StrTrim(c.CcdLpDate);
    if (!last.isEmpty())
        t.lpDate = last.mid(0, 4) + u'-' + last.mid(4, 2) + u'-' + last.mid(6, 2);
    return t;
}

// The two balance texts come from TmsCarry and TmsNow, not from the record, so they are only as
// fresh as the last TrsStateRefresh.
TrsInfoTexts trsInfoTexts()
{
    const TrsCodeRec &r = gTrsCode;
    TrsInfoTexts t;
    t.no = LngToStr(r.TcdNo, 1, 0);
    t.name = r.TcdName;
    t.psn = r.TcdPsn;
    // Split into groups of 3, 2 and 5: 1234567890 becomes 123-45-67890.
    if (!r.TcdSaupNo.isEmpty())
        t.saupNo
            = r.TcdSaupNo.mid(0, 3) + u'-' + r.TcdSaupNo.mid(3, 2) + u'-' + r.TcdSaupNo.mid(5, 5);
    t.tele1 = r.TcdTele1;
    t.tele2 = r.TcdTele2;
    t.juso = r.TcdJuso;
    // Status 0 has a text of its own, so an empty record must be kept out here too. An unknown
    // status adds nothing, and the price level may still follow.
    if (r.TcdNo != 0) {
        switch (r.TcdDegree) {
        case 0:
            t.bigo = QStringLiteral("정상");
            break;
        case 99:
            t.bigo = QStringLiteral("폐업");
            break;
        case 91:
            t.bigo = QStringLiteral("중지");
            break;
        case 92:
            t.bigo = QStringLiteral("보류");
            break;
        default:
            break;
        }
        if (r.TcdSel2 >= 1 && r.TcdSel2 <= 7)
            t.bigo += u' ' + priceLevelText(r.TcdSel2 - 1);
    }
    t.yMisu = commaOrEmpty(TmsCarry);
    t.nMisu = commaOrEmpty(TmsNow);
    return t;
}

// Levels run from 0 to 7, and any other gives an empty text. The table must keep the same order as
// the one in priceLevelCaption.
QString priceLevelText(qint32 level)
{
    static const char *const names[] = {
        "판매가#A", "판매가#B", "판매가#C", "특판가#A", "특판가#B", "특판가#C", "소매가", "지정가"};
    return level >= 0 && level < 8 ? QString::fromUtf8(names[level]) : QString();
}

QString priceLevelCaption(qint32 level)
{
    static const char *const names[]
        = {"판매A", "판매B", "판매C", "특판A", "특판B", "특판C", "소매", "지정"};
    return level >= 0 && level < 8 ? QString::fromUtf8(names[level]) : QString();
}

TrsPriceLabelTexts trsPriceLabels()
{
    static const char *const modes[] = {"기본", "설정", "자동"};
    TrsPriceLabelTexts t;
    if (giSetTrsSel >= 0 && giSetTrsSel <= 2)
        t.selection = QString::fromUtf8(modes[giSetTrsSel]);
    // In mode 0 only the selection label is filled; priority and level stay empty.
    if (giSetTrsSel == 0)
        return t;
    if (giSetTrsTps == 1)
        t.priority = QStringLiteral("지정가우선");
    t.level = priceLevelText(giTrsPrsNow);
    return t;
}

// The globals are set before the save, so the choice takes effect even when the write fails. The
// working level is not saved: the next TrsStateRefresh derives it again from the settings and the
// supplier.
bool TrsPriceApply(qint32 now, qint32 selection, qint32 priority, qint32 level)
{
    giTrsPrsNow = now;
    giSetTrsSel = selection;
    giSetTrsTps = priority;
    giSetTrsPrs = level;
    logRow(PlgSetting, QStringLiteral("설정"), TrsPriceStateText());
    return SaveSetupValues(SetupApplication, SetupSection,
        {{QStringLiteral("giSetTrsSel"), QString::number(giSetTrsSel)},
            {QStringLiteral("giSetTrsTps"), QString::number(giSetTrsTps)},
            {QStringLiteral("giSetTrsPrs"), QString::number(giSetTrsPrs)}});
}

} // namespace zem
