/*
 * Picks a random value between two constants and converts the pair from and to JSON, where reading
 * accepts three spellings but writing produces the two-element array.
 */
#include "platform/render/min_max_range.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/runtime/random.h"
#include "platform/storage/json_file.h"

namespace mb {

float MinMaxRange::pick(Random& random) const {
  float lo = std::min(minimum, maximum), hi = std::max(minimum, maximum);
  // Equal bounds return without drawing from the generator, so a constant leaves the random
  // sequence where it was.
  return lo == hi ? lo : random.range(lo, hi);
}

bool FieldCodec<MinMaxRange>::read(MinMaxRange& out, const nlohmann::json& j, LoadContext& ctx) {
  float a = 0.0f, b = 0.0f;
  bool ok = false;
  if (j.is_number()) {
    ok = FieldCodec<float>::read(a, j, ctx);
    b = a;
  } else if (j.is_array() && j.size() == 2) {
    ok = FieldCodec<float>::read(a, j[0], ctx) && FieldCodec<float>::read(b, j[1], ctx);
  } else if (j.is_object() && j.contains("min") && j.contains("max") && j.size() == 2) {
    ok = FieldCodec<float>::read(a, j["min"], ctx) && FieldCodec<float>::read(b, j["max"], ctx);
  } else {
    return ctx.error("expected a number, [min, max] or {\"min\": a, \"max\": b}, got " + json_excerpt(j));
  }
  // The target changes only when both numbers were read, so a failed entry keeps its previous
  // values.
  if (ok) out = {a, b};
  return ok;
}

void FieldCodec<MinMaxRange>::write(const MinMaxRange& value, nlohmann::json& out) { out = {value.minimum, value.maximum}; }

}  // namespace mb
