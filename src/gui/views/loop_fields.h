#pragma once
// The six loop and cut fields, the two loop zoom halves and the label of the
// resulting file size, brought up to date after every marker redraw.

#include <cstdint>
#include <functional>
#include <string>

#include "core/document/sample_loop.h"
#include "core/filelist/file_list.h"

namespace tevral::views {

// The size label uses the file list's size text.
using filelist::DisplayFileSize;

// Everything drawlooppointszoom shows, worked out from the loop and format.
struct LoopFieldValues {
  std::string start, end, length, xfade, cut, fadeLength;  // field texts
  int64_t leftFrom = 0, leftTo = 0;    // frames before the loop end
  int64_t rightFrom = 0, rightTo = 0;  // frames after the loop start
  int64_t bytes = 0;                   // predicted size of the saved file
};
// w: frames per zoom half; truncate: the saved file ends at the loop end.
LoopFieldValues ComputeLoopFields(const sampleLoop& loop, int64_t w, bool truncate, int64_t channels,
                                  int64_t bitDepth);

// What the fields need of the main window: its zoom-half properties and
// the zoom views that draw the halves.
struct LoopZoomLink {
  int64_t* loopzoomwidthsamplelength = nullptr;  // null: 131 frames
  int64_t* loopzoomheightfakt = nullptr;         // null: factor 1
  std::function<void(int64_t from, int64_t to, int64_t factor)> displayZoomToEndWave;
  std::function<void(int64_t from, int64_t to, int64_t factor)> displayZoomFromStart;
};
LoopZoomLink& loopZoomLink();

// Refreshes the zoom halves (unless the crossfade start, cut or fade-in end
// is grabbed), the six fields and "txtFileSize" through the editor seam.
// Nothing happens without a document.
void drawlooppointszoom(sampleLoop& loop);

}  // namespace tevral::views
