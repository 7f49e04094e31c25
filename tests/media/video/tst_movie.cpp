/*
 * Checks clsMovie against a fake engine first and then against the real one. In the MovieTest
 * cases the movie makes a FakeEngine on the fixture's FakeMedium, so a test can set up the medium,
 * call the movie and read back what the engine was told. The MovieEngine cases use paths in a
 * temporary folder, one missing and one holding a generated tone; the tone case is built only with
 * multimedia support.
 */
#include "media/tonewave.h"
#include "media/video/movie.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands in for the playback engine: a medium of fixed length and contents.
struct FakeMedium
{
    // The defaults are ten seconds of sound without picture; tests needing another medium change
    // them before setFileName.
    bool audio = true;
    bool video = false;
    double length = 10.0;
    // What the engine was last told.
    double position = 0.0;
    bool playing = false;
    double rate = 1.0;
    double volume = 1.0;
    QWidget *host = nullptr;
};

class FakeEngine final : public zem::MediaEngine
{
public:
    explicit FakeEngine(FakeMedium &medium)
        : m(medium)
    {
    }
    // Ignores the name, so no file has to exist, and resets nothing: position, rate and volume
    // survive from one opened file to the next.
    void open(const QString &, QWidget *host, int) override { m.host = host; }
    bool hasAudio() const override { return m.audio; }
    bool hasVideo() const override { return m.video; }
    // Given even for a medium without video, so the zero size of a sound-only file must come from
    // clsMovie.
    QSize videoSize() const override { return QSize(640, 360); }
    void play() override { m.playing = true; }
    void pause() override { m.playing = false; }
    double position() const override { return m.position; }
    void setPosition(double seconds) override { m.position = seconds; }
    double duration() const override { return m.length; }
    void setRate(double rate) override { m.rate = rate; }
    void setVolume(double linear) override { m.volume = linear; }

private:
    FakeMedium &m;
};

class MovieTest : public testing::Test
{
protected:
    // Declared before movie and so destroyed after it, because the engines keep a reference to it.
    FakeMedium medium;
    clsMovie movie {[this] { return std::make_unique<FakeEngine>(medium); }};
};

// The medium is ten seconds long, so a zero duration shows that no engine was asked.
TEST_F(MovieTest, WithoutAFileEverythingReadsZeroAndDoesNothing)
{
    EXPECT_EQ(movie.Duration(), 0.0);
    EXPECT_EQ(movie.Position(), 0.0);
    EXPECT_EQ(movie.Volume(), 0);
    EXPECT_EQ(movie.Width(), 0);
    EXPECT_EQ(movie.State(), 0);
    EXPECT_FALSE(movie.HasVideo());
    movie.Play();
    EXPECT_EQ(movie.State(), 0);
    EXPECT_FALSE(medium.playing);
}

TEST_F(MovieTest, PlayAtTheEndStartsAgainAndInTheMiddleResumes)
{
    movie.setFileName(QStringLiteral("tune.wav"));
    movie.setPosition(10.0);
    movie.Play();
    EXPECT_EQ(medium.position, 0.0);
    EXPECT_EQ(movie.State(), 1);

    movie.Pause();
    EXPECT_EQ(movie.State(), 2);
    // Moves the medium as playback would. Stopping must keep this place, because Play goes back to
    // 0.0 only from the end.
    medium.position = 4.5;
    movie.StopPlaying();
    EXPECT_EQ(movie.State(), 0);
    movie.Play();
    EXPECT_EQ(medium.position, 4.5);
    EXPECT_TRUE(medium.playing);
}

TEST_F(MovieTest, WrittenValuesAreKeptInRange)
{
    movie.setFileName(QStringLiteral("tune.wav"));
    struct Case
    {
        double seconds;
        double position;
    };
    for (const Case c : {Case {-3.0, 0.0}, Case {25.0, 10.0}, Case {2.5, 2.5}}) {
        movie.setPosition(c.seconds);
        EXPECT_EQ(movie.Position(), c.position) << c.seconds;
    }

    movie.setSpeed(0.0);
    EXPECT_EQ(movie.Speed(), 0.1);
    movie.setSpeed(-2.0);
    EXPECT_EQ(medium.rate, 0.1);
    movie.setSpeed(2.0);
    EXPECT_EQ(movie.Speed(), 2.0);

    movie.setVolume(500);
    EXPECT_EQ(movie.Volume(), 0);
    EXPECT_EQ(medium.volume, 1.0);
    // Volume counts hundredths of a decibel, so linear is 10^(volume/2000) and -2000 gives 0.1.
    // The bottom, -10000, is expected as full silence, where the formula alone would give 0.00001.
    movie.setVolume(-20000);
    EXPECT_EQ(movie.Volume(), -10000);
    EXPECT_EQ(medium.volume, 0.0);
    movie.setVolume(-2000); // -20 dB
    EXPECT_NEAR(medium.volume, 0.1, 1e-9);

    movie.setBalance(20000);
    EXPECT_EQ(movie.Balance(), 10000);
    movie.setBalance(-20000);
    EXPECT_EQ(movie.Balance(), -10000);
}

