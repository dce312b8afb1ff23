#pragma once
// The recipe table: which item of each shelf makes which recipe, and what a
// complete recipe leads to. It is the one place that says so; the shelves,
// the tally, the verdict, the mix report and the tools read it from here.
//
// Recipes are numbered 1..4, shelves 0..2 (first, second, third) and the
// items of a shelf 0..3 (the order of the shelf's `objects`).

#include <array>
#include <string_view>

#include "game/common/tags.h"

namespace mb::recipes {

inline constexpr int kCount = 4;
inline constexpr int kShelfCount = 3;
inline constexpr int kItemsPerShelf = 4;
// A counter of this value means every item of the recipe was picked.
inline constexpr int kComplete = kShelfCount;

// The item tags of each shelf, in item order.
inline constexpr std::array<std::array<std::string_view, kItemsPerShelf>, kShelfCount> kShelfItems = {{
    {tags::kGun1, tags::kGun2, tags::kGun3, tags::kGun4},
    {tags::kOrange1, tags::kOrange2, tags::kOrange3, tags::kFeather},
    {tags::kTnt1, tags::kTnt2, tags::kTnt3, tags::kBanana},
}};

using Picks = std::array<std::string_view, kShelfCount>;  // one item tag per shelf

struct Recipe {
  Picks items;               // the item of each shelf
  std::string_view weapon;   // what the mix makes
  std::string_view scenario; // what is played with it
};

// Recipe N is kRecipes[N - 1]. On the first shelf the tag number and the
// recipe differ: "Gun3" belongs to recipe 2 and "Gun2" to recipe 3.
inline constexpr std::array<Recipe, kCount> kRecipes = {{
    {{tags::kGun1, tags::kOrange1, tags::kTnt1}, "mixed gun", "fight"},
    {{tags::kGun3, tags::kOrange2, tags::kTnt2}, "snow gun", "freeze"},
    {{tags::kGun2, tags::kOrange3, tags::kTnt3}, "water gun", "fire"},
    {{tags::kGun4, tags::kFeather, tags::kBanana}, "banana blaster", "monkeys"},
}};

inline constexpr const Recipe& recipe(int number) { return kRecipes[static_cast<size_t>(number - 1)]; }

// The item number of `tag` on `shelf`, -1 when the shelf has no such item.
constexpr int item_of(int shelf, std::string_view tag) {
  if (shelf < 0 || shelf >= kShelfCount) return -1;
  for (int k = 0; k < kItemsPerShelf; ++k)
    if (kShelfItems[static_cast<size_t>(shelf)][static_cast<size_t>(k)] == tag) return k;
  return -1;
}

// The recipe (1..4) the item `tag` of `shelf` belongs to; 0 for none.
constexpr int recipe_of(int shelf, std::string_view tag) {
  if (shelf < 0 || shelf >= kShelfCount) return 0;
  for (int n = 1; n <= kCount; ++n)
    if (recipe(n).items[static_cast<size_t>(shelf)] == tag) return n;
  return 0;
}

// The verdict's rule on the tally's counters (index 0 is recipe 1): the
// first recipe, in the order 1..4, whose counter is complete; 0 for none.
constexpr int first_complete(const std::array<int, kCount>& counts) {
  for (int n = 1; n <= kCount; ++n)
    if (counts[static_cast<size_t>(n - 1)] == kComplete) return n;
  return 0;
}

// The recipe three picks make; 0 when they make none.
constexpr int made_by(const Picks& picks) {
  std::array<int, kCount> counts{};
  for (int shelf = 0; shelf < kShelfCount; ++shelf)
    if (int n = recipe_of(shelf, picks[static_cast<size_t>(shelf)]); n > 0) ++counts[static_cast<size_t>(n - 1)];
  return first_complete(counts);
}

// Every shelf item belongs to exactly one recipe, and each recipe takes one
// item of every shelf.
static_assert([] {
  for (int shelf = 0; shelf < kShelfCount; ++shelf) {
    std::array<int, kCount> seen{};
    for (std::string_view tag : kShelfItems[static_cast<size_t>(shelf)]) {
      const int n = recipe_of(shelf, tag);
      if (n == 0) return false;
      ++seen[static_cast<size_t>(n - 1)];
    }
    for (int s : seen)
      if (s != 1) return false;
  }
  return true;
}());

}  // namespace mb::recipes
