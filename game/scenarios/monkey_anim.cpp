/*
 * Passes a contact through a tag filter to react, which works on the monkey that was touched and
 * not on this component's own object. Animator, face and parent are handled in turn, and each step
 * goes ahead whether or not the one before found its part.
 */
#include "game/scenarios/monkey_anim.h"

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "game/common/tags.h"
#include "platform/anim/animator.h"
#include "platform/audio/sound_cues.h"
#include "platform/physics/contact.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {
}  // namespace

// Runs even while the component is disabled: contact notices are not gated.
void monkey_anim::on_contact_begin(const Contact& contact) {
  GameObject* other = contact.other_object();
  if (!other || !other->compare_tag(tags::kMonkey)) return;
  sound::cue(*this, "hit");
  react(*other);
}

// A monkey missing a part is reported by its path and still does the rest.
void monkey_anim::react(GameObject& monkey) {
  if (Animator* animator = monkey.get<Animator>()) animator->set_controller(newController);
  else refs::report(*this, "other", fmt::format("the monkey {} has no Animator", monkey.path()));
  change_face(monkey);
  // Detached last, so the reports above name the monkey by the path it had under its parent.
  monkey.set_parent(nullptr, true);
}

void monkey_anim::change_face(GameObject& monkey) {
  const auto& children = monkey.children();
  // Child index 1 needs at least two children; the size test guards the indexing.
  SkinnedMeshRenderer* face = children.size() > kFaceChild ? children[kFaceChild]->get<SkinnedMeshRenderer>() : nullptr;
  if (!face) {
    refs::report(*this, "other", fmt::format("the monkey {} has no child {} with a SkinnedMeshRenderer", monkey.path(), kFaceChild));
  } else if (face->blend_shape_count() <= kFaceShape) {
    refs::report(*this, "other", fmt::format("the face of {} has {} blend shapes, needs {}", monkey.path(),
                                   face->blend_shape_count(), kFaceShape + 1));
  } else {
    face->set_blend_shape_weight(kFaceShape, kFaceShapeWeight);
  }
}

MB_REGISTER_COMPONENT(monkey_anim, [](ClassBuilder<monkey_anim>& c) { MB_FIELD(c, newController); });

}  // namespace mb
