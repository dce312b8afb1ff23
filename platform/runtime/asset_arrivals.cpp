/*
 * Tells whether an asset file can be read now or is still on its way, from the disk and two lists
 * shared by the whole process. Expected paths are compared whole after normalising, held-back
 * names only as endings. The generation counter tells waiting loaders to ask again.
 */
#include "platform/runtime/asset_arrivals.h"

#include <algorithm>
#include <filesystem>

namespace mb {

uint64_t AssetArrivals::generation_ = 0;
std::vector<std::string> AssetArrivals::heldBack_;
std::vector<std::string> AssetArrivals::expected_;

namespace {
// Works on the text alone: "a/./b/../c.png" becomes "a/c.png", so files not yet on disk can be
// matched too.
std::string normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }
}  // namespace

bool AssetArrivals::present(const std::string& path) {
  std::error_code ec;
  return !held_back(path) && std::filesystem::exists(path, ec);
}

bool AssetArrivals::coming(const std::string& path) {
  std::error_code ec;
  if (held_back(path)) return std::filesystem::exists(path, ec);  // held back on purpose, yet there
  if (expected_.empty()) return false;
  const std::string p = normal(path);
  return std::find(expected_.begin(), expected_.end(), p) != expected_.end() && !std::filesystem::exists(p, ec);
}

void AssetArrivals::expect(std::vector<std::string> paths) {
  for (std::string& p : paths) p = normal(p);
  expected_ = std::move(paths);
}

bool AssetArrivals::held_back(std::string_view path) {
  for (const std::string& ending : heldBack_)
    if (path.ends_with(ending)) return true;
  return false;
}

void AssetArrivals::hold_back(std::vector<std::string> nameEndings) { heldBack_ = std::move(nameEndings); }

void AssetArrivals::release() {
  // Cleared before announcing, so a loader that reacts to the new generation no longer finds its
  // files held back.
  heldBack_.clear();
  announce();
}

}  // namespace mb
