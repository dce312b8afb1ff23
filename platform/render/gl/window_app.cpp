#include "platform/render/gl/window_app.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/render/gl/gl_api.h"

#include "platform/input/sdl_input.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/gl_window.h"
#include "platform/render/png_file.h"
#include "platform/render/quality_fallback.h"
#include "platform/render/render_system.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"

namespace mb {

namespace {

bool save_screenshot(const std::string& path, glm::ivec2 size, std::string& error) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window has no transparency
  return write_png_bottom_up(path, size.x, size.y, pixels.data(), error);
}

// The draws counted one by one, most fragments first (empty unless --draws).
std::string draws_json(std::vector<GlDrawCount> draws, double pixels) {
  std::sort(draws.begin(), draws.end(), [](const GlDrawCount& a, const GlDrawCount& b) {
    return a.fragments != b.fragments ? a.fragments > b.fragments : a.what < b.what;
  });
  nlohmann::json list = nlohmann::json::array();
  for (const GlDrawCount& d : draws)
    list.push_back({{"pass", d.pass == GlPass::Shadow ? "shadow" : d.pass == GlPass::Main ? "main" : "post"},
                    {"what", d.what},
                    {"instances", d.instances},
                    {"fragments_per_pixel", std::round(double(d.fragments) / pixels * 1e4) / 1e4},
                    {"primitives", d.primitives}});
  return list.dump();
}

// F.png gets F.json beside it: the figures of the frame in the picture
// (triangles and vertices of every pass, the shadow map's included;
// fragments are fragment shader invocations, per pixel of the output).
bool save_frame_stats(const std::string& picturePath, const RenderStats& stats, const GpuCounts& gpu,
                      const std::vector<GlDrawCount>& draws, glm::ivec2 size, std::string& error) {
  const std::string path = frame_stats_path(picturePath);
  std::ofstream out(path);
  const double pixels = std::max(1.0, double(size.x) * double(size.y));
  const GlPassCounts &shadow = gpu.pass(GlPass::Shadow), &main = gpu.pass(GlPass::Main), &post = gpu.pass(GlPass::Post);
  out << fmt::format(
      "{{\"draw_calls\": {}, \"triangles\": {}, \"frame_ms\": {:.3f}, \"vertices\": {}, \"primitives\": {}, "
      "\"fragments_per_pixel\": {:.3f}, \"gpu_memory_bytes\": {}, \"upload_bytes\": {}, \"buffer_stores\": {}, "
      "\"pipeline_statistics\": {}, \"gpu_ms\": {:.3f}, \"width\": {}, \"height\": {}, "
      "\"passes\": {{\"shadow\": {{\"vertices\": {}, \"primitives\": {}, \"fragments\": {}}}, "
      "\"main\": {{\"vertices\": {}, \"primitives\": {}, \"fragments\": {}}}, "
      "\"post\": {{\"vertices\": {}, \"primitives\": {}, \"fragments\": {}}}}}, \"draws\": {}}}\n",
      stats.drawCalls, stats.triangles, stats.frameMs, gpu.vertices(), gpu.primitives(), double(main.fragments) / pixels,
      gpu.gpuMemoryBytes, gpu.uploadBytes, gpu.bufferStores, gpu.pipelineStatistics, gpu.gpuMs, size.x, size.y,
      shadow.vertices, shadow.primitives, shadow.fragments, main.vertices, main.primitives, main.fragments,
      post.vertices, post.primitives, post.fragments, draws_json(draws, pixels));
  if (out) return true;
  error = "cannot write " + path;
  return false;
}

// The app's comings and goings: +1 it went to the background (the window
// hidden, minimised or out of focus), -1 it is back in front, 0 neither. The
// browser's page reports these itself as they happen (web/pre.js), since a
// hidden page runs no frames to pump SDL's queue.
int lifecycle_change(const SDL_Event& event) {
#ifdef __EMSCRIPTEN__
  return 0;
#else
  switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: return 1;
    case SDL_APP_DIDENTERFOREGROUND: return -1;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: return 1;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: return -1;
        default: return 0;
      }
    default: return 0;
  }
#endif
}

