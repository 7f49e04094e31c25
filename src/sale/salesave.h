#pragma once

#include <QString>
#include <QtGlobal>

// Saving a finished sale on both connections, the cash receipt of a stored slip, the
// recovery slip kept while a payment is under way, and the older-format closing copy.

// OnOffLineSel as the last PanSaleSave or PanMoneySave began.
inline qint32 giSaveOnOffLine = 0;

// Writes gPanChitCs / gPanGodsCs and, when its Money is not 0, gPanMoneyCs as giCashMode
// asks (0 sale, -1 return of gPanChitCsOrg, -2 payment of a recalled credit slip), with
// the older-format copy, and deletes the recovery slip, all in one transaction on each
// connection. True when both were committed. False when both were rolled back: the
// on-line flag changed under the write (the caller repeats) or the database refused a
// statement (LastErrMark "?").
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
// is the worst of all the journals.
SaveRecovery finishInterruptedSave();

// Where that journal is kept.
QString saleJournalPath();

// The sale in progress was just restored from the recovery slip (its mode as the slip
// keeps it). The recovery slip goes in the save's local commit, so a save journal left of a
// new sale with the same lines and total is this sale's: the sale takes its identity back,
// which it lost with the run, and its checkout finishes that save instead of writing it twice.
void adoptRecoveredSaleJournal(qint32 mode);

// The checkout of a new sale (mode 0), a return (-1) or a credit repayment (-2) whose own
// save was interrupted after its main commit (the journal stayed) settles that journal
// before the payment window asks any tender or approval. A return names its journal by the
// slip it returns, gPanChitCsOrg. stored: the save is stored, and the sale in progress holds
// its records as stored (gPanChitCs, gPanGodsCs, gPanMoneyCs); it is not to be paid again.
// False, with LastErrMark "?", when it cannot be settled now: the journal stays. True and
// not stored: there is nothing of it to finish.
[[nodiscard]] bool finishOwnSave(qint32 mode, bool &stored);

} // namespace zem
