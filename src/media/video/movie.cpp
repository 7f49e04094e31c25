/*
 * Plays one sound or movie file at a time through an engine made by a factory. It translates the
 * caller's volume scale into the engine's linear one and keeps the mode, speed, volume and balance
 * itself instead of reading them back. Naming a file drops the old engine and opens the file in a
 * new one, so the host window and the wait limit have to be set before that. Without an engine the
 * commands do nothing and the numeric readings are 0. With ZEM_HAVE_MULTIMEDIA the engine wraps
 * QMediaPlayer and turns its asynchronous loading into a bounded wait.
 */
#include "media/video/movie.h"

#include <algorithm>
#include <cmath>

#ifdef ZEM_HAVE_MULTIMEDIA
#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoSink>
#include <QVideoWidget>
#endif

namespace {

constexpr qint32 Silence = -10000;
constexpr qint32 FullVolume = 0;
constexpr qint32 LeftOnly = -10000;
constexpr qint32 RightOnly = 10000;
// The floor keeps zero and negative rates away from the engine.
constexpr double SlowestSpeed = 0.1;

#ifdef ZEM_HAVE_MULTIMEDIA

class QtMediaEngine final : public zem::MediaEngine
{
public:
    QtMediaEngine() { m_player.setAudioOutput(&m_audio); }
    // The picture widget is a child of the host, which may already have deleted it. The QPointer
    // is null then, and deleting null does nothing.
    ~QtMediaEngine() override
    {
        m_player.stop();
        delete m_videoWidget;
    }

    void open(const QString &fileName, QWidget *host, int waitMs) override
    {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Connected before setSource, so that no status change is missed. A quit that comes before
        // exec has no effect, which is why the status is tested again before the loop is entered.
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &loop,
            [&loop](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::InvalidMedia
                    || status == QMediaPlayer::NoMedia)
                    loop.quit();
            });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
        m_player.setSource(QUrl::fromLocalFile(fileName));
        if (m_player.mediaStatus() == QMediaPlayer::LoadingMedia) {
            limit.start(waitMs);
            // User input is held back, so the cashier cannot start anything else while the caller
            // is still inside open. Timers keep running, including the limit that ends this wait.
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        // A wait that timed out also leaves here: m_loaded stays false, and the file counts as
        // having neither sound nor picture.
        if (m_player.mediaStatus() != QMediaPlayer::LoadedMedia)
            return;
        m_loaded = true;
        if (host && m_player.hasVideo()) {
            m_videoWidget = new QVideoWidget(host);
            m_videoWidget->setGeometry(QRect(QPoint(0, 0), host->size()));
            m_player.setVideoOutput(m_videoWidget);
            m_videoWidget->show();
        }
    }
    bool hasAudio() const override { return m_loaded && m_player.hasAudio(); }
    bool hasVideo() const override { return m_loaded && m_player.hasVideo(); }
    // Until the widget's sink knows a size, or when there is no widget, the resolution in the
    // file's metadata answers.
    QSize videoSize() const override
    {
        const QSize shown = m_videoWidget ? m_videoWidget->videoSink()->videoSize() : QSize();
        return shown.isValid() ? shown
                               : m_player.metaData().value(QMediaMetaData::Resolution).toSize();
    }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    double position() const override { return double(m_player.position()) / 1000.0; }
    // Fractions of a millisecond are cut off: 1.2345 s becomes 1234 ms.
    void setPosition(double seconds) override { m_player.setPosition(qint64(seconds * 1000.0)); }
    double duration() const override { return double(m_player.duration()) / 1000.0; }
    void setRate(double rate) override { m_player.setPlaybackRate(rate); }
    void setVolume(double linear) override { m_audio.setVolume(float(linear)); }

private:
    QMediaPlayer m_player;
    QAudioOutput m_audio;
    QPointer<QVideoWidget> m_videoWidget;
    // Set by open and never cleared, which suits clsMovie because it makes a new engine for each
    // file.
    bool m_loaded = false;
};

#endif

} // namespace

namespace zem {

std::unique_ptr<MediaEngine> createMediaEngine()
{
#ifdef ZEM_HAVE_MULTIMEDIA
    return std::make_unique<QtMediaEngine>();
#else
    return nullptr;
#endif
}

} // namespace zem

clsMovie::clsMovie(zem::MediaEngineFactory factory)
    : m_factory(std::move(factory))
{
}

