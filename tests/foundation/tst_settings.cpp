/*
 * Checks how set-up values are written to an ini file and read back, and how the two scrambling
 * functions treat text. The fixture's tests work in a temporary home and go either through
 * GetSetupPos and SaveSetupPos, which move the global variables as a set, or through the functions
 * for single keys and sections. Some files are written by hand or by QSettings, to show that the
 * reader takes them and that the writer leaves foreign lines alone.
 */
#include "foundation/settings.h"
#include "foundation/text.h"
#include "support/dbfixture.h"
#include "support/filesizelimit.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>

#include <future>
#include <thread>

namespace {

// An ASSERT ends only the function it stands in, so a failed save is recorded as a fatal failure
// but the calling test goes on.
void store(const char *key, const QString &value)
{
    ASSERT_TRUE(
        SaveSetupValue(zem::SetupApplication, zem::SetupSection, QLatin1String(key), value));
}

QString stored(const char *key)
{
    return GetSetupValue(zem::SetupApplication, zem::SetupSection, QLatin1String(key));
}

QByteArray settingsFileBytes()
{
    QFile file(zem::settingsFilePath(zem::SetupApplication));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The set-up variables are globals and would carry over from one test to the next, hence the reset
// on both sides. home is a member, so it is built before SetUp runs and destroyed only after
// TearDown: both resets happen while the temporary home stands.
class Settings : public ::testing::Test
{
protected:
    void SetUp() override { zem::resetSetupPos(); }
    void TearDown() override { zem::resetSetupPos(); }
    zemtest::TempHome home;
};

} // namespace

TEST_F(Settings, EmptyStoreLoadsTheDefaults)
{
    GetSetupPos();
    EXPECT_EQ(giSetPosNo, 1);
    EXPECT_EQ(gsSetScan, u"9600,N,8,1");
    EXPECT_EQ(giSetScanPort, 1);
    EXPECT_EQ(giSetSignPortNo, 3);
    EXPECT_EQ(gsSetPrnPort, u"LPT1");
    EXPECT_EQ(giSetCoinPortNo, 2);
    EXPECT_EQ(giBadalPrintSu, 2);
    EXPECT_EQ(giSetOiPrnSu, 2);
    EXPECT_EQ(gsSetMainDB, QString());
    EXPECT_EQ(gsSetPosDB, QString());
    EXPECT_EQ(gsSetPWD, QString());
    EXPECT_EQ(giSetVan, 0);
    EXPECT_EQ(giSetTrsPrs, 0);
    EXPECT_EQ(giTrsPrsNow, 0);
    EXPECT_TRUE(home.path() == zem::homePath());
}

// The rows share one file and one set of variables, with no reset between them, so their order
// tells something: after "3" has loaded as 3, the row with "0" expects 2, which shows that a
// refused value brings back the default and not the value loaded before. What is refused depends
// on the key: -1 is replaced for giBadalPrintSu but kept for giSetScanPort.
TEST_F(Settings, LoadRulesReplaceOnlyWhatTheyName)
{
    struct Case
    {
        const char *key;
        const char *text;
        // Mostly the variable named like the key; in the last row the stored giSetTrsPrs is
        // expected in giTrsPrsNow.
        qint32 *variable;
        qint32 loaded;
    };
    const Case cases[] = {
        {"giBadalPrintSu", "3", &giBadalPrintSu, 3},
        {"giBadalPrintSu", "0", &giBadalPrintSu, 2},
        {"giBadalPrintSu", "4", &giBadalPrintSu, 2},
        {"giBadalPrintSu", "-1", &giBadalPrintSu, 2},
        {"giSetOiPrnSu", "1", &giSetOiPrnSu, 1},
        {"giSetOiPrnSu", "7", &giSetOiPrnSu, 2},
        {"giSetScanPort", "-1", &giSetScanPort, -1},
        {"giSetPosNo", "0", &giSetPosNo, 1},
        {"giSetPosNo", " 7 ", &giSetPosNo, 7},
        {"giSetCoinPortNo", "x", &giSetCoinPortNo, 2},
        {"giSetTrsPrs", "5", &giTrsPrsNow, 5},
    };
    for (const Case &c : cases) {
        store(c.key, QString::fromUtf8(c.text));
        GetSetupPos();
        EXPECT_EQ(*c.variable, c.loaded) << c.key << " = " << c.text;
    }
}

TEST_F(Settings, ValuesAreTrimmedWhenStoredAndRead)
{
    store("gsSetID", QStringLiteral("  kim  "));
    EXPECT_EQ(stored("gsSetID"), u"kim");
    EXPECT_EQ(stored("neverWritten"), QString());

    GetSetupPos();
    gsSetPWD = QStringLiteral("  s3cret ");
    ASSERT_TRUE(SaveSetupPos());
    // Cleared so that the trimmed text can only come from the file.
    gsSetPWD.clear();
    GetSetupPos();
    EXPECT_EQ(gsSetPWD, u"s3cret");
}

// QSettings takes an unquoted comma as a list separator, so 19200,E,7,1 would arrive as four
// items; the reader has to give them back as one text.
TEST_F(Settings, ValuesWrittenWithoutQuotesReadAsTheirText)
{
    QFile file(zem::settingsFilePath(zem::SetupApplication));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[ZemPosSet]\ngsSetScan=19200,E,7,1\ngsSetPrnPort=COM3\n");
    file.close();
    GetSetupPos();
    EXPECT_EQ(gsSetScan, u"19200,E,7,1");
    EXPECT_EQ(gsSetPrnPort, u"COM3");
}

// What another program's answer is read with: each value as GetSetupValue gives it,
// whatever QSettings had to quote or escape to store it.
TEST_F(Settings, SectionReadFromTheFileMatchesTheStoredValues)
{
    // Many of these clash with the ini syntax: ; starts a comment, = ends a key, a leading @ marks
    // a QSettings variant and a comma makes a list. The control character is joined to "7f" at run
    // time because \x017f in one literal would be a single escape; in the file, too, the digits
    // after an escape must not be drawn into it.
    const QString values[] = {
        QStringLiteral("0000"),
        QStringLiteral("정상승인"),
        QStringLiteral("카드사 문의, 1588-0000"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("C:\\pos\\x1"),
        QStringLiteral("a;b"),
        QStringLiteral("k=v"),
        QStringLiteral("@x"),
        QStringLiteral("@@x"),
        QStringLiteral("@Invalid()"),
        QStringLiteral("a\tb\nc"),
        QStringLiteral("\x01") + QStringLiteral("7f"),
        QStringLiteral("  kept  inside  "),
        QStringLiteral("a,b"),
        QStringLiteral("웃음 😀 끝"),
        QStringLiteral("%U0041/\\"),
        QString(),
    };
    for (qsizetype i = 0; i < qsizetype(std::size(values)); ++i)
        store(qPrintable(QStringLiteral("v%1").arg(i)), values[i]);
    // A file QSettings wrote is read and then rewritten, keeping what QSettings put there.
    {
        // The block matters: QSettings writes its changes to disk at the latest when it is
        // destroyed, here before our next write reads the file. Its key v0 has the same name as
        // one of ours but lies in another section.
        QSettings other(zem::settingsFilePath(zem::SetupApplication), QSettings::IniFormat);
        other.setValue(QStringLiteral("Other/v0"), QStringLiteral("elsewhere"));
        other.setValue(QStringLiteral("Other/list"), QStringList {QStringLiteral("a"), QString()});
    }
    store("v0", values[0]);

    const QHash<QString, QString> read
        = zem::readSetupSection(zem::SetupApplication, zem::SetupSection);
    // QSettings with no parsed copy of its own reads the same texts.
    const QString copy = home.path() + QStringLiteral("/copy.ini");
    ASSERT_TRUE(QFile::copy(zem::settingsFilePath(zem::SetupApplication), copy));
    const QSettings fresh(copy, QSettings::IniFormat);
    for (qsizetype i = 0; i < qsizetype(std::size(values)); ++i) {
        const QString key = QStringLiteral("v%1").arg(i);
        EXPECT_EQ(read.value(key), StrTrim(values[i])) << qPrintable(key);
        EXPECT_EQ(read.value(key), stored(qPrintable(key))) << qPrintable(key);
        EXPECT_EQ(fresh.value(zem::SetupSection + u'/' + key).toString(), StrTrim(values[i]))
            << qPrintable(key);
    }
    // Exactly one entry for each value, the empty one included; the list key of the Other section
    // would raise the count if it leaked in.
    EXPECT_EQ(read.size(), qsizetype(std::size(values)));
    EXPECT_EQ(fresh.value(QStringLiteral("Other/v0")).toString(), u"elsewhere");
    EXPECT_EQ(fresh.value(QStringLiteral("Other/list")).toStringList(),
        QStringList({QStringLiteral("a"), QString()}));
}

TEST_F(Settings, WritingKeepsTheOtherLinesOfAHandWrittenFile)
{
    QFile file(zem::settingsFilePath(zem::SetupApplication));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("; written by hand\r\n[ZemPosSet]\r\ngsSetPrnPort = COM3 ; the printer\r\n"
               "giSetPos=1\r\n\r\n[Other]\r\ngsSetPrnPort=x\r\n");
    file.close();
    ASSERT_TRUE(SaveSetupValues(zem::SetupApplication, zem::SetupSection,
        {{QStringLiteral("gsSetPrnPort"), QStringLiteral("LPT2")},
            {QStringLiteral("gsSetScan"), QStringLiteral("9600,N,8,1")},
            {QStringLiteral("giSetPos"), QStringLiteral("2")}}));
    // Changed keys stay in their place and the trailing comment survives, though the blanks around
    // the value go. gsSetScan is new, so it goes after the last line of its section, before the
    // blank line, and is quoted because of its commas. The gsSetPrnPort in [Other] keeps its x.
    EXPECT_EQ(settingsFileBytes().toStdString(),
        "; written by hand\r\n[ZemPosSet]\r\ngsSetPrnPort=LPT2; the printer\r\n"
        "giSetPos=2\r\ngsSetScan=\"9600,N,8,1\"\r\n\r\n[Other]\r\ngsSetPrnPort=x\r\n");

    // A section not there yet goes at the end, in the file's own line ends.
    ASSERT_TRUE(SaveSetupValue(QStringLiteral("ZemPanme"), QStringLiteral("Mail Box"),
        QStringLiteral("k/1"), QStringLiteral("v")));
    EXPECT_TRUE(settingsFileBytes().endsWith("gsSetPrnPort=x\r\n\r\n[Mail%20Box]\r\nk\\1=v\r\n"));
    EXPECT_EQ(GetSetupValue(QStringLiteral("ZemPanme"), QStringLiteral("Mail Box"),
                  QStringLiteral("k/1")),
        u"v");
    EXPECT_TRUE(zemtest::isPrivateFile(zem::settingsFilePath(zem::SetupApplication)));
}

// Another program (the card helper) rewrites the file; a rewrite within the same
// millisecond that keeps the length must still be seen, and not undone by our next write.
// Several keys go in one replacement of the file: on a full disk none lands, the writer
// says so and the file keeps every value it had.
TEST_F(Settings, WriteThatDoesNotFitLandsNothingAndSaysSo)
{
    ASSERT_TRUE(SaveSetupValues(zem::SetupApplication, zem::SetupSection,
        {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}}));
    const QByteArray before = settingsFileBytes();
    {
        // The limit is the present size. The new text needs three bytes more, "4444" in place of
        // "2", so it cannot fit, although the change to a would fit on its own.
        const zemtest::FileSizeLimit full(before.size());
        EXPECT_FALSE(SaveSetupValues(zem::SetupApplication, zem::SetupSection,
            {{QStringLiteral("a"), QStringLiteral("3")},
                {QStringLiteral("b"), QStringLiteral("4444")}}));
        EXPECT_FALSE(SaveSetupPos());
    }
    EXPECT_EQ(settingsFileBytes(), before);
}

TEST_F(Settings, ARewriteKeepingLengthAndTimeIsReadAndKept)
{
    const QString path = zem::settingsFilePath(zem::SetupApplication);
    store("giVanCardDanFlg", QStringLiteral("0"));
    store("gsSetID", QStringLiteral("kim"));
    // Read before the foreign rewrite, so that a copy kept in memory would hold the old "0" and be
    // caught below.
    EXPECT_EQ(stored("giVanCardDanFlg"), u"0");
    const QDateTime written = QFileInfo(path).lastModified();
    QByteArray bytes = settingsFileBytes();
    bytes.replace("giVanCardDanFlg=0", "giVanCardDanFlg=1");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Puts the old modification time back; as the length is unchanged too, neither time nor
        // size tells that the file is new.
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(stored("giVanCardDanFlg"), u"1");
    // Saves a different key: a writer starting from old contents would put giVanCardDanFlg back to
    // 0.
    store("gsSetID", QStringLiteral("lee"));
    EXPECT_EQ(stored("giVanCardDanFlg"), u"1");
    EXPECT_EQ(stored("gsSetID"), u"lee");
}

TEST_F(Settings, SectionReadFromTheFileTakesHandWrittenLines)
{
    QFile file(zem::settingsFilePath(zem::SetupApplication));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // [General] and [Other] hold keys of the same names to show that only the asked section is
    // read. Blanks around the commas go, a ; inside quotes stays while an unquoted one starts a
    // comment, and giSetPos without = gives no entry.
    file.write("; written by hand\r\n[General]\r\ngsSetPrnPort=LPT9\r\n[ZemPosSet]\r\n"
               "gsSetScan=19200, E ,7,1\r\ngsSetPrnPort = COM3 ; the printer\r\n"
               "gsSetID=\"a;b\"\r\ngiSetPos\r\n[Other]\r\ngsSetID=x\r\n");
    file.close();
    const QHash<QString, QString> read
        = zem::readSetupSection(zem::SetupApplication, zem::SetupSection);
    const std::pair<const char *, const char *> expected[] = {
        {"gsSetScan", "19200,E,7,1"},
        {"gsSetPrnPort", "COM3"},
        {"gsSetID", "a;b"},
    };
    for (const auto &[key, value] : expected) {
        EXPECT_EQ(read.value(QLatin1String(key)), QString::fromUtf8(value)) << key;
        EXPECT_EQ(read.value(QLatin1String(key)), stored(key)) << key;
    }
    EXPECT_EQ(read.size(), qsizetype(std::size(expected)));
}

TEST_F(Settings, SecretsNeverStandInTheFileInPlain)
{
    gsSetPWD = QStringLiteral("s3cret");
    gsSetMainDB = QStringLiteral("server=h;driver={PostgreSQL};uid=u;pwd=hunter2;database=d");
    ASSERT_TRUE(SaveSetupPos());
    const QByteArray bytes = settingsFileBytes();
    EXPECT_FALSE(bytes.contains("s3cret"));
    EXPECT_FALSE(bytes.contains("hunter2"));
    // Six characters at six digits each make 36; the line feed in front ties the match to the
    // start of a line.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\ngsSetPWD=[0-9]{36}\n"))
                    .match(QString::fromLatin1(bytes))
                    .hasMatch());
    EXPECT_TRUE(zemtest::isPrivateFile(zem::settingsFilePath(zem::SetupApplication)));
}