#ifndef __EMSCRIPTEN__
constexpr Uint32 kBackgroundFrameMs = 50;  // a frame in the background idles this long
#endif

void pace(std::chrono::steady_clock::time_point frameStart, int framesPerSecond) {
  if (framesPerSecond <= 0) return;
  auto due = frameStart + std::chrono::duration<double>(1.0 / framesPerSecond);
  std::this_thread::sleep_until(due);
}

// Fixed frames on a real-time schedule: frame k is due k frame times after the
// first. Behind schedule (slow drawing) the schedule restarts from now, so the
// game slows down instead of rushing to catch up. The desktop sleeps until
// the frame is due; the browser cannot sleep, so an animation frame that comes
// early is passed over (false).
class FixedPacer {
 public:
  explicit FixedPacer(double frameSeconds) : frame_(frameSeconds) {}
  bool wait() {
    auto now = std::chrono::steady_clock::now();
    if (now > due_ + frame_) due_ = now;
#ifdef __EMSCRIPTEN__
    if (now < due_) return false;
#else
    std::this_thread::sleep_until(due_);
#endif
    due_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame_);
    return true;
  }

 private:
  std::chrono::duration<double> frame_;
  std::chrono::steady_clock::time_point due_ = std::chrono::steady_clock::now();
};

// One windowed run: the window, renderer and device input, and the loop's
// body as `frame()`, so the desktop loops over it and the browser calls it
// from its animation frames, in the same order.
class WindowRun {
 public:
  WindowRun(Scene& scene, const WindowOptions& options) : scene_(scene), options_(options) {}

  // Opens the window and starts the hooks; false (after printing why) on failure.
  bool start() {
    std::string error;
    if (!window_.open(options_.title, {options_.width, options_.height}, options_.resizable, error)) {
      std::cerr << "mixblast: " << error << "\n";
      return false;
    }
    fixedSeconds_ = options_.frameSeconds > 0 || screenshot();
    vsync_ = options_.vsync && !fixedSeconds_ && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    try {
      renderer_ = std::make_unique<GlRenderer>();
      renderer_->set_counting(screenshot());
      renderer_->set_per_draw(options_.draws);
      renderer_->set_quality(options_.quality == "low" ? RenderQuality::Low : RenderQuality::High);
    } catch (const std::exception& e) {
      std::cerr << "mixblast: " << e.what() << "\n";
      return false;
    }
    if (options_.deviceInput) {
      input_ = std::make_unique<SdlInput>(window_.window());
      scene_.set_input_source(input_.get());
    }
    frame_ = std::make_unique<WindowFrame>(
        WindowFrame{scene_, window_.window(), window_.context(), *renderer_, window_.drawable_size()});
    if (options_.onStart) options_.onStart(*frame_);
    last_ = std::chrono::steady_clock::now();
    return true;
  }

