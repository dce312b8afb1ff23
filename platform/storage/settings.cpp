#include "platform/storage/settings.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/atomic_file.h"
#include "platform/storage/json_file.h"

namespace mb {
namespace {

using Json = nlohmann::json;

constexpr const char* kFileName = "settings.json";
constexpr const char* kUnusableSuffix = ".corrupt";
constexpr const char* kWarningPrefix = "settings: ";
// A temporary file this old cannot belong to a write that is still going on.
constexpr std::chrono::seconds kStaleTemporaryAge{60};
constexpr size_t kMaxShownValueChars = 40;
// Room made at start for writes in play: keys not stored yet, and key length.
constexpr size_t kSpareKeys = 8;
constexpr size_t kKeyRoom = 64;

std::optional<int> to_int(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(number);
  } else if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= INT_MIN && number <= INT_MAX) return static_cast<int>(number);
  }
  return std::nullopt;
}

// Why a value is no int: "out of int range", "not an integer", "a string", ...
std::string why_not_int(const Json& value) {
  const bool wholeFloat = value.is_number_float() && std::isfinite(value.get<double>()) &&
                          value.get<double>() == std::trunc(value.get<double>());
  // Integer literals too long for 64 bits are parsed as floats: a whole
  // float beyond int is reported like any integer out of range.
  if (value.is_number_integer() || (wholeFloat && std::fabs(value.get<double>()) > INT_MAX)) {
    return "out of int range";
  }
  if (value.is_number()) return "not an integer";
  if (value.is_null()) return "null";
  return std::string(value.is_array() || value.is_object() ? "an " : "a ") + value.type_name();
}

// "\"b\" = 99999999999 (out of int range)"
std::string describe_bad_value(const std::string& key, const Json& value) {
  return json_excerpt(Json(key), kMaxShownValueChars) + " = " + json_excerpt(value, kMaxShownValueChars) + " (" +
         why_not_int(value) + ")";
}

