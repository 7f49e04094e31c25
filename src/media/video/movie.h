#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace zem {

// What the movie player needs of a playback engine; positions in seconds.
class MediaEngine
{
public:
    virtual ~MediaEngine() = default;
    // Opens the file, showing its picture inside host when it has one, and waits
    // at most waitMs until it is known what the file holds.
    virtual void open(const QString &fileName, QWidget *host, int waitMs) = 0;
    virtual bool hasAudio() const = 0;
    virtual bool hasVideo() const = 0;
    virtual QSize videoSize() const = 0;
    virtual void play() = 0;
    // Holds playback and keeps the position and the picture at it.
    virtual void pause() = 0;
    virtual double position() const = 0;
    virtual void setPosition(double seconds) = 0;
    virtual double duration() const = 0;
    virtual void setRate(double rate) = 0;
    virtual void setVolume(double linear) = 0;
};

using MediaEngineFactory = std::function<std::unique_ptr<MediaEngine>()>;

// Qt Multimedia's player; empty where the program was built without it.
std::unique_ptr<MediaEngine> createMediaEngine();

} // namespace zem

// Plays a movie or sound file, the picture inside a host window.
// Volume and balance in hundredths of a decibel, speed as a rate (1.0 normal).
class clsMovie
{
public:
    explicit clsMovie(zem::MediaEngineFactory factory = zem::createMediaEngine);
    ~clsMovie();

    qint32 Width() const;
    qint32 Height() const;
    QWidget *Window() const { return m_window; }
    void setWindow(QWidget *host) { m_window = host; } // set before FileName
    QString FileName() const { return m_fileName; }
    void setFileName(const QString &fileName);
    void Play();
    void Pause();
    void StopPlaying();
    void setPosition(double seconds);
    double Position() const;
    qint32 State() const; // 0 stopped, 1 playing, 2 paused
    double Speed() const;
    void setSpeed(double rate);
    double Duration() const;
    qint32 Volume() const;
    void setVolume(qint32 volume);
    qint32 Balance() const;
    void setBalance(qint32 balance);
    bool HasAudio() const { return m_hasAudio; }
    bool HasVideo() const { return m_hasVideo; }

    // False where no playback engine was built in: every file then has neither
    // sound nor picture.
    bool canPlay() const;
    // The longest wait for a file to open.
    void setWaitLimit(int milliseconds) { m_waitLimitMs = milliseconds; }

private:
    enum class Mode { Stopped, Playing, Paused };

    zem::MediaEngineFactory m_factory;
    std::unique_ptr<zem::MediaEngine> m_engine;
    QPointer<QWidget> m_window;
    QString m_fileName;
    bool m_hasAudio = false;
    bool m_hasVideo = false;
    Mode m_mode = Mode::Stopped;
    double m_speed = 1.0;
    qint32 m_volume = 0;
    qint32 m_balance = 0;
    int m_waitLimitMs = 10000;
};
