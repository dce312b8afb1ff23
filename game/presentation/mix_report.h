#pragma once
// Tells a player why the mix failed. When the level's fail panel comes up,
// `note` comes up with it: `picksText` names the three picks and `hintText`
// points toward the recipe the picks came closest to (the one with the most
// of them, the lowest on a tie), as the shelves left their picks on record.
// Item names are scene data, per shelf in the shelf's item order (entry 0
// names its item 0); which item belongs to which recipe is the recipe
// table's.
//
// The shelves' item labels read the same names, so the report's words are
// the ones the player saw.
//
// The texts are written once, when the panel appears; the frame steps in
// between only compare one flag.

#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class MixReport : public Component {
 public:
  ObjectRef failPanel;                  // the level's fail panel
  ObjectRef note;                       // shown while the fail panel shows
  ObjectRef picksText;                  // Text: "YOUR MIX: ..."
  ObjectRef hintText;                   // Text: "TRY: ..."
  std::vector<std::string> firstShelf;  // names of items 0..3
  std::vector<std::string> secondShelf;
  std::vector<std::string> thirdShelf;

  void on_load() override;
  void on_update() override;

  // The name of `item` (0..3) of `shelf` (0..2), "?" when the scene gives none.
  const std::string& item_name(int shelf, int item) const;
  // The recipe (1..4) the hint names; 0 until the fail panel has come up.
  int named_recipe() const { return named_; }

 private:
  void write_texts();
  const std::string& name_of(int shelf, int recipe) const;  // recipe 1..4

  std::string line_;  // a text being written, with room made at load
  bool shown = false;
  int named_ = 0;
};

}  // namespace mb
