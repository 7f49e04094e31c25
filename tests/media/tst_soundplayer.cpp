#include "foundation/utilities.h"
#include "media/soundplayer.h"
#include "tonewave.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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

#ifdef ZEM_HAVE_MULTIMEDIA

// Good, broken and missing files one after another: each call returns at once with its
// sound under way, and every sound is let go once it has played or failed, or after the
// longest time a sound may take when the sound system (here perhaps none) never
// starts it, so the beeps of a day do not pile up.
TEST(SoundPlayer, EverySoundIsLetGoOnceItEndsOrFails)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("xp_Startup.wav")), zemtest::toneWave(800));
    writeFile(dir.filePath(QStringLiteral("beep.wav")), QByteArray("not a wave file"));
    zem::setWaveFolder(dir.path());
    EXPECT_TRUE(zem::installSoundPlayer());
    auto owned = std::make_unique<zem::EffectSoundPlayer>(1000);
    zem::EffectSoundPlayer *player = owned.get();
    zem::setSoundPlayer(std::move(owned));

    PlaySoundNo(54);
    PlaySoundNo(54);
    PlaySoundNo(10);
    PlaySoundNo(1); // no file: nothing reaches the player
    PlayWaveFile(dir.filePath(QStringLiteral("missing.wav")));
    EXPECT_EQ(player->soundsInHand(), 4);

    const QDeadlineTimer deadline(10000);
    while (player->soundsInHand() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(player->soundsInHand(), 0);

    zem::setSoundPlayer(nullptr);
    zem::setWaveFolder(QString());
}

#else

TEST(SoundPlayer, WithoutMultimediaNothingIsInstalled)
{
    EXPECT_FALSE(zem::installSoundPlayer());
}

#endif
