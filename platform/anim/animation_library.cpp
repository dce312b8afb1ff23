/*
 * Turns the "animations" asset section into clips and controllers kept by name, and checks
 * controller names in component fields against them. A loader registered at program start hands
 * the section to `load`, which reads clips first so that controllers can be checked against them.
 * The nested readers report problems to the shared LoadContext and return whether their part was
 * good. A clip with a bad part is left out as a whole, while reading goes on with the next one.
 */
#include "platform/anim/animation_library.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/runtime/field_codec.h"
#include "platform/runtime/registry.h"
#include "platform/storage/json_file.h"

namespace mb {

using nlohmann::json;

namespace {

// A value that is not a string becomes an empty name, matches nothing and leaves `out` unchanged.
bool read_property(const json& j, AnimatedProperty& out) {
  std::string name = j.is_string() ? j.get<std::string>() : "";
  if (name == "position") out = AnimatedProperty::Position;
  else if (name == "rotation") out = AnimatedProperty::Rotation;
  else if (name == "scale") out = AnimatedProperty::Scale;
  else if (name == "blendShape") out = AnimatedProperty::BlendShape;
  else return false;
  return true;
}

// A NaN time would break the ordering that the sorts below and the key search in sampling rely on.
bool is_finite_number(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// j[key] as a T, or `fallback` when absent; a value of the wrong kind is
// reported and clears `ok`.
template <class T>
T field_or(const json& j, const char* key, T fallback, const std::string& where, LoadContext& ctx, bool& ok) {
  // Only an absent key gives the fallback silently; an explicit null is still converted, and fails
  // for a string, number or bool. Conversion between number kinds is allowed: 2.7 read as an int
  // becomes 2.
  if (!j.is_object() || !j.contains(key)) return fallback;
  try {
    return j.at(key).get<T>();
  } catch (const json::exception&) {
    ok = ctx.error(where + ": \"" + key + "\" has the wrong kind of value: " + json_excerpt(j.at(key)));
    return fallback;
  }
}

// [time, x, y, z] or, for blend shapes, [time, weight].
bool read_key(const json& j, AnimatedProperty property, AnimationKey& out) {
  size_t want = property == AnimatedProperty::BlendShape ? 2 : 4;
  if (!j.is_array() || j.size() != want) return false;
  for (const json& v : j)
    if (!is_finite_number(v)) return false;
  out.timeSeconds = j[0].get<double>();
  // The time takes slot 0, so values shift down by one: [1, 0, 0, 45] becomes time 1 with value
  // (0, 0, 45), and [1, 100] becomes weight 100 in x with y and z left at 0.
  for (size_t i = 1; i < want; ++i) out.value[static_cast<int>(i - 1)] = j[i].get<float>();
  return true;
}

bool read_track(const json& j, AnimationTrack& out, const std::string& where, LoadContext& ctx) {
  // The object test must come first, because `value` throws on any other kind of JSON. The
  // property is read before the keys since it decides how long each key must be.
  if (!j.is_object() || !read_property(j.value("property", json()), out.property))
    return ctx.error(where + ": a track needs \"property\": \"position\", \"rotation\", \"scale\" or \"blendShape\"");
  bool ok = true;
  out.path = field_or<std::string>(j, "path", "", where, ctx, ok);
  out.blendShapeIndex = field_or<int>(j, "index", 0, where, ctx, ok);
  json keys = field_or<json>(j, "keys", json::array(), where, ctx, ok);
  // Asking `field_or` for raw json accepts every kind of value, so the array test has to be made
  // here.
  if (!keys.is_array()) return ctx.error(where + ": \"keys\" must be an array");
  for (size_t k = 0; k < keys.size(); ++k) {
    AnimationKey key;
    if (!read_key(keys[k], out.property, key))
      return ctx.error(where + ": key " + std::to_string(k) + " must be " +
                       (out.property == AnimatedProperty::BlendShape ? "[time, weight]" : "[time, x, y, z]"));
    out.keys.push_back(key);
  }
  // Keys may be written in any order. Those sharing a time keep their file order, and sampling at
  // exactly that time, between the first and last key times, uses the later one.
  std::stable_sort(out.keys.begin(), out.keys.end(),
                   [](const AnimationKey& a, const AnimationKey& b) { return a.timeSeconds < b.timeSeconds; });
  return ok;
}

bool read_event(const json& j, AnimationEvent& out, const std::string& where, LoadContext& ctx) {
  if (!j.is_object() || !is_finite_number(j.value("time", json())) || !j.value("operation", json()).is_string())
    return ctx.error(where + ": an event needs \"time\" (seconds) and \"operation\"");
  bool ok = true;
  out.timeSeconds = j["time"].get<double>();
  out.operation = j["operation"].get<std::string>();
  out.component = field_or<std::string>(j, "component", "", where, ctx, ok);
  // An explicit null and an absent argument end up the same: the operation is called without one.
  out.argument = field_or<json>(j, "argument", json(), where, ctx, ok);
  return ok;
}

bool read_clip(const std::string& name, const json& j, AnimationClip& clip, LoadContext& ctx) {
  std::string where = "clip \"" + name + "\"";
  if (!j.is_object()) return ctx.error(where + ": expected an object");
  clip.name = name;
  bool ok = true;
  clip.loop = field_or<bool>(j, "loop", false, where, ctx, ok);
  json tracks = field_or<json>(j, "tracks", json::array(), where, ctx, ok);
  json events = field_or<json>(j, "events", json::array(), where, ctx, ok);
  if (!tracks.is_array() || !events.is_array()) return ctx.error(where + ": \"tracks\" and \"events\" must be arrays");
  // A bad track does not stop the loop, so one load can report problems in several tracks and
  // events; `ok` still keeps the clip out of the library.
  for (size_t t = 0; t < tracks.size(); ++t) {
    AnimationTrack track;
    if (read_track(tracks[t], track, where + " track " + std::to_string(t), ctx)) clip.tracks.push_back(std::move(track));
    else ok = false;
  }
  for (const json& e : events) {
    AnimationEvent event;
    if (read_event(e, event, where, ctx)) clip.events.push_back(std::move(event));
    else ok = false;
  }
  // Playback walks this list from the front, so events sharing a time fire in file order.
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.timeSeconds < b.timeSeconds; });
  double lastKey = 0.0;
  for (const AnimationTrack& track : clip.tracks)
    if (!track.keys.empty()) lastKey = std::max(lastKey, track.keys.back().timeSeconds);
  // Without a numeric "length" the clip ends at its latest key: tracks ending at 1 s and 2 s give
  // 2 s. Events do not extend it, and a clip without keys gets length 0.
  clip.lengthSeconds = j.contains("length") && is_finite_number(j["length"]) ? j["length"].get<double>() : lastKey;
  // Only a given length can be negative, as `lastKey` starts at 0 and never drops.
  if (clip.lengthSeconds < 0.0) return ctx.error(where + ": \"length\" must not be negative");
  return ok;
}

}  // namespace

