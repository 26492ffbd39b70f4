/*
 * Builds RIFF/WAVE files byte by byte in memory, lists them with ListStream and compares the text
 * line by line. Small builders make chunks whose size fields may be true or false, wav() wraps
 * them in a RIFF head, and list() runs the listing with fixed date texts. Errors appear twice in a
 * listing, at the very top and at the place of the damage, so many tests look at the whole text as
 * well as at blocks(), which cuts off everything up to the end of the head. The listing of an
 * instrument or sampler chunk depends on chunks before it, so chunk order in the inputs matters.
 * The last group goes through ShowDetailFileInfo with real files and a fake editor.
 */
#include "core/filelist/header_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/notenames/rootkey_name_conv.h"
#include "core/riff/riff_reader.h"
#include "fake_editor.h"

namespace {

using headerlisting::Listing;

// ------------------------------------------------------------- byte builder

struct Bytes {
  std::vector<uint8_t> v;
  // Appends without a terminator. A plain literal ends at its first zero byte, so text with an
  // embedded zero needs a string or view built with an explicit length.
  Bytes& s(std::string_view t) {
    v.insert(v.end(), t.begin(), t.end());
    return *this;
  }
  // Exactly n bytes: t cut or padded with zeros.
  Bytes& field(std::string_view t, size_t n) {
    for (size_t i = 0; i < n; ++i) v.push_back(i < t.size() ? static_cast<uint8_t>(t[i]) : 0);
    return *this;
  }
  // Keeps the low eight bits, so signed fields can be written as raw bytes: 0xCE is read back as
  // -50.
  Bytes& u8(int x) {
    v.push_back(static_cast<uint8_t>(x));
    return *this;
  }
  // Low byte first, as RIFF stores numbers.
  Bytes& u16(int x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
  Bytes& u32(uint32_t x) { return u16(static_cast<int>(x & 0xFFFF)).u16(static_cast<int>(x >> 16)); }
  Bytes& i32(int32_t x) { return u32(static_cast<uint32_t>(x)); }
  Bytes& f32(float f) { return u32(std::bit_cast<uint32_t>(f)); }
  Bytes& zeros(size_t n) {
    v.insert(v.end(), n, 0);
    return *this;
  }
  Bytes& raw(const std::vector<uint8_t>& b) {
    v.insert(v.end(), b.begin(), b.end());
    return *this;
  }
};

// A chunk with its real size field and a pad byte after odd data.
std::vector<uint8_t> chunk(std::string_view id, const Bytes& data) {
  Bytes b;
  // The size field counts the data without the pad byte: five bytes of data get size 5 but take
  // six in the file.
  b.field(id, 4).u32(static_cast<uint32_t>(data.v.size())).raw(data.v);
  if (data.v.size() % 2) b.u8(0);
  return b.v;
}

// A chunk with a given size field, whatever its data holds.
std::vector<uint8_t> chunkSized(std::string_view id, int32_t size, const Bytes& data) {
  Bytes b;
  // No pad byte is added here. A caller with an odd size must put the pad into the data itself if
  // the next chunk is to start on an even offset.
  b.field(id, 4).i32(size).raw(data.v);
  return b.v;
}

std::vector<uint8_t> wav(std::initializer_list<std::vector<uint8_t>> chunks, int64_t riffSizeDelta = 0) {
  Bytes body;
  for (const auto& c : chunks) body.raw(c);
  Bytes b;
  // A correct RIFF size is the file length minus 8, which is the chunks plus the four bytes of
  // WAVE. The delta changes the field alone, not the bytes that follow.
  b.s("RIFF").u32(static_cast<uint32_t>(body.v.size() + 4 + riffSizeDelta)).s("WAVE").raw(body.v);
  return b.v;
}

// The 16-byte form without extension. Average rate and block align are passed in rather than
// derived, so a test can make them disagree with the other fields.
Bytes fmtData(int code, int ch, int32_t rate, int32_t avg, int align, int bits) {
  Bytes b;
  b.u16(code).u16(ch).i32(rate).i32(avg).u16(align).u16(bits);
  return b;
}

// Fixed date and time texts keep the expected listings independent of clock, time zone and locale.
headerlisting::Options opts() {
  headerlisting::Options o;
  o.formatDate = [](std::time_t) { return std::string("D"); };
  o.formatTime = [](std::time_t) { return std::string("T"); };
  return o;
}

Listing list(std::vector<uint8_t> bytes, bool locked = false) {
  riff::Reader r = riff::Reader::fromBytes(std::move(bytes));
  headerlisting::FileFacts f;
  f.name = "t.wav";
  f.locked = locked;
  // Time 0 counts as a known date; a time left unset is listed as unknown.
  f.created = 0;
  f.modified = 0;
  return headerlisting::ListStream(r, f, opts());
}

// Each piece gets a line end, so an empty last piece stands for the blank line that closes a
// block.
std::string lines(std::initializer_list<std::string_view> ls) {
  std::string out;
  for (auto l : ls) {
    out += l;
    out += "\n";
  }
  return out;
}

const std::string kSep(32, '=');

// The head of a file of n bytes with a sound RIFF size, without the length line.
std::string head(std::string_view lengthLine) {
  return lines({"t.wav", kSep, "RIFF/WAVE Datei ", lengthLine, "Creation Date: D - T Uhr",
                "Modification Date: D - T Uhr", kSep, ""});
}

// The chunk blocks only: everything after the head.
std::string blocks(const Listing& l) {
  std::string marker = "Modification Date: D - T Uhr\n" + kSep + "\n\n";
  auto at = l.text.find(marker);
  // The marker needs known dates and "\n" line ends. Without it the returned text matches no
  // expected block, so a broken head shows up as a failed comparison.
  if (at == std::string::npos) return "<no head>";
  return l.text.substr(at + marker.size());
}

class HeaderListing : public ::testing::Test {
 protected:
  // Note names such as c4 for 60 come from a global table, filled before and reset after each
  // test.
  void SetUp() override { RootkeyNameConv::FillNoteListAtStart(true); }
  void TearDown() override { RootkeyNameConv::ResetState(); }
};

// ------------------------------------------------------------- the full fixture

std::vector<uint8_t> everyChunkKind() {
  Bytes cue;
  // One cue record of 24 bytes follows the count: ID, position, data chunk ID, chunk start, block
  // start and sample offset.
  cue.i32(1).i32(1).i32(0).s("data").i32(0).i32(0).i32(500);
  Bytes plst;
  plst.i32(1).i32(1).i32(1000).i32(2);
  Bytes adtl;
  adtl.s("adtl");
  adtl.raw(chunk("labl", Bytes().i32(1).s("Intro").u8(0)));
  adtl.raw(chunk("note", Bytes().i32(1).s("Hi").u8(0)));
  // The fixed part takes 20 bytes and the text with its zero three more, so the size is 23 and
  // chunk() adds a pad byte inside the LIST.
  adtl.raw(chunk("ltxt", Bytes().i32(1).i32(1000).s("rgn ").u16(1).u16(2).u16(3).u16(437).s("ab").u8(0)));
  Bytes info;
  info.s("INFO");
  info.raw(chunk("INAM", Bytes().s("Loop").u8(0)));
  info.raw(chunk("ICOP", Bytes().s("(c) Me").u8(0)));
  Bytes bext;
  bext.field("Desc", 256).field("Orig", 32).field("Ref", 32).field("2026-12-17", 10).field("18:00:00", 8);
  // The fixed fields end after 602 bytes (338 of text, 8 of time reference, 2 of version, 254
  // unlisted). What follows is the coding history.
  bext.i32(1).i32(-1).u16(1).zeros(254).s("A=PCM,F=44100");
  Bytes cart;
  // The fields up to here fill 684 bytes. Eight timers of 8 bytes and 276 more bytes bring the
  // chunk to 1024, where it ends before the tag text.
  cart.field("0101", 4).field("Title", 64).zeros(64 * 6).zeros(10 + 8 + 10 + 8).zeros(64 * 3).i32(5);
  cart.s("MRK ").i32(100).zeros(8 * 7).zeros(276);
  Bytes inst;
  // 0xCE and 0xC0 are the signed bytes -50 and -64, the lowest values of the fine tune and gain
  // ranges.
  inst.u8(60).u8(0xCE).u8(0xC0).u8(0).u8(127).u8(1).u8(127);
  Bytes acid;
  // Flags 6 = 2 + 4 set the root note and stretch bits and leave the one-shot and disk bits clear.
  acid.i32(6).u16(60).zeros(6).i32(4).u16(4).u16(4).f32(120.0f);
  Bytes smpl;
  // The maker bytes read low byte first as 0x01000041. The pitch fraction is a share of 2^32, so 1
  // << 30 is a quarter of a semitone, 25 cent.
  smpl.u8(0x41).u8(0).u8(0).u8(1).u8(0x0A).u8(0x0B).u8(0x0C).u8(0x0D).i32(22675).i32(60).i32(1 << 30);
  // The SMPTE offset is stored from frames up to hours: 5, 30, 59, 23 lists as 23:59:30:05.
  smpl.i32(25).u8(5).u8(0x1E).u8(0x3B).u8(0x17).i32(2).i32(0);
  // The data chunk holds 4000 / 4 = 1000 frames, so a loop ending on frame 999 ends with the file.
  // Both ends belong to the loop: 999 - 100 + 1 = 900.
  smpl.s("L001").i32(0).i32(100).i32(999).i32(0).i32(0);
  // Frames 10 to 899 make 890, with 100 left to the end of the file. 42949672 / 2^32 is just under
  // 0.01, so the fraction lists as 1 only when rounded, not cut.
  smpl.i32(0).i32(5).i32(10).i32(899).i32(42949672).i32(3);
  // The sampler chunk comes after fmt, data and inst because its lines use the frame count and the
  // instrument's note.
  return wav({chunk("fmt ", fmtData(1, 2, 44100, 176400, 4, 16)), chunk("fact", Bytes().i32(1000)),
              chunk("data", Bytes().zeros(4000)), chunk("cue ", cue), chunk("plst", plst), chunk("LIST", adtl),
              chunk("LIST", info), chunk("bext", bext), chunk("cart", cart), chunk("inst", inst),
              chunk("acid", acid), chunk("smpl", smpl), chunk("junk", Bytes().zeros(4))});
}

std::string everyChunkKindText() {
  // 6044 / 1024 = 5.902 and 5.902 / 1024 = 0.0058. Values below one are written without the
  // leading zero.
  std::string t = head("6044 Bytes, ca. 5.90 kBytes - ca. .01 MB");
  t += lines({"FMT", kSep, "Compression Code: 1", "(0=unknown, 1=PCM/uncompressed, >2=compressed, 80=MPEG1)",
              "Channels: 2", "Sample-Rate: 44100", "avg. Bytes per second: 176400", "Block align: 4",
              "Bit Depth: 16", "Extra format bytes: 0", ""});
  t += lines({"FACT", kSep, "Number of samples / second: 1000", ""});
  // 4000 bytes at 176400 per second last about 0.02 s, so the whole-second duration is zero.
  t += lines({"DATA", kSep, "Chunk Length: 00:00:00 (hh:mm:ss)", "Chunk Size: 4000 Bytes",
              "(ca. 3.91 kBytes - ca. .00 MB)", "Chunk Samples: 1000 Samples", ""});
  t += lines({"CUE", kSep, "Number of Cue Points: 1", "Cue1 ID: 1", "Cue1 Position: 0", "Cue1 Data Chunk ID: data",
              "Cue1 Chunk Start: 0", "Cue1 Block Start: 0", "Cue1 Sample Offset: 500", ""});
  t += lines({"PLST", kSep, "Number of Segments: 1", "Segment1 Cue Point ID: 1", "Segment1 Length (in samples): 1000",
              "Segment1 Number of Repeats: 2", ""});
  t += lines({"LIST", kSep, " - LABL", " - " + kSep, " - Cue Point ID: 1", " - Text: Intro", " - ", " - NOTE",
              " - " + kSep, " - Cue Point ID: 1", " - Text: Hi", " - ", " - LTXT", " - " + kSep,
              " - Cue Point ID: 1", " - Sample Length: 1000", " - Purpose ID: rgn", " - Country: 1",
              " - Language: 2", " - Dialect: 3", " - Code-Page: 437", " - Text: ab", " - ", kSep, ""});
  t += lines({"LIST", kSep, " - Name: Loop", " - Copyright: (c) Me", kSep, ""});
  t += lines({"BEXT", kSep, "Description: Desc", "Originator: Orig", "OriginatorReference: Ref",
              "OriginationDate: 2026-12-17", "OriginationTime: 18:00:00", "TimeReferenceLow: 1",
              "TimeReferenceHigh: -1", "Version: 1", "CodingHistory: A=PCM,F=44100", ""});
  t += lines({"CART", kSep, "Version: 0101", "Title: Title", "Artist: ", "CutID: ", "ClientID: ", "Category: ",
              "Classification: ", "OutCue: ", "StartDate: ", "StartTime: ", "EndDate: ", "EndTime: ",
              "ProducerAppID: ", "ProducerAppVersion: ", "UserDef Text: ", "dwLevelReference: 5",
              "Timer1 usage ID: MRK", "Timer1 value in samples from head: 100"});
  // The fixture sets the first timer alone. The other seven are still listed, with an empty usage
  // ID and 0.
  for (int n = 2; n <= 8; ++n) {
    std::string k = std::to_string(n);
    t += lines({"Timer" + k + " usage ID: ", "Timer" + k + " value in samples from head: 0"});
  }
  t += lines({""});
  t += lines({"INST", kSep, "Unshifted Note: 60  (c4) ", "Fine Tune (-50 to +50): -50", "Gain (-64 to +64): -64",
              "Low Note: 0", "High Note: 127", "Low Velocity: 1", "High Velocity: 127", ""});
  t += lines({"ACID", kSep, "Type: Loop", "Root-Note: Root Note is set", "Timestretch: Stretch is on",
              "Playback: RAM based", "Root Note (C2-B3): 60  (c4) ", "Number of beats: 4", "Meter denominator: 4",
              "Meter numerator: 4", "Tempo: 120", ""});
  t += lines({"SMPL", kSep, "MMA Manufacturer code: 0x01000041  (Roland)", "Product ID: 0x0D0C0B0A",
              "Sample Period: 22675", "MIDI Unity Note: 60  (c4)  = INST Unshifted Note",
              "MIDI Pitch Fraction: 25 cent", "SMPTE Format: 25 frames per second",
              "SMPTE Offset: 23:59:30:05 (hh:mm:ss:ff)", "Num Sample Loops: 2", "Sampler Data: 0",
              "Loop1 ID: L001", "Loop1 Type: 0", "(0=forward,1=alternating,2=backward) ", "Loop1 Start: 100",
              "Loop1 End: 999 = File Length", "Loop1 Length: 900", "Loop1 Fraction: 0", "Loop1 Play Count: 0",
              "Loop2 ID: ", "Loop2 Type: 5", "(0=forward,1=alternating,2=backward) ", "Loop2 Start: 10",
              "Loop2 End: 899", "Loop2 Length: 890", "Loop2 End to File Length: 100", "Loop2 Fraction: 1",
              "Loop2 Play Count: 3", "File Length: 1000", ""});
  t += lines({"JUNK", kSep, ""});
  return t;
}

TEST_F(HeaderListing, EveryChunkKindListsFieldByField) {
  auto bytes = everyChunkKind();
  // The expected head names this length, so a change to the fixture must show here before the long
  // text comparison.
  ASSERT_EQ(bytes.size(), 6044u);
  Listing l = list(bytes);
  EXPECT_TRUE(l.result);
  EXPECT_EQ(l.status(), "");
  EXPECT_EQ(l.title, "t.wav");
  EXPECT_EQ(l.text, everyChunkKindText());
}

// Every prefix and many corruptions of the full fixture list without a fault
// and with a text whose size stays in proportion to the file.
TEST_F(HeaderListing, TruncatedAndCorruptedVariantsListSafely) {
  const auto bytes = everyChunkKind();
  // Lengths up to 200 are tried one by one, which covers the head and the first small chunks, and
  // later ones seven bytes apart.
  for (size_t n = 0; n <= bytes.size(); n += (n < 200 ? 1 : 7)) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
    Listing l = list(cut);
    EXPECT_LT(l.text.size(), 200000u) << n;
    if (n < bytes.size()) {
      // A cut file either lacks a usable head or is shorter than its RIFF size says, so the result
      // must be false.
      EXPECT_FALSE(l.result) << n;
    }
  }
  // The fixed seed makes a failing variant come back in the next run.
  std::mt19937 rng(1234);
  for (int i = 0; i < 3000; ++i) {
    auto v = bytes;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < flips; ++k) {
      // The first 12 bytes are left alone, so the RIFF and WAVE tags hold and the damage reaches
      // the chunk walk.
      size_t at = 12 + rng() % (v.size() - 12);
      // Size fields are where damage hurts: aim there often.
      v[at] = (rng() % 2) ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(0xFF);
    }
    Listing l = list(v);
    // Only the text size is checked: a changed byte may fall into audio data and leave the file
    // sound.
    EXPECT_LT(l.text.size(), 4u << 20);
  }
}

