#pragma once
// Runs file writes on a thread of its own, so that the caller (a frame)
// never waits for the disk. One write runs at a time; a write handed over
// while another is still waiting to start replaces it, so a burst of writes
// of the same file coalesces to the newest. `finish` waits until everything
// handed over has run; the destructor finishes too.
// The thread starts with the writer (not inside the frame that first
// writes) and never preempts the thread that wakes it: on a single core a
// write runs once the frame that handed it over has finished.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mb {

class BackgroundWriter {
 public:
  // A write: returns "" on success, else one line describing the failure.
  using Job = std::function<std::string()>;

  BackgroundWriter();
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  void submit(Job job);
  // Waits until no write is waiting or running; returns the failures since
  // the last call, oldest first.
  std::vector<std::string> finish();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  Job pending_;
  bool running_ = false;
  bool stopping_ = false;
  std::vector<std::string> failures_;
  std::thread thread_;  // none when the platform has no threads: writes run at once
};

}  // namespace mb
