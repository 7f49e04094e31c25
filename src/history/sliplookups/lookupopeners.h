#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// The main window's side of the slip lookups: each opener sets the request, clears the
// answer, shows the window modally and returns the answer (also left in the answer
// variables of the run state, as the windows leave it).

// The openings of the sales-slip lookup, with giLookupMode and giPanHelpKind.
enum class PanHelpOpening {
    Reprint, // PgUp: mode 0, kind 0
    SlipLoad, // mode 4, kind 0
    Return, // mode 5, kind 1
    CashReceipt, // mode 6, kind 4
    CashReceiptCancel, // mode 6, kind 5
    CreditDeposit, // mode 7, kind 2
    ReceiptPoints, // mode 8, kind 3
    DeliveryPrint, // mode 9, kind 0
};

// A lookup's answer: the slip chosen (date empty and number 0: none).
struct SlipLookupAnswer
{
    QString date; // "yyyymmdd"
    qint32 chtNo = 0;
    qint32 posNo = 0; // held slips of the all-checkout list: that checkout, else 0
    qint32 flag = 0; // 1: handed back for printing
    QString issueDate; // sales slips: the date to print on the reprint, or empty
    qint32 copies = 0; // held and screen slips: copies to print
    bool deliveryWritten = false; // giPickOk: the delivery selection stored a delivery slip

    bool hasSlip() const { return !date.isEmpty() && chtNo != 0; }
};

SlipLookupAnswer openPanHelpFrm(QWidget *parent, PanHelpOpening opening);
SlipLookupAnswer openMnyHelpFrm(QWidget *parent);
// lookupMode: 0 from PgDn, 9 delivery print.
SlipLookupAnswer openWatHelpFrm(QWidget *parent, qint32 lookupMode);
// lookupMode: 4 slip load, 9 delivery print.
SlipLookupAnswer openPrtHelpFrm(QWidget *parent, qint32 lookupMode);
SlipLookupAnswer openBdlHelpFrm(QWidget *parent, qint32 lookupMode);