// ------------------------------------------------------------- the frame

TEST_F(HeaderListing, HeadErrors) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string text;
  } cases[] = {
      {{}, "Error: No RIFF-Format\n"},
      {Bytes().s("RIFX").u32(4).s("WAVE").v, "Error: No RIFF-Format\n"},
      {Bytes().s("RIFF").u32(4).s("AVI ").v, "Error: Found RIFF format, but no WAVE file!\n"},
  };
  // Head errors end the listing before the file name is written, so the title stays empty and the
  // error line is the whole text.
  for (const auto& c : cases) {
    Listing l = list(c.bytes);
    EXPECT_EQ(l.text, c.text);
    EXPECT_FALSE(l.result);
    EXPECT_EQ(l.status(), "File is corrupt!");
    EXPECT_EQ(l.title, "");
  }
}

TEST_F(HeaderListing, HeadOnlyFileAndLowerCaseTags) {
  for (const char* tags : {"RIFFWAVE", "riffwave"}) {
    std::string t(tags);
    Listing l = list(Bytes().s(t.substr(0, 4)).u32(4).s(t.substr(4)).v);
    EXPECT_TRUE(l.result);
    EXPECT_EQ(l.text, head("12 Bytes, ca. .01 kBytes - ca. .00 MB"));
  }
}

