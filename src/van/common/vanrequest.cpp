#include "van/common/vanrequest.h"

#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/customerdisplay.h"
#include "van/common/mailbox.h"
#include "van/common/vantranrec.h"

namespace {

constexpr int PollMs = 300;

Money *taxPart(zem::VanKind kind)
{
    if (kind == zem::VanKind::Card)
        return &giSetVanCardBuga;
    if (kind == zem::VanKind::Money)
        return &giSetVanMoneyBuga;
    return nullptr;
}

Money requestAmount(zem::VanKind kind)
{
    if (kind == zem::VanKind::Card)
        return giSetVanCardHab;
    if (kind == zem::VanKind::Money)
        return giSetVanMoneyHab;
    return {};
}

} // namespace

zem::VanRequest::VanRequest(VanKind kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
{
    m_poll.setInterval(PollMs);
    m_deadline.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, &VanRequest::pollHelper);
    connect(&m_deadline, &QTimer::timeout, this, &VanRequest::timedOut);
}

zem::VanRequest::~VanRequest()
{
    // The dialog went away while its request ran: the caller's tax comes back and the
    // cheque holder's number does not stay behind.
    if (!m_running)
        return;
    if (m_driver) {
        m_driver->abort();
        if (Money *tax = taxPart(m_kind))
            *tax = m_keptTax;
    }
    if (m_kind == VanKind::Supyo) {
        giSetVanSupyoJumin.clear();
        if (m_viaHelper)
            vanMailboxForgetJumin();
    }
}

bool zem::VanRequest::usesHelper()
{
    return giTicRun == 1;
}

bool zem::VanRequest::prepare()
{
    vanSetResult(m_kind, 0);
    vanSetLines(m_kind, QString(), QString(), QString());
    if (m_kind == VanKind::Card)
        SignAsk = CurAbs(giSetVanCardHab) >= Money::fromInt(50001) ? 1 : 0;
    if (usesHelper())
        return true;
    const auto driver = makeVanDriver(giSetVan);
    return driver && driver->serves(m_kind);
}

void zem::VanRequest::start()
{
    if (m_running)
        return;
    vanSetResult(m_kind, 0);
    m_askedAmount = requestAmount(m_kind);
    m_viaHelper = usesHelper();
    if (m_viaHelper) {
        // Nothing was posted: the helper will not answer, so the request ends declined now.
        if (!vanMailboxSave(m_kind)) {
            vanSetResult(m_kind, 2);
            vanSetLines(m_kind, QStringLiteral("?"), QStringLiteral("요청 기록 오류"),
                QStringLiteral("다시 승인하세요"));
            emit finished(2);
            return;
        }
        m_running = true;
        m_poll.start();
        m_deadline.start(vanWaitMs());
        return;
    }
    m_driver = makeVanDriver(giSetVan);
    if (!m_driver || !m_driver->serves(m_kind)) {
        m_driver.reset();
        emit finished(vanResult(m_kind));
        return;
    }
    m_running = true;
    if (Money *tax = taxPart(m_kind)) {
        m_keptTax = *tax;
        *tax = vanTaxToSend(requestAmount(m_kind));
    }
    connect(m_driver.get(), &VanDriver::finished, this, &VanRequest::driverDone);
    m_deadline.start(vanWaitMs());
    m_driver->start(m_kind);
}

void zem::VanRequest::giveUp()
{
    if (m_running)
        timedOut();
}

void zem::VanRequest::pollHelper()
{
    const qint32 flag = vanFlagGet(m_kind);
    if (flag != 1 && flag != 2)
        return;
    // Taken before the flag goes idle, so no write of ours can blank the answer first.
    vanMailboxLoad(m_kind, vanTran);
    vanFlagIdle(m_kind);
    vanSetResult(m_kind, flag);
    // An answer for some other amount belongs to an earlier request that was given up:
    // it is logged for the cashier and this request counts as failed.
    if (flag == 1 && (m_kind == VanKind::Card || m_kind == VanKind::Money)
        && requestAmount(m_kind) != m_askedAmount) {
        const bool card = m_kind == VanKind::Card;
        vanLogUnusedApproval(m_kind, QStringLiteral("다른요청의 응답"),
            card ? giSetVanCardNo : giSetVanMoneyNo,
            card ? giSetVanCardCmitNo : giSetVanMoneyCmitNo,
            card ? giSetVanCardCmitDate : giSetVanMoneyCmitDate,
            CurToStr(requestAmount(m_kind), 0, 0));
        (card ? giSetVanCardHab : giSetVanMoneyHab) = m_askedAmount;
        vanSetResult(m_kind, 2);
        vanSetLines(m_kind, QStringLiteral("?"), QStringLiteral("다른 요청의 응답"),
            QStringLiteral("다시 승인하세요"));
    }
    finish();
}

void zem::VanRequest::driverDone()
{
    if (Money *tax = taxPart(m_kind))
        *tax = m_keptTax;
    finish();
}

void zem::VanRequest::timedOut()
{
    if (!m_running)
        return;
    if (m_driver) {
        m_driver->abort();
        if (Money *tax = taxPart(m_kind))
            *tax = m_keptTax;
        // The agent may still approve after we stopped listening: leave a trace to check
        // against the network's list. A late mailbox answer is caught when a dialog opens.
        if (m_kind == VanKind::Card || m_kind == VanKind::Money)
            vanLogUnusedApproval(m_kind, QStringLiteral("응답시간 초과"),
                m_kind == VanKind::Card ? giSetVanCardNo : QString(), QString(), QString(),
                CurToStr(m_askedAmount, 0, 0));
    }
    vanSetTimedOut(m_kind);
    finish();
}

void zem::VanRequest::finish()
{
    m_poll.stop();
    m_deadline.stop();
    m_running = false;
    if (m_driver) {
        m_driver->disconnect(this);
        // The driver may be the sender of this very call.
        m_driver.release()->deleteLater();
        if (m_kind == VanKind::Card) {
            vanCutCardLines();
            SignAsk = 0;
        } else if (m_kind == VanKind::Money) {
            vanCutMoneyLines();
        }
    }
    if (m_kind == VanKind::Supyo) {
        giSetVanSupyoJumin.clear();
        if (m_viaHelper)
            vanMailboxForgetJumin();
    }
    // A sign-pad read keeps 1 or 0 in the block; the request itself ends 1 or 2.
    emit finished(m_kind == VanKind::Sign ? (giVanSignResult == 1 ? 1 : 2) : vanResult(m_kind));
}
