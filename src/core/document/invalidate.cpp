#include "core/document/wavedit.h"

#include <memory>

#include "core/document/wave_records.h"

namespace wavedit {

// The curve type and fade-in shape of the last computation stay: only the
// positions are zeroed, and a length/position of 0 means "not valid".
void xf_SetCrossfadeToRedraw() {
  S().intOldCrossfadeLength = 0;
  S().intOldCrossfadeStart = 0;
  S().intOldCrossfadeEnd = 0;
}

void fadein_SetFadeInToRedraw() {
  S().intOldFadeIncutposition = 0;
  S().intOldFadeIncutfadeposition = 0;
}

void DropDerivedState() {
  State& s = S();
  bufferalsmemoryblockAsNewMemoryblock(0);
  xfadeblockNewMemoryblock(0);
  FadeInBlockNewMemoryBlock(0);
  s.welle = std::make_shared<wellenvergleich>();
  s.wellekanal2 = std::make_shared<wellenvergleich>();
  s.backupblock.reset();
  s.convertiondone = false;
}

}  // namespace wavedit
