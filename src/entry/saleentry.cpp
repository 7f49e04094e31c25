/*
 * Turns what is typed or scanned into the barcode box into sale lines, quantity changes, coin
 * payouts or customer selection. BarcodeEnter passes the text to enterText, which sorts it by form
 * and length and leaves longer codes to barcodeByLength. Lookups leave their result in the globals
 * giFindCnt and gcFindKey; GdsLineAdd then loads and prices the goods, and PanLineAfterAdd puts
 * them on a line, in that order. Both work through the shared current records and giCurLine. A
 * refused database read is kept apart from "not found" by m_lookupRefused.
 */
#include "entry/saleentry.h"

#include "entry/goodsprice.h"

#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"
#include "foundation/utilities.h"
#include "records/companies.h"
#include "records/goods.h"
#include "records/keylookups.h"
#include "records/poslogs.h"
#include "records/shortcutkeys.h"
#include "records/stockqueries.h"
#include "records/traders.h"
#include "sale/actionlog.h"
#include "sale/coin.h"

#include <algorithm>
#include <utility>

namespace zem {

namespace {

constexpr qint32 SoundRejected = 12;
constexpr qint32 SoundPriceNeeded = 34;

const QString TitleGdsNone = QStringLiteral("상품 바코드 미등록");
const QString TitleGdsMany = QStringLiteral("상품 바코드 중복");
const QString TitleNoNone = QStringLiteral("상품 번호 미등록");
const QString TitleCstNone = QStringLiteral("고객 바코드 미등록");
const QString TitleCstMany = QStringLiteral("고객 바코드 중복");
const QString TitleScaleBad = QStringLiteral("저울 바코드 오류");
const QString TitleScaleNone = QStringLiteral("저울 바코드 미등록");
const QString TitleScaleMany = QStringLiteral("저울 바코드 중복");
const QString LookupFailedText = QStringLiteral("* 네트워크 오류발생으로 작업취소 !");

bool allDigits(const QString &text)
{
    // Empty text is refused here, so a scale code with a dash but no item or amount after it
    // fails.
    if (text.isEmpty())
        return false;
    for (QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Only digits and the sign characters make an entry; a scanner or a paste may bring
// anything else, which must never reach a lookup.
bool entryCharactersOk(const QString &t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        const bool sign = ch == QLatin1Char('-') || ch == QLatin1Char('+');
        // A 14-character code's extra last character may be a letter.
        const bool extra = t.size() == 14 && i == 13 && ch.isLetterOrNumber() && ch.unicode() < 128;
        if (!digit && !sign && !extra)
            return false;
    }
    return true;
}

QString scaleItemCode(const QString &prefix, const QString &item)
{
    // The amount digits are filled with zeros, so one registered code serves every weight: prefix
    // P and item 123 give P, 00123 and 000000.
    return prefix + StrRight(QStringLiteral("00000") + item, 5) + QStringLiteral("000000");
}

} // namespace

Money PanPriceRound(Money amount)
{
    // Dividing by ten and multiplying back leaves a multiple of ten. With PosJulRound set, 4 is
    // added first, so 1236 becomes 1240.
    const Money added = CurAdd(amount, Money::fromInt(PosJulRound != 0 ? 4 : 0), 1);
    return CurMul(CurDiv(added, Money::fromInt(10), 1), Money::fromInt(10), 1);
}

SaleEntry::SaleEntry(EntryHost &host)
    : m_host(host)
{
}

void SaleEntry::fail()
{
    PlaySoundNo(SoundRejected);
    m_host.focusRefresh();
}

void SaleEntry::addFound()
{
    // A lookup can count one match and still leave no key; such a find is refused like bad input.
    if (gcFindKey.isZero()) {
        fail();
        return;
    }
    GdsLineAdd(gcFindKey, Money());
    PanLineAfterAdd(QString());
}

void SaleEntry::showNotice(
    const QString &title, const QString &shown, qint32 count, const QString &lookup)
{
    // Every other notice tells what a lookup found, which a refused read did not find.
    if (title != TitleScaleBad && zem::keyLookupRefused()) {
        // Only a mark is left here. BarcodeEnter reads it once enterText has returned and decides
        // whether to retry or to report the failure.
        m_lookupRefused = true;
        return;
    }
    m_host.showGdsNew(title, shown, count, lookup.isEmpty() ? shown : lookup);
    m_host.focusRefresh();
}

qint32 SaleEntry::quantityTarget() const
{
    if (lineHoldsGoods(giCurLine))
        return giCurLine;
    // After goods are added the cursor normally rests on the empty line below, so a quantity typed
    // then belongs to the line above. Lines count from 1, which leaves 0 free for "none".
    if (giCurLine >= 2 && lineHoldsGoods(giCurLine - 1))
        return giCurLine - 1;
    return 0;
}

void SaleEntry::setQuantity(qint32 target, Money quantity, qint32 sign)
{
    // A lone sign keeps the size of the quantity on the line and ignores the one passed in: 3 at a
    // price of 500 becomes -3 with a total of -1500 for sign 2.
    if (sign == 1)
        quantity = CurAbs(gcLinSu[target]);
    else if (sign == 2)
        quantity = -CurAbs(gcLinSu[target]);
    gcLinSu[target] = quantity;
    gcLinHab[target] = CurMul(quantity, gcLinDanga[target], 1);
    PanLineShow(target, false);
    m_host.focusRefresh();
}

void SaleEntry::BarcodeEnter(const QString &boxText)
{
    m_lookupRefused = false;
    enterText(boxText);
    // The mark is read and cleared in one step, so it cannot leak into the retry or the next
    // entry.
    if (!std::exchange(m_lookupRefused, false))
        return;
    // A code the main database could not be asked about is not "unregistered": once the
    // till is off-line the local database is asked; otherwise the cashier is told the cause.
    if (m_host.mainLostNow()) {
        // The whole text is interpreted again from the start, and only once: a second refusal ends
        // in the message below.
        enterText(boxText);
        if (!std::exchange(m_lookupRefused, false))
            return;
    }
    CashierNotifier::inform(LookupFailedText, CashierMessage::Critical);
    m_host.focusRefresh();
}

void SaleEntry::enterText(const QString &boxText)
{
    // giCurLine is shared and indexes the line arrays, so it is brought into range before its
    // first use.
    giCurLine = std::clamp(giCurLine, 1, SaleLineMax);
    QString t = StrTrim(boxText);
    if (t.isEmpty()) {
        if (giCurLine >= 1 && giCurLine <= SaleLineMax && !gsLinBarcode[giCurLine].isEmpty())
            m_host.focusBox(2);
        else
            PanLineEnterNext();
        return;
    }
    // This has to come before the four-digit rules, whose shortcut range starts at 1001 and would
    // reject 1000.
    if (t == QLatin1String("1000")) {
        m_host.showKeyList();
        m_host.focusRefresh();
        return;
    }
    // Sign pairs must be caught here, because a "+" that remains in the text is refused further
    // down.
    if (t == QLatin1String("++") || t == QLatin1String("--") || t == QLatin1String("+-")) {
        PanSignChange(t == QLatin1String("++") ? 0 : t == QLatin1String("--") ? 1 : 2);
        m_host.focusRefresh();
        return;
    }
    qint32 sign = 0;
    if (t == QLatin1String("+")) {
        // A lone sign is rewritten as a zero so that it passes the ordinary quantity branches; the
        // sign variable then tells setQuantity to disregard that zero.
        t = QStringLiteral("0");
        sign = 1;
    } else if (t == QLatin1String("-")) {
        t = QStringLiteral("-0");
        sign = 2;
    }
    if (!entryCharactersOk(t) || t.contains(QLatin1Char('+'))) {
        fail();
        return;
    }
    const qint32 length = qint32(t.size());
    const Money v = StrToCur(t);
    const QString prefix = StrTrim(StrLeft(t, 2));
    const qint32 size = JulPrefixSize(prefix);

    if (t.startsWith(QLatin1Char('-'))) {
        const qint32 target = quantityTarget();
        // The length includes the minus, so "-999" is the longest form allowed. A second minus is
        // refused, as is a quantity without a line to put it on.
        if (t.mid(1).contains(QLatin1Char('-')) || length < 2 || length > 4
            || v < Money::fromInt(-999) || v > Money() || target == 0) {
            fail();
            return;
        }
        setQuantity(target, v, sign);
        return;
    }
    // A leading minus was handled above, so a dash found here separates the parts of a hand-typed
    // scale code.
    if (t.contains(QLatin1Char('-'))) {
        scaleCodeTyped(t, prefix, size);
        return;
    }
    // Up to three digits are a quantity for an existing line, never a code.
    if (length <= 3) {
        const qint32 target = quantityTarget();
        if (v < Money() || v > Money::fromInt(999) || target == 0) {
            fail();
            return;
        }
        setQuantity(target, v, sign);
        return;
    }
    if (length == 4 && t.startsWith(QLatin1Char('0'))) {
        // A leading zero asks for coins: "0500" pays out 500, and "0000" is refused.
        if (v < Money::fromInt(1) || v > Money::fromInt(999)) {
            fail();
            return;
        }
        m_host.setBusyCursor(true);
        CoinPay(v, 1);
        PosLogNote(
            PlgDrawer, QStringLiteral("동전인출"), CurToStr(v, 0, 0), QString(), 0, giCurLine, {});
        m_host.setBusyCursor(false);
        m_host.focusRefresh();
        return;
    }
    if (length == 4 && t.startsWith(QLatin1Char('1'))) {
        if (v < Money::fromInt(1001) || v > Money::fromInt(1999)) {
            fail();
            return;
        }
        // Both records are shared, so what an earlier shortcut key left in them is cleared before
        // loading.
        ClearKeyCode();
        ClearKeyCode2();
        // "1025" loads shortcut key 25. Any nonzero result adds the key's own goods directly,
        // whereas ShortcutKeyRun opens the choice window for result 2.
        if (LoadKeyCode(qint32(v.toInt()) - 1000) != 0) {
            GdsLineAdd(gKeyCode.KeyGcdKey, Money());
            PanLineAfterAdd(QString());
        } else {
            m_host.focusRefresh();
        }
        return;
    }
    // Four-digit text starting with 2 to 9 comes here too and is refused as an unsupported length.
    barcodeByLength(t, prefix, size);
}

void SaleEntry::scaleCodeTyped(const QString &t, const QString &prefix, qint32 size)
{
    // The form is a two-character prefix, a dash, the item and optionally another dash with the
    // amount. A negative size means the prefix does not belong to a scale code.
    if (size < 0 || t.indexOf(QLatin1Char('-')) != 2) {
        fail();
        return;
    }
    const QString rest = StrTrim(t.mid(3));
    const qint32 dash = qint32(rest.indexOf(QLatin1Char('-')));
    const QString itemText = dash < 0 ? rest : rest.left(dash);
    const QString amountText = dash < 0 ? QString() : rest.mid(dash + 1);
    // This also catches a further dash, since it would be left inside amountText.
    if (!allDigits(itemText) || (dash >= 0 && !allDigits(amountText))) {
        fail();
        return;
    }
    const Money item = StrToCur(itemText);
    const Money amount = StrToCur(amountText);
    // The limits match the field widths in scaleBarcode: five digits each for size 0, otherwise
    // four for the item and six for the amount.
    const Money itemMax = Money::fromInt(size == 0 ? 99999 : 9999);
    const Money amountMax = Money::fromInt(size == 0 ? 99999 : 999999);
    if (item > itemMax || amount > amountMax) {
        fail();
        return;
    }
    const QString code = scaleItemCode(prefix, CurToStr(item, 0, 0));
    // Without an amount the goods' own price counts, cut to tens as well.
    scaleItemAdd(code, code, amount, true);
}

void SaleEntry::scaleBarcode(const QString &t, const QString &prefix, qint32 size)
{
    // Positions count from 1, after the two-character prefix. Both layouts fill positions 3 to 12
    // and leave the 13th for the check digit.
    const QString item = size == 0 ? StrMid(t, 3, 5) : StrMid(t, 3, 4);
    const QString amount = size == 0 ? StrMid(t, 8, 5) : StrMid(t, 7, 6);
    // The label's amount is the price, whatever the goods' own.
    scaleItemAdd(scaleItemCode(prefix, item), t, StrToCur(amount), false);
}

void SaleEntry::scaleItemAdd(
    const QString &itemCode, const QString &lineCode, Money amount, bool ownPriceWhenNoAmount)
{
    FindGdsKeyByBarcode(itemCode, 1);
    if (giFindCnt == 1 && !gcFindKey.isZero()) {
        GdsLineAdd(gcFindKey, Money());
        const bool ownPrice = ownPriceWhenNoAmount && amount.isZero() && !gcGdsSaleMech.isZero();
        // The price must be replaced between these two calls: GdsLineAdd ends by writing its own
        // choice to gcGdsSaleMech and would overwrite a value set earlier.
        gcGdsSaleMech = PanPriceRound(ownPrice ? gcGdsSaleMech : amount);
        PanLineAfterAdd(lineCode);
    } else if (giFindCnt == 1) {
        fail();
    } else if (giFindCnt == 0) {
        showNotice(TitleScaleNone, itemCode, 0);
    } else {
        showNotice(TitleScaleMany, itemCode, giFindCnt);
    }
}

void SaleEntry::customerCard(const QString &t)
{
    FindCstKeyByBarcode(t);
    if (giFindCnt == 1) {
        m_host.cstSelect(gcFindKey);
        // The card's code must not stay in the box: the next scan would be appended to it.
        m_host.focusRefresh();
    } else if (giFindCnt == 0) {
        showNotice(TitleCstNone, t, 0);
    } else {
        showNotice(TitleCstMany, t, giFindCnt);
    }
}

void SaleEntry::barcodeByLength(const QString &text, const QString &prefix, qint32 size)
{
    QString t = text;
    const qint32 length = qint32(t.size());
    const bool scale = size >= 0;
    // Exact lookup: true when it settled the entry (added or noticed a duplicate).
    const auto exact = [this](const QString &code) {
        // A duplicate counts as settled, so callers stop trying other forms of the code. False
        // means no match was counted, and giving the notice is then left to them.
        FindGdsKeyByBarcode(code, 0);
        if (giFindCnt == 1)
            addFound();
        else if (giFindCnt > 1)
            showNotice(TitleGdsMany, code, giFindCnt);
        return giFindCnt != 0;
    };
    switch (length) {
    case 6: {
        // Six digits are taken as an eight-digit code without its leading zero and last digit:
        // 123456 is looked up as 0123456 and shown as "0123456?", the "?" marking the open digit.
        const QString code = QStringLiteral("0") + t;
        FindGdsKeyByBarcode8(code);
        if (giFindCnt == 1)
            addFound();
        else if (giFindCnt == 0)
            showNotice(TitleGdsNone, code + QStringLiteral("?"), 0, code);
        else
            showNotice(TitleGdsMany, code + QStringLiteral("?"), giFindCnt, code);
        return;
    }
    case 7:
        if (scale) {
            FindGdsKeyByBarcode(t, 2);
            if (giFindCnt == 1)
                addFound();
            else if (giFindCnt == 0)
                showNotice(TitleGdsNone, t, 0);
            else
                showNotice(TitleGdsMany, t, giFindCnt);
            return;
        }
        // Seven digits are tried in three ways: as they stand, as an eight-digit code lacking its
        // last digit, and with a zero in front. The first form with a match ends the search.
        if (exact(t))
            return;
        FindGdsKeyByBarcode8(t);
        if (giFindCnt == 1) {
            addFound();
            return;
        }
        if (giFindCnt > 1) {
            showNotice(TitleGdsMany, t + QStringLiteral("?"), giFindCnt, t);
            return;
        }
        if (!exact(QStringLiteral("0") + t))
            showNotice(TitleGdsNone, QStringLiteral("0") + t, 0);
        return;
    case 8:
        if (prefix == QLatin1String("27")) {
            customerCard(t);
            return;
        }
        if (exact(t))
            return;
        // Goods take precedence over customers for eight digits. Unless exactly one customer
        // matches, the notice speaks of goods.
        FindCstKeyByBarcode(t);
        if (giFindCnt == 1) {
            m_host.cstSelect(gcFindKey);
            m_host.focusRefresh();
        } else {
            showNotice(TitleGdsNone, t, 0);
        }
        return;
    case 10: {
        for (const auto &[from, count] : {std::pair {1, 3}, std::pair {4, 3}, std::pair {7, 4}}) {
            // A goods number has parts of three, three and four digits, and each must be above
            // zero: 0010020003 passes as 1, 2 and 3.
            if (StrToLng(StrMid(t, from, count)) <= 0) {
                fail();
                return;
            }
        }
        FindGdsKeyByNo(StrToCur(t));
        if (giFindCnt == 1)
            addFound();
        else
            showNotice(TitleNoNone, t, 0);
        return;
    }
    case 12:
        if (scale) {
            // The missing check digit is added so that the line receives the same 13-character
            // code a complete scan would give.
            t += EanCheckDigit(t);
            scaleBarcode(t, prefix, size);
            return;
        }
        // The form with a leading zero is tried only if the twelve digits match nothing; a
        // duplicate in the first form stops here.
        if (!exact(t) && !exact(QStringLiteral("0") + t))
            showNotice(TitleGdsNone, QStringLiteral("0") + t, 0);
        return;
    case 13:
        if (scale) {
            // A wrong check digit means the item or amount may be misread, so the label is
            // rejected without any lookup.
            if (StrRight(t, 1) != EanCheckDigit(t))
                showNotice(TitleScaleBad, t, 0);
            else
                scaleBarcode(t, prefix, size);
            return;
        }
        if (prefix == QLatin1String("27")) {
            customerCard(t);
            return;
        }
        if (!exact(t))
            showNotice(TitleGdsNone, t, 0);
        return;
    case 14:
        // The extra last character, which may be a letter, is dropped and the other 13 are looked
        // up as goods only.
        t = StrLeft(t, 13);
        if (!exact(t))
            showNotice(TitleGdsNone, t, 0);
        return;
    default:
        fail();
        return;
    }
}

void SaleEntry::PanLineAfterAdd(const QString &code)
{
    DangaWanted = 0;
    giCurLine = std::clamp(giCurLine, 1, SaleLineMax);
    const bool currentUsed = !gsLinBarcode[giCurLine].isEmpty();
    const bool aboveFree = giCurLine > 1 && gsLinBarcode[giCurLine - 1].isEmpty();
    // Goods go to the first free line when the current one is taken or when there is a gap above
    // it. On the last line, if taken, the cursor stays and PanLineAdd has to refuse.
    if ((currentUsed && giCurLine != SaleLineMax) || (!currentUsed && aboveFree)) {
        m_host.clearBarcodeBox();
        PanRowHighlight(false);
        PanLineFirstFree();
    }
    // The row is remembered because the steps after the cursor has moved down still refer to the
    // line just added.
    const qint32 line = giCurLine;
    // GdsLineAdd leaves a zero key when the goods were not found or their prices could not be
    // read, so nothing is added.
    if (gGdsCode.GcdKey.isZero()) {
        PanLineClear(line);
        PanLineShow(line, false);
        m_host.focusRefresh();
        return;
    }
    // A full sale keeps its 210 lines: the goods is refused instead of written over one.
    if (!PanLineAdd(line, code)) {
        PlaySoundNo(SoundRejected);
        CashierNotifier::inform(QStringLiteral("* 판매상품은 210 라인까지 입력할 수 있습니다 !"));
        m_host.focusRefresh();
        return;
    }
    PanLineShow(line, false);
    // A priced line is complete: the cursor moves on first and merging comes last. Without a price
    // the cursor goes to box 3, and DangaWanted records that one is still due.
    if (!gcLinDanga[line].isZero()) {
        KeyDownLine();
        PanLineMerge(line);
        return;
    }
    DangaWanted = 1;
    m_host.focusBox(3);
    PlaySoundNo(SoundPriceNeeded);
}

void SaleEntry::PanLineEnterNext()
{
    // Enter on an empty line starts the payment check instead of moving. On a filled last line
    // nothing happens, as there is no line to go to.
    if (gsLinBarcode[giCurLine].isEmpty())
        m_host.panCalcCheck();
    else if (giCurLine != SaleLineMax)
        PanLineFirstFree();
}

void SaleEntry::PanLineFirstFree()
{
    giCurLine = PanLineLast();
    m_host.focusRefresh();
}

void SaleEntry::ShortcutKeyRun(qint32 number)
{
    if (ChtLoading == 1)
        return;
    ClearKeyCode();
    ClearKeyCode2();
    const qint32 result = LoadKeyCode(number);
    if (result == 1) {
        GdsLineAdd(gKeyCode.KeyGcdKey, Money());
        PanLineAfterAdd(QString());
    } else if (result == 2) {
        // Cleared first, so that a window closed without a choice leaves zero and adds nothing.
        // The key is read as soon as showGdsSelect returns, so that call must block until the
        // choice is made.
        gcGdsSelectKey = Money();
        m_host.showGdsSelect();
        if (!gcGdsSelectKey.isZero()) {
            GdsLineAdd(gcGdsSelectKey, Money());
            PanLineAfterAdd(QString());
        }
    }
}

void SaleEntry::GdsLineAdd(Money key, Money no)
{
    // A line wanted before the first tick takes the sale date from it, run now.
    if (!m_host.isActivated())
        m_host.finishActivation();
    // All five records are emptied before loading, so no price, bundle or partner row of the
    // previous goods can influence this one.
    ClearGdsCode();
    ClearGdsAbcd();
    ClearBsnCode();
    ClearBssCode();
    ClearTrsPris();
    bool found = LoadGdsCode(key, no) && !gGdsCode.GcdKey.isZero();
    if (found) {
        GdsSalegaCheck();
        // No promotion or partner price row is the regular price; one the database refused
        // is not: the goods is not rung up at a price it did not read.
        bool refused = gBssCode.BssNo != 0 && LoadBsnCode(gBssCode.BssNo).refused();
        if (gBssCode.BssNo != 0 && !refused)
            BsnCodeCheck();
        // Once the bundle read was refused, the partner price is not asked for; either refusal
        // rejects the goods.
        refused = refused
            || (!gTrsCode.TcdKey.isZero()
                && LoadTrsPris(gTrsCode.TcdKey, gGdsCode.GcdKey).refused());
        if (refused) {
            found = false;
            // The emptied goods key is how PanLineAfterAdd learns of the failure, since this
            // method returns nothing.
            ClearGdsCode();
            PlaySoundNo(SoundRejected);
            CashierNotifier::inform(
                QStringLiteral("* 행사/거래처 단가 조회 오류발생 - 상품을 다시 입력하세요 !"),
                CashierMessage::Critical);
        }
    }
    // This runs after a failure too, so that gcGdsSaleMech is worked out from the emptied record
    // and does not keep the previous goods' price.
    GdsPriceChoose();
    GdsInfoShow();
    // The name is already on show with an empty stock text; stock is queried and filled in only
    // when OnOffLineSel is 1.
    if (found && OnOffLineSel == 1)
        m_host.showGoodsInfo(gGdsCode.GcdName, CurFmtInt(GetGdsStock(gGdsCode.GcdKey), 0));
}

void SaleEntry::GdsInfoShow()
{
    m_host.showGoodsInfo(gGdsCode.GcdName, QString());
}

} // namespace zem
