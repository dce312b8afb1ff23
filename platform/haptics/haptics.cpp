/*
 * Loads haptics by cue name from a scene's asset section and plays the one a cue resolves to. A
 * cue passes the name lookup, then the player's setting, then the trace, and only then reaches the
 * motor, which update() drives. A faulty entry is reported and left out while the others still
 * load.
 */
#include "platform/haptics/haptics.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/runtime/field_codec.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scoped_name.h"
#include "platform/storage/preferences.h"

namespace mb {

using nlohmann::json;

namespace {

// The entry's pattern, or an empty one after reporting what is wrong.
std::vector<int> read_pattern(const json& entry, const std::string& where, LoadContext& ctx) {
  // The key is tested first because operator[] on a const json requires it to exist.
  const json* p = entry.contains("pattern") ? &entry["pattern"] : nullptr;
  if (!p || !p->is_array() || p->empty() || p->size() > Haptics::kMaxPatternEntries) {
    ctx.error(where + ": \"pattern\" must be 1 to 16 durations in milliseconds");
    return {};
  }
  std::vector<int> out;
  for (const json& ms : *p) {
    // Compared as long long, so a huge number is refused before get<int> could narrow it. A value
    // written 18.0 is not an integer here, and one bad duration rejects the whole pattern.
    if (!ms.is_number_integer() || ms.get<long long>() < 0 || ms.get<long long>() > Haptics::kMaxPulseMs) {
      ctx.error(where + ": \"pattern\" durations must be whole milliseconds from 0 to 1000");
      return {};
    }
    out.push_back(ms.get<int>());
  }
  return out;
}

}  // namespace

void Haptics::load(const json& section, LoadContext& ctx) {
  if (!section.is_object()) {
    ctx.error("expected an object of haptics by cue name");
    return;
  }
  for (const auto& [name, entry] : section.items()) {
    const std::string where = "haptic \"" + name + "\"";
    if (!entry.is_object() || !entry.contains("kind") || !entry["kind"].is_string()) {
      ctx.error(where + ": needs {\"kind\": \"pick\", \"pattern\": [milliseconds, ...]}");
      continue;
    }
    Entry e;
    e.kind = entry["kind"].get<std::string>();
    e.pattern = read_pattern(entry, where, ctx);
    // An empty pattern means read_pattern has already reported the fault.
    if (e.pattern.empty()) continue;
    if (entry.contains("strength")) {
      const json& s = entry["strength"];
      // A bad strength drops the entry instead of falling back to the default.
      if (!s.is_number() || !std::isfinite(s.get<double>()) || s.get<double>() < 0.0 || s.get<double>() > 1.0) {
        ctx.error(where + ": \"strength\" must be a number from 0 to 1");
        continue;
      }
      e.strength = s.get<float>();
    }
    entries_[name] = std::move(e);
  }
}

// scoped_name leaves the name that has() accepted in scoped_, so the find below cannot miss. The
// next lookup overwrites scoped_, but the returned pointer stays good because map entries do not
// move.
const Haptics::Entry* Haptics::resolve(const GameObject& at, std::string_view name) const {
  if (!scoped_name(at, name, scoped_, [this](const std::string& n) { return has(n); })) return nullptr;
  return &entries_.find(scoped_)->second;
}

void Haptics::cue(const GameObject& at, std::string_view name) {
  const Entry* e = resolve(at, name);
  if (!e || !preferences::on(scene_.settings(), preferences::kHaptics)) return;
  if (scene_.tracing())
    scene_.trace_event("haptic", {{"kind", e->kind}, {"cue", std::string(name)}, {"object", at.path()}});
  motor_.play(e->pattern, e->strength);
}

// Unscaled time keeps the pulse lengths in real milliseconds when game time is scaled.
void Haptics::update() { motor_.tick(scene_.unscaled_time()); }

// The variable exists so that its initialiser runs at static initialisation and registers the
// loader.
[[maybe_unused]] static const bool mbHapticsLoader = [] {
  Registry::instance().add_asset_loader("haptics", [](Scene& scene, const json& section, LoadContext& ctx) {
    scene.system<Haptics>().load(section, ctx);
  });
  return true;
}();

}  // namespace mb
