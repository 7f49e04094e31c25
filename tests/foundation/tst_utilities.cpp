/*
 * Checks a set of unrelated helpers: search filters for SQL, check digits, masking, sounds and
 * started programs. MakeLikeFilter is tested twice, first on the text and values it builds and
 * then by running the query on SQLite and PostgreSQL. Several helpers work through shared state,
 * such as the word array, the sound player and the wave folder, so the sound test puts its
 * settings back at the end.
 */
#include "foundation/text.h"
#include "foundation/utilities.h"

#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

std::string str(const QString &text)
{
    return text.toStdString();
}

} // namespace

// Each blank-separated word becomes one condition with one bound value, joined by And. The column
// loses its blanks, or its dashes when removeDash is 1, before the comparison. In the values %, _
// and ! get a ! in front, so 50% is bound as %50!%%.
TEST(MakeLikeFilter, OneTermPerWordWithTheWordsBound)
{
    struct Case
    {
        QString column;
        QString search;
        qint32 removeDash;
        QString condition;
        QStringList values;
    };
    const QString blanks = u"upper(Replace(A.GcdName,' ','')) Like upper(?) Escape '!'"_s;
    const QString dashes = u"upper(Replace(A.CcdTel,'-','')) Like upper(?) Escape '!'"_s;
    const Case cases[] = {
        {u"A.CcdTel"_s, u"1234"_s, 1, '(' + dashes + ')', {u"%1234%"_s}},
        {u"A.GcdName"_s, u"x y"_s, 0, '(' + blanks + " And " + blanks + ')', {u"%x%"_s, u"%y%"_s}},
        // Two blanks give an empty middle word, which every non-NULL value satisfies.
        {u"A.GcdName"_s, u"x  y"_s, 0, '(' + blanks + " And " + blanks + " And " + blanks + ')',
            {u"%x%"_s, u"%%"_s, u"%y%"_s}},
        {u"A.GcdName"_s, QString(), 0, '(' + blanks + ')', {u"%%"_s}},
        // Pattern characters the user typed are taken literally; a quote is just a value.
        {u"A.GcdName"_s, u"50% a_b x!y o'k"_s, 0,
            '(' + blanks + " And " + blanks + " And " + blanks + " And " + blanks + ')',
            {u"%50!%%"_s, u"%a!_b%"_s, u"%x!!y%"_s, u"%o'k%"_s}},
    };
    for (const Case &c : cases) {
        const zem::SqlCondition filter = MakeLikeFilter(c.column, c.search, c.removeDash);
        EXPECT_EQ(str(filter.text), str(c.condition)) << str(c.search);
        QStringList values;
        for (const QVariant &v : filter.values)
            values << v.toString();
        EXPECT_EQ(values, c.values) << str(c.search);
    }
    // These two checks depend on the last row of the table, whose search text has four words. A
    // row added after it changes both.
    EXPECT_EQ(SplitCount, 4); // the words land in the shared word array
    EXPECT_EQ(SplitAry200[4], u"o'k"_s);
}

// The column name goes into the SQL text and cannot be bound, so anything but a plain column
// reference yields a condition that matches no row.
TEST(MakeLikeFilter, RefusesAColumnThatIsNoColumnReference)
{
    const zem::SqlCondition filter = MakeLikeFilter(u"A.GcdName) Or (1=1"_s, u"x"_s, 0);
    EXPECT_EQ(str(filter.text), "(1=0)");
    EXPECT_TRUE(filter.values.isEmpty());
}

TEST(MakeLikeFilter, JoinedConditionsKeepTheirValuesInOrder)
{
    // Joining an empty condition adds neither text nor And. The values must stay in the order of
    // the question marks, because they are bound by position.
    zem::SqlCondition where;
    where &= zem::SqlCondition();
    where &= MakeLikeFilter(u"A.GcdName"_s, u"x"_s, 0);
    where &= MakeLikeFilter(u"A.CcdTel"_s, u"12"_s, 1);
    EXPECT_EQ(str(where.text),
        "(upper(Replace(A.GcdName,' ','')) Like upper(?) Escape '!') And "
        "(upper(Replace(A.CcdTel,'-','')) Like upper(?) Escape '!')");
    EXPECT_EQ(where.values, (QVariantList {u"%x%"_s, u"%12%"_s}));
}

