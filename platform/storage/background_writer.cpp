#include "platform/storage/background_writer.h"

#include <system_error>
#include <utility>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace mb {
namespace {

// A batch thread gets its fair share of the CPU but does not preempt the
// one that woke it: a frame handing over a write keeps its core.
void yield_to_waker() {
#if defined(__linux__)
  sched_param param{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
#endif
}

}  // namespace

BackgroundWriter::BackgroundWriter() {
  try {
    thread_ = std::thread([this] {
      yield_to_waker();
      run();
    });
  } catch (const std::system_error&) {
    // No threads here (a build without them): `submit` writes at once.
  }
}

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
    if (!thread_.joinable()) {
      if (std::string failure = job(); !failure.empty()) failures_.push_back(std::move(failure));
      return;
    }
    pending_ = std::move(job);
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
