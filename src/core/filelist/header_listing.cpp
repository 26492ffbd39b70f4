#include "core/filelist/header_listing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/editor.h"
#include "core/notenames/rootkey_name_conv.h"
#include "core/riff/riff_reader.h"

namespace headerlisting {

namespace {

// ---------------------------------------------------------------- text helpers

bool isTrimSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isTrimSpace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && isTrimSpace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Latin-1 case mapping: ASCII letters and the accented letters 192..222 / 224..254
// (without the multiplication and division signs).
std::string upperLatin1(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 224 && c <= 254 && c != 247)) ch = static_cast<char>(c - 32);
  }
  return out;
}

std::string lowerLatin1(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 192 && c <= 222 && c != 215)) ch = static_cast<char>(c + 32);
  }
  return out;
}

// Drops the last n characters of a UTF-8 text.
void dropLastChars(std::string& s, size_t n) {
  while (n > 0 && !s.empty()) {
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    if (!s.empty()) s.pop_back();
    --n;
  }
}

std::string i2s(int64_t v) { return std::to_string(v); }

std::string twoDigits(int64_t v) {
  char buf[32];
  if (v < 0) {
    // The "00" pattern has no place for a sign; the sign goes in front of the digits.
    uint64_t m = static_cast<uint64_t>(-(v + 1)) + 1;
    std::snprintf(buf, sizeof buf, "-%02llu", static_cast<unsigned long long>(m));
  } else {
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  }
  return buf;
}

// Truncation toward zero that refuses values outside the 64-bit range.
std::optional<int64_t> truncToInt64(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  double t = std::trunc(x);
  if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return std::nullopt;
  return static_cast<int64_t>(t);
}

std::string hexCode(const uint8_t b[4]) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", b[3], b[2], b[1], b[0]);
  return buf;
}

std::string noteName(int64_t nr) { return RootkeyNameConv::NoteNr2NoteName(nr); }

// ---------------------------------------------------------------- tables

struct InfoItem {
  const char* id;
  const char* label;
  const char* suffix;
};

constexpr std::array<InfoItem, 23> kInfoItems{{
    {"iarl", "Archival Location: ", ""},
    {"icms", "Commissioned: ", ""},
    {"icrp", "Cropped: ", ""},
    {"idim", "Dimensions: ", ""},
    {"idpi", "Dots Per Inch: ", " dpi"},
    {"ilgt", "Lightness: ", ""},
    {"iplt", "Palette Setting: ", ""},
    {"iprd", "Product: ", ""},
    {"ishp", "Sharpness: ", ""},
    {"imed", "Original Medium: ", ""},
    {"isrf", "Digitazation Source: ", ""},
    {"iart", "Original Artist: ", ""},
    {"icmt", "Windows Media Description / comments: ", ""},
    {"isbj", "Windows Media Title / subject: ", ""},
    {"inam", "Name: ", ""},
    {"icop", "Copyright: ", ""},
    {"icrd", "Creation Date: ", ""},
    {"ignr", "Genre: ", ""},
    {"ikey", "Keywords: ", ""},
    {"isft", "SoftwarePackage: ", ""},
    {"ieng", "Engineers: ", ""},
    {"isrc", "Source Supplier: ", ""},
    {"itch", "Digitizer: ", ""},
}};

struct Maker {
  const char* code;
  const char* name;
};

