#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace zem {

// The coin dispenser's library as the pay-out drives it: open the dispenser's COM port,
// pay an amount of won (a multiple of 10 from 10 to 990), close. CoinOut answers 0 when
// paid, -1 when it wants to be called again and a positive value when coins ran short.
// An empty answer means the call itself failed: library missing, port not available.
class CoinDispenser
{
public:
    virtual ~CoinDispenser() = default;
    virtual std::optional<qint32> CoinOpen(qint32 portNo) = 0;
    virtual std::optional<qint32> CoinOut(qint32 won) = 0;
    virtual std::optional<qint32> CoinClose() = 0;
};

// No dispenser library on this PC: every call fails, so a pay-out ends in the port
// message and the cashier knows the coins were not paid.
class NoCoinDispenser : public CoinDispenser
{
public:
    std::optional<qint32> CoinOpen(qint32) override { return std::nullopt; }
    std::optional<qint32> CoinOut(qint32) override { return std::nullopt; }
    std::optional<qint32> CoinClose() override { return std::nullopt; }
};

// A dispenser of our own that answers as the device does, so that every pay-out step
// runs without one. Behaviours: Pays; Busy (answers -1 to the first busyAnswers calls
// after each open, then pays); Short (has no coins: answers the amount it could not pay).
class CoinDispenserStandIn : public CoinDispenser
{
public:
    enum Behaviour { Pays, Busy, Short };

    explicit CoinDispenserStandIn(Behaviour behaviour = Pays, qint32 busyAnswers = 2);

    std::optional<qint32> CoinOpen(qint32 portNo) override;
    std::optional<qint32> CoinOut(qint32 won) override;
    std::optional<qint32> CoinClose() override;

    Behaviour behaviour() const { return m_behaviour; }
    // What the dispenser was asked and did, for tests and the demo shop.
    QList<qint32> outCalls() const { return m_outCalls; }
    qint32 paidTotal() const { return m_paid; }
    qint32 openedPort() const { return m_port; }
    bool isOpen() const { return m_open; }

private:
    Behaviour m_behaviour;
    qint32 m_busyAnswers;
    qint32 m_busyLeft = 0;
    bool m_open = false;
    qint32 m_port = 0;
    qint32 m_paid = 0;
    QList<qint32> m_outCalls;
};

// The dispenser of this POS, made on first use from the per-POS setting
// gsSetCoinDevice: "" or "none" no dispenser; "standin" a stand-in that pays,
// "standin-busy", "standin-short". The stand-in is only ever chosen by name, so a till
// never reports change paid by a dispenser that is not there. An unknown value gives no
// dispenser as well, and coinDeviceSettingMessage() tells it at start-up.
CoinDispenser &coinDispenser();
// Replaces it (settings changed, tests); nullptr makes the next use read the setting again.
void setCoinDispenser(std::unique_ptr<CoinDispenser> dispenser);
std::unique_ptr<CoinDispenser> makeCoinDispenser(const QString &setting);
// The cashier's message for a device setting this program does not know, else empty.
QString coinDeviceSettingMessage();

} // namespace zem
