#include "core/batch/inplace_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "core/editor.h"

namespace diskop {

namespace {

void setError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// The refusals that come before a file is opened.
bool refuseItem(const std::string& path, std::string* error) {
  if (path.empty()) {
    setError(error, "No file given");
    return true;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    setError(error, "File not found: " + path);
    return true;
  }
  if (S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) {
    setError(error, path + " is not a file");
    return true;
  }
  if (riff::isLocked(path)) {
    setError(error, path + " is locked");
    return true;
  }
  return false;
}

// A read or seek that failed gives no data: whatever was decided on the
// bytes it returned is void, so the operation fails before it writes.
bool readFailed(const riff::Reader& r, std::string* error) {
  if (!r.ioError()) return false;
  setError(error, "Cannot read the file; it was not changed");
  return true;
}

// The file every whole-file operation starts from: an unlocked RIFF/WAVE
// file, opened for reading.
std::optional<riff::Reader> openWaveForRewrite(const std::string& path, std::string* error) {
  if (refuseItem(path, error)) return std::nullopt;
  auto r = riff::Reader::openFile(path, error);
  if (!r) return std::nullopt;
  const bool wave = riff::isRiffWave(*r);
  if (readFailed(*r, error)) return std::nullopt;
  if (!wave) {
    setError(error, "Not a RIFF/WAVE file");
    return std::nullopt;
  }
  return r;
}

int16_t i16At(riff::Reader& r, uint64_t at) {
  r.seek(at);
  return r.i16();
}

int32_t i32At(riff::Reader& r, uint64_t at) {
  r.seek(at);
  return r.i32();
}

void putU32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
  v[at + 2] = static_cast<uint8_t>(x >> 16);
  v[at + 3] = static_cast<uint8_t>(x >> 24);
}

// Bytes per sample; widths that do not fill whole bytes round up, so a
// 4-bit or 12-bit file never counts zero or too few bytes.
int64_t bytesPerSample(int64_t bits) { return (bits + 7) / 8; }

// Copies n bytes from r at `from` into w, a block at a time.
bool copyRange(riff::Reader& r, riff::SafeWriter& w, uint64_t from, uint64_t n) {
  std::vector<uint8_t> buf(static_cast<size_t>(std::min<uint64_t>(n, 1u << 20)));
  r.seek(from);
  while (n > 0) {
    uint64_t want = std::min<uint64_t>(n, buf.size());
    if (r.read(buf.data(), want) != want) return false;
    if (!w.write(buf.data(), want)) return false;
    n -= want;
  }
  return true;
}

// The loop records of one smpl chunk, read no further than the chunk itself:
// records that a damaged loop count places in the next chunk are not loops.
template <typename F>
void forEachLoop(riff::Reader& r, const riff::Chunk& c, F&& f) {
  if (c.available < 32) return;
  int32_t count = i32At(r, c.dataOffset + 28);
  if (count < 1) return;
  uint64_t room = c.available >= 36 ? (c.available - 36) / 24 : 0;
  uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(count), room);
  for (uint64_t k = 0; k < n; ++k) {
    uint64_t rec = c.dataOffset + 36 + 24 * k;
    int32_t start = i32At(r, rec + 8);
    int32_t end = i32At(r, rec + 12);
    f(start, end);
  }
}

// True when the chunk's loop count is at least 1 and the first loop record
// lies whole inside what the file holds of the chunk.
bool hasWholeLoopRecord(riff::Reader& r, const riff::Chunk& c) {
  return c.available >= 36 + 24 && i32At(r, c.dataOffset + 28) >= 1;
}

