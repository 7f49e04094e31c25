/*
 * Builds a WAV file in memory: a 44-byte header, then a sine tone as 16-bit mono at 8000 Hz.
 */
#include "tonewave.h"

#include <QDataStream>
#include <QIODevice>

#include <cmath>

QByteArray zemtest::toneWave(quint32 samples)
{
    QByteArray wave;
    QDataStream out(&wave, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // Counts all bytes after this field: 10 samples give 36 + 20 = 56.
    out << quint32(36 + 2 * samples);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(2 * samples);
    for (quint32 i = 0; i < samples; ++i)
        out << qint16(8000 * std::sin(double(i) * 0.1));
    return wave;
}
