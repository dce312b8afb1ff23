#pragma once
// What an autoplay road is meant to do, from the command line's PLAN:
//
//   recipe=N       mix recipe N (1..4) and win its scenario
//   recipe=N,lose  mix recipe N and lose its scenario the way it is lost
//   wrong          mix three ingredients that make no recipe
//
// The picks of each recipe (one item tag per shelf) are the game's rules as a
// player learns them.

#include <array>
#include <string>
#include <string_view>

namespace mb::app {

class AutoplayPlan {
 public:
  enum class Goal { Win, Lose, WrongMix };

  // Throws std::invalid_argument saying what a plan looks like.
  static AutoplayPlan parse(std::string_view text);

  Goal goal() const { return goal_; }
  int recipe() const { return recipe_; }  // 1..4; 0 for a wrong mix
  // The item tag to tap on shelves 1, 2 and 3.
  const std::array<std::string_view, 3>& picks() const;
  std::string describe() const;

 private:
  Goal goal_ = Goal::Win;
  int recipe_ = 1;
};

}  // namespace mb::app
