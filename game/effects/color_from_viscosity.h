#pragma once
// Eases the main colour ("_Color") of its object's material towards
// `targetColor`, all four channels alike: after every frame's updates the
// colour moves the fraction frame time x `speed` (at most all) of the way.
// It works on the renderer's own copy of the material, taken on creation,
// so objects sharing the material keep their colour.

#include "platform/render/material.h"
#include "platform/runtime/color.h"
#include "platform/runtime/component.h"

namespace mb {

class ColorFromViscosity : public Component {
 public:
  float speed = 1.0f;                         // easing rate per second
  Color targetColor{0.0f, 1.0f, 1.0f, 1.0f};  // the colour eased towards

  void on_load() override;
  void on_create() override;
  void on_late_update() override;

 private:
  MaterialPtr _mat;  // the object's own material instance; null without a renderer
};

}  // namespace mb
