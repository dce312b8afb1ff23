#pragma once
// Scripted input for headless runs: a JSON array of steps, each firing once at
// the first frame that reaches its moment. The format is documented in
// docs/input-script.md and is a contract for scene tests and outside tools.
//
//   [{"frame": 10, "pointer": "down", "at": [270, 480]},
//    {"time": 1.5, "pointer": "hold", "object": "/Shelf/Item2", "seconds": 0.1},
//    {"unscaled": 4.0, "axis": "Horizontal", "value": -1},
//    {"time": 6.0, "button": "/Canvas/Next"},
//    {"frame": 400, "app": "background"}, {"frame": 450, "app": "foreground"}]

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/scene.h"

namespace mb {

class InputScript : public InputSource {
 public:
  // Screen position of an object (through the main camera), if it can be seen.
  using Locator = std::function<std::optional<glm::vec2>(Scene&, GameObject&)>;
  // Presses the UI button on an object; false when there is none.
  using ButtonPresser = std::function<bool(Scene&, GameObject&)>;

  // Throws std::runtime_error listing every problem, each line naming the
  // file and the step (rules: docs/input-script.md).
  static InputScript from_file(const std::filesystem::path& path);
  static InputScript from_json(const nlohmann::json& steps, const std::string& sourceName);

  void set_locator(Locator locator) { locator_ = std::move(locator); }
  void set_button_presser(ButtonPresser presser) { presser_ = std::move(presser); }
  void poll(Scene& scene, Input& input) override;
  bool finished() const { return next_ >= steps_.size() && releases_.empty(); }

 private:
  enum class Clock { Frame, Time, Unscaled };
  enum class Action { Down, Up, Move, Hold, Axis, Button, Background, Foreground, Back };
  struct Step {
    Clock clock;
    double at;          // frame number or seconds
    Action action;
    glm::vec2 position{0.0f};
    std::string object; // object path instead of a position
    std::string axis;
    float value = 0.0f;
    double holdSeconds = 0.0;
    int holdFrames = 0;
    size_t index;       // position in the file, for messages
  };
  struct Release {
    Clock clock;
    double at;
    glm::vec2 position;
  };

  // Appends each problem of the step (naming the file and the step) to `problems`.
  static Step parse_step(const nlohmann::json& j, size_t index, const std::string& source,
                         std::vector<std::string>& problems);
  static bool reached(const Scene& scene, Clock clock, double at);
  bool resolve_position(Scene& scene, const Step& step, glm::vec2& out);
  void apply(Scene& scene, Input& input, const Step& step);

  std::string source_;
  std::vector<Step> steps_;  // sorted by nothing: fired in file order as each is reached
  size_t next_ = 0;
  std::vector<Release> releases_;
  Locator locator_;
  ButtonPresser presser_;
};

}  // namespace mb
