#pragma once
// Hold-to-stir. While the pointer is held the sticks stir: a stirring step
// runs on the first held frame and then on every second held frame, each
// switching the reaction objects and the boiling on, moving the two stirring
// particles into the vessel, showing the `LRP` effects and adding one frame
// time to `timer`. A release pauses: the particles go back to rest 0.3 s
// later and `timer` is kept. When `timer` reaches `maxTime` stirring ends:
// prompt and effects go, the lasers' animators stop, both upper-body shape
// reversers start and this component disables itself.

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class sticks_drag : public Component {
 public:
  static constexpr double kParticleReturnDelaySeconds = 0.3;

  // The live instance of the scene (filled on creation).
  static sticks_drag* velmora(Scene& scene);

  std::vector<ObjectRef> reaction;         // switched on at every stirring step
  float maxTime = 5.0f;                    // stir time needed to finish
  float timer = 0.0f;                      // stir time gathered, kept across holds
  ObjectRef boiling;
  std::vector<ObjectRef> prt;              // [0], [1]: the stirring particles
  std::vector<ObjectRef> prt_destination;  // [0], [1]: stirring places; [2], [3]: rest places
  float prt_movingDuration = 0.0f;
  float prt_rotatingDuration = 0.0f;
  std::vector<ObjectRef> LRP;              // shown only while stirring
  std::vector<ObjectRef> laser;            // [0], [1] carry an Animator
  ObjectRef holding_Text;                  // the hold prompt
  ObjectRef up_down;                       // switched on on every held frame

  // Sends both stirring particles back to their rest places; the `LRP`
  // effects go when the second has turned there.
  void prt_off();

  void on_create() override;
  void on_start() override;
  void on_update() override;

 private:
  void stirring_step();
  void end_stirring();
  void send_particle(size_t particle, size_t destination, bool hideEffectsWhenTurned);
  void hide_effects();
  void report_missing_references();

  bool isCounting = false;  // flips on every held frame; a step runs when it turns true
};

}  // namespace mb
