#include "game/flow/main_cam_off.h"

#include "game/flow/scene_refs.h"
#include "platform/runtime/registry.h"

namespace mb {

void main_cam_off::on_start() { set_active_checked(*this, main_cam, false, "main_cam"); }

MB_REGISTER_COMPONENT(main_cam_off, [](ClassBuilder<main_cam_off>& c) { c.field("main_cam", &main_cam_off::main_cam); });

}  // namespace mb
