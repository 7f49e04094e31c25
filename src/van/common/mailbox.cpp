/*
 * Passes card, cash receipt, cheque and sign-pad requests to a helper process through a section of
 * the settings file, and reads its answers back. Tables pair each value name with a member of
 * VanTranRec, so saving and loading share one field list per kind. A request goes from vanTran
 * through vanMailboxSave; vanFlagGet then shows whether the helper has answered, and
 * vanMailboxLoad fetches the values. vanMailboxOpen prepares the mailbox for a new dialog. The
 * global functions at the end work on one fixed kind each.
 */
#include "van/common/mailbox.h"

#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"

#include <span>
#include <variant>

namespace {

using Member = std::variant<qint32 VanTranRec::*, QString VanTranRec::*, Money VanTranRec::*>;

// One mailbox value and the member behind it. The type of that member picks the conversion to and
// from text, so a new field of a listed type needs just a table row.
struct MailField
{
    const char *name;
    Member member;
};

// Values after which a request kind's fields are named; order is write and read order.
const MailField cardFields[] = {
    {"giSetVanCardDanID", &VanTranRec::giSetVanCardDanID},
    {"giSetVanCardBalName", &VanTranRec::giSetVanCardBalName},
    {"giSetVanCardComNo", &VanTranRec::giSetVanCardComNo},
    {"giSetVanCardComName", &VanTranRec::giSetVanCardComName},
    {"giSetVanCardNo", &VanTranRec::giSetVanCardNo},
    {"giSetVanCardDate", &VanTranRec::giSetVanCardDate},
    {"giSetVanCardHab", &VanTranRec::giSetVanCardHab},
    {"giSetVanCardGum", &VanTranRec::giSetVanCardGum},
    {"giSetVanCardBuga", &VanTranRec::giSetVanCardBuga},
    {"giSetVanCardHalbu", &VanTranRec::giSetVanCardHalbu},
    {"giSetVanCardGamyNo", &VanTranRec::giSetVanCardGamyNo},
    {"giSetVanCardCmitNo", &VanTranRec::giSetVanCardCmitNo},
    {"giSetVanCardCmitDate", &VanTranRec::giSetVanCardCmitDate},
    {"giSetVanCardOrgCmitNo", &VanTranRec::giSetVanCardOrgCmitNo},
    {"giSetVanCardOrgCmitDate", &VanTranRec::giSetVanCardOrgCmitDate},
    {"giSetVanCardMsg1", &VanTranRec::giSetVanCardMsg1},
    {"giSetVanCardMsg2", &VanTranRec::giSetVanCardMsg2},
    {"giSetVanCardMsg3", &VanTranRec::giSetVanCardMsg3},
    {"giSetVanKaKaoZero", &VanTranRec::giSetVanKaKaoZero},
    {"giSetVanKakaoZeroBar", &VanTranRec::giSetVanKakaoZeroBar},
    {"giSetVanKakaoZeroSelt", &VanTranRec::giSetVanKakaoZeroSelt},
    {"giSetVanKakaoZeroHab", &VanTranRec::giSetVanKakaoZeroHab},
    {"giSetVanKakaoZeroDc", &VanTranRec::giSetVanKakaoZeroDc},
};

const MailField moneyFields[] = {
    {"giSetVanMoneyDanID", &VanTranRec::giSetVanMoneyDanID},
    {"giSetVanMoneyNo", &VanTranRec::giSetVanMoneyNo},
    {"giSetVanMoneyHab", &VanTranRec::giSetVanMoneyHab},
    {"giSetVanMoneyGum", &VanTranRec::giSetVanMoneyGum},
    {"giSetVanMoneyBuga", &VanTranRec::giSetVanMoneyBuga},
    {"giSetVanMoneySaupChk", &VanTranRec::giSetVanMoneySaupChk},
    {"giSetVanMoneyCancelChk", &VanTranRec::giSetVanMoneyCancelChk},
    {"giSetVanMoneyCmitNo", &VanTranRec::giSetVanMoneyCmitNo},
    {"giSetVanMoneyCmitDate", &VanTranRec::giSetVanMoneyCmitDate},
    {"giSetVanMoneyOrgCmitNo", &VanTranRec::giSetVanMoneyOrgCmitNo},
    {"giSetVanMoneyOrgCmitDate", &VanTranRec::giSetVanMoneyOrgCmitDate},
    {"giSetVanMoneyMsg1", &VanTranRec::giSetVanMoneyMsg1},
    {"giSetVanMoneyMsg2", &VanTranRec::giSetVanMoneyMsg2},
    {"giSetVanMoneyMsg3", &VanTranRec::giSetVanMoneyMsg3},
};

const MailField supyoFields[] = {
    {"giSetVanSupyoGbn", &VanTranRec::giSetVanSupyoGbn},
    {"giSetVanSupyoKwn", &VanTranRec::giSetVanSupyoKwn},
    {"giSetVanSupyoNo", &VanTranRec::giSetVanSupyoNo},
    {"giSetVanSupyoKyeja", &VanTranRec::giSetVanSupyoKyeja},
    {"giSetVanSupyoDate", &VanTranRec::giSetVanSupyoDate},
    {"giSetVanSupyoHab", &VanTranRec::giSetVanSupyoHab},
    {"giSetVanSupyoJumin", &VanTranRec::giSetVanSupyoJumin},
    {"giSetVanSupyoMsg1", &VanTranRec::giSetVanSupyoMsg1},
    {"giSetVanSupyoMsg2", &VanTranRec::giSetVanSupyoMsg2},
    {"giSetVanSupyoMsg3", &VanTranRec::giSetVanSupyoMsg3},
};

const MailField signFields[] = {
    {"giSetVanSignNo", &VanTranRec::giSetVanSignNo},
};

// Named separately because this value is written out but skipped on loading, and is blanked on its
// own.
const QString juminName = QStringLiteral("giSetVanSupyoJumin");

// Kinds other than the three returned inside the switch, Sign included, get the sign-pad table.
// The span points at arrays that live as long as the program.
std::span<const MailField> fieldsOf(zem::VanKind kind)
{
    switch (kind) {
    case zem::VanKind::Card:
        return cardFields;
    case zem::VanKind::Money:
        return moneyFields;
    case zem::VanKind::Supyo:
        return supyoFields;
    case zem::VanKind::Sign:
        break;
    }
    return signFields;
}

QString textOf(const VanTranRec &rec, const Member &member)
{
    // get_if yields a pointer to the stored member pointer: *number is the member pointer, and .*
    // applies it to rec.
    if (auto *number = std::get_if<qint32 VanTranRec::*>(&member))
        return LngToStr(rec.**number, 0, 0);
    if (auto *money = std::get_if<Money VanTranRec::*>(&member))
        return CurToStr(rec.**money, 0, 0);
    return rec.*std::get<QString VanTranRec::*>(member);
}

void setFromText(VanTranRec &rec, const Member &member, const QString &text)
{
    if (auto *number = std::get_if<qint32 VanTranRec::*>(&member))
        rec.**number = StrToLng(text);
    else if (auto *money = std::get_if<Money VanTranRec::*>(&member))
        rec.**money = StrToCur(text);
    else
        rec.*std::get<QString VanTranRec::*>(member) = text;
}

// The helper answers from another process: read what the file holds now, never a copy
// kept from an earlier read.
QHash<QString, QString> readMailbox()
{
    return zem::readSetupSection(zem::SetupApplication, zem::SetupSection);
}

QString readValue(const QString &name)
{
    return readMailbox().value(name);
}

// A flag or blank that does not land leaves an earlier state in the mailbox: a flag 1 or
// 2 is reported as a late answer when the next dialog opens, a flag 0 lets the helper
// answer late (reported the same way), and a holder's number is blanked at the next
// cheque dialog. So the request goes on; the failure is left in the log.
void writeValue(const QString &name, const QString &value)
{
    if (!SaveSetupValue(zem::SetupApplication, zem::SetupSection, name, value))
        qWarning("mailbox: %s was not written", qPrintable(name));
}

bool needsSignature(Money amount)
{
    // Compares the amount without its sign, so a cancel of -60000 counts like a sale of 60000;
    // 50000 gives false and 50001 true.
    return CurAbs(amount) >= Money::fromInt(50001);
}

} // namespace

