#pragma once
// Moves its object back and forth along its own up/down axis and removes it
// after `numberOfMoves` turns. The turns are taken on the world x position:
// in the first phase the object moves along its own up axis until its world
// x reaches `moveDistance`, in the second along its own down axis until it
// reaches -`moveDistance`. An object whose up axis has no world x component
// never turns, so it keeps moving and is never removed.
//
// Speed: `moveDistance` x `moveSpeed` world units per second (6 with the
// defaults). The removal happens in the frame after the last turn.

#include "platform/runtime/component.h"

namespace mb {

class ObjectMovementAndDestroy : public Component {
 public:
  float moveDistance = 2.0f;  // turning threshold on world x, and a speed factor
  float moveSpeed = 3.0f;     // speed factor
  int numberOfMoves = 2;      // turns before removal

  void on_start() override;
  void on_update() override;

 private:
  void turn_if_past_threshold();

  int movesCount = 0;         // turns made so far
  bool isMovingRight = true;  // true: first phase (along up), false: second (along down)
};

}  // namespace mb
