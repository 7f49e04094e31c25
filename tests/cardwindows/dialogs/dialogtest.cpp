/*
 * Sets up the state a tender dialog test starts from and reads back what the dialog left: label
 * texts, mailbox values and the agent's log. agent() and requests() share the log path that SetUp
 * chooses, so SetUp has to run first.
 */
#include "dialogtest.h"

#include "foundation/settings.h"
#include "sale/customerdisplay.h"
#include "support/windowdriver.h"
#include "van/common/vantranrec.h"

#include <QFile>
#include <QLabel>
#include <QTimer>

namespace dialogtest {

void later(std::function<void()> step)
{
    QTimer::singleShot(0, std::move(step));
}

void when(QObject *context, std::function<bool()> condition, std::function<void()> step)
{
    if (condition()) {
        step();
        return;
    }
    // Captured by value, as the caller's arguments are gone when the next check runs 10 ms later;
    // destroying the context ends the polling.
    QTimer::singleShot(10, context, [context, condition, step] { when(context, condition, step); });
}

QString labelText(QWidget *window, const char *name)
{
    return zemtest::control<QLabel>(window, name)->text();
}

QString mailbox(const char *name)
{
    return GetSetupValue(zem::SetupApplication, zem::SetupSection, QLatin1String(name));
}

void TenderTest::SetUp()
{
    home = std::make_unique<zemtest::TempHome>();
    db = vantest::openDatabases(zemtest::MainEngine::SQLite);
    ASSERT_TRUE(db);
    vantest::resetVan();
    PosCardTaxSelt = 0;
    giDisplayCstOn = 0;
    log = home->file(QStringLiteral("agent.log"));
}

std::unique_ptr<vantest::Program> TenderTest::agent(QStringList arguments)
{
    giSetVan = 1;
    return vantest::startAgent(arguments << QStringLiteral("--log") << log);
}

QStringList TenderTest::requests() const
{
    QFile file(log);
    // A log that cannot be opened reads as no requests.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace dialogtest