  // One frame: events, step and draw, screenshot, swap. False when the run is over.
  bool frame() {
    if (!pump_events()) return false;
    if (rebuildRenderer_ && !rebuild_renderer()) return false;
    if (fixedSeconds_ && options_.realTime && !screenshot() && !pacer_.wait()) return true;
    auto frameStart = std::chrono::steady_clock::now();
    double seconds = fixedSeconds_ ? fixed_frame_seconds() : std::chrono::duration<double>(frameStart - last_).count();
    last_ = frameStart;
    WindowFrame& frame = *frame_;
    frame.drawableSize = window_.drawable_size();
    renderer_->set_output_size(frame.drawableSize);
    scene_.input().set_screen_size(glm::vec2(frame.drawableSize));
    // A screenshot run steps the frames before the shot without drawing them
    // (the same game work as a headless run); it draws the last two, so the
    // figures of the kept one are those of a warm frame. The overlays are
    // left out with the rest: GL work of frames that are never shown piles
    // up in the driver. Nothing is drawn while the context is lost.
    const bool draw = !contextLost_ &&
                      (!screenshot() || scene_.unscaled_time() + 2.0 * seconds >= options_.screenshotAtSeconds - 1e-9);
    scene_.system<RenderSystem>().set_backend(draw ? renderer_.get() : nullptr);
    if (options_.beforeStep) options_.beforeStep(frame);
    if (frame.hold) {
      frame.hold = false;
      return true;
    }
    auto stepStart = std::chrono::steady_clock::now();
    scene_.step(seconds);
    // Asked for again: a reload at the end of the step replaced the scene's systems.
    scene_.system<RenderSystem>().set_frame_ms(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stepStart).count());
    if (draw && options_.afterDraw) options_.afterDraw(frame);
    if (screenshot() && scene_.unscaled_time() >= options_.screenshotAtSeconds - 1e-9) {
      std::string error;
      const GpuCounts& gpu = renderer_->counts();  // ends the frame's count, draws included
      if (!save_screenshot(options_.screenshotPath, frame.drawableSize, error) ||
          !save_frame_stats(options_.screenshotPath, scene_.system<RenderSystem>().stats(), gpu, renderer_->draws(),
                            frame.drawableSize, error)) {
        std::cerr << "mixblast: " << error << "\n";
        status_ = 1;
      }
      return false;
    }
    if (draw) SDL_GL_SwapWindow(window_.window());
    if (draw && options_.quality == "auto" && !screenshot()) watch_speed(frameStart);
    if (!vsync_ && !fixedSeconds_) pace(frameStart, scene_.target_frame_rate());
#ifndef __EMSCRIPTEN__
    if (scene_.in_background()) SDL_Delay(kBackgroundFrameMs);
#endif
    if (options_.finished && options_.finished(scene_)) return false;
    if (scene_.quit_requested() && !left_) return leave();
    return !frame.quit;
  }

  // A person playing pauses with the app; a scripted run or a screenshot
  // pauses only where its script says so.
  bool follows_lifecycle() const { return options_.deviceInput && !screenshot(); }
  void set_in_background(bool background) {
    if (background && input_) input_->let_go();
    scene_.set_in_background(background);
  }
  // Lost: nothing is drawn (the game goes on); back: every GL object is built again.
  void set_context_lost(bool lost) {
    contextLost_ = lost;
    if (!lost) rebuildRenderer_ = true;
  }
#ifdef __EMSCRIPTEN__
  static inline WindowRun* browserRun_ = nullptr;  // the page's one run, for its lifecycle events
