// The real renderer under Xvfb: small scenes are drawn in a window and their
// screenshots checked pixel by pixel (background, a box where the camera puts
// it, lighting, fog on a far object, the frost pass), and a frame drawn after
// a GL device reset against the same frame without one; and a played window
// that loses its focus pauses until a click.
//
// The screenshots come from `mixblast play --screenshot` (MIXBLAST_BIN) when
// that works, else from this test binary re-run under xvfb-run with the
// driver below.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/render/camera.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/window_app.h"
#include "platform/ui/ui_draw.h"
#include "tests/support/scene_fixture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace mb {
namespace {

// Builds small scenes as JSON, renders them in a separate process and compares chosen pixels with
// expected colours. shoot() writes the scene files, collects those the external program could not
// draw into one list for the driver, and reads the PNGs back. pixel_of() loads the same JSON
// without a window and projects a world point through the scene's camera, which tells the checks
// where to sample. This works only while the shots and the projection use the same width and
// height, so both take them from these constants.
constexpr int kWidth = 270;
constexpr int kHeight = 480;
// shoot_with_driver() sets this for the child process and the driver test reads it. Entries end at
// ';' and the scene path ends at the first '=', so the scene path may contain neither character
// and the image path no ';'.
const char* kShotsVariable = "MB_RENDER_SHOTS";  // "scene.json=out.png;..."

// ------------------------------------------------------------------ scenes

nlohmann::json base_scene() {
  // The eye at z = 10 looks down -z. At 60 degrees the red box's front face, 9 units away, shows
  // about 46 pixels per unit, so the box reaches 46 pixels from the image centre. The far box's
  // front face is 46 units away and its middle lies about 72 pixels below the centre, clear of the
  // red box.
  return nlohmann::json::parse(R"({
    "assets": {
      "materials": {
        "Red": {"shader": "Unlit", "_Color": [1, 0, 0, 1]},
        "Green": {"shader": "Unlit", "_Color": [0, 1, 0, 1]},
        "White": {"shader": "Standard", "_Color": [1, 1, 1, 1], "_Glossiness": 0}
      },
      "renderSettings": {"ambientLight": [0.1, 0.1, 0.1, 1]}
    },
    "objects": [
      {"name": "Eye", "tag": "MainCamera", "position": [0, 0, 10],
       "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.1, 0.2, 0.3, 1]}]},
      {"name": "Sun", "rotation": [0, 0, 0], "components": [{"type": "Light", "intensity": 1, "color": [1, 1, 1, 1]}]},
      {"name": "Red", "scale": 2, "components": [{"type": "MeshFilter", "mesh": "Cube"},
                                                 {"type": "MeshRenderer", "materials": ["Red"]}]},
      {"name": "Lit", "position": [-2.5, 3, 0], "components": [{"type": "MeshFilter", "mesh": "Cube"},
                                                               {"type": "MeshRenderer", "materials": ["White"]}]},
      {"name": "Far", "position": [0, -8, -40], "scale": 8,
       "components": [{"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "materials": ["Green"]}]}
    ]
  })");
}

nlohmann::json fog_scene() {
  nlohmann::json scene = base_scene();
  // Replaces the whole renderSettings object, so the base scene's ambientLight is gone too. The
  // fog checks sample only unlit boxes and the background.
  scene["assets"]["renderSettings"] = {{"fog", true}, {"fogColor", {0.9, 0.9, 0.9, 1}}, {"fogDensity", 0.05}};
  return scene;
}

// Frost over half the way: a sharp edge leaves the centre clear and frosts the rim.
nlohmann::json frost_scene() {
  nlohmann::json scene = base_scene();
  scene["assets"]["textures"] = {{"Ice", {{"type", "solid"}, {"color", {0.8, 0.9, 1.0, 1}}}}};
  // The test expects the plain ice colour at the rim and untouched red in the centre, so
  // see-through and distortion are set to 0.
  scene["assets"]["materials"]["Frost"] = {{"shader", "FrostOverlay"}, {"_BlendTex", "Ice"}, {"_BumpMap", "Bump"},
                                           {"_BlendAmount", 0.5},       {"_EdgeSharpness", 10}, {"_SeeThroughness", 0},
                                           {"_Distortion", 0}};
  // Index 0 has to stay the camera object "Eye", since the image pass is added to its components.
  scene["objects"][0]["components"].push_back({{"type", "ImagePass"}, {"material", "Frost"}});
  return scene;
}

// A box floats over a white floor under a sun from straight above; a red
// card turned 30 degrees hangs above it against the black sky.
nlohmann::json shadow_scene() {
  // The sun points straight down, so the box's shadow falls on the floor around the origin. The
  // eye sees that spot beneath the box: its line of sight is at y = 5 * 0.75 / 8, about 0.47,
  // where it passes the front face, whose lower edge is at 1.25.
  return nlohmann::json::parse(R"({
    "assets": {
      "materials": {
        "Floor": {"shader": "Standard", "_Color": [1, 1, 1, 1], "_Glossiness": 0},
        "Red": {"shader": "Unlit", "_Color": [1, 0, 0, 1]}
      },
      "renderSettings": {"ambientLight": [0.3, 0.3, 0.3, 1]}
    },
    "objects": [
      {"name": "Eye", "tag": "MainCamera", "position": [0, 5, 8], "rotation": [-32, 0, 0],
       "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0, 0, 0, 1]}]},
      {"name": "Sun", "rotation": [-90, 0, 0], "components": [{"type": "Light", "intensity": 1}]},
      {"name": "Floor", "scale": [2, 1, 2], "components": [{"type": "MeshFilter", "mesh": "Plane"},
                                                            {"type": "MeshRenderer", "materials": ["Floor"]}]},
      {"name": "Box", "position": [0, 2, 0], "scale": 1.5,
       "components": [{"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "materials": ["Floor"]}]},
      {"name": "Card", "position": [1.2, 3.9, 0], "rotation": [-8, 0, 30], "scale": 1.2,
       "components": [{"type": "MeshFilter", "mesh": "Quad"}, {"type": "MeshRenderer", "materials": ["Red"]}]}
    ]
  })");
}

// The shadow scene under frost, with a UI text and a picture: every kind of
// GPU object the renderer holds (programs, meshes, textures, targets, the
// shadow map, the font atlas) shows in its picture.
nlohmann::json everything_scene() {
  nlohmann::json scene = shadow_scene();
  scene["assets"]["textures"] = {{"Ice", {{"type", "solid"}, {"color", {0.8, 0.9, 1.0, 1}}}},
                                 {"Check", {{"type", "checker"}, {"size", 64}, {"cells", 4}}}};
  scene["assets"]["materials"]["Frost"] = {{"shader", "FrostOverlay"}, {"_BlendTex", "Ice"}, {"_BumpMap", "Bump"},
                                           {"_BlendAmount", 0.4},       {"_EdgeSharpness", 10}, {"_SeeThroughness", 0},
                                           {"_Distortion", 0}};
  scene["objects"][0]["components"].push_back({{"type", "ImagePass"}, {"material", "Frost"}});
  scene["objects"].push_back(nlohmann::json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Label", "components": [{"type": "RectTransform", "anchoredPosition": [0, 300], "size": [520, 160]},
                                       {"type": "Text", "text": "RESET", "size": 120, "color": [1, 1, 0, 1]}]},
      {"name": "Picture", "components": [{"type": "RectTransform", "anchoredPosition": [0, -300], "size": [200, 200]},
                                         {"type": "Image", "picture": "Check"}]}]})"));
  return scene;
}

// ------------------------------------------------------------------ driver

// "@lifecycle" after the output file's name: no shot, a played window (device
// input) that loses its focus at frame 10, gets it back at frame 20 and is
// clicked at frame 30; the run's "pause" and "resume" events go to the file.
void run_lifecycle(test::SceneFixture& fx, const std::string& outPath) {
  WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.resizable = false;
  options.frameSeconds = 1.0 / 60.0;
  int frame = 0;
  options.beforeStep = [&frame](WindowFrame& w) {
    SDL_Event e{};
    if (frame == 10 || frame == 20) {
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = SDL_GetWindowID(w.window);
      e.window.event = frame == 10 ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
      SDL_PushEvent(&e);
    }
    if (frame == 30 || frame == 31) {
      e.type = frame == 30 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = SDL_GetWindowID(w.window);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = e.button.y = 20;
      SDL_PushEvent(&e);
    }
    ++frame;
  };
  options.finished = [&frame](Scene&) { return frame >= 40; };
  ASSERT_EQ(run_windowed(fx.scene, options), 0);
  std::ofstream out(outPath);
  for (const nlohmann::json& e : fx.events)
    if (e["event"] == "pause" || e["event"] == "resume") out << e.dump() << "\n";
}

// With "@reset" after the picture's name, SDL_RENDER_DEVICE_RESET arrives
// between the two frames drawn for the shot: the first uploads everything,
// the second is drawn by the rebuilt renderer.
void push_reset_before_last_frame(WindowOptions& options) {
  options.beforeStep = [at = options.screenshotAtSeconds, pushed = false](WindowFrame& frame) mutable {
    const double frameSeconds = 1.0 / 60.0;
    if (pushed || frame.scene.unscaled_time() + 2.0 * frameSeconds < at - 1e-9) return;
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    pushed = true;
  };
}

// Not a test by itself: RenderScreenshotTest runs it under xvfb-run.
TEST(RenderScreenshotDriver, DISABLED_WriteShots) {
  const char* shots = std::getenv(kShotsVariable);
  ASSERT_NE(shots, nullptr) << kShotsVariable << " is not set";
  std::stringstream list(shots);
  std::string pair;
  while (std::getline(list, pair, ';')) {
    size_t eq = pair.find('=');
    ASSERT_NE(eq, std::string::npos) << pair;
    test::SceneFixture fx;
    fx.scene.load_file(pair.substr(0, eq));
    if (pair.ends_with("@lifecycle")) {
      run_lifecycle(fx, pair.substr(eq + 1, pair.size() - eq - 1 - 10));
      continue;
    }
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.resizable = false;
    options.screenshotPath = pair.substr(eq + 1);
    options.screenshotAtSeconds = 0.5;
    if (options.screenshotPath.ends_with("@reset")) {
      options.screenshotPath.resize(options.screenshotPath.size() - 6);
      push_reset_before_last_frame(options);
    }
    options.afterDraw = [](WindowFrame& frame) { draw_ui(frame.scene, frame.renderer, frame.drawableSize); };
    ASSERT_EQ(run_windowed(fx.scene, options), 0) << pair;
  }
}

// ------------------------------------------------------------------ checks

struct Image {
  // Both stay 0 when the file can't be opened. at() needs a non-empty image, so the tests assert
  // the size before they sample.
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first

  // At a pixel with the origin at the bottom left, in 0..1.
  glm::vec3 at(glm::vec2 p) const {
    int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
    // Turns bottom-left coordinates into a row counted from the top: in a 480 pixel image y = 477
    // is row 2. Clamping keeps a point projected outside the image within the buffer, where it
    // reads the nearest edge pixel.
    int y = std::clamp(height - 1 - static_cast<int>(p.y), 0, height - 1);
    const uint8_t* c = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return glm::vec3(c[0], c[1], c[2]) / 255.0f;
  }
};

Image read_png(const std::filesystem::path& path) {
  Image image;
  int channels = 0;
  // The final 4 makes stb_image deliver RGBA whatever the file holds, which the four bytes per
  // pixel in at() depend on. `channels` only receives the file's own count.
  unsigned char* data = stbi_load(path.string().c_str(), &image.width, &image.height, &channels, 4);
  if (data) {
    image.rgba.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(data);
  }
  // A failed read isn't reported here; it shows up as a size mismatch in the test.
  return image;
}

bool file_exists(const std::filesystem::path& p) {
  std::error_code ec;
  // The overload with an error code returns false instead of throwing, for example on a PATH
  // directory that can't be read.
  return std::filesystem::exists(p, ec);
}

// xvfb-run on the PATH, or empty.
std::string find_xvfb_run() {
  const char* path = std::getenv("PATH");
  // getenv() returns null when PATH is unset, and a stringstream can't be built from that.
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && file_exists(std::filesystem::path(dir) / "xvfb-run")) return dir + "/xvfb-run";
  return "";
}

// The string goes through the shell, which the redirections and the leading variable assignment
// need. Paths are wrapped in single quotes by the callers, so they must not contain one. 0 means
// success.
int run(const std::string& command) { return std::system(command.c_str()); }

class RenderScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = find_xvfb_run();
    // A skip in SetUp() also keeps the test body from running, so shoot() can count on xvfb_ being
    // set.
    if (xvfb_.empty()) GTEST_SKIP() << "xvfb-run is not installed: no screenshot test of the GL renderer";
  }

