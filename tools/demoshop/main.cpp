// Creates a demo shop's checkout under the home folder ($ZEMPOS_HOME): a main database with
// Korean master data (main.db, or a shared one), an empty local database and the checkout's
// settings.
#include "demoshop.h"

#include "foundation/connections.h"
#include "foundation/settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// Exit codes: 0 when the shop was made, or stood already and --if-missing was given; 1 when it
// stood already without that option, or making it failed; 2 for unusable option values.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates a demo shop (main.db, local.db, settings of POS 1) in the home "
                       "folder named by ZEMPOS_HOME."));
    parser.addHelpOption();
    const QCommandLineOption goodsOption(QStringLiteral("goods"),
        QStringLiteral("Number of goods (default 300)."), QStringLiteral("n"),
        QStringLiteral("300"));
    const QCommandLineOption customersOption(QStringLiteral("customers"),
        QStringLiteral("Number of customers (default 200)."), QStringLiteral("n"),
        QStringLiteral("200"));
    const QCommandLineOption ifMissingOption(
        QStringLiteral("if-missing"), QStringLiteral("Do nothing when a shop is already there."));
    const QCommandLineOption mainOption(QStringLiteral("main-connection"),
        QStringLiteral("The shop's main database, a connection text (\"-\": read from standard "
                       "input), e.g. a PostgreSQL one several checkouts share; filled unless the "
                       "shop stands there already. Default: main.db in the home folder."),
        QStringLiteral("text"));
    const QCommandLineOption posOption(QStringLiteral("pos"),
        QStringLiteral("The checkout's POS number (default 1)."), QStringLiteral("n"),
        QStringLiteral("1"));
    parser.addOptions({goodsOption, customersOption, ifMissingOption, mainOption, posOption});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // This test runs before the option values are checked, so with --if-missing a repeated run
    // ends with 0 even if, say, --goods is 0. Without that option the existing shop is left as it
    // is.
    if (zem::demo::demoShopExists()) {
        if (parser.isSet(ifMissingOption))
            return 0;
        err << "A shop already stands in " << zem::homePath() << "\n";
        return 1;
    }
    bool goodsOk = false;
    bool customersOk = false;
    zem::demo::ShopSize size;
    // toInt gives 0 for text that is no number, and 0 customers is a valid size, so only the flag
    // tells "--customers abc" from "--customers 0".
    size.goods = parser.value(goodsOption).toInt(&goodsOk);
    size.customers = parser.value(customersOption).toInt(&customersOk);
    if (!goodsOk || !customersOk || size.goods < 1 || size.customers < 0) {
        err << "--goods must be at least 1 and --customers at least 0\n";
        return 2;
    }
    zem::demo::ShopPlace place;
    bool posOk = false;
    place.posNo = parser.value(posOption).toInt(&posOk);
    // Stays empty without the option, which createDemoShop takes as main.db in the home folder.
    place.mainConnection = parser.value(mainOption);
    // Just the first line of standard input is taken. A text passed this way, password included,
    // does not show in the process list.
    if (place.mainConnection == QLatin1String("-"))
        place.mainConnection = QTextStream(stdin).readLine();
    // As the log-on takes it: a server's text names a user and a password.
    const zem::ConnectionText parts = zem::splitConnectionText(place.mainConnection);
    // Worked out in any case but weighed only when --main-connection was given, as the default
    // needs no text. A SQLite text needs no account; for another driver a user of blanks counts as
    // missing, while a password counts as soon as it has one character, even a blank.
    const bool mainUsable = parts.complete
        && (parts.driver.compare(zem::SqliteDriver, Qt::CaseInsensitive) == 0
            || (!parts.user.trimmed().isEmpty() && !parts.password.isEmpty()));
    if (!posOk || place.posNo < 1 || (parser.isSet(mainOption) && !mainUsable)) {
        err << "--pos must be at least 1 and --main-connection a complete connection text "
               "(with a user and a password for a server)\n";
        return 2;
    }
    QString error;
    if (!zem::demo::createDemoShop(size, &error, place)) {
        err << "Demo shop not created: " << error << "\n";
        return 1;
    }
    out << "Demo shop created in " << zem::homePath() << ": " << size.goods << " goods, "
        << size.customers << " customers; log on as \"" << zem::demo::DemoUser << "\".\n";
    return 0;
}