constexpr std::array<Maker, 88> kMakers{{
    {"03000041", "Microsoft"},
    {"03002050", "Hartmann"},
    {"03002052", "Analogue Systems"},
    {"0300205F", "Sequentix Music Systems"},
    {"03002060", "Oram Pro Audio"},
    {"0300204E", "Nokia"},
    {"03002049", "Algorithmix"},
    {"03002046", "C-Mexx Software"},
    {"03002045", "Musical Muntaner S.A. dba Soundart"},
    {"03002043", "Phil Rees Music Tech"},
    {"03002044", "Stamer Musikanlagen"},
    {"03002041", "Touched By Sound"},
    {"0300203A", "Propellerhead Software"},
    {"03002039", "Ircam"},
    {"0300203C", "Elektron ESI AB"},
    {"0300203D", "Sintefex Audio"},
    {"0300203E", "MAM (Music and More)"},
    {"03002036", "Terratec Electronic"},
    {"03002033", "Access Music Electronics"},
    {"03002032", "Behringer"},
    {"03002031", "Emagic"},
    {"0300014C", "Muse Research"},
    {"03000149", "Wave Arts"},
    {"0300013C", "Apogee Digital"},
    {"0300013F", "Numark Industries"},
    {"03000121", "Cakewalk Music Software"},
    {"0300011D", "Nemesys Music Technology"},
    {"0300010A", "Microsoft (Consumer Division)"},
    {"0300010B", "Sonic Foundry"},
    {"0300010D", "Beatnik Inc"},
    {"0300007B", "ESS Technology"},
    {"0300007E", "Otari Corp"},
    {"03000120", "Bitheadz"},
    {"03000126", "Antares Systems"},
    {"01000001", "Sequential Circuits"},
    {"01000002", "Big Briar"},
    {"01000003", "Octave / Plateau"},
    {"01000004", "Moog"},
    {"01000005", "Passport Designs"},
    {"01000006", "Lexicon"},
    {"01000007", "Kurzweil"},
    {"01000008", "Fender"},
    {"01000009", "Gulbransen"},
    {"0100000A", "Delta Labs"},
    {"0100000B", "Sound Comp."},
    {"0100000C", "General Electro"},
    {"0100000D", "Techmar"},
    {"0100000E", "Matthews Research"},
    {"01000010", "Oberheim"},
    {"01000011", "PAIA"},
    {"01000012", "Simmons"},
    {"01000013", "DigiDesign"},
    {"01000014", "Fairlight"},
    {"01000015", "JL Cooper"},
    {"01000016", "Lowery"},
    {"01000017", "Lin"},
    {"01000018", "Emu"},
    {"0100001B", "Peavey"},
    {"01000020", "Bon Tempi"},
    {"01000021", "S.I.E.L."},
    {"01000023", "SyntheAxe"},
    {"01000024", "Hohner"},
    {"01000025", "Crumar"},
    {"01000026", "Solton"},
    {"01000027", "Jellinghaus Ms"},
    {"01000028", "CTS"},
    {"01000029", "PPG"},
    {"0100002F", "Elka"},
    {"01000036", "Cheetah"},
    {"0100003E", "Waldorf"},
    {"01000040", "Kawai"},
    {"01000041", "Roland"},
    {"01000042", "Korg"},
    {"01000043", "Yamaha"},
    {"01000044", "Casio"},
    {"01000046", "Kamiya Studio"},
    {"01000047", "Akai"},
    {"01000048", "Victor"},
    {"0100004B", "Fujitsu"},
    {"0100004E", "Teac"},
    {"01000050", "Matsushita"},
    {"01000054", "Matsushita"},
    {"01000051", "Fostex"},
    {"01000052", "Zoom"},
    {"01000055", "Suzuki"},
    {"01000056", "Fuji Sound"},
    {"01000057", "Acoustic Technical Laboratory"},
    {"01000059", "Faith"},
}};

const char* makerName(const std::string& code) {
  for (const Maker& m : kMakers)
    if (code == m.code) return m.name;
  return nullptr;
}

const std::string kSeparator(32, '=');

// ---------------------------------------------------------------- the walk

class Lister {
 public:
  Lister(riff::Reader& r, const Options& opt)
      : r_(r), flen_(static_cast<int64_t>(r.size())), eol_(opt.eol), lineEnd_(opt.eol),
        sep_(kSeparator + opt.eol) {}

  riff::Reader& r_;
  const int64_t flen_;
  const std::string eol_;

  std::string body_;
  // Listing errors also stand at the top of the text, the latest first. They
  // are collected here and put in front once, so many errors stay linear.
  std::vector<std::string> top_;
  bool result_ = true;
  std::string lineEnd_;
  std::string sep_;
  int64_t listEnd_ = 0;

  int16_t channels_ = 0;
  int32_t rate_ = 0;
  int16_t bits_ = 0;
  int64_t extra20_ = 0;
  int32_t dataSize_ = 0;
  uint8_t instNote_ = 0;
  int32_t smplUnity_ = 0;

  // Per chunk.
  int64_t dataStart_ = 0;
  int32_t size_ = 0;
  int64_t padded_ = 0;
  int64_t step_ = 0;

  double bytesPerSample() const { return static_cast<double>(bits_ + extra20_) * 0.125; }

  void add(std::string_view s) { body_.append(s); }
  void line(std::string_view label, std::string_view value) {
    body_.append(label);
    body_.append(value);
    body_.append(lineEnd_);
  }
  void line(std::string_view label, int64_t v) { line(label, i2s(v)); }
  void heading(std::string_view name) {
    body_.append(name);
    body_.append(lineEnd_);
    body_.append(sep_);
  }
  void endChunk() { body_.append(lineEnd_); }

  void listingError(const std::string& m) {
    body_.append(m);
    body_.append(lineEnd_);
    top_.push_back(m + lineEnd_);
    result_ = false;
  }

  // An error of the chunk walk: listed while fewer than kMaxWalkErrors have
  // been, else only counted.
  int64_t walkErrors_ = 0;
  int64_t unlistedErrors_ = 0;
  int64_t unlistedChunks_ = 0;
  void walkError(const std::string& m) {
    if (walkErrors_ >= kMaxWalkErrors) {
      ++unlistedErrors_;
      result_ = false;
      return;
    }
    ++walkErrors_;
    listingError(m);
  }

