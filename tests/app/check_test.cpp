// `mixblast check` and the validation `run` applies before it starts: a
// table of broken documents, each with its exit status and the words its
// message must hold (file, object, component, field and the fault).

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/support/cli_run.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// Text of an array in an array, depth times over: nested(2, "1") is [[1]]. With an empty inner the
// innermost array is empty and the text is still valid JSON, so only its depth can be at fault.
std::string nested(int depth, const std::string& inner) {
  return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

// `depth` objects, each the only child of the one before.
std::string nested_children(int depth) {
  std::string text;
  // Each child adds two JSON levels, its object and its children array. At depth 110 the scene
  // nests 2 + 220 + 1 = 223 levels, under the JSON limit of 256, so the fault found is the object
  // tree's limit of 100; at 20000 the JSON limit comes first.
  for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
  text += R"({"name": "Leaf"})";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

std::string scene_with(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }
// extra lands after object A has been closed, still inside the objects list, so it has to begin
// with a comma.
std::string one_component(const std::string& component, const std::string& extra = "") {
  return scene_with(R"({"name": "A", "components": [)" + component + "]}" + extra);
}

struct Case {
  const char* name;
  std::string document;
  int status;  // exit status of check
  std::vector<std::string> words;
  const char* flags = "";
};

class CheckTest : public ::testing::TestWithParam<Case> {
 protected:
  TempDir dir;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside Case; without
// it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

TEST_P(CheckTest, ReportsTheFaultWhereItIs) {
  const Case& c = GetParam();
  const std::string file = (dir.path() / "scene.json").string();
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the command reads it.
  std::ofstream(file) << c.document;
  // Written for every case, though only DeepPart includes it. Its 300 arrays pass the limit of 256
  // while the scene that includes it is shallow, so the message has to name the part.
  std::ofstream(dir.path() / "deep.json") << R"({"objects": )" << nested(300, "") << "}";
  CliResult r = run_mixblast(std::string("check ") + c.flags + " " + file + " --settings-dir " + dir.path().string());
  EXPECT_EQ(WEXITSTATUS(r.status), c.status) << r.output;
  for (const std::string& w : c.words) EXPECT_NE(r.output.find(w), std::string::npos) << w << " in\n" << r.output;
  // DeepField alone holds 140,000 brackets, so a message that quoted the faulty value whole would
  // fail here.
  EXPECT_LT(r.output.size(), 2000u) << "messages show short excerpts";
}

// Left open after "operation": a case adds the value and the closing brace. The button aims at /T,
// which the case has to supply as extra, with or without the component named here.
const std::string kButton = R"({"type": "Button", "target": "/T", "component": "AlbedoController", "operation": )";

// Several cases sit on either side of a limit, to show which check speaks. 1e400 is beyond a
// double and fails as JSON; 1e308 fits a double but not a float and is out of range; 1e30 fits
// both and is refused as too far. An array 200 deep inside five enclosing levels makes 205, within
// 256, so the complaint is about the field's type. The two ParticleCollisionHandler cases share
// one document, and --strict alone turns status 0 into 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckTest,
    ::testing::Values(
        Case{"DuplicatePath", scene_with(R"({"name": "A"}, {"name": "B", "children": [{"name": "C"}, {"name": "C"}]})"), 1,
             {"scene.json: /B/C:", "same path"}},
        Case{"UnknownOperation", one_component(kButton + R"("Nope"})", R"(, {"name": "T", "components": [{"type": "AlbedoController"}]})"),
             1, {"scene.json: /A: Button.operation:", "no operation \"Nope\""}},
        Case{"ButtonClassMissing", one_component(kButton + R"("ResetAlphaValue"})", R"(, {"name": "T"})"), 1,
             {"/A: Button.component:", "/T has no component \"AlbedoController\""}},
        Case{"NegativeDuration", one_component(R"({"type": "UIAnimator", "time": -1})"), 1,
             {"scene.json: /A: UIAnimator.time:", "must be 0 or more, got -1"}},
        Case{"NegativeMass", one_component(R"({"type": "Rigidbody", "mass": -2})"), 1, {"/A: Rigidbody.mass:", "got -2"}},
        Case{"ZeroPieceSize", one_component(R"({"type": "CubeBreak", "customPieceSize": [0.5, 0, 0.5]})"), 1,
             {"/A: CubeBreak.customPieceSize:", "greater than 0"}},
        Case{"HugePosition", scene_with(R"({"name": "A", "position": [0, 1e308, 0]})"), 1, {"/A: position:", "out of range"}},
        Case{"FarPosition", scene_with(R"({"name": "A", "position": [0, 1e30, 0]})"), 1, {"/A: position:", "beyond"}},
        Case{"ZeroScale", scene_with(R"({"name": "A", "scale": [1, 0, 1]})"), 1, {"/A: scale:", "axis of 0"}},
        Case{"UnknownComponentKey", one_component(R"({"type": "UIAnimator", "tyme": 1})"), 1,
             {"/A: UIAnimator.tyme:", "unknown field"}},
        Case{"WrongReferenceClass", one_component(R"({"type": "ImageFade", "targetImage": "/A"})"), 1,
             {"/A: ImageFade.targetImage:", "has no Image component"}},
        Case{"NumberOverflow", one_component(R"({"type": "UIAnimator", "time": 1e400})"), 1,
             {"scene.json: not valid JSON", "number overflow"}},
        Case{"IncludeOfADirectory", R"({"include": ["."], "objects": []})", 1,
             {"scene.json: include:", "cannot read the scene part: Is a directory"}},
        Case{"DeepField", one_component(R"({"type": "UIAnimator", "time": )" + nested(70000, "1") + "}"), 1,
             {"scene.json: arrays and objects nest deeper than 256"}},
        Case{"DeepFieldWithinTheLimit", one_component(R"({"type": "UIAnimator", "time": )" + nested(200, "1") + "}"), 1,
             {"/A: UIAnimator.time:", "expected a number"}},
        Case{"DeepChildren", scene_with(nested_children(20000)), 1, {"nest deeper than 256"}},
        Case{"ObjectTreeTooDeep", scene_with(nested_children(110)), 1, {"deeper than 100 levels"}},
        Case{"DeepPart", R"({"include": ["deep.json"], "objects": []})", 1, {"deep.json: arrays and objects nest deeper"}},
        Case{"UnsetReferenceWarns", one_component(R"({"type": "ParticleCollisionHandler"})"), 0,
             {"warning: ", "/A: ParticleCollisionHandler.poeple_joy: is not set", "0 errors"}},
        Case{"StrictMakesWarningsErrors", one_component(R"({"type": "ParticleCollisionHandler"})"), 1,
             {"error: ", "ParticleCollisionHandler.poeple_joy: is not set"}, "--strict"},
        Case{"ShortArrayWarns", one_component(R"({"type": "animation_controller", "water_color": []})"), 0,
             {"/A: animation_controller.water_color: has 0 entries; the component reads 4"}}),
    [](const auto& info) { return std::string(info.param.name); });

// No exit status here, unlike Case: every script in the table is expected to end with 1.
struct ScriptCase {
  const char* name;
  const char* steps;
  std::vector<std::string> words;
};

void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.name; }

class ScriptCheckTest : public ::testing::TestWithParam<ScriptCase> {
 protected:
  TempDir dir;
};

TEST_P(ScriptCheckTest, ReportsTheFileAndTheStep) {
  const ScriptCase& c = GetParam();
  const std::string file = (dir.path() / "script.json").string();
  // A good step 0 comes first, so the faulty one has index 1; a message that always named the
  // first step would not pass.
  std::ofstream(file) << R"([{"frame": 0, "pointer": "down", "at": [1, 2]}, )" << c.steps << "]";
  CliResult r = run_mixblast("check --input " + file);
  EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.output;
  EXPECT_NE(r.output.find("script.json: step 1: "), std::string::npos) << r.output;
  for (const std::string& w : c.words) EXPECT_NE(r.output.find(w), std::string::npos) << w << " in\n" << r.output;
}

// A frame of 2.5 is refused for its fraction, while 1e20 is whole but larger than a 64-bit integer
// can hold. "seconds" fails in two ways: in a hold it may not stand beside "frames", and in a
// plain press it has no place at all.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptCheckTest,
    ::testing::Values(ScriptCase{"UnknownKey", R"({"frame": 1, "button": "/B", "colour": 1})", {"unknown key \"colour\""}},
                      ScriptCase{"UnknownAxis", R"({"frame": 1, "axis": "Sideways", "value": 1})", {"\"Sideways\""}},
                      ScriptCase{"FractionalFrame", R"({"frame": 2.5, "button": "/B"})", {"\"frame\" must be a whole number", "2.5"}},
                      ScriptCase{"NegativeFrame", R"({"frame": -1, "button": "/B"})", {"\"frame\"", "-1"}},
                      ScriptCase{"HugeFrame", R"({"frame": 1e20, "button": "/B"})", {"\"frame\"", "1e+20"}},
                      ScriptCase{"NegativeHold", R"({"frame": 1, "pointer": "hold", "at": [1, 1], "frames": -5})", {"\"frames\"", "-5"}},
                      ScriptCase{"HoldFramesAndSeconds", R"({"frame": 1, "pointer": "hold", "at": [1, 1], "frames": 2, "seconds": 1})",
                                 {"\"frames\" or \"seconds\", not both"}},
                      ScriptCase{"SecondsWithoutHold", R"({"frame": 1, "pointer": "down", "at": [1, 1], "seconds": 1})",
                                 {"\"seconds\" does not belong"}},
                      ScriptCase{"TwoActions", R"({"frame": 1, "button": "/B", "axis": "Vertical", "value": 1})", {"exactly one action"}},
                      ScriptCase{"HugeAt", R"({"frame": 1, "pointer": "down", "at": [1e300, 1]})", {"\"at\" must be [x, y]"}},
                      ScriptCase{"UnknownAppState", R"({"frame": 1, "app": "asleep"})",
                                 {"\"app\" is \"background\" or \"foreground\"", "asleep"}},
                      ScriptCase{"AppStepWithAPlace", R"({"frame": 1, "app": "background", "at": [1, 1]})",
                                 {"\"at\" does not belong to an app step"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptCheck, EveryStepIsReportedAndADeepOrMissingScriptIsNamed) {
  TempDir dir;
  const std::string file = (dir.path() / "script.json").string();
  // Two faulty steps, so the check has to go on after the first; the directory given as a second
  // script shows that it goes on to the next path too.
  std::ofstream(file) << R"([{"frame": -1, "button": "/B"}, {"frame": 1, "axis": "Sideways", "value": 1}])";
  CliResult r = run_mixblast("check --input " + file + " --input " + dir.path().string());
  EXPECT_EQ(WEXITSTATUS(r.status), 1);
  EXPECT_NE(r.output.find("script.json: step 0:"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("script.json: step 1:"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(dir.path().string() + ": cannot read the input script: Is a directory"), std::string::npos)
      << r.output;
  // Both entries need the same pair type for the list to be deduced, hence the explicit
  // std::string on the second. The first text is valid JSON and fails by its depth; the second
  // fails while its number is read.
  for (const auto& [text, words] : {std::pair{nested(70000, ""), "script.json: arrays and objects nest deeper than 256"},
                                    std::pair{std::string(R"([{"frame": 1e400}])"), "script.json: not valid JSON: number overflow"}}) {
    std::ofstream(file, std::ios::trunc) << text;
    r = run_mixblast("check --input " + file);
    EXPECT_EQ(WEXITSTATUS(r.status), 1);
    EXPECT_NE(r.output.find(words), std::string::npos) << r.output;
  }
}

// What follows --input is one script; a file after it is a scene. With
// nothing to check, check is a usage error.
TEST(ScriptCheck, EachInputTakesOneScriptAndNothingToCheckIsAUsageError) {
  TempDir dir;
  const std::string scene = (dir.path() / "scene.json").string();
  std::ofstream(scene) << one_component(R"({"type": "UIAnimator", "time": -1})");
  // The scene follows the script without a flag of its own. Were it taken as another script, the
  // message about /A could not appear.
  CliResult r = run_mixblast("check --input scenes/scripts/example-complete.json " + scene);
  EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.output;
  EXPECT_NE(r.output.find("scene.json: /A: UIAnimator.time: must be 0 or more"), std::string::npos) << r.output;
  for (const char* args : {"check", "check --strict"}) {
    r = run_mixblast(args);
    EXPECT_NE(WEXITSTATUS(r.status), 0) << args;
    // 1 stands for faults found in a document, so a usage error needs some other nonzero status;
    // which one is left open.
    EXPECT_NE(WEXITSTATUS(r.status), 1) << args << ": a usage error, not a finding";
    EXPECT_NE(r.output.find("a scene file or an --input script is required"), std::string::npos) << r.output;
  }
}

// `run` refuses what check refuses; --lenient runs it with the errors as
// warnings.
TEST(RunValidation, ErrorsRefuseTheRunUnlessLenient) {
  TempDir dir;
  const std::string file = (dir.path() / "scene.json").string();
  std::ofstream(file) << one_component(R"({"type": "UIAnimator", "time": -1})");
  // Both runs share these arguments, so --lenient is the only difference; two frames keep the
  // accepted run short.
  const std::string args = "run --scene " + file + " --frames 2 --settings-dir " + dir.path().string();
  CliResult refused = run_mixblast(args);
  EXPECT_EQ(WEXITSTATUS(refused.status), 1);
  EXPECT_NE(refused.output.find("UIAnimator.time: must be 0 or more"), std::string::npos) << refused.output;
  CliResult lenient = run_mixblast(args + " --lenient");
  // The whole status is compared here, not just the exit code, so an end by a signal fails too.
  EXPECT_EQ(lenient.status, 0) << lenient.output;
  EXPECT_NE(lenient.output.find("warning: " + file + ": /A: UIAnimator.time"), std::string::npos) << lenient.output;
}

}  // namespace
}  // namespace mb::test
