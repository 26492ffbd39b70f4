#include "core/document/wavedit.h"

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

}  // namespace wavedit
