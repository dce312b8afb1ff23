#pragma once
// Runs the mixblast executable (MIXBLAST_BIN, else build/app/mixblast) with
// arguments and collects its exit status and output.

#include <string>

namespace mb::test {

struct CliResult {
  int status;          // as pclose gives it; 0 on success
  std::string output;  // standard output and standard error
};

CliResult run_mixblast(const std::string& arguments);

}  // namespace mb::test
