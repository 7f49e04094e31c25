// A return whose card cancel went to the stand-in KICC agent and got no answer in time: the
// cancel may have refunded. The next return of that slip asks the cashier what the terminal
// shows, through the real windows and keys, on each main database: each answer's requests in
// the agent's log, the refund stored (once, or not at all) on both databases, and the kept
// cancel settled or left standing.
#include "daydatabases.h"
#include "demoshop.h"
#include "entry/seeksearch.h"
#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/utilities.h"
#include "session/logon.h"
#include "support/filebarrier.h"
#include "support/testsupport.h"
#include "support/tilldriver.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using zemtest::MainEngine;
using zemtest::TillDriver;

namespace cancelcheck {

const QDate Day(2024, 1, 15);
const QString SlipPrefix = QStringLiteral("240115-");
const QString NotSentText
    = QStringLiteral("* 카드취소를 보내지 않았습니다 - 취소되었는지 단말기에서 확인하세요 !");
const QString Question = QStringLiteral("* 이 승인의 카드취소가 응답 없이 끝났습니다 !\n"
                                        "단말기에서 취소되었는지 확인하고 고르세요 !");
const QStringList Answers {QStringLiteral("1 : 취소됨 - 카드취소로 기록 (관리자)"),
    QStringLiteral("2 : 취소되지 않음 - 다시 취소 (관리자)"), QStringLiteral("3 : 모름 - 반품 보류")};

QString shelfBarcode(int i)
{
    const QString code = QStringLiteral("880%1").arg(100000000 + i);
    return code + EanCheckDigit(code);
}

qint64 number(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = zemtest::runSql(db, sql, values);
    return query.next() ? qint64(query.value(0).toDouble()) : -1;
}

QString text(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = zemtest::runSql(db, sql, values);
    return query.next() ? query.value(0).toString() : QStringLiteral("?");
}

// The payment window, once the window in front of it has closed: Esc on its focus ("취소").
void leavePaymentLater()
{
    QTimer::singleShot(50, qApp, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("CashFrm") && w->isVisible())
                zemtest::pressKey(w, Qt::Key_Escape);
        }
    });
}

// The supervisor code typed into its window.
void typeCode(QWidget *w)
{
    zemtest::typeText(w, zem::supervisorCode());
    zemtest::pressKey(w, Qt::Key_Return);
    zemtest::pressKey(w, Qt::Key_Return);
}

struct Answer
{
    const char *name;
    int key; // pressed on the question
    int cancelsSent; // card cancels the agent got, the first one included
    bool stored; // the return stored, its card refunded once
    bool askedApproval; // the return records the approval the kept cancel named
};

const Answer Answers3[] = {
    {"CancelledAtTheTerminal", Qt::Key_1, 1, true, true},
    {"NotCancelled", Qt::Key_2, 2, true, false},
    {"NotKnown", Qt::Key_3, 1, false, false},
};

class CancelCheck : public ::testing::TestWithParam<MainEngine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MainEngine::PostgreSQL)
            ZEM_REQUIRE_PG();
        ResetRunState();
        zem::resetSetupPos();
        zem::setClockForTest(QDateTime(Day, QTime(10, 0)));
        home = std::make_unique<zemtest::TempHome>();
        daytest::makeMainDatabase(GetParam(), *home, scratch, mainText,
            [](const zemtest::PgServer &server) {
                return QStringLiteral("%1:%2").arg(server.host).arg(server.port);
            });
        ASSERT_FALSE(HasFatalFailure());
        agentLog = home->file(QStringLiteral("agent.log"));
        // Every answer comes after 1.5 s: in time for the till's wait of 5 s, too late for
        // one cut to 1 s.
        agent = std::make_unique<zemtest::AgentProcess>(QStringLiteral(ZEM_KICCAGENT_PROGRAM),
            QStringList {QStringLiteral("--log"), agentLog, QStringLiteral("--delay"),
                QStringLiteral("1500")});
        ASSERT_NE(agent->port(), 0);
        zemtest::TillSetup setup = daytest::tillSetup(*home, mainText, agent->port());
        setup.vanWaitSeconds = 5;
        TillDriver::saveSettings(setup);
        till = std::make_unique<TillDriver>();
        ASSERT_TRUE(till->logOn(zem::demo::DemoUser, zem::demo::DemoPassword));
    }

    void TearDown() override
    {
        till.reset();
        zem::closeConnections();
        ResetRunState();
        zem::resetSetupPos();
        agent.reset();
        scratch.reset();
        home.reset();
        zem::resetClockForTest();
    }

    // The card cancels ("D4") the agent got.
    int cancelsSent() const
    {
        QFile file(agentLog);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return int(QString::fromUtf8(file.readAll())
                       .split(u'\n', Qt::SkipEmptyParts)
                       .filter(QRegularExpression(QStringLiteral("^D4\\^")))
                       .size());
    }

    std::unique_ptr<zemtest::TempHome> home;
    std::unique_ptr<zemtest::PgScratchDatabase> scratch;
    std::unique_ptr<zemtest::AgentProcess> agent;
    std::unique_ptr<TillDriver> till;
    QString mainText;
    QString agentLog;
};

