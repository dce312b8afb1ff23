#include "platform/input/input_script.h"

#include <fstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace mb {

using nlohmann::json;

static std::runtime_error script_error(const std::string& source, size_t index, const std::string& message) {
  return std::runtime_error(fmt::format("{}: step {}: {}", source, index, message));
}

InputScript InputScript::from_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path.string() + ": cannot open the input script");
  json steps;
  try {
    steps = json::parse(in);
  } catch (const json::parse_error& e) {
    throw std::runtime_error(path.string() + ": not valid JSON: " + e.what());
  }
  return from_json(steps, path.string());
}

InputScript InputScript::from_json(const json& steps, const std::string& sourceName) {
  if (!steps.is_array()) throw std::runtime_error(sourceName + ": an input script is a JSON array of steps");
  InputScript script;
  script.source_ = sourceName;
  for (size_t i = 0; i < steps.size(); ++i) script.steps_.push_back(parse_step(steps[i], i, sourceName));
  return script;
}

static double number(const json& j, const char* key, const std::string& source, size_t index) {
  if (!j[key].is_number()) throw script_error(source, index, fmt::format("\"{}\" must be a number", key));
  return j[key].get<double>();
}

InputScript::Step InputScript::parse_step(const json& j, size_t index, const std::string& source) {
  if (!j.is_object()) throw script_error(source, index, "a step is a JSON object");
  Step s{};
  s.index = index;
  int clocks = 0;
  for (auto [key, clock] : {std::pair{"frame", Clock::Frame}, {"time", Clock::Time}, {"unscaled", Clock::Unscaled}})
    if (j.contains(key)) {
      s.clock = clock;
      s.at = number(j, key, source, index);
      ++clocks;
    }
  if (clocks != 1) throw script_error(source, index, "give exactly one of \"frame\", \"time\" or \"unscaled\"");

  if (j.contains("pointer")) {
    std::string what = j["pointer"].is_string() ? j["pointer"].get<std::string>() : "";
    static const std::pair<const char*, Action> kinds[] = {
        {"down", Action::Down}, {"up", Action::Up}, {"move", Action::Move}, {"hold", Action::Hold}};
    auto it = std::find_if(std::begin(kinds), std::end(kinds), [&](auto& k) { return what == k.first; });
    if (it == std::end(kinds)) throw script_error(source, index, "\"pointer\" is one of down, up, move, hold");
    s.action = it->second;
    if (j.contains("object")) {
      if (!j["object"].is_string()) throw script_error(source, index, "\"object\" must be an object path");
      s.object = j["object"].get<std::string>();
    } else if (j.contains("at")) {
      const json& at = j["at"];
      if (!at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number())
        throw script_error(source, index, "\"at\" must be [x, y] in pixels from the bottom left");
      s.position = {at[0].get<float>(), at[1].get<float>()};
    } else if (s.action != Action::Up) {
      throw script_error(source, index, "a pointer step needs \"at\" or \"object\"");
    }
    if (s.action == Action::Hold) {
      if (j.contains("frames")) s.holdFrames = static_cast<int>(number(j, "frames", source, index));
      else if (j.contains("seconds")) s.holdSeconds = number(j, "seconds", source, index);
      else s.holdFrames = 1;
    }
  } else if (j.contains("axis")) {
    if (!j["axis"].is_string()) throw script_error(source, index, "\"axis\" must be an axis name");
    s.action = Action::Axis;
    s.axis = j["axis"].get<std::string>();
    s.value = static_cast<float>(number(j, "value", source, index));
  } else if (j.contains("button")) {
    if (!j["button"].is_string()) throw script_error(source, index, "\"button\" must be an object path");
    s.action = Action::Button;
    s.object = j["button"].get<std::string>();
  } else {
    throw script_error(source, index, "a step needs \"pointer\", \"axis\" or \"button\"");
  }
  return s;
}

bool InputScript::reached(const Scene& scene, Clock clock, double at) {
  switch (clock) {
    case Clock::Frame: return static_cast<double>(scene.frame()) >= at;
    case Clock::Time: return scene.time() + 1e-7 >= at;
    case Clock::Unscaled: return scene.unscaled_time() + 1e-7 >= at;
  }
  return false;
}

void InputScript::poll(Scene& scene, Input& input) {
  // Releases of earlier holds first, so a hold and a new press can share a frame.
  for (size_t i = 0; i < releases_.size();) {
    if (reached(scene, releases_[i].clock, releases_[i].at)) {
      input.release(releases_[i].position);
      releases_.erase(releases_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  while (next_ < steps_.size() && reached(scene, steps_[next_].clock, steps_[next_].at)) apply(scene, input, steps_[next_++]);
}

bool InputScript::resolve_position(Scene& scene, const Step& step, glm::vec2& out) {
  if (step.object.empty()) {
    out = step.position;
    return true;
  }
  GameObject* o = scene.find(step.object);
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
      input.release(at);
      break;
    case Action::Move:
      if (resolve_position(scene, step, at)) input.move(at);
      break;
    case Action::Hold:
      if (!resolve_position(scene, step, at)) break;
      input.press(at);
      if (step.holdFrames > 0) releases_.push_back({Clock::Frame, static_cast<double>(scene.frame() + step.holdFrames), at});
      else releases_.push_back({Clock::Unscaled, scene.unscaled_time() + step.holdSeconds, at});
      break;
    case Action::Axis: input.set_axis(step.axis, step.value); break;
    case Action::Button: {
      GameObject* o = scene.find(step.object);
      if (!o || !presser_ || !presser_(scene, *o))
        scene.log(fmt::format("{}: step {}: no button at \"{}\"", source_, step.index, step.object));
      break;
    }
  }
}

}  // namespace mb
