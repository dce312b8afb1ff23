/*
 * Checks a store of named int values kept as JSON in settings.json: what it loads, what it writes
 * and what it reports when either goes wrong. Most tests prepare files in a temporary directory,
 * construct a Settings on it, and then compare its values, the collected warnings and the bytes on
 * disk. A second Settings on the same directory shows what was really saved. Where a test needs
 * another user or a sudden death, it forks a child and judges it by its exit status or by the file
 * left behind.
 */
#include "platform/storage/settings.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, so comparisons are exact. A file that cannot be opened
// reads as empty text.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces any earlier contents. The stream is a temporary, so the file is flushed and closed
// before the caller's next statement.
void write_text(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

class SettingsTest : public ::testing::Test {
protected:
  // The callback holds the fixture's address, so the returned object must not be used after the
  // fixture is gone.
  Settings load_settings(const fs::path& directory) {
    return Settings(directory, [this](const std::string& line) { warnings.push_back(line); });
  }

  test::TempDir temp;
  // Shared by all objects made through load_settings and never emptied by it; a test that expects
  // a clean second load after a warning has to clear it first.
  std::vector<std::string> warnings;
};

TEST_F(SettingsTest, ValuesSurviveIntoANewObjectOnTheSameDirectory) {
  // Neither level exists yet, so the first write has to create both.
  const fs::path directory = temp.path() / "nested" / "data";
  {
    Settings settings = load_settings(directory);
    EXPECT_TRUE(settings.values().empty());
    EXPECT_FALSE(fs::exists(directory)) << "reading alone must not create the directory";
    EXPECT_TRUE(settings.set_int("currentlevel", 1));
    EXPECT_TRUE(settings.set_int("currentlevel", 2));
    EXPECT_TRUE(settings.set_int("lowest", INT_MIN));
    EXPECT_TRUE(settings.set_int("highest", INT_MAX));
  }
  // The first object is already destroyed, so these values can only have come from disk. The
  // second write of "currentlevel" must have replaced the first, leaving three keys.
  Settings reread = load_settings(directory);
  const std::map<std::string, int, std::less<>> expected{
      {"currentlevel", 2}, {"highest", INT_MAX}, {"lowest", INT_MIN}};
  EXPECT_EQ(reread.values(), expected);
  EXPECT_EQ(reread.get_int("currentlevel", 0), 2);
  EXPECT_EQ(reread.get_int("absent", 9), 9);
  EXPECT_FALSE(reread.has_key("absent"));
  EXPECT_EQ(reread.file_path(), directory / "settings.json");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(SettingsTest, MissingFileGivesDefaultsSilently) {
  Settings settings = load_settings(temp.path());
  EXPECT_EQ(settings.get_int("currentlevel", 0), 0);
  EXPECT_FALSE(settings.has_key("currentlevel"));
  EXPECT_TRUE(warnings.empty());
}

// One row of the table: the file's text, the warning it must cause and the values that must still
// load. The pointers are not copies; they refer to literals or to kDeeplyNested, which live until
// the program ends.
struct BrokenFile {
  const char* name;
  const char* contents;
  const char* problem;   // expected part of the warning
  std::map<std::string, int, std::less<>> kept;
};

// Keeps test names readable: the case name, not the struct's bytes.
void PrintTo(const BrokenFile& broken, std::ostream* out) { *out << broken.name; }

// A level index buried in 70,000 arrays (once a stack overflow at every start).
const std::string kDeeplyNested = "{\"currentlevel\": " + std::string(70000, '[') + std::string(70000, ']') + "}";

class BrokenSettingsFileTest : public SettingsTest, public ::testing::WithParamInterface<BrokenFile> {};

// Each broken file gives defaults and one warning naming the file; the next
// write keeps the broken original aside and leaves a clean file.
TEST_P(BrokenSettingsFileTest, GivesDefaultsOneWarningAndIsKeptAsideOnNextWrite) {
  const BrokenFile& broken = GetParam();
  const fs::path file = temp.path() / "settings.json";
  write_text(file, broken.contents);

  Settings settings = load_settings(temp.path());
  // No row holds a usable "currentlevel" and 7 appears in none of them, so getting 7 back shows
  // that the caller's default was used.
  EXPECT_EQ(settings.get_int("currentlevel", 7), 7);
  EXPECT_EQ(settings.values(), broken.kept);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(broken.problem), std::string::npos) << warnings[0];
  // The warning must stay on one line, even for the row whose contents include a line break.
  EXPECT_EQ(warnings[0].find('\n'), std::string::npos);
  EXPECT_EQ(read_text(file), broken.contents) << "loading must not touch it";

  // This first write is what moves the broken file aside; up to here it was left in place.
  EXPECT_TRUE(settings.set_int("currentlevel", 3));
  const fs::path kept = temp.path() / "settings.json.corrupt";
  EXPECT_EQ(read_text(kept), broken.contents);
  // The warning from the first load is still in the list and would hide whether the second load
  // was silent.
  warnings.clear();
  Settings reread = load_settings(temp.path());
  EXPECT_EQ(reread.get_int("currentlevel", 7), 3);
  // Good keys must survive the rewrite: the row that keeps "a" and "b" ends with three keys, the
  // others with "currentlevel" alone.
  EXPECT_EQ(reread.values().size(), broken.kept.size() + 1);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// The number rows fail at different stages. 99999999999 is above INT_MAX but fits 64 bits, -1e30
// fits only a double, and 1e400 exceeds even a double and is refused as invalid JSON. The row's
// name becomes part of the test name, so it must be unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenSettingsFileTest,
    ::testing::Values(
        BrokenFile{"Empty", "", "is empty", {}},
        BrokenFile{"OnlyWhitespace", " \n", "is empty", {}},
        BrokenFile{"TruncatedJson", "{\"currentlevel\": 2", "not valid JSON", {}},
        BrokenFile{"NotJson", "currentlevel=2", "not valid JSON", {}},
        BrokenFile{"Array", "[1, 2]", "holds an array, not a JSON object", {}},
        BrokenFile{"Number", "2", "holds a number, not a JSON object", {}},
        BrokenFile{"StringValue", "{\"currentlevel\": \"2\"}", "\"currentlevel\" = \"2\" (a string)", {}},
        BrokenFile{"HugeNumber", "{\"currentlevel\": 99999999999}", "= 99999999999 (out of int range)", {}},
        BrokenFile{"HugerThan64Bits", "{\"currentlevel\": -1e30}", "(out of int range)", {}},
        BrokenFile{"Overflow", "{\"currentlevel\": 1e400}", "not valid JSON", {}},
        BrokenFile{"Fraction", "{\"currentlevel\": 2.5}", "= 2.5 (not an integer)", {}},
        BrokenFile{"Boolean", "{\"currentlevel\": true}", "= true (a boolean)", {}},
        BrokenFile{"OneBadKeyAmongGoodOnes", "{\"a\": 1, \"currentlevel\": null, \"b\": -4}", "skipped 1 key without an int value: \"currentlevel\" = null (null)",
                   {{"a", 1}, {"b", -4}}},
        BrokenFile{"NestedTooDeep", kDeeplyNested.c_str(), "nest deeper than 256", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be read may hold real progress: one warning, defaults,
// and neither the file nor a ".corrupt" copy is written during the run.
// Permission is denied by running the reader as another user when root.
TEST_F(SettingsTest, UnreadableFileIsNeverReplacedOrMovedAside) {
  const fs::path file = temp.path() / "settings.json";
  for (const char* kind : {"directory", "no permission"}) {
    SCOPED_TRACE(kind);
    // Clears the previous round's entry, since the same path is a directory first and a plain file
    // afterwards.
    fs::remove_all(file);
    if (std::string(kind) == "directory") {
      fs::create_directory(file);
    } else {
      write_text(file, "{\"currentlevel\": 2}");
      fs::permissions(file, fs::perms::none);
    }
    fs::permissions(temp.path(), fs::perms::all);  // the reader could write here
    // The check runs in a child so that giving up root does not affect the rest of the test
    // process. The child's warnings are its own copy, so only the exit status carries the result
    // back.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Root ignores permission bits, so it has to be given up for the file to be unreadable. The
      // group goes first, because after setuid the process may no longer change it. Status 3 tells
      // a failed switch from a failed check, which gives 1.
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
      Settings settings = load_settings(temp.path());
      // The operands run left to right, so the warning count is checked both before and after
      // set_int. The write must report failure without a second warning, yet the new value 1 must
      // be readable from memory.
      const bool ok = warnings.size() == 1 && warnings[0].find("cannot be read") != std::string::npos &&
                      warnings[0].find(file.string()) != std::string::npos &&
                      settings.get_int("currentlevel", 0) == 0 && !settings.set_int("currentlevel", 1) &&
                      warnings.size() == 1 && settings.get_int("currentlevel", 0) == 1;
      ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_FALSE(fs::exists(temp.path() / "settings.json.corrupt"));
    if (std::string(kind) == "directory") {
      EXPECT_TRUE(fs::is_directory(file));
    } else {
      // The parent may not be root either, so it restores read access before comparing the
      // contents.
      fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_EQ(read_text(file), "{\"currentlevel\": 2}");
    }
  }
}

TEST_F(SettingsTest, WrittenFileHasTheDirectorysUsualMode) {
  // With this mask a normally created file gets 0666 without 022, which is 0644. A private
  // temporary file renamed into place with mode 0600 would fail the check. The mask belongs to the
  // whole process, so the old one is put back after the write.
  const mode_t mask = ::umask(022);
  Settings settings = load_settings(temp.path());
  EXPECT_TRUE(settings.set_int("currentlevel", 1));
  ::umask(mask);
  EXPECT_EQ(fs::status(settings.file_path()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(SettingsTest, TemporaryFilesAreIgnoredAndOldOnesRemovedAtStart) {
  write_text(temp.path() / "settings.json", "{\"currentlevel\": 1}");
  const fs::path oldTemporary = temp.path() / "settings.json.tmp-Ab12Cd";
  const fs::path freshTemporary = temp.path() / "settings.json.tmp-Xy34Zw";
  write_text(oldTemporary, "{\"currentl");
  write_text(freshTemporary, "");
  // Backdating one file by an hour separates a leftover from a temporary that may still be in use;
  // the other keeps its current time.
  fs::last_write_time(oldTemporary, fs::file_time_type::clock::now() - std::chrono::hours(1));

  Settings settings = load_settings(temp.path());
  EXPECT_EQ(settings.get_int("currentlevel", 0), 1);
  EXPECT_TRUE(warnings.empty());
  // Checked before any set_int, so the removal must have happened while loading.
  EXPECT_FALSE(fs::exists(oldTemporary));

  EXPECT_TRUE(settings.set_int("currentlevel", 2));
  EXPECT_TRUE(fs::exists(freshTemporary)) << "a young one may belong to a writer still running";
}

TEST_F(SettingsTest, TemporaryFileWithoutSettingsFileGivesDefaultsSilently) {
  // The text is complete and valid, yet it must not be picked up: a value counts only once it is
  // in settings.json.
  write_text(temp.path() / "settings.json.tmp-Ab12Cd", "{\"currentlevel\": 3}");
  Settings settings = load_settings(temp.path());
  EXPECT_FALSE(settings.has_key("currentlevel"));
  EXPECT_TRUE(warnings.empty());
}

TEST_F(SettingsTest, FailedWriteWarnsOnceKeepsTheValueInMemoryAndIsObserved) {
  const fs::path blocked = temp.path() / "blocked";
  // A plain file in place of a parent directory makes creating "data" fail even for root, which
  // permission bits would not.
  write_text(blocked, "a file where the data directory should be");
  Settings settings(blocked / "data");
  std::vector<std::string> sunk;
  settings.set_warning_sink([&](const std::string& line) { sunk.push_back(line); });
  std::vector<std::pair<std::string, int>> observed;
  settings.set_write_observer([&](const std::string& key, int value) { observed.emplace_back(key, value); });

  EXPECT_FALSE(settings.set_int("currentlevel", 2));
  EXPECT_EQ(settings.get_int("currentlevel", 0), 2);
  ASSERT_EQ(sunk.size(), 1u);
  EXPECT_NE(sunk[0].find((blocked / "data" / "settings.json").string()), std::string::npos) << sunk[0];
  // The observer hears of the value although saving it failed.
  EXPECT_EQ(observed, (std::vector<std::pair<std::string, int>>{{"currentlevel", 2}}));
}

TEST_F(SettingsTest, SuccessfulWriteIsObserved) {
  Settings settings = load_settings(temp.path());
  std::vector<std::pair<std::string, int>> observed;
  settings.set_write_observer([&](const std::string& key, int value) { observed.emplace_back(key, value); });
  EXPECT_TRUE(settings.set_int("currentlevel", 1));
  EXPECT_EQ(observed, (std::vector<std::pair<std::string, int>>{{"currentlevel", 1}}));
  // Fixes the exact layout: two-space indent and a final line break.
  EXPECT_EQ(read_text(temp.path() / "settings.json"), "{\n  \"currentlevel\": 1\n}\n");
}

// A child process writes two alternating values (of different lengths) as
// fast as it can and is killed at a random moment: the file must always read
// back cleanly as one of them, whatever step of a write was cut off.
TEST_F(SettingsTest, WriterKilledAtRandomMomentsLeavesOneOfTheWrittenValues) {
  // The lengths differ so that overwriting in place would show. Writing 7 over 1234567 without
  // truncating would leave the old text's tail behind the closing brace, which is not valid JSON.
  constexpr int kShortValue = 7;
  constexpr int kLongValue = 1234567;
  constexpr int kRounds = 8;
  ASSERT_TRUE(load_settings(temp.path()).set_int("currentlevel", kShortValue));
  const unsigned seed = std::random_device{}();
  // Puts the seed in any failure message, so the same series of delays can be used again.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> killDelayMicroseconds(0, 15000);

  for (int round = 0; round < kRounds; ++round) {
    // The child uses this pipe to say that it is writing; without it the kill could land before
    // the first write.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      Settings writer(temp.path(), [](const std::string&) {});
      // Bounded so that an orphan stops by itself if the test dies.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i) {
        writer.set_int("currentlevel", i % 2 == 0 ? kLongValue : kShortValue);
        // By i == 1 both values have been written once, so the later kill falls into a steady run
        // of writes.
        if (i == 1) {
          const char byte = 1;
          (void)!::write(ready[1], &byte, 1);
        }
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so if the child dies early this read returns 0
    // instead of blocking forever.
    const bool childWrote = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(killDelayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked only after the child has been killed and waited for, so a failure here leaves no
    // writer running.
    ASSERT_TRUE(childWrote);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended before the kill";

    warnings.clear();
    Settings reread = load_settings(temp.path());
    EXPECT_TRUE(warnings.empty()) << "round " << round << ": " << warnings.front();
    EXPECT_EQ(reread.values().size(), 1u);
    const int value = reread.get_int("currentlevel", -1);
    EXPECT_TRUE(value == kShortValue || value == kLongValue) << "round " << round << ": " << value;
  }
}

// Sets or clears one environment variable for the lifetime of the object.
class ScopedEnvironment {
public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before the change, because setenv or unsetenv may
    // invalidate the pointer from getenv.
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (previous_) {
      ::setenv(name_, previous_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, possibly over a later change.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
  // Not copied, so the name must outlive the object; the callers pass literals.
  const char* name_;
  // Empty when the variable was not set, which differs from being set to an empty string; the
  // destructor needs this to choose between setting and unsetting.
  std::optional<std::string> previous_;
};

TEST(SettingsDefaultDirectory, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* dataHome;
    const char* home;
    const char* expected;
  };
  // A null pointer means the variable is unset. An empty or relative XDG_DATA_HOME counts as
  // absent and falls back to .local/share under HOME; with neither variable, the result is a
  // relative path.
  const Case cases[] = {
      {"/data/home", "/home/player", "/data/home/mixblast"},
      {"", "/home/player", "/home/player/.local/share/mixblast"},
      {nullptr, "/home/player", "/home/player/.local/share/mixblast"},
      {"relative/data", "/home/player", "/home/player/.local/share/mixblast"},
      {nullptr, nullptr, "mixblast"},
  };
  for (const Case& c : cases) {
    // Both variables are restored at the end of each round, so no row sees the values of the one
    // before.
    ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
    ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(Settings::default_directory(), fs::path(c.expected));
  }
}

}  // namespace
}  // namespace mb
