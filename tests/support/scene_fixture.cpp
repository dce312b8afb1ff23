/*
 * Drives a scene for tests and records what it does. The constructor connects the trace sink and
 * the scripted pointer before a document is loaded, so loading is recorded too. Pointer helpers
 * queue actions and then step frames, since a queued action takes effect only when a frame polls
 * it. The query helpers at the end filter the accumulated events, which are not cleared by a
 * second load.
 */
#include "tests/support/scene_fixture.h"

#include <atomic>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "platform/render/camera.h"

namespace mb::test {

namespace {
const std::string kSceneDir = std::string(MB_SOURCE_DIR) + "/tests/game/scenes/";
}  // namespace

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id separates test programs running side by side, and the counter separates
  // fixtures within one process.
  path_ = std::filesystem::temp_directory_path() /
          ("mixblast-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // A directory left by an earlier process with the same id would otherwise bring its old settings
  // into this test.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing a filesystem error out of the
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

static SceneOptions options_for(const TempDir& dir, uint64_t seed) {
  SceneOptions o;
  o.settingsDirectory = dir.path();
  o.seed = seed;
  return o;
}

// settingsDir must be declared before scene in the class, because its path is read while scene is
// being constructed.
SceneFixture::SceneFixture(uint64_t seed) : scene(options_for(settingsDir, seed)) {
  // The sink holds this, so the fixture must stay at one address while the scene can still emit
  // events.
  scene.trace().set_sink([this](const nlohmann::json& e) { events.push_back(e); });
  scene.set_input_source(&pointer);
}

void SceneFixture::load(const std::string& json) { load_document(nlohmann::json::parse(json), "test.json"); }

void SceneFixture::load_scene(std::string_view name) {
  scene.load_file(kSceneDir + std::string(name));
  firstFrameRun_ = false;
}

nlohmann::json SceneFixture::scene_document(std::string_view name) {
  std::ifstream in(kSceneDir + std::string(name));
  if (!in) throw std::runtime_error("no scene file " + std::string(name));
  return nlohmann::json::parse(in);
}

void SceneFixture::load_document(const nlohmann::json& document, std::string_view name) {
  scene.load_json(document, std::string(name));
  firstFrameRun_ = false;
}

void SceneFixture::run_frames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) {
    scene.step(dt);
    // Taken after the step, so it is the scene time at the end of the first frame since the last
    // load.
    if (!firstFrameRun_) firstFrameTime = scene.time();
    firstFrameRun_ = true;
  }
}

void SceneFixture::run_seconds(double seconds, double dt) {
  // Rounding matters because a quotient can fall just short: 0.3 / 0.1 gives 2.9999999999999996,
  // which a plain cast would cut to 2 frames.
  run_frames(static_cast<int>(std::llround(seconds / dt)), dt);
}

bool SceneFixture::run_until(const std::function<bool()>& done, double unscaledSeconds) {
  // The limit counts unscaled time, so a scene that slows or stops its game time still reaches it.
  // The condition is tested before the first frame and once more after the loop, so it must
  // tolerate repeated calls.
  const double giveUp = scene.unscaled_time() + unscaledSeconds;
  while (!done() && scene.unscaled_time() < giveUp) run_frames(1);
  return done();
}

void SceneFixture::run_pointer() {
  while (pointer.queued() > 0) run_frames(1);
}

void SceneFixture::tap(std::string_view path) { tap(object(path)); }

void SceneFixture::tap(const GameObject& o) {
  // The point is computed before the two frames run, so a target that moves meanwhile is tapped at
  // its old place. Actions already queued go first and use up those frames.
  pointer.tap_at(screen_point_of(o));
  run_frames(2);
}

void SceneFixture::press_frame() {
  pointer.press();
  run_frames(1);
}

void SceneFixture::release_frame() {
  pointer.release();
  run_frames(1);
}

void SceneFixture::hold(int frames) {
  // Nothing here queues a release. With 0 frames the press itself stays queued until a later
  // frame.
  pointer.press();
  run_frames(frames);
}

void SceneFixture::let_go() {
  pointer.release();
  run_frames(1);
}

GameObject& SceneFixture::object(std::string_view path) const {
  GameObject* o = scene.find(path);
  // Throwing with the path lets callers use the returned reference without a null check.
  if (!o) throw std::runtime_error("no object at " + std::string(path));
  return *o;
}

