#include "foundation/utilities.h"
#include "media/soundplayer.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A short 16-bit mono tone.
QByteArray tone()
{
    const quint32 samples = 800;
    QByteArray wave;
    QDataStream out(&wave, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + 2 * samples);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(2 * samples);
    for (quint32 i = 0; i < samples; ++i)
        out << qint16((i % 16) * 1000);
    return wave;
}

} // namespace

// Good, broken and missing files one after another: each call returns at once and the
// player copes with whatever the sound system (or its absence) makes of them.
TEST(SoundPlayer, PlaysGoodBrokenAndMissingFilesWithoutFailing)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("xp_Startup.wav")), tone());
    writeFile(dir.filePath(QStringLiteral("beep.wav")), QByteArray("not a wave file"));
    zem::setWaveFolder(dir.path());
    zem::installSoundPlayer();

    PlaySoundNo(54);
    PlaySoundNo(54);
    PlaySoundNo(10);
    PlaySoundNo(1);
    PlayWaveFile(dir.filePath(QStringLiteral("missing.wav")));
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    zem::setSoundPlayer(nullptr);
    zem::setWaveFolder(QString());
}