#endif

  // Stops the hooks and lets go of the scene; returns the run's status.
  int stop() {
    if (frame_ && options_.onStop) options_.onStop(*frame_);
    if (auto* system = scene_.find_system<RenderSystem>()) system->set_backend(nullptr);
    if (input_) scene_.set_input_source(nullptr);
    renderer_.reset();  // before the context goes
    return status_;
  }

 private:
  bool screenshot() const { return !options_.screenshotPath.empty(); }

  // The player chose to leave: a window closes; a page cannot close itself,
  // so it goes back to where the player came from and stays paused.
  bool leave() {
    left_ = true;
#ifdef __EMSCRIPTEN__
    EM_ASM(if (Module['mbLeave']) Module['mbLeave'](); else history.back(););
    return true;
#else
    return false;
#endif
  }
  bool left_ = false;

  // Pumps SDL events; false when the window was closed.
  bool pump_events() {
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) open = false;
      // The system may end a backgrounded app without another word.
      if (event.type == SDL_APP_WILLENTERBACKGROUND) scene_.settings().flush();
      if (event.type == SDL_RENDER_DEVICE_RESET) rebuildRenderer_ = true;
      if (int change = lifecycle_change(event); change != 0 && follows_lifecycle()) set_in_background(change > 0);
      if (options_.onEvent && options_.onEvent(event)) continue;
      if (input_) input_->handle_event(event);
    }
    return open;
  }

  // Every GL object belongs to the renderer: after a device reset or a lost
  // context a new renderer builds its programs, targets and shadow map, and
  // uploads every mesh and texture (the UI's font atlas too) again from the
  // CPU side as it draws them. The old one goes first, because a new context
  // may hand out its names again.
  bool rebuild_renderer() {
    rebuildRenderer_ = false;
    const RenderQuality quality = renderer_ ? renderer_->quality() : RenderQuality::High;
    renderer_.reset();
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    try {
      renderer_ = std::make_unique<GlRenderer>();
      renderer_->set_counting(screenshot());
      renderer_->set_per_draw(options_.draws);
      renderer_->set_quality(quality);  // a fallback to low stays
    } catch (const std::exception& e) {
      std::cerr << "mixblast: the GL context came back but " << e.what() << "\n";
      status_ = 1;
      return false;
    }
    frame_ = std::make_unique<WindowFrame>(
        WindowFrame{scene_, window_.window(), window_.context(), *renderer_, window_.drawable_size()});
    scene_.log("render: the GL device was reset; every GPU object is built again");
    return true;
  }

  // Measures the time from one drawn frame's start to the next.
  void watch_speed(std::chrono::steady_clock::time_point frameStart) {
    if (lastDrawn_ != std::chrono::steady_clock::time_point{} &&
        fallback_.note_frame(std::chrono::duration<double, std::milli>(frameStart - lastDrawn_).count())) {
      renderer_->set_quality(RenderQuality::Low);
      std::cout << "render: frames come slower than 30 a second; drawing at low quality" << std::endl;
    }
    lastDrawn_ = frameStart;
  }
  double fixed_frame_seconds() const {
    if (options_.frameSeconds > 0) return options_.frameSeconds;
    return 1.0 / std::max(scene_.target_frame_rate() > 0 ? scene_.target_frame_rate() : 60, 1);
  }

  Scene& scene_;
  WindowOptions options_;
  GlWindow window_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<SdlInput> input_;
  std::unique_ptr<WindowFrame> frame_;
  bool contextLost_ = false;      // nothing can be drawn until it is back
  bool rebuildRenderer_ = false;  // build every GL object again before the next frame
  bool fixedSeconds_ = false;
  bool vsync_ = false;
  int status_ = 0;
  std::chrono::steady_clock::time_point last_;
  std::chrono::steady_clock::time_point lastDrawn_{};
  QualityFallback fallback_;
  FixedPacer pacer_{options_.frameSeconds};
};

#ifdef __EMSCRIPTEN__
// The page's canvas tells of a lost WebGL context (kept restorable by
// answering true, which prevents the default) and of its return.
EM_BOOL context_event(int eventType, const void*, void* run) {
  static_cast<WindowRun*>(run)->set_context_lost(eventType == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST);
  return EM_TRUE;
}

// The browser's animation frame drives the loop; a failure inside a frame
// ends the run with its message, as the desktop's report does.
void browser_frame(void* arg) {
  auto* run = static_cast<WindowRun*>(arg);
  bool going = false;
  try {
    going = run->frame();
  } catch (const std::exception& e) {
    std::cerr << "mixblast: " << e.what() << "\n";
  }
  if (going) return;
  emscripten_cancel_main_loop();
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_TRUE, nullptr);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_TRUE, nullptr);
  WindowRun::browserRun_ = nullptr;
  run->stop();
  delete run;
}
#endif

}  // namespace

std::string frame_stats_path(const std::string& picturePath) {
  return std::filesystem::path(picturePath).replace_extension(".json").string();
}

int run_windowed(Scene& scene, const WindowOptions& options) {
  auto run = std::make_unique<WindowRun>(scene, options);
  if (!run->start()) return 1;
#ifdef __EMSCRIPTEN__
  emscripten_set_webglcontextlost_callback("#canvas", run.get(), EM_TRUE, context_event);
  emscripten_set_webglcontextrestored_callback("#canvas", run.get(), EM_TRUE, context_event);
  WindowRun::browserRun_ = run.get();
  emscripten_set_main_loop_arg(browser_frame, run.release(), 0, false);
  return 0;
#else
  while (run->frame()) {
  }
  return run->stop();
#endif
}

}  // namespace mb

#ifdef __EMSCRIPTEN__
// The page hidden, left or out of focus (1), or back in front (0): called by
// the page's own listeners (web/pre.js) the moment it happens.
extern "C" EMSCRIPTEN_KEEPALIVE void mb_app_hidden(int hidden) {
  mb::WindowRun* run = mb::WindowRun::browserRun_;
  if (run && run->follows_lifecycle()) run->set_in_background(hidden != 0);
}
#endif
