/*
 * Plays each sound through its own QSoundEffect, which frees itself on an error, at the end or
 * after a time limit; without multimedia support play does nothing.
 */
#include "media/soundplayer.h"

#ifdef ZEM_HAVE_MULTIMEDIA
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#endif

namespace zem {

EffectSoundPlayer::EffectSoundPlayer(int longestMs)
    : m_longestMs(longestMs)
{
}

void EffectSoundPlayer::play(const QString &path)
{
#ifdef ZEM_HAVE_MULTIMEDIA
    auto *effect = new QSoundEffect(&m_owner);
    // Connected before setSource, so an error while loading is not missed.
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Error)
            effect->deleteLater();
    });
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying())
            effect->deleteLater();
    });
    // Catches a sound that never reports an end; with effect as context, the timer does nothing
    // once it is deleted.
    QTimer::singleShot(m_longestMs, effect, &QObject::deleteLater);
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
#else
    Q_UNUSED(path);
#endif
}

qsizetype EffectSoundPlayer::soundsInHand() const
{
    // Effects awaiting deletion still count.
    return m_owner.children().size();
}

bool installSoundPlayer()
{
#ifdef ZEM_HAVE_MULTIMEDIA
    setSoundPlayer(std::make_unique<EffectSoundPlayer>());
    return true;
#else
    return false;
#endif
}

} // namespace zem