  void closeListBlock() {
    dropLastChars(body_, 3 + eol_.size());
    body_.append(eol_);
    body_.append(kSeparator + eol_);
    body_.append(eol_);
  }

  // A filtered text from the file, ready for the listing.
  static std::string shown(std::string_view latin1) { return Latin1ToUtf8(SecureHeaderDesc(latin1)); }

  // Reads n bytes as a text (clamped to the file and to kMaxTextBytes).
  std::string text(int64_t n) {
    if (n <= 0) return {};
    if (n > kMaxTextBytes) {
      std::string s = r_.str(static_cast<uint64_t>(kMaxTextBytes));
      // Mark the cut only where the file really holds more.
      if (static_cast<int64_t>(s.size()) == kMaxTextBytes && !r_.atEnd()) s += " [...]";
      return s;
    }
    return r_.str(static_cast<uint64_t>(n));
  }
  std::string textField(int64_t width) { return shown(text(width)); }

  int8_t i8() { return static_cast<int8_t>(r_.u8()); }
  void skip(int64_t n) { r_.seek(r_.pos() + static_cast<uint64_t>(n)); }

  // How many records of `width` bytes from `first` to list: never records that
  // start beyond the file's end, never more than kMaxRecords.
  int64_t recordsToList(int64_t wanted, int64_t first, int64_t width) const {
    if (wanted <= 0) return 0;
    int64_t inFile = first >= flen_ ? 0 : (flen_ - first + width - 1) / width;
    int64_t n = wanted < inFile ? wanted : inFile;
    return n < kMaxRecords ? n : kMaxRecords;
  }
  void notListed(int64_t wanted, int64_t listed) {
    if (listed >= wanted) return;
    std::string s(1, '(');
    s += i2s(wanted - listed);
    s += " more records not listed)";
    line(s, "");
  }

  // ---- Format, data and small chunks

  void fmt() {
    heading("FMT");
    int16_t code = r_.i16();
    line("Compression Code: ", code);
    add("(0=unknown, 1=PCM/uncompressed, >2=compressed, 80=MPEG1)" + lineEnd_);
    int16_t ch = r_.i16();
    line("Channels: ", ch);
    int32_t rate = r_.i32();
    line("Sample-Rate: ", rate);
    int32_t avg = r_.i32();
    line("avg. Bytes per second: ", avg);
    int16_t align = r_.i16();
    line("Block align: ", align);
    int16_t bits = r_.i16();
    line("Bit Depth: ", bits);
    if (padded_ > 15) line("Extra format bytes: ", padded_ - 16);
    int64_t e = bits == 20 ? 4 : 0;
    double b = static_cast<double>(bits + e) * 0.125;
    double expAlign = static_cast<double>(ch) * b;
    if (expAlign != static_cast<double>(align)) {
      line("ERROR in 'Block align': Should be ", DoubleText(expAlign));
      result_ = false;
    }
    double expAvg = static_cast<double>(static_cast<int64_t>(rate) * ch) * b;
    if (expAvg != static_cast<double>(avg)) {
      line("ERROR in 'avg. Bytes per second': Should be ", DoubleText(expAvg));
      result_ = false;
    }
    endChunk();
    channels_ = ch;
    rate_ = rate;
    bits_ = bits;
    extra20_ = e;
  }

  void fact() {
    heading("FACT");
    if (padded_ >= 4) line("Number of samples / second: ", r_.i32());
    endChunk();
  }

  void data() {
    heading("DATA");
    r_.seek(static_cast<uint64_t>(dataStart_ - 4));
    int32_t s = r_.i32();
    dataSize_ = s;
    double frames = static_cast<double>(s) / static_cast<double>(channels_) / bytesPerSample();
    std::optional<int64_t> secs = truncToInt64(frames / static_cast<double>(rate_));
    line("Chunk Length: ", secs ? zuhmsumrechnen(*secs) : std::string(kNoValue));
    line("Chunk Size: ", i2s(s) + " Bytes");
    add("(ca. " + HundredthsText(s / 1024.0) + " kBytes - ca. " + HundredthsText(s / 1024.0 / 1024.0) +
        " MB)" + lineEnd_);
    if (bits_ + extra20_ > 0 && channels_ > 0 && s > 0) line("Chunk Samples: ", DoubleText(frames) + " Samples");
    endChunk();
  }

  void pad() {
    heading("PAD");
    line("Size: ", i2s(size_) + " bytes");
    endChunk();
  }

  void appl() {
    heading("APPL");
    line("Size: ", i2s(static_cast<int64_t>(size_) - 4) + " bytes");
    line("Application Signature : ", textField(4));
    endChunk();
  }

