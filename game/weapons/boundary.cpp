#include "game/weapons/boundary.h"

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

// Inverted bounds are an authoring fault; the frame step still resolves them
// one way (the minimum is checked first), so it is only reported.
void boundary::on_start() {
  if (Minimum_Position_of_x > Maximum_Position_of_x)
    refs::report(*this, Minimum_Position_of_x, fmt::format("is above Maximum_Position_of_x ({} > {})", Minimum_Position_of_x,
                                   Maximum_Position_of_x));
}

void boundary::on_update() {
  glm::vec3 p = object().position();
  if (p.x < Minimum_Position_of_x) p.x = Minimum_Position_of_x;
  else if (p.x > Maximum_Position_of_x) p.x = Maximum_Position_of_x;
  else return;
  object().set_position(p);
}

MB_REGISTER_COMPONENT(boundary, [](ClassBuilder<boundary>& c) {
  MB_FIELD(c, Minimum_Position_of_x);
  MB_FIELD(c, Maximum_Position_of_x);
});

}  // namespace mb
