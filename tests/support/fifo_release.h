#pragma once
// Calls code that must not wait on a FIFO. Opening a FIFO for reading waits
// until some program opens it for writing, so code that does so would hang
// the test for ever. A helper thread waits for the call to return; when it
// has not after `patience`, it opens the FIFO for writing and closes it again
// (repeatedly, until the call returns), which ends a blocked open and lets
// the read see the end of the file, so that the test fails instead of hanging.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tevral::test {

// True when call returned without the helper having to open a FIFO.
inline bool returnsWithoutAWriter(const std::vector<std::string>& fifos, const std::function<void()>& call,
                                  std::chrono::milliseconds patience = std::chrono::seconds(10)) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::atomic<bool> helped{false};
  std::thread helper([&] {
    std::unique_lock lock(m);
    if (cv.wait_for(lock, patience, [&] { return done; })) return;
    while (!done) {
      lock.unlock();
      for (const std::string& f : fifos) {
        const int fd = ::open(f.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          helped = true;
          ::close(fd);
        }
      }
      lock.lock();
      cv.wait_for(lock, std::chrono::milliseconds(10), [&] { return done; });
    }
  });
  call();
  {
    std::lock_guard lock(m);
    done = true;
  }
  cv.notify_all();
  helper.join();
  return !helped;
}

// For code that may wait in a way no writer ends (a lock file that is
// retried for ever): runs call in a child process and true when it returned
// within `patience` and call's result was true; a child that does not return
// in time is killed, so the test fails instead of hanging.
inline bool finishesInAChild(const std::function<bool()>& call,
                             std::chrono::milliseconds patience = std::chrono::seconds(20)) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) ::_exit(call() ? 0 : 1);
  const auto until = std::chrono::steady_clock::now() + patience;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tevral::test
