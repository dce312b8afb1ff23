#include "platform/runtime/scene.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>
#include <cstdio>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/component_class.h"
#include "platform/runtime/registry.h"
#include "platform/storage/settings.h"

namespace mb {

// ---------------------------------------------------------------- [SECTION] set-up

static constexpr size_t kReservedClassSlots = 64;
// Removals waiting out a delay (shots, puffs, pieces): room for a level's worth.
static constexpr size_t kReservedDelayedDestroys = 1024;
// More removed copies than a level has alive at its busiest are freed; the
// pools a scene declares fill at most this many.
static constexpr size_t kMaxDormantCopies = 4 * Scene::kMaxPooledCopies;
// Removed objects built by code kept as spares, and the components of one.
static constexpr size_t kMaxSpareObjects = 4096;
static constexpr size_t kMaxSpareComponents = 64;
static constexpr size_t kReservedRoots = 1024;
static constexpr size_t kReservedFreeSlots = 4096;
static constexpr size_t kReservedRoutines = 256;

Scene::Scene(SceneOptions options) : options_(std::move(options)), random_(options_.seed) {
  auto directory = options_.settingsDirectory.empty() ? Settings::default_directory() : options_.settingsDirectory;
  settings_ = std::make_unique<Settings>(directory, [this](const std::string& line) { log(line); });
  settings_->set_write_observer([this](const std::string& key, int value) {
    if (tracing()) trace_event("setting", {{"key", key}, {"value", value}});
  });
  slots_.reserve(kReservedClassSlots);
  dormantCopies_.reserve(kMaxDormantCopies);
  delayedDestroys_.reserve(kReservedDelayedDestroys);
  spareObjects_.reserve(kMaxSpareObjects);
  // Objects coming and going in play: the lists they join and the freed slots.
  roots_.reserve(kReservedRoots);
  // A stage going at once (a shelf with its items) is removed in one frame.
  doomedObjects_.reserve(kReservedFreeSlots);
  doomedComponents_.reserve(kReservedFreeSlots);
  // And a stage switching on starts its components in one frame.
  pendingStart_.reserve(kReservedFreeSlots);
  startBatch_.reserve(kReservedFreeSlots);
  freeObjectSlots_.reserve(kReservedFreeSlots);
  freeComponentSlots_.reserve(kReservedFreeSlots);
  spareComponents_.reserve(kMaxSpareComponents);
  // The step orders hold every live component, rebuilt in frames when that changes.
  for (auto* order : {&fixedOrder_, &updateOrder_, &lateOrder_}) order->reserve(kReservedFreeSlots);
  routines_.reserve(kReservedRoutines);
  objectSlots_.emplace_back();  // slot 0 is never used: a zero id is null
  componentSlots_.emplace_back();
}

Scene::~Scene() {
  settings_->flush();  // while the log and the trace can still take a warning
  release_everything();
}

SceneLoadError::SceneLoadError(std::vector<std::string> problems)
    : std::runtime_error(fmt::format("{}", fmt::join(problems, "\n"))), problems_(std::move(problems)) {}

void Scene::log(std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  if (tracing()) trace_event("log", {{"text", text}});
}

void Scene::trace_event(std::string_view event, nlohmann::json fields) {
  if (trace_.enabled())
    trace_.emit(clock_.frame, clock_.timeSeconds, clock_.unscaledTimeSeconds, event, std::move(fields));
}

void Scene::set_time_scale(double scale) {
  if (!(scale >= 0.0)) scale = 0.0;  // negative or NaN: stop rather than run backwards
  if (scale == pendingTimeScale_) return;
  pendingTimeScale_ = scale;
  if (tracing()) trace_event("timescale", {{"value", scale}});
}

// ---------------------------------------------------------------- [SECTION] slots

GameObject* resolve_object(const Scene* scene, SlotId id) { return scene->object_at(id); }
Component* resolve_component(const Scene* scene, SlotId id) { return scene->component_at(id); }

Component* Scene::slot(std::type_index type) const {
  for (const auto& [held, component] : slots_)
    if (held == type) return component.get();
  return nullptr;
}

void Scene::set_slot(std::type_index type, Component* component) {
  for (auto& [held, slot] : slots_)
    if (held == type) {
      slot = ComponentRefBase(component);
      return;
    }
  slots_.emplace_back(type, ComponentRefBase(component));
}

template <class T>
static uint32_t take_slot(std::vector<T>& slots, std::vector<uint32_t>& freeList) {
  if (!freeList.empty()) {
    uint32_t i = freeList.back();
    freeList.pop_back();
    return i;
  }
  slots.emplace_back();
  return static_cast<uint32_t>(slots.size() - 1);
}

// ---------------------------------------------------------------- [SECTION] objects

GameObject& Scene::new_object(std::string name, GameObject* parent, bool isTemplate) {
  uint32_t index = take_slot(objectSlots_, freeObjectSlots_);
  auto& slot = objectSlots_[index];
  slot.owner.reset(new GameObject(this, SlotId{index, slot.generation}, std::move(name)));
  GameObject& o = *slot.owner;
  o.template_ = isTemplate || (parent && parent->template_);
  o.parent_ = parent;
  (parent ? parent->children_ : (o.template_ ? templates_ : roots_)).push_back(&o);
  orderDirty_ = true;
  hierarchy_changed();
  return o;
}

GameObject& Scene::create_object(std::string name, GameObject* parent) {
  GameObject* spare = reuse_spare(name, parent);
  GameObject& o = spare ? *spare : new_object(std::move(name), parent, false);
  o.refresh_active(parent ? parent->active_in_hierarchy() : true);
  return o;
}

GameObject* Scene::find(std::string_view path) const {
  bool isTemplate = path.starts_with("template:");
  if (isTemplate) path.remove_prefix(9);
  while (path.starts_with('/')) path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (GameObject* root : isTemplate ? templates_ : roots_)
    if (!root->destroyed() && root->name() == head)
      if (GameObject* found = root->find_child(rest)) return found;
  return nullptr;
}

GameObject* Scene::find_template(std::string_view name) const {
  for (GameObject* t : templates_)
    if (!t->destroyed() && t->name() == name) return t;
  return nullptr;
}

Component* Scene::find_component_by_class(std::string_view className) const {
  Component* found = nullptr;
  for_each_object([&found, className](GameObject& o) {
    if (!found && o.active_in_hierarchy()) found = o.get_by_class(className);
  });
  return found;
}

GameObject* Scene::find_object_with_tag(std::string_view tag) const {
  GameObject* found = nullptr;
  for_each_object([&](GameObject& o) {
    if (!found && o.active_in_hierarchy() && o.compare_tag(tag)) found = &o;
  });
  return found;
}

std::vector<GameObject*> Scene::find_objects_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for_each_object([&](GameObject& o) {
    if (o.active_in_hierarchy() && o.compare_tag(tag)) out.push_back(&o);
  });
  return out;
}

