#pragma once

// What the benchmarks of several checkouts on one main database share: a checkout run as a
// process of the benchmark program itself, its run state, and its sales.

#include "support/checkoutsale.h"
#include "support/dbfixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace benchcheckout {

// A checkout of POS posNo on business day 2024-01-15, cashier key 77, making sales.
inline void setRunState(qint32 posNo)
{
    zemtest::setCheckoutRunState(posNo);
}

// Opens the checkout's connections on-line: the main database of mainText and a local
// SQLite database of its own in home, with its tables.
inline bool connect(const zemtest::TempHome &home, const QString &mainText)
{
    return zemtest::connectCheckout(
        mainText, zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, home.file("pos.db")));
}

// Sale n of a checkout: ten lines at price, ten sales to a minute, the same minutes on
// every checkout; with a cash receipt of 1000 won when asked.
inline void buildSale(qint64 n, qint64 price, bool withReceipt = false)
{
    zemtest::buildCashSale(QStringLiteral("%1%200")
                               .arg(n / 600 % 24, 2, 10, QLatin1Char('0'))
                               .arg(n / 10 % 60, 2, 10, QLatin1Char('0')),
        10, price, price, withReceipt);
}

inline bool fsyncOn(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("Show fsync")) && query.next()
        && query.value(0).toString() == QLatin1String("on");
}

// Starts checkouts 1 to count as processes of this program, each with the variables of
// environment, the main database's connection text in mainVariable and its POS number in
// posVariable; other variables of a checkout are set for each checkout by variablesOf.
inline std::vector<std::unique_ptr<QProcess>> startCheckouts(int count,
    const char *mainVariable, const QString &mainText, const char *posVariable,
    const std::function<void(int checkout, QProcessEnvironment &)> &variablesOf = {})
{
    std::vector<std::unique_ptr<QProcess>> running;
    for (int checkout = 1; checkout <= count; ++checkout) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(mainVariable), mainText);
        environment.insert(QLatin1String(posVariable), QString::number(checkout));
        if (variablesOf)
            variablesOf(checkout, environment);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(), {});
        running.push_back(std::move(process));
    }
    return running;
}

// The program's main: a checkout process when the variable checkoutVariable is set in its
// environment, the benchmarks otherwise.
inline int run(int argc, char **argv, const char *checkoutVariable, int (*checkout)())
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(checkoutVariable))
        return checkout();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchcheckout
