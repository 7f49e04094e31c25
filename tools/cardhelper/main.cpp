// zem-cardhelper: answers the requests that the checkout posts for its outside card helper
// program in the settings file (ZemPanme.ini, section ZemPosSet, in the checkout's home
// folder: $ZEMPOS_HOME, else ~/.config/ZemPanme).
//
//   zem-cardhelper [--home DIR] [--mode approve|decline|silent] [--delay MS] [--lifetime MS]
//
// For each request kind whose flag reads 0 (posted) it waits --delay milliseconds, writes
// its answer values and then the flag: 1 approved or valid, 2 declined. Card numbers are
// answered masked. The sign pad answers a typed number. --lifetime ends the program
// after that many milliseconds, so a test that dies leaves nothing running; without it
// the program runs until it is stopped, as when the checkout starts it (gsSetTicProgram).
#include "foundation/settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {


struct Kind
{
    const char *flag;
    const char *name;
};

const Kind kinds[] = {
    {"giVanCardDanFlg", "card"},
    {"giVanMoneyDanFlg", "money"},
    {"giVanSupyoDanFlg", "supyo"},
    {"giVanSignDanFlg", "sign"},
};

class Helper : public QObject
{
public:
    Helper(const QString &file, const QString &mode, int delay)
        : m_file(file)
        , m_mode(mode)
        , m_delay(delay)
    {
        connect(&m_poll, &QTimer::timeout, this, &Helper::poll);
        m_poll.start(50);
    }

private:
    // Read from the file as it is now on every poll, and written under the settings lock:
    // the checkout rewrites the same file while the helper works.
    void poll()
    {
        const QHash<QString, QString> values = zem::readIniSection(m_file, zem::SetupSection);
        for (const Kind &kind : kinds) {
            const QString flag = QLatin1String(kind.flag);
            if (values.value(flag) != QLatin1String("0") || m_pending.contains(flag))
                continue;
            if (m_mode == QLatin1String("silent"))
                continue;
            m_pending.insert(flag);
            QTimer::singleShot(m_delay, this, [this, kind] { answer(kind); });
        }
    }

    void answer(const Kind &kind)
    {
        QList<std::pair<QString, QString>> values;
        const QString name = QLatin1String(kind.name);
        const bool approve = m_mode == QLatin1String("approve");
        const auto set = [&values](const char *key, const QString &value) {
            values.append({QLatin1String(key), value});
        };
        const QString today = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        const QString approval = QStringLiteral("5%1").arg(++m_count, 7, 10, QChar(u'0'));
        if (name == QLatin1String("card")) {
            set("giSetVanCardMsg1", approve ? QStringLiteral("0000") : QStringLiteral("8001"));
            set("giSetVanCardMsg2",
                approve ? QStringLiteral("정상승인") : QStringLiteral("한도초과"));
            set("giSetVanCardMsg3", approve ? QString() : QStringLiteral("카드사 문의"));
            if (approve) {
                set("giSetVanCardDanID", QStringLiteral("HELPER01"));
                set("giSetVanCardBalName", QStringLiteral("시험카드"));
                set("giSetVanCardComNo", QStringLiteral("0105"));
                set("giSetVanCardComName", QStringLiteral("시험매입사"));
                set("giSetVanCardNo", QStringLiteral("949094******1234"));
                set("giSetVanCardGamyNo", QStringLiteral("00951234"));
                set("giSetVanCardCmitNo", approval);
                set("giSetVanCardCmitDate", today);
            }
        } else if (name == QLatin1String("money")) {
            set("giSetVanMoneyMsg1", approve ? QStringLiteral("0000") : QStringLiteral("7001"));
            set("giSetVanMoneyMsg2",
                approve ? QStringLiteral("정상승인") : QStringLiteral("번호오류"));
            set("giSetVanMoneyMsg3", QString());
            if (approve) {
                set("giSetVanMoneyDanID", QStringLiteral("HELPER01"));
                set("giSetVanMoneyCmitNo", approval);
                set("giSetVanMoneyCmitDate", today);
            }
        } else if (name == QLatin1String("supyo")) {
            set("giSetVanSupyoMsg1", approve ? QStringLiteral("0000") : QStringLiteral("6001"));
            set("giSetVanSupyoMsg2",
                approve ? QStringLiteral("정상수표") : QStringLiteral("사고수표"));
            set("giSetVanSupyoMsg3", QString());
        } else if (approve) {
            set("giSetVanSignNo", QStringLiteral("01012345678"));
        }
        // One replacement of the file: the checkout never sees the flag without the answer.
        set(kind.flag, approve ? QStringLiteral("1") : QStringLiteral("2"));
        // Not written, the request still stands posted and the next poll answers it again.
        if (!zem::writeIniValues(m_file, zem::SetupSection, values))
            qWarning("card helper: the answer could not be written to %s", qPrintable(m_file));
        m_pending.remove(QLatin1String(kind.flag));
    }

    QString m_file;
    QString m_mode;
    int m_delay;
    int m_count = 0;
    QTimer m_poll;
    QSet<QString> m_pending;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in card helper program"));
    parser.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"),
        QStringLiteral("Folder of the settings file (default the checkout's home folder)."),
        QStringLiteral("dir"));
    const QCommandLineOption mode(QStringLiteral("mode"),
        QStringLiteral("approve, decline or silent."), QStringLiteral("mode"),
        QStringLiteral("approve"));
    const QCommandLineOption delay(QStringLiteral("delay"),
        QStringLiteral("Milliseconds before answering."), QStringLiteral("ms"),
        QStringLiteral("0"));
    const QCommandLineOption lifetime(QStringLiteral("lifetime"),
        QStringLiteral("Milliseconds before the program ends (0: until stopped)."),
        QStringLiteral("ms"), QStringLiteral("0"));
    parser.addOptions({home, mode, delay, lifetime});
    parser.process(app);

    QString folder = parser.value(home);
    if (folder.isEmpty())
        folder = qEnvironmentVariable("ZEMPOS_HOME");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/ZemPanme");
    Helper helper(QDir(folder).filePath(QStringLiteral("ZemPanme.ini")),
        parser.value(mode).toLower(), parser.value(delay).toInt());
    if (const int ms = parser.value(lifetime).toInt(); ms > 0)
        QTimer::singleShot(ms, &app, &QCoreApplication::quit);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