  void slnt() {
    heading("SLNT");
    line("Number of Silent Samples: ", r_.i32());
    endChunk();
  }

  void wavl() {
    heading("WAVL");
    endChunk();
    step_ = 4;
  }

  // ---- Cue points, playlist and associated data

  void cue() {
    heading("CUE");
    line("Number of Cue Points: ", r_.i32());
    if (padded_ > 4) {
      int64_t wanted = static_cast<int64_t>(std::floor((padded_ - 4) / 24.0));
      int64_t n = recordsToList(wanted, dataStart_ + 4, 24);
      for (int64_t k = 1; k <= n; ++k) {
        std::string p = "Cue" + i2s(k);
        line(p + " ID: ", r_.i32());
        line(p + " Position: ", r_.i32());
        line(p + " Data Chunk ID: ", textField(4));
        line(p + " Chunk Start: ", r_.i32());
        line(p + " Block Start: ", r_.i32());
        line(p + " Sample Offset: ", r_.i32());
      }
      notListed(wanted, n);
    }
    endChunk();
  }

  void plst() {
    heading("PLST");
    line("Number of Segments: ", r_.i32());
    if (padded_ > 4) {
      int64_t wanted = static_cast<int64_t>(std::floor((padded_ - 4) / 12.0));
      int64_t n = recordsToList(wanted, dataStart_ + 4, 12);
      for (int64_t k = 1; k <= n; ++k) {
        std::string p = "Segment" + i2s(k);
        line(p + " Cue Point ID: ", r_.i32());
        line(p + " Length (in samples): ", r_.i32());
        line(p + " Number of Repeats: ", r_.i32());
      }
      notListed(wanted, n);
    }
    endChunk();
  }

  void labelOrNote(std::string_view name) {
    heading(name);
    line("Cue Point ID: ", r_.i32());
    if (padded_ > 0) line("Text: ", shown(trim(text(static_cast<int64_t>(size_) - 5))));
    endChunk();
  }

  void ltxt() {
    heading("LTXT");
    line("Cue Point ID: ", r_.i32());
    line("Sample Length: ", r_.i32());
    line("Purpose ID: ", textField(4));
    line("Country: ", r_.i16());
    line("Language: ", r_.i16());
    line("Dialect: ", r_.i16());
    line("Code-Page: ", r_.i16());
    if (padded_ > 21) line("Text: ", shown(trim(text(static_cast<int64_t>(size_) - 21))));
    endChunk();
  }

  void file() {
    heading("FILE");
    line("Cue Point ID: ", r_.i32());
    line("File Type: ", textField(4));
    if (padded_ > 8) line("Data-Length: ", static_cast<int64_t>(size_) - 8);
    endChunk();
  }

  // ---- LIST and INFO items

  void list() {
    add("LIST" + lineEnd_ + sep_ + " - ");
    listEnd_ = dataStart_ + padded_;
    step_ = 4;
  }

  void infoItem(const InfoItem& item) {
    if (padded_ <= 0) return;
    std::string value = shown(trim(text(size_)));
    add(item.label + value + item.suffix + lineEnd_);
  }

  // ---- Broadcast extension and cart

  void bext() {
    heading("BEXT");
    line("Description: ", textField(256));
    line("Originator: ", textField(32));
    line("OriginatorReference: ", textField(32));
    line("OriginationDate: ", textField(10));
    line("OriginationTime: ", textField(8));
    line("TimeReferenceLow: ", r_.i32());
    line("TimeReferenceHigh: ", r_.i32());
    line("Version: ", r_.i16());
    skip(254);
    if (padded_ > 602) line("CodingHistory: ", textField(padded_ - 602));
    endChunk();
  }

  void cart() {
    heading("CART");
    line("Version: ", textField(4));
    for (const char* l : {"Title: ", "Artist: ", "CutID: ", "ClientID: ", "Category: ", "Classification: ",
                          "OutCue: "})
      line(l, textField(64));
    line("StartDate: ", textField(10));
    line("StartTime: ", textField(8));
    line("EndDate: ", textField(10));
    line("EndTime: ", textField(8));
    for (const char* l : {"ProducerAppID: ", "ProducerAppVersion: ", "UserDef Text: "}) line(l, textField(64));
    line("dwLevelReference: ", r_.i32());
    for (int n = 1; n <= 8; ++n) {
      std::string t = "Timer" + i2s(n);
      line(t + " usage ID: ", textField(4));
      line(t + " value in samples from head: ", r_.i32());
    }
    skip(276);
    if (padded_ > 1024) line("TagText: ", textField(padded_ - 1024));
    endChunk();
  }

  // ---- Instrument and ACID

