#include "platform/runtime/asset_arrivals.h"

#include <filesystem>

namespace mb {

uint64_t AssetArrivals::generation_ = 0;
std::vector<std::string> AssetArrivals::heldBack_;

bool AssetArrivals::present(const std::string& path) {
  std::error_code ec;
  return !held_back(path) && std::filesystem::exists(path, ec);
}

bool AssetArrivals::held_back(std::string_view path) {
  for (const std::string& ending : heldBack_)
    if (path.ends_with(ending)) return true;
  return false;
}

void AssetArrivals::hold_back(std::vector<std::string> nameEndings) { heldBack_ = std::move(nameEndings); }

void AssetArrivals::release() {
  heldBack_.clear();
  announce();
}

}  // namespace mb
