// Zero-crossing and level snapping through the loop model's setters, and the
// limits the model restores when a snap carries a marker past them.

#include <functional>
#include <random>

#include "core/dsp/snap.h"
#include "loop_fixture.h"

using namespace looptest;

// The snap flag is switched on only after the loop start stands, and it belongs to the cut alone,
// so 1000 stays where it was put although no crossing lies there.
TEST_F(LoopTest, CutSnapsToTheNearerCrossingRightOnTies) {
  loadPcm16(withCrossingsAt(2000, {900, 990}), 1);
  auto& l = loop();
  l.initWithFilelength(2000);
  l.loopstart(1000);
  l.cut_snaptonull = true;
  l.cutposition(960);
  EXPECT_EQ(l.cutposition(), 990);  // 30 against 60
  l.cutposition(945);
  EXPECT_EQ(l.cutposition(), 990);  // 45 against 45
  // 920 is 20 from the crossing at 900 and 70 from the one at 990, so this time the left one wins.
  l.cutposition(920);
  EXPECT_EQ(l.cutposition(), 900);
  expectLimits(l);
}

TEST_F(LoopTest, LockedStartSnapsAndTheEndFollowsUnsnapped) {
  loadPcm16(withCrossingsAt(1000, {160, 555}), 1);
  auto& l = loop();
  l.initWithFilelength(1000);
  l.loopend(500);
  l.loopstart(100);
  // Both flags go on after the markers are placed. 500 and 100 therefore stay unsnapped and fix
  // the locked length at 400.
  l.snaptonull = true;
  l.locklength = true;
  // 150 snaps to 160, 10 frames away, and the end is then 160 + 400 = 560.
  l.loopstart(150);
  EXPECT_EQ(l.loopstart(), 160);
  EXPECT_EQ(l.loopend(), 560);  // at the locked distance, not on the crossing at 555
  expectLimits(l);
}

TEST_F(LoopTest, SnapsThatBreakALimitAreBroughtBack) {
  // The act places markers with snapping off, switches the flag on and makes one last call whose
  // snap breaks a limit. The expected values begin with loop start, loop end and crossfade length,
  // followed by the cut and the fade-in end.
  struct Case {
    const char* name;
    int64_t frames;
    std::vector<int64_t> crossings;
    std::function<void(sampleLoop&)> act;
    Expect want;
  };
  // In the first row 480 snaps to 600, past the end at 500, and comes back to 499, because a loop
  // keeps at least one frame. In the second, 450 snaps to 100, which leaves only 100 frames before
  // the loop for a crossfade of 400, so that shrinks to 100. Without any crossing the snap runs to
  // the data end at 1000, and the start comes back to 999.
  const Case cases[] = {
      {"start snapped onto the end's far side", 1000, {600},
       [](sampleLoop& l) { l.loopend(500); l.loopstart(100); l.snaptonull = true; l.loopstart(480); },
       {499, 500, 0, 0, 0}},
      {"start snapped below the crossfade length", 1000, {100},
       [](sampleLoop& l) { l.loopend(900); l.loopstart(500); l.fadelength(400); l.snaptonull = true; l.loopstart(450); },
       {100, 900, 100, 0, 0}},
      {"start snapped below the cut", 1000, {50},
       [](sampleLoop& l) {
         // 240 snaps to the only crossing at 50. The cut at 200 and the fade-in end at 300 may not
         // lie behind the loop start, so both are pulled down to 50.
         l.loopend(900); l.loopstart(500); l.cutfadeposition(300); l.cutposition(200);
         l.snaptonull = true; l.loopstart(240);
       },
       {50, 900, 0, 50, 50}},
      {"start snapped to the data end", 1000, {},
       [](sampleLoop& l) { l.loopend(1000); l.loopstart(100); l.snaptonull = true; l.loopstart(700); },
       {999, 1000, 0, 0, 0}},
      {"end snapped at or before the start", 2000, {350},
       [](sampleLoop& l) { l.loopend(900); l.loopstart(400); l.snaptonull = true; l.loopend(500); },
       {400, 401, 0, 0, 0}},
      {"end snapped left shortens the crossfade", 2000, {450},
       [](sampleLoop& l) {
         // 600 snaps to 450, which leaves a loop of 50 frames from 400 on, and the crossfade of
         // 300 is cut to that length.
         l.loopend(900); l.loopstart(400); l.fadelength(300); l.snaptonull = true; l.loopend(600);
       },
       {400, 450, 50, 0, 0}},
      {"cut snapped past the loop start goes to the crossing before it", 2000, {500, 1010},
       [](sampleLoop& l) { l.loopend(2000); l.loopstart(1000); l.cut_snaptonull = true; l.cutposition(990); },
       {1000, 2000, 0, 500, 500}},
      {"cut snapped past the start without a crossing before it", 2000, {1010},
       [](sampleLoop& l) { l.loopend(2000); l.loopstart(1000); l.cut_snaptonull = true; l.cutposition(990); },
       {1000, 2000, 0, 0, 0}},
  };
  // A new sampleLoop for each row keeps flags and markers of one case out of the next. The samples
  // are loaded before the act runs, since the snaps search them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loadPcm16(withCrossingsAt(c.frames, c.crossings), 1);
    sampleLoop l;
    l.initWithFilelength(c.frames);
    c.act(l);
    expectLoop(l, c.want);
    expectLimits(l);
  }
}

