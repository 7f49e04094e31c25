#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace zemtest {
// A 16-bit mono 8 kHz WAVE file of a tone, samples long.
QByteArray toneWave(quint32 samples);
} // namespace zemtest
