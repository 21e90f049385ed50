#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/gui/desktop.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kav {
namespace {

/// The libraries that this process has mapped.
QString Mapped()
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
}

/// A tenth of a second of silence, 8 kHz, 16 bits, one channel.
QByteArray SilentWave()
{
    constexpr int kSamples = 800;
    constexpr int kDataBytes = 2 * kSamples;
    ByteWriter out;
    out.Bytes("RIFF").U32(36 + kDataBytes).Bytes("WAVE");
    out.Bytes("fmt ").U32(16).U16(1).U16(1).U32(8000).U32(16000).U16(2).U16(16);
    out.Bytes("data").U32(kDataBytes).Zeros(kDataBytes);
    return out.Take();
}

// The multimedia libraries come with the first sound that is played, not with the program: a start maps none of them.
TEST(Sound, TheFirstSoundLoadsTheLibrariesThatPlayIt)
{
    ASSERT_FALSE(Mapped().contains("libQt6Multimedia")) << "linked into the program";
    const QTemporaryDir folder;
    EXPECT_FALSE(PlaySound(folder.filePath("missing.wav")));
    StopSound();
    EXPECT_FALSE(Mapped().contains("libSound")) << "loaded for a sound that is not there, or by a stop";

    const QString path = folder.filePath("alarm.wav");
    ASSERT_TRUE(SaveFile(path, SilentWave()));
    EXPECT_TRUE(PlaySound(path, true));
    const QString mapped = Mapped();
    EXPECT_TRUE(mapped.contains("libSound"));
    EXPECT_TRUE(mapped.contains("libQt6Multimedia"));
    StopSound();
}

} // namespace
} // namespace kav
