/*
 * Turns nine typed counts into amounts, subtotals and a total, and moves the counts between text
 * and the settings.
 */
#include "cashcount.h"

#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/text.h"

namespace zem {

CashCount CashCount::fromTexts(const QStringList &texts)
{
    CashCount c;
    for (int i = 0; i < CashDenominations; ++i) {
        Money count = i < texts.size() ? StrToCur(StrTrim(texts.at(i))) : Money();
        // Out of range becomes 0 and is not cut to the limit: 10000 gives 0, not 9999.
        if (count < Money() || count > Money::fromInt(CashCountMax))
            count = {};
        c.counts[i] = count;
        c.amounts[i] = CurMul(count, Money::fromInt(denominations[i].face), 1);
        // Groups count from 1, the array from 0: 3 notes of 5,000 add 15,000 to subtotals[1].
        c.subtotals[denominations[i].group - 1] += c.amounts[i];
    }
    c.total = c.subtotals[0] + c.subtotals[1] + c.subtotals[2];
    return c;
}

QStringList CashCount::storedTexts()
{
    const QHash<QString, QString> stored = readSetupSection(SetupApplication, SetupSection);
    QStringList texts;
    for (const Denomination &d : denominations)
        texts << CurFmtInt(StrToCur(stored.value(d.key)), 1);
    return texts;
}

bool CashCount::save() const
{
    QList<std::pair<QString, QString>> values;
    // Only the counts are stored; amounts and totals are worked out again by fromTexts.
    for (int i = 0; i < CashDenominations; ++i)
        values.append({denominations[i].key, CurToStr(counts[i], 0, 0)});
    return SaveSetupValues(SetupApplication, SetupSection, values);
}

QString cashText(Money value)
{
    return CurFmtInt(value, 1);
}

} // namespace zem
