#pragma once

#include "van/common/vandriver.h"

#include <QTimer>

namespace zem {

// An agent of our own for a network whose driver does not exist yet, so that every
// payment path runs: it approves (with a masked card number), declines with a code and
// message, or never answers, after giSetVanStandInDelay milliseconds.
class StandInDriver : public VanDriver
{
    Q_OBJECT

public:
    enum Behaviour { Approve, Decline, Silent };

    explicit StandInDriver(Behaviour behaviour = Approve);
    // gsSetVanStandIn: "decline", "timeout" (never answers), anything else approves.
    static Behaviour behaviourFromSetting();

    void start(VanKind kind) override;
    void abort() override;

    // What an approval carries; fixed so that tests and the demo shop can recognise it.
    static QString approvedCardNumber() { return QStringLiteral("949094******1234"); }
    static QString declineCode() { return QStringLiteral("8001"); }

private:
    void answer();

    Behaviour m_behaviour;
    VanKind m_kind = VanKind::Card;
    QTimer m_timer;
};

} // namespace zem
