#pragma once
// A settings store held in memory, so a test sets what the program reads
// without a settings file.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/settings.h"

namespace tevral::test {

struct MemoryStore : SettingsStore {
  std::map<std::string, std::string, std::less<>> values;
  std::optional<std::string> get(std::string_view key) const override {
    auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  void set(std::string_view key, std::string_view value) override { values[std::string(key)] = value; }
};

}  // namespace tevral::test
