#pragma once

#include "foundation/utilities.h"

#include <QObject>
#include <QString>

namespace zem {

// Plays each sound through an effect of its own, so a sound that starts does not cut
// the one still playing. An effect goes once it has ended or failed to load, and at the
// latest after longestMs: without a sound device an effect never starts nor ends, and a
// day of beeps must not pile up.
class EffectSoundPlayer : public SoundPlayer
{
public:
    explicit EffectSoundPlayer(int longestMs = 30000);
    void play(const QString &path) override;
    // Sounds loading or playing.
    qsizetype soundsInHand() const;

private:
    QObject m_owner;
    int m_longestMs;
};

// Registers the sound player of Qt Multimedia for PlaySoundNo and its kin and returns
// true; built without it, nothing is registered, the program stays silent and the
// answer is false. Call once after the application object exists.
bool installSoundPlayer();

} // namespace zem