bool isIntegerPcmExtensible(riff::Reader& r, const riff::Chunk& fmt) {
  static const uint8_t kPcm[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                   0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  if (fmt.available < 40) return false;
  uint8_t guid[16];
  r.seek(fmt.dataOffset + 24);
  if (r.read(guid, 16) != 16) return false;
  return std::memcmp(guid, kPcm, 16) == 0;
}

// Which format tags an operation accepts in the fmt chunk.
enum class FmtRule {
  TagAtMostOne,  // the tag read as a signed 16-bit number is 1 or less
  IntegerPcm,    // 0, 1, or extensible with the integer PCM sub-format
};

// What the truncation and the fade need of a file: format, audio and loops.
struct AudioLayout {
  int64_t channels = 0, bits = 0;
  uint64_t dataOffset = 0, dataSize = 0, dataAvail = 0;
  bool hasLoops = false;
  int64_t minStart = 0, maxEnd = 0;  // over every loop record, when hasLoops
};

// Walks the chunks once; refuses chunks that run past the end of the file
// (the data chunk too unless dataMayBeShort), a short fmt chunk and a format
// the rule does not accept.
bool walkAudioLayout(riff::Reader& r, FmtRule rule, bool dataMayBeShort, AudioLayout& out,
                     std::string* error) {
  for (const riff::Chunk& c : riff::walkChunks(r)) {
    const std::string id = riff::normId(c.id);
    // A smpl chunk cut off by the end of the file still gives the loop
    // records that lie whole inside it; without one it gives nothing.
    const bool usableSmpl = id == "smpl" && hasWholeLoopRecord(r, c);
    if (c.truncated && !(dataMayBeShort && id == "data") && !usableSmpl) {
      setError(error, "Chunk \"" + c.id + "\" runs past the end of the file");
      return false;
    }
    if (id == "fmt") {
      if (c.available < 16) {
        setError(error, "The fmt chunk is too short");
        return false;
      }
      const int16_t tag = i16At(r, c.dataOffset);
      const bool accepted =
          rule == FmtRule::TagAtMostOne
              ? tag <= 1
              : tag == 0 || tag == 1 ||
                    (static_cast<uint16_t>(tag) == 0xFFFE && isIntegerPcmExtensible(r, c));
      if (!accepted) {
        setError(error, "Not an integer PCM file");
        return false;
      }
      out.channels = i16At(r, c.dataOffset + 2);
      out.bits = i16At(r, c.dataOffset + 14);
    } else if (id == "data") {
      out.dataOffset = c.dataOffset;
      out.dataSize = c.declaredSize;
      out.dataAvail = c.available;
    } else if (id == "smpl") {
      forEachLoop(r, c, [&](int32_t start, int32_t end) {
        if (!out.hasLoops) {
          out.minStart = start;
          out.maxEnd = end;
        }
        out.hasLoops = true;
        out.minStart = std::min<int64_t>(out.minStart, start);
        out.maxEnd = std::max<int64_t>(out.maxEnd, end);
      });
    }
  }
  return true;
}

// The layout, or false when the walk refused the file or any of its reads
// failed (a field that could not be read is no value, not even 0).
bool scanAudioLayout(riff::Reader& r, FmtRule rule, bool dataMayBeShort, AudioLayout& out,
                     std::string* error) {
  const bool ok = walkAudioLayout(r, rule, dataMayBeShort, out, error);
  return !readFailed(r, error) && ok;
}

int64_t locate(riff::Reader& r, const char* sought, uint64_t minSize, uint32_t* chunkSize) {
  const uint64_t entry = r.pos();
  int64_t result = 0;
  if (riff::isRiffWave(r)) {
    for (const riff::Chunk& c : riff::walkChunks(r)) {
      if (riff::normId(c.id) != sought) {
        if (c.truncated) break;
        continue;
      }
      if (chunkSize) *chunkSize = c.declaredSize;
      if (!c.truncated && c.declaredSize >= minSize) result = static_cast<int64_t>(c.dataOffset);
      break;
    }
  }
  r.seek(entry);
  return result;
}

const char* kUnexpected = "Unexpected error: ";

}  // namespace

int64_t fnc_GetSMPLFilePosition(riff::Reader& stream, uint32_t* chunkSize) {
  return locate(stream, "smpl", 16, chunkSize);
}

int64_t fnc_GetInstFilePosition(riff::Reader& stream, uint32_t* chunkSize) {
  return locate(stream, "inst", 1, chunkSize);
}