  void inst() {
    heading("INST");
    uint8_t n = r_.u8();
    int32_t u = smplUnity_;
    if (u <= 0)
      line("Unshifted Note: ", i2s(n) + "  (" + noteName(n) + ") ");
    else if (u == n)
      line("Unshifted Note: ", i2s(u) + "  (" + noteName(u) + ") " + " = SMPL Unity Note");
    instNote_ = n;
    line("Fine Tune (-50 to +50): ", i8());
    line("Gain (-64 to +64): ", i8());
    line("Low Note: ", r_.u8());
    line("High Note: ", r_.u8());
    line("Low Velocity: ", r_.u8());
    line("High Velocity: ", r_.u8());
    endChunk();
  }

  void acid() {
    heading("ACID");
    int32_t flags = r_.i32();
    add(std::string((flags & 1) ? "Type: One-Shot" : "Type: Loop") + lineEnd_);
    add(std::string((flags & 2) ? "Root-Note: Root Note is set" : "Root-Note: No Root Note") + lineEnd_);
    add(std::string((flags & 4) ? "Timestretch: Stretch is on" : "Timestretch: Stretch is off") + lineEnd_);
    add(std::string((flags & 8) ? "Playback: Disk Based" : "Playback: RAM based") + lineEnd_);
    int16_t root = r_.i16();
    line("Root Note (C2-B3): ", i2s(root) + "  (" + noteName(root) + ") ");
    skip(6);
    line("Number of beats: ", r_.i32());
    line("Meter denominator: ", r_.i16());
    line("Meter numerator: ", r_.i16());
    float tempo = std::bit_cast<float>(r_.u32());
    line("Tempo: ", DoubleText(static_cast<double>(tempo)));
    endChunk();
  }

  // ---- Sampler chunk

  void smpl() {
    heading("SMPL");
    uint8_t m[4], p[4];
    for (auto& b : m) b = r_.u8();
    std::string code = hexCode(m);
    if (const char* name = makerName(code))
      line("MMA Manufacturer code: 0x", code + "  (" + name + ")");
    else
      line("MMA Manufacturer code: 0x", code);
    for (auto& b : p) b = r_.u8();
    line("Product ID: 0x", hexCode(p));
    line("Sample Period: ", r_.i32());
    int32_t u = r_.i32();
    int64_t n = instNote_;
    if (n == 0)
      line("MIDI Unity Note: ", i2s(u) + "  (" + noteName(u) + ") ");
    else if (n == u)
      line("MIDI Unity Note: ", i2s(u) + "  (" + noteName(u) + ") " + " = INST Unshifted Note");
    smplUnity_ = u;
    int32_t f = r_.i32();
    line("MIDI Pitch Fraction: ", i2s(static_cast<int64_t>(std::trunc(f / 42949672.0))) + " cent");
    int32_t smpte = r_.i32();
    switch (smpte) {
      case 24: add("SMPTE Format: 24 frames per second" + lineEnd_); break;
      case 25: add("SMPTE Format: 25 frames per second" + lineEnd_); break;
      case 29: add("SMPTE Format: 30 frames per second with frame dropping" + lineEnd_); break;
      case 30: add("SMPTE Format: 30 frames per second" + lineEnd_); break;
      default: line("SMPTE Format: ", smpte); break;
    }
    uint8_t ff = r_.u8(), ss = r_.u8(), mm = r_.u8(), hh = r_.u8();
    line("SMPTE Offset: ", twoDigits(hh) + ":" + twoDigits(mm) + ":" + twoDigits(ss) + ":" + twoDigits(ff) +
                               " (hh:mm:ss:ff)");
    int32_t loops = r_.i32();
    line("Num Sample Loops: ", loops);
    line("Sampler Data: ", r_.i32());
    double frames = static_cast<double>(dataSize_) / static_cast<double>(channels_) / bytesPerSample();
    if (loops >= 1) {
      int64_t count = recordsToList(loops, dataStart_ + 36, 24);
      for (int64_t k = 1; k <= count; ++k) {
        std::string L = "Loop" + i2s(k);
        line(L + " ID: ", textField(4));
        line(L + " Type: ", r_.i32());
        add("(0=forward,1=alternating,2=backward) " + lineEnd_);
        int32_t s = r_.i32();
        line(L + " Start: ", s);
        int32_t e = r_.i32();
        // Frames between the loop's last frame and the end of the audio; none
        // when the audio's length is not known.
        std::optional<int64_t> rest;
        if (std::isfinite(frames)) rest = truncToInt64(static_cast<double>(static_cast<int64_t>(e) + 1) - frames);
        if (rest && *rest == 0)
          line(L + " End: ", i2s(e) + " = File Length");
        else
          line(L + " End: ", e);
        line(L + " Length: ", static_cast<int64_t>(e) - s + 1);
        if (rest && *rest != 0 && dataSize_ > 0) line(L + " End to File Length: ", -*rest);
        line(L + " Fraction: ", DoubleText(r_.i32() / 42949672.0));
        line(L + " Play Count: ", r_.i32());
      }
      notListed(loops, count);
    }
    if (dataSize_ > 0 && channels_ > 0 && bits_ + extra20_ > 0) line("File Length: ", DoubleText(frames));
    endChunk();
  }