TEST_F(HeaderListing, LockedFileAndRiffSizeMismatch) {
  // The file has 36 bytes, so its RIFF size should be 28 but says 32; the listing reports actual
  // minus claimed, -4. The lock adds a line of its own, but it is the size mismatch that makes the
  // result false.
  Listing l = list(wav({chunk("fmt ", fmtData(1, 1, 8000, 16000, 2, 16))}, 4), true);
  EXPECT_FALSE(l.result);
  std::string expectedHead = lines({"t.wav", kSep, "RIFF/WAVE Datei ", "36 Bytes, ca. .04 kBytes - ca. .00 MB",
                                    "Write protected, Read-Only", "",
                                    "File Size is wrong by -4 Bytes! Might be a corrupt file?", "",
                                    "Creation Date: D - T Uhr", "Modification Date: D - T Uhr", kSep, ""});
  EXPECT_EQ(l.text.substr(0, expectedHead.size()), expectedHead);
}

TEST_F(HeaderListing, UnknownDatesPrintAsUnknown) {
  riff::Reader r = riff::Reader::fromBytes(Bytes().s("RIFF").u32(4).s("WAVE").v);
  headerlisting::FileFacts f;
  // The title loses the leading blanks while the listing's first line keeps them. The dates are
  // left unset on purpose.
  f.name = "  spaced.wav";
  Listing l = headerlisting::ListStream(r, f, opts());
  EXPECT_TRUE(l.result);
  EXPECT_EQ(l.title, "spaced.wav");
  EXPECT_EQ(l.text, lines({"  spaced.wav", kSep, "RIFF/WAVE Datei ", "12 Bytes, ca. .01 kBytes - ca. .00 MB",
                           "Creation Date: unknown", "Modification Date: unknown", kSep, ""}));
}

TEST_F(HeaderListing, UpperCaseIdGoesToItsLister) {
  Listing l = list(wav({chunk("FMT ", fmtData(1, 1, 8000, 16000, 2, 16))}));
  // The heading takes 4 characters and the separator with its line end 33.
  EXPECT_EQ(blocks(l).substr(0, 4 + 33), "FMT\n" + kSep + "\n");
  EXPECT_TRUE(l.result);
}

TEST_F(HeaderListing, HeaderSizeCheckToleratesFourBytes) {
  for (int over : {1, 4, 5}) {
    // A pad chunk whose size field claims `over` bytes more than the file holds.
    Listing l = list(wav({chunkSized("pad ", 10 + over, Bytes().zeros(10))}, over));
    std::string err = "Error: Header size in PAD is wrong!";
    if (over <= 4) {
      EXPECT_EQ(l.text.find(err), std::string::npos) << over;
    } else {
      EXPECT_EQ(l.text.substr(0, err.size() + 1), err + "\n");
      // The error stands directly before the heading of the damaged chunk, besides its copy at the
      // top.
      EXPECT_NE(blocks(l).find(err + "\nPAD\n"), std::string::npos);
    }
  }
}

TEST_F(HeaderListing, GenericListingChecks) {
  // A zero byte inside an unknown id.
  Listing a = list(wav({chunk(std::string("a\0b!", 4), Bytes().zeros(2))}));
  std::string err = "Error: Header Data seems to be wrong. Corrupt data?";
  // The zero byte drops out of the printed id, which leaves three characters, upper-cased.
  EXPECT_EQ(blocks(a), "AB!\n" + kSep + "\n" + err + "\n\n");
  EXPECT_EQ(a.text.substr(0, err.size() + 1), err + "\n");
  EXPECT_FALSE(a.result);

  // Size 0: the size error; the next chunk follows right after the header.
  Listing b = list(wav({chunk("zero", Bytes()), chunk("slnt", Bytes().i32(7))}));
  std::string sizeErr = "Error: Chunk Size seems to be wrong. Corrupt data?";
  EXPECT_EQ(blocks(b), lines({"ZERO", kSep, sizeErr, "", "SLNT", kSep, "Number of Silent Samples: 7", ""}));
  EXPECT_FALSE(b.result);

  // Size -2: the next chunk starts 6 bytes after this one's start.
  Listing c = list(wav({chunkSized("neg2", -2, Bytes()), chunkSized("slnt", 4, Bytes().i32(9))}, 0));
  EXPECT_NE(c.text.find("NEG2"), std::string::npos);
  // 6 bytes after the chunk start lies inside the slnt header, so the id there
  // reads from the middle of it: the walk must not loop and must not crash.
  EXPECT_FALSE(c.result);
}

// With size -8 the next chunk would start at 8 - 8 = 0 bytes from this one, the same chunk again.
// The walk has to end here or it would not end at all, so the sound slnt chunk behind is not
// reached.
TEST_F(HeaderListing, NegativeSizeOnKnownChunkEndsTheWalk) {
  Listing l = list(wav({chunkSized("fmt ", -8, fmtData(1, 1, 8000, 16000, 2, 16)),
                        chunk("slnt", Bytes().i32(1))}));
  std::string err = "Error: Chunk Size seems to be wrong. Corrupt data?";
  EXPECT_FALSE(l.result);
  EXPECT_EQ(l.text.substr(0, err.size() + 1), err + "\n");
  EXPECT_EQ(l.text.find(err, err.size()), l.text.rfind(err));  // once at the top, once in place
  EXPECT_EQ(l.text.find("SLNT"), std::string::npos);
}

