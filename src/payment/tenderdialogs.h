#pragma once

#include <functional>

class QWidget;

namespace zem {

// How the payment window reaches the card, cash-receipt and cheque dialogs. Each hook
// takes its request from the request/reply block and returns true when the block holds
// an answer to take (giVanCardOk, giVanMoneyOk, giVanSupyoOk tell approved or not).
struct TenderDialogs
{
    std::function<bool(QWidget *parent)> card;
    std::function<bool(QWidget *parent)> money;
    std::function<bool(QWidget *parent)> supyo;
};

// The hooks in force. They start as waitWindowDialogs(); the program puts the tender
// dialogs' openers here, tests their own answers.
TenderDialogs &tenderDialogs();

// The request sent straight through the network's wait window and driver, with the
// steps the dialogs take around it (mode, instalments of a lump sum, approval taken).
TenderDialogs waitWindowDialogs();

} // namespace zem
