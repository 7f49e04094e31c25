#pragma once

#include "van/common/vandriver.h"
#include "van/nice/nicelink.h"
#include "van/nice/nicemessages.h"

#include <QString>

namespace zem {

// What a finished library call means for the request of a kind, written into the
// request/reply block: the result, the three reply lines and, on approval, the reply
// fields. The library's own failures become the lines "R(-1)" or "R(0)"; a call that
// could not be made "Err" and its reason (result unchanged); a reply without its packet
// "E"; a refusal its code and message. An approval whose reply is shorter than its layout
// or not in the Korean code page is a decline, logged for a cancel by hand.
// Each says how the request ended: answered only for an approval or a refusal read; a call
// not made was not sent; every other end of a call made went out with no answer read.
VanAskEnd NiceCardTake(const NiceCall &call); // card, Kakao Pay or Zero Pay by giSetVanKaKaoZero
VanAskEnd NiceMoneyTake(const NiceCall &call);
VanAskEnd NiceSupyoTake(const NiceCall &call);
// The pad number from the text NiceInputSno returns: its digit count at bytes 6-7 and the
// digits from byte 8, when the text begins with "#".
void NicePadTake(const QString &returned);

// The request text of a kind, from the block; empty for a card request of an unknown
// barcode kind. A Kakao Pay or Zero Pay barcode "#" (the terminal reads it) is emptied.
QString niceRequestText(VanKind kind, const NiceStamp &stamp);

// The NICE terminal behind the one approval interface: card, Kakao Pay, Zero Pay, cash
// receipt, cheque and the number keyed on the terminal's pad.
class NiceDriver : public VanDriver
{
    Q_OBJECT

public:
    bool serves(VanKind) const override { return true; }
    void start(VanKind kind) override;
    void abort() override;

private:
    void answered(const NiceCall &call);
    void finishLater();

    NiceExchange m_exchange;
    VanKind m_kind = VanKind::Card;
};

} // namespace zem