TEST_F(HeaderListing, LatestErrorStandsFirst) {
  Listing l = list(wav({chunk("a\x01xx", Bytes().zeros(2)), chunk("b\x01yy", Bytes().zeros(2))}));
  std::string err = "Error: Header Data seems to be wrong. Corrupt data?\n";
  // Each bad id adds one error at the top and one in its own block. The control byte marks the id
  // as damaged and is dropped from the heading.
  EXPECT_EQ(l.text.substr(0, 2 * err.size()), err + err);
  EXPECT_EQ(blocks(l), "AXX\n" + kSep + "\n" + err + "\nBYY\n" + kSep + "\n" + err + "\n");
}

TEST_F(HeaderListing, ListBlocksOpenAndClose) {
  // Last chunk of the file: closed at the end.
  Listing last = list(wav({chunk("LIST", Bytes().s("INFO").raw(chunk("INAM", Bytes().s("A").u8(0))))}));
  EXPECT_EQ(blocks(last), lines({"LIST", kSep, " - Name: A", kSep, ""}));

  // Empty LIST followed by a chunk exactly at its end.
  Listing empty = list(wav({chunk("LIST", Bytes().s("INFO")), chunk("slnt", Bytes().i32(1))}));
  // Two separators in a row: one opens the list under its heading, the other closes it.
  EXPECT_EQ(blocks(empty), lines({"LIST", kSep, kSep, "", "SLNT", kSep, "Number of Silent Samples: 1", ""}));

  // An item of odd size inside, the idpi suffix, an item of size 0 and an unknown sub-chunk.
  Listing mixed = list(wav({chunk("LIST", Bytes()
                                              .s("INFO")
                                              .raw(chunk("IDPI", Bytes().s("300").u8(0).s("  ")))
                                              .raw(chunk("ISFT", Bytes()))
                                              .raw(chunk("Ikey", Bytes().s("a~b\tc").u8(0)))
                                              .raw(chunk("abcd", Bytes().zeros(2)))),
                            chunk("slnt", Bytes().i32(2))}));
  // The size-0 item leaves no line and no error. Tilde and tab are filtered out of the keywords,
  // and the unknown sub-chunk gets its own heading behind the list prefix.
  EXPECT_EQ(blocks(mixed), lines({"LIST", kSep, " - Dots Per Inch: 300 dpi", " - Keywords: abc", " - ABCD",
                                  " - " + kSep, " - ", kSep, "", "SLNT", kSep, "Number of Silent Samples: 2", ""}));
}

TEST_F(HeaderListing, NestedListClosesWhereTheInnerEnds) {
  Bytes inner;
  inner.s("INFO").raw(chunk("INAM", Bytes().s("a").u8(0)));
  Bytes outer;
  outer.s("INFO").raw(chunk("LIST", inner)).raw(chunk("ICOP", Bytes().s("b").u8(0)));
  Listing l = list(wav({chunk("LIST", outer), chunk("slnt", Bytes().i32(1))}));
  // Inside the inner list the prefix is doubled. The end of the inner list closes both levels with
  // one separator, so the outer list's remaining item is printed without a prefix.
  EXPECT_EQ(blocks(l), lines({"LIST", kSep, " - LIST", " - " + kSep, " -  - Name: a", kSep, "", "Copyright: b", "SLNT",
                              kSep, "Number of Silent Samples: 1", ""}));
}

TEST_F(HeaderListing, OtherLineEndsCloseListsAlike) {
  riff::Reader r = riff::Reader::fromBytes(
      wav({chunk("LIST", Bytes().s("INFO").raw(chunk("INAM", Bytes().s("\xE4").u8(0))))}));
  headerlisting::FileFacts f;
  f.name = "t.wav";
  auto o = opts();
  o.eol = "\r\n";
  Listing l = headerlisting::ListStream(r, f, o);
  // Closing a list must work with a line end of two characters too. The name byte 0xE4 is Latin-1
  // and comes out as the UTF-8 pair C3 A4.
  std::string tail = "LIST\r\n" + kSep + "\r\n - Name: \xC3\xA4\r\n" + kSep + "\r\n\r\n";
  ASSERT_GE(l.text.size(), tail.size());
  EXPECT_EQ(l.text.substr(l.text.size() - tail.size()), tail);
}

TEST_F(HeaderListing, InfoItemOutsideListAndLineBreaks) {
  Listing l = list(wav({chunk("INAM", Bytes().s("one\ntwo").u8(0)), chunk("icmt", Bytes().zeros(6))}));
  // Outside a LIST an item is a bare line without heading, prefix or closing blank line. A line
  // break in the text is kept, and six zero bytes give an empty text.
  EXPECT_EQ(blocks(l), lines({"Name: one", "two", "Windows Media Description / comments: "}));
}

// ------------------------------------------------------------- number texts

TEST(HeaderListingText, DurationText) {
  struct Case {
    int64_t s;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},      {59, "00:00:59"},     {60, "00:01:00"},     {3599, "00:59:59"},
      {3600, "01:00:00"},   {3725, "01:02:05"},   {86400, "24:00:00"},  {359999, "99:59:59"},
      {360000, "100:00:00"}, {-3725, "-01:-02:-05"}, {-59, "00:00:-59"}, {-60, "00:-01:00"},
      {INT64_MAX, "2562047788015215:30:07"}, {INT64_MIN, "-2562047788015215:-30:-08"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(headerlisting::zuhmsumrechnen(c.s), std::string(c.text) + " (hh:mm:ss)") << c.s;
}

// Blanks are trimmed before unwanted bytes are removed, so the blank behind a leading control byte
// survives. Of the Latin-1 bytes tried here, the German letters are kept and 0xE9 is dropped; a
// zero byte is removed without ending the text.
TEST(HeaderListingText, SecureHeaderDesc) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  ab~c  ", "abc"},
      {std::string("\x01 x", 3), " x"},
      {"a\tb", "ab"},
      {"l1\r\nl2", "l1\r\nl2"},
      {"_{}|~", "_{}|"},  // 124 and 125 kept, 126 dropped
      {std::string("\xE4\xC4\xF6\xD6\xFC\xDC\xDF\xE9\x7F", 9), std::string("\xE4\xC4\xF6\xD6\xFC\xDC\xDF", 7)},
      {std::string("da\0ta", 5), "data"},
  };
  for (const auto& c : cases) EXPECT_EQ(headerlisting::SecureHeaderDesc(c.in), c.out) << c.in;
}

// HundredthsText has two decimals and no leading zero, while DoubleText writes no needless
// decimals. An infinite value, as a division by zero gives, must read as unknown.
TEST(HeaderListingText, HundredthsAndDoubles) {
  EXPECT_EQ(headerlisting::HundredthsText(10335.9375), "10335.94");
  EXPECT_EQ(headerlisting::HundredthsText(0.5), ".50");
  EXPECT_EQ(headerlisting::HundredthsText(0.001), ".00");
  EXPECT_EQ(headerlisting::HundredthsText(-0.5), "-.50");
  EXPECT_EQ(headerlisting::DoubleText(250.25), "250.25");
  EXPECT_EQ(headerlisting::DoubleText(2646000.0), "2646000");
  EXPECT_EQ(headerlisting::DoubleText(1.5), "1.5");
  EXPECT_EQ(headerlisting::DoubleText(std::numeric_limits<double>::infinity()), "unknown");
}

// ------------------------------------------------------------- format and data

