/*
 * Switches the referenced camera object off once, in the start step; nothing here switches it back
 * on.
 */
#include "game/flow/main_cam_off.h"

#include "game/common/scene_refs.h"
#include "platform/runtime/registry.h"

namespace mb {

void main_cam_off::on_start() { refs::set_active(*this, main_cam, false); }

MB_REGISTER_COMPONENT(main_cam_off, [](ClassBuilder<main_cam_off>& c) { MB_FIELD(c, main_cam); });

}  // namespace mb
