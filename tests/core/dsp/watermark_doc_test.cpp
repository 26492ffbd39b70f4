// The watermark in the document: the three embedding passes, and detection
// in each of its three stages, embed-then-detect as well as hand-laid bits.

#include "core/dsp/watermark_doc.h"
#include "core/dsp/watermark_pattern.h"
#include "tools_support.h"

namespace {

using namespace toolstest;

// Bit 0 of channel 1 of every frame.
std::string lowBits() {
  const auto b = bytes();
  const auto& s = wavedit::S();
  const size_t step = size_t(s.Channels * s.BitDepth / 8);
  std::string out;
  for (size_t p = 0; p + size_t(s.BitDepth / 8) <= b.size(); p += step) out.push_back((b[p] & 1) ? '1' : '0');
  return out;
}

// Sets bit 0 of channel 1 of the frames from `first` to the digits given.
void layBits(int64_t first, const std::string& digits) {
  auto& s = wavedit::S();
  const int64_t step = s.Channels * s.BitDepth / 8;
  for (size_t i = 0; i < digits.size(); ++i) {
    uint8_t& low = s.dataalsmemoryblock_ptr[(first + int64_t(i)) * step];
    low = digits[i] == '1' ? uint8_t(low | 1) : uint8_t(low & ~1);
  }
}

std::string repeated(const std::string& k, size_t digits, size_t offset = 0) {
  std::string out;
  for (size_t i = 0; i < digits; ++i) out.push_back(k[(offset + i) % k.size()]);
  return out;
}

bool foundBox(const tevral::test::FakeEditor& ed) {
  return ed.questions.size() == 1 && ed.questions[0].text == wavedit::kWatermarkFoundText;
}
bool deepSearched(const tevral::test::FakeEditor& ed) {
  return std::find(ed.status.begin(), ed.status.end(), wavedit::kWatermarkDeepSearchText) != ed.status.end();
}

TEST_F(ToolsTest, EmbeddingWritesThreeStretchesOf101Repetitions) {
  load(Samples(300000, 3), 16);  // every low bit 1 to begin with
  setLoop(tevral::W1().smplloop, 100000, 200000);
  wavedit::S().endwavebufferstart = 200000;
  wavedit::WriteCommentToAudioFile("");
  const std::string K = wavedit::WatermarkPattern("");
  ASSERT_EQ(K.size(), 61u);
  const std::string bits = lowBits();
  const size_t run = 101 * 61;
  EXPECT_EQ(bits.substr(0, run), repeated(K, run));
  EXPECT_EQ(bits.substr(run, 100000 - run), std::string(100000 - run, '1'));
  EXPECT_EQ(bits.substr(100000, run), repeated(K, run));
  EXPECT_EQ(bits.substr(100000 + run, 149990 - 100000 - run), std::string(149990 - 100000 - run, '1'));
  EXPECT_EQ(bits.substr(149990, run), repeated(K, run));
  EXPECT_EQ(bits.substr(149990 + run), std::string(300000 - 149990 - run, '1'));
  // Only the low bit changes: every value is 2 or 3.
  for (int64_t v : samples()) ASSERT_TRUE(v == 2 || v == 3);
  auto& w = tevral::W1();
  EXPECT_TRUE(w.wasveraendert && w.somethingchanged && wavedit::S().convertiondone);
  EXPECT_EQ(ed.status, (std::vector<std::string>{"Writing watermark to audiofile...", ""}));
  EXPECT_EQ(wavedit::blockSize(wavedit::S().xfadeblock), 0);
  EXPECT_EQ(wavedit::S().endwavebufferstart, 0);
}

TEST_F(ToolsTest, EmbeddingPassesThatMeetRewriteTheSharedFrame) {
  load(Samples(20000, 3), 16);
  setLoop(tevral::W1().smplloop, 1000, 19000);
  wavedit::WriteCommentToAudioFile("");
  const std::string K = wavedit::WatermarkPattern("");
  const std::string bits = lowBits();
  // Pass 2 starts at frame 6160, the last frame of pass 1, with digit 1.
  EXPECT_EQ(bits.substr(6160, 6161), repeated(K, 6161));
  // Pass 3 (middle frame 9990) likewise starts again at frame 12320.
  EXPECT_EQ(bits.substr(12320, 6161), repeated(K, 6161));
  EXPECT_EQ(bits.substr(18481), std::string(20000 - 18481, '1'));
}

TEST_F(ToolsTest, EmbeddingInStereoMarksEveryChannelAndSkipsAPartFrame) {
  auto b = encode({1000, -5, 1001, -6}, 3);
  b.insert(b.end(), {0xAA, 0xAB, 0xAC});  // half a frame
  loadBytes(b, 24, 2);
  setLoop(tevral::W1().smplloop, 0, 2);
  wavedit::WriteCommentToAudioFile("");
  const auto got = bytes();
  ASSERT_EQ(got.size(), 15u);
  EXPECT_EQ(got[12], 0xAA);
  EXPECT_EQ(got[13], 0xAB);
  EXPECT_EQ(got[14], 0xAC);
  const auto v = decode(got.data(), 12, 3);
  // Digits 1 and 2 of the pattern are zeros.
  EXPECT_EQ(v, (Samples{1000, -6, 1000, -6}));
}

TEST_F(ToolsTest, EmbeddingWithoutDataOrFrameSizeWritesNothing) {
  wavedit::WriteCommentToAudioFile("x");
  EXPECT_TRUE(ed.status.empty());
  EXPECT_FALSE(tevral::W1().wasveraendert);
  loadBytes({1, 3, 5, 7}, 0, 0);
  wavedit::WriteCommentToAudioFile("x");
  EXPECT_EQ(bytes(), (std::vector<uint8_t>{1, 3, 5, 7}));
  EXPECT_TRUE(tevral::W1().wasveraendert);
}

TEST_F(ToolsTest, EmbeddingStopsPlaybackOnlyPastFrameZero) {
  int stops = 0;
  tevral::W1().hooks.play_stop = [&] { ++stops; };
  load(Samples(100, 0), 8);
  tevral::W1().smplloop.xazeitcursor = 0;
  wavedit::WriteCommentToAudioFile("");
  EXPECT_EQ(stops, 0);
  tevral::W1().smplloop.xazeitcursor = 5;
  wavedit::WriteCommentToAudioFile("");
  EXPECT_EQ(stops, 1);
}

// ---------------------------------------------------------------- detection

TEST_F(ToolsTest, EmbeddedWatermarkIsFoundAtEachDepthWithoutDeepSearch) {
  for (int64_t depth : {8, 16, 24}) {
    for (int64_t ch : {1, 2}) {
      Samples in;
      for (int i = 0; i < 9000 * ch; ++i) in.push_back((i * 7919) % 200 - 100);
      load(in, depth, ch);
      setLoop(tevral::W1().smplloop, 3000, 8000, 0, 0, 500);
      wavedit::WriteCommentToAudioFile("Tevral \xE2\x82\xAC");
      ed.questions.clear();
      ed.status.clear();
      const auto before = bytes();
      tevral::W1().wasveraendert = false;
      EXPECT_TRUE(wavedit::CheckForCommentInAudiofile("Tevral \xE2\x82\xAC")) << depth << ch;
      EXPECT_TRUE(foundBox(ed));
      EXPECT_FALSE(deepSearched(ed));
      EXPECT_EQ(ed.lastStatus(), "");
      EXPECT_EQ(bytes(), before);
      EXPECT_FALSE(tevral::W1().wasveraendert);
      // The text is taken as it is: a trailing blank is another watermark.
      ed.questions.clear();
      EXPECT_FALSE(wavedit::CheckForCommentInAudiofile("Tevral \xE2\x82\xAC "));
      EXPECT_TRUE(ed.questions.empty());
      EXPECT_EQ(ed.lastStatus(), wavedit::kWatermarkNotFoundText);
    }
  }
}

TEST_F(ToolsTest, DetectionFindsAPatternAtTheLoopStartInStageTwo) {
  load(Samples(20000, 0), 16);
  setLoop(tevral::W1().smplloop, 12000, 19000);
  const std::string K = wavedit::WatermarkPattern("A");
  layBits(12000, K);
  EXPECT_TRUE(wavedit::CheckForCommentInAudiofile("A"));
  EXPECT_FALSE(deepSearched(ed));
}

TEST_F(ToolsTest, DeepSearchFindsAPatternBeyondBothBudgets) {
  load(Samples(9000, 1), 16);  // every bit 1
  setLoop(tevral::W1().smplloop, 0, 9000);
  layBits(7000, wavedit::WatermarkPattern(""));
  int progressCalls = 0;
  wavedit::toolHooks().progress = [&](double) { ++progressCalls; };
  EXPECT_TRUE(wavedit::CheckForCommentInAudiofile(""));
  EXPECT_TRUE(deepSearched(ed));
  EXPECT_TRUE(foundBox(ed));
  EXPECT_GT(progressCalls, 0);
}

TEST_F(ToolsTest, BudgetEdgeOfStageOne) {
  const std::string K = wavedit::WatermarkPattern("");
  // Completed on the last budgeted frame (6099) with data after it: stage 1 reports it.
  load(Samples(7000, 1), 16);
  setLoop(tevral::W1().smplloop, 0, 7000);
  layBits(6100 - 61, K);
  EXPECT_TRUE(wavedit::CheckForCommentInAudiofile(""));
  EXPECT_FALSE(deepSearched(ed));
  // One frame later it lies outside both stretches: only the deep search sees it.
  ed.status.clear();
  load(Samples(7000, 1), 16);
  setLoop(tevral::W1().smplloop, 0, 7000);
  layBits(6101 - 61, K);
  EXPECT_TRUE(wavedit::CheckForCommentInAudiofile(""));
  EXPECT_TRUE(deepSearched(ed));
}

TEST_F(ToolsTest, APatternEndingOnTheLastFrameIsReported) {
  load(Samples(200, 1), 16);
  setLoop(tevral::W1().smplloop, 0, 200);
  layBits(200 - 61, wavedit::WatermarkPattern(""));
  EXPECT_TRUE(wavedit::CheckForCommentInAudiofile(""));
}

// The deep search runs under the wait window with its Cancel button; a press
// of Cancel (or Esc) there ends it, and the window closes again.
TEST_F(ToolsTest, DeepSearchCanBeCancelledFromTheWaitWindow) {
  load(Samples(9000, 1), 16);
  setLoop(tevral::W1().smplloop, 0, 9000);
  layBits(7000, wavedit::WatermarkPattern(""));
  std::vector<bool> shown;
  int closed = 0;
  wavedit::toolHooks().wndwShowWaitDialog = [&](bool withCancel) {
    shown.push_back(withCancel);
    ed.cancel = true;  // the user presses Cancel once the window is up
  };
  wavedit::toolHooks().wndwCloseWaitDialog = [&] { ++closed; };
  EXPECT_FALSE(wavedit::CheckForCommentInAudiofile(""));
  EXPECT_EQ(shown, std::vector<bool>{true});
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(ed.questions.empty());
  EXPECT_EQ(ed.lastStatus(), wavedit::kWatermarkNotFoundText);
  // Without the press the same search finds it, in a box of its own.
  ed.cancel = false;
  wavedit::toolHooks().wndwShowWaitDialog = [&](bool) {};
  EXPECT_TRUE(wavedit::CheckForCommentInAudiofile(""));
  ASSERT_EQ(ed.questions.size(), 1u);
  EXPECT_EQ(ed.questions[0].title, "Watermark found!!!");
  EXPECT_EQ(ed.questions[0].icon, tevral::Question::Icon::Caution);
  EXPECT_EQ(closed, 2);
}

TEST_F(ToolsTest, DetectionReadsChannelOneOnly) {
  load(Samples(2 * 8000, 0), 16, 2);
  setLoop(tevral::W1().smplloop, 100, 7000, 0, 0, 100);
  wavedit::WriteCommentToAudioFile("me");
  // Scramble channel 2's low bits.
  auto& s = wavedit::S();
  for (int64_t f = 0; f < 8000; f += 3) s.dataalsmemoryblock_ptr[f * 4 + 2] ^= 1;
  EXPECT_TRUE(wavedit::CheckForCommentInAudiofile("me"));
}

TEST_F(ToolsTest, DetectionWithoutDocumentOrFrameSizeDoesNothing) {
  EXPECT_FALSE(wavedit::CheckForCommentInAudiofile(""));
  loadBytes({1, 1, 1, 1}, 16, 0);
  EXPECT_FALSE(wavedit::CheckForCommentInAudiofile(""));
  EXPECT_TRUE(ed.status.empty());
  EXPECT_TRUE(ed.questions.empty());
}

}  // namespace