bool is_blank(const std::string& bytes) {
  return bytes.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

std::filesystem::path Settings::default_directory() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid for XDG variables and are ignored.
  if (dataHome != nullptr && *dataHome != '\0' && std::filesystem::path(dataHome).is_absolute()) {
    return std::filesystem::path(dataHome) / "mixblast";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".local" / "share" / "mixblast";
  return "mixblast";
}

Settings::Settings(std::filesystem::path directory, WarningSink warningSink)
    : directory_(std::move(directory)), warningSink_(std::move(warningSink)) {
  load();
  make_room();
}

void Settings::make_room() {
  Values spares;
  for (size_t i = 0; i < kSpareKeys; ++i) {
    std::string key(kKeyRoom, ' ');
    key += std::to_string(i);  // distinct keys, each with room for a long one
    spares.emplace(std::move(key), 0);
  }
  while (!spares.empty()) spareEntries_.push_back(spares.extract(spares.begin()));
  handOff_.values.resize(values_.size() + kSpareKeys);
  for (auto& entry : handOff_.values) entry.first.reserve(kKeyRoom);
  handOff_.key.reserve(kKeyRoom);
}

int Settings::get_int(std::string_view key, int defaultValue) const {
  const auto found = values_.find(key);
  return found == values_.end() ? defaultValue : found->second;
}

bool Settings::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

Settings::~Settings() { flush(); }

bool Settings::set_int(std::string_view key, int value) {
  store_int(key, value);
  return flush() && !readOnly_;
}

void Settings::store_int(std::string_view key, int value) {
  put(key, value);
  if (!readOnly_) {  // a file that exists but could not be read is never replaced (warned at load)
    hand_over(key, value);
    writer_.submit([this] { return write_handed_over(); });
  }
  if (writeObserver_) writeObserver_(std::string(key), value);
}

// A new key takes a spare entry while there is one.
void Settings::put(std::string_view key, int value) {
  if (auto found = values_.find(key); found != values_.end()) {
    found->second = value;
    return;
  }
  if (spareEntries_.empty()) {
    values_.emplace(std::string(key), value);
    return;
  }
  Values::node_type entry = std::move(spareEntries_.back());
  spareEntries_.pop_back();
  entry.key().assign(key);
  entry.mapped() = value;
  values_.insert(std::move(entry));
}

void Settings::hand_over(std::string_view key, int value) {
  std::lock_guard lock(handOffMutex_);
  if (handOff_.values.size() < values_.size()) handOff_.values.resize(values_.size());
  size_t i = 0;
  for (const auto& [k, v] : values_) {
    handOff_.values[i].first.assign(k);
    handOff_.values[i++].second = v;
  }
  handOff_.count = i;
  handOff_.key.assign(key);
  handOff_.value = value;
}

// On the writer thread: serialized from a copy of the newest hand-off.
std::string Settings::write_handed_over() {
  Values values;
  std::string saving;
  {
    std::lock_guard lock(handOffMutex_);
    for (size_t i = 0; i < handOff_.count; ++i) values.emplace(handOff_.values[i].first, handOff_.values[i].second);
    saving = handOff_.key + "=" + std::to_string(handOff_.value);
  }
  const std::string failure = write_file(serialized(values));
  if (failure.empty()) return failure;
  return "could not save " + saving + " to " + file_path().string() + ": " + failure +
         "; the value is kept in memory only";
}

bool Settings::flush() {
  const std::vector<std::string> failures = writer_.finish();
  for (const std::string& failure : failures) warn(failure);
  return failures.empty();
}

const Settings::Values& Settings::values() const { return values_; }

std::filesystem::path Settings::file_path() const { return file_path_in(directory_); }

std::filesystem::path Settings::file_path_in(const std::filesystem::path& directory) { return directory / kFileName; }

void Settings::set_warning_sink(WarningSink sink) { warningSink_ = std::move(sink); }

void Settings::set_write_observer(WriteObserver observer) { writeObserver_ = std::move(observer); }

void Settings::load() {
  const std::string path = file_path().string();
  FileReadResult read = read_whole_file(file_path());
  // No directory to hold a file: nothing stored yet. A blocked directory is
  // reported by the first write.
  if (read.errorNumber == ENOTDIR) return;
  // A file that exists but cannot be read may hold progress we cannot see:
  // it is neither replaced nor moved during this run.
  if (read.errorNumber != 0 && read.errorNumber != ENOENT) {
    readOnly_ = true;
    warn(path + ": cannot be read (" + std::strerror(read.errorNumber) +
         "); using defaults, and nothing is saved during this run");
    return;
  }
  remove_stale_temporaries(file_path(), kStaleTemporaryAge);
  staleTemporariesChecked_ = true;
  if (read.errorNumber == ENOENT) return;  // nothing stored yet
  const std::string keptNote = "; the file will be kept as " + std::string(kFileName) + kUnusableSuffix +
                               " when the settings are next written";
  std::string problem = parse(read.bytes);
  if (problem.empty()) return;
  keepUnusableFile_ = true;
  unusableBytesKnown_ = true;
  unusableBytes_ = std::move(read.bytes);
  warn(path + ": " + problem + keptNote);
}

std::string Settings::parse(const std::string& bytes) {
  if (is_blank(bytes)) return "is empty; using defaults";
  Json document;
  try {
    document = parse_json_document(bytes, kFileName);
  } catch (const JsonFileError& error) {
    return std::string(error.what()).substr(std::string_view(kFileName).size() + 2) + "; using defaults";
  }
  if (!document.is_object()) {
    return std::string("holds ") + (document.is_array() || document.is_object() ? "an " : "a ") +
           document.type_name() + ", not a JSON object of integers; using defaults";
  }
  std::string skipped;
  int skippedCount = 0;
  for (const auto& [key, value] : document.items()) {
    if (const auto number = to_int(value)) {
      values_.insert_or_assign(key, *number);
    } else {
      skipped += (skippedCount++ == 0 ? "" : ", ") + describe_bad_value(key, value);
    }
  }
  if (skippedCount == 0) return {};
  return "skipped " + std::to_string(skippedCount) + (skippedCount == 1 ? " key" : " keys") +
         " without an int value: " + skipped + "; using defaults for " + (skippedCount == 1 ? "it" : "them");
}

// The file's bytes for the values now in memory (read on the owner's thread).
std::string Settings::serialized(const Values& values) {
  Json document = Json::object();
  for (const auto& [key, value] : values) document[key] = value;
  // Keys come from code; a key that is not valid UTF-8 is stored with
  // replacement characters instead of failing every later write.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string Settings::write_file(const std::string& bytes) {
  std::error_code error;
  if (!directory_.empty()) std::filesystem::create_directories(directory_, error);
  if (error) return "create directory " + directory_.string() + ": " + error.message();
  if (!staleTemporariesChecked_) {
    remove_stale_temporaries(file_path(), kStaleTemporaryAge);
    staleTemporariesChecked_ = true;
  }
  if (keepUnusableFile_) {
    if (std::string failure = keep_unusable_file(); !failure.empty()) return failure;
  }
  return write_file_atomically(file_path(), bytes);
}

// The unusable file is about to be replaced: keep a copy of its bytes, or,
// when it could not even be read, move it aside as it is.
std::string Settings::keep_unusable_file() {
  const std::filesystem::path kept = directory_ / (std::string(kFileName) + kUnusableSuffix);
  std::string failure;
  if (unusableBytesKnown_) {
    failure = write_file_atomically(kept, unusableBytes_);
  } else if (::rename(file_path().c_str(), kept.c_str()) != 0 && errno != ENOENT) {
    const int error = errno;
    failure = "move " + file_path().string() + " to " + kept.string() + ": " + std::strerror(error);
  }
  if (!failure.empty()) return "could not keep the unusable file first: " + failure;
  keepUnusableFile_ = false;
  unusableBytesKnown_ = false;
  unusableBytes_.clear();
  return {};
}

void Settings::warn(const std::string& line) const {
  const std::string text = kWarningPrefix + line;
  if (warningSink_) {
    warningSink_(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

}  // namespace mb