  // ---- Generic listing

  bool idDamaged(const std::string& id) const {
    return trim(upperLatin1(id)) != trim(upperLatin1(SecureHeaderDesc(id)));
  }
  bool sizeDamaged() const { return padded_ <= 0 || flen_ < dataStart_ + padded_; }

  void generic(const std::string& id) {
    std::string up = upperLatin1(SecureHeaderDesc(id));
    add(Latin1ToUtf8(up) + lineEnd_ + sep_);
    if (idDamaged(id)) walkError("Error: Header Data seems to be wrong. Corrupt data?");
    if (sizeDamaged()) walkError("Error: Chunk Size seems to be wrong. Corrupt data?");
    add(lineEnd_);
  }

  // The listers of the ids we know, info items apart.
  struct Entry {
    const char* id;
    void (*run)(Lister&);
  };
  static const Entry* listerOf(const std::string& id) {
    static const Entry kListers[] = {
        {"fact", [](Lister& l) { l.fact(); }},
        {"wavl", [](Lister& l) { l.wavl(); }},
        {"slnt", [](Lister& l) { l.slnt(); }},
        {"fmt", [](Lister& l) { l.fmt(); }},
        {"pad", [](Lister& l) { l.pad(); }},
        {"appl", [](Lister& l) { l.appl(); }},
        {"data", [](Lister& l) { l.data(); }},
        {"cue", [](Lister& l) { l.cue(); }},
        {"plst", [](Lister& l) { l.plst(); }},
        {"labl", [](Lister& l) { l.labelOrNote("LABL"); }},
        {"file", [](Lister& l) { l.file(); }},
        {"ltxt", [](Lister& l) { l.ltxt(); }},
        {"note", [](Lister& l) { l.labelOrNote("NOTE"); }},
        {"list", [](Lister& l) { l.list(); }},
        {"bext", [](Lister& l) { l.bext(); }},
        {"cart", [](Lister& l) { l.cart(); }},
        {"acid", [](Lister& l) { l.acid(); }},
        {"smpl", [](Lister& l) { l.smpl(); }},
        {"inst", [](Lister& l) { l.inst(); }},
    };
    for (const Entry& e : kListers)
      if (id == e.id) return &e;
    return nullptr;
  }
  static const InfoItem* infoItemOf(const std::string& id) {
    for (const InfoItem& item : kInfoItems)
      if (id == item.id) return &item;
    return nullptr;
  }
  static bool knownId(const std::string& id) { return listerOf(id) || infoItemOf(id); }

  // How many walk errors the chunk at hand gives: the header size check, the
  // generic listing's checks or the bound of the walk.
  static bool entered(const std::string& id) { return id == "list" || id == "wavl"; }
  int walkErrorsOf(const std::string& id, bool headerSizeWrong) const {
    const bool known = knownId(id);
    const bool bound = !entered(id) && step_ <= -8;
    return (headerSizeWrong ? 1 : 0) + (known ? (bound ? 1 : 0) : (idDamaged(id) ? 1 : 0) + (sizeDamaged() ? 1 : 0));
  }

  // Runs the lister for id; false when the id is not one we know.
  bool dispatch(const std::string& id) {
    if (const Entry* e = listerOf(id)) {
      e->run(*this);
      return true;
    }
    if (const InfoItem* item = infoItemOf(id)) {
      infoItem(*item);
      return true;
    }
    generic(id);
    return false;
  }

