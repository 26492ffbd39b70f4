#pragma once
// The sound output on Qt Multimedia: a QAudioSink in pull mode reading the
// preview image on demand. Qt has no 24-bit sample format, so 24-bit audio
// is widened to 32-bit as it is read; where the device refuses the natural
// format the samples go out as floating point.

#include <QAudioFormat>
#include <QElapsedTimer>
#include <QIODevice>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "core/playback/pcm_convert.h"
#include "core/playback/sound_output.h"

class QAudioSink;

namespace tevral::platform {

// Reads an image's audio as the sink asks for it, converted on the fly.
class ImageAudioDevice final : public QIODevice {
 public:
  ImageAudioDevice(std::shared_ptr<const PreviewImage> image, OutputSample to, QObject* parent = nullptr);
  bool isSequential() const override { return true; }
  bool atEnd() const override;
  qint64 bytesAvailable() const override;
  // Frames handed to the sink so far.
  int64_t framesRead() const { return (pos_ - PreviewImage::kHeaderBytes) / srcFrame_; }

 protected:
  qint64 readData(char* data, qint64 maxlen) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  int64_t framesLeft() const;
  std::shared_ptr<const PreviewImage> image_;
  OutputSample to_;
  int64_t pos_;  // next image byte
  int64_t srcFrame_;
  int64_t dstFrame_;
  std::vector<uint8_t> scratch_;
};

class QtSoundOutput final : public SoundOutput {
 public:
  QtSoundOutput();
  ~QtSoundOutput() override;
  bool play(std::shared_ptr<const PreviewImage> image) override;
  void stop() override;
  bool isPlaying() override;
  bool available() const override;

  // Sees every sink as it is made, before it starts (tests hook its signals).
  std::function<void(QAudioSink&)> sinkMade;

 private:
  QAudioSink* sink_ = nullptr;
  ImageAudioDevice* device_ = nullptr;
  int64_t rate_ = 0;
  // Counts the stops and starts, so that a start learns of a stop run inside it.
  uint64_t generation_ = 0;
  // Since the device's clock of played audio last moved, once the sink has
  // taken the last frame.
  QElapsedTimer stalled_;
  qint64 lastPlayed_ = -1;
};

// The Qt output when the system has an output device, else the silent one.
std::shared_ptr<SoundOutput> MakeSoundOutput();
// Installs the platform's sound output and play clock for the engine.
void InstallPlaybackPlatform();

}  // namespace tevral::platform