TEST_F(HeaderListing, FormatChecks) {
  // Twenty bits are counted as three whole bytes: 48000 * 3 = 144000. Twelve bits are not rounded
  // up: 12 / 8 = 1.5 bytes, and 22050 * 1.5 = 33075.
  struct Case {
    Bytes fmt;
    std::vector<std::string> errors;
  } cases[] = {
      {fmtData(1, 2, 44100, 176400, 4, 16), {}},
      {fmtData(1, 1, 48000, 144000, 3, 20), {}},
      {fmtData(1, 1, 48000, 120000, 3, 20), {"ERROR in 'avg. Bytes per second': Should be 144000"}},
      {fmtData(1, 1, 22050, 44100, 2, 12),
       {"ERROR in 'Block align': Should be 1.5", "ERROR in 'avg. Bytes per second': Should be 33075"}},
  };
  for (auto& c : cases) {
    Listing l = list(wav({chunk("fmt ", c.fmt)}));
    std::string b = blocks(l);
    EXPECT_EQ(l.result, c.errors.empty()) << b;
    std::string tail = "Extra format bytes: 0\n";
    for (const auto& e : c.errors) tail += e + "\n";
    tail += "\n";
    EXPECT_EQ(b.substr(b.size() - tail.size()), tail);
  }
}

TEST_F(HeaderListing, FormatExtraBytesAndShortChunk) {
  Bytes ext = fmtData(0xFFFE, 2, 44100, 176400, 4, 16);
  ext.zeros(24);
  std::string b = blocks(list(wav({chunk("fmt ", ext)})));
  // The compression code is listed as a signed 16-bit number, so 0xFFFE appears as -2.
  EXPECT_NE(b.find("Compression Code: -2\n"), std::string::npos);
  EXPECT_NE(b.find("Extra format bytes: 24\n"), std::string::npos);

  // Size 17: counts as 18; the walk steps 18.
  Bytes odd = fmtData(1, 1, 8000, 16000, 2, 16);
  odd.zeros(1);
  // Two zero bytes are added in all, so 18 bytes are present under a size field of 17. The extra
  // bytes are 18 - 16 = 2.
  b = blocks(list(wav({chunkSized("fmt ", 17, odd.zeros(1)), chunk("slnt", Bytes().i32(3))})));
  EXPECT_NE(b.find("Extra format bytes: 2\n"), std::string::npos);
  EXPECT_NE(b.find("Number of Silent Samples: 3\n"), std::string::npos);

  // 14 bytes: the bit depth comes from the next two bytes, no extra-bytes line.
  Bytes shortFmt;
  shortFmt.u16(1).u16(1).i32(8000).i32(16000).u16(2);
  b = blocks(list(wav({chunk("fmt ", shortFmt), chunk("slnt", Bytes().i32(5))})));
  // The two borrowed bytes are 0x73 and 0x6C, read as 0x6C73 = 27763. The slnt chunk still lists
  // correctly because the walk steps by the chunk size, not by how far the fields were read.
  EXPECT_NE(b.find("Bit Depth: 27763\n"), std::string::npos);  // "sl"
  EXPECT_EQ(b.find("Extra format bytes"), std::string::npos);
  EXPECT_NE(b.find("Number of Silent Samples: 5\n"), std::string::npos);
}

TEST_F(HeaderListing, DataChunk) {
  // 60 s * 44100 frames * 4 bytes = 10584000 bytes, which is 10335.9375 kBytes and 2646000 frames.
  Listing minute = list(wav({chunk("fmt ", fmtData(1, 2, 44100, 176400, 4, 16)),
                             chunk("data", Bytes().zeros(60 * 44100 * 4))}));
  EXPECT_NE(blocks(minute).find(lines({"DATA", kSep, "Chunk Length: 00:01:00 (hh:mm:ss)", "Chunk Size: 10584000 Bytes",
                                       "(ca. 10335.94 kBytes - ca. 10.09 MB)", "Chunk Samples: 2646000 Samples", ""})),
            std::string::npos);

  Listing frac = list(wav({chunk("fmt ", fmtData(1, 2, 44100, 176400, 4, 16)), chunk("data", Bytes().zeros(1001)),
                           chunk("slnt", Bytes().i32(1))}));
  // 1001 / 4 = 250.25: the incomplete last frame shows as a fraction. The odd size also puts a pad
  // byte before slnt, which the walk has to skip.
  EXPECT_NE(blocks(frac).find("Chunk Samples: 250.25 Samples\n\nSLNT"), std::string::npos);

  // Before any format chunk: no rate, no frame count.
  Listing early = list(wav({chunk("data", Bytes().zeros(8))}));
  EXPECT_EQ(blocks(early), lines({"DATA", kSep, "Chunk Length: unknown", "Chunk Size: 8 Bytes",
                                  "(ca. .01 kBytes - ca. .00 MB)", ""}));
}

TEST_F(HeaderListing, SmallChunks) {
  // The second fact chunk is too short for its number and lists a bare heading. The PAD size is
  // the field's own 7 although the walk steps 8, and the appl size leaves out the four signature
  // bytes: 9 - 4 = 5.
  Listing l = list(wav({chunk("fact", Bytes().i32(77).i32(5)), chunkSized("fact", 2, Bytes().zeros(2)),
                        chunkSized("PAD ", 7, Bytes().zeros(8)), chunkSized("appl", 9, Bytes().s("ABCD").zeros(6)),
                        chunk("slnt", Bytes().i32(-1)), chunk("wavl", Bytes().zeros(4).raw(chunk("slnt", Bytes().i32(4))))}));
  // The slnt chunk nested in wavl is reached four bytes into it and listed like a top-level chunk,
  // without a prefix.
  EXPECT_EQ(blocks(l), lines({"FACT", kSep, "Number of samples / second: 77", "", "FACT", kSep, "", "PAD", kSep,
                              "Size: 7 bytes", "", "APPL", kSep, "Size: 5 bytes", "Application Signature : ABCD", "",
                              "SLNT", kSep, "Number of Silent Samples: -1", "", "WAVL", kSep, "", "SLNT", kSep,
                              "Number of Silent Samples: 4", ""}));
}

// ------------------------------------------------------------- cue, playlist, associated data

TEST_F(HeaderListing, CuePointsAreBoundedBySize) {
  Bytes two;
  // Five points are claimed, but (52 - 4) / 24 = 2 records fit into the chunk. The claimed number
  // is listed, the records stop at two.
  two.i32(5).zeros(48);
  std::string b = blocks(list(wav({chunk("cue ", two)})));
  EXPECT_NE(b.find("Number of Cue Points: 5\n"), std::string::npos);
  EXPECT_NE(b.find("Cue2 Sample Offset: 0\n\n"), std::string::npos);
  EXPECT_EQ(b.find("Cue3"), std::string::npos);

  // Odd size 27 counts as 28: one point.
  b = blocks(list(wav({chunkSized("cue ", 27, Bytes().i32(1).i32(-1).zeros(20))})));
  EXPECT_NE(b.find("Cue1 ID: -1\n"), std::string::npos);
  EXPECT_EQ(b.find("Cue2"), std::string::npos);

  b = blocks(list(wav({chunk("cue ", Bytes().i32(0))})));
  EXPECT_EQ(b, lines({"CUE", kSep, "Number of Cue Points: 0", ""}));

  b = blocks(list(wav({chunk("plst", Bytes().i32(2).zeros(24))})));
  EXPECT_NE(b.find("Segment2 Number of Repeats: 0\n\n"), std::string::npos);
}