TEST_F(LoopTest, DragWithLevelSnap) {
  // Level 50 is met at frames 300 and 720; the loop start's frame 10 sets it.
  std::vector<int16_t> v(1000, 0);
  v[10] = 50;
  v[300] = 50;
  v[720] = 50;
  loadPcm16(v, 1);
  auto& l = loop();
  l.initWithFilelength(1000);
  l.loopend(900);
  l.loopstart(10);
  l.afromposition = 0;
  l.atoposition = 1000;
  // 1000 pixels show frames 0 to 1000, so a pixel number is also a frame number below.
  const tevral::ViewGraphics g{1000.0, 200.0, {}};
  // As the key command does when level snapping is switched on.
  l.leveleinrasten = true;
  // This has to follow the placing of the loop start, because the level is taken from the frame it
  // stands on.
  wavedit::setLevelsForLevelMatch();

  // Frame 300 is 10 away from the dragged position, nearer than the matches at 10 and 720.
  l.loopstartwithlevelmatch(g, 290);
  EXPECT_EQ(l.loopstart(), 300);
  l.loopendwithlevelmatch(g, 700);
  EXPECT_EQ(l.loopend(), 720);
  expectLimits(l);

  // Off: the pixel's frame stands.
  l.leveleinrasten = false;
  l.loopstartwithlevelmatch(g, 290);
  EXPECT_EQ(l.loopstart(), 290);
}

// Random setter sequences with every snap and lock flag combination on random
// crossings: whatever the snaps do, each call returns with the limits intact.
TEST_F(LoopTest, LimitsHoldAfterEverySetterWithSnapsAndLocks) {
  // The fixed seed makes a failing sequence repeat from run to run with the same standard library.
  std::mt19937_64 rng(4103);
  for (int round = 0; round < 200; ++round) {
    const int64_t n = std::uniform_int_distribution<int64_t>(2, 400)(rng);
    std::vector<int64_t> at;
    for (int64_t k = 1; k < n; ++k)
      if (std::uniform_int_distribution<int>(0, 25)(rng) == 0) at.push_back(k);
    std::vector<int16_t> data = withCrossingsAt(n, at);
    // Every fifth round replaces the prepared crossings with low noise, in which sign changes and
    // level matches are frequent.
    if (round % 5 == 0)
      for (auto& s : data) s = int16_t(std::uniform_int_distribution<int>(-40, 40)(rng));
    loadPcm16(data, 1);
    wavedit::S().LevelWertLinks = std::uniform_int_distribution<int>(-40, 40)(rng);
    auto& l = loop();
    l.initWithFilelength(n);
    l.afromposition = 0;
    l.atoposition = n;
    // The picture is half as many pixels wide as there are frames, so the mouse calls below pass v
    // / 2 to land near frame v.
    const tevral::ViewGraphics g{double(n) / 2, 100.0, {}};
    // Positions reach five frames past both ends of the data, so the setters also have to deal
    // with negative and too large values.
    auto pick = [&] { return std::uniform_int_distribution<int64_t>(-5, n + 5)(rng); };
    for (int step = 0; step < 40; ++step) {
      // Each flag is on with a chance of one in three and is drawn anew for each step, while the
      // markers carry over from the step before.
      auto flag = [&] { return std::uniform_int_distribution<int>(0, 2)(rng) == 0; };
      l.snaptonull = flag();
      l.locklength = flag();
      l.cut_snaptonull = flag();
      l.cut_snaptoloopstart = flag();
      l.fadeinlocklength = flag();
      l.leveleinrasten = flag();
      const int op = std::uniform_int_distribution<int>(0, 9)(rng);
      const int64_t v = pick();
      SCOPED_TRACE(::testing::Message() << "round " << round << " step " << step << " op " << op << " v " << v);
      switch (op) {
        case 0: l.loopstart(v); break;
        case 1: l.loopend(v); break;
        case 2: l.looplength(v); break;
        case 3: l.fadelength(v); break;
        case 4: l.cutposition(v); break;
        case 5: l.cutfadeposition(v); break;
        case 6: l.loopstartwithlevelmatch(g, v / 2); break;
        case 7: l.loopendwithlevelmatch(g, v / 2); break;
        case 8: l.datasamples(std::max<int64_t>(1, v)); break;
        // A negative v gives a negative remainder, so the drag is also tried with numbers that
        // stand for no marker.
        default: l.SetActiveMouseParameter(v % 6); l.MouseMoveParameter(g, v / 2, 0); break;
      }
      expectLimits(l);
      // Stopping at the first broken limit keeps the trace on the call that caused it, not on
      // later steps that start from a bad state.
      if (::testing::Test::HasFailure()) return;
    }
  }
}