namespace {

// The 44-byte smpl chunk (no loops, sample period from the fmt chunk's rate)
// that a file without one gets, and where it goes.
struct DummySmpl {
  uint64_t length = 0;             // of the file before
  uint32_t riffSize = 0;           // the RIFF size field after
  std::vector<uint8_t> bytes;      // pad byte (odd length) + the chunk
  uint64_t unityNoteAt = 0;        // offset of the unity note in `bytes`
};

bool planDummySmpl(riff::Reader& r, uint32_t unityNote, DummySmpl& out, std::string* error) {
  if (!riff::isRiffWave(r)) {
    setError(error, "Not a RIFF/WAVE file");
    return false;
  }
  r.seek(4);
  const uint32_t riffSize = r.u32();
  const uint64_t length = r.size();
  uint64_t fmtData = 0;
  uint64_t end = 12;
  for (const riff::Chunk& c : riff::walkChunks(r)) {
    if (c.truncated) {
      setError(error, "Chunk \"" + c.id + "\" runs past the end of the file");
      return false;
    }
    std::string id = riff::normId(c.id);
    if (id == "smpl") {
      setError(error, "The file already has a smpl chunk");
      return false;
    }
    if (id == "fmt") {
      if (c.available < 8) {
        setError(error, "The fmt chunk is too short");
        return false;
      }
      fmtData = c.dataOffset;
    }
    end = c.dataOffset + c.declaredSize + (c.declaredSize & 1u);
  }
  if (fmtData == 0) {
    setError(error, "The file has no fmt chunk");
    return false;
  }
  // The walk must end at the end of the file (or one byte past it, for a last
  // chunk of odd size without its pad byte); anything else is not a chunk and
  // would hide the appended one from every later walk.
  if (end != length && end != length + 1) {
    setError(error, "Unexpected bytes after the last chunk");
    return false;
  }
  const int32_t rate = i32At(r, fmtData + 4);
  if (r.ioError()) {
    setError(error, "Cannot read the file");
    return false;
  }
  const int64_t period = rate == 0 ? 0 : static_cast<int64_t>((1.0 / rate) * 1000000000.0);

  out = DummySmpl{};
  out.length = length;
  if (length & 1u) out.bytes.push_back(0);
  const size_t at = out.bytes.size();
  out.bytes.resize(at + 44, 0);
  std::memcpy(out.bytes.data() + at, "smpl", 4);
  putU32(out.bytes, at + 4, 36);
  putU32(out.bytes, at + 16, static_cast<uint32_t>(period));
  putU32(out.bytes, at + 20, unityNote);
  out.unityNoteAt = at + 20;
  out.riffSize = static_cast<uint32_t>(riffSize + out.bytes.size());
  return true;
}

}  // namespace

bool fnc_WriteSMPLDummyHeader(riff::RwFile& stream, std::string* error) try {
  auto r = riff::Reader::openFd(stream.fd(), error);
  if (!r) return false;
  DummySmpl d;
  if (!planDummySmpl(*r, 60, d, error)) return false;

  if (!stream.patch(d.length, d.bytes, error)) return false;
  std::vector<uint8_t> size(4);
  putU32(size, 0, d.riffSize);
  if (!stream.patch(4, size, error)) {
    stream.truncate(d.length);  // the RIFF size is unchanged, so the file is as it was
    return false;
  }
  return true;
} catch (const std::exception& e) {
  setError(error, std::string(kUnexpected) + e.what());
  return false;
}

