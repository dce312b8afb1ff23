#pragma once
// Frames the scene for every phone shape. The scene is laid out for a
// reference screen (9:16 portrait, `referenceFieldOfView` degrees high). On
// a narrower screen (19.5:9, 21:9) the camera on this object opens its
// vertical angle until it sees as wide as the reference does, so nothing
// laid out at the sides falls off the edge, and shifts its lens so that the
// height it gains is shared: `tallBelow` of it shows more floor under the
// reference picture (the scene rises off the bottom prompts), the rest more
// room over it, where the top panels hang instead of over the shelf and the
// targets. All of it above would leave the top third of the screen empty
// sky; all of it below would push the top panels onto the shelf. On a reference or wider screen
// (a tablet) it sees more at the sides and a little more above, rising
// toward `landscapeTop` as the screen nears square, so the top panels,
// which take a larger share of a lower screen, stay above the shelf. A
// landscape screen (wider than high) cannot hold the reference's height and
// width at a useful size: its height holds the band of the reference
// picture from `landscapeBottom` to `landscapeTop` (in reference half
// heights, -1 the reference's bottom edge, 1 its top), which keeps the stage
// (shelf, character, targets) and leaves most of the floor in front out;
// the scene fills the middle of the screen, the prompts stand beside it
// (LandscapeLayout), and the narrower angle keeps the sides in the room.
// A stage that needs another band names it: while `landscapeStages[i]` is
// on, `landscapeStageBands[i]` (bottom, top) holds instead (the shelves
// close up so their items are big enough to tap; a weapon held low on the
// screen keeps the reference's bottom edge).
// Set every frame: the window can change shape at any time.

#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class ScreenFit : public Component {
 public:
  float referenceAspect = 9.0f / 16.0f;  // width over height of the layout screen
  float referenceFieldOfView = 60.0f;    // vertical degrees on that screen
  float landscapeBottom = -0.66f;        // lowest reference height a landscape screen shows
  float landscapeTop = 1.2f;             // highest one
  float maxFieldOfView = 100.0f;         // vertical degrees, never wider
  float tallBelow = 0.5f;                // share of a narrower screen's extra height below the picture
  std::vector<ObjectRef> landscapeStages;     // the first one that is on picks its band
  std::vector<glm::vec2> landscapeStageBands;  // (bottom, top) per stage

  void on_update() override;

 private:
  glm::vec2 landscape_band() const;  // (bottom, top) for the stage on now
};

}  // namespace mb
