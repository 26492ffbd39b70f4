#pragma once
// The loop settings of one sample: loop start, exclusive loop end, crossfade
// length, frame count, cut position and fade-in end, all in frames. Every
// setter clamps against the frame count and the other markers, so readers
// (renderers, players, the writer) can trust the getters without checks.
//
// A setter keeps its property's name: loopstart(a) sets, loopstart() gets.
// Overloads taking a ViewGraphics convert between frames and pixels of the
// waveform picture, using the frame range remembered at the last drawing.

#include <cstdint>
#include <limits>

namespace tevral {

// Heights in pixels of the three marker pictures the hit test lines up with:
// the loop-marker arrow, the loop-start label along the bottom edge, and the
// arrow of the cut and fade-in markers. The defaults match our own artwork.
struct MarkerPictureHeights {
  int64_t looppfeil = 11;
  int64_t loops = 11;
  int64_t cutpfeil = 9;
};

// What the loop model needs to know of the waveform picture it maps onto:
// its size (real numbers, as the graphics reports them) and the marker
// picture heights drawn into it.
struct ViewGraphics {
  double Width = 0.0;
  double Height = 0.0;
  MarkerPictureHeights pictures{};
};

// Pixel reported for any frame while the view range is empty: outside every view.
inline constexpr int64_t kNoPixel = std::numeric_limits<int64_t>::min();

}  // namespace tevral

class sampleLoop {
 public:
  // ---- fields, in declared order (a new instance: all 0 / false) ----
  int64_t xstartpunkt = 0;       // loop start
  int64_t xendpunkt = 0;         // loop end, exclusive
  int64_t xfadelength = 0;       // crossfade length
  int64_t xmaxsamplelength = 0;  // frame count
  int64_t activeparameter = 0;   // 0 none, 1 start, 2 end, 3 crossfade start, 4 cut, 5 fade-in end
  int64_t afromposition = 0;     // first frame of the view as last drawn
  int64_t atoposition = 0;       // last frame of the view as last drawn
  bool snaptonull = false;
  bool locklength = false;
  int64_t xacutposition = 0;
  bool cut_snaptonull = false;
  int64_t xacutfadeposition = 0;
  bool fadeinlocklength = false;
  bool leveleinrasten = false;
  bool displrangeautoloop = false;
  bool displrangeendmatch = false;
  int64_t xazeitcursor = 0;  // play cursor, -1 none
  bool fadeintype = false;   // false linear, true quadratic
  bool cut_snaptoloopstart = false;

  // ---- loop start, loop end, loop length, crossfade, frame count ----
  void loopstart(int64_t a);
  void loopend(int64_t a);
  void looplength(int64_t n);
  int64_t loopstart() const;
  int64_t loopend() const;
  int64_t datasamples() const { return xmaxsamplelength; }
  int64_t fadelength() const { return xfadelength; }
  void fadelength(int64_t n);
  int64_t looplength() const;
  void datasamples(int64_t n);
  void initWithFilelength(int64_t n);

  // ---- marker hit test and drag (pixels of the waveform picture) ----
  void MouseClickSetsParameter(const tevral::ViewGraphics& g, int64_t x, int64_t y);
  void MouseMoveParameter(const tevral::ViewGraphics& g, int64_t x, int64_t y);

  // ---- view overloads: frames <-> pixels ----
  void loopstart(const tevral::ViewGraphics& g, int64_t pixel);
  void loopend(const tevral::ViewGraphics& g, int64_t pixel);
  int64_t loopstart(const tevral::ViewGraphics& g) const;
  int64_t loopend(const tevral::ViewGraphics& g) const;
  int64_t fadelength(const tevral::ViewGraphics& g) const;
  void fadelength(const tevral::ViewGraphics& g, int64_t pixels);

  // ---- grabbed marker ----
  void DeactiveMouse() { activeparameter = 0; }
  int64_t GetActiveMouseParameter() const { return activeparameter; }
  void SetActiveMouseParameter(int64_t m) { activeparameter = m; }

  // ---- cut position and fade-in end ----
  void cutposition(int64_t a);
  int64_t cutposition() const { return xacutposition < 0 ? 0 : xacutposition; }
  void cutposition(const tevral::ViewGraphics& g, int64_t pixel);
  int64_t cutposition(const tevral::ViewGraphics& g) const;
  int64_t cutfadeposition() const { return xacutfadeposition < 0 ? 0 : xacutfadeposition; }
  void cutfadeposition(int64_t a);
  void cutfadeposition(const tevral::ViewGraphics& g, int64_t pixel);
  int64_t cutfadeposition(const tevral::ViewGraphics& g) const;

  // ---- drag setters that snap to the reference level ----
  void loopendwithlevelmatch(const tevral::ViewGraphics& g, int64_t pixel);
  void loopstartwithlevelmatch(const tevral::ViewGraphics& g, int64_t pixel);

  // ---- play cursor ----
  void zeitcursor(int64_t n);
  int64_t zeitcursor(const tevral::ViewGraphics& g) const;
  int64_t zeitcursor() const { return xazeitcursor; }

  // The inclusive loop end shown in the loop-end field.
  int64_t loopendv12hack() const;

  // True while (x, y) lies on a marker handle; changes nothing.
  bool MouseMoveSetsCursor(const tevral::ViewGraphics& g, int64_t x, int64_t y) const;

  // ---- frame/pixel conversion with the remembered view range ----
  int64_t frameToPixel(const tevral::ViewGraphics& g, int64_t frame) const;
  int64_t lengthToPixels(const tevral::ViewGraphics& g, int64_t frames) const;
  int64_t pixelToFrame(const tevral::ViewGraphics& g, int64_t pixel) const;
  int64_t pixelsToLength(const tevral::ViewGraphics& g, int64_t pixels) const;

 private:
  // Which marker a pixel position means (0 none); shared by press and hover.
  int64_t hitTest(const tevral::ViewGraphics& g, int64_t x, int64_t y, bool autosearch) const;
  // Brings the loop back inside its limits after a snap moved a marker.
  void restoreLoopLimits();
  void restoreCutLimits();
  void clampCutToStart();
};
