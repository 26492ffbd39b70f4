// Truncation, chunk order and fade-in under a failed read or seek at every
// position: the file ends as it was or as the clean result, and a step that
// failed is named in the run's report.

#include <gtest/gtest.h>

#include "batch_support.h"
#include "core/batch/batch_run.h"
#include "fake_editor.h"

using namespace tevral::test;
using namespace batch;

namespace {

WavChunk junk(size_t n) { return {"junk", Bytes(n, 0x5A), {}, true, 0}; }
WavChunk loops(std::vector<SmplLoop> l) { return {"smpl", smplBody(60, l), {}, true, 0}; }

struct Fixture {
  const char* what;
  Bytes file;
  size_t fieldAt;    // a field that lies just past the first 4 KiB
  uint32_t fieldIs;  // and the 32 bits there
};

// Each fixture puts one field that decides the outcome at byte 4096, where a
// buffered reader's second block begins.
std::vector<Fixture> fixtures() {
  const WavChunk fmt = fmtChunk(1, 1, 44100, 16);
  return {
      {"second loop's end field", riffFile({fmt, junk(4), {"data", patternBytes(3960, 1), {}, true, 0},
                                            loops({{100, 1000, 0}, {1200, 1800, 0}})}),
       4096, 1800},
      {"second loop starts at frame 0", riffFile({fmt, junk(4), {"data", patternBytes(3960, 2), {}, true, 0},
                                                  loops({{100, 1800, 0}, {0, 1000, 0}})}),
       4092, 0},
      {"data size field", riffFile({fmt, junk(4048), {"data", patternBytes(4000, 3), {}, true, 0},
                                    loops({{50, 1500, 0}})}),
       4096, 4000},
      {"format tag of a float file", riffFile({junk(4068), fmtChunk(3, 1, 44100, 32),
                                               {"data", patternBytes(400, 4), {}, true, 0}, loops({{10, 50, 0}})}),
       4096, 0x00010003},  // tag 3, then one channel
  };
}

struct Step {
  const char* control;
  const char* line;  // the report's line for the step, before the file name
};

const Step kSteps[] = {
    {"dlgNewVennor.chkTruncateAtLoopEnd", "Error truncating the loop end in file "},
    {"dlgNewVennor.chkBoxOptimzeFileStructure", "Error optimize file structure in file "},
    {"dlgNewVennor.chkBoxFadeIn", "Error writing a fade in to file "},
};

struct Outcome {
  Bytes file;
  std::string report;
  std::map<std::string, Bytes> folder;
};

// One batch run over a folder that holds the fixture alone, with only the
// given step ticked (chunk order with "Reduce chunks").
Outcome runStep(const Bytes& file, const Step& s) {
  FixtureFolder folder;
  folder.write("f.wav", file);
  ScopedFakeEditor ed;
  ed.values[s.control] = true;
  ed.values["dlgNewVennor.chkBoxReduceChunks"] = true;
  ed.texts["dlgNewVennor.txtFadeInSamples"] = "500";
  const RunResult res = fnc_StarteAction(folder.dir(), {{"f.wav", "", "f.wav", ""}}, "", RunHooks{});
  return {folder.read("f.wav"), res.report, folder.contents()};
}

struct Fault {
  const char* what;
  int64_t riff::FileFaults::*after;
  int64_t riff::FileFaults::*made;
};

TEST(InPlaceReadFaults, AFailedReadOrSeekFailsTheStepAndWritesNothing) {
  FaultGuard guard;
  const Fault faults[] = {{"read", &riff::FileFaults::failReadAfterCalls, &riff::FileFaults::reads},
                          {"seek", &riff::FileFaults::failSeekAfterCalls, &riff::FileFaults::seeks}};
  for (const Fixture& fx : fixtures()) {
    ASSERT_EQ(u32At(fx.file, fx.fieldAt), fx.fieldIs) << fx.what;
    for (const Step& s : kSteps) {
      const Outcome clean = runStep(fx.file, s);
      for (const Fault& f : faults) {
        int64_t hits = 0;
        for (int64_t n = 0;; ++n) {
          ASSERT_LT(n, 10000) << fx.what;
          const std::string where = std::string(fx.what) + " / " + s.control + " / " + f.what + " " + std::to_string(n);
          riff::resetFileFaults();
          riff::fileFaults().*f.after = n;
          const Outcome o = runStep(fx.file, s);
          const bool hit = riff::fileFaults().*f.made > n;
          riff::resetFileFaults();
          EXPECT_EQ(o.folder.size(), 1u) << where << ": a file was left beside the WAV";
          if (!hit) {
            EXPECT_EQ(o.file, clean.file) << where;
            EXPECT_EQ(o.report, clean.report) << where;
            break;
          }
          ++hits;
          EXPECT_EQ(o.file, fx.file) << where;
          // One line: the step, the file and why.
          const std::string head = std::string(s.line) + "f.wav: ";
          EXPECT_EQ(o.report.rfind(head, 0), 0u) << where << o.report;
          EXPECT_EQ(o.report.find("\r\n"), o.report.size() - 2) << where << o.report;
          EXPECT_GT(o.report.size(), head.size() + 2) << where;
        }
        if (std::string(f.what) == "read") EXPECT_GT(hits, 2) << fx.what << " / " << s.control;
      }
    }
  }
}

// The clean results the faults are measured against are the real ones.
TEST(InPlaceReadFaults, CleanResultsOfTheFixtures) {
  FaultGuard guard;
  const auto fx = fixtures();
  // Cut after frame 1800, the furthest loop end, which lies past 4 KiB.
  const Outcome cut = runStep(fx[0].file, kSteps[0]);
  EXPECT_EQ(cut.report, "");
  EXPECT_EQ(u32At(cut.file, 52), 1801u * 2);
  // A loop from frame 0: nothing to fade.
  const Outcome fade0 = runStep(fx[1].file, kSteps[2]);
  EXPECT_EQ(fade0.report, "");
  EXPECT_EQ(fade0.file, fx[1].file);
  // Reducing drops the junk chunk and keeps the audio and the loops.
  const Outcome order = runStep(fx[2].file, kSteps[1]);
  EXPECT_EQ(order.report, "");
  EXPECT_EQ(order.file.size(), fx[2].file.size() - 4056);
  EXPECT_EQ(idAt(order.file, 36), "data");
  EXPECT_EQ(u32At(order.file, 40), 4000u);
  // Floating-point samples are neither cut nor faded.
  for (const Step& s : {kSteps[0], kSteps[2]}) {
    const Outcome o = runStep(fx[3].file, s);
    EXPECT_EQ(o.file, fx[3].file) << s.control;
    EXPECT_EQ(o.report, std::string(s.line) + "f.wav: Not an integer PCM file\r\n") << s.control;
  }
}

}  // namespace