TEST_F(Settings, SavingAfterALoadWritesTheDefaultsExplicitly)
{
    GetSetupPos();
    ASSERT_TRUE(SaveSetupPos());
    EXPECT_EQ(stored("giSetPosNo"), u"1");
    EXPECT_EQ(stored("gsSetPrnPort"), u"LPT1");
    EXPECT_EQ(stored("gsSetScan"), u"9600,N,8,1");
    EXPECT_EQ(stored("giSetVan"), u"0");
    EXPECT_EQ(stored("gsSetMainDB"), QString());
    const QByteArray bytes = settingsFileBytes();
    EXPECT_TRUE(bytes.startsWith("[ZemPosSet]\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\ngiSetPosNo=1\n"));
}

TEST_F(Settings, HandEditedConnectionStringLoadsEmptyAndTheOtherStillLoads)
{
    gsSetMainDB = QStringLiteral("server=a;driver={SQLite};uid=;pwd=;database=main.db");
    gsSetPosDB = QStringLiteral("server=;driver={SQLite};uid=;pwd=;database=pos.db");
    ASSERT_TRUE(SaveSetupPos());
    // One digit more makes the length no multiple of six, so this key decodes to empty text. The
    // other string is decoded on its own and still loads.
    store("gsSetMainDB", stored("gsSetMainDB") + u'1');
    GetSetupPos();
    EXPECT_EQ(gsSetMainDB, QString());
    EXPECT_EQ(gsSetPosDB, u"server=;driver={SQLite};uid=;pwd=;database=pos.db");
}

