/*
 * Counts the group's live children and writes the result to a label when it differs from the last
 * one written. The total is taken once at start and serves as the base of the done count, so later
 * updates only need the number left.
 */
#include "game/presentation/target_count.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/ui/text.h"

namespace mb {

void TargetCount::on_start() { total = targets_left(); }

void TargetCount::on_update() {
  const int left = targets_left();
  if (left == shownLeft) return;
  GameObject* l = refs::object(*this, label);
  Text* text = l ? l->get<Text>() : nullptr;
  if (!text) {
    if (l) refs::report(*this, label, "the object has no Text to write");
    return;
  }
  // Set only once a Text was found, so until then every update tries again.
  shownLeft = left;
  fmt::memory_buffer line;  // on the stack for any label of sane length
  // With a total of 5 and 3 left, this writes 2/5 after the prefix.
  if (countDone) fmt::format_to(std::back_inserter(line), "{}{}/{}", prefix, total - left, total);
  else fmt::format_to(std::back_inserter(line), "{}{}", prefix, left);
  text->set_text(std::string_view(line.data(), line.size()));
}

// Children destroyed this frame stay listed until the frame's sweep.
int TargetCount::targets_left() {
  GameObject* g = refs::object(*this, group);
  if (!g) return 0;
  const auto& kids = g->children();
  const auto live = std::count_if(kids.begin(), kids.end(), [](const GameObject* k) { return !k->destroyed(); });
  // Four live children with one kept give 3; the clamp holds the count at 0 when fewer than
  // keptChildren remain.
  return std::max(0, static_cast<int>(live) - keptChildren);
}

MB_REGISTER_COMPONENT(TargetCount, [](ClassBuilder<TargetCount>& c) {
  c.report_faults_once();
  MB_FIELD(c, group);
  MB_FIELD(c, label);
  MB_FIELD(c, prefix);
  MB_FIELD(c, keptChildren);
  MB_FIELD(c, countDone);
});

}  // namespace mb