void AnimationLibrary::load(const json& section, LoadContext& ctx) {
  if (!section.is_object()) {
    ctx.error("expected an object with \"clips\" and \"controllers\"");
    return;
  }
  bool ok = true;
  json clips = field_or<json>(section, "clips", json::object(), "animations", ctx, ok);
  json controllers = field_or<json>(section, "controllers", json::object(), "animations", ctx, ok);
  if (!clips.is_object() || !controllers.is_object()) {
    ctx.error("\"clips\" and \"controllers\" must be objects keyed by name");
    return;
  }
  for (const auto& [name, value] : clips.items()) {
    AnimationClip clip;
    // A rejected clip is not stored, so a controller naming it is reported as well unless the
    // library already holds a clip of that name.
    if (read_clip(name, value, clip, ctx)) add_clip(std::move(clip));
  }
  for (const auto& [name, value] : controllers.items()) {
    AnimatorController controller{name, {}};
    json clipNames = value.is_object() && value.contains("clips") ? value["clips"] : json();
    if (!clipNames.is_array() || clipNames.empty()) {
      ctx.error("controller \"" + name + "\": needs \"clips\": [clip names]");
      continue;
    }
    for (const json& c : clipNames) {
      std::string clipName = c.is_string() ? c.get<std::string>() : json_excerpt(c);
      // Unknown names are skipped and the rest keep their order, which is the order of play. If
      // none remain the controller is still added, and an Animator using it plays nothing.
      if (!find_clip(clipName)) ctx.error("controller \"" + name + "\": unknown clip \"" + clipName + "\"");
      else controller.clips.push_back(clipName);
    }
    add_controller(std::move(controller));
  }
}

void AnimationLibrary::add_clip(AnimationClip clip) {
  std::string name = clip.name;
  // A clip of the same name is overwritten in place: pointers from `find_clip` stay valid but then
  // show the new content.
  clips_[name] = std::move(clip);
}

void AnimationLibrary::add_controller(AnimatorController controller) {
  std::string name = controller.name;
  controllers_[name] = std::move(controller);
}

const AnimationClip* AnimationLibrary::find_clip(const std::string& name) const {
  auto it = clips_.find(name);
  // The pointer leads into the map, which keeps ownership; adding other clips does not move it.
  return it == clips_.end() ? nullptr : &it->second;
}

const AnimatorController* AnimationLibrary::find_controller(const std::string& name) const {
  auto it = controllers_.find(name);
  return it == controllers_.end() ? nullptr : &it->second;
}

// On an error `out` keeps its earlier value. The scene's controllers must be loaded before the
// fields that name them, or the names are refused as unknown.
bool FieldCodec<AnimatorControllerRef>::read(AnimatorControllerRef& out, const json& j, LoadContext& ctx) {
  if (j.is_null()) {
    out = {};
    return true;
  }
  if (!j.is_string()) return ctx.error("expected an animator controller name, got " + json_excerpt(j));
  std::string name = j.get<std::string>();
  // Without a scene (an operation argument) the name is taken as it is.
  if (Scene* scene = ctx.scene()) {
    const AnimationLibrary* library = scene->find_system<AnimationLibrary>();
    // An empty name passes unchecked; with no library in the scene, every other name counts as
    // unknown.
    if (!name.empty() && (!library || !library->find_controller(name)))
      return ctx.error("unknown animator controller \"" + name + "\"");
  }
  out.name = name;
  return true;
}

void FieldCodec<AnimatorControllerRef>::write(const AnimatorControllerRef& value, json& out) {
  // An invalid reference is written as null, which `read` turns back into an empty one.
  out = value.valid() ? json(value.name) : json();
}

// The variable exists so that its initializer runs during static initialization and registers the
// loader; its value is not used.
[[maybe_unused]] static const bool mbAnimationsLoader = [] {
  Registry::instance().add_asset_loader("animations", [](Scene& scene, const json& section, LoadContext& ctx) {
    scene.system<AnimationLibrary>().load(section, ctx);
  });
  return true;
}();

}  // namespace mb
