#pragma once
// The windowed run: an SDL2 window with an OpenGL 3.3 core context, device
// input (mouse and touch, arrow keys and WASD), the scene stepped once per
// displayed frame and drawn by the GL renderer. Works under Xvfb with Mesa's
// software GL.
//
// Frame time: the wall clock between frames (vsync, or paced to the scene's
// target frame rate), or `frameSeconds` for every frame when that is set
// (frames are then not paced, unless `realTime` asks for fixed frames on a
// real-time schedule: a slow frame then delays the game rather than
// stretching a frame, so a scripted run matches a headless run of the same
// frame time). With a screenshot requested the run is
// deterministic too: every frame is `frameSeconds` or 1 / target frame rate
// long, and after the frame on which the unscaled game time reaches
// `screenshotAtSeconds` the window's image (overlays included) is written
// as a PNG and the run ends.
//
// The app's lifecycle: with device input and no screenshot (a person
// playing), the window losing focus, minimised or hidden and the app going
// to the background put the scene in the background (it pauses); coming
// back puts it in front again (PAUSED until a tap). In the browser the page
// reports these itself (web/pre.js calls mb_app_hidden).
//
// GL device: every GL object belongs to the renderer. SDL_RENDER_DEVICE_RESET,
// or a lost WebGL context coming back, replaces the renderer with a new one,
// which uploads everything again as it draws; the hooks must take the
// renderer from each WindowFrame, not keep it. While the context is lost
// nothing is drawn and `afterDraw` is not called; the game steps on.
//
// Quality: `quality` ("high", "low" or "auto", the default) sets the
// renderer's quality; "auto" starts at high and falls back to low for good
// when drawn frames come slower than 30 a second on average (a slow device);
// a screenshot run keeps its quality.
//
// In the browser the same frame runs from the page's animation frames:
// `run_windowed` returns once the loop is set up, so the scene and the hooks'
// captures must outlive it.

#include <functional>
#include <string>

#include <SDL.h>
#include <glm/glm.hpp>

namespace mb {

class GlRenderer;
class Scene;

// Handed to the hooks; valid for the duration of the call.
struct WindowFrame {
  Scene& scene;
  SDL_Window* window;
  SDL_GLContext context;
  GlRenderer& renderer;
  glm::ivec2 drawableSize;
  bool quit = false;  // a hook sets it to end the run after this frame
  // `beforeStep` sets it to leave this frame out (no step, nothing drawn):
  // the picture stays, and the next frame's time counts from the last one.
  bool hold = false;
};

struct WindowOptions {
  int width = 540;  // window size in screen points (portrait phone by default)
  int height = 960;
  bool resizable = true;
  std::string title = "Mix & Blast";
  bool vsync = true;  // false: paced to the scene's target frame rate
  std::string screenshotPath;  // non-empty: write a PNG and exit
  double screenshotAtSeconds = 1.0;
  double frameSeconds = 0;  // > 0: the fixed length of every frame
  bool realTime = false;    // with frameSeconds: fixed frames paced to real time
  bool deviceInput = true;  // false: keep the scene's own input source
  std::string quality = "auto";  // "high", "low" or "auto"
  bool draws = false;  // a screenshot's figures count each draw on its own (GlRenderer::set_per_draw)

  // After every frame; returning true ends the run (a script played out).
  std::function<bool(Scene&)> finished;

  // Once the GL context exists (set up overlays), and before it goes.
  std::function<void(WindowFrame&)> onStart;
  std::function<void(WindowFrame&)> onStop;
  // Every SDL event first; return true to keep it from the game.
  std::function<bool(const SDL_Event&)> onEvent;
  // Before the scene steps, with the frame's sizes set.
  std::function<void(WindowFrame&)> beforeStep;
  // After the scene has drawn, with the default framebuffer bound (UI, inspector).
  std::function<void(WindowFrame&)> afterDraw;
};

// Runs until the window is closed (or the screenshot is written). Returns 0
// on success; on failure prints the reason to stderr and returns 1.
int run_windowed(Scene& scene, const WindowOptions& options);

// Where a screenshot's frame figures go: F.png gives F.json beside it.
std::string frame_stats_path(const std::string& picturePath);

}  // namespace mb
