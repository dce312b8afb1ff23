#pragma once
// Every shelf item's name on the screen, in the mix report's words, so that
// "TRY: SNOW GUN + ORANGE + ICE CRATE" reads like the shelf. Each label
// follows its item (a point `offset` from it in the world, under it) while
// the item's shelf is on and nothing has been picked from it. Where the
// items stand closer on the screen than the labels are wide (a wide window
// draws the shelf small), the labels and their text shrink to the gap. The
// names are written once, at the start; the frames only move, fit and show
// the labels.

#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class ItemLabels : public Component {
 public:
  ObjectRef report;                       // carries the MixReport whose names are shown
  std::vector<ObjectRef> shelves;         // the three shelves, in the order they come
  std::vector<ObjectRef> labels;          // per shelf its items 0..3: shelf 0's four, then shelf 1's, ...
  glm::vec3 offset{0.0f, -0.5f, 0.0f};    // world metres from the item to its label
  float minFit = 0.5f;                    // the labels shrink to no less than this share

  void on_start() override;
  void on_update() override;

 private:
  void show_shelf(size_t shelf, bool shown);
  void fit(GameObject& label, float gapPixels) const;

  glm::vec2 labelSize_{0.0f};  // the scene's size of a label, canvas units
  float textSize_ = 0.0f;      // and of its text
};

}  // namespace mb