bool WriteRootKeyToFile(const std::string& path, int64_t key, std::string* error) try {
  if (refuseItem(path, error)) return false;
  auto r = riff::Reader::openFile(path, error);
  if (!r) return false;
  const int64_t smpl = fnc_GetSMPLFilePosition(*r);
  const int64_t inst = fnc_GetInstFilePosition(*r);
  // A read that failed is no answer: "no inst chunk" would be a guess.
  if (r->ioError()) {
    setError(error, "Cannot read " + path + "; the file was not changed");
    return false;
  }
  const auto unityNote = static_cast<uint32_t>(key);
  const auto instNote = static_cast<uint8_t>(key & 0xFF);

  if (smpl <= 0) {
    // The file grows by a smpl chunk: a new file is written beside it and
    // takes its place only when complete.
    DummySmpl d;
    if (!planDummySmpl(*r, unityNote, d, error)) return false;
    bool inPlace = false;
    const bool replaced = riff::SafeReplace(path, [&](riff::SafeWriter& w) {
      std::vector<uint8_t> head(12);
      r->seek(0);
      if (r->read(head.data(), head.size()) != head.size() || r->ioError()) return false;
      putU32(head, 4, d.riffSize);
      if (!w.write(head.data(), head.size())) return false;
      const uint64_t body = d.length - 12;
      if (inst > 0) {
        // Everything up to the inst note, the note, then the rest.
        const uint64_t n = static_cast<uint64_t>(inst) - 12;
        if (!copyRange(*r, w, 12, n) || !w.write(&instNote, 1)) return false;
        if (!copyRange(*r, w, static_cast<uint64_t>(inst) + 1, body - n - 1)) return false;
      } else if (!copyRange(*r, w, 12, body)) {
        return false;
      }
      if (r->ioError()) return false;
      return w.write(d.bytes.data(), d.bytes.size());
    }, error, false, &inPlace);
    if (!replaced && !inPlace && error && !error->empty()) *error += "; the file was not changed";
    return replaced;
  }

  // Both fields exist: two small patches in place. Each failure puts back
  // what was written, so the file is the old one unless the call succeeds.
  r.reset();
  riff::RwFile f;
  if (!f.open(path, error)) return false;
  const uint64_t noteAt = static_cast<uint64_t>(smpl) + 12;
  std::vector<uint8_t> oldNote(4), oldInst(1);
  if (f.readAt(noteAt, oldNote.data(), 4) != 4 ||
      (inst > 0 && f.readAt(static_cast<uint64_t>(inst), oldInst.data(), 1) != 1)) {
    setError(error, "Cannot read " + path + "; the file was not changed");
    return false;
  }
  std::vector<uint8_t> note(4);
  putU32(note, 0, unityNote);
  std::string why;
  auto undo = [&](bool instWritten) {
    bool back = f.restoreAt(noteAt, oldNote.data(), 4);
    if (instWritten) back = f.restoreAt(static_cast<uint64_t>(inst), oldInst.data(), 1) && back;
    return back;
  };
  auto fail = [&](bool restored) {
    setError(error, why + (restored ? "; the file was not changed"
                                    : "; the file could not be put back and may hold the new root key"));
    return false;
  };
  if (!f.patch(noteAt, note, &why)) return fail(true);
  if (inst > 0 && !f.patch(static_cast<uint64_t>(inst), {instNote}, &why)) return fail(undo(false));
  if (!f.sync(&why)) return fail(undo(inst > 0));
  if (!f.closeChecked(&why)) {
    // The written bytes may not have reached the disk: put the old ones back.
    riff::RwFile again;
    bool restored = again.open(path);
    if (restored) {
      restored = again.restoreAt(noteAt, oldNote.data(), 4) &&
                 (inst <= 0 || again.restoreAt(static_cast<uint64_t>(inst), oldInst.data(), 1));
      restored = again.sync() && restored;
      again.close();
    }
    return fail(restored);
  }
  return true;
} catch (const std::exception& e) {
  setError(error, std::string(kUnexpected) + e.what());
  return false;
}