Component& Scene::attach(GameObject& object, const ComponentClass& cls) {
  Component* spare = reuse_spare_component(object, cls);
  if (!spare) {
    uint32_t index = take_slot(componentSlots_, freeComponentSlots_);
    auto& slot = componentSlots_[index];
    const ComponentClass::Layout& layout = cls.layout();
    void* memory = componentMemory_.allocate(layout.size, layout.align);
    slot.owner = std::unique_ptr<Component, PooledDelete>(layout.construct(memory), PooledDelete{&componentMemory_});
    spare = slot.owner.get();
    spare->object_ = &object;
    spare->class_ = &cls;
    spare->slotIndex_ = index;
  }
  Component& c = *spare;
  object.components_.push_back(&c);
  orderDirty_ = true;
  hierarchy_changed();
  if (object.active_in_hierarchy()) activate_component(c);
  return c;
}

void Scene::PooledDelete::operator()(Component* c) const {
  const ComponentClass::Layout& layout = c->component_class().layout();
  c->~Component();
  pool->deallocate(c, layout.size, layout.align);
}

void Scene::activate_component(Component& c) {
  if (c.destroyed_) return;
  if (!c.created_) {
    c.created_ = true;
    c.on_create();
  }
  if (c.enabled_ && !c.live_ && !c.destroyed_ && c.object_->active_in_hierarchy()) {
    c.live_ = true;
    hierarchy_changed();
    c.on_enable();
    if (!c.started_) pendingStart_.emplace_back(&c);
  }
}

void Scene::deactivate_component(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  hierarchy_changed();
  c.on_disable();
}

// ---------------------------------------------------------------- [SECTION] destroy

void Scene::destroy(GameObject& object, double delaySeconds) {
  if (delaySeconds > 0.0) delayedDestroys_.push_back({clock_.timeSeconds + delaySeconds, object.ref(), {}});
  else destroy_now(object);
}