QString zem::vanFlagName(VanKind kind)
{
    switch (kind) {
    case VanKind::Card:
        return QStringLiteral("giVanCardDanFlg");
    case VanKind::Money:
        return QStringLiteral("giVanMoneyDanFlg");
    case VanKind::Supyo:
        return QStringLiteral("giVanSupyoDanFlg");
    case VanKind::Sign:
        break;
    }
    return QStringLiteral("giVanSignDanFlg");
}

// Reads the settings anew on each call, so repeated calls can see the helper's change from 0 to 1
// or 2.
qint32 zem::vanFlagGet(VanKind kind)
{
    return StrToLng(readValue(vanFlagName(kind)));
}

void zem::vanFlagIdle(VanKind kind)
{
    writeValue(vanFlagName(kind), QStringLiteral("-1"));
}

// Gathers the request from vanTran and the mode from the cancel variables into one list. For a
// card with an amount of 50001 the list holds giSetDspCashSignOnOff as 1, then the table's fields
// in order, the tax choice and, last, the flag 0.
bool zem::vanMailboxSave(VanKind kind)
{
    QList<std::pair<QString, QString>> values;
    const auto add = [&values](const QString &name, const QString &value) {
        values.append({name, value});
    };
    if (kind == VanKind::Card) {
        add(QStringLiteral("giSetVanCardExecute"), LngToStr(giVanCardCancel, 0, 0));
        add(QStringLiteral("giSetSelectSignOnOff"), LngToStr(SelectSignOnOff, 0, 0));
        add(QStringLiteral("giSetDspCashSignOnOff"),
            needsSignature(giSetVanCardHab) ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (kind == VanKind::Money) {
        add(QStringLiteral("giSetVanMoneyExecute"), LngToStr(giVanMoneyCancel, 0, 0));
    }
    for (const MailField &field : fieldsOf(kind))
        add(QLatin1String(field.name), textOf(vanTran, field.member));
    if (kind == VanKind::Card || kind == VanKind::Money)
        add(QStringLiteral("giSetVanCardTaxSelt"), LngToStr(PosCardTaxSelt, 0, 0));
    // The request and its flag go out in one write: the helper never sees the flag posted
    // beside the values of an earlier request, and a failed write posts nothing.
    add(vanFlagName(kind), QStringLiteral("0"));
    return SaveSetupValues(SetupApplication, SetupSection, values);
}

void zem::vanMailboxLoad(VanKind kind, VanTranRec &into)
{
    // One read serves all the fields, so they come from the same state of the file.
    const QHash<QString, QString> mailbox = readMailbox();
    for (const MailField &field : fieldsOf(kind)) {
        // The holder's number went out for the inquiry; it is not taken back.
        if (QLatin1String(field.name) == juminName)
            continue;
        // A name the mailbox lacks arrives as empty text and is still converted and assigned, so
        // the member does not simply keep its old value.
        setFromText(into, field.member, mailbox.value(QLatin1String(field.name)));
    }
    // Cash receipt numbers are not masked here, which is why vanMailboxOpen masks its own before
    // logging.
    if (kind == VanKind::Card)
        into.giSetVanCardNo = maskCardNumber(into.giSetVanCardNo);
}

void zem::vanMailboxForgetJumin()
{
    // Reads first and writes only when something is there, sparing the file a needless rewrite.
    if (!readValue(juminName).isEmpty())
        writeValue(juminName, QString());
}

QString zem::vanMailboxOpen(VanKind kind)
{
    QString message;
    // Only flag 1 means an approval was left behind; 2 was declined or failed and 0 has no answer,
    // so both just go idle.
    if ((kind == VanKind::Card || kind == VanKind::Money) && vanFlagGet(kind) == 1) {
        // A scratch record, since vanTran may already hold the request the new dialog was opened
        // for.
        VanTranRec late;
        vanMailboxLoad(kind, late);
        const bool card = kind == VanKind::Card;
        const QString cardNo = card ? late.giSetVanCardNo : maskCardNumber(late.giSetVanMoneyNo);
        const QString approvalNo = card ? late.giSetVanCardCmitNo : late.giSetVanMoneyCmitNo;
        const QString approvalDate = card ? late.giSetVanCardCmitDate : late.giSetVanMoneyCmitDate;
        const Money amount = card ? late.giSetVanCardHab : late.giSetVanMoneyHab;
        vanLogUnusedApproval(kind, QStringLiteral("늦은응답"), cardNo, approvalNo, approvalDate,
            CurToStr(amount, 0, 0));
        message
            = QStringLiteral("* 처리되지 않은 %1이 있습니다 (승인번호 %2, 승인일자 %3, 금액 %4) !")
                  .arg(card ? QStringLiteral("카드승인") : QStringLiteral("현금영수증승인"),
                      approvalNo, approvalDate, CurFmtInt(amount, 0));
    }
    // Runs whatever the flag was, but only after a late approval has been logged: once the flag is
    // idle, the next opening would no longer notice that approval.
    vanFlagIdle(kind);
    if (kind == VanKind::Money)
        vanFlagIdle(VanKind::Sign);
    if (kind == VanKind::Supyo)
        vanMailboxForgetJumin();
    return message;
}

// Sets only this kind's flag; unlike vanMailboxOpen, the four idle functions neither check for a
// late approval nor blank the holder's number.
void VanCardDanFlgIdle()
{
    zem::vanFlagIdle(zem::VanKind::Card);
}

void VanMoneyDanFlgIdle()
{
    zem::vanFlagIdle(zem::VanKind::Money);
}

void VanSupyoDanFlgIdle()
{
    zem::vanFlagIdle(zem::VanKind::Supyo);
}

void VanSignDanFlgIdle()
{
    zem::vanFlagIdle(zem::VanKind::Sign);
}

// Writes the flag alone, without request values, and reports no failure to the caller. The Save
// functions are the ones that put values and flag 0 into the file together.
void VanCardDanFlgWait()
{
    writeValue(zem::vanFlagName(zem::VanKind::Card), QStringLiteral("0"));
}

void VanMoneyDanFlgWait()
{
    writeValue(zem::vanFlagName(zem::VanKind::Money), QStringLiteral("0"));
}

void VanSupyoDanFlgWait()
{
    writeValue(zem::vanFlagName(zem::VanKind::Supyo), QStringLiteral("0"));
}

void VanSignDanFlgWait()
{
    writeValue(zem::vanFlagName(zem::VanKind::Sign), QStringLiteral("0"));
}

qint32 VanCardDanFlgGet()
{
    return zem::vanFlagGet(zem::VanKind::Card);
}

qint32 VanMoneyDanFlgGet()
{
    return zem::vanFlagGet(zem::VanKind::Money);
}

qint32 VanSupyoDanFlgGet()
{
    return zem::vanFlagGet(zem::VanKind::Supyo);
}

qint32 VanSignDanFlgGet()
{
    return zem::vanFlagGet(zem::VanKind::Sign);
}

// The values come from the global block, so it has to be filled, and giVanCardCancel set, before
// the call.
bool VanCardSave()
{
    return zem::vanMailboxSave(zem::VanKind::Card);
}

bool VanMoneySave()
{
    return zem::vanMailboxSave(zem::VanKind::Money);
}

bool VanSupyoSave()
{
    return zem::vanMailboxSave(zem::VanKind::Supyo);
}

bool VanSignSave()
{
    return zem::vanMailboxSave(zem::VanKind::Sign);
}

// Loads over the block the request was taken from. Request fields the helper did not change come
// back as they were sent, since both directions use the same table, except that the card number is
// now masked.
void VanCardLoad()
{
    zem::vanMailboxLoad(zem::VanKind::Card, zem::vanTran);
}

void VanMoneyLoad()
{
    zem::vanMailboxLoad(zem::VanKind::Money, zem::vanTran);
}

// The holder's number in vanTran stays as it was, because loading skips it.
void VanSupyoLoad()
{
    zem::vanMailboxLoad(zem::VanKind::Supyo, zem::vanTran);
}

void VanSignLoad()
{
    zem::vanMailboxLoad(zem::VanKind::Sign, zem::vanTran);
}