bool fnc_DiskOP_TruncateTool(const std::string& path, std::string* error) try {
  auto r = openWaveForRewrite(path, error);
  if (!r) return false;
  AudioLayout a;
  if (!scanAudioLayout(*r, FmtRule::TagAtMostOne, true, a, error)) return false;
  const int64_t channels = a.channels, bits = a.bits;
  const uint64_t dataOffset = a.dataOffset, dataSize = a.dataSize, dataAvail = a.dataAvail;
  const int64_t maxEnd = a.hasLoops ? std::max<int64_t>(0, a.maxEnd) : 0;
  if (channels < 1 || bits < 1) {
    setError(error, "No usable fmt chunk");
    return false;
  }
  if (dataOffset == 0 || dataSize < 1) {
    setError(error, "No audio data");
    return false;
  }
  if (maxEnd < 1) {
    setError(error, "No loop");
    return false;
  }
  const uint64_t kept = static_cast<uint64_t>(channels * (maxEnd + 1) * bytesPerSample(bits));
  if (dataSize <= kept) return true;
  if (kept > dataAvail) {
    // The audio ends before the loop end: a cut would declare bytes that are
    // not there.
    setError(error, "The audio ends before the loop end");
    return false;
  }
  const uint64_t length = r->size();
  const uint64_t tailStart = dataOffset + dataSize + (dataSize & 1u);
  const uint64_t tailLen = tailStart < length ? length - tailStart : 0;
  const uint64_t headLen = dataOffset - 4;
  const uint64_t newLen = headLen + 4 + kept + (kept & 1u) + tailLen;

  return riff::SafeReplace(path, [&](riff::SafeWriter& w) {
    std::vector<uint8_t> head(static_cast<size_t>(headLen));
    r->seek(0);
    if (r->read(head.data(), headLen) != headLen) return false;
    putU32(head, 4, static_cast<uint32_t>(newLen - 8));
    w.write(head.data(), headLen);
    w.writeU32(static_cast<uint32_t>(kept));
    if (!copyRange(*r, w, dataOffset, kept)) return false;
    if (kept & 1u) {
      uint8_t zero = 0;
      w.write(&zero, 1);
    }
    if (tailLen && !copyRange(*r, w, tailStart, tailLen)) return false;
    return !readFailed(*r, error) && w.ok();
  }, error);
} catch (const std::exception& e) {
  setError(error, std::string(kUnexpected) + e.what());
  return false;
}

bool fnc_DiskOP_HeaderInRichtigeReihenfolge(const std::string& path, bool smplInstBeforeData,
                                            std::string* error) {
  tevral::Editor& ed = tevral::editor();
  const bool reduce = ed.enabled("dlgNewVennor.chkBoxReduceChunks") && ed.value("dlgNewVennor.chkBoxReduceChunks");
  return fnc_DiskOP_HeaderInRichtigeReihenfolge(path, smplInstBeforeData, reduce, error);
}

bool fnc_DiskOP_HeaderInRichtigeReihenfolge(const std::string& path, bool smplInstBeforeData,
                                            bool reduceChunks, std::string* error) try {
  auto r = openWaveForRewrite(path, error);
  if (!r) return false;
  enum Bucket { Fmt, Data, Smpl, Inst, Acid, Other, kBuckets };
  struct Ref {
    uint64_t header;
    uint32_t size;
  };
  std::vector<Ref> buckets[kBuckets];
  const uint64_t length = r->size();
  uint64_t at = 12;
  // Fewer than 8 bytes after the last chunk cannot be a chunk; they are dropped.
  while (at < length && length - at >= 8) {
    r->seek(at);
    std::string raw = r->str(4);
    const uint32_t size = r->u32();
    if (readFailed(*r, error)) return false;
    const uint64_t data = at + 8;
    for (char ch : raw) {
      if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7e) {
        // Not an id: the walk has lost step, most likely at a missing pad byte.
        setError(error, "Damaged chunk structure at byte " + std::to_string(at));
        return false;
      }
    }
    std::string id = riff::normId(raw);
    Bucket b = id == "fmt"    ? Fmt
               : id == "data" ? Data
               : id == "smpl" ? Smpl
               : id == "inst" ? Inst
               : id == "acid" ? Acid
                              : Other;
    if (size > length - data) {
      // A chunk cut off by the end of the file is the last one; when it is
      // one that reducing drops anyway, the rewritten file is whole.
      if (b == Other && reduceChunks) break;
      setError(error, "Chunk \"" + raw + "\" runs past the end of the file");
      return false;
    }
    if (!(b == Other && reduceChunks)) buckets[b].push_back({at, size});
    uint64_t next = data + size + (size & 1u);
    if (b == Inst && (size & 1u)) {
      // An inst chunk of odd size is often written without its pad byte: take
      // the pad as missing when a plausible chunk header starts right after.
      const uint64_t e = data + size;
      bool missing = false;
      if (e + 8 < length - 1) {
        r->seek(e);
        uint8_t first = r->u8();
        int32_t t = i32At(*r, e + 4);
        missing = first >= 33 && first <= 129 &&
                  static_cast<int64_t>(e) + 8 + t <= static_cast<int64_t>(length);
      }
      if (missing) next = e;
    }
    at = next;
  }
  if (readFailed(*r, error)) return false;

  uint64_t newLen = 12;
  for (const auto& list : buckets)
    for (const Ref& c : list) newLen += 8 + uint64_t{c.size} + (c.size & 1u);
  if (newLen - 8 > UINT32_MAX) {
    setError(error, "The file is too large for a RIFF file");
    return false;
  }
  const Bucket order[2][6] = {{Fmt, Data, Smpl, Inst, Acid, Other}, {Fmt, Smpl, Inst, Data, Acid, Other}};
  return riff::SafeReplace(path, [&](riff::SafeWriter& w) {
    w.write("RIFF", 4);
    w.writeU32(static_cast<uint32_t>(newLen - 8));
    w.write("WAVE", 4);
    for (Bucket b : order[smplInstBeforeData ? 1 : 0]) {
      for (const Ref& c : buckets[b]) {
        if (!copyRange(*r, w, c.header, 8 + uint64_t{c.size})) return false;
        if (c.size & 1u) {
          uint8_t zero = 0;
          w.write(&zero, 1);
        }
      }
    }
    return !readFailed(*r, error) && w.ok() && w.written() == newLen;
  }, error);
} catch (const std::exception& e) {
  setError(error, std::string(kUnexpected) + e.what());
  return false;
}

