#pragma once
// Qt's offscreen platform takes its screens from a file named in the platform
// argument; it must be in place before the first application object, so a
// test binary sets it up from a static initializer of its own.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace tevral::test {

// Gives the offscreen platform the screens of the JSON array; false on any
// other platform, or where the file cannot be written.
inline bool useOffscreenScreens(std::string_view tag, std::string_view screens) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform) != "offscreen") return false;
  const auto file = std::filesystem::temp_directory_path() /
                    ("tevral-" + std::string(tag) + "-" + std::to_string(::getpid()) + ".json");
  std::ofstream out(file);
  out << R"({"screens": )" << screens << "}";
  out.close();
  if (!out) return false;
  ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file.string()).c_str(), 1);
  // The file is read when the application object is made; it goes at exit.
  static const std::filesystem::path keep = file;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove(keep, ignored);
  });
  return true;
}

}  // namespace tevral::test
