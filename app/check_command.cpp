// `mixblast check`: validates scenes (and input scripts) without running
// them, with the same rules `run` and `play` apply before they start.

#include <iostream>

#include "app/run_options.h"
#include "platform/input/input_script.h"
#include "platform/runtime/scene.h"

namespace mb::app {

static std::string fmt_count(size_t n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

int check_files(const CheckOptions& options) {
  size_t errors = 0, warnings = 0;
  for (const std::string& path : options.scenes) {
    // A new Scene for each path, so objects from one scene file are not there when the next is
    // checked.
    Scene scene(scene_options(options));
    LoadReport report = scene.check_file(find_scene(path));
    for (const std::string& e : report.errors) std::cout << "error: " << e << '\n';
    // --strict changes the label but not the count: two warnings print as "error:" while the
    // summary still says "0 errors, 2 warnings". The exit status below tests both counts for that
    // reason.
    for (const std::string& w : report.warnings) std::cout << (options.strict ? "error: " : "warning: ") << w << '\n';
    errors += report.errors.size();
    warnings += report.warnings.size();
  }
  for (const std::string& path : options.scripts) {
    try {
      // The parsed script is dropped; only whether parsing throws matters here.
      InputScript::from_file(path);
    } catch (const std::exception& e) {
      std::string text = e.what();
      // One exception may report several problems, one per line, and each line is printed and
      // counted: "a\nb" adds two errors. The last line has no newline to find, so min() turns npos
      // into the text's end.
      for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::cout << "error: " << text.substr(start, end - start) << '\n';
        ++errors;
        start = end + 1;
      }
    }
  }
  std::cout << fmt_count(errors, "error") << ", " << fmt_count(warnings, "warning") << '\n';
  return errors > 0 || (options.strict && warnings > 0) ? 1 : 0;
}

}  // namespace mb::app
