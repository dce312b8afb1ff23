/*
 * Checks keys and number ranges for one asset object; values are read into a local first, so a
 * failed check leaves the caller's default alone.
 */
#include "platform/render/asset_json.h"

#include <algorithm>

#include <fmt/format.h>

namespace mb {

bool AssetReader::only_keys(std::span<const std::string_view> known) const {
  if (!entry_.is_object()) return error("expected an object, got " + std::string(entry_.type_name()));
  // Keeps going after a bad key, so one load reports them all.
  bool ok = true;
  for (const auto& [key, value] : entry_.items())
    if (std::find(known.begin(), known.end(), key) == known.end()) ok = error(key, "unknown key");
  return ok;
}

bool AssetReader::read_int(std::string_view key, int& out, int minimum, int maximum) const {
  // An absent key leaves this default in place, and the default is range-checked too.
  int value = out;
  if (!read(key, value)) return false;
  if (value < minimum || value > maximum)
    return error(key, fmt::format("{} is out of range {}..{}", value, minimum, maximum));
  out = value;
  return true;
}

bool AssetReader::read_positive(std::string_view key, float& out) const {
  float value = out;
  if (!read(key, value)) return false;
  // Written as a negation so that NaN is refused too.
  if (!(value > 0.0f)) return error(key, fmt::format("must be greater than 0, got {}", value));
  out = value;
  return true;
}

}  // namespace mb
