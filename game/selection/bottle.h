#pragma once
// A bottle that is switched on when its shelf item arrives and then plays
// one side sequence (M = moving, R = rotating duration, from switch-on):
//   0 s          the cap rises; the selection bar goes off
//   1 s          `Bottle_bend`: part [0] moves (M) and turns (R) to its destination
//   2 s          `destroy_cap`
//   1 s + R      pour: liquid blend shape 2 to 100, particles on
//   4 s + R      `reverse_blend`: shape 2 to 0, shape 3 to 100, particles off
//   4.1 s + R    `bottle_going_to_destroy`: the vessel's `laser_guns_on`, part [1]
//                moves and turns to its destination
//   4.1 s + 2R   part [1] drifts along its own x axis at 1 unit per second
//   4.2 s + 2R   `destroy_bottle`: selection bar off, part [0] removed
// Without part [0] nothing after the cap happens (the vessel is not started
// either); without part [1] the vessel is still started.
//
// The operation names are scheduled by name and must stay as they are.

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class SkinnedMeshRenderer;

class bottle : public Component {
 public:
  static constexpr double kBendDelaySeconds = 1.0;
  static constexpr double kCapDelaySeconds = 2.0;
  static constexpr double kPourSeconds = 3.0;     // pour step to `reverse_blend`
  static constexpr double kHandOverSeconds = 0.1;  // `reverse_blend` to `bottle_going_to_destroy`
  static constexpr double kRemoveSeconds = 0.1;    // drift step to `destroy_bottle`
  static constexpr float kDriftUnitsPerSecond = 1.0f;
  static constexpr int kPourShape = 2;
  static constexpr int kEmptyShape = 3;

  ObjectRef bottle_cap;
  float speed = 0.0f;  // rising speed of the cap, units per second
  std::vector<ObjectRef> bottle_bend;              // [0] tips and pours, [1] drifts away
  std::vector<ObjectRef> bottle_bend_destination;  // one per part
  float bottle_bend_moving_duration = 0.0f;    // seconds
  float bottle_bend_rotating_duration = 0.0f;  // seconds
  bool cap = false;             // true while the cap rises (set at start)
  bool bottle_destroy = false;  // true once part [1] drifts
  ObjectRef water_blend_shape;  // the liquid mesh (blend shapes 2 and 3 driven)
  ObjectRef water_prt;          // the pouring particles

  void destroy_cap();
  void Bottle_bend();
  void reverse_blend();
  void bottle_going_to_destroy();
  void destroy_bottle();

  void on_start() override;
  void on_update() override;

 private:
  // Moves and turns part `index` to its destination; `atEnd` runs when the
  // turn has ended (only while this component still exists). Nothing
  // happens when the part or its destination is missing.
  void bend_part(size_t index, void (bottle::*atEnd)());
  void pour();
  void start_drift();
  void selection_bar_off();
  void set_liquid_weight(int shape, float weight);
  SkinnedMeshRenderer* liquid();
};

}  // namespace mb
