#pragma once
// An animator controller: a named list of clips played one after another;
// the last clip repeats when it loops, otherwise it holds its final pose.
// Components name controllers in scene files by name:
//   "newController": ["Sad", "Joy"]
// and the name must exist in the scene's "animations" asset section.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/field_codec.h"

namespace mb {

struct AnimatorController {
  std::string name;
  std::vector<std::string> clips;
};

// A controller reference by name (empty = none). Resolved through the
// scene's AnimationLibrary when played.
struct AnimatorControllerRef {
  std::string name;
  bool valid() const { return !name.empty(); }
  bool operator==(const AnimatorControllerRef&) const = default;
};

template <>
struct FieldCodec<AnimatorControllerRef> {
  static std::string type_name() { return "animator controller"; }
  // Accepts a controller name or null; an unknown name is an error.
  static bool read(AnimatorControllerRef& out, const nlohmann::json& j, LoadContext& ctx);
  static void write(const AnimatorControllerRef& value, nlohmann::json& out);
};

}  // namespace mb
