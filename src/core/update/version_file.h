#pragma once
// Reading the publisher's version file: the scrambler that hides it from
// casual reading, the field reader, the integer version and the decision
// whether a newer version of this program is published.
//
// Texts count characters (code points), not bytes; comparisons that ignore
// letter case fold A-Z only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace wndwUpdateMe {

// Encodes (true) or decodes (false) a version file as one text. A character
// above the character-code limit refuses the whole text: `refused` is called
// once with the message and the result is empty.
std::string simpleEncryptText(std::string_view text, bool encode,
                              const std::function<void(const std::string&)>& refused = {});

// The value of one "$KEY$ value$" field of a record; empty when the field is
// missing or malformed.
std::string strHoleWertAusString(std::string_view key, std::string_view record);

// "1.8.59" -> 1008059. A text whose digits do not fit a signed 64-bit integer,
// or that holds anything besides digits where a number is read, gives 0, so
// that a hostile version never counts as newer.
int64_t GetIntegerAppVersion(std::string_view version);

// The answer of one request. `ok` false: nothing arrived (no network, time-out,
// certificate refused, redirect refused, body too large); `error` says why.
struct FetchResult {
  bool ok = false;
  int status = 0;
  std::string body;
  std::string error;
};
using Fetcher = std::function<FetchResult(const std::string& url, int timeoutSeconds)>;

// The ten values one check leaves in the update window.
struct CheckState {
  std::string strInternalAppName;
  std::string strInternalAppVersion;
  std::string strInternalDownloadURL;
  std::string strInternalNewAppVersion;
  std::string strInternalNewReleaseNotes;
  std::string strInternalCompleteFile;
  std::string strInternalNewWebsiteForProgram;
  int64_t intinternalAppVersion = 0;
  std::string strinternalNewDownloadURL;
  bool boolWarDasEineGueltigeDatei = false;
  // Of the last request: its status code (0 when nothing arrived) and, when
  // it failed, the reason in words.
  int lastStatus = 0;
  std::string lastError;
};

// Fetches, decodes and reads the version file; true when a newer version of
// the program is published. Never throws for a failed request or a bad body.
bool GetVersionInformation(CheckState& s, const Fetcher& fetch,
                           const std::function<void(const std::string&)>& refused = {});

// The line end that "#+#" stands for and that ends release-note lines.
inline constexpr std::string_view kLineEnd = "\n";

// The version file's address: the setting "versionfileurl", or the built-in
// address on the publisher's server when the setting is blank.
inline constexpr std::string_view kDefaultVersionFileAddress =
    "https://www.tevralwav.example/resources/downloadversion.txt";
std::string VersionFileAddress();

// True when text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace wndwUpdateMe
