// Creates every table a shop's main database needs, on PostgreSQL or SQLite, from the
// same catalogue the checkout uses; optionally the first log-on account.
#include "foundation/connections.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "schema/createtables.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// One stream serves the whole tool. It buffers, and nothing here flushes it, so messages appear at
// the latest when the static is destroyed at normal exit.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// "yymm" or "yymm-yymm": the suffixes of every month in the range.
bool monthRange(const QString &text, QStringList *suffixes)
{
    // Splitting an empty text still gives one empty element, so first() below is valid; the length
    // check then refuses it.
    const QStringList ends = text.split(u'-');
    if (ends.size() > 2)
        return false;
    QDate months[2];
    for (int i = 0; i < 2; ++i) {
        // A single "2403" has no second element and stands for both ends, giving a range of one
        // month.
        const QString end = ends.value(i, ends.first());
        months[i] = QDate::fromString(
            QStringLiteral("20") + end + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
        // "2413" becomes "20241301", which is no date, so a month outside 01 to 12 is refused
        // here.
        if (end.size() != 4 || !months[i].isValid())
            return false;
    }
    // Ends in the wrong order are refused, not swapped. Equality passes the limit: "2401-3401" is
    // taken, "2401-3402" is not.
    if (months[0] > months[1] || months[0].addYears(10) < months[1])
        return false;
    // Both ends are included and the year rolls over: "2311-2402" gives 2311, 2312, 2401, 2402.
    // Starting on day 01 keeps addMonths from ever clipping the day.
    for (QDate month = months[0]; month <= months[1]; month = month.addMonths(1))
        *suffixes << month.toString(QStringLiteral("yyMM"));
    return true;
}

// The first employee and log-on account of a new shop.
bool addLogOn(QSqlDatabase db, const QString &id, const QString &password, const QString &name)
{
    QSqlQuery query(db);
    if (!db.transaction())
        return false;
    // On an empty table MAX yields one row holding NULL, which reads as 0, so the first key is 1;
    // a highest key of 41 gives 42.
    qint64 key = 1;
    if (query.exec(QStringLiteral("SELECT MAX(PcdKey) FROM PsnCode")) && query.next())
        key = query.value(0).toLongLong() + 1;
    query.prepare(QStringLiteral("INSERT INTO PsnCode (PcdKey, PcdNo, PcdName) VALUES (?, ?, ?)"));
    query.addBindValue(key);
    query.addBindValue(key);
    query.addBindValue(name);
    bool ok = query.exec();
    if (ok) {
        query.prepare(
            QStringLiteral("INSERT INTO LogOn (LogID, LogPwd, LogPsnKey) VALUES (?, ?, ?)"));
        query.addBindValue(id);
        query.addBindValue(password);
        // Ties the account to the employee row inserted just above, so that insert has to come
        // first.
        query.addBindValue(key);
        ok = query.exec();
    }
    // Reached when either insert fails. The rollback takes back both, so no employee is left
    // without an account.
    if (!ok) {
        err() << "Log-on account not added: " << query.lastError().text() << "\n";
        db.rollback();
        return false;
    }
    return db.commit();
}

} // namespace

// Exit code 2 means unusable arguments or input, all checked before the database is opened; 1
// means the database work failed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates the missing tables of a shop's main database. The connection text has the "
        "program's form, server=host:port;driver={PostgreSQL};uid=...;pwd=...;database=... "
        "or driver={SQLite};database=file; give \"-\" to read it from standard input. With "
        "--user the account's password is read from standard input."));
    parser.addHelpOption();
    const QCommandLineOption connectionOption(QStringLiteral("connection"),
        QStringLiteral("Connection text, or \"-\"."), QStringLiteral("text"));
    const QCommandLineOption monthsOption(QStringLiteral("months"),
        QStringLiteral("Monthly sales tables for these months, yymm or yymm-yymm."),
        QStringLiteral("range"));
    const QCommandLineOption userOption(QStringLiteral("user"),
        QStringLiteral("Add this log-on id (max 10 bytes)."), QStringLiteral("id"));
    const QCommandLineOption nameOption(QStringLiteral("name"),
        QStringLiteral("Employee name of the new account."), QStringLiteral("name"),
        QStringLiteral("관리자"));
    parser.addOptions({connectionOption, monthsOption, userOption, nameOption});
    parser.process(app);

    // Both reads must share this stream: it reads ahead, so a second one on stdin could miss the
    // password. With "-" the connection text is line one and the password line two.
    QTextStream in(stdin);
    QString connection = parser.value(connectionOption);
    if (connection == QLatin1String("-"))
        connection = in.readLine();
    if (!zem::splitConnectionText(connection).complete) {
        err() << "A complete connection text is needed (--connection).\n";
        return 2;
    }
    QStringList months;
    if (parser.isSet(monthsOption) && !monthRange(parser.value(monthsOption), &months)) {
        err() << "--months takes yymm or yymm-yymm (at most ten years).\n";
        return 2;
    }

    // At the end of input readLine gives a null string, which the isEmpty test below refuses.
    const QString password = parser.isSet(userOption) ? in.readLine() : QString();
    // The log-on table keeps both in 10 bytes of the code page.
    if (parser.isSet(userOption)
        && (password.isEmpty() || StrLenB(password) > 10
            || StrLenB(parser.value(userOption)) > 10)) {
        err() << "--user needs an id and, on standard input, a password of 1 to 10 bytes.\n";
        return 2;
    }

    int result = 0;
    {
        // The handle lives in an inner block because Qt wants every copy of it gone before
        // removeDatabase is called on its name.
        QSqlDatabase db = zem::openMainForTools(QStringLiteral("provision"), connection);
        QStringList created;
        QString error;
        // The order of this chain matters: the account is added only after provisioning has
        // succeeded, since it writes to PsnCode and LogOn.
        if (!db.isOpen()) {
            err() << "Cannot open the main database: " << db.lastError().text() << "\n";
            result = 1;
        } else if (!zem::provisionMainDatabase(db, months, &created, &error)) {
            err() << "Stopped at " << error << "\n";
            result = 1;
        } else if (parser.isSet(userOption)
            && !addLogOn(db, parser.value(userOption), password, parser.value(nameOption))) {
            result = 1;
        } else {
            // The temporary stream flushes when it is destroyed at the end of this statement.
            QTextStream(stdout) << "Main database ready; " << created.size()
                                << " tables created.\n";
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("provision"));
    return result;
}
