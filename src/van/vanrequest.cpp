#include "van/vanrequest.h"

#include "foundation/cardnetworks.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "foundation/timings.h"
#include "sale/customerdisplay.h"
#include "sale/salesave.h"
#include "store/approvalasks.h"
#include "van/common/mailbox.h"
#include "van/common/vantranrec.h"
#include "van/vannetworks.h"

#include <utility>

namespace {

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

QString askNetwork(const zem::ApprovalAsk &ask)
{
    return ask.viaHelper ? QStringLiteral("카드프로그램")
                         : zem::cardNetwork(zem::vanNetwork(ask.network)).displayName();
}

QString askWhat(const zem::ApprovalAsk &ask)
{
    const QString tender
        = ask.kind == zem::AskKind::Money ? QStringLiteral("현금영수증") : QStringLiteral("카드");
    return tender + (ask.cancel ? QStringLiteral("취소") : QStringLiteral("승인"));
}

} // namespace

zem::VanRequest::VanRequest(VanKind kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
{
    m_poll.setInterval(timings().mailboxPollMs);
    m_deadline.setSingleShot(true);
    // The wait set is the wait: a coarse timer may end it a twentieth early.
    m_deadline.setTimerType(Qt::PreciseTimer);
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
    const auto driver = makeVanDriver(vanNetwork());
    return driver && driver->serves(m_kind);
}

void zem::VanRequest::start()
{
    if (m_running)
        return;
    vanSetResult(m_kind, 0);
    // Rows logged before are no trace of this request.
    vanForgetLoggedApproval(m_kind);
    m_askedAmount = requestAmount(m_kind);
    m_viaHelper = usesHelper();
    if (m_viaHelper) {
        if (!keepAsk())
            return;
        // Nothing was posted: the helper will not answer, so the request ends declined now.
        if (!vanMailboxSave(m_kind)) {
            if (!dropApprovalAsk(m_askNo))
                qWarning("approval request %d not dropped: it will be reported at the next start",
                    m_askNo);
            m_askNo = 0;
            vanSetResult(m_kind, 2);
            vanSetLines(m_kind, QStringLiteral("?"), QStringLiteral("요청 기록 오류"),
                QStringLiteral("다시 승인하세요"));
            emit finished(2);
            return;
        }
        m_running = true;
        m_helperEnd = VanAskEnd::SentNoAnswer;
        m_poll.start();
        m_deadline.start(vanWaitMs());
        return;
    }
    m_driver = makeVanDriver(vanNetwork());
    if (!m_driver || !m_driver->serves(m_kind)) {
        m_driver.reset();
        emit finished(vanResult(m_kind));
        return;
    }
    if (!keepAsk()) {
        m_driver.reset();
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
    m_helperEnd = VanAskEnd::Answered;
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
        m_helperEnd = VanAskEnd::SentNoAnswer;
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
    }
    vanSetTimedOut(m_kind);
    finish();
}

bool zem::VanRequest::keepAsk()
{
    if (m_kind != VanKind::Card && m_kind != VanKind::Money)
        return true;
    const bool card = m_kind == VanKind::Card;
    ApprovalAsk ask;
    ask.kind = card ? AskKind::Card : AskKind::Money;
    ask.cancel = (card ? giVanCardCancel : giVanMoneyCancel) != 0;
    ask.amount = m_askedAmount;
    ask.network = giSetVan;
    ask.viaHelper = m_viaHelper;
    ask.date = TodayYmd();
    ask.time = NowHms();
    if (ask.cancel) {
        ask.orgCmitNo = card ? giSetVanCardOrgCmitNo : giSetVanMoneyOrgCmitNo;
        ask.orgCmitDate = card ? giSetVanCardOrgCmitDate : giSetVanMoneyOrgCmitDate;
    }
    m_askCancel = ask.cancel;
    if (keepApprovalAsk(ask)) {
        m_askNo = ask.no;
        return true;
    }
    // Never ask for money that a crash could leave without a trace.
    vanSetResult(m_kind, 2);
    vanSetLines(m_kind, QStringLiteral("?"), QStringLiteral("승인요청 기록오류"),
        QStringLiteral("다시 승인하세요"));
    emit finished(2);
    return false;
}

// Only an answer read settles a request. A granted one stays kept until its answer is
// stored; a decline, or a request that never left the till, needs no trace. One that went
// out without an answer read (a time-out of either side, a connection ended after the
// request, an answer that could not be read or used) may have been granted: the action log
// takes it, and it stays kept for the next start when the log could not. A card cancel of
// that kind may have refunded: it stays kept either way, for the return that settles it.
void zem::VanRequest::settleAsk(VanAskEnd end)
{
    if (m_askNo == 0)
        return;
    const qint32 askNo = std::exchange(m_askNo, 0);
    if (vanResult(m_kind) == 1) {
        noteAnsweredAsk(askNo);
        return;
    }
    if (end != VanAskEnd::SentNoAnswer) {
        if (!dropApprovalAsk(askNo))
            qWarning("approval request %d not dropped: it will be reported at the next start",
                askNo);
        return;
    }
    // A driver that logged an approval it could not use has written this request's row.
    if (!vanApprovalLogged(m_kind)) {
        const std::array<QString, 3> lines = vanLines(m_kind);
        const QString why = lines[0] == QStringLiteral("-9") ? QStringLiteral("응답시간 초과")
            : lines[1].isEmpty()                             ? lines[0]
                                                             : lines[1];
        vanLogUnusedApproval(m_kind, why, m_kind == VanKind::Card ? giSetVanCardNo : QString(),
            QString(), QString(), CurToStr(m_askedAmount, 0, 0));
    }
    const bool logged = vanApprovalLogged(m_kind);
    if (m_kind == VanKind::Card && m_askCancel) {
        // Logged already: the next start has nothing new to report.
        if (logged && !markAskShown(askNo))
            qWarning("cancel request %d not marked: it will be reported at the next start",
                askNo);
    } else if (!logged) {
        qWarning("approval request %d unanswered and not logged: it will be reported at the "
                 "next start",
            askNo);
    } else if (!dropApprovalAsk(askNo)) {
        qWarning("approval request %d not dropped: it will be reported at the next start", askNo);
    }
}

void zem::VanRequest::finish()
{
    m_poll.stop();
    m_deadline.stop();
    m_running = false;
    settleAsk(m_driver ? m_driver->askEnd() : m_helperEnd);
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

QString zem::vanAsksLeftOver()
{
    QList<ApprovalAsk> asks;
    if (!readApprovalAsks(asks))
        return QStringLiteral("* 카드승인 요청기록을 읽을 수 없습니다 !\n\n"
                              "* 단말기의 마지막 승인을 확인하고, 승인되었으면 단말기에서 "
                              "취소하세요 !");
    QStringList approvals;
    QStringList cancels;
    // Where the sales of the approvals wait, and the returns to record again, each said once.
    QStringList waits;
    QStringList returns;
    for (const ApprovalAsk &ask : std::as_const(asks)) {
        if (ask.shown)
            continue;
        const QString network = askNetwork(ask);
        const QString what = askWhat(ask);
        // Dates apart from numbers: a run of digits would be masked as a card number.
        qWarning("start: %s request %d of %s won left without its answer (%s, asked %s %s), "
                 "%s %d of %s",
            ask.cancel ? "cancel" : "approval", ask.no,
            qUtf8Printable(CurToStr(ask.amount, 0, 0)), qUtf8Printable(network),
            qUtf8Printable(FormatYmd(ask.date)), qUtf8Printable(FormatHms(ask.time)),
            ask.cancel ? "return of sale" : "held slip", ask.cancel ? ask.slipNo : ask.heldNo,
            qUtf8Printable(FormatYmd(ask.cancel ? ask.slipDate : ask.heldDate)));
        if (ask.cancel && ask.slipNo != 0) {
            const QString again
                = QStringLiteral("* 판매전표 %1-%2번의 반품은 기록되지 않았습니다 - 그 전표를 "
                                 "다시 반품하고 물음에 답하세요 !")
                      .arg(StrMid(ask.slipDate, 3, 6))
                      .arg(ask.slipNo);
            if (!returns.contains(again))
                returns << again;
        }
        if (!ask.cancel) {
            QString where;
            switch (askSaleWaits(ask)) {
            case AskSaleWaits::Held:
                where = QStringLiteral("* 그 판매는 대기전표 %1번에 있습니다 - 불러와서 다시 "
                                       "계산하세요 !")
                            .arg(ask.heldNo);
                break;
            case AskSaleWaits::OnScreen:
                where = QStringLiteral("* 그 판매는 화면에 다시 불러옵니다 - 이어서 계산하세요 !");
                break;
            case AskSaleWaits::Nowhere:
                break;
            }
            if (!where.isEmpty() && !waits.contains(where))
                waits << where;
        }
        (ask.cancel ? cancels : approvals)
            << QStringLiteral("%1 %2  %3  %4  %5원")
                   .arg(FormatYmd(ask.date), FormatHms(ask.time), network, what,
                       CurFmtInt(ask.amount, 0));
        // Settled only once logged, so a failed log shows it again at the next start.
        const QString why
            = QStringLiteral("응답전 종료 %1 %2 %3 %4").arg(network, what, ask.date, ask.time);
        const bool logged
            = vanLogUnusedApproval(ask.kind == AskKind::Money ? VanKind::Money : VanKind::Card, why,
                QString(), QString(), QString(), CurToStr(ask.amount, 0, 0));
        if (!logged)
            continue;
        // A card cancel stands, reported, until a return of its approval settles it.
        if (ask.kind == AskKind::Card && ask.cancel) {
            if (!markAskShown(ask.no))
                qWarning("cancel request %d not marked", ask.no);
        } else if (!dropApprovalAsk(ask.no)) {
            qWarning("approval request %d not dropped", ask.no);
        }
    }
    QStringList parts;
    if (!approvals.isEmpty()) {
        parts << QStringLiteral("* 응답을 받기 전에 종료된 승인요청이 있습니다 !\n\n")
                + approvals.join(u'\n')
                + QStringLiteral("\n\n* 단말기의 마지막 승인을 확인하고, 승인되었으면 단말기에서 "
                                 "취소하세요 !")
                + (waits.isEmpty() ? QString() : u'\n' + waits.join(u'\n'));
    }
    if (!cancels.isEmpty()) {
        parts << QStringLiteral("* 응답을 받기 전에 종료된 취소요청이 있습니다 !\n\n")
                + cancels.join(u'\n')
                + QStringLiteral("\n\n* 취소되었는지 단말기에서 확인하세요 !")
                + (returns.isEmpty() ? QString() : u'\n' + returns.join(u'\n'));
    }
    return parts.join(QStringLiteral("\n\n"));
}
