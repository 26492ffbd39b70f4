// The main window's tests, and those of the windows opened over it, run on
// one 1600 x 1000 screen: larger than the main window's designed maximum of
// 1468 x 914, so that growing past it can be tested, and the size on which
// a window docked or opened near its edge must stay reachable. Qt's
// offscreen platform takes its screens from a file named in the platform
// argument; it must be in place before the first application object.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const bool kLargeScreen = [] {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform) != "offscreen") return false;
  const auto file = std::filesystem::temp_directory_path() /
                    ("tevral-large-screen-" + std::to_string(::getpid()) + ".json");
  std::ofstream out(file);
  out << R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
      << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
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
}();

}  // namespace
