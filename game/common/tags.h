#pragma once
// Every tag the game compares. Tags are scene data: each is spelled here
// once and compared by equality.

#include <array>
#include <string_view>

namespace mb::tags {

// Ingredients of the first shelf.
inline constexpr std::string_view kGun1 = "Gun1", kGun2 = "Gun2", kGun3 = "Gun3", kGun4 = "Gun4";
// Of the second shelf; "Orange" is the pieces of the orange basket.
inline constexpr std::string_view kOrange1 = "Orange1", kOrange2 = "Orange2", kOrange3 = "Orange3",
                                  kFeather = "Feather", kOrange = "Orange";
// Of the third shelf; "Ice" is the pieces of the ice basket.
inline constexpr std::string_view kTnt1 = "Tnt1", kTnt2 = "Tnt2", kTnt3 = "Tnt3", kBanana = "Banana", kIce = "Ice";

// What the vessel takes in, by the shelf it comes from.
inline constexpr std::array<std::string_view, 4> kFirstShelf = {kGun1, kGun2, kGun3, kGun4};
inline constexpr std::array<std::string_view, 5> kSecondShelf = {kOrange1, kOrange2, kOrange3, kFeather, kOrange};
inline constexpr std::array<std::string_view, 5> kThirdShelf = {kTnt1, kTnt2, kTnt3, kBanana, kIce};

// The objects that hit: bullets, blasts and thrown pieces.
inline constexpr std::string_view kHitting = "velmora";

// What hits and walkers react to.
inline constexpr std::string_view kEnemy = "Enemy";
inline constexpr std::string_view kMonkey = "Monkey";
inline constexpr std::string_view kFail = "Fail";

}  // namespace mb::tags
