#include "game/weapons/boundary.h"

#include <fmt/format.h>

#include "game/flow/scene_refs.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

// Inverted bounds are an authoring fault; the frame step still resolves them
// one way (the minimum is checked first), so it is only reported.
void boundary::on_start() {
  if (Minimum_Position_of_x > Maximum_Position_of_x)
    report_scene_fault(*this, "Minimum_Position_of_x",
                       fmt::format("is above Maximum_Position_of_x ({} > {})", Minimum_Position_of_x,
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
  c.field("Minimum_Position_of_x", &boundary::Minimum_Position_of_x);
  c.field("Maximum_Position_of_x", &boundary::Maximum_Position_of_x);
});

}  // namespace mb
