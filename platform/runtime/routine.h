#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine LevelCompleteDelay() {
//     co_await wait_seconds(5.0);   // game time: holds while the time scale is 0
//     uiLC->set_active(true);
//   }
//   start_routine(LevelCompleteDelay());
//
// A routine runs at once up to its first wait. The scene resumes it in the
// frame's timer phase once the wait is over; it is destroyed when it ends,
// when it is stopped, or when its component is removed. While its object is
// off it is held and resumes once the object is on again.

#include <coroutine>
#include <cstdint>

namespace mb {

class Scene;

struct WaitSeconds {
  double seconds;
};
struct NextFrame {};

inline WaitSeconds wait_seconds(double seconds) { return {seconds}; }
inline NextFrame next_frame() { return {}; }

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    Scene* scene = nullptr;
    double wakeTime = 0.0;      // game time at which a timed wait ends
    uint64_t wakeFrame = 0;     // frame at which a next-frame wait ends

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
      bool await_ready() const noexcept { return false; }
      void await_suspend(Handle) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitSeconds wait);
    Awaiter await_transform(NextFrame);

    // Routine frames come and go with gameplay events. They are recycled by
    // size through free lists of this thread, so starting a routine
    // allocates only when no frame of its size is free.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  // Hands the coroutine over to the scene.
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Identifies a started routine; stale once it has ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(Scene* scene, uint64_t id) : scene_(scene), id_(id) {}
  bool running() const;
  void stop();
  uint64_t id() const { return id_; }

 private:
  Scene* scene_ = nullptr;
  uint64_t id_ = 0;
};

}  // namespace mb
