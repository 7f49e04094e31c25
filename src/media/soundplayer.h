#pragma once

// Registers the sound player of Qt Multimedia for PlaySoundNo and its kin; built without
// it, nothing is registered and the program stays silent. Call once after the
// application object exists.
namespace zem {
void installSoundPlayer();
} // namespace zem
