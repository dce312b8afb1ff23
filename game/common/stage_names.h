#pragma once
// The stages a component must reach above its own layer, by the names they
// are registered under (a folder includes only the folders before it: see
// the layer check). Every other reach between stages is a typed call. The
// level scene tests check that each name here is a registered class, and
// each operation one of its class's operations.

#include <string_view>

namespace mb::stages {

// The vessel's verdict enables recipe 2's staging and recipe 1's weapon test
// (game/weapons), found on an active object.
inline constexpr std::string_view kLevel2 = "level2";
inline constexpr std::string_view kShootingGun = "shooting_gun";

// The bottle (game/selection) starts the vessel's laser stage (game/mixing).
inline constexpr std::string_view kVessel = "list_off";
inline constexpr std::string_view kVesselLaserStage = "laser_guns_on";

}  // namespace mb::stages
