// Stopping playback runs pending events (a sink's stop and its deletion
// deliver them), and one of them may stop playback again: the window losing
// the activation, the play cursor's timer. A stop re-entered from inside
// itself must find nothing left to stop. Every test here skips when no sound
// server answers.

#include <gtest/gtest.h>

#include <QAudioSink>
#include <QMediaDevices>
#include <QTest>
#include <cmath>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/playback/play_modes.h"
#include "core/playback/wav_play_module.h"
#include "gui/app/wait_window.h"
#include "keyboard.h"
#include "platform/sound_output_qt.h"
#include "qt_app.h"
#include "wav_fixture.h"
#include "../gui/mainwindow/window_fixture.h"

namespace tevral::platform {
namespace {

bool serverAnswers() {
  test::qtApp();
  return !QMediaDevices::audioOutputs().isEmpty();
}

// A second of 16-bit stereo, at the rate the null sink runs at.
std::shared_ptr<const PreviewImage> secondOfSound() {
  constexpr int64_t frames = 44100;
  wavedit::Block b = wavedit::ByteBlock::create(frames * 4);
  for (int64_t f = 0; f < frames; ++f) {
    const auto v = int16_t(8000 * std::sin(double(f) / 20.0));
    for (int c = 0; c < 2; ++c) {
      b->data()[f * 4 + c * 2] = uint8_t(v & 0xff);
      b->data()[f * 4 + c * 2 + 1] = uint8_t((v >> 8) & 0xff);
    }
  }
  auto img = std::make_shared<PreviewImage>(PcmFormat{2, 44100, 16});
  img->append(blockSource(b), 0, frames * 4);
  img->finish();
  return img;
}

// The sink's stop and its deletion each stop the output once more, directly
// and through the module that owns the current sound.
TEST(StopReentry, AStopRunFromInsideAStopFindsNothingLeft) {
  if (!serverAnswers()) GTEST_SKIP() << "no sound server";
  wavPlayModule::ResetModuleForTests();
  auto out = std::make_shared<QtSoundOutput>();
  int nested = 0;
  out->sinkMade = [&, raw = out.get()](QAudioSink& sink) {
    QObject::connect(&sink, &QAudioSink::stateChanged, [&, raw](QAudio::State s) {
      if (s != QAudio::StoppedState) return;
      ++nested;
      raw->stop();
      wavPlayModule::StopASound();
    });
    QObject::connect(&sink, &QObject::destroyed, [&, raw] {
      ++nested;
      raw->stop();
      wavPlayModule::StopASound();
    });
  };
  wavPlayModule::SetSoundOutput(out);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    wavPlayModule::PlayAMemoryBlock(secondOfSound());
    ASSERT_TRUE(QTest::qWaitFor([] { return wavPlayModule::ModuleIsPlaying(); }, 10000));
    const int before = nested;
    if (round % 2) wavPlayModule::StopASound();
    else out->stop();
    EXPECT_GT(nested, before) << "the stop was re-entered";
    EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
    EXPECT_FALSE(out->isPlaying());
  }
  // A new play while one plays stops the old one the same way.
  wavPlayModule::PlayAMemoryBlock(secondOfSound());
  wavPlayModule::PlayAMemoryBlock(secondOfSound());
  EXPECT_TRUE(QTest::qWaitFor([] { return wavPlayModule::ModuleIsPlaying(); }, 10000));

  // A stop run as the sink starts leaves nothing playing.
  out->sinkMade = [raw = out.get()](QAudioSink& sink) {
    QObject::connect(&sink, &QAudioSink::stateChanged, [raw](QAudio::State s) {
      if (s != QAudio::StoppedState) raw->stop();
    });
  };
  wavPlayModule::PlayAMemoryBlock(secondOfSound());
  QCoreApplication::processEvents();
  EXPECT_FALSE(out->isPlaying());
  wavPlayModule::StopASound();
  EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
  wavPlayModule::ResetModuleForTests();
}

// Through the main window with the system's output: Space plays the loop, S
// stops it and searches, again and again; while its sound stops, the window
// stops playback once more (as its play cursor's timer or the loss of the
// activation do when their events run inside the stop).
TEST(StopReentry, SpaceThenSearchAgainAndAgainInTheWindow) {
  if (!serverAnswers()) GTEST_SKIP() << "no sound server";
  test::WindowTest t;
  InstallPlaybackPlatform();
  auto* out = dynamic_cast<QtSoundOutput*>(wavPlayModule::S().output.get());
  ASSERT_NE(out, nullptr);
  int nested = 0;
  auto stopAgain = [&] {
    if (!t.w) return;
    ++nested;
    t.w->play_stop();
  };
  out->sinkMade = [&](QAudioSink& sink) {
    QObject::connect(&sink, &QAudioSink::stateChanged, [&](QAudio::State s) {
      if (s == QAudio::StoppedState) stopAgain();
    });
    QObject::connect(&sink, &QObject::destroyed, stopAgain);
  };
  test::Bytes samples;
  for (int i = 0; i < 44100; ++i)
    test::putLE16(samples, uint16_t(int16_t(std::lround(12000.0 * std::sin(2 * M_PI * double(i) / 100.0)))));
  const test::Bytes wav =
      test::simpleWav(1, 44100, 16, samples, {{"smpl", test::smplBody(60, {{1000, 30999, 0, 0}}), {}, true, 0}});
  const std::string path =
      t.write("tone.wav", QByteArray(reinterpret_cast<const char*>(wav.data()), qsizetype(wav.size())));
  t.w->show();
  ASSERT_TRUE(t.w->einlesen(path));
  t.w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.w.get()));

  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    test::Keyboard::stroke(Qt::Key_Space, {}, " ");
    ASSERT_TRUE(QTest::qWaitFor([] { return wavPlayModule::ModuleIsPlaying(); }, 10000)) << "Space plays the loop";
    const int before = nested;
    test::Keyboard::stroke(Qt::Key_S, {}, "s");
    ASSERT_TRUE(QTest::qWaitFor([] { return !gui::wndwPleaseWait::isOpen(); }, 20000)) << "the search ends";
    EXPECT_GT(nested, before) << "the stop was re-entered";
    EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
    t.w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.w.get()));
  }
  EXPECT_TRUE(t.w->isVisible());
  out->sinkMade = nullptr;
  t.w.reset();
  wavPlayModule::ResetModuleForTests();
}

}  // namespace
}  // namespace tevral::platform
