/*
 * Exercises the key list of a sample CD: counting its fields, converting between note numbers and
 * note names, and storing the text as single-byte Windows characters. A list is one line of text
 * in which a field's position matters, so most cases check that a conversion neither drops nor
 * adds a field. The note names come from a table in RootkeyNameConv that must be filled before
 * converting. The file tests work in a folder of their own and check that a refused or failed save
 * leaves what was there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/batch/samplecd.h"
#include "core/notenames/rootkey_name_conv.h"
#include "core/riff/safe_file.h"
#include "fifo_release.h"

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The stream is a temporary, so it is flushed and closed by the end of the statement and the bytes
// can be read right after.
void writeBytes(const fs::path& p, const std::string& b) { std::ofstream(p, std::ios::binary) << b; }

class SampleCd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The note table is static state that outlives a test, so it is cleared here and again in
    // TearDown.
    RootkeyNameConv::ResetState();
    // The process id and test name keep parallel runs out of each other's folders.
    dir = fs::temp_directory_path() / ("samplecd_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override {
    riff::resetFileFaults();
    RootkeyNameConv::ResetState();
    std::error_code ec;
    // Owner rights are restored first, since a folder without them could not be emptied. The
    // error_code forms keep cleanup from throwing.
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_F(SampleCd, KeyCount) {
  struct Case {
    const char* text;
    // Fields are split at every single blank once the outer white space is gone, so two blanks in
    // a row hold an empty field: "60  61" counts 3. Tabs and line breaks inside the text don't
    // split. A max of 0 or less gives 0, but a positive max is no cap: "c3 xyz 7" with max 1 still
    // counts 3.
    int64_t max, keys;
  } cases[] = {
      {"60 61 62", 12, 3},  {"60 61 62", 0, 0},     {"60 61 62", -1, 0}, {" 60 61 ", 12, 2},
      {"60  61", 12, 3},    {"60   61", 12, 4},     {"", 12, 0},         {"    ", 12, 0},
      {"60\n61", 12, 1},    {"60\t61", 12, 1},      {"60 61 \r\n", 12, 2}, {"c3 xyz 7", 1, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(samplecd::check(c.text, c.max), c.keys) << '"' << c.text << '"';
  // The count may exceed the limit and is shown as it is.
  EXPECT_EQ(samplecd::counterText(14, 12), "(14 / 12)");
  EXPECT_EQ(samplecd::counterText(0, 0), "(0 / 0)");
}

TEST_F(SampleCd, TypingSwallowsOnlyLineBreaks) {
  EXPECT_TRUE(samplecd::swallowsKey("\r"));
  EXPECT_TRUE(samplecd::swallowsKey("\n"));
  for (const char* k : {"c", "#", "6", " ", "\t", "-", ""}) EXPECT_FALSE(samplecd::swallowsKey(k)) << k;
}

struct ConvCase {
  // Selects the octave naming: true makes note 60 C4, false makes it C3.
  bool c4;
  const char* in;
  const char* out;
};

TEST_F(SampleCd, NumbersToNames) {
  // A field's leading number is cut to a whole one, so 60.9 and 60abc both become C4. A plain 0
  // stays as text, yet 0.5 becomes the name of note 0. Outer blanks go, while double blanks inside
  // remain, as they hold an empty field.
  const ConvCase cases[] = {
      {true, "60 61 63 60.9 1 0.5", "C4 C#4 D#4 C4 C#-1 C-1"},
      {true, "0 -5 c3 xyz", "0 -5 c3 xyz"},
      {true, "127 60abc", "G9 C4"},
      {false, "127 60 0.5", "G8 C3 C-2"},
      // No name above 127: the field stays, so later keys keep their files.
      {true, "60 61 0 200 c3 1", "C4 C#4 0 200 c3 C#-1"},
      {true, "200 60", "200 C4"},
      {true, "  60  61  ", "C4  C#4"},
      {true, "   ", ""},
  };
  for (const auto& c : cases) {
    // Has to run for each case because the rows switch between the two octave namings.
    RootkeyNameConv::FillNoteListAtStart(c.c4);
    EXPECT_EQ(samplecd::convertNrToName(c.in), c.out) << c.in << (c.c4 ? " C4=60" : " C3=60");
  }
}

TEST_F(SampleCd, NamesToNumbers) {
  // Letter case doesn't matter and flats work like sharps. Names for notes 0 and 1 stay as text,
  // as do names above 127 such as g#9 (128); note 2 is the first converted and is written with two
  // digits, 02.
  const ConvCase cases[] = {
      {true, "C4 c#4 Eb4 c3 d-1 g9", "60 61 63 48 02 127"},
      {true, "C#-1 c-1 db-1 g#9 b9 60 5 xyz", "C#-1 c-1 db-1 g#9 b9 60 5 xyz"},
      {true, "C4 c#4 C#-1 d-1 xyz", "60 61 C#-1 02 xyz"},
      {true, "Eb4 eb4 EB4", "63 63 63"},
      {false, "c3 C4 c-2 d-2", "60 72 c-2 02"},
      {true, " c3  d3 ", "48  50"},
      {true, "", ""},
  };
  for (const auto& c : cases) {
    RootkeyNameConv::FillNoteListAtStart(c.c4);
    EXPECT_EQ(samplecd::convertNameToNr(c.in), c.out) << c.in << (c.c4 ? " C4=60" : " C3=60");
  }
}

TEST_F(SampleCd, KeysFromListKeepOneFieldPerRow) {
  // The key is the part of the cell before the blank. An empty row still yields a field, so 62
  // remains the third key; only when all rows are empty is the result empty.
  EXPECT_EQ(samplecd::keysFromCells({"60 (C4)", "", "62 (D4)"}), "60 - 62");
  EXPECT_EQ(samplecd::keysFromCells({"", "61 (C#4)"}), "- 61");
  EXPECT_EQ(samplecd::keysFromCells({"0 (C-1)", "200 ()"}), "0 200");
  EXPECT_EQ(samplecd::keysFromCells({"", ""}), "");
  EXPECT_EQ(samplecd::keysFromCells({}), "");
  // The placeholder reads as no key: no number, no note name, left alone by
  // both conversions and counted as a field.
  RootkeyNameConv::FillNoteListAtStart(true);
  EXPECT_EQ(RootkeyNameConv::NoteName2NoteNr(samplecd::kNoKey), -1);
  EXPECT_EQ(samplecd::convertNrToName("- 60"), "- C4");
  EXPECT_EQ(samplecd::convertNameToNr("- c4"), "- 60");
  EXPECT_EQ(samplecd::check("- 61", 2), 2);
}

TEST_F(SampleCd, DroppedTextJoinsWithOneBlank) {
  EXPECT_EQ(samplecd::appendDropped("", "60 61"), "60 61");
  EXPECT_EQ(samplecd::appendDropped("60 61", "62 63"), "60 61 62 63");
  EXPECT_EQ(samplecd::appendDropped("60 61 ", "62"), "60 61 62");
  // White space at the seam, line breaks included, shrinks to the one blank, so joining creates no
  // empty field.
  EXPECT_EQ(samplecd::appendDropped("60 61\n", "\r\n62"), "60 61 62");
  EXPECT_EQ(samplecd::appendDropped("60", ""), "60");
}

TEST_F(SampleCd, Cp1252BothWays) {
  const std::string all = [] {
    std::string b;
    for (int i = 0; i < 256; ++i) b += char(i);
    return b;
  }();
  const std::string text = samplecd::fromCp1252(all);
  // Windows-1252 leaves five byte values without a character; these must survive the round trip
  // too.
  EXPECT_EQ(samplecd::toCp1252(text), all) << "every byte reads and writes back";
  EXPECT_EQ(samplecd::fromCp1252("\xE9\x80\x9F"), "é€Ÿ");
  EXPECT_EQ(samplecd::toCp1252("é"), "\xE9");
  std::string bad;
  EXPECT_FALSE(samplecd::toCp1252("c4 \xE2\x99\xAF d4", &bad));  // a music sharp sign
  // The whole character is reported, not just the first of its three bytes, so a message can show
  // it.
  EXPECT_EQ(bad, "♯");
  EXPECT_FALSE(samplecd::toCp1252("\xC3"));  // cut off
}

TEST_F(SampleCd, SaveAndLoadRoundTrip) {
  const fs::path p = dir / "Names.txt";
  // Outer blanks, a double blank and a line break are included because saving must not tidy the
  // text.
  const std::string text = " c3  d#3 Fünf €60\nzwölf ";
  std::string err;
  ASSERT_TRUE(samplecd::SaveKeyList(p.string(), text, &err)) << err;
  // The literal is split after \x80 because a hex escape takes in all hex digits that follow and
  // would swallow the 60.
  EXPECT_EQ(readBytes(p), " c3  d#3 F\xFCnf \x80" "60\nzw\xF6lf ") << "one byte per character, nothing added";
  EXPECT_EQ(samplecd::LoadKeyList(p.string(), &err), text);

  // A file written as UTF-8 elsewhere shows its bytes as Windows characters.
  writeBytes(dir / "utf8.txt", "\xC3\xA9");
  EXPECT_EQ(samplecd::LoadKeyList((dir / "utf8.txt").string()), "Ã©");
  writeBytes(dir / "empty.txt", "");
  // An empty file is a valid empty list: a failed load gives no value, which would not equal "".
  EXPECT_EQ(samplecd::LoadKeyList((dir / "empty.txt").string()), "");
}

TEST_F(SampleCd, SaveRefusesWhatItCannotWriteAndKeepsTheOldFile) {
  const fs::path p = dir / "Names.txt";
  writeBytes(p, "old");
  std::string err;
  EXPECT_FALSE(samplecd::SaveKeyList(p.string(), "c4 \xE2\x99\xAF", &err));
  EXPECT_NE(err.find("♯"), std::string::npos) << err;
  EXPECT_EQ(readBytes(p), "old");

  err.clear();
  // The write breaks off after 2 of the 11 bytes, so a save that wrote straight into the old file
  // would damage it.
  riff::fileFaults().failWriteAfterBytes = 2;
  EXPECT_FALSE(samplecd::SaveKeyList(p.string(), "60 61 62 63", &err));
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(readBytes(p), "old") << "a failed write leaves the old list";
  riff::resetFileFaults();
  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"Names.txt"}) << "no temp file stays behind";
}

TEST_F(SampleCd, LoadReportsMissingAndOversizedFiles) {
  std::string err;
  EXPECT_FALSE(samplecd::LoadKeyList((dir / "none.txt").string(), &err));
  EXPECT_FALSE(err.empty());
  // One byte over the limit, the smallest size that must be refused.
  writeBytes(dir / "big.txt", std::string(samplecd::kMaxKeyListBytes + 1, '6'));
  err.clear();
  EXPECT_FALSE(samplecd::LoadKeyList((dir / "big.txt").string(), &err));
  EXPECT_FALSE(err.empty());
}

// A FIFO, a folder or a device under a text file's name is refused at once
// with a reason: read, it would wait for a writer or never end.
TEST_F(SampleCd, SpecialFilesAreRefusedWithoutWaiting) {
  const fs::path fifo = dir / "fifo.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir / "folder.txt");
  fs::create_symlink("/dev/zero", dir / "zero.txt");
  for (const char* name : {"fifo.txt", "folder.txt", "zero.txt"}) {
    SCOPED_TRACE(name);
    std::string err;
    // Starts with a value so that the empty result below can only come from the call.
    std::optional<std::string> text = "unchanged";
    EXPECT_TRUE(tevral::test::returnsWithoutAWriter(
        {fifo.string()}, [&] { text = samplecd::LoadKeyList((dir / name).string(), &err); }));
    EXPECT_FALSE(text.has_value());
    EXPECT_TRUE(err == "Not a regular file" || err == std::strerror(EISDIR)) << err;
    // Saving over it is refused as well, and the item stays what it was.
    err.clear();
    // The parent folder is writable, so replacing the name would be possible; the save has to look
    // at what is already there.
    EXPECT_FALSE(samplecd::SaveKeyList((dir / name).string(), "60", &err));
    EXPECT_FALSE(err.empty());
  }
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // Checks the link itself rather than its target, so swapping it for a regular file would show.
  EXPECT_TRUE(fs::is_symlink(dir / "zero.txt"));
}

}  // namespace