void Scene::destroy(Component& component, double delaySeconds) {
  if (delaySeconds > 0.0) delayedDestroys_.push_back({clock_.timeSeconds + delaySeconds, {}, &component});
  else destroy_now(component);
}

void Scene::destroy_now(GameObject& object) {
  if (object.destroyed_) return;
  if (tracing()) trace_event("removed", {{"object", object.path()}});
  mark_destroyed(object);
}

void Scene::destroy_now(Component& component) {
  if (component.destroyed_) return;
  if (tracing())
    trace_event("removed", {{"object", component.object_->path()}, {"component", component.class_name()}});
  mark_destroyed(component);
}

void Scene::mark_destroyed(GameObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;  // first, so a handler that destroys it again is a no-op
  // Parents before children; each component gets on_disable, then on_destroy.
  // The lists only grow until the sweep: walking by index up to the length
  // seen now is a snapshot without a copy.
  for (size_t i = 0, n = object.components_.size(); i < n && i < object.components_.size(); ++i) mark_destroyed(*object.components_[i]);
  for (size_t i = 0, n = object.children_.size(); i < n && i < object.children_.size(); ++i) mark_destroyed(*object.children_[i]);
  object.activeInHierarchy_ = false;
  objectSlots_[object.slot_.index].generation++;
  ++destroyedObjects_;
  hierarchy_changed();
  doomedObjects_.push_back(&object);
  orderDirty_ = true;
}

void Scene::mark_destroyed(Component& c) {
  if (c.destroyed_) return;
  deactivate_component(c);
  c.destroyed_ = true;
  c.on_destroy();
  stop_routines(c);
  delayedCalls_.cancel(&c, {});
  componentSlots_[c.slotIndex_].generation++;
  hierarchy_changed();
  doomedComponents_.push_back(&c);
  orderDirty_ = true;
}

void Scene::sweep() {
  // Removed copies of templates that kept their shape stay, dormant, and so
  // do removed objects built by code, as spares.
  release_spare_components();
  for (size_t i = 0, n = doomedObjects_.size(); i < n; ++i) {
    GameObject& o = *doomedObjects_[i];
    if (o.copyOf_.id().index != 0) keep_copy(o);
    else keep_spare(o);
  }
  // Freeing may not run user code, so the lists stay stable while we walk them.
  for (Component* c : doomedComponents_) {
    GameObject& o = *c->object_;
    if (o.dormant_) continue;
    std::erase(o.components_, c);
    uint32_t index = c->slotIndex_;
    componentSlots_[index].owner.reset();
    freeComponentSlots_.push_back(index);
  }
  doomedComponents_.clear();
  // One pass per list that lost objects, so freeing many at once stays linear.
  auto gone = [](const GameObject* o) { return o->destroyed_; };
  bool rootsLost = false;
  for (GameObject* o : doomedObjects_) {
    if (!o->parent_) rootsLost = true;
    else if (!o->parent_->destroyed_ && !o->parent_->sweepChildren_) {
      o->parent_->sweepChildren_ = true;
      std::erase_if(o->parent_->children_, gone);
    }
  }
  for (GameObject* o : doomedObjects_)
    if (o->parent_) o->parent_->sweepChildren_ = false;
  if (rootsLost) {
    std::erase_if(roots_, gone);
    std::erase_if(templates_, gone);
  }
  for (GameObject* o : doomedObjects_) {
    if (o->dormant_) {
      if (o->parent_ && !o->parent_->dormant_) o->parent_ = nullptr;  // a dormant root has no parent
      continue;
    }
    uint32_t index = o->slot_.index;
    objectSlots_[index].owner.reset();
    freeObjectSlots_.push_back(index);
  }
  doomedObjects_.clear();
}

void Scene::release_everything() {
  keepCopies_ = false;
  for (GameObject* root : std::vector<GameObject*>(roots_)) mark_destroyed(*root);
  for (GameObject* t : std::vector<GameObject*>(templates_)) mark_destroyed(*t);
  for (GameObject* d : dormantCopies_) free_dormant(*d);
  dormantCopies_.clear();
  release_spare_components();
  for (GameObject* d : spareObjects_) free_dormant(*d);
  spareObjects_.clear();
  sweep();
  keepCopies_ = true;
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  delayedCalls_.clear();
  delayedDestroys_.clear();
  pendingStart_.clear();
  slots_.clear();
  declaredPools_.clear();
  orderDirty_ = true;
  // Systems go last: components may talk to them while being destroyed.
  while (!systems_.empty()) systems_.pop_back();
}

void Scene::clear() { release_everything(); }