TEST_F(HeaderListing, AssociatedDataEdgeSizes) {
  std::string b = blocks(list(wav({chunkSized("labl", 5, Bytes().i32(2).u8(0).u8(0)), chunk("labl", Bytes()),
                                   chunkSized("note", 2, Bytes().zeros(2))})));
  // An empty labl reads its cue ID from the bytes behind it, the letters "note" = 0x65746F6E =
  // 1702129518, and gets no text line. The last chunk has two bytes; the missing half of its ID
  // reads as zero.
  EXPECT_EQ(b, lines({"LABL", kSep, "Cue Point ID: 2", "Text: ", "", "LABL", kSep, "Cue Point ID: 1702129518", "",
                      "NOTE", kSep, "Cue Point ID: 0", "Text: ", ""}));

  Bytes ltxt;
  ltxt.i32(1).i32(2).s(std::string_view("r\0n ", 4)).u16(0xFFFF).u16(0).u16(0).u16(0);
  b = blocks(list(wav({chunk("ltxt", ltxt)})));
  EXPECT_NE(b.find("Purpose ID: rn\nCountry: -1\n"), std::string::npos);
  // At exactly 20 bytes there is no room for text and the line is left out. One more byte, even a
  // zero, brings back an empty text line.
  EXPECT_EQ(b.find("Text:"), std::string::npos);
  ltxt.u8(0);
  b = blocks(list(wav({chunk("ltxt", ltxt)})));
  EXPECT_NE(b.find("Code-Page: 0\nText: \n\n"), std::string::npos);

  b = blocks(list(wav({chunk("file", Bytes().i32(3).s("WAVE")), chunk("file", Bytes().i32(3).s("TXT ").zeros(100))})));
  // The data length is the chunk size less the 8 bytes of ID and type, 108 - 8 = 100, and the line
  // is missing when nothing remains.
  EXPECT_EQ(b, lines({"FILE", kSep, "Cue Point ID: 3", "File Type: WAVE", "", "FILE", kSep, "Cue Point ID: 3",
                      "File Type: TXT", "Data-Length: 100", ""}));
}

// ------------------------------------------------------------- broadcast and cart

TEST_F(HeaderListing, BroadcastExtension) {
  Bytes exact;
  // 2 + 1 + 2 + 251 fills the 256-byte description. The zero in the middle is dropped and does not
  // end the text, so the parts join to ABCD. The chunk ends at 602 bytes, hence no coding history
  // line.
  exact.s("AB").u8(0).s("CD").zeros(251).zeros(32 + 32 + 10 + 8).i32(-1).i32(0).u16(1).zeros(254);
  std::string b = blocks(list(wav({chunk("BExt", exact)})));
  EXPECT_EQ(b, lines({"BEXT", kSep, "Description: ABCD", "Originator: ", "OriginatorReference: ", "OriginationDate: ",
                      "OriginationTime: ", "TimeReferenceLow: -1", "TimeReferenceHigh: 0", "Version: 1", ""}));
  Bytes history = exact;
  history.s("l1\r\nl2");
  b = blocks(list(wav({chunk("bext", history)})));
  EXPECT_NE(b.find("Version: 1\nCodingHistory: l1\r\nl2\n\n"), std::string::npos);

  // Size 0: the fields come from what follows; the walk goes on right after the header.
  b = blocks(list(wav({chunk("bext", Bytes()), chunk("slnt", Bytes().i32(8))})));
  // The borrowed description holds the next chunk's id; the size and value bytes behind it are
  // control bytes and are filtered out.
  EXPECT_NE(b.find("Description: slnt\n"), std::string::npos);
  EXPECT_NE(b.find("\nSLNT\n" + kSep + "\nNumber of Silent Samples: 8\n"), std::string::npos);
}

TEST_F(HeaderListing, CartTagText) {
  Bytes c;
  // The tag text follows the 1024 fixed bytes and a 1024-byte link field. Both go onto one line,
  // and the zeros between them disappear.
  c.zeros(1024).s("http://x").zeros(1016).s("tag");
  std::string b = blocks(list(wav({chunk("cart", c)})));
  EXPECT_NE(b.find("Timer8 value in samples from head: 0\nTagText: http://xtag\n\n"), std::string::npos);
}

// ------------------------------------------------------------- instrument, ACID, sampler

Bytes smplHead(int32_t unity, int32_t fraction, int32_t smpte, int32_t loops, const uint8_t maker[4] = nullptr) {
  Bytes b;
  for (int i = 0; i < 4; ++i) b.u8(maker ? maker[i] : 0);
  b.zeros(4).i32(0).i32(unity).i32(fraction).i32(smpte).zeros(4).i32(loops).i32(0);
  return b;
}

TEST_F(HeaderListing, InstrumentAndSamplerCrossCheck) {
  Bytes inst60, inst62, inst0;
  inst60.u8(60).zeros(6);
  inst62.u8(62).zeros(6);
  inst0.u8(0).zeros(6);
  const std::string plainInst = "Unshifted Note: 60  (c4) \n";
  const std::string taggedInst = "Unshifted Note: 60  (c4)  = SMPL Unity Note\n";
  const std::string plainSmpl = "MIDI Unity Note: 60  (c4) \n";
  const std::string taggedSmpl = "MIDI Unity Note: 60  (c4)  = INST Unshifted Note\n";
  struct Case {
    std::vector<uint8_t> file;
    std::vector<std::string> present, absent;
  } cases[] = {
      {wav({chunk("inst", inst60)}), {plainInst}, {}},
      {wav({chunk("smpl", smplHead(60, 0, 0, 0)), chunk("inst", inst60)}), {plainSmpl, taggedInst}, {}},
      {wav({chunk("smpl", smplHead(60, 0, 0, 0)), chunk("inst", inst62)}), {plainSmpl}, {"Unshifted Note"}},
      {wav({chunk("smpl", smplHead(0, 0, 0, 0)), chunk("inst", inst62)}), {"Unshifted Note: 62  (d4) \n"}, {}},
      {wav({chunk("inst", inst60), chunk("smpl", smplHead(60, 0, 0, 0))}), {plainInst, taggedSmpl}, {}},
      {wav({chunk("inst", inst62), chunk("smpl", smplHead(60, 0, 0, 0))}), {}, {"MIDI Unity Note"}},
      {wav({chunk("inst", inst0), chunk("smpl", smplHead(60, 0, 0, 0))}),
       {"Unshifted Note: 0  (c-1) \n", plainSmpl}, {}},
      {wav({chunk("smpl", smplHead(60, 0, 0, 0)), chunk("inst", inst60), chunk("inst", Bytes().u8(61).zeros(6)),
            chunk("smpl", smplHead(61, 0, 0, 0))}),
       {taggedInst, "MIDI Unity Note: 61  (c#4)  = INST Unshifted Note\n"}, {"Unshifted Note: 61"}},
  };
  for (const auto& c : cases) {
    std::string b = blocks(list(c.file));
    for (const auto& p : c.present) EXPECT_NE(b.find(p), std::string::npos) << p << "\n" << b;
    for (const auto& a : c.absent) EXPECT_EQ(b.find(a), std::string::npos) << a << "\n" << b;
  }
}

TEST_F(HeaderListing, InstrumentOddValues) {
  // Notes and ranges are unsigned bytes, fine tune and gain signed ones. Values outside the
  // printed range are listed as they are, and note 200 has no name.
  std::string b = blocks(list(wav({chunk("inst", Bytes().u8(200).u8(0x7F).u8(0xC0).u8(0xFF).zeros(3))})));
  EXPECT_EQ(b, lines({"INST", kSep, "Unshifted Note: 200  () ", "Fine Tune (-50 to +50): 127", "Gain (-64 to +64): -64",
                      "Low Note: 255", "High Note: 0", "Low Velocity: 0", "High Velocity: 0", ""}));
}

TEST_F(HeaderListing, AcidFlagsAndShortChunk) {
  struct Case {
    int32_t flags;
    std::vector<std::string> texts;
  } cases[] = {
      {0, {"Type: Loop", "Root-Note: No Root Note", "Timestretch: Stretch is off", "Playback: RAM based"}},
      {15, {"Type: One-Shot", "Root-Note: Root Note is set", "Timestretch: Stretch is on", "Playback: Disk Based"}},
      {-16, {"Type: Loop", "Root-Note: No Root Note", "Timestretch: Stretch is off", "Playback: RAM based"}},
  };
  for (const auto& c : cases) {
    std::string b = blocks(list(wav({chunk("acid", Bytes().i32(c.flags).u16(0xFFFF).zeros(6).i32(-1).u16(0x8000)
                                                      .u16(0x8000).f32(92.5f))})));
    std::string want = "ACID\n" + kSep + "\n";
    for (const auto& t : c.texts) want += t + "\n";
    want += lines({"Root Note (C2-B3): -1  () ", "Number of beats: -1", "Meter denominator: -32768",
                   "Meter numerator: -32768", "Tempo: 92.5", ""});
    EXPECT_EQ(b, want);
  }
  // The file ends after the root note.
  std::string b = blocks(list(wav({chunkSized("acid", 24, Bytes().i32(2).u16(60))})));
  EXPECT_NE(b.find("Number of beats: 0\nMeter denominator: 0\nMeter numerator: 0\nTempo: 0\n\n"), std::string::npos);
}

