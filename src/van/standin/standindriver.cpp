/*
 * Plays the part of a payment network with a single timer: start stores the kind and sets the
 * timer, and answer fills the shared result globals and emits finished. The behaviour given at
 * construction decides between approval, decline and silence. abort stops the timer, so an aborted
 * request gives no answer.
 */
#include "van/standin/standindriver.h"

#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "van/common/vantranrec.h"

#include <QDate>

namespace {

// Approval numbers of the run, so that two approvals never share one.
qint32 nextApproval = 0;

QString approvalNumber()
{
    // Runs from 1 to 999999 and then begins at 1 again, so the digits stay six wide: the first
    // approval is 91000001.
    nextApproval = nextApproval % 999999 + 1;
    return QStringLiteral("91%1").arg(nextApproval, 6, 10, QChar(u'0'));
}

QString approvalDate()
{
    // Six digits, year first: 31 January 2025 gives 250131.
    return QDate::currentDate().toString(QStringLiteral("yyMMdd"));
}

} // namespace

zem::StandInDriver::StandInDriver(Behaviour behaviour)
    : m_behaviour(behaviour)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &StandInDriver::answer);
}

zem::StandInDriver::Behaviour zem::StandInDriver::behaviourFromSetting()
{
    if (gsSetVanStandIn == QLatin1String("decline"))
        return Decline;
    if (gsSetVanStandIn == QLatin1String("timeout"))
        return Silent;
    return Approve;
}

void zem::StandInDriver::start(VanKind kind)
{
    m_kind = kind;
    // When silent, the timer is not started and finished is not emitted, so the waiting side has
    // to end the wait itself. Starting again while the timer runs sets the delay back to its
    // beginning.
    if (m_behaviour != Silent)
        m_timer.start(giSetVanStandInDelay);
}

void zem::StandInDriver::abort()
{
    m_timer.stop();
}

void zem::StandInDriver::answer()
{
    if (m_behaviour == Decline) {
        vanSetResult(m_kind, 2);
        vanSetLines(
            m_kind, declineCode(), QStringLiteral("승인거절"), QStringLiteral("카드사 문의"));
        emit finished();
        return;
    }
    // Result and lines are set for each kind; the switch adds approval details for cards and cash
    // receipts, while cheques and signatures need none.
    vanSetResult(m_kind, 1);
    vanSetLines(m_kind, QStringLiteral("0000"), QStringLiteral("정상승인"), QString());
    switch (m_kind) {
    case VanKind::Card:
        giSetVanCardDanID = QStringLiteral("STANDIN01");
        giSetVanCardBalName = QStringLiteral("시험카드");
        giSetVanCardComNo = QStringLiteral("0001");
        giSetVanCardComName = QStringLiteral("시험카드");
        giSetVanCardGamyNo = QStringLiteral("00000001");
        giSetVanCardCmitNo = approvalNumber();
        giSetVanCardCmitDate = approvalDate();
        // A barcode payment comes back as its kind letter and barcode; a Kakao Pay one
        // carries its payment kind after the "K", except on FDK.
        if (giSetVanKaKaoZero == 1) {
            // An empty or "?" kind becomes "C", so that the number below has a kind letter:
            // barcode 1234 gives KC1234, or K1234 when giSetVan is 4.
            if (giSetVanKakaoZeroSelt.isEmpty() || giSetVanKakaoZeroSelt == QLatin1String("?"))
                giSetVanKakaoZeroSelt = QStringLiteral("C");
            giSetVanCardNo = QStringLiteral("K")
                + (giSetVan == 4 ? QString() : giSetVanKakaoZeroSelt) + giSetVanKakaoZeroBar;
        } else if (giSetVanKaKaoZero == 2) {
            giSetVanCardNo = QStringLiteral("Z") + giSetVanKakaoZeroBar;
        } else if (giVanCardCancel == 0) {
            // A cancel keeps the card number that is already in the global.
            giSetVanCardNo = approvedCardNumber();
        }
        break;
    case VanKind::Money:
        giSetVanMoneyDanID = QStringLiteral("STANDIN01");
        giSetVanMoneyCmitNo = approvalNumber();
        giSetVanMoneyCmitDate = approvalDate();
        break;
    case VanKind::Supyo:
    case VanKind::Sign:
        break;
    }
    emit finished();
}