TEST(Scrambler, RoundTripsEveryTextOfTheCodePage)
{
    const QString texts[] = {
        QStringLiteral("a"),
        QStringLiteral("server=본점서버;driver={PostgreSQL};uid=계산대;pwd=비밀 번호;database=zem"),
        QStringLiteral("똠방각하 햏 ~!@#$%^&*()_+`-=[]{}|\\:\";'<>?,./ 0123456789"),
        QStringLiteral("x").repeated(40),
    };
    for (const QString &text : texts) {
        const QString digits = EncodeSetting(text);
        EXPECT_EQ(digits.size(), text.size() * 6);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]*$")).match(digits).hasMatch());
        EXPECT_EQ(DecodeSetting(digits).toStdString(), text.toStdString());
    }
    EXPECT_EQ(EncodeSetting(QString()), QString());
    EXPECT_EQ(DecodeSetting(QString()), QString());
    // Repeated characters do not show as repeated groups.
    const QString repeated = EncodeSetting(QStringLiteral("aa"));
    EXPECT_NE(repeated.left(6), repeated.mid(6));
}

// The round trip would still pass if encoding and decoding changed together; comparing with a
// fixed result catches that. Five characters give thirty digits.
TEST(Scrambler, StoredFormNeverChanges)
{
    // Connection strings already stored can only be read back with these very constants.
    EXPECT_EQ(
        EncodeSetting(QStringLiteral("pwd=한")).toStdString(), "488635402116638519021745086270");
}

