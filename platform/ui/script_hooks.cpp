#include "platform/ui/script_hooks.h"

#include "platform/render/camera.h"
#include "platform/ui/button.h"

namespace mb {

void install_script_hooks(InputScript& script) {
  script.set_locator([](Scene& scene, GameObject& object) -> std::optional<glm::vec2> {
    Camera* camera = Camera::main(scene);
    if (!camera) return std::nullopt;
    glm::vec3 p = camera->world_to_screen(object.position());
    if (p.z <= 0.0f) return std::nullopt;  // behind the camera
    return glm::vec2(p.x, p.y);
  });
  // Like a click: every enabled button binding on the object, in order.
  script.set_button_presser([](Scene&, GameObject& object) {
    bool pressed = false;
    for (Component* c : std::vector<Component*>(object.components()))
      if (auto* button = dynamic_cast<Button*>(c); button && button->enabled()) pressed = button->press() || pressed;
    return pressed;
  });
}

}  // namespace mb