  void walk() {
    r_.seek(12);
    while (static_cast<int64_t>(r_.pos()) <= flen_ - 1) {
      const int64_t chunkStart = static_cast<int64_t>(r_.pos());
      // The 8 header bytes in one read; bytes past the end read as 0.
      uint8_t head[8] = {};
      r_.read(head, sizeof head);
      const std::string raw(reinterpret_cast<const char*>(head), 4);
      size_ = static_cast<int32_t>(static_cast<uint32_t>(head[4]) | static_cast<uint32_t>(head[5]) << 8 |
                                   static_cast<uint32_t>(head[6]) << 16 | static_cast<uint32_t>(head[7]) << 24);
      padded_ = size_;
      if (size_ % 2 != 0) padded_ += 1;
      dataStart_ = chunkStart + 8;
      r_.seek(static_cast<uint64_t>(dataStart_));
      step_ = padded_;
      std::string id(trim(lowerLatin1(raw)));

      const bool headerSizeWrong = flen_ < dataStart_ + padded_ - 4;
      // Past the limit a damaged chunk is counted, not listed.
      const int unlisted = walkErrors_ >= kMaxWalkErrors ? walkErrorsOf(id, headerSizeWrong) : 0;
      if (headerSizeWrong && unlisted == 0)
        walkError("Error: Header size in " + Latin1ToUtf8(upperLatin1(SecureHeaderDesc(id))) + " is wrong!");

      if (dataStart_ < listEnd_) {
        lineEnd_ = eol_ + " - ";
        sep_ = kSeparator + eol_ + " - ";
      } else {
        lineEnd_ = eol_;
        sep_ = kSeparator + eol_;
        if (dataStart_ - 8 == listEnd_) closeListBlock();
        listEnd_ = 0;
      }

      if (unlisted > 0) {
        unlistedErrors_ += unlisted;
        ++unlistedChunks_;
        result_ = false;
        // The walk goes on as if the chunk had been listed: into a LIST or wavl.
        if (id == "list") listEnd_ = dataStart_ + padded_;
        if (entered(id)) step_ = 4;
        if (dataStart_ + step_ <= chunkStart) break;
        int64_t next = dataStart_ + step_;
        const bool zeros = std::all_of(std::begin(head), std::end(head), [](uint8_t b) { return b == 0; });
        if (zeros && !headerSizeWrong) {
          next = countZeroChunks(next, unlisted);
        } else if (++slowUnlisted_ > kMaxUnlistedChunks) {
          notExamined_ = next;
          break;
        }
        if (notExamined_ >= 0) break;
        r_.seek(static_cast<uint64_t>(next));
        continue;
      }

      bool known = dispatch(id);

      const int64_t next = dataStart_ + step_;
      if (next <= chunkStart) {
        if (known) walkError("Error: Chunk Size seems to be wrong. Corrupt data?");
        result_ = false;
        break;
      }
      r_.seek(static_cast<uint64_t>(next));
      if (body_.size() > kMaxListingBytes) {
        add("Listing stopped: the text has grown beyond " + i2s(kMaxListingBytes >> 20) + " MB." + lineEnd_);
        break;
      }
    }
    if (unlistedErrors_ > 0)
      listingError("Error: " + i2s(unlistedErrors_) + " more errors in " + i2s(unlistedChunks_) +
                   " damaged chunks were not listed" +
                   (notExamined_ >= 0 ? "; further damage after byte " + i2s(notExamined_) + " was not examined."
                                      : std::string(".")));
  }

  // Past the error limit the walk only counts, and its time must not grow
  // with the file: past either bound the rest of the file is not examined.
  int64_t countedZeroBytes_ = 0;
  int64_t slowUnlisted_ = 0;
  int64_t notExamined_ = -1;

  // Counts the whole 8-byte groups of zero bytes from `at` on, each a chunk
  // with `errors` errors, and returns where the walk goes on. A group that
  // starts where the open LIST ends is left to the walk, which closes the
  // LIST there.
  int64_t countZeroChunks(int64_t at, int errors) {
    // Groups that may be counted start before `end`: inside the file, and
    // inside the open LIST when there is one.
    const int64_t end = listEnd_ > 0 ? std::min(flen_ - 7, listEnd_ - 8) : flen_ - 7;
    constexpr size_t kBlock = size_t(1) << 16;
    static const std::vector<uint8_t> kZeros(kBlock, 0);
    std::vector<uint8_t> block(kBlock);
    r_.seek(static_cast<uint64_t>(at));
    while (at < end) {
      if (countedZeroBytes_ >= kMaxCountedZeroBytes) {
        notExamined_ = at;
        return at;
      }
      const int64_t want = std::min<int64_t>(static_cast<int64_t>(block.size()), (end - at + 7) / 8 * 8);
      const auto got = static_cast<int64_t>(r_.read(block.data(), static_cast<uint64_t>(want)));
      const int64_t whole = got / 8;
      int64_t groups = 0;
      if (std::memcmp(block.data(), kZeros.data(), static_cast<size_t>(8 * whole)) == 0) groups = whole;
      else
        while (groups < whole && std::memcmp(block.data() + 8 * groups, kZeros.data(), 8) == 0) ++groups;
      unlistedErrors_ += groups * errors;
      unlistedChunks_ += groups;
      countedZeroBytes_ += 8 * groups;
      at += 8 * groups;
      if (8 * groups < want) break;
    }
    return at;
  }

  std::string finalText() const {
    size_t n = body_.size();
    for (const auto& t : top_) n += t.size();
    std::string out;
    out.reserve(n);
    for (auto it = top_.rbegin(); it != top_.rend(); ++it) out += *it;
    out += body_;
    return out;
  }
};

std::string defaultDate(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

std::string defaultTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
  return buf;
}

