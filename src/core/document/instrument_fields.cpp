/*
 * Writes default texts into the instrument fields and replaces unusable ones.
 */
#include "core/document/instrument_fields.h"

#include "core/document/val.h"
#include "core/editor.h"

namespace wavedit {

void SetInstDefaults() {
  tevral::Editor& e = tevral::editor();
  e.setText("instFineTuneTEXT", "0");
  e.setText("instGainTEXT", "0");
  e.setText("instLowVelocityTEXT", "0");
  e.setText("instHighVelocityTEXT", "127");
  e.setText("instLowNoteTEXT", "0");
  e.setText("instHighNoteTEXT", "127");
}

// Each field is checked alone: low note 100 with high note 20 stays as typed.
void CheckEditFieldParameters() {
  tevral::Editor& e = tevral::editor();
  // Compared as real numbers: 64.5 is no valid gain, 0.5 a valid note.
  for (const InstField& f : kInstFields) {
    // Both limits pass: a gain of 64 stays, 65 becomes "0".
    const double v = tevral::Val(e.text(f.control));
    if (v < f.lowest || v > f.highest) e.setText(f.control, f.defaultText);
  }
  for (const InstField& f : kInstFields) {
    if (tevral::Trim(e.text(f.control)).empty()) e.setText(f.control, f.defaultText);
  }
}

}  // namespace wavedit