// ---------------------------------------------------------------- [SECTION] pooled copies

// Whether `copy` still has the shape of `original`: the same classes of
// components in the same order, the same number of children, all alike.
bool Scene::same_shape(const GameObject& original, const GameObject& copy) {
  const auto& oc = original.components();
  const auto& cc = copy.components();
  if (original.destroyed() || oc.size() != cc.size() || original.children().size() != copy.children().size())
    return false;
  for (size_t i = 0; i < oc.size(); ++i)
    if (&oc[i]->component_class() != &cc[i]->component_class() || !oc[i]->component_class().reset() ||
        !ComponentRefBase(oc[i]).valid())
      return false;
  // A copy parented below is its own copy, not part of this one.
  for (size_t i = 0; i < original.children().size(); ++i)
    if (copy.children()[i]->copyOf_.id().index != 0 || !same_shape(*original.children()[i], *copy.children()[i]))
      return false;
  return true;
}

void Scene::keep_copy(GameObject& copy) {
  const GameObject* original = copy.copyOf_.get();
  if (!keepCopies_ || copy.dormant_ || !original || !original->is_template() ||
      dormantCopies_.size() >= kMaxDormantCopies || !same_shape(*original, copy))
    return;
  set_dormant(copy);
  dormantCopies_.push_back(&copy);
}

// A new generation again: handles taken after the removal (in the frame it
// happened) read as gone too.
void Scene::set_dormant(GameObject& o) {
  o.dormant_ = true;
  o.slot_.generation = ++objectSlots_[o.slot_.index].generation;
  for (Component* c : o.components_) componentSlots_[c->slotIndex_].generation++;
  for (GameObject* child : o.children_) set_dormant(*child);
}

// Hands a dormant copy to the sweep to be freed.
void Scene::free_dormant(GameObject& o) {
  o.dormant_ = false;
  o.freeing_ = true;
  o.copyOf_ = ObjectRef();
  for (Component* c : o.components_) doomedComponents_.push_back(c);
  doomedObjects_.push_back(&o);
  for (GameObject* child : o.children_) free_dormant(*child);
}

// The newest dormant copy of `original`, reset to what loading a copy of it
// would make; null when there is none.
GameObject* Scene::reuse_copy(const GameObject& original) {
  if (!original.is_template()) return nullptr;
  const ObjectRef key = original.ref();
  for (size_t i = dormantCopies_.size(); i-- > 0;) {
    GameObject* d = dormantCopies_[i];
    if (!(d->copyOf_ == key)) continue;
    dormantCopies_.erase(dormantCopies_.begin() + static_cast<long>(i));
    if (!same_shape(original, *d)) {  // the template changed since
      free_dormant(*d);
      continue;
    }
    loading_ = true;
    reset_copy(original, *d);
    roots_.push_back(d);
    orderDirty_ = true;
    hierarchy_changed();
    // References into the template's subtree lead into the copy, as a loaded
    // copy resolves the paths that start with the template's.
    struct Map : CopyMap {
      const GameObject& from;
      GameObject& to;
      Map(const GameObject& f, GameObject& t) : from(f), to(t) {}
      GameObject* map(GameObject* o) const override {
        if (o == &from) return &to;
        if (!o->is_descendant_of(from)) return o;
        GameObject* parent = map(o->parent());
        return parent ? parent->find_child(o->name()) : nullptr;
      }
    } map(original, *d);
    auto remap = [&map](GameObject& o) {
      for (Component* c : o.components_)
        for (const FieldInfo& f : c->class_->fields())
          if (f.remap) f.remap(*c, map);
    };
    visit_subtree(*d, remap);
    run_loads(*d);
    loading_ = false;
    return d;
  }
  return nullptr;
}

void Scene::reset_copy(const GameObject& from, GameObject& to) {
  to.slot_.generation = ++objectSlots_[to.slot_.index].generation;
  to.dormant_ = to.destroyed_ = to.template_ = to.activeInHierarchy_ = false;
  to.name_ = from.name_;
  to.tag_ = from.tag_;
  to.activeSelf_ = from.activeSelf_;
  to.localPosition_ = from.localPosition_;
  to.localScale_ = from.localScale_;
  // Through Euler degrees, as the scene-file form gives a loaded copy.
  to.localRotation_ = quat_from_euler_degrees(from.local_euler_angles());
  to.worldDirty_ = true;
  ++to.poseVersion_;
  for (size_t i = 0; i < from.components_.size(); ++i) {
    const Component& oc = *from.components_[i];
    Component& c = *to.components_[i];
    componentSlots_[c.slotIndex_].generation++;
    // A new instance with the template's field values, as loading gives.
    oc.class_->reset()(c);
    for (const FieldInfo& f : oc.class_->fields()) f.copy(c, oc);
    c.enabled_ = oc.enabled_;
    c.created_ = c.started_ = c.live_ = c.destroyed_ = false;
  }
  for (size_t i = 0; i < from.children_.size(); ++i) reset_copy(*from.children_[i], *to.children_[i]);
}

