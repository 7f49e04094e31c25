#include "foundation/utilities.h"
#include "media/soundplayer.h"
#include "tonewave.h"

#include <QCoreApplication>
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

} // namespace

// Good, broken and missing files one after another: each call returns at once and the
// player copes with whatever the sound system (or its absence) makes of them.
TEST(SoundPlayer, PlaysGoodBrokenAndMissingFilesWithoutFailing)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("xp_Startup.wav")), zemtest::toneWave(800));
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
