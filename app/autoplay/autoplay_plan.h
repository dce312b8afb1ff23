#pragma once
// What an autoplay road is meant to do, from the command line's PLAN:
//
//   recipe=N       mix recipe N (1..4) and win its scenario
//   recipe=N,lose  mix recipe N and lose its scenario the way it is lost
//   wrong          mix three ingredients that make no recipe
//   picks=A,B,C    pick the items named A, B and C from shelves 1, 2 and 3
//                  and see the verdict the recipe table gives them: a
//                  complete recipe stores the next level; any other mix
//                  fails, and RETRY brings the first shelf in again
//
// The picks of each recipe come from the recipe table (game/common/recipes.h).

#include <array>
#include <string>
#include <string_view>

#include "game/common/recipes.h"

namespace mb::app {

class AutoplayPlan {
 public:
  enum class Goal { Win, Lose, WrongMix, Verdict };

  // Throws std::invalid_argument saying what a plan looks like.
  static AutoplayPlan parse(std::string_view text);

  Goal goal() const { return goal_; }
  // The recipe the picks make, 1..4; 0 for a mix that makes none.
  int recipe() const { return recipe_; }
  bool expects_fail() const { return recipe_ == 0; }
  // The item (scene name) to tap on shelves 1, 2 and 3.
  const std::array<std::string, recipes::kShelfCount>& picks() const { return picks_; }
  std::string describe() const;

 private:
  Goal goal_ = Goal::Win;
  int recipe_ = 1;
  std::array<std::string, recipes::kShelfCount> picks_;
};

}  // namespace mb::app
