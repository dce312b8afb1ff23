#pragma once
// Stored settings: persistent integers by key, kept in one JSON object file
// ("settings.json", e.g. {"currentlevel": 2}) inside a data directory.
//
// Loading never throws and never fails the game:
//  - a missing file gives the defaults silently;
//  - a file that exists but cannot be read (no permission, an I/O error, a
//    directory in its place) gives the defaults, and the settings become
//    read-only for the run: the file may hold real progress, so it is never
//    replaced or moved aside;
//  - a file that is not a JSON object (or nests deeper than kMaxJsonDepth)
//    gives the defaults;
//  - in a JSON object, every value that is not an integer in int range is
//    skipped on its own and the other keys are kept.
// Each of these problems produces exactly one warning line naming the file.
// A file that was read and found unusable is left alone until the next
// write, which first keeps it as "settings.json.corrupt" (replacing an older
// copy), so nothing is lost.
//
// Every write stores the whole file durably: a unique temporary file in the
// same directory, fsync, rename over the old file, fsync of the directory. A
// crash at any moment leaves either the old or the new file, with the mode a
// new file gets in the directory (0644 under the usual umask). Temporary files
// left by a crash are ignored on load and removed at start (and before the
// first write) once they are older than a minute: a younger one may belong to
// another instance writing right now. `set_int` waits for its write;
// `store_int` hands it to a writer thread and returns at once (for frames),
// and `flush` waits for such writes. Writes coalesce: one that has not
// started yet is replaced by a newer one.
//
// One owner calls it from one thread; only the writer thread runs beside it.

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/storage/background_writer.h"

namespace mb {

class Settings {
public:
  using WarningSink = std::function<void(const std::string&)>;
  using WriteObserver = std::function<void(const std::string& key, int value)>;

  // $XDG_DATA_HOME/mixblast when that is an absolute path, else
  // $HOME/.local/share/mixblast, else "mixblast" relative to the working
  // directory. Created when the settings are first written.
  static std::filesystem::path default_directory();

  // Reads the file at once; load warnings go to warningSink (stderr if empty).
  explicit Settings(std::filesystem::path directory, WarningSink warningSink = {});
  // Finishes a write still under way (quitting must not lose it).
  ~Settings();

  int get_int(std::string_view key, int defaultValue) const;
  bool has_key(std::string_view key) const;

  // Updates the value in memory, then writes the file durably. Returns false
  // (after one warning) when the write failed, or (silently: the load warned)
  // when the settings are read-only for this run; the in-memory value stays.
  bool set_int(std::string_view key, int value);
  // Updates the value in memory and hands the write to the writer thread;
  // a failure is warned about by the next flush.
  void store_int(std::string_view key, int value);
  // Waits for handed-over writes; false (after one warning each) when any
  // failed since the last flush.
  bool flush();

  using Values = std::map<std::string, int, std::less<>>;
  const Values& values() const;
  std::filesystem::path file_path() const;
  // The settings file kept in `directory`.
  static std::filesystem::path file_path_in(const std::filesystem::path& directory);

  // Receives every warning as one plain line. Empty: stderr.
  void set_warning_sink(WarningSink sink);
  // Called after every write, successful or not, with the key and value.
  void set_write_observer(WriteObserver observer);

private:
  void load();
  void make_room();
  void put(std::string_view key, int value);
  void hand_over(std::string_view key, int value);
  std::string write_handed_over();
  // Fills values_ from the file's bytes; returns "" or the problem found.
  std::string parse(const std::string& bytes);
  static std::string serialized(const Values& values);
  // Each returns "" on success, else the failed step.
  std::string write_file(const std::string& bytes);
  std::string keep_unusable_file();
  void warn(const std::string& line) const;

  std::filesystem::path directory_;
  Values values_;
  WarningSink warningSink_;
  WriteObserver writeObserver_;
  // Room made with the settings, so that a write in a frame allocates
  // nothing: map entries for keys that are new in play, and the hand-off
  // to the writer thread (the values of the newest write, copied into kept
  // strings; the writer copies them out under the lock).
  std::vector<Values::node_type> spareEntries_;
  struct HandOff {
    std::vector<std::pair<std::string, int>> values;  // the first `count` are the write's
    size_t count = 0;
    std::string key;  // the write's own key and value, for its failure message
    int value = 0;
  };
  std::mutex handOffMutex_;
  HandOff handOff_;
  // The file on disk could not be used as it is; keep it aside before the
  // first write replaces it. Its bytes, when they could be read.
  bool keepUnusableFile_ = false;
  bool unusableBytesKnown_ = false;
  std::string unusableBytes_;
  bool staleTemporariesChecked_ = false;
  bool readOnly_ = false;  // the file exists but could not be read
  // Last member: destroyed first, it finishes its writes while the rest is
  // still there. The members above are used by the writer thread only, once
  // the constructor is done.
  BackgroundWriter writer_;
};

}  // namespace mb
