#pragma once

#include <QString>
#include <QtGlobal>

// Saving a finished sale, the cash receipt of a stored slip, the recovery slip kept while a
// payment is under way, and the older-format closing copy.

// OnOffLineSel as the last PanSaleSave or PanMoneySave began.
inline qint32 giSaveOnOffLine = 0;

// The checkout's completion row ("계산완결") that PanSaleSave stores with the sale, in its own
// commit: the detail text (empty: "판매금액:" and the total) and whether it carries the sale's
// snapshot.
struct SaveCompletionRow
{
    QString detail;
    bool snapshot = true;
};

// Writes gPanChitCs / gPanGodsCs and, when its Money is not 0, gPanMoneyCs as giCashMode
// asks (0 sale, -1 return of gPanChitCsOrg, -2 payment of a recalled credit slip), with
// the older-format copy and the completion row, keeps the receipt owed (store/owedreceipts.h)
// and deletes the recovery slip and the held copy of the payment (zem::paymentHeldCopy). The
// local database commits first, with what the main database still has to receive; on-line
// the main database takes its copy in the same attempt, else the send delivers it later. True
// when the local database holds the sale. False when nothing of it was stored: the on-line
// flag changed under the write (the caller repeats) or the local database refused
// (LastErrMark "?").
[[nodiscard]] bool PanSaleSave(const SaveCompletionRow &completion);
[[nodiscard]] bool PanSaleSave();

// The cash receipt (or its cancellation) in gPanMoneyCs for the stored slip loaded in
// gPanChitCs; the arguments are not used. True / false as PanSaleSave.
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
