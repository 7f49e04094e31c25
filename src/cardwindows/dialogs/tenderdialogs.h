#pragma once

class QWidget;

// The openers of the tender dialogs. The request stands in the request/reply block
// (VanTranRec) before the call; each dialog runs afresh and modally. True when the block
// holds an answer to take: a card approval or cancel (giVanCardOk), a cash receipt
// (giVanMoneyOk), a cheque found valid by the last inquiry (giVanSupyoOk).
bool openCardFrm(QWidget *parent);
bool openMoneyFrm(QWidget *parent);
bool openSupyoFrm(QWidget *parent);