// The copies a scene's templates declare ("pool") are built at load and kept
// dormant, as removed copies are: the first copies in play are reused ones,
// so a frame that copies a template builds nothing. A copy that never came
// on has nothing to undo; it only leaves the roots.
void Scene::fill_pools() {
  std::vector<GameObject*> built;
  for (auto [original, count] : declaredPools_) {
    built.clear();
    build_copies(*original, std::min(count, int(kMaxDormantCopies - dormantCopies_.size())), built);
    for (GameObject* copy : built) {
      mark_never_live(*copy);
      set_dormant(*copy);
      dormantCopies_.push_back(copy);
    }
    std::erase_if(roots_, [](const GameObject* o) { return o->dormant_; });
  }
  declaredPools_.clear();
  orderDirty_ = true;
  hierarchy_changed();
  fill_routine_frames();
}

// Flags a copy that never came on as removed, as a removed copy is.
void Scene::mark_never_live(GameObject& o) {
  o.destroyed_ = true;
  for (Component* c : o.components_) c->destroyed_ = true;
  for (GameObject* child : o.children_) mark_never_live(*child);
}

// ---------------------------------------------------------------- [SECTION] spare objects

// A removed root without children that is not a copy, whose components can
// all be reset (and that is not being freed as a spare or copy no one wants).
void Scene::keep_spare(GameObject& o) {
  if (!keepCopies_ || o.dormant_ || o.freeing_ || o.template_ || o.parent_ || !o.children_.empty() ||
      spareObjects_.size() >= kMaxSpareObjects || o.components_.size() > kMaxSpareComponents)
    return;
  for (const Component* c : o.components_)
    if (!c->class_->reset()) return;
  set_dormant(o);
  spareObjects_.push_back(&o);
}

void Scene::add_spare(GameObject& o) {
  std::erase(roots_, &o);
  mark_never_live(o);
  set_dormant(o);
  spareObjects_.push_back(&o);
}

// The newest spare named `name`, made the new object that create_object
// would build (null when there is none); its components wait in
// spareComponents_ for the adds that follow.
GameObject* Scene::reuse_spare(std::string& name, GameObject* parent) {
  release_spare_components();
  auto named = std::find_if(spareObjects_.rbegin(), spareObjects_.rend(), [&](GameObject* o) { return o->name_ == name; });
  if (named == spareObjects_.rend()) return nullptr;
  GameObject& o = **named;
  spareObjects_.erase(std::next(named).base());
  o.slot_.generation = ++objectSlots_[o.slot_.index].generation;
  o.dormant_ = o.destroyed_ = o.activeInHierarchy_ = false;
  o.template_ = parent && parent->template_;
  o.tag_ = "Untagged";
  o.activeSelf_ = true;
  o.localPosition_ = glm::vec3(0.0f);
  o.localRotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  o.localScale_ = glm::vec3(1.0f);
  o.worldDirty_ = true;
  ++o.poseVersion_;
  o.parent_ = parent;
  spareOwner_ = &o;
  spareComponents_.assign(o.components_.begin(), o.components_.end());
  nextSpareComponent_ = 0;
  o.components_.clear();
  (parent ? parent->children_ : (o.template_ ? templates_ : roots_)).push_back(&o);
  orderDirty_ = true;
  hierarchy_changed();
  return &o;
}

// The spare's next component when it is of the class asked for, reset as a
// new instance; null otherwise.
Component* Scene::reuse_spare_component(GameObject& object, const ComponentClass& cls) {
  if (&object != spareOwner_ || nextSpareComponent_ >= spareComponents_.size()) return nullptr;
  Component* c = spareComponents_[nextSpareComponent_];
  if (c->class_ != &cls) return nullptr;
  ++nextSpareComponent_;
  componentSlots_[c->slotIndex_].generation++;
  cls.reset()(*c);
  c->enabled_ = true;
  c->created_ = c->started_ = c->live_ = c->destroyed_ = false;
  return c;
}

