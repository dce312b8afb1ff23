#include "platform/render/gl/window_app.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include <epoxy/gl.h>

#include "platform/input/sdl_input.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/gl_window.h"
#include "platform/render/png_file.h"
#include "platform/render/render_system.h"
#include "platform/runtime/scene.h"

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

// Pumps SDL events; false when the window was closed.
bool pump_events(const WindowOptions& options, SdlInput* input) {
  SDL_Event event;
  bool open = true;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) open = false;
    if (options.onEvent && options.onEvent(event)) continue;
    if (input) input->handle_event(event);
  }
  return open;
}

void pace(std::chrono::steady_clock::time_point frameStart, int framesPerSecond) {
  if (framesPerSecond <= 0) return;
  auto due = frameStart + std::chrono::duration<double>(1.0 / framesPerSecond);
  std::this_thread::sleep_until(due);
}

}  // namespace

int run_windowed(Scene& scene, const WindowOptions& options) {
  GlWindow window;
  std::string error;
  if (!window.open(options.title, {options.width, options.height}, options.resizable, error)) {
    std::cerr << "mixblast: " << error << "\n";
    return 1;
  }
  const bool screenshot = !options.screenshotPath.empty();
  bool vsync = options.vsync && !screenshot && SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync) SDL_GL_SetSwapInterval(0);

  std::unique_ptr<GlRenderer> renderer;
  try {
    renderer = std::make_unique<GlRenderer>();
  } catch (const std::exception& e) {
    std::cerr << "mixblast: " << e.what() << "\n";
    return 1;
  }
  std::unique_ptr<SdlInput> input;
  if (options.deviceInput) {
    input = std::make_unique<SdlInput>(window.window());
    scene.set_input_source(input.get());
  }
  WindowFrame frame{scene, window.window(), window.context(), *renderer, window.drawable_size()};
  if (options.onStart) options.onStart(frame);

  int status = 0;
  auto last = std::chrono::steady_clock::now();
  while (pump_events(options, input.get())) {
    auto frameStart = std::chrono::steady_clock::now();
    double fixedSeconds = 1.0 / std::max(scene.target_frame_rate() > 0 ? scene.target_frame_rate() : 60, 1);
    double seconds = screenshot ? fixedSeconds : std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    frame.drawableSize = window.drawable_size();
    renderer->set_output_size(frame.drawableSize);
    scene.input().set_screen_size(glm::vec2(frame.drawableSize));
    scene.system<RenderSystem>().set_backend(renderer.get());
    scene.step(seconds);
    if (options.afterDraw) options.afterDraw(frame);
    if (screenshot && scene.unscaled_time() >= options.screenshotAtSeconds - 1e-9) {
      if (!save_screenshot(options.screenshotPath, frame.drawableSize, error)) {
        std::cerr << "mixblast: " << error << "\n";
        status = 1;
      }
      break;
    }
    SDL_GL_SwapWindow(window.window());
    if (!vsync && !screenshot) pace(frameStart, scene.target_frame_rate());
  }

  if (options.onStop) options.onStop(frame);
  if (auto* system = scene.find_system<RenderSystem>()) system->set_backend(nullptr);
  if (input) scene.set_input_source(nullptr);
  renderer.reset();  // before the context goes
  return status;
}

}  // namespace mb