  // Writes the scenes, takes their screenshots, returns the images by name.
  std::map<std::string, Image> shoot(const std::map<std::string, nlohmann::json>& scenes) {
    std::string driverList;
    for (const auto& [name, json] : scenes) {
      // The temporary stream is destroyed at the end of this statement, which flushes and closes
      // the file before another process opens it.
      std::ofstream(dir_.path() / (name + ".json")) << json.dump(2);
      if (shoot_with_mixblast(name)) continue;
      if (!driverList.empty()) driverList += ';';
      driverList += pair(name);
    }
    // One driver process draws all the scenes left over, instead of one process for each.
    if (!driverList.empty()) shoot_with_driver(driverList);
    std::map<std::string, Image> images;
    for (const auto& [name, json] : scenes) images[name] = read_png(dir_.path() / (name + ".png"));
    return images;
  }

  // The scene drawn as usual and drawn again after a device reset.
  std::pair<Image, Image> shoot_with_reset(const nlohmann::json& scene) {
    std::ofstream(dir_.path() / "steady.json") << scene.dump(2);
    std::ofstream(dir_.path() / "reset.json") << scene.dump(2);
    shoot_with_driver(pair("steady") + ";" + pair("reset") + "@reset");
    return {read_png(dir_.path() / "steady.png"), read_png(dir_.path() / "reset.png")};
  }

