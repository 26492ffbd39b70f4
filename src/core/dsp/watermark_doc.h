#pragma once
// The watermark in the loaded document's sample data: writing it in three
// stretches (from the fade-in end, from the loop start, from just before the
// loop middle) and looking for it (two limited stretches, then the whole data).

#include <string_view>

namespace wavedit {

inline constexpr const char* kWatermarkFoundText = "This file contains a valid watermark! It's your audiofile!";
inline constexpr const char* kWatermarkFoundTitle = "Watermark found!!!";
inline constexpr const char* kWatermarkNotFoundText = "Watermark not found! Sorry... ";
inline constexpr const char* kWatermarkDeepSearchText = "Trying deep search... [ESC to cancel...]";

// Destructive: bit 0 of the samples in the three stretches takes the
// pattern; only reloading the file brings the old values back.
void WriteCommentToAudioFile(std::string_view text);

// Reads only. Tells the user through a message box (found) or the status
// line (not found, or the deep search cancelled). Returns whether it was found.
bool CheckForCommentInAudiofile(std::string_view text);

}  // namespace wavedit
