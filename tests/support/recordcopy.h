#pragma once

// Checks of a record copied field by field into another: the source has every field set to
// a value of its own, so a field missed, or taken from the wrong field, shows.

#include "records/recordfields.h"

#include <QStringList>

#include <initializer_list>
#include <string>
#include <utility>

namespace zemtest {

// Every field of a record holding a value of its own: numbered from first on, in the order
// of its layout, as a number, an amount or a text.
template<class Record> Record distinctRecord(int first)
{
    Record record;
    int value = first;
    for (const zem::RecordField<Record> &field : zem::recordLayout<Record>().fields) {
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, QString>)
                    record.*member = QStringLiteral("t%1").arg(value);
                else if constexpr (std::is_same_v<Value, qint32>)
                    record.*member = value;
                else
                    record.*member = Money::fromInt(value);
            },
            field.member);
        ++value;
    }
    return record;
}

// A field's value as text, whatever its type.
template<class Record> QString fieldText(const Record &record, const char *word)
{
    const zem::RecordField<Record> *field = zem::recordLayout<Record>().field(QLatin1String(word));
    if (!field)
        return QStringLiteral("<no field %1>").arg(QLatin1String(word));
    return std::visit(
        [&](auto member) {
            using Value = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<Value, QString>)
                return record.*member;
            else if constexpr (std::is_same_v<Value, qint32>)
                return QString::number(record.*member);
            else
                return QString::number((record.*member).raw());
        },
        field->member);
}

// (source field, copy's field) pairs that a copy takes over as they stand.
using CopiedWords = std::initializer_list<std::pair<const char *, const char *>>;

// The copy's fields that differ from what they should hold, as "field: held, wanted ..." (empty
// when none): each copied field the source's value; with othersEmpty every other field of the
// copy its empty value too, as a default record has it.
template<class Source, class Target>
std::string wrongCopies(
    const Source &source, const Target &copy, CopiedWords copied, bool othersEmpty)
{
    QStringList wrong;
    const Target empty {};
    for (const zem::RecordField<Target> &field : zem::recordLayout<Target>().fields) {
        const char *from = nullptr;
        for (const auto &[sourceWord, copyWord] : copied) {
            if (qstrcmp(copyWord, field.name) == 0)
                from = sourceWord;
        }
        if (!from && !othersEmpty)
            continue;
        const QString wanted = from ? fieldText(source, from) : fieldText(empty, field.name);
        const QString held = fieldText(copy, field.name);
        if (held != wanted)
            wrong
                << QStringLiteral("%1: %2, wanted %3").arg(QLatin1String(field.name), held, wanted);
    }
    return wrong.join(QLatin1String("; ")).toStdString();
}

} // namespace zemtest
