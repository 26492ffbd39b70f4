/*
 * Moves the program's settings between fields in memory and a store of text values. Reading sets
 * defaults, lets stored numbers that parse replace them, and finishes with the watermark text;
 * writing fills in a blank watermark, brings some values into line and stores the fields as text.
 * Both lower-case their keys in the same way, so they meet at the same entry.
 */
#include "core/app/settings.h"

#include <charconv>
#include <limits>

namespace tevral {

namespace settings_detail {

std::optional<int64_t> parseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  // Only digits may follow the sign, so "+5", " 5" and "5x" give no number and ReadRegistry leaves
  // the field alone.
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;  // beyond 64 bits
  return v;
}

std::string lowerKey(std::string_view key) {
  std::string out(key);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

static bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

// Drops the last n characters of a UTF-8 text; continuation bytes belong to
// the character they follow, so a character is never split.
static std::string dropLastChars(std::string_view text, size_t n) {
  // Each round steps back over continuation bytes to the lead byte. For "aé" (61 C3 A9) and n = 1,
  // end goes from 3 to 2, then to 1 at C3, which leaves "a". An n beyond the length gives empty
  // text.
  size_t end = text.size();
  while (n > 0 && end > 0) {
    --end;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    --n;
  }
  return std::string(text.substr(0, end));
}

}  // namespace settings_detail

using namespace settings_detail;

namespace {

std::string decimal(int64_t v) { return std::to_string(v); }

// A number in [lo, hi] or the fallback; used where the preferences window
// offers a range and the stored text could say anything.
int64_t inRangeOr(int64_t n, int64_t lo, int64_t hi, int64_t fallback) {
  // Out of range means the fallback, not the nearest limit: with 0 to 10 and fallback 0, 11 gives
  // 0.
  return (n < lo || n > hi) ? fallback : n;
}

}  // namespace

void AppSettings::SaveKeyUserDefaults(std::string_view key, std::string_view value) {
  std::string k = lowerKey(key);
  if (k.empty() || !store) return;
  store->set(k, value);
}

std::string AppSettings::LoadKeyUserDefaults(std::string_view key) {
  std::string k = lowerKey(key);
  if (k.empty() || !store) return {};
  return store->get(k).value_or(std::string{});
}

void AppSettings::LoadDefaults() {
  // A blank watermark also switches the file list on, whatever was stored for it, since
  // ReadRegistry calls this last.
  if (trim(strGlobalWatermarkText).empty()) {
    strGlobalWatermarkText = std::string(kDefaultWatermarkText);
    bolShowFileList = true;
  }
}

void AppSettings::ReadRegistry() {
  // These values stand when a key is missing or its text is no number. Fields not set here, such
  // as bolReduceChunks, then keep the value they had.
  boolC4isSixty = true;
  bolXFade = false;
  bolCTRLSHIFT = false;
  bolShowFileList = true;
  bolTruncateAtLoopEnd = true;
  bolDisableAutoSearchButton = false;
  intAddSamplesAfterLoopEnd = 0;
  intAddSamplesBeforeLoopStart = 0;
  intMindestSekundenBeiPlay = kMinPlaySeconds;

  strGlobalWatermarkText = LoadKeyUserDefaults("WatermarkText");

  auto number = [this](std::string_view key) { return parseNumber(LoadKeyUserDefaults(key)); };

  if (auto n = number("C4IS60ROL")) {
    if (*n == 1) boolC4isSixty = true;
    else if (*n == 0) boolC4isSixty = false;
  }
  // 1 means off and any other number on; WriteRegistry stores 2 for on.
  if (auto n = number("EnableTouchCTRLSHIFT")) bolCTRLSHIFT = *n != 1;
  if (auto n = number("LoopBufferPlayTimeSeconds"))
    intMindestSekundenBeiPlay = inRangeOr(*n, kMinPlaySeconds, kMaxPlaySeconds, kMinPlaySeconds);
  if (auto n = number("PlayLoopOnlyLength"))
    intLengthLoopPlay = inRangeOr(*n, 0, kMaxLoopOnlySeconds, 0);
  if (auto n = number("AddSamplesAfterLoopEnd"))
    intAddSamplesAfterLoopEnd = inRangeOr(*n, 0, kMaxAddSamples, 0);
  if (auto n = number("AddSamplesBeforeLoopStart"))
    intAddSamplesBeforeLoopStart = inRangeOr(*n, 0, kMaxAddSamples, 0);
  if (auto n = number("ReduceChunks")) bolReduceChunks = *n > 0;
  if (auto n = number("SMPLINSTbeforeDATA")) boolSchreibeSMPLBeforeDATA = *n > 0;
  // Comes after EnableTouchCTRLSHIFT because a disabled button forces bolCTRLSHIFT off, whatever
  // that key said.
  if (auto n = number("DisableAutoSearchButton")) {
    if (*n > 0) {
      bolDisableAutoSearchButton = true;
      bolCTRLSHIFT = false;
    } else {
      bolDisableAutoSearchButton = false;
    }
  }
  if (auto n = number("TruncateAtEnd")) bolTruncateAtLoopEnd = *n > 0;
  if (auto n = number("WriteInstInformation")) bolAlwaysWriteINSTInfo = *n > 0;
  if (auto n = number("XFade")) bolXFade = *n > 0;
  if (auto n = number("ShowFileList")) bolShowFileList = *n > 0;

  // Takes off the suffix that WriteRegistry appends, by count and not by comparing. If nothing is
  // left, LoadDefaults puts in the default text, so it has to run after the cut.
  strGlobalWatermarkText = trim(dropLastChars(strGlobalWatermarkText, kWatermarkSuffix.size()));
  LoadDefaults();
}

void AppSettings::WriteRegistry() {
  // Runs first so that a blank watermark is not stored as the suffix alone.
  LoadDefaults();
  auto put = [this](std::string_view key, std::string_view value) {
    SaveKeyUserDefaults(key, trim(value));
  };
  auto flag = [](bool b) { return b ? "1" : "0"; };

  put("WatermarkText", strGlobalWatermarkText + std::string(kWatermarkSuffix));
  put("C4IS60ROL", flag(boolC4isSixty));
  // Only the lower limit is applied here; the upper one is checked on reading.
  put("LoopBufferPlayTimeSeconds",
      decimal(intMindestSekundenBeiPlay > kMinPlaySeconds ? intMindestSekundenBeiPlay : kMinPlaySeconds));
  put("PlayLoopOnlyLength", decimal(intLengthLoopPlay > 0 ? intLengthLoopPlay : 0));
  put("AddSamplesAfterLoopEnd", decimal(intAddSamplesAfterLoopEnd > 0 ? intAddSamplesAfterLoopEnd : 0));
  put("AddSamplesBeforeLoopStart",
      decimal(intAddSamplesBeforeLoopStart > 0 ? intAddSamplesBeforeLoopStart : 0));
  if (bolDisableAutoSearchButton) {
    // Must be cleared before EnableTouchCTRLSHIFT is written below, or that key would store the
    // old state.
    bolCTRLSHIFT = false;
    put("DisableAutoSearchButton", "1");
  } else {
    put("DisableAutoSearchButton", "0");
  }
  put("WriteInstInformation", flag(bolAlwaysWriteINSTInfo));
  put("SMPLINSTbeforeDATA", flag(boolSchreibeSMPLBeforeDATA));
  put("ReduceChunks", flag(bolReduceChunks));
  put("EnableTouchCTRLSHIFT", bolCTRLSHIFT ? "2" : "1");
  put("XFade", flag(bolXFade));
  put("TruncateAtEnd", flag(bolTruncateAtLoopEnd));
  put("ShowFileList", flag(bolShowFileList));
}

AppSettings& App() {
  static AppSettings app;
  return app;
}

// Assigns into the same object, so references obtained from App() stay valid and see the defaults.
void ResetApp() { App() = AppSettings{}; }

}  // namespace tevral
