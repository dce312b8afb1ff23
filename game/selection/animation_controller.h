#pragma once
// The shelf presenter: runs the opening of a level (selection bar, first
// liquid colour, `mc`, the upper body's move and turn, then the first shelf
// glides in) and brings the second and third shelves in when the vessel asks.
// It also owns the selection bar, its three prompts and the four liquid
// colours, which the vessel and the bottle switch directly.

#include <string_view>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class animation_controller : public Component {
 public:
  static constexpr double kColorDelaySeconds = 0.5;
  static constexpr double kMcDelaySeconds = 1.0;
  static constexpr double kUpperBodyDelaySeconds = 1.5;
  static constexpr double kFirstListDelaySeconds = 1.0;  // after the upper body's move

  // The live presenter (filled on creation).
  static animation_controller* velmora(Scene& scene);

  ObjectRef mc;  // switched on 1 s into the opening
  ObjectRef upper_body;
  ObjectRef destination;  // the upper body's open place and orientation
  float movingDuration = 0.0f;
  float rotatingDuration = 0.0f;
  std::vector<ObjectRef> water_color;         // the four liquid colours
  ObjectRef selection_bar;
  std::vector<ObjectRef> selection_bar_text;  // the prompt of shelf 1, 2, 3
  ObjectRef first_list;
  ObjectRef first_list_destination;
  float first_list_movingDuration = 0.0f;
  float first_list_rotatingDuration = 0.0f;
  ObjectRef second_list;
  ObjectRef second_list_destination;
  float second_list_movingDuration = 0.0f;
  float second_list_rotatingDuration = 0.0f;
  ObjectRef third_list;
  ObjectRef third_list_destination;
  float third_list_movingDuration = 0.0f;
  float third_list_rotatingDuration = 0.0f;

  void upper_body_open();
  void first_list_on();
  void second_list_on();
  void third_list_on();
  void obi_color();
  void color1();
  void color2();
  void color3();
  void color4();
  void text1();
  void text2();
  void text3();

  void on_create() override;
  void on_start() override;

 private:
  Routine opening();
  void upper_body_opened();
  void bring_list_in(const ObjectRef& list, const ObjectRef& listDestination, float movingSeconds,
                     float rotatingSeconds);
};

}  // namespace mb
