#pragma once
// Small helpers for reading one asset's JSON object with clear messages:
// every problem names the asset and key ("Frost.cells: expected an integer").

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/runtime/field_codec.h"

namespace mb {

class AssetReader {
 public:
  AssetReader(const nlohmann::json& entry, std::string assetName, LoadContext& ctx)
      : entry_(entry), name_(std::move(assetName)), ctx_(ctx) {}

  const nlohmann::json& entry() const { return entry_; }
  const std::string& name() const { return name_; }
  bool has(std::string_view key) const { return entry_.is_object() && entry_.contains(key); }
  // Reports a problem about this asset (or one key of it); returns false.
  bool error(const std::string& message) const { return ctx_.error(name_ + ": " + message); }
  bool error(std::string_view key, const std::string& message) const {
    return ctx_.error(name_ + "." + std::string(key) + ": " + message);
  }
  // Reports every key not in `known`; false if there was one.
  bool only_keys(std::span<const std::string_view> known) const;
  bool only_keys(std::initializer_list<std::string_view> known) const {
    return only_keys(std::span<const std::string_view>(known.begin(), known.size()));
  }

  // Reads `key` into `out` if present (out keeps its default otherwise).
  template <class T>
  bool read(std::string_view key, T& out) const {
    if (!has(key)) return true;
    return read_value(key, entry_[std::string(key)], out);
  }
  template <class T>
  bool read_value(std::string_view key, const nlohmann::json& value, T& out) const {
    LoadContext keyed(ctx_.scene(), {}, [&](const std::string& m) { error(key, m); });
    return FieldCodec<T>::read(out, value, keyed);
  }
  // An integer in [minimum, maximum].
  bool read_int(std::string_view key, int& out, int minimum, int maximum) const;
  // A positive number.
  bool read_positive(std::string_view key, float& out) const;

  LoadContext& context() const { return ctx_; }

 private:
  const nlohmann::json& entry_;
  std::string name_;
  LoadContext& ctx_;
};

}  // namespace mb
