/*
 * Stands in for the window, dialogs and sound output around the sale entry logic, so that a test
 * can run the logic and read back what it asked for. A test resets the globals with
 * resetEntryState(), hands a RecordingHost to the logic and compares the host's events in order.
 * Dialog answers are set on the host beforehand and go back through globals. SoundRecorder covers
 * sounds with a player installed for its own lifetime.
 */
#pragma once

#include "records/masterdb.h"

#include "entry/saleentry.h"

#include "foundation/numbers.h"
#include "foundation/shopsettings.h"
#include "foundation/utilities.h"
#include "sale/saleslots.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <map>
#include <memory>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace entrytest {

using zemtest::won;

// Records what the ringing-up logic asks of its window, and answers the dialogs.
class RecordingHost : public zem::EntryHost
{
public:
    QStringList events;
    // Writes into events, so events is declared first and outlives it.
    zemtest::CashierRecorder recorder {&events, QStringLiteral("message ")};
    qint32 repeatAnswer = 0;
    Money selectAnswer;

    void focusRefresh() override { events << QStringLiteral("refresh"); }
    void focusBox(qint32 box) override { events << QStringLiteral("box %1").arg(box); }
    // Characters the grid's cells show whole, by column; a column not named shows any.
    std::map<qint32, qsizetype> cellRoom;
    // A text exactly as long as the room still fits. Lengths are QString characters, so a Korean
    // syllable counts as one.
    bool cellShowsWhole(qint32 column, const QString &text) const override
    {
        const auto room = cellRoom.find(column);
        return room == cellRoom.end() || text.size() <= room->second;
    }
    void showGdsNew(
        const QString &title, const QString &shown, qint32 count, const QString &lookup) override
    {
        events << QStringLiteral("notice %1|%2|%3|%4").arg(title, shown).arg(count).arg(lookup);
    }
    void showKeyList() override { events << QStringLiteral("keylist"); }
    void showGdsSelect() override
    {
        // The answer goes back in gcGdsSelectKey, so a test sets selectAnswer before the logic
        // opens the dialog.
        events << QStringLiteral("select");
        gcGdsSelectKey = selectAnswer;
    }
    void showGdsRepeate() override
    {
        // Barcode and line come from globals, so the event shows what they held when the dialog
        // opened.
        events << QStringLiteral("repeat %1 / %2").arg(gsGdsNewBarcode).arg(giGdsRepLine);
        giGdsRepAns = repeatAnswer;
    }
    void cstSelect(Money key) override
    {
        events << QStringLiteral("customer ") + CurToStr(key, 0, 0);
    }
    void panCalcCheck() override { events << QStringLiteral("checkout"); }
    bool isActivated() override { return activated; }
    void finishActivation() override
    {
        ++activations;
        activated = true;
    }
    // Starts as true, so a test of the activation path sets it to false first; finishActivation()
    // turns it on again.
    bool activated = true;
    qint32 activations = 0;
    // The events of one kind ("notice", "customer", ...).
    QStringList only(const QString &kind) const
    {
        // A plain prefix match: "re" would find both "refresh" and "repeat" events.
        QStringList found;
        for (const QString &event : events) {
            if (event.startsWith(kind))
                found << event;
        }
        return found;
    }
};

class RecordingPlayer : public zem::SoundPlayer
{
public:
    explicit RecordingPlayer(QStringList *played)
        : m_played(played)
    {
    }
    void play(const QString &path) override { *m_played << QFileInfo(path).baseName(); }

private:
    // Not owned; the list must outlive the player.
    QStringList *m_played;
};

// Module state the ringing-up logic reads, set to a plain shop.
inline void resetEntryState()
{
    PanLineClear(0);
    gcPanHab = Money();
    gcPanSu = Money();
    giCurLine = 1;
    giCurBox = 1;
    gsJulBarcode1 = QStringLiteral("21");
    gsJulBarcode2 = QStringLiteral("22");
    // "XX" cannot equal two digits, which leaves 21 and 22 as the usable prefixes.
    gsJulBarcode3 = gsJulBarcode4 = gsJulBarcode5 = gsJulBarcode6 = QStringLiteral("XX");
    PosJulGumSize1 = 0;
    PosJulGumSize2 = 1;
    PosJulRound = 0;
    PosGdsDanga = 0;
    PosHabMove = 0;
    giSetGdsAddNot = 0;
    giSaleDayOn = 0;
    giSetTrsSel = 0;
    giSetTrsTps = 0;
    giTrsPrsNow = 0;
    ClearCstCode();
    ClearTrsCode();
    gcGdsSelectKey = Money();
}

// Sounds 12 and 34 as files in a wave folder of the test, heard by a recorder.
class SoundRecorder
{
public:
    SoundRecorder()
    {
        zem::setWaveFolder(m_home.path());
        for (qint32 number : {12, 34}) {
            QFile file(
                QDir(m_home.path()).filePath(zem::soundName(number) + QStringLiteral(".wav")));
            // Opening for writing is enough to create the file; it stays empty.
            file.open(QIODevice::WriteOnly);
        }
        zem::setSoundPlayer(std::make_unique<RecordingPlayer>(&played));
    }
    ~SoundRecorder()
    {
        // The player points to played, so it is removed before that list is destroyed.
        zem::setSoundPlayer(nullptr);
        zem::setWaveFolder(QString());
    }
    // Sound numbers heard, in order.
    QList<qint32> numbers() const
    {
        // Any other sound becomes 0, which keeps its place in the order.
        QList<qint32> result;
        for (const QString &name : played)
            result << (name == zem::soundName(12) ? 12 : name == zem::soundName(34) ? 34 : 0);
        return result;
    }
    QStringList played;

private:
    zemtest::TempHome m_home;
};

} // namespace entrytest
