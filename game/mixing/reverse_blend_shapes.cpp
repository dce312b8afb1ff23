/*
 * Publishes the reverser in a scene slot on creation, which is how sticks_drag finds and starts it
 * when stirring ends.
 */
#include "game/mixing/reverse_blend_shapes.h"

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

reverse_blend_shapes* reverse_blend_shapes::velmora(Scene& scene) { return scene.slot<reverse_blend_shapes>(); }

void reverse_blend_shapes::on_create() { scene().set_slot<reverse_blend_shapes>(this); }

MB_REGISTER_COMPONENT(reverse_blend_shapes, [](ClassBuilder<reverse_blend_shapes>& c) {
  MB_FIELD(c, reversalDuration);
  // StartReversal belongs to the base class; the cast gives a member pointer of the registered
  // class, taking the form without arguments.
  c.operation("StartReversal", static_cast<void (reverse_blend_shapes::*)()>(&BlendShapeReverser::StartReversal));
  c.non_negative(&reverse_blend_shapes::reversalDuration);
});

}  // namespace mb