namespace {


// Scales the samples of whole frames in buf by gains[frame].
void applyGains(std::vector<uint8_t>& buf, uint64_t bufStart, uint64_t regionStart,
                const std::vector<double>& gains, int64_t channels, int64_t bytes) {
  const uint64_t frameBytes = static_cast<uint64_t>(channels * bytes);
  for (size_t i = 0; i < gains.size(); ++i) {
    const double g = gains[i];
    uint8_t* p = buf.data() + (regionStart - bufStart) + i * frameBytes;
    for (int64_t c = 0; c < channels; ++c, p += bytes) {
      switch (bytes) {
        case 1: {
          int v = static_cast<int>(std::trunc((static_cast<double>(p[0]) - 128.0) * g));
          p[0] = static_cast<uint8_t>((v + 128) & 0xFF);
          break;
        }
        case 2: {
          int16_t x = static_cast<int16_t>(p[0] | (p[1] << 8));
          int16_t v = static_cast<int16_t>(std::trunc(x * g));
          p[0] = static_cast<uint8_t>(v);
          p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
          break;
        }
        case 3: {
          int32_t u = p[0] | (p[1] << 8) | (p[2] << 16);
          int32_t x = u < (1 << 23) ? u : u - (1 << 24);
          int32_t v = static_cast<int32_t>(std::trunc(x * g));
          uint32_t w = static_cast<uint32_t>(v) & 0xFFFFFFu;
          p[0] = static_cast<uint8_t>(w);
          p[1] = static_cast<uint8_t>(w >> 8);
          p[2] = static_cast<uint8_t>(w >> 16);
          break;
        }
        case 4: {
          uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
          int32_t x = static_cast<int32_t>(u);
          int32_t v = static_cast<int32_t>(std::trunc(static_cast<double>(x) * g));
          uint32_t w = static_cast<uint32_t>(v);
          for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(w >> (8 * k));
          break;
        }
      }
    }
  }
}

std::vector<double> gainTable(int64_t n, bool rising, bool squared) {
  std::vector<double> t(static_cast<size_t>(n));
  const double step = 1.0 / static_cast<double>(n);
  for (int64_t i = 0; i < n; ++i) {
    double g = rising ? (i + 1) * step - step : (n - i) * step - step;
    t[static_cast<size_t>(i)] = squared ? g * g : g;
  }
  return t;
}

}  // namespace

