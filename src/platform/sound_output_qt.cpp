#include "platform/sound_output_qt.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>
#include <utility>

#include "core/playback/wav_play_module.h"
#include "platform/clock_qt.h"

namespace tevral::platform {

namespace {

QAudioFormat::SampleFormat qtFormat(OutputSample s) {
  switch (s) {
    case OutputSample::UInt8: return QAudioFormat::UInt8;
    case OutputSample::Int16: return QAudioFormat::Int16;
    case OutputSample::Int32: return QAudioFormat::Int32;
    case OutputSample::Float: return QAudioFormat::Float;
  }
  return QAudioFormat::Float;
}

OutputSample naturalFor(int64_t bits) {
  switch (bits) {
    case 8: return OutputSample::UInt8;
    case 16: return OutputSample::Int16;
    default: return OutputSample::Int32;  // 24 and 32
  }
}

}  // namespace

ImageAudioDevice::ImageAudioDevice(std::shared_ptr<const PreviewImage> image, OutputSample to, QObject* parent)
    : QIODevice(parent), image_(std::move(image)), to_(to), pos_(PreviewImage::kHeaderBytes) {
  const auto& f = image_->format();
  srcFrame_ = std::max<int64_t>(1, f.blockAlign());
  dstFrame_ = std::max<int64_t>(1, f.channels * outputBytesPerSample(to));
}

int64_t ImageAudioDevice::framesLeft() const { return (image_->size() - pos_) / srcFrame_; }

bool ImageAudioDevice::atEnd() const { return framesLeft() <= 0 && QIODevice::bytesAvailable() <= 0; }

qint64 ImageAudioDevice::bytesAvailable() const { return framesLeft() * dstFrame_ + QIODevice::bytesAvailable(); }

qint64 ImageAudioDevice::readData(char* data, qint64 maxlen) {
  const int64_t frames = std::min<int64_t>(maxlen / dstFrame_, framesLeft());
  if (frames <= 0) return 0;
  scratch_.resize(size_t(frames * srcFrame_));
  const int64_t got = image_->read(pos_, scratch_.data(), frames * srcFrame_);
  const int64_t whole = got / srcFrame_;
  pos_ += whole * srcFrame_;
  const auto& f = image_->format();
  convertPcm(scratch_.data(), f.bits, whole * f.channels, to_, reinterpret_cast<uint8_t*>(data));
  return whole * dstFrame_;
}

QtSoundOutput::QtSoundOutput() = default;

QtSoundOutput::~QtSoundOutput() { stop(); }

bool QtSoundOutput::available() const { return !QMediaDevices::audioOutputs().isEmpty(); }

bool QtSoundOutput::play(std::shared_ptr<const PreviewImage> image) {
  stop();
  if (!image || !image->finished() || image->audioBytes() <= 0) return false;
  const auto& f = image->format();
  if (f.channels < 1 || f.rate < 1 || (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32)) return false;
  const QAudioDevice dev = QMediaDevices::defaultAudioOutput();
  if (dev.isNull()) return false;

  QAudioFormat fmt;
  fmt.setChannelCount(int(f.channels));
  fmt.setSampleRate(int(f.rate));
  OutputSample to = naturalFor(f.bits);
  fmt.setSampleFormat(qtFormat(to));
  if (!dev.isFormatSupported(fmt)) {
    to = OutputSample::Float;
    fmt.setSampleFormat(qtFormat(to));
    if (!dev.isFormatSupported(fmt)) return false;
  }
  const int64_t rate = f.rate;
  auto* device = new ImageAudioDevice(std::move(image), to);
  // Unbuffered: the sink gets whole frames straight from the converter.
  device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  auto* sink = new QAudioSink(dev, fmt);
  if (sinkMade) sinkMade(*sink);
  // Starting can run events that stop this output or play another sound: the
  // sink becomes the output's own only when it started and nothing stopped
  // the output meanwhile.
  const uint64_t starting = ++generation_;
  sink->start(device);
  if (generation_ != starting || sink->error() != QAudio::NoError || sink->state() == QAudio::StoppedState) {
    sink->stop();
    delete sink;
    delete device;
    return false;
  }
  sink_ = sink;
  device_ = device;
  rate_ = rate;
  stalled_.invalidate();
  lastPlayed_ = -1;
  return true;
}

void QtSoundOutput::stop() {
  ++generation_;
  // Stopping and deleting a sink can run pending events, and one of them may
  // stop playback again: the sink and its device leave the object first, so
  // that a nested stop finds nothing playing and nothing to delete.
  QAudioSink* sink = std::exchange(sink_, nullptr);
  ImageAudioDevice* device = std::exchange(device_, nullptr);
  if (sink) {
    sink->stop();
    delete sink;
  }
  // The device goes after the sink, which reads it until stopped.
  delete device;
}

bool QtSoundOutput::isPlaying() {
  if (!sink_ || !device_) return false;
  if (sink_->error() == QAudio::OpenError || sink_->error() == QAudio::FatalError) return false;
  const QAudio::State st = sink_->state();
  if (st != QAudio::ActiveState && st != QAudio::IdleState) return false;
  // Idle with audio left is a passing underrun, not the end.
  if (!device_->atEnd()) return true;
  // The sink has taken every frame, but its buffer and the sound server
  // still hold the last of them: the sound ends when the device has played
  // them all, as its clock of processed audio tells.
  const qint64 total = qint64(device_->framesRead() * 1000000 / std::max<int64_t>(rate_, 1));
  const qint64 played = sink_->processedUSecs();
  if (played >= total && sink_->bytesFree() >= sink_->bufferSize()) return false;
  // A clock that stops moving (a device that went away) must not keep the
  // play going for ever: a second without progress ends it.
  if (!stalled_.isValid() || played != lastPlayed_) {
    stalled_.start();
    lastPlayed_ = played;
  }
  return stalled_.elapsed() < 1000;
}

std::shared_ptr<SoundOutput> MakeSoundOutput() {
  if (QMediaDevices::audioOutputs().isEmpty()) return std::make_shared<SilentSoundOutput>();
  return std::make_shared<QtSoundOutput>();
}

void InstallPlaybackPlatform() {
  wavPlayModule::SetSoundOutput(MakeSoundOutput());
  setPlayClock(std::make_shared<QtPlayClock>());
}

}  // namespace tevral::platform