// Components of the last spare that were not asked for again are freed.
void Scene::release_spare_components() {
  for (size_t i = nextSpareComponent_; i < spareComponents_.size(); ++i) {
    Component* c = spareComponents_[i];
    uint32_t index = c->slotIndex_;
    componentSlots_[index].owner.reset();
    freeComponentSlots_.push_back(index);
  }
  spareComponents_.clear();
  nextSpareComponent_ = 0;
  spareOwner_ = nullptr;
}

// on_load in the order loading calls it: objects depth first, components in order.
void Scene::run_loads(GameObject& o) {
  for (Component* c : o.components_) c->on_load();
  for (GameObject* child : o.children_) run_loads(*child);
}

// ---------------------------------------------------------------- [SECTION] frame loop

void Scene::rebuild_order() {
  fixedOrder_.clear();
  updateOrder_.clear();
  lateOrder_.clear();
  for_each_object([&](GameObject& o) {
    for (Component* c : o.components_) {
      if (c->destroyed_) continue;
      const ComponentClass::Steps& steps = c->class_->steps();
      if (steps.fixed) fixedOrder_.push_back(c);
      if (steps.update) updateOrder_.push_back(c);
      if (steps.late) lateOrder_.push_back(c);
    }
  });
  orderDirty_ = false;
}

// Walks a snapshot of the order: components added meanwhile are not started
// yet, destroyed ones are no longer live, so the list need not change.
template <class Step>
void Scene::run_step(std::vector<Component*>& order, Step step) {
  if (orderDirty_) rebuild_order();
  for (size_t i = 0, n = order.size(); i < n; ++i) {
    Component* c = order[i];
    if (c->live_ && c->started_) step(*c);
  }
}

void Scene::run_start_steps() {
  // Components made live by a start step are started in this same phase.
  for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
    // Two lists that keep their storage from frame to frame.
    std::vector<ComponentRefBase>& batch = startBatch_;
    batch.clear();
    batch.swap(pendingStart_);
    for (const ComponentRefBase& ref : batch) {
      Component* c = ref.get();
      if (!c || c->started_ || !c->live_) continue;
      c->started_ = true;
      c->on_start();
    }
  }
}

