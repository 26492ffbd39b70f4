#pragma once
// The main waveform view: the full redraw with its choice between the
// overview renderer and the raw-sample renderer, the quick copy of the cached
// waveform picture, and the cache reset after a resize.
//
// Every entry draws into the graphics it is handed (the main window passes
// its off-screen picture, a QPixmap; tests pass a QImage). A null graphics
// draws nothing.

#include <QColor>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/dsp/columns_reduce.h"

class QImage;
class QPaintDevice;
class QPainter;

namespace wavedit {

// Full redraw of frames from..to at horizontal zoom factor zoom: builds the
// overview buffer when it is missing or empty, then draws from the overview
// while bufferzoomsize >= zoom, else from the raw samples.
void DisplayWave(QPaintDevice* g, int64_t from, int64_t to, int64_t zoom);
// Copies the cached waveform picture into g at (0, 0), making a plain one of
// g's size first when there is none.
void refreshDisplayWave(QPaintDevice* g);
// Drops the cached picture, then refreshDisplayWave(g).
void RefreshNachResizeWindow1(QPaintDevice* g);

// The overview buffer for g's width (status text and event pump as the
// engine builder does). A null g only pumps events (2 ms).
void LoadBuffer(QPaintDevice* g);
// The view from the overview buffer, previews handed to the preview hooks.
void displayBufferWave(QPaintDevice* g, int64_t from, int64_t to);
// The view from the raw samples (crossfade, fade-in and cut in place).
void displayrealWave(QPaintDevice* g, int64_t from, int64_t to);

}  // namespace wavedit

namespace tevral::views {

inline const QColor kGround{0xE0, 0xDF, 0xE3};
inline const QColor kGrey{0x80, 0x80, 0x80};
inline const QColor kChannel1{0x00, 0x00, 0x80};
inline const QColor kChannel2{0x80, 0x00, 0x00};

// The crossfade and fade-in preview views draw into the cached waveform
// picture (waveDisplayImage()) for the frame range of the redraw; the
// overview renderer calls them when their regions reach into the view.
struct PreviewHooks {
  std::function<void(QPaintDevice* g, int64_t from, int64_t to)> displayxfadeonly;
  std::function<void(QPaintDevice* g, int64_t from, int64_t to)> displayFadeOnly;
};
PreviewHooks& previewHooks();

// Paints ground, zero lines, channel lanes and labels of the waveform views
// into pic from column extremes, with rows placed for a target of height H.
// Overview style draws the further channels also in stereo layout and leaves
// out the column steps that the previews own (pc); the raw style passes
// NoPreviewColumns().
void paintWave(QImage& pic, const wavedit::ColumnExtremes& cols, double H, bool overviewStyle,
               const wavedit::PreviewColumns& pc);
wavedit::PreviewColumns NoPreviewColumns();

// The envelope of one lane member: for each column n from 1 on, lines join
// the minima and the maxima of columns n - 1 and n and a vertical line spans
// column n; column 0 (and 1) get their span too. Steps that pc leaves to the
// previews are skipped. Rows come from wavedit::LaneRow at zoom Z and height H.
void drawLaneEnvelope(QPainter& p, const std::vector<int64_t>& mn, const std::vector<int64_t>& mx,
                      wavedit::Lane lane, int64_t fullScale, double Z, double H, const wavedit::PreviewColumns& pc);

}  // namespace tevral::views
