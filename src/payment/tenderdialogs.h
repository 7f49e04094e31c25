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

// The hooks in force: the tender dialogs (dialogWindows()) unless a test put its own.
TenderDialogs &tenderDialogs();

// CardFrm, MoneyFrm and SupyoFrm.
TenderDialogs dialogWindows();

} // namespace zem
