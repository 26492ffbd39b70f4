/*
 * Scores how closely a wave record resembles its master, as an average of percentages. Each
 * measured value is divided by the master's, passed through KonvertToRealProzent and summed.
 */
#include "core/document/wavedit.h"

namespace {
// Dividing as doubles lets a zero master yield infinity or NaN instead of trapping.
double ratio(int64_t cand, int64_t mst) { return double(cand) / double(mst) * 100.0; }
int64_t mag(int64_t v) { return v < 0 ? -v : v; }
}  // namespace

double wellenvergleich::CompareToMasterFor(int64_t channels) const {
  // Opposite peak signs must be caught here, because mag drops the sign below.
  if ((MaxWert < 0 && MstMaxWert > 0) || (MaxWert > 0 && MstMaxWert < 0)) return 0.0;
  if (channels <= 0) return 0.0;
  double sum = KonvertToRealProzent(ratio(ErsteSteigungBeginntBei, MstErsteSteigungBeginntBei));
  sum += KonvertToRealProzent(ratio(Laenge, MstLaenge));
  sum += KonvertToRealProzent(ratio(ErsteSteigungZuendeBei, MstErsteSteigungZuendeBei));
  sum += KonvertToRealProzent(ratio(LetztePosMaxWert, MstLetztePosMaxWert));
  sum += KonvertToRealProzent(ratio(mag(MaxWert), mag(MstMaxWert)));
  double r;
  if (channels == 1) {
    r = sum / 5.0;
  } else {
    sum += KonvertToRealProzent(ratio(ErsterWertAndererChannel, MstErsterWertAndererChannel));
    r = sum / 6.0;
  }
  // NaN and minus infinity fail this test too.
  return r > 0.0 ? r : 0.0;
}

double wellenvergleich::CompareToMaster() const { return CompareToMasterFor(wavedit::S().Channels); }