// The same rows match on both engines.
class LikeFilterOnDatabase : public ::testing::TestWithParam<bool>
{
protected:
    // An ASSERT in here leaves only this function; the caller goes on to close the connection.
    void check(QSqlDatabase db)
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(u"CREATE TABLE Goods (Name varchar(50), Tel varchar(20))"_s))
            << str(q.lastError().text());
        // The pairs a_b and axb show whether the underscore is taken literally, and the last row
        // has NULL in both columns.
        const char *rows[][2] = {{"사과 주스", "02-123-4567"}, {"사과주스", "010-1234-5678"},
            {"Apple Juice", "031-999-0000"}, {"50% 할인", "-"}, {"a_b", "-"}, {"axb", "-"},
            {nullptr, nullptr}};
        for (const auto &row : rows) {
            q.prepare(u"INSERT INTO Goods (Name, Tel) VALUES (?, ?)"_s);
            q.addBindValue(row[0] ? QVariant(QString::fromUtf8(row[0])) : QVariant());
            q.addBindValue(row[1] ? QVariant(QString::fromUtf8(row[1])) : QVariant());
            ASSERT_TRUE(q.exec()) << str(q.lastError().text());
        }
        // Builds, binds and runs one search, then joins the names found with | in sorted order so
        // that a single string can be compared.
        const auto names = [&db](const QString &column, const QString &search, qint32 dash) {
            const zem::SqlCondition where = MakeLikeFilter(column, search, dash);
            QSqlQuery query(db);
            query.prepare(
                u"SELECT A.Name FROM Goods A WHERE "_s + where.text + u" ORDER BY A.Name"_s);
            where.bindTo(query);
            EXPECT_TRUE(query.exec()) << str(query.lastError().text());
            QStringList found;
            while (query.next())
                found << query.value(0).toString();
            return found.join(u'|');
        };
        EXPECT_EQ(str(names(u"A.Name"_s, u"사과 주스"_s, 0)), "사과 주스|사과주스");
        EXPECT_EQ(str(names(u"A.Name"_s, u"주스 사과"_s, 0)), "사과 주스|사과주스");
        EXPECT_EQ(str(names(u"A.Name"_s, u"applejuice"_s, 0)), "Apple Juice");
        EXPECT_EQ(str(names(u"A.Name"_s, u"50%"_s, 0)), "50% 할인");
        EXPECT_EQ(str(names(u"A.Name"_s, u"a_b"_s, 0)), "a_b");
        EXPECT_EQ(str(names(u"A.Tel"_s, u"1234"_s, 1)), "사과 주스|사과주스");
        // Without dashes the first number reads 021234567, which contains 21234. The second reads
        // 01012345678, which contains 1234 but not 21234.
        EXPECT_EQ(str(names(u"A.Tel"_s, u"21234"_s, 1)), "사과 주스");
        // Five separators mean six names out of seven rows: the pattern %% matches any text, but
        // not NULL.
        EXPECT_EQ(names(u"A.Name"_s, QString(), 0).count(u'|'), 5); // all but NULL
    }
};