void Scene::run_fixed_steps() {
  fixedAccumulator_ += clock_.deltaSeconds;
  inFixedStep_ = true;
  while (fixedAccumulator_ >= kFixedStepSeconds - 1e-9) {
    fixedAccumulator_ -= kFixedStepSeconds;
    run_step(fixedOrder_, [](Component& c) { c.on_fixed_update(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->fixed_step(kFixedStepSeconds);
  }
  inFixedStep_ = false;
}

void Scene::step(double unscaledDeltaSeconds) {
  inFrame_ = true;
  double unscaled = std::clamp(unscaledDeltaSeconds, 0.0, kMaxFrameSeconds);
  if (!(unscaled >= 0.0)) unscaled = 0.0;  // NaN
  clock_.unscaledDeltaSeconds = unscaled;
  clock_.unscaledTimeSeconds += unscaled;
  if (paused_) return step_paused();
  clock_.timeScale = pendingTimeScale_;
  clock_.deltaSeconds = unscaled * clock_.timeScale;
  clock_.timeSeconds += clock_.deltaSeconds;

  input_.begin_frame();
  if (inputSource_) inputSource_->poll(*this, input_);

  run_start_steps();
  run_fixed_steps();

  run_step(updateOrder_, [](Component& c) { c.on_update(); });

  run_timers();
  run_routines();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->update();

  run_step(lateOrder_, [](Component& c) { c.on_late_update(); });

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->render();

  input_.end_frame();
  sweep();
  clock_.frame++;
  inFrame_ = false;
  if (reloadRequested_) reload_now();
  apply_pause_requests();
}

// ---------------------------------------------------------------- [SECTION] pause

// Input and drawing only; the tap that goes on is looked for here.
void Scene::step_paused() {
  clock_.deltaSeconds = 0.0;
  input_.begin_frame();
  if (inputSource_) inputSource_->poll(*this, input_);
  if (!background_) {
    // A pause menu takes the input; without one a tap goes on.
    bool taken = false;
    for (size_t i = 0; i < systems_.size(); ++i) taken = systems_[i].second->paused_update() || taken;
    if (!taken && input_.pointer_down()) tapPressed_ = true;
    if (!taken && input_.pointer_up() && tapPressed_) resume();
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->render();
  input_.end_frame();
  clock_.frame++;
  inFrame_ = false;
  if (reloadRequested_) reload_now();  // the menu's restart: the level starts again paused, then goes on
  apply_pause_requests();
}

void Scene::pause(std::string_view reason) {
  pauseRequest_ = PauseRequest::Pause;
  pauseReason_.assign(reason);
  if (!inFrame_) apply_pause_requests();
}

void Scene::resume() {
  if (background_) return;
  pauseRequest_ = PauseRequest::Resume;
  if (!inFrame_) apply_pause_requests();
}

void Scene::set_in_background(bool background) {
  if (background == background_) return;
  background_ = background;
  tapPressed_ = false;
  if (background) pause("background");
}

void Scene::apply_pause_requests() {
  PauseRequest request = std::exchange(pauseRequest_, PauseRequest::None);
  if (request != PauseRequest::None) set_paused(request == PauseRequest::Pause, pauseReason_);
}

// The game's view of the pointer is kept aside for the pause: the pause
// starts with the pointer up, and going on lets go of a hold.
void Scene::set_paused(bool paused, std::string_view reason) {
  if (paused == paused_ || (!paused && background_)) return;
  paused_ = paused;
  tapPressed_ = false;
  if (paused) {
    heldAtPause_ = input_.pointer_held();
    input_.let_go_after_pause(false);
    trace_event("pause", {{"reason", reason}});
    settings_->flush();
  } else {
    input_.let_go_after_pause(heldAtPause_);
    trace_event("resume", nlohmann::json::object());
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->pause_changed(paused);
}

// ---------------------------------------------------------------- [SECTION] delayed calls

void Scene::schedule_call(Component& c, const OperationInfo& op, double delaySeconds, double repeatSeconds) {
  if (!(delaySeconds >= 0.0)) delaySeconds = 0.0;
  delayedCalls_.schedule({clock_.timeSeconds + delaySeconds, delayedCalls_.next_sequence(), &c, &op,
                          repeatSeconds > 0.0 ? repeatSeconds : 0.0});
}

// The one way an operation runs by name: traced, then called. Paths are
// only built when a trace is written: delayed calls are a hot path.
void Scene::run_call(Component& c, const OperationInfo& op, const nlohmann::json& argument) {
  if (tracing())
    trace_event("call", {{"object", c.object().path()}, {"component", c.class_name()}, {"operation", op.name}});
  op.call(c, argument);
}

bool Scene::call_operation(Component& c, std::string_view name, const nlohmann::json* argument) {
  const OperationInfo* op = c.component_class().find_operation(name);
  if (!op) {
    log(fmt::format("{}: {} has no operation \"{}\"", c.object().path(), c.class_name(), name));
    return false;
  }
  run_call(c, *op, argument ? *argument : nlohmann::json());
  return true;
}

void Scene::run_timers() {
  const double now = clock_.timeSeconds + 1e-7;  // absorb summing error of fixed frame times
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].dueSeconds > now) {
      ++i;
      continue;
    }
    DelayedDestroy d = delayedDestroys_[i];
    delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
    if (GameObject* o = d.object.get()) destroy_now(*o);
    if (Component* c = d.component.get()) destroy_now(*c);
  }

  // Calls scheduled while this phase runs wait for the next frame, even with
  // a zero delay, so a call that reschedules itself cannot spin.
  const uint64_t limit = delayedCalls_.peek_sequence();
  std::vector<DelayedCall> held;
  DelayedCall call;
  while (delayedCalls_.pop_due(now, limit, call)) {
    Component* c = call.target.get();
    if (!c) continue;  // removed: cancelled
    if (!c->object().active_in_hierarchy()) {
      held.push_back(call);
      continue;
    }
    if (call.repeatSeconds > 0.0) {
      call.dueSeconds += call.repeatSeconds;
      call.sequence = delayedCalls_.next_sequence();
      delayedCalls_.schedule(call);
    }
    run_call(*c, *call.operation, nlohmann::json());
  }
  for (DelayedCall& h : held) delayedCalls_.schedule(h);  // keeps its sequence: still first when due
}

// ---------------------------------------------------------------- [SECTION] routines

namespace {
constexpr std::size_t kRoutineFrameStep = 64;   // frames are recycled in sizes of this step
constexpr std::size_t kRecycledRoutineFrameSizes = 32;  // up to 2 KiB; larger frames use the heap
struct FreeRoutineFrame {
  FreeRoutineFrame* next;
};
thread_local std::array<FreeRoutineFrame*, kRecycledRoutineFrameSizes> freeRoutineFrames{};
std::size_t routine_frame_class(std::size_t size) { return (size + kRoutineFrameStep - 1) / kRoutineFrameStep; }
}  // namespace

// Every size of frame gets a few free ones at load (about 130 KiB once per
// thread; ended routines give theirs back), so that the first routines of a
// run allocate nothing either.
void Scene::fill_routine_frames() {
  constexpr int kFreeFramesPerSize = 4;
  for (std::size_t c = 1; c < kRecycledRoutineFrameSizes; ++c) {
    int free = 0;
    for (FreeRoutineFrame* f = freeRoutineFrames[c]; f && free < kFreeFramesPerSize; f = f->next) ++free;
    for (; free < kFreeFramesPerSize; ++free)
      freeRoutineFrames[c] = new (::operator new(c * kRoutineFrameStep)) FreeRoutineFrame{freeRoutineFrames[c]};
  }
}

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = routine_frame_class(size);
  if (c >= kRecycledRoutineFrameSizes) return ::operator new(size);
  if (FreeRoutineFrame* frame = freeRoutineFrames[c]) {
    freeRoutineFrames[c] = frame->next;
    return frame;
  }
  return ::operator new(c * kRoutineFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = routine_frame_class(size);
  if (c >= kRecycledRoutineFrameSizes) return ::operator delete(frame);
  freeRoutineFrames[c] = new (frame) FreeRoutineFrame{freeRoutineFrames[c]};
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    if (scene) scene->log(fmt::format("routine ended by an error: {}", e.what()));
  } catch (...) {
    if (scene) scene->log("routine ended by an unknown error");
  }
}

// The frame after the current one; between frames that is the next to run.
static uint64_t following_frame(const Scene& scene) { return scene.frame() + (scene.frame_in_progress() ? 1 : 0); }

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitSeconds wait) {
  wakeTime = scene->time() + (wait.seconds > 0.0 ? wait.seconds : 0.0);
  wakeFrame = following_frame(*scene);
  return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
  wakeTime = scene->time();
  wakeFrame = following_frame(*scene);
  return {};
}

