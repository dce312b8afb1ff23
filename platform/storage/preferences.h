#pragma once
// The player's switches, kept in the stored settings beside the progress:
// 1 on, 0 off, on when absent. The audio and haptics systems read them as
// they play, so a change is heard (or felt) from the next frame.

#include <string_view>

#include "platform/storage/settings.h"

namespace mb::preferences {

inline constexpr std::string_view kSound = "sound";      // game and interface sounds
inline constexpr std::string_view kMusic = "music";      // the music loops
inline constexpr std::string_view kHaptics = "haptics";  // vibrations

inline bool on(const Settings& settings, std::string_view key) { return settings.get_int(key, 1) != 0; }

}  // namespace mb::preferences
