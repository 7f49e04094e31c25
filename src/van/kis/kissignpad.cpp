#include "van/kis/kissignpad.h"

#include "foundation/cardnetworks.h"
#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "store/sliprecords.h"
#include "van/common/vandriver.h"
#include "van/common/vantranrec.h"

#include <QFile>

namespace {

// Fillers of the pad's identifiers: zeros, then four digits of our own.
const QString CardIdFiller = QStringLiteral("00000000000000000001");
const QString TerminalFiller = QStringLiteral("0000000000000001");

// A 1x1 white bitmap: what the stand-in pad saves for a signature.
QByteArray tinyBitmap()
{
    static const unsigned char bytes[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0,
        0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13,
        0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

bool writeSignImage(const QString &name)
{
    // The pad is given a bare file name; anything else stays out of our folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return false;
    const QString path = zem::homeFilePath(name);
    if (!zem::createPrivateFile(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(tinyBitmap()) == tinyBitmap().size();
}

void padStart(zem::KisSignPad &pad)
{
    pad.invoke(4, {QVariant::fromValue(qint16(giSetSignPortNo))});
    pad.invoke(5, {QVariant::fromValue(qint32(zem::KisPadSpeed))});
}

} // namespace

std::unique_ptr<zem::KisSignPad> zem::makeKisSignPad()
{
    if (kisSignPadFactory)
        return kisSignPadFactory();
    return std::make_unique<StandInSignPad>();
}

// The behaviour is read once, so a changed setting takes effect with the next pad made.
zem::StandInSignPad::StandInSignPad()
    : m_behaviour(gsSetSignPadStandIn.toLower())
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &StandInSignPad::answer);
}

QList<zem::StandInSignPad::Call> &zem::StandInSignPad::calls()
{
    static QList<Call> list;
    return list;
}

void zem::StandInSignPad::invoke(int id, const QVariantList &arguments)
{
    calls().append({id, arguments});
    switch (id) {
    case 6:
    case 11:
        m_input = id == 11;
        m_typed.clear();
        // The timer makes the answer come from the event loop after invoke() has returned, even
        // with a delay of 0. A silent pad starts none, which leaves the wait to the caller's
        // deadline.
        if (m_behaviour != QLatin1String("silent"))
            m_timer.start(qMax(0, giSetVanStandInDelay));
        break;
    case 9:
        // With fewer than three arguments value(2) is an invalid QVariant, whose empty text
        // writeSignImage() refuses.
        writeSignImage(arguments.value(2).toString());
        break;
    default:
        break;
    }
}

QVariant zem::StandInSignPad::value(int id) const
{
    return id == 1 ? QVariant(m_typed) : QVariant();
}

void zem::StandInSignPad::answer()
{
    if (m_behaviour == QLatin1String("error")) {
        emit padError();
        return;
    }
    if (m_input) {
        // The pad hands the number over padded, as typed into a fixed field.
        m_typed = u' ' + gsSetSignPadStandInNo + u' ';
        emit inputDone();
    } else {
        emit signDone();
    }
}

QString zem::PadCardId()
{
    // A 16-digit number is filled up with four zeros; an empty one leaves the filler alone.
    return StrLeft(giSetVanCardNo + CardIdFiller, 20);
}

// Joins fields of fixed width: 16 for the terminal, 12 for the trade, 6 for the day and 12 for the
// amount. Slip -42 becomes 000042, day 20250131 becomes 250131 and amount 11000 becomes
// 000000011000. A slip number of more than six digits keeps its last six.
QString zem::padTradeIdOf(const QString &terminalId, qint32 posNo, qint32 slipNo,
    const QString &businessDay, const QString &absoluteAmount)
{
    const QString terminal = StrLeft(terminalId + TerminalFiller, 16);
    const QString slip = StrRight(QStringLiteral("000000") + LngToStr(qAbs(slipNo), 0, 0), 6);
    const QString trade = StrLeft(LngFmt3(posNo, 0) + slip + QStringLiteral("000000000000"), 12);
    const QString day = StrRight(businessDay, 6);
    const QString amount = StrRight(QStringLiteral("000000000000") + absoluteAmount, 12);
    return terminal + trade + day + amount;
}

QString zem::PadTradeId()
{
    return padTradeIdOf(giSetVanCardDanID, giSetPosNo, gPanChitCs.ChtNo, gsPanDay,
        CurToStr(CurAbs(giSetVanCardHab), 0, 0));
}

QString zem::PadErrorText(qint32 portNo)
{
    return QStringLiteral("* 사인패드 오류 발생 [") + QString::number(portNo)
        + QStringLiteral("] !");
}

void zem::removeSignImage()
{
    QFile::remove(homeFilePath(KisSignFile));
}

// ---- signature capture ----------------------------------------------------------------

zem::KisSignCapture::KisSignCapture(QObject *parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    // The pad stayed silent for the whole wait: state 3, beside 1 for a signature and 2 for a pad
    // error.
    connect(&m_deadline, &QTimer::timeout, this, [this] { end(3); });
}

zem::KisSignCapture::~KisSignCapture() = default;

void zem::KisSignCapture::start(const QString &cardId, const QString &tradeId)
{
    // A capture still running is dropped without finished(), so its pad cannot answer for the new
    // one.
    abort();
    m_cardId = cardId;
    m_tradeId = tradeId;
    // A signature left from an earlier customer must never go with this one.
    removeSignImage();
    m_pad = makeKisSignPad();
    connect(m_pad.get(), &KisSignPad::signDone, this, &KisSignCapture::PadSignDone);
    connect(m_pad.get(), &KisSignPad::padError, this, &KisSignCapture::PadError);
    m_state = 0;
    // Flag and deadline are set before the pad is spoken to: a signal raised from inside invoke()
    // would be ignored without the flag, and a pad that never answers still ends the wait.
    m_waiting = true;
    m_deadline.start(vanWaitMs());
    padStart(*m_pad);
    m_pad->invoke(6, {m_cardId, m_tradeId});
}

void zem::KisSignCapture::abort()
{
    m_deadline.stop();
    m_waiting = false;
    if (m_pad) {
        m_pad->disconnect(this);
        m_pad.release()->deleteLater();
    }
}

void zem::KisSignCapture::PadSignDone()
{
    if (!m_waiting)
        return;
    // The image must be saved before end(), which lets the pad go and whose finished(1) leads the
    // driver to name this file in its request.
    m_pad->invoke(9, {m_cardId, m_tradeId, KisSignFile});
    end(1);
}

void zem::KisSignCapture::PadError()
{
    if (!m_waiting)
        return;
    // The wait is closed before the notice is posted, so neither the deadline nor another pad
    // signal can end it a second time.
    m_deadline.stop();
    m_waiting = false;
    // Told from inside the card wait, which the box must not hold up.
    CashierNotifier::post(
        {.text = PadErrorText(giSetSignPortNo), .title = QStringLiteral("확인"), .later = true});
    end(2);
}

void zem::KisSignCapture::end(qint32 state)
{
    m_state = state;
    m_waiting = false;
    m_deadline.stop();
    if (m_pad) {
        m_pad->disconnect(this);
        m_pad.release()->deleteLater();
    }
    // Comes last, because the receiver may dispose of this capture. The pad was released with
    // deleteLater(), as end() can run inside the pad's own signal.
    emit finished(state);
}

// ---- number entry ---------------------------------------------------------------------

zem::VanSignEntry::VanSignEntry(QObject *parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        CloseWait();
    });
}

