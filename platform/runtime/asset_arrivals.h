#pragma once
// Asset files that may come after the scene has loaded. In the browser the
// first download holds what the opening and the shelves need; each
// scenario's models and sounds come in a pack of their own while the player
// picks and stirs, and the page announces each pack once its files are
// written. Loaders ask `present` before they read a file and keep what is
// missing waiting (a placeholder) until a later announcement brings it.
//
// The page names the files its packs bring (`expect`) before the scene
// loads; a loader takes a missing file as coming when it is named so, and as
// a fault otherwise. Natively every file is present. Tests hold files back
// on purpose to drive the same path: `hold_back` makes files whose path ends
// in one of the given names read as absent, and coming, until `release`,
// which announces them.
//
// Process-wide (like the model cache): the files outlive a scene reload.
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

class AssetArrivals {
 public:
  // The file is there and not held back.
  static bool present(const std::string& path);
  // The file is not there yet but will be: expected and not there, or
  // held back (and there).
  static bool coming(const std::string& path);
  static void expect(std::vector<std::string> paths);
  // Counts announcements: a loader with something waiting looks again when
  // it changed.
  static uint64_t generation() { return generation_; }
  // New files were written (the page calls this for every pack).
  static void announce() { ++generation_; }

  static void hold_back(std::vector<std::string> nameEndings);
  static void release();
  static bool held_back(std::string_view path);

 private:
  static uint64_t generation_;
  static std::vector<std::string> heldBack_;
  static std::vector<std::string> expected_;  // as lexically normal paths
};

}  // namespace mb
