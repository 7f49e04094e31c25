#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Saving a finished sale on both connections, the cash receipt of a stored slip, the
// recovery slip kept while a payment is under way, and the older-format closing copy.

// OnOffLineSel as the last PanSaleSave or PanMoneySave began.
inline qint32 giSaveOnOffLine = 0;

// Writes gPanChitCs / gPanGodsCs and, when its Money is not 0, gPanMoneyCs as giCashMode
// asks (0 sale, -1 return of gPanChitCsOrg, -2 payment of a recalled credit slip), with
// the older-format copy, and deletes the recovery slip, all in one transaction on each
// connection. True when the main database holds the sale: both were committed, or the main
// commit went through (or was cut off and cannot be asked, when the till goes off-line and
// keeps it as an off-line save) and the local side follows through its journal, the
// cashier told when that has to wait. False when nothing of it was stored: the on-line
// flag changed under the write (the caller repeats) or the database refused
// (LastErrMark "?").
[[nodiscard]] bool PanSaleSave();

// The cash receipt (or its cancellation) in gPanMoneyCs for the stored slip loaded in
// gPanChitCs; the arguments are not used. True / false as PanSaleSave, and covered by the
// same journal between its two commits.
[[nodiscard]] bool PanMoneySave(const QString &date, qint32 chtNo);

// Mode 1: the sale in progress becomes the recovery slip (slip 0 of date 0), with the
// payment mode and card blocks a (first) and b (second) approved; any other mode only
// deletes it. False, with the old recovery slip kept, when the database refused.
[[nodiscard]] bool ZeroChitSave(qint32 mode, qint32 a, qint32 b);

// The older-format copy of the closing in gTemDataCs, numbered on the main connection;
// runs inside the closing's own transactions.
[[nodiscard]] bool TerminateDepositSave();

// Fits Tax, NTax and ZTax of gPanMoneyCs to its Money (the remainder on Tax), with Gum and
// Buga from Tax; a split that already adds up is left as it is.
void PanMoneyTaxFit();
// The older-format PanMoney row of gPanMoneyCs on the main connection.
[[nodiscard]] bool PanOldMoneySave();

namespace zem {

enum class SaveRecovery {
    None, // no save was interrupted
    Finished, // the sale reached the main database and is now stored locally too
    Dropped, // the sale never reached the main database: nothing of it is stored
    Pending, // off-line: stored locally under its own numbers, its journal kept until the
             // main database can be asked
    Failed, // the database refused, or the journal could not be removed: it stays for
            // the next attempt
    Unreadable, // the journal could not be read (cut short, or another format): kept
                // aside beside it, the cashier and the log told; its sale may stand on the
                // main database only
};

// A sale save or cash receipt interrupted between the commit on the main database and the
// one on the local database (a crash, a failed local commit) left its journal beside the
// local database. Finishes it locally when the main database has it, else drops the
// journal; off-line, keeps the sale locally as an off-line save does (its older-format rows
// wait for the transfer, which sends no second copy of one the main database has). Run at
// start-up before the recovery slip is looked at; PanSaleSave and PanMoneySave run it too.
// The journal of an earlier sale that cannot be settled yet does not stop a later save: it
// is kept aside, under numbers no later sale takes, and settled when it can be. The outcome
// is the worst of all the journals; last, when given, takes that of the last save's
// journal, which owns the recovery slip: while it is Failed the slip is that stored sale's,
// not a payment to resume.
SaveRecovery finishInterruptedSave(SaveRecovery *last = nullptr);

// Where that journal is kept.
QString saleJournalPath();

// The card requests whose answers the journals still left store: not unanswered ones.
QList<qint32> saleJournalAsks();

// The cashier's line when a save stood on the main database but the local one refused its
// copy, which its journal writes later; and the start's line when it still cannot. Both
// name the local database's cause.
QString localCopyLaterText();
QString localCopyNotWrittenText();

} // namespace zem
