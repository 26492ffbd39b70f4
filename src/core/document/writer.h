#pragma once
// The WAV writer: turns the loaded document, its current loop and the
// window's save options into a RIFF/WAVE file.
//
// The whole layout is planned before the first byte is written, so every
// size field is known up front and the file is written front to back in one
// pass, streamed from the document's blocks in large pieces: no second copy
// of the audio is made. The file goes to a temp file in the target's folder
// that is synced and renamed over the target only when complete; on any
// failure the temp file is removed and a former file stays byte for byte.

#include <array>
#include <cstdint>
#include <string>

namespace wavedit {

// Everything one save takes from outside module wavedit.
struct SaveInput {
  // The loop model (Window1.smplloop): cut, fade-in end, loop start,
  // exclusive loop end, crossfade length, frame count.
  int64_t cut = 0;
  int64_t fadeEnd = 0;
  int64_t loopStart = 0;
  int64_t loopEnd = 0;
  int64_t xfadeLength = 0;
  int64_t frames = 0;
  // The curves the blocks must have been rendered with: the loop model's
  // fade-in curve and wavedit::S().xalooptype.
  bool fadeInCurve = false;
  int64_t xfadeCurve = 0;
  bool loopOn = false;        // btnLoopOnOff
  bool truncateAtEnd = false; // chkTruncateAtEnd
  bool smplFirst = false;     // App.boolSchreibeSMPLBeforeDATA
  bool writeInst = false;     // writeInstInfos or App.bolAlwaysWriteINSTInfo
  bool reduceChunks = false;  // App.bolReduceChunks
  int64_t addBefore = 0;      // App.intAddSamplesBeforeLoopStart
  int64_t addAfter = 0;       // App.intAddSamplesAfterLoopEnd
  int32_t unityNote = 60;     // from edtRootKey
  // root key, fine tune, gain, low note, high note, low velocity, high velocity
  std::array<uint8_t, 7> inst{60, 0, 0, 0, 127, 0, 127};
  bool watermark = false;     // autoapplywatermark
  std::string watermarkText;  // txtWatermarkText, untrimmed
};

// The audio of the data chunk as planned from a SaveInput. Byte counts;
// offsets count from the first byte of the data chunk's payload.
struct SavePlan {
  int64_t frameBytes = 0;
  int64_t leadingFill = 0;     // silent frames before the audio (smpl positions)
  int64_t fadeInBytes = 0;     // from the fade-in block
  int64_t leadInBytes = 0;     // frames fade-in end .. loop start
  int64_t bodyBytes = 0;       // frames loop start .. loop end - crossfade
  int64_t xfadeBytes = 0;      // from the crossfade block
  int64_t tailBytes = 0;       // frames loop end .. end (0 when truncating)
  enum class After { None, Silence, Loop } after = After::None;
  int64_t afterBytes = 0;
  int64_t audioStart = 0;      // first frame taken from the document
  int64_t loopStartOffset = 0; // first frame of the loop body
  int64_t dataBytes = 0;       // D, the data chunk size
  int64_t placeholder = 0;     // bytes between fmt and data (smpl-first layout)
  int64_t fileBytes = 0;       // the whole file
  int64_t stretch1 = 0, stretch1Length = 0;  // watermark stretches; length 0: none
  int64_t stretch2 = 0, stretch2Length = -1; // -1: the second stretch is not written
  std::string fillupText;      // "+N before " and/or "+M after "
};

// Why a save did not write. The save commands choose the message by it.
enum class SaveError { None, NoAudio, BadLoop, PreviewMissing, TooLarge, NotFound, Locked, CannotWrite };

// The largest data chunk (and RIFF size) a reader taking sizes as signed
// 32-bit numbers can follow.
inline constexpr int64_t kMaxChunkBytes = 0x7FFFFFFF;

// Plans a save of the loaded document; false with *error when the document
// cannot be written as asked (no audio, inconsistent loop, previews missing,
// file too large). Reads module wavedit, touches nothing.
bool PlanSave(const SaveInput& in, SavePlan& plan, SaveError* kind, std::string* error);

// Writes the loaded document to path as planned (PlanSave runs first). True
// only when the complete file is in place. Leaves the watermark's last
// marked stretch in wavedit::S().tempsaveblock when one was written.
// *error, on failure, is the reason in words; the target is then unchanged.
bool WriteWaveFile(const std::string& path, const SaveInput& in, SavePlan* planOut,
                   SaveError* kind, std::string* error);

// The header bytes of a planned file up to the first audio byte; exposed for
// tests and the header listing.
std::string BuildWaveHeader(const SaveInput& in, const SavePlan& plan);
// The smpl chunk (68 bytes) and, when asked, the inst chunk (16 bytes).
std::string BuildSmplChunk(const SaveInput& in, const SavePlan& plan);
std::string BuildInstChunk(const SaveInput& in);

// Refusals a save makes before it reads any field: NotFound (no file name,
// missing folder), Locked (write-protected file), CannotWrite (not a file);
// None when the path can be written.
SaveError CheckSaveTarget(const std::string& path, std::string* error = nullptr);

// Sample period in nanoseconds as the smpl chunk holds it; 0 for a rate of 0 or less.
uint32_t SamplePeriodFor(int64_t rate);

}  // namespace wavedit