RoutineHandle Scene::start_routine(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  h.promise().scene = this;
  uint64_t id = nextRoutineId_++;
  routines_.push_back({id, h, &owner});
  h.resume();  // runs up to its first wait
  return RoutineHandle(this, id);
}

void Scene::run_routines() {
  const double now = clock_.timeSeconds + 1e-7;
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineEntry& r = routines_[i];
    if (r.stopped || r.handle.done()) continue;
    Component* owner = r.owner.get();
    if (!owner) {
      r.stopped = true;
      continue;
    }
    auto& p = r.handle.promise();
    if (!owner->object().active_in_hierarchy() || p.wakeFrame > clock_.frame || p.wakeTime > now) continue;
    Routine::Handle h = r.handle;  // the entry may move if the routine starts another
    h.resume();
  }
  std::erase_if(routines_, [](RoutineEntry& r) {
    bool dead = r.stopped || r.handle.done();
    if (dead) r.handle.destroy();
    return dead;
  });
}

void Scene::stop_routines(const Component& owner) {
  for (RoutineEntry& r : routines_)
    if (r.owner.id() == component_slot(owner)) r.stopped = true;
}

bool Scene::routine_running(uint64_t id) const {
  for (const RoutineEntry& r : routines_)
    if (r.id == id) return !r.stopped && !r.handle.done();
  return false;
}

void Scene::stop_routine(uint64_t id) {
  for (RoutineEntry& r : routines_)
    if (r.id == id) r.stopped = true;
}

size_t Scene::running_routines() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                           [](const RoutineEntry& r) { return !r.stopped && !r.handle.done(); }));
}

bool RoutineHandle::running() const { return scene_ && scene_->routine_running(id_); }
void RoutineHandle::stop() {
  if (scene_) scene_->stop_routine(id_);
}

// ---------------------------------------------------------------- [SECTION] reload

void Scene::request_reload() { reloadRequested_ = true; }

void Scene::request_quit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  trace_event("quit", nlohmann::json::object());
  settings_->flush();
}

void Scene::reload_now() {
  reloadRequested_ = false;
  if (!document_) return;
  trace_event("reload", {{"scene", sourceName_}});
  settings_->flush();
  auto doc = std::move(document_);
  clear();
  load_json(std::move(*doc), sourceName_);
}

}  // namespace mb
