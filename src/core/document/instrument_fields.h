#pragma once
// The instrument values and the root key live as texts of seven main-window
// fields. These keep the texts usable: a number outside its field's range,
// or a blank text, is replaced by the field's default text; anything else is
// left exactly as typed.

#include <string_view>

namespace wavedit {

struct InstField {
  std::string_view control;  // main-window control name
  double lowest;             // both ends valid
  double highest;
  std::string_view defaultText;
};

// The seven fields in the order the check visits them.
inline constexpr InstField kInstFields[] = {
    {"instGainTEXT", -64, 64, "0"},        {"instFineTuneTEXT", -50, 50, "0"},
    {"instLowNoteTEXT", 0, 127, "0"},      {"instHighNoteTEXT", 0, 127, "127"},
    {"instLowVelocityTEXT", 0, 127, "0"},  {"instHighVelocityTEXT", 0, 127, "127"},
    {"edtRootKey", 0, 127, "60"},
};

// Default texts into the six instrument fields (the root key is left alone).
void SetInstDefaults();
// Range pass, then blank pass, over the seven fields.
void CheckEditFieldParameters();

}  // namespace wavedit
