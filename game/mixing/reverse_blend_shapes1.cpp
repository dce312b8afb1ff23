/*
 * Connects the end of a blend-shape reversal to the mixing show: the inherited countdown calls the
 * hook here, which finds the vessel through its scene slot and runs its closing step.
 */
#include "game/mixing/reverse_blend_shapes1.h"

#include "game/common/scene_refs.h"
#include "game/mixing/list_off.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

reverse_blend_shapes1* reverse_blend_shapes1::velmora(Scene& scene) { return scene.slot<reverse_blend_shapes1>(); }

void reverse_blend_shapes1::on_create() { scene().set_slot<reverse_blend_shapes1>(this); }

// The vessel is read at the moment the reversal ends.
void reverse_blend_shapes1::on_reversal_done() {
  if (list_off* vessel = list_off::velmora(scene())) vessel->upper_body_off();
  else refs::report(*this, "upper_body_off", "the scene has no list_off to close the upper body");
}

MB_REGISTER_COMPONENT(reverse_blend_shapes1, [](ClassBuilder<reverse_blend_shapes1>& c) {
  MB_FIELD(c, reversalDuration);
  // `StartReversal` is inherited, so its address has the base class's member-pointer type; the
  // cast makes it a pointer to a member of this class.
  c.operation("StartReversal", static_cast<void (reverse_blend_shapes1::*)()>(&BlendShapeReverser::StartReversal));
  c.non_negative(&reverse_blend_shapes1::reversalDuration);
});

}  // namespace mb
