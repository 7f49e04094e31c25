#include "media/soundplayer.h"

#include "foundation/utilities.h"

#ifdef ZEM_HAVE_MULTIMEDIA
#include <QObject>
#include <QSoundEffect>
#include <QUrl>
#endif

namespace zem {

#ifdef ZEM_HAVE_MULTIMEDIA
namespace {

// One effect per sound, so a sound that starts does not cut the one still playing;
// each effect goes as soon as it has ended or failed to load.
class EffectSoundPlayer : public SoundPlayer
{
public:
    void play(const QString &path) override
    {
        auto *effect = new QSoundEffect(&m_owner);
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
            if (effect->status() == QSoundEffect::Error)
                effect->deleteLater();
        });
        QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
            if (!effect->isPlaying())
                effect->deleteLater();
        });
        effect->setSource(QUrl::fromLocalFile(path));
        effect->play();
    }

private:
    QObject m_owner;
};

} // namespace
#endif

void installSoundPlayer()
{
#ifdef ZEM_HAVE_MULTIMEDIA
    setSoundPlayer(std::make_unique<EffectSoundPlayer>());
#endif
}

} // namespace zem