TEST_P(CancelCheck, EachAnswerRefundsAtMostOnce)
{
    qint64 stored = 0; // returns stored so far
    int item = 3;
    for (const Answer &a : Answers3) {
        SCOPED_TRACE(a.name);
        // A sale paid by card, approved by the agent.
        till->scan(shelfBarcode(item++));
        const qint64 total = till->totalText().remove(u',').toLongLong();
        till->payCard();
        const qint32 sale = giLastChtNo;
        const QString slip = SlipPrefix + QString::number(sale);
        const QString approval = text(PosCn,
            QStringLiteral("Select PctCmitNo1 From PanChitCs Where PctYear<>0 And PctChtNo=?"),
            {sale});
        ASSERT_FALSE(approval.isEmpty());
        const int cancelsBefore = cancelsSent();

        // Its return: the cancel goes out and its answer comes too late.
        {
            const zemtest::TimingsScope wait({.cardWaitMs = 1000});
            till->expect(QStringLiteral("CardFrm"), [](QWidget *w) {
                TillDriver::cardWindow()(w);
                EXPECT_EQ(zemtest::control<QLabel>(w, "CardCheckCodeLbl")->text(), "-9");
                zemtest::pressKey(w, Qt::Key_Escape);
                leavePaymentLater();
            });
            till->returnSlip(slip);
        }
        ASSERT_EQ(cancelsSent(), cancelsBefore + 1);
        const QString kept = QStringLiteral("Select Count(*) From VanAskCs Where VakCancel=1 "
                                            "And VakOrgCmitNo=?");
        ASSERT_EQ(number(PosCn, kept, {approval}), 1) << "it may have refunded";

        // Returned again: the question, answered by its key.
        QStringList offered;
        till->expect(QStringLiteral("ChoiceFrm"), [&offered, &a](QWidget *w) {
            EXPECT_EQ(zemtest::control<QLabel>(w, "ZemTitleLbl")->text(), Question);
            for (const char *name : {"ZemAnswerBtn1", "ZemAnswerBtn2", "ZemAnswerBtn3"})
                offered << zemtest::control<QPushButton>(w, name)->text();
            zemtest::pressKey(w, a.key);
        });
        if (a.key == Qt::Key_3) {
            till->expect(QStringLiteral("MsgBox"), [](QWidget *w) {
                EXPECT_EQ(qobject_cast<QMessageBox *>(w)->text(), NotSentText);
                zemtest::pressKey(w, Qt::Key_Return);
                leavePaymentLater();
            });
        } else {
            till->expect(QStringLiteral("PassWordFrm"), typeCode);
            if (a.key == Qt::Key_2)
                till->expect(QStringLiteral("CardFrm"), TillDriver::cardWindow());
        }
        till->returnSlip(slip);
        EXPECT_EQ(offered, Answers);
        EXPECT_EQ(cancelsSent(), cancelsBefore + a.cancelsSent);

        // The refund on each database: the return, its card part the whole, once.
        if (a.stored)
            ++stored;
        // The local heads keep each card's block, the main ones the first card's.
        const struct
        {
            QSqlDatabase db;
            const char *heads;
            const char *card;
            const char *approvalNo;
        } sides[] = {{PosCn, "PanChitCs", "PctCard1", "PctCmitNo1"},
            {MainCn, "PanChit", "PctCard", "PctCmitNo"}};
        for (const auto &side : sides) {
            SCOPED_TRACE(side.heads);
            const QString of
                = QStringLiteral(" From %1 Where PctYear<>0 And PctHab<0").arg(side.heads);
            ASSERT_EQ(number(side.db, QStringLiteral("Select Count(*)") + of), stored);
            if (!a.stored)
                continue;
            const QString last = of + QStringLiteral(" And PctChtNo=?");
            const auto column = [&](const char *name) {
                return QStringLiteral("Select %1").arg(QLatin1String(name)) + last;
            };
            EXPECT_EQ(number(side.db, column("PctHab"), {giLastChtNo}), -total);
            EXPECT_EQ(number(side.db, column(side.card), {giLastChtNo}), -total);
            const QString recorded = text(side.db, column(side.approvalNo), {giLastChtNo});
            if (a.askedApproval)
                EXPECT_EQ(recorded, approval);
            else
                EXPECT_NE(recorded, approval) << "the agent's own number for the cancel";
        }
        EXPECT_EQ(number(PosCn, kept, {approval}), a.stored ? 0 : 1)
            << "settled with the stored return, else left for the next return";
        EXPECT_EQ(number(MainCn,
                      QStringLiteral("Select Count(*) From PosLogs Where PlgText2='카드취소확인' "
                                     "And PlgText1 Like ?"),
                      {QStringLiteral("%") + approval + QStringLiteral("%")}),
            a.askedApproval ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CancelCheck,
    ::testing::Values(MainEngine::SQLite, MainEngine::PostgreSQL),
    [](const ::testing::TestParamInfo<MainEngine> &info) {
        return std::string(info.param == MainEngine::PostgreSQL ? "Pg" : "Sqlite");
    });

} // namespace cancelcheck
