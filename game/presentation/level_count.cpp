#include "game/presentation/level_count.h"

#include <algorithm>
#include <charconv>

#include "game/common/scene_refs.h"
#include "game/flow/game_controller.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/text.h"

namespace mb {

namespace {
constexpr int kLevels = Game_Controller::kLevelCount;
int cycle_index(int number) { return (number - 1) % kLevels; }
}  // namespace

int LevelCount::number_for(int storedIndex, int storedNumber) {
  const int index = std::clamp(storedIndex, 0, kLevels - 1);
  if (storedNumber < 1 || storedNumber > kMaxNumber) return index + 1;
  // An index stored without its number (another build, `--level`): count on
  // to the next number that plays that index rather than back.
  return storedNumber + (index - cycle_index(storedNumber) + kLevels) % kLevels;
}

void LevelCount::on_load() { line_.reserve(128); }

void LevelCount::on_start() {
  const Settings& settings = scene().settings();
  startIndex_ = settings.get_int(Game_Controller::kLevelKey, 0);
  number_ = number_for(startIndex_, settings.get_int(kNumberKey, 0));
  write_labels();
}

// The completion stores the next index at once; the number follows it in
// the same frame (after every step that could have stored it).
void LevelCount::on_late_update() {
  if (counted_ || scene().settings().get_int(Game_Controller::kLevelKey, 0) == startIndex_) return;
  counted_ = true;
  scene().settings().store_int(kNumberKey, number_ + 1);
}

void LevelCount::write_labels() {
  char digits[16];
  const auto shown = std::to_chars(digits, digits + sizeof digits, number_);
  for (const ObjectRef& ref : labels) {
    GameObject* label = refs::object(*this, ref);
    Text* text = label ? label->get<Text>() : nullptr;
    if (!text) continue;
    line_.assign(text->text());
    if (auto at = line_.find('#'); at != std::string::npos) line_.replace(at, 1, digits, shown.ptr - digits);
    text->set_text(line_);
  }
}

MB_REGISTER_COMPONENT(LevelCount, [](ClassBuilder<LevelCount>& c) {
  c.report_faults_once();
  MB_FIELD(c, labels);
});

}  // namespace mb
