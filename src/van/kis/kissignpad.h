#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace zem {

// The customer-facing sign pad on a serial port, addressed by the members its control
// offers: operations 4 (port number), 5 (line speed), 6 (start a signature: card and
// trade identifiers), 9 (save the signature: card and trade identifiers, file name),
// 11 (start number entry); property 1 (the number typed). Its notifications end the
// signature, report an error or end the number entry.
class KisSignPad : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void invoke(int id, const QVariantList &arguments = {}) = 0;
    virtual QVariant value(int id) const = 0;

signals:
    void signDone();
    void padError();
    void inputDone();
};

inline constexpr qint32 KisPadSpeed = 57600;
// The file the pad saves a signature into, inside the home folder.
inline const QString KisSignFile = QStringLiteral("sign.bmp");

// How the stand-in pad answers: "sign" (default; signs, and number entry gives
// gsSetSignPadStandInNo), "error" (pad error) or "silent" (never answers), after
// giSetVanStandInDelay milliseconds.
inline QString gsSetSignPadStandIn = QStringLiteral("sign");
inline QString gsSetSignPadStandInNo = QStringLiteral("0101234567");

// The pad in use. No driver of a real pad exists on this platform: the stand-in answers
// as gsSetSignPadStandIn says. Tests may put a pad of their own in its place.
inline std::function<std::unique_ptr<KisSignPad>()> kisSignPadFactory;
std::unique_ptr<KisSignPad> makeKisSignPad();

// Our stand-in pad. It writes a small image for a saved signature (mode 0600) and keeps
// the calls made to it, so that tests can see what the pad was told.
class StandInSignPad : public KisSignPad
{
    Q_OBJECT

public:
    struct Call
    {
        int id;
        QVariantList arguments;
    };

    StandInSignPad();
    void invoke(int id, const QVariantList &arguments = {}) override;
    QVariant value(int id) const override;

    // The calls made to the stand-in pads since the last clear.
    static QList<Call> &calls();

private:
    void answer();

    QTimer m_timer;
    QString m_behaviour;
    QString m_typed;
    bool m_input = false;
};

// The card identifier (20 characters) and trade identifier (46) the pad keeps with a
// signature, from the block (card number, terminal identifier) and the sale in progress
// (POS number, slip number, business date, card amount), as taken when the card wait
// begins.
QString PadCardId();
QString PadTradeId();
// The identifiers from given parts, for a driver that took them earlier.
QString padTradeIdOf(const QString &terminalId, qint32 posNo, qint32 slipNo,
    const QString &businessDay, const QString &absoluteAmount);
// "* 사인패드 오류 발생 [3] !"
QString PadErrorText(qint32 portNo);

// The signature step of a card request, for any driver that takes its signature on this
// pad: port and speed, start, then a wait for the pad's notification, bounded by
// giSetVanWait. PadState: 0 while the pad works, 1 signature saved to sign.bmp, 2 pad
// error (shown to the cashier), 3 no answer in time.
class KisSignCapture : public QObject
{
    Q_OBJECT

public:
    explicit KisSignCapture(QObject *parent = nullptr);
    ~KisSignCapture() override;

    void start(const QString &cardId, const QString &tradeId);
    void abort();
    qint32 PadState() const { return m_state; }

    void PadSignDone();
    void PadError();

signals:
    void finished(qint32 padState);

private:
    void end(qint32 state);

    std::unique_ptr<KisSignPad> m_pad;
    QTimer m_deadline;
    QString m_cardId;
    QString m_tradeId;
    qint32 m_state = 0;
    bool m_waiting = false;
};

// The number entry of the customer-information window (VanSignFrm) below its window:
// the window forwards its load, activation and exit, and closes on closeRequested().
// giVanSignResult ends 1 with giSetVanSignNo when the customer finished; a cancel or the
// pad's silence past giSetVanWait leave it 0.
class VanSignEntry : public QObject
{
    Q_OBJECT

public:
    explicit VanSignEntry(QObject *parent = nullptr);
    ~VanSignEntry() override;

    void Form_Load();
    void Form_Activate();
    void PadStartInput();
    void PadInputDone();
    void CloseWait();
    // True when the entry ended because the pad stayed silent too long.
    bool timedOut() const { return m_timedOut; }

signals:
    void closeRequested();

private:
    std::unique_ptr<KisSignPad> m_pad;
    QTimer m_deadline;
    QString m_firstActivation;
    bool m_waiting = false;
    bool m_timedOut = false;
};

// Removes a signature image of the home folder (after use, or a stale one).
void removeSignImage();

} // namespace zem
