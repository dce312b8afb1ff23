#pragma once
// Assets of one kind by key. Assets from the scene file (and built-ins) are
// held for the scene's life; assets made at run time (a renderer's own
// material, a mesh built by a component) are only listed, weakly, so they go
// when the last component lets go of them. Every listed asset knows its key,
// which is how a component field refers to it (and how a copied object finds
// the same asset again).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace mb {

template <class T>
class AssetTable {
 public:
  // Holds `asset` under `key`; false if the key is already taken.
  bool add(const std::string& key, std::shared_ptr<T> asset) {
    if (find(key)) return false;
    asset->set_asset_key(key);
    held_[key] = std::move(asset);
    return true;
  }

  // Lists a run-time asset under a fresh key made from `name`.
  void adopt(const std::shared_ptr<T>& asset, std::string_view name) {
    if (++adoptions_ % 64 == 0) forget_expired();
    std::string base = name.empty() ? std::string("asset") : std::string(name);
    std::string key = base;
    while (find(key)) key = base + "#" + std::to_string(++serial_);
    asset->set_asset_key(key);
    listed_[key] = asset;
  }

  std::shared_ptr<T> find(std::string_view key) const {
    if (auto it = held_.find(key); it != held_.end()) return it->second;
    if (auto it = listed_.find(key); it != listed_.end()) return it->second.lock();
    return nullptr;
  }

  size_t held_count() const { return held_.size(); }

 private:
  void forget_expired() {
    for (auto it = listed_.begin(); it != listed_.end();)
      it = it->second.expired() ? listed_.erase(it) : std::next(it);
  }

  std::map<std::string, std::shared_ptr<T>, std::less<>> held_;
  std::map<std::string, std::weak_ptr<T>, std::less<>> listed_;
  uint64_t serial_ = 0;
  uint64_t adoptions_ = 0;
};

}  // namespace mb