Component& SceneFixture::by_class(std::string_view path, std::string_view className) const {
  Component* c = object(path).get_by_class(className);
  if (!c) throw std::runtime_error("no " + std::string(className) + " on " + std::string(path));
  return *c;
}

void SceneFixture::enable(std::string_view path, std::string_view className) {
  by_class(path, className).set_enabled(true);
}

void SceneFixture::call(std::string_view path, std::string_view component, std::string_view operation) {
  scene.call_operation(by_class(path, component), operation);
}

// Roots already marked destroyed can still be in the list, so they are skipped.
std::vector<GameObject*> SceneFixture::roots_named(std::string_view name) const {
  std::vector<GameObject*> found;
  for (GameObject* root : scene.roots())
    if (!root->destroyed() && root->name() == name) found.push_back(root);
  return found;
}

glm::vec2 SceneFixture::screen_point_of(std::string_view path) const { return screen_point_of(object(path)); }

glm::vec2 SceneFixture::screen_point_of(const GameObject& o) const { return screen_point_of(o.position()); }

glm::vec2 SceneFixture::screen_point_of(glm::vec3 world) const {
  Camera* camera = Camera::main(const_cast<Scene&>(scene));
  if (!camera) throw std::runtime_error("the scene has no main camera");
  return glm::vec2(camera->world_to_screen(world));
}

bool SceneFixture::at(std::string_view path, std::string_view place) const {
  // Positions may differ by less than 0.0001 units, and the orientation has to match as well.
  return glm::length(object(path).position() - object(place).position()) < 1e-4f && faces(path, place);
}

bool SceneFixture::faces(std::string_view path, std::string_view place) const {
  // For unit quaternions the absolute dot product is the cosine of half the turn between them, so
  // q and -q match. The limit 0.999999 allows a turn of about 0.16 degrees.
  return std::abs(glm::dot(object(path).rotation(), object(place).rotation())) > 1.0f - 1e-6f;
}

std::vector<nlohmann::json> SceneFixture::events_of(const std::string& kind) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : events)
    if (e["event"] == kind) out.push_back(e);
  return out;
}

std::vector<nlohmann::json> SceneFixture::active_events(std::string_view objectPath, bool value) const {
  std::vector<nlohmann::json> out;
  // The event kind is tested first, so the keys after it are read only from events of that kind;
  // reading a missing key from const JSON is undefined.
  for (const auto& e : events)
    if (e["event"] == "active" && e["object"] == objectPath && e["value"] == value) out.push_back(e);
  return out;
}

std::vector<nlohmann::json> SceneFixture::call_events(std::string_view operation) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : events)
    if (e["event"] == "call" && e["operation"] == operation) out.push_back(e);
  return out;
}

std::vector<nlohmann::json> SceneFixture::tween_events(std::string_view objectPath, std::string_view kind,
                                                       std::string_view phase) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : events)
    if (e["event"] == "tween" && e["object"] == objectPath && e["kind"] == kind && e["phase"] == phase)
      out.push_back(e);
  return out;
}

std::vector<nlohmann::json> SceneFixture::enabled_events(std::string_view objectPath, std::string_view className,
                                                         bool value) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : events)
    if (e["event"] == "enabled" && e["object"] == objectPath && e["component"] == className && e["value"] == value)
      out.push_back(e);
  return out;
}

// The key is the caller's choice and may be absent from some events, so its presence is checked
// before it is read.
std::vector<double> SceneFixture::times_of(std::string_view kind, std::string_view key,
                                           std::string_view value) const {
  std::vector<double> out;
  for (const auto& e : events)
    if (e["event"] == kind && e.contains(std::string(key)) && e[std::string(key)] == value)
      out.push_back(e["time"].get<double>());
  return out;
}

std::vector<double> SceneFixture::times(const std::vector<nlohmann::json>& found) {
  std::vector<double> out;
  for (const auto& e : found) out.push_back(e["time"].get<double>());
  return out;
}

// Counts log events, not occurrences: a line containing the text twice adds one, and an empty text
// matches every log line.
int SceneFixture::log_count(std::string_view text) const {
  int n = 0;
  for (const auto& e : events)
    if (e["event"] == "log" && e["text"].get<std::string>().find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace mb::test
