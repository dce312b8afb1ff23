#include "platform/storage/background_writer.h"

#include <system_error>
#include <utility>

namespace mb {

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();  // runs what is still waiting first
}

void BackgroundWriter::submit(Job job) {
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(job);
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error&) {
        // No threads here (a build without them): write at once instead.
        Job now = std::exchange(pending_, nullptr);
        if (std::string failure = now(); !failure.empty()) failures_.push_back(std::move(failure));
        return;
      }
    }
  }
  wake_.notify_all();
}

std::vector<std::string> BackgroundWriter::finish() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !pending_ && !running_; });
  return std::exchange(failures_, {});
}

void BackgroundWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stopping_; });
    if (!pending_) return;  // stopping with nothing left to write
    Job job = std::exchange(pending_, nullptr);
    running_ = true;
    lock.unlock();
    std::string failure = job();
    lock.lock();
    running_ = false;
    if (!failure.empty()) failures_.push_back(std::move(failure));
    idle_.notify_all();
  }
}

}  // namespace mb
