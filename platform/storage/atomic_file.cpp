#include "platform/storage/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace mb {
namespace {

constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::string_view kTemporaryPattern = "XXXXXX";

std::string describe_failure(std::string_view step, const std::filesystem::path& path, int errorNumber) {
  return std::string(step) + " " + path.string() + ": " + std::strerror(errorNumber);
}

// Writes everything, going on after short writes and interrupted calls.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

int sync_descriptor(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// The rename is only durable once the directory entry itself is on disk.
// In the browser the files live in memory and the page copies them to its
// persistent storage (IndexedDB, one transaction) as this step.
int sync_directory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = sync_descriptor(fd);
  ::close(fd);
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module.mbPersist) Module.mbPersist(); });
#endif
  return error;
}

// Fills, syncs and closes the temporary file; returns "" or the failed step.
std::string fill_temporary(int fd, const std::filesystem::path& temporary, std::string_view bytes) {
  if (const int error = write_all(fd, bytes)) {
    ::close(fd);
    return describe_failure("write", temporary, error);
  }
  if (const int error = sync_descriptor(fd)) {
    ::close(fd);
    return describe_failure("fsync", temporary, error);
  }
  // No retry after EINTR: on Linux the descriptor is already released.
  if (::close(fd) != 0 && errno != EINTR) return describe_failure("close", temporary, errno);
  return {};
}

}  // namespace

FileReadResult read_whole_file(const std::filesystem::path& file) {
  FileReadResult result;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    result.errorNumber = errno;
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.errorNumber = errno;
  } else if (!S_ISREG(info.st_mode)) {
    result.errorNumber = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  }
  if (result.errorNumber != 0) {
    ::close(fd);
    return result;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      result.errorNumber = errno;
      break;
    }
    result.bytes.append(buffer, static_cast<size_t>(count));
  }
  ::close(fd);
  return result;
}

namespace {

// Creates "<file>.tmp-XXXXXX" with a fresh random suffix. Unlike mkstemp's
// 0600, the mode is 0666 less the umask: the renamed file gets the mode any
// new file in the directory would.
int create_temporary(const std::filesystem::path& file, std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = file.string() + std::string(kTemporaryInfix);
    for (size_t i = 0; i < kTemporaryPattern.size(); ++i) name.push_back(kLetters[random() % (sizeof kLetters - 1)]);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::string write_file_atomically(const std::filesystem::path& file, std::string_view bytes) {
  std::string name;
  const int fd = create_temporary(file, name);
  if (fd < 0) return describe_failure("create temporary file", name, errno);

  const std::filesystem::path temporary(name);
  std::string failure = fill_temporary(fd, temporary, bytes);
  if (failure.empty() && ::rename(temporary.c_str(), file.c_str()) != 0) {
    failure = describe_failure("rename over", file, errno);
  }
  if (!failure.empty()) {
    ::unlink(temporary.c_str());
    return failure;
  }
  const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : ".";
  if (const int error = sync_directory(directory)) return describe_failure("fsync directory", directory, error);
  return {};
}

void remove_stale_temporaries(const std::filesystem::path& file, std::chrono::seconds minAge) {
  const std::string prefix = file.filename().string() + std::string(kTemporaryInfix);
  const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : ".";
  const auto cutoff = std::filesystem::file_time_type::clock::now() - minAge;
  std::error_code error;
  // The non-throwing increment: a listing that fails part way just stops.
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kTemporaryPattern.size() || !name.starts_with(prefix)) continue;
    std::error_code entryError;
    if (!it->is_regular_file(entryError)) continue;
    const auto modified = it->last_write_time(entryError);
    if (!entryError && modified <= cutoff) std::filesystem::remove(it->path(), entryError);
  }
}

}  // namespace mb