clsMovie::~clsMovie() = default;

// Before a file is named there is no engine, so one is made and thrown away just to learn whether
// the factory can supply it.
bool clsMovie::canPlay() const
{
    return m_engine || (m_factory && m_factory());
}

void clsMovie::setFileName(const QString &fileName)
{
    m_fileName = fileName;
    // The old engine goes before the new one is made, taking its picture out of the host.
    m_engine.reset();
    m_hasAudio = m_hasVideo = false;
    m_mode = Mode::Stopped;
    m_speed = 1.0;
    m_volume = FullVolume;
    m_balance = 0;
    if (m_factory)
        m_engine = m_factory();
    if (!m_engine)
        return;
    m_engine->open(fileName, m_window, m_waitLimitMs);
    m_hasAudio = m_engine->hasAudio();
    m_hasVideo = m_engine->hasVideo();
    // For a movie this also pauses the engine, so the first picture stands in the host before
    // Play.
    if (m_hasVideo)
        setPosition(0);
}

qint32 clsMovie::Width() const
{
    return m_engine && m_hasVideo ? m_engine->videoSize().width() : 0;
}

qint32 clsMovie::Height() const
{
    return m_engine && m_hasVideo ? m_engine->videoSize().height() : 0;
}

void clsMovie::Play()
{
    if (!m_engine || m_fileName.isEmpty())
        return;
    // At the very end, start again from the beginning.
    if (m_engine->position() == m_engine->duration())
        m_engine->setPosition(0);
    m_engine->play();
    m_mode = Mode::Playing;
}

void clsMovie::Pause()
{
    if (!m_engine)
        return;
    m_engine->pause();
    m_mode = Mode::Paused;
}

// Differs from Pause only in the mode that State reports.
void clsMovie::StopPlaying()
{
    if (!m_engine)
        return;
    // Stopped keeps the position, so that Play resumes where it stopped.
    m_engine->pause();
    m_mode = Mode::Stopped;
}

// A seek leaves a movie stopped until Play is called, while a sound file keeps its mode.
void clsMovie::setPosition(double seconds)
{
    if (!m_engine)
        return;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // forbids. With a duration of 90 s, 120 becomes 90 and -5 becomes 0.
    const double target = std::clamp(seconds, 0.0, std::max(0.0, m_engine->duration()));
    m_engine->setPosition(target);
    if (m_hasVideo) {
        // A held player shows the picture at its position: no need to run and wait.
        m_engine->pause();
        m_mode = Mode::Stopped;
    }
}

double clsMovie::Position() const
{
    return m_engine ? m_engine->position() : 0.0;
}

qint32 clsMovie::State() const
{
    switch (m_mode) {
    case Mode::Stopped:
        return 0;
    case Mode::Paused:
        return 2;
    case Mode::Playing:
        break;
    }
    return 1;
}

double clsMovie::Speed() const
{
    return m_engine ? m_speed : 0.0;
}

void clsMovie::setSpeed(double rate)
{
    if (!m_engine)
        return;
    m_speed = std::max(rate, SlowestSpeed);
    m_engine->setRate(m_speed);
}

double clsMovie::Duration() const
{
    return m_engine ? m_engine->duration() : 0.0;
}

qint32 clsMovie::Volume() const
{
    return m_engine ? m_volume : 0;
}

void clsMovie::setVolume(qint32 volume)
{
    // A medium without sound has no volume to set: it keeps reading 0.
    if (!m_engine || !m_hasAudio)
        return;
    // Hundredths of a decibel become an amplitude factor, 10^(dB/20), hence the 2000. For example,
    // -2000 is -20 dB and gives 0.1; 0 gives 1.0, and a positive value is cut to 0.
    m_volume = std::clamp(volume, Silence, FullVolume);
    // Silence is -100 dB, close enough to nothing to be nothing.
    m_engine->setVolume(m_volume == Silence ? 0.0 : std::pow(10.0, m_volume / 2000.0));
}

qint32 clsMovie::Balance() const
{
    return m_engine ? m_balance : 0;
}

void clsMovie::setBalance(qint32 balance)
{
    if (!m_engine || !m_hasAudio)
        return;
    // Qt Multimedia has no balance control: the value is kept for reading only.
    m_balance = std::clamp(balance, LeftOnly, RightOnly);
}
