/*
 * Turns the fields of a record into what an INSERT needs: the statement's text with its marks, and
 * parameters that keep money exact. Card-number fields are recognised by their name alone, and
 * their text is masked on its way out.
 */
#include "recordsql.h"

#include "foundation/cardnumber.h"

#include <QByteArrayView>

QVariant zem::moneyParameter(Money value)
{
    const qint64 raw = value.raw();
    if (raw % Money::Scale == 0)
        return QVariant(qlonglong(raw / Money::Scale));
    // Exact decimal text; a double could not carry every four-decimal value.
    const quint64 magnitude = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    // With a scale of 10000, raw -12500 becomes "-1.2500". The unsigned magnitude also holds the
    // smallest qint64, whose signed negation would overflow.
    return QVariant(QString::asprintf(
        "%s%llu.%04llu", raw < 0 ? "-" : "", magnitude / Money::Scale, magnitude % Money::Scale));
}

QVariant zem::textParameter(const QString &value)
{
    // Qt binds a null QString as SQL NULL, so it is swapped for an empty one that is not null.
    return QVariant(value.isNull() ? QString::fromLatin1("") : value);
}

QString zem::insertText(const QString &table, const QStringList &columns, qsizetype rows)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    const QString group = QLatin1String("( ") + marks.join(QLatin1String(", ")) + QLatin1String(" )");
    QStringList groups;
    groups.fill(group, rows);
    return QLatin1String(" Insert  into ") + table + QLatin1String(" ( ")
        + columns.join(QLatin1String(", ")) + QLatin1String(" ) Values  ")
        + groups.join(QLatin1String(", ")) + QLatin1String(" ");
}

bool zem::isCardNumberField(const char *word)
{
    // One trailing digit is dropped: CardNo2 matches, while CardNo12 leaves CardNo1 and does not.
    QByteArrayView name(word);
    if (!name.isEmpty() && name.back() >= '1' && name.back() <= '9')
        name.chop(1);
    return name.endsWith("CardNo");
}

QString zem::keptFieldText(const char *word, const QString &text)
{
    return isCardNumberField(word) ? maskCardNumber(text) : text;
}
