/*
 * Refuses a count that will not fit by dividing what is left, so no product can overflow.
 */
#include "platform/model/model_budget.h"

#include <fmt/format.h>

namespace mb {

void ModelBudget::take(size_t count, size_t each, std::string_view what) {
  if (each != 0 && count > left() / each)
    throw ModelRefused(fmt::format("{} need more than the {} MB a model may use", what, limit_ >> 20));
  used_ += count * each;
}

}  // namespace mb
