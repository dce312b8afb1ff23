/*
 * Parses a JSON array of timed steps and plays them into the input and the scene. from_json
 * gathers the problems of all steps and throws them together, so a script exists only if every
 * step parsed. Each poll() first lets go of the holds that are due, then applies, in list order,
 * the steps whose moment has come. Object paths are looked up when a step runs, not when it is
 * parsed, and a failed lookup is logged while the script goes on.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "platform/storage/json_file.h"

namespace mb {

using nlohmann::json;

namespace {

// Moments and hold lengths beyond these are typing mistakes, not scripts.
constexpr double kMaxFrame = 1e8;
// Also bounds the pixel coordinates of "at", in either direction.
constexpr double kMaxSeconds = 1e6;

const char* const kClockKeys[] = {"frame", "time", "unscaled"};
const char* const kActionKeys[] = {"pointer", "axis", "button", "app", "key"};
const char* const kKnownAxes[] = {"Horizontal", "Vertical"};

// One step's problems, each line naming the file and the step.
class StepProblems {
 public:
  // Keeps references, so it must not outlive the source name or the list it writes to.
  StepProblems(const std::string& source, size_t index, std::vector<std::string>& out)
      : source_(source), index_(index), out_(out) {}
  void add(const std::string& message) { out_.push_back(fmt::format("{}: step {}: {}", source_, index_, message)); }

 private:
  const std::string& source_;
  size_t index_;
  std::vector<std::string>& out_;
};

// A finite number in [0, maximum], whole when `whole`; nullopt after a problem.
std::optional<double> moment(const json& j, const char* key, double maximum, bool whole, StepProblems& problems) {
  // The key must be present, as j is const; callers test contains() first.
  const json& v = j[key];
  if (!v.is_number()) {
    problems.add(fmt::format("\"{}\" must be a number, got {}", key, json_excerpt(v)));
    return std::nullopt;
  }
  double d = v.get<double>();
  // With whole set, 2.5 is refused for "frame", while "time" accepts it.
  if (!std::isfinite(d) || d < 0.0 || d > maximum || (whole && d != std::floor(d))) {
    problems.add(fmt::format("\"{}\" must be {} from 0 to {:g}, got {}", key, whole ? "a whole number" : "a number",
                             maximum, json_excerpt(v)));
    return std::nullopt;
  }
  return d;
}

}  // namespace

InputScript InputScript::from_file(const std::filesystem::path& path) {
  json steps;
  try {
    steps = read_json_document(path, "input script");
  } catch (const JsonFileError& e) {
    // Rethrown as the type from_json throws, so the caller handles an unreadable file and a faulty
    // step alike.
    throw std::runtime_error(e.what());
  }
  return from_json(steps, path.string());
}

InputScript InputScript::from_json(const json& steps, const std::string& sourceName) {
  if (!steps.is_array()) throw std::runtime_error(sourceName + ": an input script is a JSON array of steps");
  InputScript script;
  script.source_ = sourceName;
  std::vector<std::string> problems;
  for (size_t i = 0; i < steps.size(); ++i) {
    size_t before = problems.size();
    Step step = parse_step(steps[i], i, sourceName, problems);
    // parse_step returns a Step even for bad input, so an unchanged problem count is what shows
    // that this one is good.
    if (problems.size() == before) script.steps_.push_back(std::move(step));
  }
  if (!problems.empty()) throw std::runtime_error(fmt::format("{}", fmt::join(problems, "\n")));
  script.releases_.reserve(script.steps_.size());  // at most one pending per step: none grows it in play
  return script;
}

// Problems go to out, and the returned step is usable only if none were added. Parsing goes on
// after most faults to report as many as possible, and returns early where the remaining checks
// would have nothing firm to work on.
InputScript::Step InputScript::parse_step(const json& j, size_t index, const std::string& source,
                                          std::vector<std::string>& out) {
  StepProblems problems(source, index, out);
  Step s{};
  s.index = index;
  if (!j.is_object()) {
    problems.add("a step is a JSON object");
    return s;
  }
  static const char* const kKnown[] = {"frame", "time",  "unscaled", "pointer", "at",    "object",
                                       "frames", "seconds", "axis", "value", "button", "app", "key"};
  for (const auto& item : j.items()) {
    const std::string& key = item.key();
    // Without this check a misspelt "secnds" on a hold would go unnoticed, and the hold would last
    // the default single frame.
    if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return key == k; }) == std::end(kKnown))
      problems.add(fmt::format("unknown key {}", json_excerpt(key)));
  }

  int clocks = 0;
  for (auto [key, clock] : {std::pair{"frame", Clock::Frame}, {"time", Clock::Time}, {"unscaled", Clock::Unscaled}})
    if (j.contains(key)) {
      s.clock = clock;
      // The 0 is only a filler after a reported problem; such a step is never kept. If several
      // clocks are given the last one wins here, but the count below rejects the step.
      s.at = moment(j, key, clock == Clock::Frame ? kMaxFrame : kMaxSeconds, clock == Clock::Frame, problems).value_or(0);
      ++clocks;
    }
  if (clocks != 1) problems.add("give exactly one of \"frame\", \"time\" or \"unscaled\"");

  int actions = 0;
  for (const char* key : kActionKeys) actions += j.contains(key) ? 1 : 0;
  // The branches below look for one action key after another and would silently ignore a second
  // one.
  if (actions != 1) {
    problems.add("give exactly one action: \"pointer\", \"axis\", \"button\", \"app\" or \"key\"");
    return s;
  }
  // Catches keys that are valid in a script but mean nothing for this action, which the
  // unknown-key check lets through.
  auto only_for = [&](std::initializer_list<const char*> keys, const char* action) {
    for (const char* k : keys)
      if (j.contains(k)) problems.add(fmt::format("\"{}\" does not belong to {}", k, action));
  };

  if (j.contains("pointer")) {
    // A value that is not a string becomes "", which matches no kind and so gets the same message
    // as a wrong word.
    std::string what = j["pointer"].is_string() ? j["pointer"].get<std::string>() : "";
    static const std::pair<const char*, Action> kinds[] = {
        {"down", Action::Down}, {"up", Action::Up}, {"move", Action::Move}, {"hold", Action::Hold}};
    auto it = std::find_if(std::begin(kinds), std::end(kinds), [&](auto& k) { return what == k.first; });
    if (it == std::end(kinds)) {
      problems.add("\"pointer\" is one of down, up, move, hold");
      return s;
    }
    s.action = it->second;
    only_for({"value"}, "a pointer step");
    if (j.contains("object") && j.contains("at")) problems.add("give \"at\" or \"object\", not both");
    if (j.contains("object")) {
      if (!j["object"].is_string()) problems.add("\"object\" must be an object path");
      else s.object = j["object"].get<std::string>();
    } else if (j.contains("at")) {
      const json& at = j["at"];
      // The order matters: shape and type are settled before get<double>() is called on the two
      // elements.
      if (!at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number() ||
          !std::isfinite(at[0].get<double>()) || !std::isfinite(at[1].get<double>()) ||
          std::fabs(at[0].get<double>()) > kMaxSeconds || std::fabs(at[1].get<double>()) > kMaxSeconds)
        problems.add("\"at\" must be [x, y] in pixels from the bottom left, got " + json_excerpt(at));
      else s.position = {at[0].get<float>(), at[1].get<float>()};
    } else if (s.action != Action::Up) {
      // An up step may leave both out: apply() takes an empty object with a zero position as the
      // pointer's current place.
      problems.add("a pointer step needs \"at\" or \"object\"");
    }
    if (s.action != Action::Hold) {
      only_for({"frames", "seconds"}, "a step that does not hold");
    } else if (j.contains("frames") && j.contains("seconds")) {
      problems.add("give \"frames\" or \"seconds\", not both");
    } else if (j.contains("frames")) {
      // Falling back to 1 rather than 0 avoids a second message when moment() has already reported
      // one. A real 0 is refused because apply() takes a positive holdFrames as the sign that the
      // hold is counted in frames.
      s.holdFrames = static_cast<int>(moment(j, "frames", kMaxFrame, true, problems).value_or(1));
      if (s.holdFrames == 0) problems.add("\"frames\" must be at least 1");
    } else if (j.contains("seconds")) {
      // holdFrames is not set here, which sends apply() to the unscaled clock. Zero seconds is
      // allowed.
      s.holdSeconds = moment(j, "seconds", kMaxSeconds, false, problems).value_or(0);
    } else {
      s.holdFrames = 1;
    }
  } else if (j.contains("axis")) {
    s.action = Action::Axis;
    only_for({"at", "object", "frames", "seconds"}, "an axis step");
    std::string name = j["axis"].is_string() ? j["axis"].get<std::string>() : "";
    if (std::find_if(std::begin(kKnownAxes), std::end(kKnownAxes), [&](const char* a) { return name == a; }) ==
        std::end(kKnownAxes))
      problems.add(fmt::format("\"axis\" is \"Horizontal\" or \"Vertical\", got {}", json_excerpt(j["axis"])));
    s.axis = name;
    // Finite numbers outside -1 to 1 are clamped, not refused: 3 becomes 1.
    if (!j.contains("value") || !j["value"].is_number() || !std::isfinite(j["value"].get<double>()))
      problems.add("an axis step needs a \"value\" number");
    else s.value = static_cast<float>(std::clamp(j["value"].get<double>(), -1.0, 1.0));
  } else if (j.contains("app")) {
    only_for({"at", "object", "frames", "seconds", "value"}, "an app step");
    std::string what = j["app"].is_string() ? j["app"].get<std::string>() : "";
    if (what == "background") s.action = Action::Background;
    else if (what == "foreground") s.action = Action::Foreground;
    else problems.add(fmt::format("\"app\" is \"background\" or \"foreground\", got {}", json_excerpt(j["app"])));
  } else if (j.contains("key")) {
    only_for({"at", "object", "frames", "seconds", "value"}, "a key step");
    s.action = Action::Back;
    if (!j["key"].is_string() || j["key"].get<std::string>() != "Back")
      problems.add(fmt::format("\"key\" is \"Back\", got {}", json_excerpt(j["key"])));
  } else {
    // Exactly one action key is present and the others are ruled out, so this must be "button".
    // Its path travels in s.object, as a pointer step's does.
    s.action = Action::Button;
    only_for({"at", "object", "frames", "seconds", "value"}, "a button step");
    if (!j["button"].is_string()) problems.add("\"button\" must be an object path");
    else s.object = j["button"].get<std::string>();
  }
  return s;
}

// Tests for at or past the moment, so a step that fell between two polls still runs at the next
// one.
bool InputScript::reached(const Scene& scene, Clock clock, double at) {
  switch (clock) {
    case Clock::Frame: return static_cast<double>(scene.frame()) >= at;
    // The small slack absorbs rounding in summed frame times: ten additions of 0.1 in doubles give
    // just under 1, and a step at 1.0 should not slip a frame for that.
    case Clock::Time: return scene.time() + 1e-7 >= at;
    case Clock::Unscaled: return scene.unscaled_time() + 1e-7 >= at;
  }
  return false;
}

// Steps are not sorted, and each waits for the one before it: a step for frame 5 listed after one
// for frame 10 runs at frame 10.
void InputScript::poll(Scene& scene, Input& input) {
  // Releases of earlier holds first, so a hold and a new press can share a frame.
  for (size_t i = 0; i < releases_.size();) {
    if (reached(scene, releases_[i].clock, releases_[i].at)) {
      input.release(releases_[i].position);
      // i stays put, because the next release has moved into this slot.
      releases_.erase(releases_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  while (next_ < steps_.size() && reached(scene, steps_[next_].clock, steps_[next_].at)) apply(scene, input, steps_[next_++]);
}

// On failure out keeps its value, which the up step in apply() relies on.
bool InputScript::resolve_position(Scene& scene, const Step& step, glm::vec2& out) {
  if (step.object.empty()) {
    out = step.position;
    return true;
  }
  GameObject* o = scene.find(step.object);
  // A missing object, an unset locator and a locator that finds no position all end in the same
  // logged skip.
  std::optional<glm::vec2> p = o && locator_ ? locator_(scene, *o) : std::nullopt;
  if (!p) {
    scene.log(fmt::format("{}: step {}: object \"{}\" is not on screen; step skipped", source_, step.index, step.object));
    return false;
  }
  out = *p;
  return true;
}

void InputScript::apply(Scene& scene, Input& input, const Step& step) {
  glm::vec2 at = input.pointer_position();
  switch (step.action) {
    case Action::Down:
      if (resolve_position(scene, step, at)) input.press(at);
      break;
    case Action::Up:
      if (step.object.empty() && step.position == glm::vec2(0.0f)) at = input.pointer_position();
      else resolve_position(scene, step, at);
      // Runs even if the object was not found: at then still holds the pointer's position, so the
      // pointer does not stay pressed.
      input.release(at);
      break;
    case Action::Move:
      if (resolve_position(scene, step, at)) input.move(at);
      break;
    case Action::Hold:
      if (!resolve_position(scene, step, at)) break;
      input.press(at);
      // A 3-frame hold begun at frame 120 is released by the first poll at frame 123 or later. The
      // release uses the position of the press, even if the object has moved since.
      if (step.holdFrames > 0) releases_.push_back({Clock::Frame, static_cast<double>(scene.frame() + step.holdFrames), at});
      else releases_.push_back({Clock::Unscaled, scene.unscaled_time() + step.holdSeconds, at});
      break;
    case Action::Axis: input.set_axis(step.axis, step.value); break;
    case Action::Background: scene.set_in_background(true); break;
    case Action::Foreground: scene.set_in_background(false); break;
    case Action::Back: input.press_back(); break;
    case Action::Button: {
      GameObject* o = scene.find(step.object);
      // The order of the tests means the presser is called only when it is set and the object
      // exists; its false result is logged like a missing object.
      if (!o || !presser_ || !presser_(scene, *o))
        scene.log(fmt::format("{}: step {}: no button at \"{}\"", source_, step.index, step.object));
      break;
    }
  }
}

}  // namespace mb