zem::VanSignEntry::~VanSignEntry() = default;

// Result 0 and an empty number are what remains when the wait closes without an entry; only
// PadInputDone() changes them.
void zem::VanSignEntry::Form_Load()
{
    m_firstActivation = QStringLiteral("0");
    giVanSignResult = 0;
    giSetVanSignNo.clear();
    m_timedOut = false;
}

void zem::VanSignEntry::Form_Activate()
{
    // Activation can happen repeatedly while the entry is open; only the first one after
    // Form_Load() starts the pad.
    if (StrToLng(m_firstActivation) != 0)
        return;
    m_firstActivation = QStringLiteral("1");
    PadStartInput();
}

void zem::VanSignEntry::PadStartInput()
{
    // Without a signature network, or with the pad switched off, no deadline runs either, so this
    // wait does not close by itself.
    if (!zem::cardNetwork().signature || SelectSignOnOff != 0)
        return;
    m_pad = makeKisSignPad();
    connect(m_pad.get(), &KisSignPad::inputDone, this, &VanSignEntry::PadInputDone);
    m_waiting = true;
    m_deadline.start(vanWaitMs());
    padStart(*m_pad);
    m_pad->invoke(11);
}

void zem::VanSignEntry::PadInputDone()
{
    if (!m_waiting || !m_pad)
        return;
    // Read before CloseWait() gives up the pad. The trim removes the field's padding: " 0123 "
    // becomes "0123".
    giSetVanSignNo = StrTrim(m_pad->value(1).toString());
    giVanSignResult = 1;
    CloseWait();
}

void zem::VanSignEntry::CloseWait()
{
    m_deadline.stop();
    m_waiting = false;
    if (m_pad) {
        m_pad->disconnect(this);
        m_pad.release()->deleteLater();
    }
    emit closeRequested();
}
