#include "core/document/loader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "core/document/close_file.h"
#include "core/document/instrument_fields.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/editor.h"
#include "core/riff/riff_reader.h"

namespace wavedit {

LoaderHooks& loaderHooks() {
  static LoaderHooks hooks;
  return hooks;
}

namespace {

// Everything a load learns from the file. It reaches the document only when
// the whole load has succeeded, so a load that stops half-way can never leave
// the format of one file over the samples of another.
struct Parsed {
  int64_t channels = 0;
  int64_t samplingrate = 0;
  int64_t bitDepth = 0;  // 20 already mapped to 24
  bool is20bit = false;

  uint64_t dataStart = 0;  // 0 while no data chunk was met
  int64_t dataDeclared = 0;

  int64_t rootKey = 0;
  bool hasLoop = false;
  int64_t loopStart = 0;
  int64_t loopEndExclusive = 0;
  int64_t playCount = 0;

  bool instSeen = false;
  std::array<int64_t, 6> inst{};  // fine tune, gain, low/high note, low/high velocity

  std::string acid;
  std::string other;
};

enum class WalkEnd { Done, Compressed, TooLarge };

// The most audio a data chunk's size field, read as a signed 32-bit number,
// can describe.
constexpr uint64_t kLargestData = 0x7FFFFFFF;

// A field of fmt, smpl or inst counts only when the file holds all of its
// bytes: one that lies wholly or partly past the end reads as 0.
bool fieldPresent(const riff::Reader& r, uint64_t bytes) {
  return r.pos() <= r.size() && r.size() - r.pos() >= bytes;
}
int16_t fieldI16(riff::Reader& r) {
  const bool whole = fieldPresent(r, 2);
  const int16_t v = r.i16();
  return whole ? v : 0;
}
int32_t fieldI32(riff::Reader& r) {
  const bool whole = fieldPresent(r, 4);
  const int32_t v = r.i32();
  return whole ? v : 0;
}

// A kept chunk as the writer will put it back. A chunk cut short by the end
// of the file gets a size field that tells the bytes actually kept, so a later
// save never writes a chunk whose size lies.
void keepChunk(riff::Reader& r, uint64_t headerStart, int64_t size, std::string& into) {
  const uint64_t L = r.size();
  const uint64_t bodyStart = headerStart + 8;
  const uint64_t present = bodyStart >= L ? 0 : L - bodyStart;
  const uint64_t kept = std::min<uint64_t>(uint64_t(size), present);
  r.seek(headerStart);
  into += r.str(4);
  for (int i = 0; i < 4; ++i) into.push_back(char(uint8_t(kept >> (8 * i))));
  r.seek(bodyStart);
  into += r.str(kept);
  if (kept % 2 == 1) into.push_back('\0');
}

// Decides whether an odd-sized inst chunk was written without its pad byte:
// true when the next chunk evidently starts right after the 7-byte body.
bool instPadMissing(riff::Reader& r, uint64_t bodyStart) {
  const int64_t L = int64_t(r.size());
  const int64_t P = int64_t(bodyStart) + 7;
  if (P + 8 >= L - 1) return false;
  r.seek(uint64_t(P));
  const uint8_t first = r.u8();
  if (first < 0x21 || first > 0x81) return false;
  r.seek(uint64_t(P + 4));
  const int64_t n = r.i32();
  return P + 8 + n <= L;
}

WalkEnd walk(riff::Reader& r, Parsed& p) {
  const uint64_t L = r.size();
  uint64_t pos = 12;
  while (pos + 8 <= L) {
    r.seek(pos);
    const std::string id = riff::normId(r.str(4));
    const int64_t size = r.i32();
    const uint64_t bodyStart = pos + 8;
    if (size < 0) {
      // A data chunk whose file really holds 2 GB or more after its header
      // is audio the editor cannot take, not a damaged size field.
      if (id == "data" && L - std::min(L, bodyStart) > kLargestData) return WalkEnd::TooLarge;
      break;
    }
    int64_t step = size + (size % 2);

    if (id == "fmt") {
      const int16_t tag = fieldI16(r);
      if (tag >= 2) return WalkEnd::Compressed;
      p.channels = fieldI16(r);
      p.samplingrate = fieldI32(r);
      r.seek(bodyStart + 14);
      const int64_t bits = fieldI16(r);
      p.is20bit = bits == 20;
      p.bitDepth = p.is20bit ? 24 : bits;
    } else if (id == "inst") {
      r.u8();  // unshifted note: the root key comes from smpl
      p.inst[0] = int8_t(r.u8());
      p.inst[1] = int8_t(r.u8());
      for (size_t i = 2; i < 6; ++i) p.inst[i] = r.u8();
      p.instSeen = true;
      if (size % 2 == 1 && instPadMissing(r, bodyStart)) step -= 1;
    } else if (id == "data") {
      p.dataStart = bodyStart;
      p.dataDeclared = size;
    } else if (id == "acid") {
      keepChunk(r, pos, size, p.acid);
    } else if (id == "smpl") {
      r.seek(bodyStart + 12);
      p.rootKey = fieldI32(r);
      r.seek(bodyStart + 28);
      const int64_t loops = fieldI32(r);
      if (loops < 1) {
        p.hasLoop = false;
      } else {
        r.seek(bodyStart + 44);
        const int64_t s = fieldI32(r);
        const int64_t e = fieldI32(r);
        r.seek(bodyStart + 56);
        p.playCount = fieldI32(r);
        p.hasLoop = true;
        p.loopStart = s;
        p.loopEndExclusive = s <= e ? e + 1 : e;
      }
    } else {
      keepChunk(r, pos, size, p.other);
    }
    pos = bodyStart + uint64_t(step);
  }
  return WalkEnd::Done;
}

// Ends a load that the file gives no reason to report: the document stays
// as it was.
bool silentFailure() {
  tevral::Editor& ed = tevral::editor();
  if (loaderHooks().alwaysWriteInstInfo && loaderHooks().alwaysWriteInstInfo())
    ed.setValue("writeInstInfos", true);
  ed.StatusZeile("");
  return false;
}

// Ends a load whose file is not one the editor can take: the document is
// closed and the reason stays in the status line for a while.
bool refusal(std::optional<riff::Reader>& file, const char* timedText) {
  file.reset();
  CloseFile();
  tevral::editor().TimedStatusZeile(timedText);
  return false;
}

// Ends a load that failed for a reason outside the file's format (memory,
// a read error): the previous document is kept whole.
bool keptFailure(std::optional<riff::Reader>& file, const char* timedText) {
  file.reset();
  tevral::editor().StatusZeile("");
  tevral::editor().TimedStatusZeile(timedText);
  return false;
}

void setInstrumentFields(const Parsed& p) {
  tevral::Editor& ed = tevral::editor();
  if (p.instSeen) {
    ed.setValue("writeInstInfos", true);
    static constexpr const char* kFields[6] = {"instFineTuneTEXT",   "instGainTEXT",
                                               "instLowNoteTEXT",    "instHighNoteTEXT",
                                               "instLowVelocityTEXT", "instHighVelocityTEXT"};
    for (size_t i = 0; i < 6; ++i) ed.setText(kFields[i], std::to_string(p.inst[i]));
  } else {
    SetInstDefaults();
  }
  CheckEditFieldParameters();
}

void setUpLoop(const Parsed& p, int64_t frames) {
  tevral::Editor& ed = tevral::editor();
  sampleLoop& loop = tevral::W1().smplloop;
  loop.initWithFilelength(frames);
  if (p.hasLoop) {
    loop.loopstart(p.loopStart);
    loop.loopend(p.loopEndExclusive);
    loop.fadelength(0);
    ed.setText("edtRootKey", std::to_string(p.rootKey));
    loop.cutposition(0);
    loop.cutfadeposition(0);
    ed.setValue("btnLoopOnOff", p.playCount == 0);
  } else {
    const bool shown = p.rootKey >= 1 && p.rootKey <= 128;
    ed.setText("edtRootKey", shown ? std::to_string(p.rootKey) : std::string("60"));
    loop.loopstart(0);
    loop.loopend(frames);
    loop.fadelength(0);
    loop.cutposition(0);
    loop.cutfadeposition(0);
    ed.setValue("btnLoopOnOff", false);
  }
}

}  // namespace

bool LoadWaveToMemory(const std::string& path) {
  tevral::Editor& ed = tevral::editor();
  xf_SetCrossfadeToRedraw();
  fadein_SetFadeInToRedraw();

  if (path.empty()) return silentFailure();
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(st) || std::filesystem::is_directory(st))
    return silentFailure();

