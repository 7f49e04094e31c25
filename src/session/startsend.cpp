#include "session/startsend.h"

#include "foundation/connections.h"
#include "foundation/sqlrun.h"
#include "records/sentrecord.h"
#include "schema/createtables.h"

#include <QStringList>

namespace zem {

namespace {

// The kinds of what waits, as the log names them: the older-format families, then the
// rewrites of stored slips.
const char *kindName(const char *table)
{
    static const struct
    {
        const char *table;
        const char *name;
    } names[] = {{"PanChit", "slips"}, {"PanMoney", "money slips"},
        {"DlvChit", "delivery slips"}, {"PosLogs", "actions"}, {"TemData", "closings"}};
    for (const auto &kind : names) {
        if (qstrcmp(kind.table, table) == 0)
            return kind.name;
    }
    return table;
}

// Whether the local database has the table yet: the first start makes them after this.
bool localHas(const QStringList &tables, const char *table)
{
    return tables.contains(QLatin1String(table), Qt::CaseInsensitive);
}

// Rows waiting per kind; -1 for a kind that could not be read. A table not made yet holds
// nothing.
QList<qint64> waitingCounts()
{
    const QStringList tables = PosCn.tables();
    QStringList counts;
    for (const WaitingTable &table : waitingTables()) {
        counts << (localHas(tables, table.name)
                ? QStringLiteral("( Select Count(*) From %1 Where %2 )")
                      .arg(QLatin1String(table.name), QLatin1String(table.unsent))
                : QStringLiteral("0"));
    }
    counts << (localHas(tables, "PctWaitCs") ? QStringLiteral("( Select Count(*) From PctWaitCs )")
                                             : QStringLiteral("0"));
    QList<qint64> result(counts.size(), -1);
    SqlRead read;
    if (read.run(PosCn, QStringLiteral(" Select ") + counts.join(u',')) && read.query().next()) {
        for (qsizetype kind = 0; kind < counts.size(); ++kind)
            result[kind] = read.query().value(int(kind)).toLongLong();
    }
    return result;
}

} // namespace

StartSendReport::StartSendReport()
    : m_before(waitingCounts())
{
    // The slips come first (waitingTables()); none waiting, none to follow.
    if (m_before.value(0) <= 0)
        return;
    SqlRead read;
    if (!read.run(PosCn,
            QStringLiteral(" Select PctYear, PctMon, PctDay, PctChtNo From PanChit Where ")
                + waitingTest("PanChit")))
        return;
    while (read.query().next()) {
        const QSqlQuery &row = read.query();
        m_slips.append({row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt(),
            row.value(3).toInt()});
    }
}

void StartSendReport::log() const
{
    qint64 waited = 0;
    for (const qint64 count : m_before)
        waited += qMax<qint64>(0, count);
    if (waited == 0)
        return;
    const QList<qint64> after = waitingCounts();
    // Sent under another number than the till's own: the main database had it taken.
    qint64 renumbered = 0;
    for (const SlipKey &slip : m_slips) {
        SlipIdentity identity;
        if (readSlipIdentity(slip.year, slip.month, slip.day, slip.number, identity)
            && identity.mainNo > 0 && identity.mainNo != slip.number)
            ++renumbered;
    }
    QStringList kinds;
    const QList<WaitingTable> &tables = waitingTables();
    for (qsizetype kind = 0; kind < m_before.size(); ++kind) {
        if (m_before[kind] <= 0)
            continue;
        const bool rewrites = kind >= tables.size();
        QString text = QLatin1String(rewrites ? "rewrites" : kindName(tables[kind].name));
        if (after[kind] < 0) {
            kinds << text + QStringLiteral(" %1 waited, unknown since").arg(m_before[kind]);
            continue;
        }
        text += QStringLiteral(" %1 sent").arg(qMax<qint64>(0, m_before[kind] - after[kind]));
        if (!rewrites && qstrcmp(tables[kind].name, "PanChit") == 0)
            text += QStringLiteral(", %1 renumbered").arg(renumbered);
        kinds << text + QStringLiteral(", %1 held").arg(after[kind]);
    }
    // Set aside: the main database refuses them for good (the cashier is told which).
    SqlRead aside;
    if (localHas(PosCn.tables(), "AsideCs")
        && aside.run(PosCn, QStringLiteral(" Select Count(*) From AsideCs "))
        && aside.query().next() && aside.query().value(0).toLongLong() > 0)
        kinds << QStringLiteral("%1 set aside").arg(aside.query().value(0).toLongLong());
    qInfo("start send: %s", qUtf8Printable(kinds.join(QStringLiteral("; "))));
}

} // namespace zem
