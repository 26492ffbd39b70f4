#pragma once
// The off-screen bitmap behind the engine's tevral::Picture handles (the
// cached waveform picture and the loop-zoom pictures): a QImage in a format
// that keeps the views' colours exactly.

#include <QImage>
#include <memory>

namespace tevral {

struct Picture {
  QImage image;
};

}  // namespace tevral

namespace tevral::views {

// A new picture of w x h pixels (each at least 0), not yet painted.
std::shared_ptr<Picture> makePicture(int w, int h);

// The cached waveform picture wavedit::S().WaveDisplay, or nullptr.
QImage* waveDisplayImage();

}  // namespace tevral::views
