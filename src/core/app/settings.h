#pragma once
// The fourteen program-wide settings, held in memory and stored as text
// values under fixed keys in a key/value store.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tevral {

// Where the settings live between runs. Values are always text; a key that
// holds nothing answers std::nullopt.
struct SettingsStore {
  virtual ~SettingsStore() = default;
  virtual std::optional<std::string> get(std::string_view key) const = 0;
  virtual void set(std::string_view key, std::string_view value) = 0;
};

// The ranges the preferences window offers. The stored file is outside input,
// so a number beyond these falls back to its default when read.
inline constexpr int64_t kMaxAddSamples = 64;          // fill-up frames
inline constexpr int64_t kMinPlaySeconds = 120;        // looped preview
inline constexpr int64_t kMaxPlaySeconds = 300;
inline constexpr int64_t kMaxLoopOnlySeconds = 10;     // shortened first pass

// Fixed, non-blank text that replaces a blank watermark text.
inline constexpr std::string_view kDefaultWatermarkText = "Looped with Tevral WAV";
// Appended to the watermark text when stored and cut off again when read.
inline constexpr std::string_view kWatermarkSuffix = " WATERMARK";

struct AppSettings {
  // Start values before the first read: 0, False or empty.
  std::string strGlobalWatermarkText;
  bool bolTruncateAtLoopEnd = false;
  bool bolShowFileList = false;
  bool bolCTRLSHIFT = false;
  bool bolXFade = false;
  int64_t intAddSamplesBeforeLoopStart = 0;
  int64_t intAddSamplesAfterLoopEnd = 0;
  bool bolDisableAutoSearchButton = false;
  int64_t intMindestSekundenBeiPlay = 0;
  int64_t intLengthLoopPlay = 0;
  bool bolReduceChunks = false;
  bool bolAlwaysWriteINSTInfo = false;
  bool boolSchreibeSMPLBeforeDATA = false;
  bool boolC4isSixty = false;

  // The store the settings are read from and written to; none means reads
  // find nothing and writes go nowhere.
  SettingsStore* store = nullptr;

  void ReadRegistry();
  void WriteRegistry();
  void LoadDefaults();
  void SaveKeyUserDefaults(std::string_view key, std::string_view value);
  std::string LoadKeyUserDefaults(std::string_view key);
};

// The one settings object of the program.
AppSettings& App();
// Back to the start values, keeping no store (tests).
void ResetApp();

namespace settings_detail {
// A decimal integer: optional minus sign, then one or more ASCII digits,
// within the 64-bit range. Anything else counts as absent.
std::optional<int64_t> parseNumber(std::string_view text);
std::string lowerKey(std::string_view key);
std::string trim(std::string_view text);
}  // namespace settings_detail

}  // namespace tevral
