#pragma once
// The maker's web address: shown on the About page, opened by a click on it,
// and printed under the help text. Fixed when the program is built.

#include <string_view>

#ifndef TEVRAL_WEB_ADDRESS
#define TEVRAL_WEB_ADDRESS "https://tevral.example/"
#endif

namespace tevral::gui {

inline constexpr std::string_view kWebAddress = TEVRAL_WEB_ADDRESS;

}  // namespace tevral::gui
