/*
 * Builds the preview image of a play mode from the document's blocks and the loop settings, hands
 * it to the sound output and turns clock readings into a cursor position. A play operation stops
 * the current sound, checks the document, brings the fade blocks up to date, checks again because
 * events may have run, then builds and starts the image. Starting stores two clock readings in the
 * shared PlaybackState; the cursor step compares them with the current reading, and play_stop
 * zeroes them.
 */
#include "core/playback/play_modes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/app/settings.h"
#include "core/document/window1_state.h"
#include "core/dsp/crossfade.h"
#include "core/editor.h"
#include "core/playback/play_clock.h"
#include "core/playback/wav_play_module.h"

namespace tevral {

namespace {

PlaybackState& state() {
  static PlaybackState s;
  return s;
}

// The sample rate is not part of this test: the callers check it separately, so that a missing
// rate gets its own status text.
bool hasData() {
  const auto& s = wavedit::S();
  return wavedit::blockSize(s.dataalsmemoryblock) >= 1 && s.Channels >= 1 && s.BitDepth >= 1;
}

// Bytes per second of audio: 44100 Hz, 16 bits and 2 channels give 44100 * 2 * 2 = 176400.
double byteRate() {
  const auto& s = wavedit::S();
  return double(s.Samplingrate) * (double(s.BitDepth) * 0.125 * double(s.Channels));
}

PcmFormat documentFormat() {
  const auto& s = wavedit::S();
  return {s.Channels, s.Samplingrate, s.BitDepth};
}

// The pieces of an image in bytes, from positions clamped into the loop
// model's order (cut <= fade-in end <= loop start, crossfade <= loop), so a
// stale or broken setting can shorten a piece but never make one negative.
struct Pieces {
  int64_t fadeinBytes = 0;    // F: fade-in block
  int64_t leadFrom = 0;       // byte of the lead-in in the data
  int64_t leadBytes = 0;      // P: lead-in
  int64_t bodyFrom = 0;       // byte of the loop start in the data
  int64_t bodyBytes = 0;      // A: loop body
  int64_t xfadeBytes = 0;     // X: crossfade block
  int64_t loopstart = 0;
};

// Each clamp uses the result of the one before as a bound, because std::clamp needs its lower
// bound not to exceed the upper one. With cut 100, fade-in end 300, loop start 1000, loop length
// 500 and crossfade 50, the pieces span 200, 700, 450 and 50 samples.
Pieces pieces() {
  const sampleLoop& l = W1().smplloop;
  const int64_t ls = std::max<int64_t>(0, l.loopstart());
  const int64_t cut = std::clamp<int64_t>(l.cutposition(), 0, ls);
  const int64_t fe = std::clamp<int64_t>(l.cutfadeposition(), cut, ls);
  const int64_t len = std::max<int64_t>(0, l.looplength());
  const int64_t x = std::clamp<int64_t>(l.fadelength(), 0, len);
  Pieces p;
  p.fadeinBytes = wavedit::SamplesToByte(fe - cut);
  p.leadFrom = wavedit::SamplesToByte(fe);
  p.leadBytes = wavedit::SamplesToByte(ls - fe);
  p.bodyFrom = wavedit::SamplesToByte(ls);
  // The body stops x samples before the loop end; the crossfade block takes their place, so one
  // pass still has the full loop length.
  p.bodyBytes = wavedit::SamplesToByte(len - x);
  p.xfadeBytes = wavedit::SamplesToByte(x);
  p.loopstart = ls;
  return p;
}

struct Sources {
  std::shared_ptr<const ImageSource> data, fadein, xfade;
};
Sources sources() {
  const auto& s = wavedit::S();
  return {blockSource(s.dataalsmemoryblock), blockSource(s.fadeinblock), blockSource(s.xfadeblock)};
}

std::vector<Segment> passOf(const Sources& src, const Pieces& p) {
  return {{src.data, p.bodyFrom, p.bodyBytes}, {src.xfade, 0, p.xfadeBytes}};
}

// An image must be finished while it is still mutable, since an unfinished one delivers no bytes.
std::shared_ptr<const PreviewImage> finished(std::shared_ptr<PreviewImage> img) {
  if (!img->finish()) return nullptr;
  return img;
}

// An installed hook replaces the engine's own rendering entirely. Without one, a fade block is
// rendered only when its setting is at least 1.
void alleseinrechnen() {
  auto& h = state().hooks;
  if (h.alleseinrechnen) {
    h.alleseinrechnen();
    return;
  }
  const sampleLoop& l = W1().smplloop;
  if (l.cutfadeposition() >= 1) wavedit::fadein_linearfade();
  if (l.fadelength() >= 1) wavedit::crossfade();
}

// The refusals shared by the looped modes; true when playing may go on.
bool mayPlayLooped() {
  // With a loop this short and no data, the refusal leaves the status line as it is.
  if (W1().smplloop.looplength() <= 5) {
    if (hasData()) StatusZeile("Sorry, loop is to short...");
    return false;
  }
  if (!hasData()) {
    StatusZeile("");
    return false;
  }
  if (wavedit::S().Samplingrate <= 0) {
    StatusZeile(kNoSampleRateText);
    return false;
  }
  return true;
}

// Hands a finished image to the sound output. Whatever started while this
// image was being prepared is stopped first; the image it played stays alive
// in the output until then, so no sound ever reads a released block.
void startImage(const std::shared_ptr<const PreviewImage>& img, bool loopOnly) {
  wavPlayModule::StopASound();
  state().kartoffelpuffer = img;
  W1().isplaying = true;
  wavPlayModule::PlayAMemoryBlock(img);
  // The clock starts only if the output really plays. Otherwise the zeros from play_stop remain
  // and the cursor step shows no cursor.
  if (wavPlayModule::ModuleIsPlaying()) MarkiereStartOfPlay(img->size() - PreviewImage::kHeaderBytes, loopOnly);
}

void endStatus() {
  if (!wavPlayModule::ModuleIsPlaying() && !wavPlayModule::OutputAvailable()) StatusZeile(kNoSoundOutputText);
  else StatusZeile("");
}

}  // namespace

PlaybackState& Playback() { return state(); }

void ResetPlaybackForTests() { state() = PlaybackState{}; }

int64_t PlaySeconds() {
  const int64_t t = App().intMindestSekundenBeiPlay;
  return t > 120 ? t : 120;
}

// The added pass makes up for the truncation, so the passes last at least the wanted time. 120
// seconds at 176400 bytes per second are 21168000 bytes; with passes of 1000000 bytes that is 21
// after truncation and 22 in the result.
int64_t RepetitionCount(int64_t seconds, int64_t passBytes) {
  // Avoids a division by zero; an empty pass adds no audio whatever its count.
  if (passBytes <= 0) return 12;
  const double q = std::trunc(double(seconds) * byteRate() / double(passBytes));
  // A count this large can only describe an image far beyond the size fields;
  // it is kept finite so that the image refuses it.
  if (!(q < 1e15)) return int64_t(1e15);
  return std::max<int64_t>(12, int64_t(q) + 1);
}

// The seconds apply to the looped part alone; fade-in and lead-in come on top of them.
std::shared_ptr<const PreviewImage> BuildImageWithLoop(int64_t seconds) {
  const Pieces p = pieces();
  const Sources src = sources();
  auto img = std::make_shared<PreviewImage>(documentFormat());
  img->append(src.fadein, 0, p.fadeinBytes);
  img->append(src.data, p.leadFrom, p.leadBytes);
  img->repeat(passOf(src, p), RepetitionCount(seconds, p.bodyBytes + p.xfadeBytes));
  return finished(std::move(img));
}

// With the loop off, the image is a single pass. With it on, the full passes may be preceded by
// the tail of one, so that the first loop seam is heard after about lengthLoopPlay seconds instead
// of after the whole body.
std::shared_ptr<const PreviewImage> BuildImageLoopOnly(int64_t seconds, int64_t lengthLoopPlay, bool loopOn) {
  const Pieces p = pieces();
  const Sources src = sources();
  auto img = std::make_shared<PreviewImage>(documentFormat());
  if (!loopOn) {
    img->append(src.data, p.bodyFrom, p.bodyBytes);
    img->append(src.xfade, 0, p.xfadeBytes);
    return finished(std::move(img));
  }
  const double R = byteRate();
  const int64_t L = lengthLoopPlay > 0 ? lengthLoopPlay : 0;
  const int64_t Y = int64_t(R * double(L));
  // The tail is used only when the body lasts longer than L seconds. At 176400 bytes per second
  // and L = 2, Y is 352800, so a body of 1000000 bytes is entered at its byte 647200. A shorter
  // body starts with a full pass.
  if (L > 0 && double(p.bodyBytes) / R > double(L) && Y < p.bodyBytes) {
    img->append(src.data, p.bodyFrom + p.bodyBytes - Y, Y);
    img->append(src.xfade, 0, p.xfadeBytes);
  }
  img->repeat(passOf(src, p), RepetitionCount(seconds, p.bodyBytes + p.xfadeBytes));
  return finished(std::move(img));
}

std::shared_ptr<const PreviewImage> BuildImageNoLoop() {
  const Pieces p = pieces();
  const Sources src = sources();
  auto img = std::make_shared<PreviewImage>(documentFormat());
  img->append(src.fadein, 0, p.fadeinBytes);
  img->append(src.data, p.leadFrom, p.leadBytes);
  img->append(src.data, p.bodyFrom, p.bodyBytes);
  img->append(src.xfade, 0, p.xfadeBytes);
  return finished(std::move(img));
}

// Flags and clock are cleared before the output stops, because stopping can run pending events,
// and those must already find playback ended.
void play_stop() {
  auto& s = state();
  s.loopisplaying = false;
  W1().isplaying = false;
  s.ZeitBeimAbspielen = 0;
  s.ZeitMaximal = 0;
  wavPlayModule::StopASound();
}

void play_frombeginn_withloop() {
  const int64_t T = PlaySeconds();
  play_stop();
  if (!mayPlayLooped()) return;
  StatusZeile("Play from begin with loop: preparing buffers for " + std::to_string(T) + " seconds...");
  alleseinrechnen();
  // Events may have run: the document or the loop may be another one now.
  if (!mayPlayLooped()) return;
  auto img = BuildImageWithLoop(T);
  if (!img) {
    StatusZeile(kTooLongToPlayText);
    return;
  }
  startImage(img, false);
  endStatus();
}

void play_looponly() {
  const int64_t T = PlaySeconds();
  const int64_t L = App().intLengthLoopPlay > 0 ? App().intLengthLoopPlay : 0;
  play_stop();
  if (!mayPlayLooped()) return;
  StatusZeile("Play loop only: preparing buffers for " + std::to_string(T) + " seconds...");
  alleseinrechnen();
  if (!mayPlayLooped()) return;
  // Read after the events have run and kept in a local, so that the image and loopisplaying rest
  // on the same value.
  const bool loopOn = editor().value("btnLoopOnOff");
  auto img = BuildImageLoopOnly(T, L, loopOn);
  if (!img) {
    StatusZeile(kTooLongToPlayText);
    return;
  }
  // Set after play_stop, which clears the flag; startImage stops the old sound through the module
  // and leaves the flag alone.
  state().loopisplaying = loopOn;
  startImage(img, true);
  endStatus();
}

// The loop length is not checked here, since nothing is repeated and a short loop does no harm.
void play_frombegin_noloop() {
  play_stop();
  if (!hasData()) {
    editor().DoEvents(1);
    return;
  }
  alleseinrechnen();
  if (!hasData()) return;
  if (wavedit::S().Samplingrate <= 0) {
    StatusZeile(kNoSampleRateText);
    return;
  }
  auto img = BuildImageNoLoop();
  if (!img) {
    StatusZeile(kTooLongToPlayText);
    return;
  }
  startImage(img, false);
  if (!wavPlayModule::ModuleIsPlaying() && !wavPlayModule::OutputAvailable()) StatusZeile(kNoSoundOutputText);
}

// Must be called when the sound starts, as both readings are taken from the current one. The
// loop-only start position has to match the first byte chosen by BuildImageLoopOnly, or the cursor
// runs beside the sound.
void MarkiereStartOfPlay(int64_t audioBytes, bool loopOnly) {
  auto& s = state();
  const auto& d = wavedit::S();
  s.ZeitGemessenNurLoop = false;
  s.ZeitMaximal = 0;
  s.ZeitBeimAbspielen = 0;
  const double frameSize = double(d.BitDepth) * 0.125 * double(d.Channels);
  const double rate = double(d.Samplingrate);
  // Without a rate or a frame size no time can be given: no clock, no cursor.
  if (!(rate > 0) || !(frameSize > 0)) return;
  const double t0 = Microseconds();
  s.ZeitBeimAbspielen = t0;
  // 1764000 bytes in 4-byte frames at 44100 Hz last 10 seconds, so the end lies 10000000
  // microseconds after t0.
  s.ZeitMaximal = t0 + ((double(audioBytes) / frameSize) / rate) * 1000 * 1000;

  const sampleLoop& l = W1().smplloop;
  int64_t start = 0;
  if (!loopOnly) {
    const int64_t c = l.cutposition();
    start = c >= 1 ? c : 0;
  } else {
    const bool pressed = editor().value("btnLoopOnOff");
    // Lets the cursor step go on past ZeitMaximal for as long as the output reports playing.
    if (pressed) s.ZeitGemessenNurLoop = true;
    const int64_t L = App().intLengthLoopPlay;
    start = l.loopstart();
    if (pressed && L >= 1) {
      const int64_t lead = int64_t(rate * frameSize * double(L));
      const int64_t N = wavedit::ByteToSamples(lead);
      // Start of the last N samples before the crossfade. Loop start 1000, length 200000,
      // crossfade 10000 and N = 88200 give 102800. If the body is shorter than the lead, the
      // result falls before the loop start and is ignored, just as the image then begins with a
      // full pass.
      const int64_t candidate = l.looplength() - l.fadelength() + (l.loopstart() - N);
      if (l.loopstart() < candidate) start = candidate;
    }
  }
  // Moves the zero point back by the start position: a start at frame 44100 with 44100 Hz puts it
  // one second before t0, so the first cursor position comes out as 44100.
  s.ZeitBeimAbspielen = t0 - (double(start) / rate) * 1000 * 1000;
  if (s.hooks.tmrplaycursorRepeat) s.hooks.tmrplaycursorRepeat();
}

void HoleAbspielPositionSamples() {
  auto& s = state();
  sampleLoop& l = W1().smplloop;
  const double now = Microseconds();
  if (!wavPlayModule::ModuleIsPlaying()) {
    s.ZeitBeimAbspielen = 0;
    s.ZeitMaximal = 0;
    l.zeitcursor(-1);
    return;
  }
  if (!(s.ZeitMaximal > 0)) {
    l.zeitcursor(-1);
    return;
  }
  // The computed end has passed although the output still reports playing; outside looped
  // loop-only play the cursor disappears here.
  if (!(s.ZeitMaximal > now) && !s.ZeitGemessenNurLoop) {
    s.ZeitBeimAbspielen = 0;
    s.ZeitMaximal = 0;
    l.zeitcursor(-1);
    return;
  }
  const double pos = (now - s.ZeitBeimAbspielen) / 1000 / 1000 * double(wavedit::S().Samplingrate);
  // Outside the 64-bit range a frame cannot be in the data: no cursor.
  auto frame = [](double v) -> int64_t { return (v > -9.2e18 && v < 9.2e18) ? int64_t(v) : -1; };
  int64_t cursor;
  // Written as a negation so that a NaN position also lands here, where frame() turns it into -1.
  if (!(pos > double(l.loopend()))) {
    cursor = frame(pos);
  } else {
    const double d = pos - double(l.loopstart());
    const int64_t len = l.looplength();
    int64_t k = 0;
    // Folds the position back into the loop by removing whole passes. With loop start 1000 and
    // length 500, position 2700 gives d = 1700, k = 3 and r = 200, so the cursor stands at 1200. A
    // zero length skips the division.
    if (len != 0) k = frame(d) / len;
    const double r = d - double(len * k);
    cursor = frame(double(l.loopstart()) + r);
  }
  l.zeitcursor(cursor);
  if (s.hooks.redrawPlayCursor) s.hooks.redrawPlayCursor();
}

}  // namespace tevral
