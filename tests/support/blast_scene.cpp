#include "tests/support/blast_scene.h"

namespace mb::test {

namespace {

// Every controller plays one silent looping clip: the tests only look at
// which controller an animator was given.
constexpr const char* kAssets = R"("assets": {
  "animations": {
    "clips": {"Loop": {"loop": true, "length": 1.0, "tracks": []}},
    "controllers": {"Idle": {"clips": ["Loop"]}, "Fall": {"clips": ["Loop"]}, "Walk": {"clips": ["Loop"]},
                    "Scared": {"clips": ["Loop"]}, "Joy1": {"clips": ["Loop"]}, "Joy2": {"clips": ["Loop"]},
                    "Joy3": {"clips": ["Loop"]}}},
  "meshes": {"Face": {"primitive": "box", "blendShapes": [
    {"name": "Smile", "offset": [0, 0.1, 0]}, {"name": "Frown", "offset": [0, -0.1, 0]},
    {"name": "Blink", "scale": [1, 0.5, 1]}, {"name": "Shock", "inflate": 0.1}]}}})";

}  // namespace

BlastScene::BlastScene(const std::string& members) { load("{" + std::string(kAssets) + ", " + members + "}"); }

}  // namespace mb::test
