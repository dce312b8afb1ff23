#pragma once
// Every shelf item's name on the screen, in the mix report's words, so that
// "TRY: SNOW GUN + ORANGE + ICE CRATE" reads like the shelf. Each label
// follows its item (a point `offset` from it in the world, under it) while
// the item's shelf is on and nothing has been picked from it. The scene's
// label size is for the longest name; a shelf's labels narrow to the gap
// between its items on the screen (a wide window draws the shelf small),
// and where that is tight a name of two words breaks onto two lines. A
// shelf's names share one text size, the largest its longest line fits at.
// The names are written once, at the start; the frames only move, fit and
// show the labels (a break swaps one character in place).

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class Text;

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
  static constexpr size_t kLabels = 12;  // three shelves of four items

  // A name's characters on one line, and where it breaks (its last space)
  // with the characters of its longer line then.
  struct Name {
    size_t chars = 0;
    size_t at = std::string::npos;
    size_t brokenChars = 0;
  };

  static Name name_of(const std::string& text);
  void show_shelf(size_t shelf, bool shown);
  // The shelf's labels to `widthShare` of the scene's width, broken or not.
  void fit_shelf(size_t shelf, float widthShare);
  void set_broken(size_t index, Text& text, bool broken);

  glm::vec2 labelSize_{0.0f};  // the scene's size of a label, canvas units
  float textSize_ = 0.0f;      // and of its text
  size_t longest_ = 1;         // characters of the longest name, what the size is for
  std::array<Name, kLabels> names_{};
  std::string line_;           // room for a name being broken or joined
};

}  // namespace mb
