// mixblast: the game (play), headless scripted runs (run), the validator
// (check) and the list of component classes a scene author can use
// (components).

#include <CLI/CLI.hpp>

#include "app/run_options.h"

namespace {

// Each option is bound to a field of `o` by reference and written during the parse, so `o` must
// outlive it. The defaults shown in the help are read from the fields as they stand at this call.
// `play` and `run` share these options; `check` declares its own few.
void add_common(CLI::App& cmd, mb::app::CommonOptions& o) {
  cmd.add_option("--width", o.width, "screen width in pixels (the window, or the headless run's virtual screen)")
      ->capture_default_str()->check(CLI::Range(1, 16384));
  cmd.add_option("--height", o.height, "screen height in pixels")->capture_default_str()->check(CLI::Range(1, 16384));
  // The lower bound also keeps the division in the headless frame count sound: 10 s at 0.02 gives
  // 500 frames, at 0.001 it gives 10000.
  cmd.add_option("--dt", o.frameSeconds, "fixed frame time in seconds (play: of scripted, autoplayed and screenshot runs)")
      ->capture_default_str()->check(CLI::Range(0.001, 0.1));
  cmd.add_option("--seed", o.seed, "seed of the run's random source");
  cmd.add_option("--settings-dir", o.settingsDir, "directory of the stored settings (default: the user's data directory)");
  cmd.add_option("--trace", o.tracePath, "write the run trace (JSON lines) to FILE, or - for standard output");
  // Kept so that --autoplay can exclude it: a run has one source of scripted input, and giving
  // both is a parse error.
  auto* input = cmd.add_option("--input", o.inputScript, "input script (JSON, see docs/input-script.md) instead of the devices");
  cmd.add_option("--autoplay", o.autoplayPlan, "play through the pointer like a player: recipe=N (1..4), recipe=N,lose, wrong or picks=A,B,C")
      ->excludes(input);
  // The field is optional and stays empty without the flag, which tells "not given" apart from
  // level 0.
  cmd.add_option("--level", o.level, "store this level index (0..3) before the scene starts")->check(CLI::Range(0, 3));
  cmd.add_flag("--mobile", o.mobile, "behave as on a phone (the mobile-platform test answers yes)");
  cmd.add_flag("--lenient", o.lenient, "run a scene that `mixblast check` finds errors in (printed as warnings)");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Mix & Blast: pick three ingredients, mix them, and blast away."};
  // Exactly one subcommand must be named, which the dispatch after the parse relies on.
  cli.require_subcommand(1);

  mb::app::PlayOptions play;
  // Must come before --scene is added, since capture_default_str copies the value at that moment.
  play.scenePath = "level.json";
  CLI::App* playCmd = cli.add_subcommand("play", "play the game in a window");
  playCmd->add_option("--scene", play.scenePath, "scene file to play")->capture_default_str();
  playCmd->add_option("--screenshot", play.screenshotPath, "write a PNG of the window and quit");
  playCmd->add_option("--at", play.screenshotAtSeconds, "seconds of run time (unscaled, as input scripts count) before the screenshot")->capture_default_str();
  playCmd->add_flag("--inspector", play.inspector, "open with the inspector shown (F1 toggles it)");
  playCmd->add_option("--linger", play.lingerSeconds, "seconds the window stays after the script or autoplay ends")
      ->capture_default_str()->check(CLI::NonNegativeNumber);
  playCmd->add_flag("--stay", play.stay, "keep the window open after the script or autoplay ends");
  playCmd->add_option("--quality", play.quality, "render quality: high, low, or auto (high, low when frames are slow)")
      ->capture_default_str()->check(CLI::IsMember({"high", "low", "auto"}));
  playCmd->add_flag("--draws", play.draws,
                    "with --screenshot: its figures list every draw's fragments, drawn one by one (slow)");
  add_common(*playCmd, play);

  mb::app::RunOptions run;
  CLI::App* runCmd = cli.add_subcommand("run", "run a scene headless with a fixed frame time and scripted input");
  runCmd->add_option("--scene", run.scenePath, "scene file to run")->required();
  // Excludes --seconds, as both set the run's length. With --seconds 3 and a --dt of 0.02 the run
  // lasts 150 frames; with neither, an autoplay road is cut off at 600 s.
  auto* frames = runCmd->add_option("--frames", run.frames, "number of frames to run (default: 10 s, or until the autoplay ends)");
  runCmd->add_option("--seconds", run.seconds, "run time in (unscaled) seconds")->excludes(frames);
  runCmd->add_option("--watch", run.watches, "trace a value when it changes: PATH or PATH#Component.field");
  add_common(*runCmd, run);

  mb::app::CheckOptions check;
  CLI::App* checkCmd = cli.add_subcommand("check", "validate scenes and input scripts without running them");
  checkCmd->add_option("scenes", check.scenes, "scene files");
  // One script per --input, so a scene named after it stays a scene.
  checkCmd->add_option("--input", check.scripts, "input script to validate (repeatable)")->allow_extra_args(false);
  checkCmd->add_flag("--strict", check.strict, "warnings are errors too");
  checkCmd->add_option("--settings-dir", check.settingsDir, "directory of the stored settings the scene reads");
  // Runs within the parse, once the subcommand's arguments are stored. Scenes and scripts are each
  // optional but one of them must be there, which required() on either could not express. The
  // throw ends up in CLI11_PARSE like any other usage error.
  checkCmd->callback([&check] {
    if (check.scenes.empty() && check.scripts.empty())
      throw CLI::RequiredError("a scene file or an --input script");
  });

  bool asJson = false;
  CLI::App* listCmd = cli.add_subcommand("components", "list every component class with its fields and operations");
  listCmd->add_flag("--json", asJson, "print JSON instead of text");

  // Returns from main on a usage error or after --help, with the exit code CLI11 picks; the option
  // structs hold the user's values only past this point.
  CLI11_PARSE(cli, argc, argv);
  if (*playCmd) return mb::app::run_play(play);
  if (*runCmd) return mb::app::run_headless(run);
  if (*checkCmd) return mb::app::check_files(check);
  // Reached only for `components`, the one subcommand left.
  return mb::app::list_components(asJson);
}
