#include "core/document/writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/document/wavedit.h"
#include "core/dsp/crossfade.h"
#include "core/dsp/watermark_pattern.h"
#include "core/riff/safe_file.h"

namespace wavedit {

namespace {

// Pieces of audio are handed to the file in blocks of at most this size, so
// generated audio (silence, loop continuation, watermarked stretches) never
// needs more scratch memory than this, whatever the settings say.
constexpr int64_t kPieceBytes = int64_t{4} << 20;

bool failWith(SaveError* kind, std::string* error, SaveError k, std::string text) {
  if (kind) *kind = k;
  if (error) *error = std::move(text);
  return false;
}

void put16(std::string& s, uint32_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char((v >> 8) & 0xFF));
}
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// Low 32 bits of a truncated double; 0 for a value that no integer holds.
uint32_t low32OfTrunc(double v) {
  if (!std::isfinite(v) || v >= 9.2e18 || v <= -9.2e18) return 0;
  return uint32_t(uint64_t(int64_t(v)));
}

// One contiguous run of the data chunk's payload.
struct Piece {
  enum class Kind { Copy, Silence, Loop } kind = Kind::Copy;
  const uint8_t* src = nullptr;  // Copy
  int64_t length = 0;
};

struct Payload {
  std::vector<Piece> pieces;
  uint8_t silentByte = 0;
  // Loop continuation: one period is body bytes of the data then the crossfade block.
  const uint8_t* body = nullptr;
  int64_t bodyBytes = 0;
  const uint8_t* xfade = nullptr;
  int64_t xfadeBytes = 0;
};

Payload payloadOf(const SavePlan& plan, const SaveInput& in) {
  const State& s = S();
  Payload p;
  p.silentByte = s.BitDepth == 8 ? 0x80 : 0x00;
  const int64_t fb = plan.frameBytes;
  const uint8_t* data = s.dataalsmemoryblock_ptr;
  auto add = [&](Piece::Kind k, const uint8_t* src, int64_t n) {
    if (n > 0) p.pieces.push_back({k, src, n});
  };
  add(Piece::Kind::Silence, nullptr, plan.leadingFill * fb);
  add(Piece::Kind::Copy, s.fadeinblock_ptr, plan.fadeInBytes);
  add(Piece::Kind::Copy, data + std::max(in.fadeEnd, in.cut) * fb, plan.leadInBytes);
  add(Piece::Kind::Copy, data + in.loopStart * fb, plan.bodyBytes);
  add(Piece::Kind::Copy, s.xfadeblock_ptr, plan.xfadeBytes);
  add(Piece::Kind::Copy, data + in.loopEnd * fb, plan.tailBytes);
  if (plan.after == SavePlan::After::Silence) add(Piece::Kind::Silence, nullptr, plan.afterBytes);
  if (plan.after == SavePlan::After::Loop) add(Piece::Kind::Loop, nullptr, plan.afterBytes);
  p.body = data + in.loopStart * fb;
  p.bodyBytes = plan.bodyBytes;
  p.xfade = s.xfadeblock_ptr;
  p.xfadeBytes = plan.xfadeBytes;
  return p;
}

// Bytes [from, from + n) of one piece into dst.
void pieceBytes(const Payload& pl, const Piece& pc, int64_t from, int64_t n, uint8_t* dst) {
  switch (pc.kind) {
    case Piece::Kind::Copy: std::memcpy(dst, pc.src + from, size_t(n)); break;
    case Piece::Kind::Silence: std::memset(dst, pl.silentByte, size_t(n)); break;
    case Piece::Kind::Loop: {
      // The continuation repeats the loop period as the file holds it, byte
      // for byte; a loop of no length continues as silence.
      const int64_t period = pl.bodyBytes + pl.xfadeBytes;
      if (period <= 0) {
        std::memset(dst, pl.silentByte, size_t(n));
        break;
      }
      int64_t k = from % period;
      while (n > 0) {
        const uint8_t* src = k < pl.bodyBytes ? pl.body + k : pl.xfade + (k - pl.bodyBytes);
        const int64_t run = std::min(n, k < pl.bodyBytes ? pl.bodyBytes - k : period - k);
        std::memcpy(dst, src, size_t(run));
        dst += run;
        n -= run;
        k = (k + run) % period;
      }
      break;
    }
  }
}

// Payload bytes [from, from + n) into dst, across pieces.
void payloadBytes(const Payload& pl, int64_t from, int64_t n, uint8_t* dst) {
  int64_t base = 0;
  for (const Piece& pc : pl.pieces) {
    if (n <= 0) break;
    const int64_t end = base + pc.length;
    if (from < end) {
      const int64_t take = std::min(n, end - from);
      pieceBytes(pl, pc, from - base, take, dst);
      dst += take;
      from += take;
      n -= take;
    }
    base = end;
  }
}

// A marked stretch of the payload that replaces the assembled bytes.
struct Overlay {
  int64_t start = 0;
  Block bytes;
  int64_t end() const { return start + blockSize(bytes); }
};

void applyOverlay(const Overlay& o, int64_t at, int64_t n, uint8_t* dst) {
  const int64_t a = std::max(at, o.start), b = std::min(at + n, o.end());
  if (a < b) std::memcpy(dst + (a - at), o.bytes->data() + (a - o.start), size_t(b - a));
}

// The file a save would replace or create: a link is followed to the file it
// points at. Refuses a missing folder, a target that is no regular file and
// a write-protected file.
bool resolveTarget(const std::string& givenPath, std::string& path, struct stat& st, bool& exists,
                   SaveError* kind, std::string* error) {
  if (givenPath.empty()) return failWith(kind, error, SaveError::NotFound, "No file name was given.");
  path = givenPath;
  if (char* real = ::realpath(givenPath.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  exists = ::stat(path.c_str(), &st) == 0;
  struct stat dst {};
  const std::string folder = riff::folderOf(path);
  if (::stat(folder.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode))
    return failWith(kind, error, SaveError::NotFound, "The folder " + folder + " does not exist.");
  if (exists && !S_ISREG(st.st_mode))
    return failWith(kind, error, SaveError::CannotWrite, givenPath + " is not a file.");
  if (exists && riff::isLocked(path))
    return failWith(kind, error, SaveError::Locked, givenPath + " is write protected.");
  return true;
}

}  // namespace

SaveError CheckSaveTarget(const std::string& path, std::string* error) {
  std::string resolved;
  struct stat st {};
  bool exists = false;
  SaveError kind = SaveError::None;
  resolveTarget(path, resolved, st, exists, &kind, error);
  return kind;
}

uint32_t SamplePeriodFor(int64_t rate) {
  if (rate <= 0) return 0;
  return low32OfTrunc((1.0 / double(rate)) * 1e9);
}

bool PlanSave(const SaveInput& in, SavePlan& plan, SaveError* kind, std::string* error) {
  const State& s = S();
  plan = SavePlan{};
  if (kind) *kind = SaveError::None;
  if (blockSize(s.dataalsmemoryblock) == 0 || !s.dataalsmemoryblock_ptr)
    return failWith(kind, error, SaveError::NoAudio, "No audio is loaded.");
  if (s.Channels < 1 || s.Channels > 65535 || (s.BitDepth != 8 && s.BitDepth != 16 && s.BitDepth != 24))
    return failWith(kind, error, SaveError::NoAudio, "The audio format of the document is unknown.");
  const int64_t fb = s.Channels * (s.BitDepth / 8);
  plan.frameBytes = fb;

  const int64_t C = in.cut, S0 = in.loopStart, E = in.loopEnd, X = in.xfadeLength, F = in.frames;
  // A fade-in end before the cut means no fade-in.
  const int64_t G = std::max(in.fadeEnd, C);
  const bool consistent = F >= 0 && F <= blockSize(s.dataalsmemoryblock) / fb && 0 <= C && C <= G &&
                          G <= S0 && S0 <= E && E <= F && 0 <= X && X <= E - S0;
  if (!consistent)
    return failWith(kind, error, SaveError::BadLoop,
                    "The loop, cut or fade-in positions do not fit the audio.");
  if ((G > C && blockSize(s.fadeinblock) < (G - C) * fb) || (X > 0 && blockSize(s.xfadeblock) < X * fb) ||
      (G > C && !s.fadeinblock_ptr) || (X > 0 && !s.xfadeblock_ptr))
    return failWith(kind, error, SaveError::PreviewMissing,
                    "The fade-in or crossfade has not been computed for the present loop.");
  // A computation that was stopped half-way leaves a block of the right size
  // with stale contents; only the cache record says what the block holds.
  if (!FadeInBlockCurrent(C, G, in.fadeInCurve) || !CrossfadeBlockCurrent(S0, E, X, in.xfadeCurve))
    return failWith(kind, error, SaveError::PreviewMissing,
                    "The fade-in or crossfade was not finished for the present loop.");

  // Fill-up counts come from the settings file; anything beyond the chunk
  // limit cannot be written, so they are tested before they are multiplied.
  const int64_t N = in.addBefore, M = in.addAfter;
  const std::string tooLarge =
      "The saved audio would exceed the 2 GB a WAV data chunk can hold (check the fill-up settings).";
  if (in.loopOn && N >= 1 && S0 - C < N) {
    if (N > kMaxChunkBytes / fb) return failWith(kind, error, SaveError::TooLarge, tooLarge);
    plan.leadingFill = N;
    plan.fillupText = "+" + std::to_string(N) + " before ";
  }
  plan.fadeInBytes = (G - C) * fb;
  plan.leadInBytes = (S0 - G) * fb;
  plan.bodyBytes = (E - S0 - X) * fb;
  plan.xfadeBytes = X * fb;
  plan.tailBytes = in.truncateAtEnd ? 0 : (F - E) * fb;
  if (in.loopOn && M >= 1 && (F - E < M || in.truncateAtEnd)) {
    if (M > kMaxChunkBytes / fb) return failWith(kind, error, SaveError::TooLarge, tooLarge);
    plan.afterBytes = M * fb;
    if (X == 0 && !in.truncateAtEnd) {
      plan.after = SavePlan::After::Silence;
    } else {
      plan.after = SavePlan::After::Loop;
      plan.fillupText += "+" + std::to_string(M) + " after ";
    }
  }
  plan.audioStart = plan.leadingFill * fb;
  plan.loopStartOffset = plan.audioStart + plan.fadeInBytes + plan.leadInBytes;
  plan.dataBytes = plan.audioStart + plan.fadeInBytes + plan.leadInBytes + plan.bodyBytes +
                   plan.xfadeBytes + plan.tailBytes + plan.afterBytes;
  if (plan.dataBytes > kMaxChunkBytes) return failWith(kind, error, SaveError::TooLarge, tooLarge);

  plan.placeholder = in.smplFirst ? (in.writeInst ? 84 : 68) : 0;
  int64_t kept = 0;
  if (!in.reduceChunks) {
    if (s.strACIDCHUNK.size() > 8) kept += int64_t(s.strACIDCHUNK.size());
    if (s.strOTHERCHUNKS.size() > 8) kept += int64_t(s.strOTHERCHUNKS.size());
  }
  plan.fileBytes = 12 + 24 + plan.placeholder + 8 + plan.dataBytes + (plan.dataBytes & 1) +
                   (in.smplFirst ? 0 : 68 + (in.writeInst ? 16 : 0)) + kept;
  // The RIFF size counts the whole file but its first 8 bytes: audio that
  // fits its own chunk can still make the file too large with the rest.
  if (plan.fileBytes - 8 > kMaxChunkBytes)
    return failWith(kind, error, SaveError::TooLarge,
                    "The saved file would exceed the 2 GB a WAV file can hold: the audio fits in its data chunk, "
                    "but not together with the file's other chunks (check the fill-up settings).");

  // Watermark stretches: a rate (in bytes, as the watermark counts it) that
  // is negative or beyond the audio can neither reach outside the audio.
  const int64_t rate = std::max<int64_t>(s.Samplingrate, 0);
  plan.stretch1 = plan.audioStart;
  plan.stretch1Length = std::min(plan.dataBytes - plan.stretch1, rate);
  plan.stretch2 = plan.loopStartOffset;
  plan.stretch2Length =
      plan.dataBytes - plan.stretch2 >= 61 ? std::min(plan.dataBytes - plan.stretch2, rate) : -1;
  return true;
}

std::string BuildSmplChunk(const SaveInput& in, const SavePlan& plan) {
  const int64_t F = plan.leadingFill;
  const int64_t start = in.loopStart - in.cut + F;
  const int64_t end = in.loopStart < in.loopEnd ? in.loopEnd - in.cut + F - 1 : in.loopEnd - in.cut + F;
  std::string c = "smpl";
  put32(c, 60);
  put32(c, 0);  // manufacturer
  put32(c, 0);  // product
  put32(c, SamplePeriodFor(S().Samplingrate));
  put32(c, uint32_t(in.unityNote));
  put32(c, 0);  // pitch fraction
  put32(c, 0);  // SMPTE format
  put32(c, 0);  // SMPTE offset
  put32(c, 1);  // one loop
  put32(c, 0);  // sampler data
  put32(c, in.smplFirst ? 0x706F6F6Cu : 0u);
  put32(c, 0);  // forward
  put32(c, uint32_t(uint64_t(start)));
  put32(c, uint32_t(uint64_t(end)));
  put32(c, 0);  // fraction
  put32(c, in.loopOn ? 0u : 1u);
  return c;
}

std::string BuildInstChunk(const SaveInput& in) {
  std::string c = "inst";
  put32(c, 7);
  for (uint8_t b : in.inst) c.push_back(char(b));
  c.push_back('\0');
  return c;
}

std::string BuildWaveHeader(const SaveInput& in, const SavePlan& plan) {
  const State& s = S();
  std::string h = "RIFF";
  put32(h, uint32_t(plan.fileBytes - 8));
  h += "WAVE";
  h += "fmt ";
  put32(h, 16);
  put16(h, 1);
  put16(h, uint32_t(uint64_t(s.Channels) & 0xFFFF));
  put32(h, uint32_t(uint64_t(s.Samplingrate)));
  put32(h, low32OfTrunc(double(s.Samplingrate) * (double(s.BitDepth) * 0.125 * double(s.Channels))));
  put16(h, low32OfTrunc(double(s.BitDepth) * 0.125 * double(s.Channels)) & 0xFFFF);
  put16(h, uint32_t(s.is20bitfile && s.BitDepth == 24 ? 20 : s.BitDepth));
  if (in.smplFirst) {
    h += BuildSmplChunk(in, plan);
    if (in.writeInst) h += BuildInstChunk(in);
  }
  h += "data";
  put32(h, uint32_t(plan.dataBytes));
  return h;
}

bool WriteWaveFile(const std::string& givenPath, const SaveInput& in, SavePlan* planOut, SaveError* kind,
                   std::string* error) {
  SavePlan plan;
  if (!PlanSave(in, plan, kind, error)) return false;
  if (planOut) *planOut = plan;
  std::string path;
  struct stat st {};
  bool exists = false;
  if (!resolveTarget(givenPath, path, st, exists, kind, error)) return false;

  // Watermark: the stretches are marked in the save buffer first, the
  // second one over the first one's result, and then stand in for the
  // assembled bytes as the payload streams out.
  const Payload pl = payloadOf(plan, in);
  std::vector<Overlay> overlays;
  if (in.watermark) {
    auto mark = [&](int64_t start, int64_t len) {
      Block b = ByteBlock::create(len);
      if (!b) return false;
      payloadBytes(pl, start, len, b->data());
      for (const Overlay& o : overlays) applyOverlay(o, start, len, b->data());
      S().tempsaveblock = b;
      WriteCommentToTempBlock(in.watermarkText);
      overlays.push_back({start, b});
      return true;
    };
    if (!mark(plan.stretch1, std::max<int64_t>(plan.stretch1Length, 0)) ||
        (plan.stretch2Length >= 0 && !mark(plan.stretch2, plan.stretch2Length)))
      return failWith(kind, error, SaveError::CannotWrite, "Not enough memory for the watermark.");
  }

  std::string why;
  const bool written = riff::SafeReplace(path, [&](riff::SafeWriter& out) {
    const std::string header = BuildWaveHeader(in, plan);
    if (!out.write(header.data(), header.size())) return false;
    std::vector<uint8_t> scratch;
    int64_t at = 0;
    for (const Piece& pc : pl.pieces) {
      for (int64_t done = 0; done < pc.length;) {
        const int64_t n = std::min(kPieceBytes, pc.length - done);
        bool covered = false;
        for (const Overlay& o : overlays) covered = covered || (at < o.end() && o.start < at + n);
        const uint8_t* src = nullptr;
        if (pc.kind == Piece::Kind::Copy && !covered) {
          src = pc.src + done;
        } else {
          scratch.resize(size_t(n));
          pieceBytes(pl, pc, done, n, scratch.data());
          for (const Overlay& o : overlays) applyOverlay(o, at, n, scratch.data());
          src = scratch.data();
        }
        if (!out.write(src, uint64_t(n))) return false;
        done += n;
        at += n;
      }
    }
    std::string rest;
    if (plan.dataBytes & 1) rest.push_back('\0');
    if (!in.smplFirst) {
      rest += BuildSmplChunk(in, plan);
      if (in.writeInst) rest += BuildInstChunk(in);
    }
    if (!in.reduceChunks) {
      if (S().strACIDCHUNK.size() > 8) rest += S().strACIDCHUNK;
      if (S().strOTHERCHUNKS.size() > 8) rest += S().strOTHERCHUNKS;
    }
    return out.write(rest.data(), rest.size());
  }, &why, true);
  if (!written) return failWith(kind, error, SaveError::CannotWrite, why);
  if (kind) *kind = SaveError::None;
  return true;
}

}  // namespace wavedit
