#include "platform/anim/animator.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/anim/animation_library.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void Animator::set_controller(const AnimatorControllerRef& next) {
  if (next == controller && playingController_ == next.name) return;
  controller = next;
  restart();
}

void Animator::restart() {
  clipIndex_ = 0;
  clipTimeSeconds_ = 0.0;
  clipName_.clear();
  playingController_ = controller.name;
  reported_ = false;
}

// Room for the names a switch of controller or clip copies in play.
void Animator::on_load() {
  constexpr size_t kNameRoom = 64;
  for (std::string* name : {&controller.name, &clipName_, &playingController_}) name->reserve(kNameRoom);
}

void Animator::on_start() {
  if (playingController_ != controller.name) restart();
}

void Animator::report(const std::string& problem) {
  if (reported_) return;
  reported_ = true;
  scene().log(fmt::format("{}#Animator: {}", object().path(), problem));
}

// The clip playing now, or null (with a log line once) when the controller or
// clip cannot be found.
const AnimationClip* Animator::current(const AnimatorController** controllerOut) {
  const AnimationLibrary* library = scene().find_system<AnimationLibrary>();
  const AnimatorController* c = library ? library->find_controller(controller.name) : nullptr;
  if (!c) return report("unknown animator controller \"" + controller.name + "\""), nullptr;
  if (c->clips.empty()) return nullptr;
  if (clipIndex_ >= c->clips.size()) clipIndex_ = c->clips.size() - 1;
  const AnimationClip* clip = library->find_clip(c->clips[clipIndex_]);
  if (!clip) return report("unknown clip \"" + c->clips[clipIndex_] + "\""), nullptr;
  *controllerOut = c;
  clipName_ = clip->name;
  return clip;
}

void Animator::on_update() {
  if (!controller.valid()) return;
  if (playingController_ != controller.name) restart();  // the field was changed directly
  const AnimatorController* c = nullptr;
  const AnimationClip* clip = current(&c);
  if (!clip) return;
  double delta = scene().delta_time() * static_cast<double>(std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f);
  advance(*c, clip, delta);
  if (clip) apply(*clip, clipTimeSeconds_);
}

// Moves the play head, passing into the next clip, wrapping a looping last
// clip, or holding the end of a last clip that does not loop.
void Animator::advance(const AnimatorController& c, const AnimationClip*& clip, double deltaSeconds) {
  const AnimationLibrary* library = scene().find_system<AnimationLibrary>();
  bool last = clipIndex_ + 1 >= c.clips.size();
  if (last && !clip->loop && clipTimeSeconds_ >= clip->lengthSeconds) return;  // holding the end pose
  ComponentRef<Animator> self(this);
  std::string playing = playingController_;
  // An event may switch the controller or remove this animator: stop there.
  auto interrupted = [&] { return !self.valid() || playingController_ != playing; };
  double t = clipTimeSeconds_ + deltaSeconds;
  for (int guard = 0; guard < 64 && t >= clip->lengthSeconds; ++guard) {
    last = clipIndex_ + 1 >= c.clips.size();
    fire_events(*clip, clipTimeSeconds_, clip->lengthSeconds + 1e-9);
    if (interrupted()) return void(clip = nullptr);
    if (last && !clip->loop) {
      clipTimeSeconds_ = clip->lengthSeconds;
      return;
    }
    t -= clip->lengthSeconds;
    clipTimeSeconds_ = 0.0;
    if (!last) ++clipIndex_;
    const AnimationClip* next = library->find_clip(c.clips[clipIndex_]);
    if (!next) return report("unknown clip \"" + c.clips[clipIndex_] + "\""), void(clip = nullptr);
    clip = next;
    clipName_ = clip->name;
    if (clip->lengthSeconds <= 0.0) t = 0.0;  // a zero-length loop would never leave this loop
  }
  fire_events(*clip, clipTimeSeconds_, t);
  if (interrupted()) return void(clip = nullptr);
  clipTimeSeconds_ = std::min(t, clip->lengthSeconds);
}

// Calls the events in [fromSeconds, toSeconds); the first frame also
// includes events at time 0.
void Animator::fire_events(const AnimationClip& clip, double fromSeconds, double toSeconds) {
  for (const AnimationEvent& e : clip.events) {
    bool due = e.timeSeconds >= fromSeconds && e.timeSeconds < toSeconds;
    if (!due) continue;
    for (Component* target : object().components()) {
      bool named = e.component.empty() ? target->component_class().find_operation(e.operation) != nullptr
                                       : target->class_name() == e.component;
      if (!named) continue;
      scene().call_operation(*target, e.operation, e.argument.is_null() ? nullptr : &e.argument);
      break;
    }
  }
}

// Through the library's writer when one is installed, else straight to the
// object's skinned mesh (objects without one are skipped).
void Animator::write_blend_shape(GameObject& target, int index, float weight) {
  const AnimationLibrary* library = scene().find_system<AnimationLibrary>();
  if (library && library->blend_shape_writer()) {
    library->blend_shape_writer()(target, index, weight);
  } else if (auto* mesh = target.get<SkinnedMeshRenderer>()) {
    mesh->set_blend_shape_weight(index, weight);
  }
}

void Animator::apply(const AnimationClip& clip, double timeSeconds) {
  for (const AnimationTrack& track : clip.tracks) {
    GameObject* o = track.path.empty() ? &object() : object().find_child(track.path);
    if (!o) continue;
    switch (track.property) {
      case AnimatedProperty::Position: o->set_local_position(track.sample(timeSeconds)); break;
      case AnimatedProperty::Rotation: o->set_local_rotation(track.sample_rotation(timeSeconds)); break;
      case AnimatedProperty::Scale: o->set_local_scale(track.sample(timeSeconds)); break;
      case AnimatedProperty::BlendShape: write_blend_shape(*o, track.blendShapeIndex, track.sample(timeSeconds).x); break;
    }
  }
}

// Every event of the controller's clips must name an operation some
// component of the animated object has.
static void check_events(const Animator& a, CheckReport& report) {
  const AnimationLibrary* library = a.scene().find_system<AnimationLibrary>();
  const AnimatorController* controller = library ? library->find_controller(a.controller.name) : nullptr;
  if (!controller) return;
  for (const std::string& clipName : controller->clips) {
    const AnimationClip* clip = library->find_clip(clipName);
    if (!clip) continue;
    for (const AnimationEvent& e : clip->events) {
      bool found = false;
      for (const Component* c : a.object().components())
        found = found || ((e.component.empty() || c->class_name() == e.component) &&
                          c->component_class().find_operation(e.operation));
      if (!found)
        report.error("controller", fmt::format("clip \"{}\" calls \"{}{}{}\", which no component of the object has",
                                               clipName, e.component, e.component.empty() ? "" : ".", e.operation));
    }
  }
}

MB_REGISTER_COMPONENT(Animator, [](ClassBuilder<Animator>& c) {
  c.field("controller", &Animator::controller);
  c.field("speed", &Animator::speed);
  c.check(&check_events);
});

}  // namespace mb
