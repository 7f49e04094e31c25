// Creates a one-checkout demo shop under the home folder ($ZEMPOS_HOME): a SQLite main
// database with Korean master data, an empty local database and the settings of POS 1.
#include "demoshop.h"

#include "foundation/settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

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
    parser.addOptions({goodsOption, customersOption, ifMissingOption});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (zem::demo::demoShopExists()) {
        if (parser.isSet(ifMissingOption))
            return 0;
        err << "A shop already stands in " << zem::homePath() << "\n";
        return 1;
    }
    bool goodsOk = false;
    bool customersOk = false;
    zem::demo::ShopSize size;
    size.goods = parser.value(goodsOption).toInt(&goodsOk);
    size.customers = parser.value(customersOption).toInt(&customersOk);
    if (!goodsOk || !customersOk || size.goods < 1 || size.customers < 0) {
        err << "--goods must be at least 1 and --customers at least 0\n";
        return 2;
    }
    QString error;
    if (!zem::demo::createDemoShop(size, &error)) {
        err << "Demo shop not created: " << error << "\n";
        return 1;
    }
    out << "Demo shop created in " << zem::homePath() << ": " << size.goods << " goods, "
        << size.customers << " customers; log on as \"" << zem::demo::DemoUser << "\".\n";
    return 0;
}
