#pragma once
// A pair of constants from which a value is picked at random, e.g. a
// particle emitter's rate over time (particles per second). In a scene file:
// a number (both the same), [minimum, maximum] or {"min": a, "max": b}.

#include <string>

#include "platform/runtime/field_codec.h"

namespace mb {

class Random;

struct MinMaxRange {
  float minimum = 0.0f;
  float maximum = 0.0f;

  // Uniform between the two (in either order).
  float pick(Random& random) const;
  bool operator==(const MinMaxRange&) const = default;
};

template <>
struct FieldCodec<MinMaxRange> {
  static std::string type_name() { return "min_max"; }
  static bool read(MinMaxRange& out, const nlohmann::json& j, LoadContext& ctx);
  static void write(const MinMaxRange& value, nlohmann::json& out);
};

}  // namespace mb
