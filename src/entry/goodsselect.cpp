/*
 * Supplies the contents and the key handling of a goods choice window with 60 slots in six groups
 * of ten. Slot data come from the global shortcut-key records, which must be loaded beforehand.
 * Movement is pure arithmetic on the slot number, so the window itself keeps the current slot.
 */
#include "entry/goodsselect.h"

#include "foundation/numbers.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"
#include "records/shortcutkeys.h"

#include <Qt>

namespace zem {

GdsSelectSlot GdsSelectSlotAt(qint32 slot)
{
    GdsSelectSlot result;
    // An out-of-range slot gives an empty result; the check also guards the array index below.
    if (slot < 1 || slot > GdsSelectSlots)
        return result;
    QString name;
    QString kyg;
    Money mech;
    Money mech2;
    if (slot == 1) {
        result.key = gKeyCode.KeyGcdKey;
        name = gKeyCode.GdsName;
        kyg = gKeyCode.GdsKyg;
        mech = gKeyCode.GdsMech;
        mech2 = gKeyCode.GdsMech2;
    } else {
        const KeyCode2Rec &item = gKeyCode2[size_t(slot)];
        result.key = item.Key2GcdKey;
        name = item.GdsName;
        kyg = item.GdsKyg;
        mech = item.GdsMech;
        mech2 = item.GdsMech2;
    }
    result.caption = GdsSelectCaption(name, kyg);
    Money price = mech;
    // The sale-day price replaces the regular one only when it is set and lower, and saleDay is
    // marked just then.
    if (giSaleDayOn == 1 && !mech2.isZero() && mech2 < mech) {
        price = mech2;
        result.saleDay = true;
    }
    result.priceText = CurFmtInt(price, 1);
    return result;
}

QString GdsSelectCaption(const QString &name, const QString &kyg)
{
    if (kyg.isEmpty())
        return StrTrim(StrLeftB(name, 30));
    const QString spec = StrTrim(StrLeftB(kyg, 10));
    // The name gets what the spec and one space leave of 30 bytes: a 6-byte spec leaves 23 for the
    // name.
    return StrTrim(StrTrim(StrLeftB(name, 29 - StrLenB(spec))) + QLatin1Char(' ') + spec);
}

qint32 GdsSelectMove(qint32 current, int qtKey, QChar typed)
{
    switch (qtKey) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Movement wraps round at both ends, so going back from slot 1 lands on 60.
        return current <= 1 ? GdsSelectSlots : current - 1;
    case Qt::Key_Right:
    case Qt::Key_Down:
        return current >= GdsSelectSlots ? 1 : current + 1;
    case Qt::Key_F1:
    case Qt::Key_Insert:
        return 1;
    case Qt::Key_F2:
    case Qt::Key_Delete:
        return 11;
    case Qt::Key_F3:
    case Qt::Key_Home:
        return 21;
    case Qt::Key_F4:
    case Qt::Key_End:
        return 31;
    case Qt::Key_F5:
    case Qt::Key_PageUp:
        return 41;
    case Qt::Key_F6:
    case Qt::Key_PageDown:
        return 51;
    default:
        break;
    }
    if (typed >= QLatin1Char('0') && typed <= QLatin1Char('9')) {
        // A digit stays within the current group, and 0 means its tenth slot: from slot 25 the
        // group starts at 21, so "3" gives 23 and "0" gives 30.
        const qint32 groupStart = (current - 1) / 10 * 10 + 1;
        const qint32 digit = typed.unicode() - '0';
        return groupStart + (digit == 0 ? 9 : digit - 1);
    }
    return current;
}

QString GdsSelectGroupTitle(qint32 group)
{
    static const char *const keys[]
        = {"F1, Ins", "F2, Del", "F3, Home", "F4, End", "F5, PgUp", "F6, PgDn"};
    if (group < 1 || group > 6)
        return {};
    return QStringLiteral("그룹#%1 ( %2 ) %3~%4")
        .arg(group)
        .arg(QString::fromLatin1(keys[group - 1]))
        .arg(LngFmt2((group - 1) * 10 + 1, 0))
        .arg(LngFmt2(group * 10, 0));
}

} // namespace zem
