/*
 * Turns the command line's plan text into a goal and a recipe number, and maps these to the item
 * tags to tap. parse() accepts exact forms and throws on everything else, which is why picks() can
 * index its table unchecked.
 */
#include "app/autoplay/autoplay_plan.h"

#include <stdexcept>

#include <fmt/format.h>

namespace mb::app {

namespace {

using Picks = std::array<std::string_view, 3>;
// Row N-1 belongs to recipe N, the same order as the scenario routes.
const Picks kRecipePicks[] = {
    {"Gun1", "Orange1", "Tnt1"},
    {"Gun3", "Orange2", "Tnt2"},
    {"Gun2", "Orange3", "Tnt3"},
    {"Gun4", "Feather", "Banana"},
};
// One item of three different recipes: no recipe is complete.
const Picks kWrongPicks = {"Gun1", "Orange2", "Tnt3"};

std::invalid_argument bad_plan(std::string_view text) {
  return std::invalid_argument(fmt::format(
      "autoplay plan \"{}\" is not one of recipe=N (N = 1..4), recipe=N,lose or wrong", text));
}

}  // namespace

AutoplayPlan AutoplayPlan::parse(std::string_view text) {
  AutoplayPlan plan;
  if (text == "wrong") {
    plan.goal_ = Goal::WrongMix;
    plan.recipe_ = 0;
    return plan;
  }
  constexpr std::string_view kPrefix = "recipe=";
  // Guarantees that a character follows the prefix before it is read.
  if (!text.starts_with(kPrefix) || text.size() < kPrefix.size() + 1) throw bad_plan(text);
  const char digit = text[kPrefix.size()];
  if (digit < '1' || digit > '4') throw bad_plan(text);
  plan.recipe_ = digit - '0';
  // For "recipe=3,lose" the digit is at index 7 and the rest is ",lose". "recipe=12" leaves "2"
  // and is refused.
  const std::string_view rest = text.substr(kPrefix.size() + 1);
  if (rest == ",lose") plan.goal_ = Goal::Lose;
  else if (!rest.empty()) throw bad_plan(text);
  return plan;
}

const std::array<std::string_view, 3>& AutoplayPlan::picks() const {
  return goal_ == Goal::WrongMix ? kWrongPicks : kRecipePicks[recipe_ - 1];
}

std::string AutoplayPlan::describe() const {
  switch (goal_) {
    case Goal::Win: return fmt::format("recipe {}, win its scenario", recipe_);
    case Goal::Lose: return fmt::format("recipe {}, lose its scenario", recipe_);
    case Goal::WrongMix: return "a wrong mix";
  }
  return {};
}

}  // namespace mb::app