TEST_F(MovieTest, SoundOnlyFileHasNoPictureAndNoSize)
{
    QWidget host;
    movie.setWindow(&host);
    movie.setFileName(QStringLiteral("tune.wav"));
    EXPECT_TRUE(movie.HasAudio());
    EXPECT_FALSE(movie.HasVideo());
    EXPECT_EQ(movie.Width(), 0);
    EXPECT_EQ(movie.Height(), 0);
}

TEST_F(MovieTest, MediumWithoutSoundKeepsVolumeAndBalanceAtZero)
{
    medium.audio = false;
    medium.video = true;
    movie.setFileName(QStringLiteral("silent.avi"));
    movie.setVolume(-3000);
    movie.setBalance(5000);
    EXPECT_EQ(movie.Volume(), 0);
    EXPECT_EQ(movie.Balance(), 0);
    // Had the -3000 been passed on, this would read about 0.032.
    EXPECT_EQ(medium.volume, 1.0);
}

TEST_F(MovieTest, MovieShowsItsFirstPictureStopped)
{
    medium.video = true;
    QWidget host;
    movie.setWindow(&host);
    movie.setFileName(QStringLiteral("clip.mp4"));
    EXPECT_EQ(medium.host, &host);
    EXPECT_EQ(movie.Width(), 640);
    EXPECT_EQ(movie.Height(), 360);
    EXPECT_EQ(movie.Position(), 0.0);
    EXPECT_EQ(movie.State(), 0);
    EXPECT_FALSE(medium.playing);
}

// FakeEngine has no getters for speed, volume or play state, so these values are the movie's own
// and must be reset by it when the file changes.
TEST_F(MovieTest, NewFileStartsWithFreshSettings)
{
    movie.setFileName(QStringLiteral("one.wav"));
    movie.setVolume(-3000);
    movie.setSpeed(2.0);
    movie.Play();
    movie.setFileName(QStringLiteral("two.wav"));
    EXPECT_EQ(movie.FileName(), QStringLiteral("two.wav"));
    EXPECT_EQ(movie.Volume(), 0);
    EXPECT_EQ(movie.Speed(), 1.0);
    EXPECT_EQ(movie.State(), 0);
}

// The real engine. Debian's GStreamer base plugins cannot decode WAVE; Qt's
// FFmpeg back end can, so the tests ask for it unless told otherwise.
class MovieEngine : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads this variable when it loads its media back end, so it is set before the suite's
        // first test; a value from the caller wins.
        if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }

    // One second of a 8 kHz mono tone as a WAVE file.
    QString writeTone()
    {
        const QString path = m_dir.filePath(QStringLiteral("tone.wav"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(zemtest::toneWave(8000));
        // The file closes on return, so the tone is written out before a movie opens it.
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(MovieEngine, FileThatCannotBeOpenedHasNeitherSoundNorPicture)
{
    clsMovie movie;
    movie.setWaitLimit(5000);
    movie.setFileName(m_dir.filePath(QStringLiteral("missing.avi")));
    EXPECT_FALSE(movie.HasAudio());
    EXPECT_FALSE(movie.HasVideo());
    EXPECT_EQ(movie.Width(), 0);
#ifdef ZEM_HAVE_MULTIMEDIA
    // canPlay tells whether the build has an engine, not whether this file opened.
    EXPECT_TRUE(movie.canPlay());
#else
    EXPECT_FALSE(movie.canPlay());
#endif
}

#ifdef ZEM_HAVE_MULTIMEDIA
TEST_F(MovieEngine, SoundFileOpensWithSoundOnly)
{
    QWidget host;
    clsMovie movie;
    movie.setWindow(&host);
    movie.setFileName(writeTone());
    EXPECT_TRUE(movie.HasAudio());
    EXPECT_FALSE(movie.HasVideo());
    EXPECT_EQ(movie.Width(), 0);
    EXPECT_NEAR(movie.Duration(), 1.0, 0.05);
    // A sound-only file must leave no picture widget in the host.
    EXPECT_TRUE(host.findChildren<QWidget *>().isEmpty());
    movie.setPosition(0.5);
    EXPECT_NEAR(movie.Position(), 0.5, 0.05);
}
#endif

} // namespace