TEST(Scrambler, MalformedOrForeignInputGivesEmptyOrQuestionMark)
{
    // In turn: a length that is no multiple of six, a letter among the digits, six digits that
    // decode to nothing, and text without digits.
    const QString bad[] = {QStringLiteral("12345"), QStringLiteral("12345a"),
        QStringLiteral("999999"), QStringLiteral("server")};
    for (const QString &digits : bad)
        EXPECT_EQ(DecodeSetting(digits), QString()) << digits.toStdString();
    // A character the code page lacks is kept as "?".
    EXPECT_EQ(DecodeSetting(EncodeSetting(QStringLiteral("a😀بb"))), u"a??b");
}

// Another program (or thread) holds the settings file's lock and never lets go: a write
// gives up after a bounded wait and says so, leaving the file as it was; once the lock is
// free the write goes through.
TEST_F(Settings, WriteGivesUpOnALockHeldElsewhere)
{
    store("gsSetID", QStringLiteral("kim"));
    const QString path = zem::settingsFilePath(zem::SetupApplication);
    const QByteArray before = settingsFileBytes();
    std::promise<bool> held;
    std::promise<void> release;
    std::thread holder([&] {
        // Has to be the very lock file the writer uses, the settings path with .lock added. The
        // lock object is local to this thread's function, so it is let go when the lambda returns.
        QLockFile lock(path + QStringLiteral(".lock"));
        const bool locked = lock.tryLock(0);
        held.set_value(locked);
        if (locked)
            release.get_future().wait();
    });
    // get() waits until the other thread has reported, so the timed write starts only with the
    // lock held. On failure the thread is joined first, because destroying a joinable std::thread
    // ends the program.
    if (!held.get_future().get()) {
        holder.join();
        FAIL() << "the lock could not be taken";
    }
    QElapsedTimer waited;
    waited.start();
    // An ASSERT here would leave the test on failure and destroy the thread while it still waits
    // for release.
    EXPECT_FALSE(zem::writeIniValues(path, zem::SetupSection, {{u"gsSetID"_qs, u"lee"_qs}}));
    EXPECT_GE(waited.elapsed(), zem::SettingsLockWaitMs - 100); // it waited, then gave up
    EXPECT_EQ(settingsFileBytes(), before);
    release.set_value();
    // Joined before the second write, so that the lock is certain to be gone; set_value alone only
    // wakes the holder.
    holder.join();
    EXPECT_TRUE(zem::writeIniValues(path, zem::SetupSection, {{u"gsSetID"_qs, u"lee"_qs}}));
    EXPECT_EQ(stored("gsSetID"), u"lee");
}
