/*
 * Runs the program through a shell, so the arguments follow shell quoting, and reads its output to
 * the end before collecting the status.
 */
#include "tests/support/cli_run.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace mb::test {

CliResult run_mixblast(const std::string& arguments) {
  const char* bin = std::getenv("MIXBLAST_BIN");
  std::string command = std::string(bin ? bin : "build/app/mixblast") + " " + arguments + " 2>&1";
  // Status -1 with empty output is what remains if popen fails.
  CliResult r{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
  r.status = pclose(pipe);
  return r;
}

}  // namespace mb::test
