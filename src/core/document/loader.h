#pragma once
// The WAV reader that turns a file on disk into the document of module wavedit.

#include <cstdint>
#include <functional>
#include <string>

namespace wavedit {

// Services the loader calls that live outside the engine's document area. The
// main window installs them at start-up; an empty hook is the engine default.
struct LoaderHooks {
  // App.bolAlwaysWriteINSTInfo: tick "writeInstInfos" after a silent failure.
  std::function<bool()> alwaysWriteInstInfo;
  // wavedit.SetBufferZoomSize: overview resolution for the new frame count.
  // Without it bufferzoomsize becomes 1.
  std::function<void()> SetBufferZoomSize;
};
LoaderHooks& loaderHooks();

// Reads the WAV file at path into the document and sets the editor up for it.
// True: the file is the document now. False: refused (the document is closed
// and the status line says why), or not loaded (the document stays as it was).
bool LoadWaveToMemory(const std::string& path);

// The data chunk is read in pieces of this size.
inline constexpr int64_t kLoadPieceBytes = 5 * 1048576;

}  // namespace wavedit