TEST_F(HeaderListing, SamplerHeadFields) {
  const uint8_t microsoft[4] = {0x41, 0, 0, 3}, m50[4] = {0x50, 0, 0, 1}, m54[4] = {0x54, 0, 0, 1};
  struct Case {
    Bytes chunk;
    std::string line;
  } cases[] = {
      {smplHead(0, 0, 0, 0, microsoft), "MMA Manufacturer code: 0x03000041  (Microsoft)\n"},
      {smplHead(0, 0, 0, 0, m50), "MMA Manufacturer code: 0x01000050  (Matsushita)\n"},
      {smplHead(0, 0, 0, 0, m54), "MMA Manufacturer code: 0x01000054  (Matsushita)\n"},
      {smplHead(0, 0, 0, 0), "MMA Manufacturer code: 0x00000000\nProduct ID: 0x00000000\n"},
      {smplHead(200, 0, 0, 0), "MIDI Unity Note: 200  () \n"},
      {smplHead(-1, 0, 0, 0), "MIDI Unity Note: -1  () \n"},
      {smplHead(0, INT32_MIN, 0, 0), "MIDI Pitch Fraction: -50 cent\n"},
      {smplHead(0, INT32_MAX, 0, 0), "MIDI Pitch Fraction: 50 cent\n"},
      {smplHead(0, -1, 0, 0), "MIDI Pitch Fraction: 0 cent\n"},
      {smplHead(0, 0, 0, 0), "SMPTE Format: 0\n"},
      {smplHead(0, 0, 24, 0), "SMPTE Format: 24 frames per second\n"},
      {smplHead(0, 0, 29, 0), "SMPTE Format: 30 frames per second with frame dropping\n"},
      {smplHead(0, 0, 30, 0), "SMPTE Format: 30 frames per second\n"},
      {smplHead(0, 0, 26, 0), "SMPTE Format: 26\n"},
      {smplHead(0, 0, -1, 0), "SMPTE Format: -1\nSMPTE Offset: 00:00:00:00 (hh:mm:ss:ff)\n"},
      {smplHead(0, 0, 0, -3), "Num Sample Loops: -3\nSampler Data: 0\n\n"},
  };
  for (auto& c : cases) {
    std::string b = blocks(list(wav({chunk("smpl", c.chunk)})));
    EXPECT_NE(b.find(c.line), std::string::npos) << c.line << "\n" << b;
  }
  Bytes hours = smplHead(0, 0, 0, 0);
  // The SMPTE offset starts at byte 24 and its last byte holds the hours, unsigned: 255, not -1.
  hours.v[24 + 3] = 0xFF;
  EXPECT_NE(blocks(list(wav({chunk("smpl", hours)}))).find("SMPTE Offset: 255:00:00:00 (hh:mm:ss:ff)\n"),
            std::string::npos);
}

// Loops against the audio's length: mono 16-bit, 88200 bytes = 44100 frames.
TEST_F(HeaderListing, SamplerLoopsAgainstFileLength) {
  struct Case {
    int16_t ch, bits;
    int32_t dataBytes;
    int32_t start, end;
    std::vector<std::string> lines;
  } cases[] = {
      {1, 16, 88200, 1000, 44099, {"Loop1 End: 44099 = File Length", "Loop1 Length: 43100", "Loop1 Fraction: 0"}},
      {1, 16, 88200, 1000, 43999, {"Loop1 End: 43999", "Loop1 Length: 43000", "Loop1 End to File Length: 100"}},
      {1, 16, 88200, 1000, 44199, {"Loop1 End to File Length: -100"}},
      {2, 16, 1001, 0, 249, {"Loop1 End: 249 = File Length", "File Length: 250.25"}},
      {2, 16, 1001, 0, 248, {"Loop1 End to File Length: 1"}},
      {2, 20, 600, 0, 99, {"Loop1 End: 99 = File Length", "File Length: 100"}},
      {1, 16, 88200, 10, 9, {"Loop1 Length: 0"}},
      {1, 16, 88200, 10, 8, {"Loop1 Length: -1"}},
  };
  for (const auto& c : cases) {
    // A 20-bit sample takes three bytes, so stereo has 6 per frame and 600 bytes make 100 frames.
    int align = c.ch * (c.bits == 20 ? 3 : c.bits / 8);
    Bytes loops = smplHead(0, 0, 0, 1);
    // One 24-byte loop record: ID and type zero, then start and end, then fraction and play count
    // zero.
    loops.zeros(8).i32(c.start).i32(c.end).zeros(8);
    std::string b = blocks(list(wav({chunk("fmt ", fmtData(1, c.ch, 44100, 44100 * align, align, c.bits)),
                                     chunk("data", Bytes().zeros(static_cast<size_t>(c.dataBytes))),
                                     chunk("smpl", loops)})));
    for (const auto& l : c.lines) EXPECT_NE(b.find(l + "\n"), std::string::npos) << l << "\n" << b;
  }
  // Sampler chunk before the data: no file length known yet, end -1 marks the end.
  Bytes loops = smplHead(0, 0, 0, 1);
  loops.zeros(8).i32(0).i32(-1).zeros(8);
  std::string b = blocks(list(wav({chunk("fmt ", fmtData(1, 1, 44100, 88200, 2, 16)), chunk("smpl", loops),
                                   chunk("data", Bytes().zeros(4))})));
  EXPECT_NE(b.find("Loop1 End: -1 = File Length\n"), std::string::npos);
  EXPECT_EQ(b.find("End to File Length"), std::string::npos);
  EXPECT_EQ(b.find("File Length: "), std::string::npos);
  // No format chunk at all: the length is unknown, no loop ends on it.
  b = blocks(list(wav({chunk("data", Bytes().zeros(4)), chunk("smpl", loops)})));
  // The same sampler chunk as before, now behind data without a format: an unknown length must not
  // be taken for a loop end of -1.
  EXPECT_NE(b.find("Loop1 End: -1\n"), std::string::npos);
  EXPECT_EQ(b.find("File Length"), std::string::npos);
}

// ------------------------------------------------------------- hostile sizes

TEST_F(HeaderListing, HostileCountsAndSizesStayBounded) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"cue", wav({chunkSized("cue ", INT32_MAX - 1, Bytes().i32(INT32_MAX).zeros(48))})},
      {"plst", wav({chunkSized("plst", INT32_MAX - 1, Bytes().i32(INT32_MAX).zeros(24))})},
      {"smpl", wav({chunkSized("smpl", 276, smplHead(0, 0, 0, INT32_MAX))})},
      {"info", wav({chunkSized("INAM", INT32_MAX, Bytes().s("abc"))})},
      {"bext", wav({chunkSized("bext", INT32_MAX, Bytes().s("abc"))})},
      {"cart", wav({chunkSized("cart", INT32_MAX, Bytes().s("abc"))})},
      {"labl", wav({chunkSized("labl", INT32_MAX, Bytes().i32(1).s("abc"))})},
      {"list", wav({chunkSized("LIST", INT32_MAX, Bytes().s("INFO"))})},
  };
  for (const auto& c : cases) {
    Listing l = list(c.file);
    EXPECT_FALSE(l.result) << c.what;
    EXPECT_LT(l.text.size(), 10000u) << c.what;
    EXPECT_NE(l.text.find("Error: Header size in "), std::string::npos) << c.what;
  }
  // Records inside the file are all listed; those beyond its end are not.
  Listing cue = list(wav({chunkSized("cue ", INT32_MAX - 1, Bytes().i32(9).zeros(48))}));
  EXPECT_NE(cue.text.find("Cue2 Sample Offset"), std::string::npos);
  EXPECT_EQ(cue.text.find("Cue3 "), std::string::npos);
}