std::string dateLine(const char* label, const std::optional<std::time_t>& t, const Options& opt) {
  if (!t) return std::string(label) + std::string(kNoValue);
  std::string d = opt.formatDate ? opt.formatDate(*t) : defaultDate(*t);
  std::string h = opt.formatTime ? opt.formatTime(*t) : defaultTime(*t);
  return std::string(label) + d + " - " + h + " Uhr";
}

std::string read4(riff::Reader& r) {
  std::string s(4, '\0');
  for (char& c : s) c = static_cast<char>(r.u8());
  return upperLatin1(s);
}

}  // namespace

// ---------------------------------------------------------------- public

std::string SecureHeaderDesc(std::string_view text) {
  std::string_view t = trim(text);
  std::string out;
  out.reserve(t.size());
  for (char ch : t) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool keep = (c >= 33 && c <= 125) || c == 32 || c == '_' || c == 10 || c == 13 || c == 228 || c == 196 ||
                c == 246 || c == 214 || c == 252 || c == 220 || c == 223;
    if (keep) out.push_back(ch);
  }
  return out;
}

std::string zuhmsumrechnen(int64_t seconds) {
  // Exact integer division: the parts never mix signs and no step overflows,
  // also at the ends of the 64-bit range.
  int64_t h = seconds / 3600;
  int64_t r = seconds % 3600;
  int64_t m = r / 60;
  int64_t s = r % 60;
  return twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(s) + " (hh:mm:ss)";
}

std::string DoubleText(double v) {
  if (!std::isfinite(v)) return std::string(kNoValue);
  if (v == 0) v = 0;  // no "-0"
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string HundredthsText(double v) {
  if (!std::isfinite(v)) return std::string(kNoValue);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  bool neg = !s.empty() && s[0] == '-';
  if (neg) s.erase(0, 1);
  if (s.size() >= 2 && s[0] == '0' && s[1] == '.') s.erase(0, 1);
  if (neg && s != ".00") s.insert(0, "-");
  return s;
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (char ch : latin1) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

Listing ListStream(riff::Reader& r, const FileFacts& facts, const Options& opt) {
  Listing out;
  out.exists = true;
  out.opened = true;
  const std::string& eol = opt.eol;
  r.seek(0);
  if (read4(r) != "RIFF") {
    out.text = "Error: No RIFF-Format" + eol;
    out.result = false;
    return out;
  }
  int32_t riffSize = r.i32();
  if (read4(r) != "WAVE") {
    out.text = "Error: Found RIFF format, but no WAVE file!" + eol;
    out.result = false;
    return out;
  }
  std::string_view title = trim(facts.name);
  out.title = std::string(title);

  Lister l(r, opt);
  const uint64_t len = r.size();
  std::string& b = l.body_;
  b += facts.name + eol;
  b += kSeparator + eol;
  b += "RIFF/WAVE Datei " + eol;
  b += std::to_string(len) + " Bytes, ca. " + HundredthsText(static_cast<double>(len) * (1.0 / 1024)) +
       " kBytes - ca. " + HundredthsText(static_cast<double>(len) * (1.0 / 1024) * (1.0 / 1024)) + " MB" + eol;
  if (facts.locked) b += "Write protected, Read-Only" + eol;
  const int64_t diff = static_cast<int64_t>(len) - static_cast<int64_t>(riffSize) - 8;
  if (diff != 0) {
    b += eol + "File Size is wrong by " + i2s(diff) + " Bytes! Might be a corrupt file?" + eol + eol;
    l.result_ = false;
  }
  b += dateLine("Creation Date: ", facts.created, opt) + eol;
  b += dateLine("Modification Date: ", facts.modified, opt) + eol;
  b += kSeparator + eol + eol;

  l.walk();

  if (r.ioError()) l.listingError("Error: The file could not be read to its end.");
  // A walk that ended inside a LIST leaves its block open.
  if (l.listEnd_ > 0) l.closeListBlock();
  out.result = l.result_;
  out.text = l.finalText();
  return out;
}

namespace {

FileFacts factsOf(const std::string& path, const struct stat& st) {
  FileFacts f;
  f.name = std::filesystem::path(path).filename().string();
  f.locked = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
  f.modified = st.st_mtime;
#ifdef STATX_BTIME
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
    f.created = static_cast<std::time_t>(sx.stx_btime.tv_sec);
#endif
  return f;
}

}  // namespace

Listing ShowDetailFileInfo(const std::string& path, const Options& opt) {
  Listing out;
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return out;  // names nothing: empty, True
  out.exists = true;
  std::string err;
  auto reader = riff::Reader::openFile(path, &err);
  if (!reader) {
    tevral::editor().DoEvents(2);
    out.result = false;
    out.error = err;
    // Nothing is listed; say why instead of showing nothing at all.
    tevral::editor().TimedStatusZeile(err);
    return out;
  }
  return ListStream(*reader, factsOf(path, st), opt);
}

}  // namespace headerlisting