  std::optional<riff::Reader> file = riff::Reader::openFile(path);
  if (!file) {
    // The file exists but cannot be read (locked, no permission): say so.
    silentFailure();
    ed.TimedStatusZeile("Sorry, the file could not be opened!");
    return false;
  }
  riff::Reader& r = *file;

  ed.StatusZeile("Loading file to memory...");
  ed.DoEvents(1);

  r.seek(0);
  if (riff::upperId(r.str(4)) != "RIFF") return refusal(file, "Sorry, no RIFF/WAV file!");
  r.u32();  // RIFF size: the real file size rules
  if (riff::upperId(r.str(4)) != "WAVE") return refusal(file, "Sorry, this is not a WAV file!");

  Parsed p;
  const WalkEnd end = walk(r, p);
  if (end == WalkEnd::Compressed) return refusal(file, "Sorry, this is a compressed file!");
  if (end == WalkEnd::TooLarge) {
    tevral::Question q;
    q.kind = tevral::Question::Kind::Message;
    q.text = "Sorry, this file is too large to be opened: its audio data is 2 GB or more.";
    ed.ask(q);
    return refusal(file, "Sorry, this file is too large!");
  }

  if (p.dataStart == 0) return silentFailure();
  const int64_t present = int64_t(r.size() - std::min(r.size(), p.dataStart));
  const int64_t dataSize = std::min(p.dataDeclared, present);
  if (p.bitDepth < 1 || p.channels < 1 || dataSize < 1) {
    file.reset();
    return silentFailure();
  }
  if (p.bitDepth != 8 && p.bitDepth != 16 && p.bitDepth != 24) {
    tevral::Question q;
    q.kind = tevral::Question::Kind::Message;
    q.text = "Sorry, only uncompressed 8, 16 and 24 bit files are currently supported...";
    ed.ask(q);
    return refusal(file, "Only 8, 16 and 24 bit files are supported...");
  }
  // Frame positions are later turned into seconds; a rate below 1 would divide by zero.
  if (p.samplingrate < 1) return refusal(file, "Sorry, this file has no valid sample rate!");