TEST_P(LikeFilterOnDatabase, FindsTheSameRows)
{
    const QString connection = u"likefilter"_s;
    if (GetParam()) {
        ZEM_REQUIRE_PG();
        zemtest::PgScratchDatabase scratch;
        ASSERT_TRUE(scratch.isValid());
        {
            // The inner block destroys the handle before removeDatabase is called; Qt warns that
            // the connection is still in use if a handle is alive then.
            QSqlDatabase db = scratch.open(connection);
            ASSERT_TRUE(db.isOpen());
            check(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return;
    }
    zemtest::TempHome home;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(home.file(u"like.db"_s));
        ASSERT_TRUE(db.open());
        check(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

INSTANTIATE_TEST_SUITE_P(Engines, LikeFilterOnDatabase, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? "PostgreSQL" : "SQLite"; });

// Codes of 12 or 13 characters are treated as EAN-13 and those of 7 or 8 as EAN-8; other lengths
// give X. For 400638133393 the odd places add up to 20 and the even ones to 23, so 20 + 3 * 23 =
// 89 and the digit that reaches 90 is 1.
TEST(CodeChecks, EanCheckDigits)
{
    const std::pair<QString, QString> cases[] = {
        {u"400638133393"_s, u"1"_s},
        {u"4006381333931"_s, u"1"_s},
        {u" 400638133393 "_s, u"1"_s},
        {u"4006381333939"_s, u"1"_s}, // the 13th is not read
        {u"9638507"_s, u"4"_s},
        {u"96385074"_s, u"4"_s},
        {u"880123456789"_s, u"3"_s},
        {u"000000000000"_s, u"0"_s}, // a sum ending in 0
        {u"40063813339A"_s, u"0"_s}, // a letter counts as 0
        {u"40063813339"_s, u"X"_s},
        {u"40063813339312"_s, u"X"_s},
        {QString(), u"X"_s},
    };
    for (const auto &[code, digit] : cases)
        EXPECT_EQ(str(EanCheckDigit(code)), str(digit)) << str(code);
}

// The first twelve digits are weighted 2 to 9 and then 2 to 5. For 900101123456 the sum is 124,
// which leaves 3 when divided by 11, and 11 - 3 = 8 is the last digit. Exactly thirteen digits are
// accepted, without a dash.
TEST(CodeChecks, ResidentNumbers)
{
    const std::pair<QString, bool> cases[] = {
        {u"9001011234568"_s, true},
        {u"9001011234567"_s, false},
        {u"9001011234030"_s, true}, // check 10 becomes 0
        {u"9001011234051"_s, true}, // check 11 becomes 1
        {u"900101123456"_s, false},
        {u"90010112345688"_s, false},
        {u"900101-1234568"_s, false},
        {u"90010-123456"_s, false},
        {QString(), false},
    };
    for (const auto &[number, valid] : cases)
        EXPECT_EQ(JuminCheck(number), valid) << str(number);
}

// Mode 0 hides every second double-byte character, and mode 1 hides the digits of an address. Mode
// 2 puts ***- between the start and the last four characters, so in 0101 the same four appear on
// both sides. An unknown mode gives an empty text.
TEST(Masking, EachModeHidesItsPart)
{
    struct Case
    {
        QString text;
        qint32 mode;
        QString masked;
    };
    const Case cases[] = {
        {u"가나다"_s, 0, u"가*다"_s},
        {u"가나다라"_s, 0, u"가*다*"_s},
        {u"Kim 가나다"_s, 0, u"Kim 가*다"_s}, // single-byte characters are not counted
        {u"가나동 12-3"_s, 1, u"가나동 **-*"_s},
        {u"abc-defg-hijk"_s, 2, u"abc-d***-hijk"_s},
        {u"02-defg-hijk"_s, 2, u"02-d***-hijk"_s},
        {u"0101"_s, 2, u"0101***-0101"_s}, // short texts are not padded
        {u"가나다"_s, 3, QString()},
        {QString(), 0, QString()},
        {QString(), 2, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(MaskText(c.text, c.mode)), str(c.masked)) << str(c.text) << c.mode;
}

namespace {

class RecordingPlayer : public zem::SoundPlayer
{
public:
    explicit RecordingPlayer(QStringList *played)
        : m_played(played)
    {
    }
    void play(const QString &path) override { *m_played << path; }

private:
    // Not owned: the list must outlive the player, which is why the test removes the player before
    // its list goes out of scope.
    QStringList *m_played;
};

} // namespace

TEST(Sounds, NumberedSoundsPlayFromTheWaveFolderWhenTheFileExists)
{
    zemtest::TempHome home;
    QStringList played;
    zem::setSoundPlayer(std::make_unique<RecordingPlayer>(&played));
    zem::setWaveFolder(home.path());
    QFile wave(home.file(u"xp_Shutdown.wav"_s));
    ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
    wave.close();

    // Numbers run from 1 to 54, so 0 and 55 play nothing. Of the five calls only number 52 and the
    // call by name reach the player, which makes two entries.
    PlaySoundNo(0);
    PlaySoundNo(55);
    PlaySoundNo(17); // iAlert.wav is missing
    PlaySoundNo(52);
    PlaySoundName(u"xp_Shutdown"_s);
    EXPECT_EQ(played, QStringList(2, home.file(u"xp_Shutdown.wav"_s)));
    EXPECT_EQ(str(zem::soundName(1)), "23_Chimes");
    EXPECT_EQ(str(zem::soundName(54)), "xp_Startup");

    zem::setSoundPlayer(nullptr);
    PlaySoundNo(52); // no player: silent, no crash
    zem::setWaveFolder(QString());
    EXPECT_EQ(played.size(), 2);
}

TEST(OutsidePrograms, OnlyProgramsWeStartedAreClosedOrEnded)
{
    // A program of the same name that we did not start.
    QProcess stranger;
    stranger.start(u"sleep"_s, {u"30"_s});
    ASSERT_TRUE(stranger.waitForStarted());

    QProcess *voice = zem::startProgram(u"sleep"_s, {u"30"_s}, u"Voice"_s);
    QProcess *remote = zem::startProgram(u"/bin/sleep"_s, {u"31"_s}, u"Remote Support 3.1"_s);
    ASSERT_TRUE(voice && remote);
    EXPECT_EQ(zem::startProgram(u"no-such-program-here"_s, {}), nullptr);

    CloseWindowsByTitle(QString()); // an empty title closes nothing
    CloseWindowsByTitle(u"support"_s); // titles compare with letter case
    EXPECT_EQ(remote->state(), QProcess::Running);
    CloseWindowsByTitle(u"Support"_s);
    // The state is read without waiting, so the call must itself have seen the process end before
    // it returned.
    EXPECT_EQ(remote->state(), QProcess::NotRunning);
    EXPECT_EQ(str(gsEnumTitle), "Support");
    EXPECT_EQ(voice->state(), QProcess::Running);

    KillProcess(u"tts.exe"_s);
    EXPECT_EQ(voice->state(), QProcess::Running);
    KillProcess(u"SLEEP.EXE"_s);
    EXPECT_EQ(voice->state(), QProcess::NotRunning);
    // The process has the same program name as voice, so only the record of started programs can
    // have spared it.
    EXPECT_EQ(stranger.state(), QProcess::Running);

    stranger.kill();
    stranger.waitForFinished();
}
