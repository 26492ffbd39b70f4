#pragma once
// Records of the loop-end matcher. Their key figures are filled in by the
// matcher; the document state only creates, holds and drops them.

#include <cstdint>

// Key figures of one half-wave section. Ch1 describes the channel the section
// was measured on, Ch2 the other channel of a multi-channel file (0 in mono).
// Positions are byte offsets from the section's first byte; -1 marks a rise
// that was not found. Only startpunkt is a frame number.
struct welleninfos {
  int64_t Ch1ErsteSteigungBeginntBei = 0;
  int64_t Ch1ErsteSteigungZuendeBei = 0;
  int64_t Ch1Laenge = 0;
  int64_t Ch1LetztePosMaxWert = 0;
  int64_t Ch1MaxWert = 0;
  int64_t Ch2MaxWert = 0;
  int64_t Ch2LetztePosMaxWert = 0;
  int64_t Ch2Laenge = 0;
  int64_t Ch2ErsteSteigungZuendeBei = 0;
  int64_t Ch2ErsteSteigungBeginntBei = 0;
  int64_t Ch2ErsterWertAndererChannel = 0;
  int64_t startpunkt = 0;
};

// A candidate's key figures beside the master's (Mst fields) and the
// similarity score between them.
class wellenvergleich {
 public:
  int64_t Laenge = 0;
  int64_t MaxWert = 0;
  int64_t LetztePosMaxWert = 0;
  int64_t ErsteSteigungZuendeBei = 0;
  int64_t MstErsteSteigungZuendeBei = 0;
  int64_t MstMaxWert = 0;
  int64_t MstLetztePosMaxWert = 0;
  int64_t MstLaenge = 0;
  int64_t MstErsterWertAndererChannel = 0;
  int64_t ErsterWertAndererChannel = 0;
  int64_t ErsteSteigungBeginntBei = 0;
  int64_t MstErsteSteigungBeginntBei = 0;

  // 0 to 100, always finite; uses the document's channel count.
  double CompareToMaster() const;
  // The same score for a given channel count (what CompareToMaster uses).
  double CompareToMasterFor(int64_t channels) const;
  // A ratio in percent to a feature score: a candidate figure a little above
  // the master's is punished much harder than one a little below it.
  static double KonvertToRealProzent(double x) {
    if (x > 200.0) return 0.0;
    if (x > 100.0) return x - 100.0;
    return x;
  }
};