  // One block of the final size, filled straight from the file.
  Block block = ByteBlock::create(dataSize);
  if (!block) return keptFailure(file, "Sorry, not enough memory to load this file!");
  r.seek(p.dataStart);
  for (int64_t off = 0; off < dataSize;) {
    const int64_t n = std::min<int64_t>(kLoadPieceBytes, dataSize - off);
    if (int64_t(r.read(block->data() + off, uint64_t(n))) != n || r.ioError())
      return keptFailure(file, "Sorry, the file could not be read completely!");
    off += n;
  }
  file.reset();

  // From here on the new file replaces the document as a whole.
  State& s = S();
  s.RootKey = p.rootKey;
  s.is20bitfile = p.is20bit;
  s.zoomheight = 1.0;
  s.Channels = p.channels;
  s.Samplingrate = p.samplingrate;
  s.BitDepth = p.bitDepth;
  s.dataalsmemoryblock = std::move(block);
  s.dataalsmemoryblock_ptr = s.dataalsmemoryblock->data();
  s.ShortFilename = std::filesystem::path(path).filename().string();
  s.LongFilename = path;

  DropDerivedState();
  s.endwavebufferstart = 0;

  setInstrumentFields(p);

  const int64_t frames =
      static_cast<int64_t>(double(dataSize) / double(p.channels) / (double(p.bitDepth) * 0.125));
  setUpLoop(p, frames);

  s.strOTHERCHUNKS = std::move(p.other);
  s.strACIDCHUNK = std::move(p.acid);

  tevral::Window1State& w = tevral::W1();
  ed.setValue("fadeinLockLength", false);
  tevral::DeaktiviereLockLoopLength();
  if (w.hooks.ZeigeButtonRichtig) w.hooks.ZeigeButtonRichtig("btnLoopOnOff");
  tevral::AlleBufferFuellen();

  s.displayRight = s.Channels > 1;
  s.displayLeft = true;
  s.displayStereo = false;
  if (loaderHooks().SetBufferZoomSize)
    loaderHooks().SetBufferZoomSize();
  else
    s.bufferzoomsize = 1;

  ed.StatusZeile("");
  return true;
}

}  // namespace wavedit
