/*
 * Reads a 24-bit stereo image through the audio device in odd-sized pieces and compares the joined
 * output with one direct conversion of the same audio to 32 bits.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QAudioDevice>
#include <QMediaDevices>
#include <cstring>
#include <vector>

#include "core/playback/pcm_convert.h"
#include "core/playback/wav_play_module.h"
#include "platform/sound_output_qt.h"

namespace tevral::platform {
namespace {

void ensureApp() {
  if (QCoreApplication::instance()) return;
  // QCoreApplication keeps references to argc and argv, so they are static and outlive this call
  // along with the application.
  static int argc = 1;
  static char name[] = "sound_output_qt_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

std::shared_ptr<const PreviewImage> toneImage(int64_t channels, int64_t rate, int64_t bits, int64_t frames) {
  const int64_t n = frames * channels * bits / 8;
  wavedit::Block b = wavedit::ByteBlock::create(n);
  for (int64_t i = 0; i < n; ++i) b->data()[i] = uint8_t((i * 37) ^ (i >> 3));
  auto img = std::make_shared<PreviewImage>(PcmFormat{channels, rate, bits});
  img->append(blockSource(b), 0, n);
  img->finish();
  return img;
}

TEST(SoundImageDevice, WidensTwentyFourBitAsItReads) {
  ensureApp();
  auto img = toneImage(2, 48000, 24, 1001);
  ImageAudioDevice dev(img, OutputSample::Int32);
  ASSERT_TRUE(dev.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
  // A frame grows from 2 x 3 = 6 bytes to 2 x 4 = 8, and the device must count in output bytes:
  // 8008, not 6006.
  EXPECT_EQ(dev.bytesAvailable(), 1001 * 8);
  std::vector<uint8_t> got;
  // 301 bytes hold 37 frames (296 bytes) and 5 bytes over, which a read must leave unused.
  char buf[8 * 37 + 5];  // not a whole number of frames
  while (!dev.atEnd()) {
    const qint64 k = dev.read(buf, sizeof buf);
    ASSERT_GT(k, 0);
    EXPECT_EQ(k % 8, 0);
    got.insert(got.end(), buf, buf + k);
  }
  std::vector<uint8_t> audio(size_t(img->audioBytes()));
  // The audio starts at offset 44, behind the WAV header.
  img->read(44, audio.data(), img->audioBytes());
  std::vector<uint8_t> want(1001 * 8);
  convertPcm(audio.data(), 24, 1001 * 2, OutputSample::Int32, want.data());
  EXPECT_EQ(got, want);
  EXPECT_EQ(dev.read(buf, sizeof buf), 0);
}

}  // namespace
}  // namespace tevral::platform
