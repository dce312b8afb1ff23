#pragma once
// Whole-file reads and crash-safe whole-file writes (POSIX).
//
// write_file_atomically: the bytes go to a unique temporary file beside the
// target ("<name>.tmp-XXXXXX"), which is written fully, fsynced, renamed over
// the target, and then the directory is fsynced. At every moment the target
// is either the old file or the new one; a crash can only leave a stray
// temporary file behind.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace mb {

struct FileReadResult {
  std::string bytes;
  int errorNumber = 0;  // 0 on success, else an errno value (ENOENT: missing)
};

// Reads a whole regular file; anything else (a directory, a device) fails.
FileReadResult read_whole_file(const std::filesystem::path& file);

// Returns an empty string on success, else one line naming the failed step.
std::string write_file_atomically(const std::filesystem::path& file, std::string_view bytes);

// Removes temporary files of write_file_atomically for `file` that were last
// modified at least minAge ago. Younger ones may belong to a writer that is
// still running (another process on the same directory) and are left alone.
void remove_stale_temporaries(const std::filesystem::path& file, std::chrono::seconds minAge);

}  // namespace mb