  std::string driver_log() const {
    std::ifstream in(dir_.path() / "driver.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::string pair(const std::string& name) const {
    return (dir_.path() / (name + ".json")).string() + "=" + (dir_.path() / (name + ".png")).string();
  }

  bool shoot_with_mixblast(const std::string& name, const std::string& options = "") {
    const char* bin = std::getenv("MIXBLAST_BIN");
    if (!bin || !file_exists(bin)) return false;
    std::string command = xvfb_ + " -a -s '-screen 0 1024x1024x24' '" + bin + "' play " + options + " --scene '" +
                          (dir_.path() / (name + ".json")).string() + "' --width " + std::to_string(kWidth) +
                          " --height " + std::to_string(kHeight) + " --screenshot '" +
                          (dir_.path() / (name + ".png")).string() + "' --at 0.5 > '" +
                          (dir_.path() / (name + ".mixblast.log")).string() + "' 2>&1";
    return run(command) == 0 && file_exists(dir_.path() / (name + ".png"));
  }

  void shoot_with_driver(const std::string& list) {
    // Resolved here because in the child process /proc/self would name the shell or xvfb-run
    // instead of this test binary.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::filesystem::path log = dir_.path() / "driver.log";
    // The driver is a disabled test, so the child needs the flag that runs those. The filter
    // limits it to that one test; without it the child would run the screenshot tests again and
    // start further children.
    std::string command = std::string(kShotsVariable) + "='" + list + "' " + xvfb_ +
                          " -a -s '-screen 0 1024x1024x24' '" + self +
                          "' --gtest_also_run_disabled_tests --gtest_filter=RenderScreenshotDriver.DISABLED_WriteShots > '" +
                          log.string() + "' 2>&1";
    int status = run(command);
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // ASSERT leaves only this function. shoot() carries on, and images that were not written come
    // back with size 0.
    ASSERT_EQ(status, 0) << "the screenshot driver failed:\n" << text;
  }

  // Where the main camera of `scene` draws a world point, at the shot's size.
  glm::vec2 pixel_of(const nlohmann::json& scene, glm::vec3 world) {
    test::SceneFixture fx;
    fx.scene.load_json(scene, "shot.json");
    // The projection depends on the aspect ratio, so the size has to be set before the point is
    // projected.
    fx.scene.input().set_screen_size({kWidth, kHeight});
    return glm::vec2(Camera::main(fx.scene)->world_to_screen(world));
  }

  test::TempDir dir_;
  std::string xvfb_;
};

void expect_colour(const Image& image, glm::vec2 pixel, glm::vec3 expected, float tolerance, const char* what) {
  glm::vec3 got = image.at(pixel);
  // The tolerance is a straight-line distance in RGB with channels from 0 to 1: 0.02 is about 5
  // steps of 255 in a single channel.
  EXPECT_LT(glm::distance(got, expected), tolerance)
      << what << " at (" << pixel.x << ", " << pixel.y << "): got (" << got.r << ", " << got.g << ", " << got.b
      << "), expected (" << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

TEST_F(RenderScreenshotTest, BoxFogAndFrostShowInTheImage) {
  auto images = shoot({{"plain", base_scene()}, {"fog", fog_scene()}, {"frost", frost_scene()}});
  for (const auto& [name, image] : images) {
    ASSERT_EQ(image.width, kWidth) << name;
    ASSERT_EQ(image.height, kHeight) << name;
  }
  const Image& plain = images["plain"];
  const Image& fog = images["fog"];
  const Image& frost = images["frost"];
  const glm::vec3 background(0.1f, 0.2f, 0.3f), red(1, 0, 0), green(0, 1, 0), fogColour(0.9f), ice(0.8f, 0.9f, 1.0f);
  glm::vec2 centre = pixel_of(base_scene(), {0, 0, 0});
  // Cubes are one unit wide before scaling, so scale 8 puts the front face 4 units ahead of the
  // centre.
  glm::vec2 far = pixel_of(base_scene(), {0, -8, -40 + 4});  // the far box's front face
  glm::vec2 lit = pixel_of(base_scene(), {-2.5f, 3, 0.5f});
  glm::vec2 corner(3, kHeight - 3);

  expect_colour(plain, corner, background, 0.02f, "background");
  expect_colour(plain, centre, red, 0.02f, "red box where the camera puts it");
  // 70 pixels up is past the box's upper edge, which is about 46 pixels above the centre.
  expect_colour(plain, centre + glm::vec2(0, 70), background, 0.02f, "above the box");
  expect_colour(plain, far, green, 0.02f, "far box without fog");
  glm::vec3 litColour = plain.at(lit);
  EXPECT_GT(litColour.r, 0.8f) << "the light faces the lit box's front";

  expect_colour(fog, far, fogColour, 0.03f, "far box in thick fog");
  EXPECT_GT(fog.at(centre).r, 0.9f) << "the near box stays mostly red";
  // The red material has no green of its own, so any green here comes from the fog colour.
  EXPECT_GT(fog.at(centre).g, 0.05f) << "but fog tints it";
  expect_colour(fog, corner, background, 0.02f, "the background is not fogged");

  expect_colour(frost, centre, red, 0.02f, "the clear centre of half frost");
  expect_colour(frost, corner, ice, 0.03f, "the frosted rim");
}

TEST_F(RenderScreenshotTest, SunCastsAShadowAndEdgesAreSmoothed) {
  nlohmann::json scene = shadow_scene();
  Image image = shoot({{"shadow", scene}})["shadow"];
  ASSERT_EQ(image.width, kWidth);
  glm::vec3 under = image.at(pixel_of(scene, {0, 0, 0})), beside = image.at(pixel_of(scene, {4, 0, 0}));
  // The shadowed floor still gets the ambient light, so it is compared with the lit floor rather
  // than with black.
  EXPECT_LT(under.r, beside.r * 0.8f) << "the floor under the box is darker than beside it: " << under.r << " vs "
                                      << beside.r;
  // Along a row across the card's slanted edge, multisampling leaves pixels
  // between the red of the card and the black behind it.
  glm::vec2 centre = pixel_of(scene, {1.2f, 3.9f, 0});
  int between = 0;
  // Covers about 41 rows, each scanned rightwards from the card's middle so that it crosses the
  // right-hand edge. Asking for 20 in-between pixels means roughly one in every second row.
  for (float y = centre.y - 20; y <= centre.y + 20; y += 1)
    for (float x = centre.x; x < kWidth; x += 1) {
      float r = image.at({x, y}).r;
      // Leaves out the card's full red near 1 and the black near 0, so only blended pixels count.
      if (r > 0.15f && r < 0.85f) ++between;
    }
  EXPECT_GE(between, 20) << "no anti-aliased pixels along the card's edge";
}

// The red box says it covers the far green one from the camera's place: the
// green box is left out while the camera stands there, drawn when it has
// moved away (a marker elsewhere).
TEST_F(RenderScreenshotTest, ACoverHidesItsSetOnlyFromItsCameraPlace) {
  nlohmann::json covered = base_scene();
  covered["objects"].push_back({{"name", "Elsewhere"}, {"position", {0, 0, 30}}});
  covered["objects"][2]["components"][1]["covers"] = {"/Far"};
  covered["objects"][2]["components"][1]["coversFrom"] = "/Eye";
  nlohmann::json moved = covered;
  moved["objects"][2]["components"][1]["coversFrom"] = "/Elsewhere";
  auto images = shoot({{"covered", covered}, {"moved", moved}});
  const glm::vec2 far = pixel_of(base_scene(), {0, -8, -40 + 4});
  expect_colour(images["covered"], far, glm::vec3(0.1f, 0.2f, 0.3f), 0.02f, "the covered box is left out");
  expect_colour(images["moved"], far, glm::vec3(0, 1, 0), 0.02f, "the cover holds only from its camera place");
  expect_colour(images["covered"], pixel_of(base_scene(), {0, 0, 0}), glm::vec3(1, 0, 0), 0.02f, "the cover itself");
}

// --draws: the figures beside the picture name every draw of the shadow and
// main passes with its own fragments, largest first, which add up to the pass.
TEST_F(RenderScreenshotTest, TheFiguresCountEveryDrawOnItsOwn) {
  std::ofstream(dir_.path() / "draws.json") << shadow_scene().dump();
  if (!shoot_with_mixblast("draws", "--draws")) GTEST_SKIP() << "needs MIXBLAST_BIN";
  std::ifstream in(dir_.path() / "draws.json");  // the figures beside draws.png, written over the scene
  const nlohmann::json figures = nlohmann::json::parse(in);
  ASSERT_TRUE(figures["pipeline_statistics"].get<bool>()) << "the GL counts no fragments here";
  const double pixels = double(kWidth) * kHeight;
  double mainSum = 0, largest = 1e9;
  std::set<std::string> mainDraws;
  for (const nlohmann::json& d : figures["draws"]) {
    EXPECT_LE(d["fragments_per_pixel"].get<double>(), largest) << "largest first";
    largest = d["fragments_per_pixel"].get<double>();
    if (d["pass"] != "main") continue;
    mainSum += largest;
    mainDraws.insert(d["what"].get<std::string>());
  }
  EXPECT_EQ(mainDraws, (std::set<std::string>{"/Floor | Plane | Floor", "/Box | Cube | Floor", "/Card | Quad | Red"}));
  EXPECT_NEAR(mainSum, double(figures["passes"]["main"]["fragments"].get<uint64_t>()) / pixels, 0.01);
}

TEST_F(RenderScreenshotTest, AWindowOutOfFocusPausesUntilAClickBackInFront) {
  std::ofstream(dir_.path() / "played.json") << base_scene().dump();
  const std::filesystem::path out = dir_.path() / "played.events";
  shoot_with_driver((dir_.path() / "played.json").string() + "=" + out.string() + "@lifecycle");
  std::ifstream in(out);
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(events.size(), 2u) << driver_log();
  EXPECT_EQ(events[0]["event"], "pause");
  EXPECT_EQ(events[0]["reason"], "background");
  EXPECT_EQ(events[1]["event"], "resume");
  EXPECT_GT(events[1]["frame"].get<int>(), 30) << "the click back in front goes on, not the focus";
  EXPECT_EQ(events[1]["time"], events[0]["time"]) << "game time held";
}

TEST_F(RenderScreenshotTest, AfterADeviceResetEveryGpuObjectIsBuiltAgain) {
  auto [steady, reset] = shoot_with_reset(everything_scene());
  ASSERT_EQ(steady.width, kWidth);
  ASSERT_EQ(reset.width, kWidth);
  EXPECT_NE(driver_log().find("render: the GL device was reset"), std::string::npos) << driver_log();
  int differing = 0;
  float worst = 0.0f;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      float d = glm::distance(steady.at({x, y}), reset.at({x, y}));
      worst = std::max(worst, d);
      differing += d > 0.02f;
    }
  EXPECT_EQ(differing, 0) << "pixels that differ after the reset; worst difference " << worst;
  int yellow = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      glm::vec3 c = reset.at({x, y});
      yellow += c.r > 0.8f && c.g > 0.8f && c.b < 0.3f;
    }
  EXPECT_GT(yellow, 200) << "the yellow text is drawn (the font atlas matters)";
}

}  // namespace
}  // namespace mb
