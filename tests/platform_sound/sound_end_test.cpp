// Playback heard through a sound server: the private null sink that the test
// script starts, recorded from its monitor. Every test here skips when no
// server or no recorder is there.

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <vector>

#include "core/playback/wav_play_module.h"
#include "platform/sound_output_qt.h"
#include "qt_app.h"

namespace tevral::platform {
namespace {

constexpr int kRate = 44100;

// The binary's one application object; its window tests need a full one.
void ensureApp() { test::qtApp(); }

void pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// 16-bit stereo at the null sink's own rate, so the server does not resample:
// a square wave of the given length with no sample at zero.
std::shared_ptr<const PreviewImage> toneImage(int64_t frames) {
  const int64_t n = frames * 4;
  wavedit::Block b = wavedit::ByteBlock::create(n);
  for (int64_t f = 0; f < frames; ++f) {
    const int16_t v = (f / 50) % 2 ? 8000 : -8000;
    for (int c = 0; c < 2; ++c) {
      b->data()[f * 4 + c * 2] = uint8_t(v & 0xff);
      b->data()[f * 4 + c * 2 + 1] = uint8_t((v >> 8) & 0xff);
    }
  }
  auto img = std::make_shared<PreviewImage>(PcmFormat{2, kRate, 16});
  img->append(blockSource(b), 0, n);
  img->finish();
  return img;
}

// Records the null sink's monitor as raw 16-bit stereo.
class Recorder {
 public:
  bool start() {
    const QString parec = QStandardPaths::findExecutable("parec");
    if (parec.isEmpty()) return false;
    p_.start(parec, {"-d", "null.monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                     "--latency-msec=10"});
    if (!p_.waitForStarted(3000)) return false;
    pump(300);  // the stream is connected and running
    return p_.state() == QProcess::Running;
  }
  // Frames that carry sound (any sample away from zero), from the first such
  // frame to the last.
  int64_t soundingFrames() {
    pump(400);
    p_.terminate();
    p_.waitForFinished(3000);
    const QByteArray raw = p_.readAllStandardOutput();
    const auto* s = reinterpret_cast<const int16_t*>(raw.constData());
    const int64_t frames = raw.size() / 4;
    int64_t first = -1, last = -1;
    for (int64_t f = 0; f < frames; ++f) {
      if (std::abs(int(s[2 * f])) > 100 || std::abs(int(s[2 * f + 1])) > 100) {
        if (first < 0) first = f;
        last = f;
      }
    }
    return first < 0 ? 0 : last - first + 1;
  }

 private:
  QProcess p_;
};

bool serverAnswers() {
  ensureApp();
  return !QMediaDevices::audioOutputs().isEmpty() && !QStandardPaths::findExecutable("parec").isEmpty();
}

// Plays the tone and stops the output `after` ms past the moment it says the
// sound has ended; returns the frames the null sink's monitor heard.
int64_t heardWhenStoppedAfter(int64_t frames, int after) {
  Recorder rec;
  if (!rec.start()) return -1;
  QtSoundOutput out;
  if (!out.play(toneImage(frames))) return -2;
  QElapsedTimer t;
  t.start();
  while (out.isPlaying() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
  if (out.isPlaying()) return -3;
  pump(after);
  // What a new play does first: the old sound goes at once.
  out.stop();
  return rec.soundingFrames();
}

// The play ends when the sound has been heard to its last frame: stopping the
// output at the moment it says it has ended must not cut off any of it. The
// reference is the same tone stopped long after its end, which is what the
// monitor hears of it whole (its recording may miss a fixed few ms).
TEST(SoundEnd, EndIsReportedOnlyAfterTheLastFrameWasPlayed) {
  if (!serverAnswers()) GTEST_SKIP() << "no sound server or no parec";
  for (int64_t frames : {int64_t(kRate / 2), int64_t(kRate / 5)}) {
    SCOPED_TRACE(frames);
    const int64_t whole = heardWhenStoppedAfter(frames, 500);
    if (whole == -1) GTEST_SKIP() << "cannot record the null sink's monitor";
    ASSERT_GT(whole, frames - kRate / 20) << "the reference run did not hear the tone";
    const int64_t atEnd = heardWhenStoppedAfter(frames, 0);
    // Twenty milliseconds of slack for the recorder's own jitter at the
    // edges; an end reported while the sink still holds its queue cuts off
    // a hundred milliseconds and more.
    EXPECT_GE(atEnd, whole - kRate / 50) << "heard " << atEnd << " of " << whole << " frames";
  }
}

// Plays through the system's real output to its end, and a long sound stops
// at once when asked.
TEST(SoundEnd, PlaysAShortImageToItsEnd) {
  if (!serverAnswers()) GTEST_SKIP() << "no sound server";
  wavPlayModule::ResetModuleForTests();
  wavPlayModule::SetSoundOutput(MakeSoundOutput());
  ASSERT_TRUE(wavPlayModule::OutputAvailable());

  wavPlayModule::PlayAMemoryBlock(toneImage(kRate / 4));  // a quarter second
  EXPECT_TRUE(wavPlayModule::ModuleIsPlaying());
  QElapsedTimer t;
  t.start();
  while (wavPlayModule::ModuleIsPlaying() && t.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
  EXPECT_GE(t.elapsed(), 200);

  wavPlayModule::PlayAMemoryBlock(toneImage(int64_t(kRate) * 30));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(wavPlayModule::ModuleIsPlaying());
  wavPlayModule::StopASound();
  EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
  wavPlayModule::ResetModuleForTests();
}

}  // namespace
}  // namespace tevral::platform