bool fnc_DiskOP_FadeTool(const std::string& path, int64_t fadeIn, int64_t fadeOut, bool squared,
                         std::string* error) try {
  auto r = openWaveForRewrite(path, error);
  if (!r) return false;
  AudioLayout a;
  if (!scanAudioLayout(*r, FmtRule::IntegerPcm, false, a, error)) return false;
  const int64_t channels = a.channels, bits = a.bits;
  const uint64_t dataOffset = a.dataOffset, dataSize = a.dataSize;
  const bool hasLoops = a.hasLoops;
  const int64_t minStart = a.minStart, maxEnd = a.maxEnd;
  if (dataOffset == 0) {
    setError(error, "No audio data");
    return false;
  }
  if (channels < 1 || bits < 1 || dataSize < 1) {
    setError(error, "No usable fmt chunk or empty audio");
    return false;
  }
  const int64_t bytes = bytesPerSample(bits);
  const int64_t frames = static_cast<int64_t>(dataSize) / channels / bytes;

  int64_t n = std::max<int64_t>(0, std::min(fadeIn, frames));
  int64_t m = std::max<int64_t>(0, std::min(fadeOut, frames));
  if (hasLoops) {
    // The fade stops short of the loop, so the looped audio is never changed.
    if (minStart == 0) n = 0;
    else if (minStart > 0 && minStart < n) n = minStart - 1;
    if (maxEnd == 0) m = 0;
    else if (maxEnd > 0 && frames - maxEnd < m) m = std::max<int64_t>(frames - maxEnd - 1, 0);
  }
  if (!(bits == 8 || bits == 16 || bits == 20 || bits == 24 || bits == 32)) return true;
  if (n == 0 && m == 0) return true;

  const uint64_t frameBytes = static_cast<uint64_t>(channels * bytes);
  const uint64_t inStart = dataOffset, inEnd = dataOffset + static_cast<uint64_t>(n) * frameBytes;
  const uint64_t outStart = dataOffset + dataSize - static_cast<uint64_t>(m) * frameBytes;
  const uint64_t outEnd = dataOffset + dataSize;
  std::vector<double> inGains = n ? gainTable(n, true, squared) : std::vector<double>{};
  std::vector<double> outGains = m ? gainTable(m, false, squared) : std::vector<double>{};
  r.reset();

  riff::RwFile f;
  if (!f.open(path, error)) return false;
  // One region when the two fades meet (those samples are scaled twice),
  // otherwise one region per fade.
  struct Region {
    uint64_t start, end;
    std::vector<uint8_t> old, now;
  };
  std::vector<Region> regions;
  if (n && m && outStart < inEnd) regions.push_back({inStart, outEnd, {}, {}});
  else {
    if (n) regions.push_back({inStart, inEnd, {}, {}});
    if (m) regions.push_back({outStart, outEnd, {}, {}});
  }
  for (Region& g : regions) {
    g.old.resize(static_cast<size_t>(g.end - g.start));
    if (f.readAt(g.start, g.old.data(), g.old.size()) != g.old.size()) {
      setError(error, "Cannot read the audio of " + path);
      return false;
    }
    g.now = g.old;
    if (n && g.start == inStart) applyGains(g.now, g.start, inStart, inGains, channels, bytes);
    if (m && g.end == outEnd) applyGains(g.now, g.start, outStart, outGains, channels, bytes);
  }
  for (size_t i = 0; i < regions.size(); ++i) {
    if (!f.patch(regions[i].start, regions[i].now, error)) {
      for (size_t k = 0; k < i; ++k) f.restoreAt(regions[k].start, regions[k].old.data(), regions[k].old.size());
      return false;
    }
  }
  if (!f.sync(error)) {
    for (const Region& g : regions) f.restoreAt(g.start, g.old.data(), g.old.size());
    return false;
  }
  return true;
} catch (const std::exception& e) {
  setError(error, std::string(kUnexpected) + e.what());
  return false;
}

}  // namespace diskop
