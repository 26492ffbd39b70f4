// Setters of the loop model: clamps, locks and the inclusive end shown to the user.

#include <functional>
#include <string>

#include "loop_fixture.h"

using namespace looptest;

namespace {

// One row of the setter table: how to bring a fresh loop into a starting state, the single call
// under test and the five positions it must leave behind.
struct SetterCase {
  const char* name;
  int64_t frames;
  std::function<void(sampleLoop&)> prepare;  // after initWithFilelength(frames)
  // Holds just one setter call, so that a failing row points at that setter.
  std::function<void(sampleLoop&)> act;
  // In the order start, end, crossfade length, cut and fade-in end. The loop end is exclusive.
  Expect want;
};

// Loop a..b with crossfade f, set in the order the buffers copy a loop.
std::function<void(sampleLoop&)> loopOf(int64_t a, int64_t b, int64_t f = 0) {
  // Captures by value, as the arguments are gone by the time the lambda runs. The crossfade has to
  // come last: it is limited to the loop start, which is still 0 on a fresh loop.
  return [=](sampleLoop& l) {
    l.loopend(b);
    l.loopstart(a);
    l.fadelength(f);
  };
}

}  // namespace

TEST_F(LoopTest, SetterTable) {
  // A start of 700 past end 500 stops at 499, but 999 or more moves the end too and selects the
  // last frame, 999..1000. Both force a crossfade of 1, even from 0. With the length locked, start
  // 150 shifts 100..500 to 150..550; start 700 stops at 499 and keeps the length: 499 + 400 = 899.
  // A crossfade of 5000 on 1000..4000 is held to the smaller of length 3000 and start 1000. Moving
  // the cut left from 200 to 100 keeps the 300-frame fade-in, so its end becomes 400.
  const SetterCase cases[] = {
      {"start 0 clears crossfade, cut and fade-in", 1000,
       [](sampleLoop& l) { loopOf(400, 900, 300)(l); l.cutposition(100); l.cutfadeposition(200); },
       [](sampleLoop& l) { l.loopstart(0); }, {0, 900, 0, 0, 0}},
      {"negative start acts as 0", 1000,
       [](sampleLoop& l) { loopOf(400, 900, 300)(l); l.cutposition(100); },
       [](sampleLoop& l) { l.loopstart(-7); }, {0, 900, 0, 0, 0}},
      {"start past the end gives a one-frame loop before it", 1000, loopOf(100, 500, 50),
       [](sampleLoop& l) { l.loopstart(700); }, {499, 500, 1, 0, 0}},
      {"start 999 gives the last frame with crossfade 1", 1000, loopOf(100, 500),
       [](sampleLoop& l) { l.loopstart(999); }, {999, 1000, 1, 0, 0}},
      {"start 5000 gives the last frame with crossfade 1", 1000, loopOf(100, 500),
       [](sampleLoop& l) { l.loopstart(5000); }, {999, 1000, 1, 0, 0}},
      {"crossfade cut to the new start", 1000, loopOf(400, 1000, 300),
       [](sampleLoop& l) { l.loopstart(200); }, {200, 1000, 200, 0, 0}},
      {"start drags the cut and fade-in end back", 1000,
       [](sampleLoop& l) { loopOf(800, 1000)(l); l.cutfadeposition(600); l.cutposition(500); },
       [](sampleLoop& l) { l.loopstart(300); }, {300, 1000, 0, 300, 300}},
      {"locked: start 150 moves the end along", 1000,
       [](sampleLoop& l) { loopOf(100, 500)(l); l.locklength = true; },
       [](sampleLoop& l) { l.loopstart(150); }, {150, 550, 0, 0, 0}},
      {"locked: start 700 stops one frame before the old end", 1000,
       [](sampleLoop& l) { loopOf(100, 500, 80)(l); l.locklength = true; },
       [](sampleLoop& l) { l.loopstart(700); }, {499, 899, 1, 0, 0}},
      {"end at the start gives start + 1", 1000, loopOf(300, 600),
       [](sampleLoop& l) { l.loopend(300); }, {300, 301, 0, 0, 0}},
      {"end before the start gives start + 1 and cuts the crossfade", 1000, loopOf(300, 600, 200),
       [](sampleLoop& l) { l.loopend(10); }, {300, 301, 1, 0, 0}},
      {"end past the data is clamped", 1000, loopOf(300, 600),
       [](sampleLoop& l) { l.loopend(5000); }, {300, 1000, 0, 0, 0}},
      {"end moved left inside the loop cuts the crossfade", 1000, loopOf(300, 900, 300),
       [](sampleLoop& l) { l.loopend(400); }, {300, 400, 100, 0, 0}},
      {"loop length 1000 grows the crossfade", 10000, loopOf(2000, 6000, 100),
       [](sampleLoop& l) { l.looplength(1000); }, {2000, 3000, 1000, 0, 0}},
      {"loop length 0 gives a one-frame loop", 10000, loopOf(2000, 6000, 100),
       [](sampleLoop& l) { l.looplength(0); }, {2000, 2001, 1, 0, 0}},
      {"negative loop length gives a one-frame loop", 10000, loopOf(2000, 6000, 100),
       [](sampleLoop& l) { l.looplength(-50); }, {2000, 2001, 1, 0, 0}},
      {"crossfade -5 gives 0", 10000, loopOf(1000, 4000, 100),
       [](sampleLoop& l) { l.fadelength(-5); }, {1000, 4000, 0, 0, 0}},
      {"crossfade 5000 on loop 1000..4000 gives 1000", 10000, loopOf(1000, 4000),
       [](sampleLoop& l) { l.fadelength(5000); }, {1000, 4000, 1000, 0, 0}},
      {"frame count 300 under loop 400..900", 1000, loopOf(400, 900, 100),
       [](sampleLoop& l) { l.datasamples(300); }, {299, 300, 0, 0, 0}},
      {"frame count shrinking below the cut takes cut and fade-in end along", 1000,
       [](sampleLoop& l) { loopOf(500, 900)(l); l.cutfadeposition(450); l.cutposition(400); },
       [](sampleLoop& l) { l.datasamples(300); }, {299, 300, 0, 299, 299}},
      {"frame count 700 under loop 400..900", 1000, loopOf(400, 900, 100),
       [](sampleLoop& l) { l.datasamples(700); }, {400, 700, 100, 0, 0}},
      {"cut beyond the start is lowered to it", 2000, loopOf(1000, 2000),
       [](sampleLoop& l) { l.cutposition(1500); }, {1000, 2000, 0, 1000, 1000}},
      {"cut left keeps the fade-in length", 2000,
       [](sampleLoop& l) { loopOf(1000, 2000)(l); l.cutfadeposition(500); l.cutposition(200); },
       [](sampleLoop& l) { l.cutposition(100); }, {1000, 2000, 0, 100, 400}},
      {"cut right inside the fade-in shortens it", 2000,
       [](sampleLoop& l) { loopOf(1000, 2000)(l); l.cutfadeposition(500); l.cutposition(200); },
       [](sampleLoop& l) { l.cutposition(300); }, {1000, 2000, 0, 300, 500}},
      {"cut past the fade-in end pushes it along", 2000,
       [](sampleLoop& l) { loopOf(1000, 2000)(l); l.cutfadeposition(500); l.cutposition(200); },
       [](sampleLoop& l) { l.cutposition(700); }, {1000, 2000, 0, 700, 700}},
      {"locked fade-in moves with the cut", 2000,
       [](sampleLoop& l) {
         // The lock is set last, so it does not affect the set-up calls. Cut 200 and end 500 make
         // a fade-in of 300 frames, and moving the cut to 300 therefore takes the end to 600.
         loopOf(1000, 2000)(l); l.cutfadeposition(500); l.cutposition(200); l.fadeinlocklength = true;
       },
       [](sampleLoop& l) { l.cutposition(300); }, {1000, 2000, 0, 300, 600}},
      {"locked fade-in stops at the loop start", 2000,
       [](sampleLoop& l) {
         // Here the end would land at 900 + 300 = 1200, past the loop start. It is held at 1000
         // and the fade-in shrinks to 100 frames: the cut wins over the lock.
         loopOf(1000, 2000)(l); l.cutfadeposition(500); l.cutposition(200); l.fadeinlocklength = true;
       },
       [](sampleLoop& l) { l.cutposition(900); }, {1000, 2000, 0, 900, 1000}},
      {"cut follows the loop start", 2000,
       [](sampleLoop& l) { loopOf(800, 2000)(l); l.cut_snaptoloopstart = true; },
       [](sampleLoop& l) { l.cutposition(50); }, {800, 2000, 0, 800, 800}},
      {"fade-in end below the cut is raised to it", 2000,
       [](sampleLoop& l) { loopOf(1000, 2000)(l); l.cutfadeposition(500); l.cutposition(200); },
       [](sampleLoop& l) { l.cutfadeposition(50); }, {1000, 2000, 0, 200, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sampleLoop l;
    l.initWithFilelength(c.frames);
    // Has to follow initWithFilelength, which clears most of the flags that some rows set here.
    c.prepare(l);
    c.act(l);
    expectLoop(l, c.want);
    // Checks the general limits beside the exact values, so a new row whose expected numbers break
    // them fails as well.
    expectLimits(l);
  }
}

TEST_F(LoopTest, NoDocumentReportsZero) {
  sampleLoop l;
  // With zero frames there is nothing to clamp against, so the setters store what they get and the
  // getters answer 0 instead.
  l.initWithFilelength(0);
  l.loopend(500);
  l.loopstart(200);
  EXPECT_EQ(l.xendpunkt, 500);  // stored without clamp
  EXPECT_EQ(l.loopstart(), 0);
  EXPECT_EQ(l.loopend(), 0);
  EXPECT_EQ(l.looplength(), 0);
  EXPECT_EQ(l.loopendv12hack(), 0);
}

TEST_F(LoopTest, InclusiveEndAndPlayCursor) {
  sampleLoop l;
  l.initWithFilelength(1000);
  loopOf(100, 500)(l);
  // The last frame inside the loop: exclusive end 500 minus 1.
  EXPECT_EQ(l.loopendv12hack(), 499);
  // Written straight to the field because the setter would raise the end to 101.
  l.xendpunkt = 100;  // end equal to start, as a snapshot may hold it
  // The inclusive end never drops below the start, so the result is 100 and not 99.
  EXPECT_EQ(l.loopendv12hack(), 100);

  // Positions 0 to 1000 are accepted, including the one just behind the last frame. Anything
  // outside reads back as -1.
  const std::pair<int64_t, int64_t> cursor[] = {{-5, -1}, {0, 0}, {1000, 1000}, {1001, -1}, {500, 500}};
  for (auto [in, out] : cursor) {
    l.zeitcursor(in);
    EXPECT_EQ(l.zeitcursor(), out) << in;
  }
}

TEST_F(LoopTest, InitResetsFlagsAndReleasesSnapButtons) {
  sampleLoop l;
  l.initWithFilelength(5000);
  loopOf(100, 900, 50)(l);
  l.snaptonull = l.locklength = l.cut_snaptonull = l.leveleinrasten = l.fadeintype = l.cut_snaptoloopstart = true;
  // Set apart from the other flags because it is the one that must survive the second init below.
  l.fadeinlocklength = true;
  for (auto id : {"BevelButton3", "BevelButton1", "BevelButton22", "BevelButton11"}) ed.values[id] = true;
  // These remembered lengths live in the shared module state and not in the loop, yet initialising
  // a loop has to clear them.
  wavedit::S().intOldCrossfadeLength = 77;
  wavedit::S().intOldFadeIncutposition = 5;

  l.initWithFilelength(1000);
  expectLoop(l, {0, 1000, 0, 0, 0});
  EXPECT_FALSE(l.snaptonull || l.locklength || l.cut_snaptonull || l.leveleinrasten || l.fadeintype ||
               l.cut_snaptoloopstart);
  EXPECT_TRUE(l.fadeinlocklength);
  for (auto id : {"BevelButton3", "BevelButton1", "BevelButton22", "BevelButton11"}) EXPECT_FALSE(ed.value(id)) << id;
  EXPECT_EQ(wavedit::S().intOldCrossfadeLength, 0);
  EXPECT_EQ(wavedit::S().intOldFadeIncutposition, 0);
}

TEST_F(LoopTest, SettersStopPlaybackAndFlagPreviews) {
  int stops = 0;
  auto& w = tevral::W1();
  // The stub only counts calls and leaves isplaying alone, so when the flag turns false the code
  // around the hook has cleared it.
  w.hooks.play_stop = [&] { ++stops; };
  sampleLoop l;
  l.initWithFilelength(1000);
  loopOf(100, 500, 50)(l);

  // Set only after the loop is built, since the setters used for that would already stop playback.
  w.isplaying = true;
  w.somethingchanged = false;
  l.loopend(400);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(w.isplaying);
  EXPECT_FALSE(w.somethingchanged);  // crossfade view off

  wavedit::S().displayxfade = true;
  l.loopstart(120);
  EXPECT_TRUE(w.somethingchanged);

  // With the crossfade view on, every move of the loop end with a crossfade
  // flags the previews: not only a snapped one. No crossfade, no flag.
  struct EndCase {
    bool snap;
    int64_t xfade, to;
    bool flagged;
  };
  // The third row shortens the loop to 20 frames, which also cuts the crossfade from 50 to 20; it
  // is still flagged because a crossfade remains. The last row has none to redraw.
  for (const EndCase& c : {EndCase{false, 50, 450, true}, EndCase{true, 50, 460, true},
                           EndCase{false, 50, 120, true}, EndCase{false, 0, 470, false}}) {
    SCOPED_TRACE(testing::Message() << "snap " << c.snap << " xfade " << c.xfade << " to " << c.to);
    sampleLoop m;
    m.initWithFilelength(1000);
    loopOf(100, 500, c.xfade)(m);
    // Turned on only after the loop is set up, so just the move under test can snap.
    m.snaptonull = c.snap;
    // Cleared here because the set-up moves can raise the flag themselves while the crossfade view
    // is on.
    w.somethingchanged = false;
    m.loopend(c.to);
    EXPECT_EQ(w.somethingchanged, c.flagged);
  }

  // The cut setters flag the previews but never stop playback.
  w.isplaying = true;
  w.somethingchanged = false;
  // Cut 0 and loop start 120 leave room for the value, which gives a fade-in of 50 frames that the
  // previews have to show.
  l.cutfadeposition(50);
  EXPECT_TRUE(w.somethingchanged);
  EXPECT_TRUE(w.isplaying);
}

TEST_F(LoopTest, CutBackToStartFlagsRedraw) {
  auto& w = tevral::W1();
  sampleLoop l;
  l.initWithFilelength(2000);
  loopOf(1000, 2000)(l);
  l.cutfadeposition(500);
  l.cutposition(200);
  w.somethingchanged = w.musscutposneuzeichnen = false;
  // Moves the cut from 200 to 0 with its 300-frame fade-in, so the end goes from 500 to 300.
  l.cutposition(0);
  EXPECT_EQ(l.cutposition(), 0);
  EXPECT_EQ(l.cutfadeposition(), 300);
  EXPECT_TRUE(w.somethingchanged);
  EXPECT_TRUE(w.musscutposneuzeichnen);

  w.somethingchanged = w.musscutposneuzeichnen = false;
  // Clamped to 0, so the cut does not move. The redraw flag depends on a real move, the preview
  // flag on a fade-in that is not empty.
  l.cutposition(-3);  // already at 0: only the preview flag, for the non-empty fade-in
  EXPECT_TRUE(w.somethingchanged);
  EXPECT_FALSE(w.musscutposneuzeichnen);

  // Cut 1500 with loop start 1000: cut and fade-in end at 1000, no redraw request.
  sampleLoop m;
  m.initWithFilelength(2000);
  loopOf(1000, 2000)(m);
  w.somethingchanged = w.musscutposneuzeichnen = false;
  m.cutposition(1500);
  EXPECT_TRUE(w.somethingchanged);
  EXPECT_FALSE(w.musscutposneuzeichnen);

  // An empty fade-in moved to another empty position sets nothing.
  m.cutposition(0);
  // Builds the empty fade-in in two steps: first 0..200, then the cut is moved up to 200 and meets
  // its end.
  m.cutfadeposition(200);
  m.cutposition(200);
  w.somethingchanged = false;
  m.cutfadeposition(50);
  // The end may not lie before the cut, so 50 is raised to 200 and the fade-in stays empty.
  EXPECT_EQ(m.cutfadeposition(), 200);
  EXPECT_FALSE(w.somethingchanged);
}

TEST_F(LoopTest, BuffersTakeTheCurrentLoop) {
  auto& w = tevral::W1();
  w.smplloop.initWithFilelength(3000);
  loopOf(1000, 2500, 300)(w.smplloop);
  // The fade-in end goes first: it is still 0 here, and setting the cut to 100 before it would
  // push it along.
  w.smplloop.cutfadeposition(400);
  w.smplloop.cutposition(100);
  w.smplloop.fadeintype = true;
  // Copies the main window's current loop into buffers A, B and C. Each must arrive with all
  // positions, the frame count and the fade-in type, as the setters could clamp a value on the
  // way.
  tevral::AlleBufferFuellen();
  for (sampleLoop* b : {&w.abuffersmpl, &w.bbuffersmpl, &w.cbuffersmpl}) {
    expectLoop(*b, {1000, 2500, 300, 100, 400});
    EXPECT_EQ(b->datasamples(), 3000);
    EXPECT_TRUE(b->fadeintype);
  }
}
