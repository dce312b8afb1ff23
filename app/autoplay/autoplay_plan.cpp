/*
 * Turns the text of a plan into a goal, a recipe number and three item names, and describes it
 * again for the log. The picks come from the recipe table, from a fixed wrong mix or from the text
 * itself, and the recipe number is 0 when they make none. Text that fits no form ends in an
 * exception, so a returned plan is complete.
 */
#include "app/autoplay/autoplay_plan.h"

#include <stdexcept>

#include <fmt/format.h>

namespace mb::app {

namespace {

// One item of three different recipes: no recipe is complete.
constexpr recipes::Picks kWrongPicks = {tags::kGun1, tags::kOrange2, tags::kTnt3};
// Checked at compile time, so a change to the recipe table cannot turn the wrong mix into a real
// recipe unnoticed.
static_assert(recipes::made_by(kWrongPicks) == 0);

constexpr std::string_view kForms = "recipe=N (N = 1..4), recipe=N,lose, wrong or picks=A,B,C";

// Builds the exception without throwing it; callers write the throw themselves.
std::invalid_argument bad_plan(std::string_view text, std::string_view why = {}) {
  return std::invalid_argument(fmt::format("autoplay plan \"{}\" is not one of {}{}", text, kForms,
                                           why.empty() ? "" : fmt::format(" ({})", why)));
}

std::array<std::string, recipes::kShelfCount> copy(const recipes::Picks& picks) {
  return {std::string(picks[0]), std::string(picks[1]), std::string(picks[2])};
}

// "A,B,C": one item of each shelf, named as on the shelf.
std::array<std::string, recipes::kShelfCount> parse_picks(std::string_view plan, std::string_view list) {
  std::array<std::string, recipes::kShelfCount> picks;
  for (int shelf = 0; shelf < recipes::kShelfCount; ++shelf) {
    const size_t comma = list.find(',');
    const bool last = shelf == recipes::kShelfCount - 1;
    // The first two names must be followed by a comma and the third must not. With valid names,
    // "A,B" fails at the second shelf and "A,B,C,D" at the third.
    if (last != (comma == std::string_view::npos)) throw bad_plan(plan, "picks name one item of each of the 3 shelves");
    const std::string_view name = last ? list : list.substr(0, comma);
    if (recipes::item_of(shelf, name) < 0) {
      const auto& items = recipes::kShelfItems[static_cast<size_t>(shelf)];
      throw bad_plan(plan, fmt::format("shelf {} has no item \"{}\"; its items are {}, {}, {} and {}", shelf + 1, name,
                                       items[0], items[1], items[2], items[3]));
    }
    picks[static_cast<size_t>(shelf)] = std::string(name);
    if (!last) list.remove_prefix(comma + 1);
  }
  return picks;
}

}  // namespace

AutoplayPlan AutoplayPlan::parse(std::string_view text) {
  AutoplayPlan plan;
  if (text == "wrong") {
    plan.goal_ = Goal::WrongMix;
    plan.recipe_ = 0;
    plan.picks_ = copy(kWrongPicks);
    return plan;
  }
  constexpr std::string_view kPicks = "picks=";
  if (text.starts_with(kPicks)) {
    plan.goal_ = Goal::Verdict;
    plan.picks_ = parse_picks(text, text.substr(kPicks.size()));
    // Worked out from the picks, so the plan itself knows whether to expect a completed recipe or
    // a fail.
    plan.recipe_ = recipes::made_by({plan.picks_[0], plan.picks_[1], plan.picks_[2]});
    return plan;
  }
  constexpr std::string_view kPrefix = "recipe=";
  if (!text.starts_with(kPrefix) || text.size() < kPrefix.size() + 1) throw bad_plan(text);
  const char digit = text[kPrefix.size()];
  if (digit < '1' || digit > '0' + recipes::kCount) throw bad_plan(text);
  plan.recipe_ = digit - '0';
  plan.picks_ = copy(recipes::recipe(plan.recipe_).items);
  // Only one digit is read as the number, so "recipe=3,lose" leaves ",lose", while "recipe=12"
  // leaves "2" and is refused. An empty rest keeps the default goal, Win.
  const std::string_view rest = text.substr(kPrefix.size() + 1);
  if (rest == ",lose") plan.goal_ = Goal::Lose;
  else if (!rest.empty()) throw bad_plan(text);
  return plan;
}

std::string AutoplayPlan::describe() const {
  switch (goal_) {
    case Goal::Win: return fmt::format("recipe {}, win its scenario", recipe_);
    case Goal::Lose: return fmt::format("recipe {}, lose its scenario", recipe_);
    case Goal::WrongMix: return "a wrong mix";
    case Goal::Verdict:
      return fmt::format("picks {}, {}, {}: {}", picks_[0], picks_[1], picks_[2],
                         recipe_ > 0 ? fmt::format("recipe {}", recipe_) : std::string("no recipe"));
  }
  return {};
}

}  // namespace mb::app
