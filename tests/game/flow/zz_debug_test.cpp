/*
 * Prints the trace events of one scale tween for each of six durations, using a fresh scene every
 * time and running 80 frames per tween.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include "platform/tween/tween.h"
#include "tests/game/effects/effect_scene.h"
namespace mb {
TEST(ZzDebug, Print) {
  for (float d : {0.1f, 0.2f, 0.3f, 0.5f, 1.0f, 0.6f}) {
    test::EffectScene f(R"({"objects": [{"name": "A"}]})");
    f.run_frames(1);
    tween::scale(*f.scene.find("/A"), 2.0f, d);
    for (int i = 0; i < 80; ++i) f.run_frames(1);
    for (auto& e : f.events) if (e["event"] == "tween") std::printf("d=%g %s\n", d, e.dump().c_str());
  }
}
}
