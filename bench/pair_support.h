#pragma once
// Shared pieces of the paired benchmarks: a private temporary folder, a
// timer that runs two (or more) contenders on the same input in alternating
// order, and a label that states a ratio against its target.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace benchpair {

// A folder of our own under the system's temporary folder, removed with
// everything in it when the program ends: no fixed names in a shared place.
inline const std::filesystem::path& privateDir() {
  struct Dir {
    std::filesystem::path path;
    Dir() {
      std::string tmpl = (std::filesystem::temp_directory_path() / "tevral-bench-XXXXXX").string();
      if (!mkdtemp(tmpl.data())) std::abort();
      path = tmpl;
    }
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static Dir d;
  return d.path;
}

// Writes bytes to a new file at path; false when any of it did not reach it.
inline bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && whole;
}

inline double seconds(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs every contender rounds times, the order reversed every other round, and
// returns each one's best time. prepare runs before every contender, untimed.
inline std::vector<double> alternate(int rounds, const std::vector<std::function<void()>>& contenders,
                                     const std::function<void()>& prepare = {}) {
  std::vector<double> best(contenders.size(), 1e300);
  for (int r = 0; r < rounds; ++r)
    for (size_t k = 0; k < contenders.size(); ++k) {
      const size_t i = r % 2 ? contenders.size() - 1 - k : k;
      if (prepare) prepare();
      best[i] = std::min(best[i], seconds(contenders[i]));
    }
  return best;
}

// Runs f in a child process held to one core (its threads included) and
// returns the child's time for f, or a negative number when it failed.
inline double onOneCore(const std::function<void()>& f) {
  int fd[2];
  if (pipe(fd) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    cpu_set_t set;
    CPU_ZERO(&set);
    int cpu = sched_getcpu();
    CPU_SET(cpu < 0 ? 0 : cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
    const double t = seconds(f);
    const bool ok = write(fd[1], &t, sizeof t) == ssize_t(sizeof t);
    _exit(ok ? 0 : 1);
  }
  close(fd[1]);
  double t = -1;
  if (pid < 0 || read(fd[0], &t, sizeof t) != ssize_t(sizeof t)) t = -1;
  close(fd[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return t;
}

// "name 1.23x (target <= 1.50x: pass)"; target 0 means none is set.
inline std::string ratioText(const char* name, double ratio, double target, bool atMost = true) {
  char buf[160];
  if (target <= 0)
    std::snprintf(buf, sizeof buf, "%s %.2fx (no target)", name, ratio);
  else
    std::snprintf(buf, sizeof buf, "%s %.2fx (target %s %.2fx: %s)", name, ratio, atMost ? "<=" : ">=", target,
                  (atMost ? ratio <= target : ratio >= target) ? "pass" : "FAIL");
  return buf;
}

// The floor of a pass over a block: every byte touched once.
inline void touchEveryByte(const std::vector<uint8_t>& d) {
  uint64_t acc = 0;
  const size_t n = d.size() / 8;
  for (size_t i = 0; i < n; ++i) {
    uint64_t w;
    std::memcpy(&w, d.data() + i * 8, 8);
    acc ^= w;
  }
  benchmark::DoNotOptimize(acc);
}

}  // namespace benchpair
