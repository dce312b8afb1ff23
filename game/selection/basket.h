#pragma once
// A basket of pieces that is switched on when its shelf item arrives. Before
// its first frame it hands its pieces over to `three_list_box`, lets them
// drop straight down (gravity on, only the vertical position free) and sends
// its box `obj1` off: a move to `obj1_destination`, then a turn to that
// destination's orientation. It acts once and has no way back.
//
// What the pieces drop into is judged by the vessel's intake by their tags.

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class basket : public Component {
 public:
  ObjectRef three_list_box;  // new parent of the pieces
  std::vector<ObjectRef> item;  // the pieces; each has a rigid body
  ObjectRef obj1;  // the box
  ObjectRef obj1_destination;
  float obj2_moving_duration = 0.0f;    // seconds
  float obj2_rotating_duration = 0.0f;  // seconds

  // Moves the box to its destination, then turns it to the destination's
  // orientation.
  void box_destroy();

  void on_load() override;
  void on_start() override;

 private:
  void hand_pieces_over();
  void release_pieces();
  void turn_box();
};

}  // namespace mb