// Eight zero bytes read as a chunk with an empty id and size 0, which gives
// two errors. The first errors are listed as usual, the rest are counted in
// one line, and a sound chunk after the run is listed all the same.
TEST_F(HeaderListing, ARunOfZeroBytesListsItsFirstErrorsAndCountsTheRest) {
  // Must exceed the number of chunks listed in full, or nothing would be left over for the summary
  // line.
  const int64_t zeroChunks = 300;
  Listing l = list(wav({chunk("data", Bytes().zeros(16)), Bytes().zeros(8 * size_t(zeroChunks)).v,
                        chunk("slnt", Bytes().i32(3))}));
  EXPECT_FALSE(l.result);
  auto count = [&](const std::string& what) {
    int64_t n = 0;
    for (size_t at = l.text.find(what); at != std::string::npos; at = l.text.find(what, at + 1)) ++n;
    return n;
  };
  // Each zero chunk brings two errors, so the error limit is used up after half as many chunks.
  const int64_t listedChunks = headerlisting::kMaxWalkErrors / 2;
  // Every listed error stands at its place and at the top.
  EXPECT_EQ(count("Error: Header Data seems to be wrong. Corrupt data?"), listedChunks * 2);
  EXPECT_EQ(count("Error: Chunk Size seems to be wrong. Corrupt data?"), listedChunks * 2);
  // The summary counts both errors of each unlisted chunk. Like a single error it appears at the
  // top and again in place, hence the count of two below.
  const std::string skipped = "Error: " + std::to_string(2 * (zeroChunks - listedChunks)) + " more errors in " +
                              std::to_string(zeroChunks - listedChunks) + " damaged chunks were not listed.\n";
  EXPECT_EQ(l.text.substr(0, skipped.size()), skipped);
  EXPECT_EQ(count(skipped), 2);
  EXPECT_EQ(l.text.size() - l.text.rfind(skipped), skipped.size());  // in place: after the last chunk
  EXPECT_NE(l.text.find("SLNT\n" + kSep + "\nNumber of Silent Samples: 3\n"), std::string::npos);

  // A damaged LIST past the limit is not listed, but the walk still goes
  // into it, as it does for a listed one, and lists the sound item inside.
  Listing m = list(wav({Bytes().zeros(8 * size_t(zeroChunks)).v,
                        chunkSized("LIST", INT32_MAX, Bytes().s("INFO").raw(chunk("INAM", Bytes().s("abc"))))}));
  EXPECT_EQ(m.text.find("LIST\n"), std::string::npos);
  EXPECT_NE(m.text.find("Name: abc"), std::string::npos) << m.text.substr(m.text.size() - 300);
}

// Past the error limit the walk's time does not grow with the file: damage
// that is not a run of zero bytes is counted for a bounded number of chunks,
// then the summary line says where the walk stopped examining; a sound chunk
// after that is not reached. A run of zero bytes is counted whole.
TEST_F(HeaderListing, PastTheLimitTheWalkStopsAndSaysWhere) {
  // 500 chunks beyond the listed and the counted ones, so the walk must reach its stop inside the
  // filled part.
  const int64_t filled = headerlisting::kMaxWalkErrors + headerlisting::kMaxUnlistedChunks + 500;
  const std::vector<uint8_t> data = chunk("data", Bytes().zeros(16));
  // 0xFF bytes give each header an unreadable id and the size -1.
  const std::vector<uint8_t> ff(8 * size_t(filled), 0xFF);
  Listing l = list(wav({data, ff, chunk("slnt", Bytes().i32(3))}));
  EXPECT_FALSE(l.result);
  const std::string said = "damaged chunks were not listed; further damage after byte ";
  const size_t at = l.text.find(said);
  ASSERT_NE(at, std::string::npos) << l.text.substr(0, 300);
  EXPECT_NE(l.text.find(" was not examined.\n", at), std::string::npos);
  EXPECT_EQ(l.text.find("Number of Silent Samples"), std::string::npos);
  EXPECT_LT(l.text.size(), 100000u);

  // A zero run as long as the filled one is counted to its end.
  Listing z = list(wav({data, std::vector<uint8_t>(ff.size(), 0), chunk("slnt", Bytes().i32(3))}));
  // Same length as before with zero bytes instead, so the difference in outcome comes from the
  // byte value alone.
  EXPECT_EQ(z.text.find("was not examined"), std::string::npos);
  EXPECT_NE(z.text.find("Number of Silent Samples: 3"), std::string::npos);
}

TEST_F(HeaderListing, ManySmallBadChunksStayLinear) {
  // 50000 chunks of size -1, two errors each: past the first errors they are
  // counted, and the text grows linearly (collecting the top errors must not
  // copy the text each time).
  Bytes b;
  // Each chunk is a bare header with a control byte in its id and no data.
  for (int i = 0; i < 50000; ++i) b.s("zz\x01z").i32(-1);
  Listing l = list(wav({b.v}));
  EXPECT_FALSE(l.result);
  EXPECT_LT(l.text.size(), 200u << 20);
}

// ------------------------------------------------------------- files on disk

class HeaderListingFiles : public HeaderListing {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    HeaderListing::SetUp();
    char tmpl[] = "/tmp/hl-XXXXXX";
    // mkdtemp writes the final name into its argument, so this must be a writable array and not a
    // pointer to a literal.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    // A directory without owner write permission could not be emptied, so the rights are given
    // back before removal. The base class resets the note names last.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(dir);
    HeaderListing::TearDown();
  }
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto p = dir / name;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is returned.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
};

TEST_F(HeaderListingFiles, MissingPathIsNotAnError) {
  tevral::test::ScopedFakeEditor ed;
  Listing l = headerlisting::ShowDetailFileInfo((dir / "none.wav").string());
  EXPECT_FALSE(l.exists);
  // A missing file gives an empty listing with a good result and returns before the editor is
  // pumped, unlike an item that exists but cannot be read.
  EXPECT_TRUE(l.result);
  EXPECT_EQ(l.text, "");
  EXPECT_EQ(ed.pumped, 0);
}

TEST_F(HeaderListingFiles, UnreadableItemFailsAfterPumping) {
  tevral::test::ScopedFakeEditor ed;
  // A folder passes the existence check but cannot be opened as a file. The error then goes to the
  // listing's error field and the editor's status, and the text stays empty.
  Listing l = headerlisting::ShowDetailFileInfo(dir.string());  // a folder
  EXPECT_TRUE(l.exists);
  EXPECT_FALSE(l.opened);
  EXPECT_FALSE(l.result);
  EXPECT_FALSE(l.error.empty());
  EXPECT_EQ(l.text, "");
  EXPECT_EQ(ed.pumped, 1);
  EXPECT_EQ(ed.lastStatus(), l.error);
}

TEST_F(HeaderListingFiles, FileOnDiskListsItsHead) {
  auto path = write(" loop.wav", everyChunkKind());
  // The write permission is removed after the file has been written; this is what the listing
  // reports as write protected.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  Listing l = headerlisting::ShowDetailFileInfo(path, opts());
  EXPECT_TRUE(l.opened);
  EXPECT_EQ(l.title, "loop.wav");
  EXPECT_EQ(l.text.substr(0, 10), " loop.wav\n");
  EXPECT_NE(l.text.find("\nWrite protected, Read-Only\n"), std::string::npos);
  EXPECT_NE(l.text.find("\nModification Date: D - T Uhr\n"), std::string::npos);
  // Not every file system records a creation time, so either text is accepted.
  bool created = l.text.find("\nCreation Date: D - T Uhr\n") != std::string::npos ||
                 l.text.find("\nCreation Date: unknown\n") != std::string::npos;
  EXPECT_TRUE(created);
  // A locked file is still sound.
  EXPECT_TRUE(l.result);
  // Lock and dates affect the head alone, so the chunk blocks must equal those of the same bytes
  // listed from memory.
  EXPECT_EQ(blocks(l), blocks(list(everyChunkKind())));
}

}  // namespace
