#pragma once
// The one aim convention of the game's weapons, shared by drag, joystick and
// axis aiming.
//
// - Pointer movement is measured in reference pixels: screen pixels scaled to
//   a screen 960 pixels high. The aim angles written per pixel in the scene
//   are meant for such a screen, so the same finger movement (a fraction of
//   the screen) turns the aim by the same angle on every phone, whatever its
//   pixel count.
// - Right turns the aim right, up lifts it. The engine is right-handed with
//   forward -Z, so a turn to the right is a negative angle about y and a lift
//   a positive angle about x.

#include <glm/glm.hpp>

namespace mb {

class Input;

namespace aim {

inline constexpr float kReferenceScreenHeightPixels = 960.0f;

// Reference pixels per screen pixel for a screen `heightPixels` high; a
// screen of no height counts as the reference one.
float reference_scale(float heightPixels);

// `screenPixels` of pointer movement on the input's screen, in reference pixels.
glm::vec2 to_reference(const Input& input, glm::vec2 screenPixels);

// Euler angles (degrees, x y z) that turn the aim `rightDegrees` to the right
// and lift it `upDegrees`.
inline glm::vec3 euler_degrees(float rightDegrees, float upDegrees) { return {upDegrees, -rightDegrees, 0.0f}; }

}  // namespace aim
}  // namespace mb
