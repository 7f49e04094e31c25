#pragma once

// The journal of a write across both databases. Two databases cannot commit as one: the
// main one commits first, and when the local commit then fails (or the program stops
// there) the journal, kept beside the local database, tells what the local side still has
// to write. It is written whole or not at all, only the owner may read it, and it is
// removed once both sides hold the write.

#include "foundation/connections.h"
#include "records/recordsql.h"
#include "sale/salesave.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>

#include <functional>
#include <type_traits>
#include <variant>

namespace zem {

class WriteJournal
{
public:
    // Kept under the local database's file name followed by suffix (".salesave").
    explicit constexpr WriteJournal(const char *suffix)
        : m_suffix(suffix)
    {
    }
    QString path() const;
    [[nodiscard]] bool exists() const;
    // Replaces the journal at once (a complete file renamed over it), synced to the disk.
    [[nodiscard]] bool write(const QByteArray &bytes) const;
    [[nodiscard]] bool read(QByteArray &bytes) const;
    // False when the journal is still there.
    [[nodiscard]] bool remove() const;

private:
    const char *m_suffix;
};

// Syncs the folder of path, so a rename there outlives a power loss.
bool syncFolder(const QString &path);

// Removes the journal at path; false when it is still there.
[[nodiscard]] bool removeJournalFile(const QString &path);

// A journal that cannot be read (cut short, or of a format this program does not know)
// may stand for a write the main database holds alone: it is never deleted, but renamed
// beside itself ("<path>.unread", then "-2", ...) out of the way of later writes, and the
// cashier and the log are told. False when it could not be moved.
[[nodiscard]] bool keepUnreadJournal(const QString &path);

enum class JournaledCommit {
    Committed, // both sides committed; the journal is gone
    OnLineChanged, // the on-line flag changed under the write: both rolled back, no journal
    Failed, // refused, or the journal could not be removed: the journal (when one was
            // written) says whether main committed
};

// Keeps bytes as the journal (not when empty, nor off-line where one transaction covers
// both), runs beforeCheck (tests), then commits both, main first, when OnOffLineSel still
// equals onLine.
[[nodiscard]] JournaledCommit commitJournaled(BothTransaction &both, qint32 onLine,
    const WriteJournal &journal, const QByteArray &bytes,
    const std::function<void()> &beforeCheck = {});

// Where a journal's write stands on each side.
struct JournalFound
{
    bool local = false;
    bool main = false;
};

// Settles a journal left between the two commits. Off-line it waits (Pending): nothing
// tells whether the main side committed. One that read cannot take is kept aside
// (keepUnreadJournal: Unreadable). Otherwise find tells where its write stands, and when
// only the main side holds it, writeLocal writes the local side in a transaction of its
// own (localWritten). The journal goes once the write stands whole or nowhere; Failed
// while it cannot be removed.
[[nodiscard]] SaveRecovery settleWriteJournal(const WriteJournal &journal,
    const std::function<bool(const QByteArray &)> &read,
    const std::function<bool(JournalFound &)> &find, const std::function<bool()> &writeLocal,
    bool *localWritten = nullptr);

// The first column of the statement's first row as a number (a count): false when refused.
[[nodiscard]] bool readNumber(
    const QSqlDatabase &db, const QString &statement, const QVariantList &values, qint32 &number);

// Every field of a record with its own type, texts as they are kept (card numbers masked).
template<class Record> void writeJournalRecord(QDataStream &out, const Record &record)
{
    for (const RecordField<Record> &field : recordLayout<Record>().fields) {
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, QString>)
                    out << keptFieldText(field.name, record.*member);
                else if constexpr (std::is_same_v<Value, qint32>)
                    out << record.*member;
                else
                    out << (record.*member).raw();
            },
            field.member);
    }
}

template<class Record> void readJournalRecord(QDataStream &in, Record &record)
{
    for (const RecordField<Record> &field : recordLayout<Record>().fields) {
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, QString> || std::is_same_v<Value, qint32>) {
                    in >> record.*member;
                } else {
                    qint64 raw = 0;
                    in >> raw;
                    record.*member = Money::fromRaw(raw);
                }
            },
            field.member);
    }
}

} // namespace zem
