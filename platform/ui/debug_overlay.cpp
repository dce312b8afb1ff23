/*
 * Feeds SDL events to Dear ImGui and draws three windows over the running scene: the object tree,
 * the selected object's components and runtime figures. A click in the tree stores a reference
 * that the components window resolves each frame. Field values travel as JSON: `field_editor`
 * reads one from the component, shows a widget chosen by its kind, and sends a change back through
 * `write_field`. A null context means not initialised, and events and drawing are then ignored.
 */
#include "platform/ui/debug_overlay.h"

#include <string>

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <nlohmann/json.hpp>

#include "platform/render/render_system.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"

namespace mb {

using nlohmann::json;

struct DebugOverlay::State {
  ImGuiContext* context = nullptr;
  bool visible = false;
  ObjectRef selected;
  std::string editBuffer;  // the text of a JSON field being edited
  std::string editKey;     // which field editBuffer belongs to
};

DebugOverlay::DebugOverlay() : state_(std::make_unique<State>()) {}
DebugOverlay::~DebugOverlay() { shutdown(); }

bool DebugOverlay::init(SDL_Window* window, void* glContext) {
  if (state_->context) return true;
  IMGUI_CHECKVERSION();
  state_->context = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init("#version 330")) {
    shutdown();
    return false;
  }
  return true;
}

void DebugOverlay::shutdown() {
  // Makes a second call harmless, which matters because the destructor calls this even after an
  // explicit shutdown.
  if (!state_->context) return;
  // The backends go before the context, because their shutdown still works on ImGui's data.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(state_->context);
  state_->context = nullptr;
}

bool DebugOverlay::visible() const { return state_->visible; }
void DebugOverlay::set_visible(bool visible) { state_->visible = visible; }

bool DebugOverlay::process_event(const SDL_Event& event) {
  if (!state_->context) return false;
  // Handled even while the inspector is hidden, since its GL objects may exist from an earlier
  // showing. Returning false lets the game see the reset too.
  if (event.type == SDL_RENDER_DEVICE_RESET) {  // its GL objects are built again on the next frame
    ImGui::SetCurrentContext(state_->context);
    ImGui_ImplOpenGL3_DestroyDeviceObjects();
    return false;
  }
  // Tested before the visibility check, or a hidden inspector could not be opened. Key repeats are
  // ignored so that holding F1 does not make it flicker.
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && !event.key.repeat) {
    state_->visible = !state_->visible;
    return true;
  }
  if (!state_->visible) return false;
  ImGui::SetCurrentContext(state_->context);
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    // ImGui has already been given the event. These flags were worked out at its last new frame
    // and only decide whether the game is denied the event as well.
    case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false;
  }
}

// ---------------------------------------------------------------- [SECTION] panels

namespace {

// Draws one row and recurses into the children while the node is open. The address serves as ImGui
// ID, so siblings with equal names stay separate. The checkbox shows the object's own switch and
// the grey text the state in the hierarchy: an object that is on below one that is off is ticked
// but grey.
void object_tree(GameObject& o, ObjectRef& selected) {
  ImGui::PushID(&o);
  bool on = o.active_self();
  if (ImGui::Checkbox("##on", &on)) o.set_active(on);
  ImGui::SameLine();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (o.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
  // Push and pop each test this state, so nothing between them may change it; `set_active` has
  // already run above.
  if (!o.active_in_hierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.6f, 0.6f, 0.6f, 1.0f));
  bool open = ImGui::TreeNodeEx(o.name().c_str(), flags);
  if (!o.active_in_hierarchy()) ImGui::PopStyleColor();
  // A click on the arrow only opens or closes the node and leaves the selection alone.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected = o.ref();
  if (open) {
    // Copy: a click may switch objects and change the list.
    std::vector<GameObject*> children = o.children();
    for (GameObject* child : children)
      if (!child->destroyed()) object_tree(*child, selected);
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void write_field(Scene& scene, Component& c, const FieldInfo& field, const json& value) {
  // Messages from the read are logged with their place in front, as in `path#class.field:
  // message`.
  LoadContext ctx(&scene, [&scene](std::string_view path) { return scene.find(path); },
                  [&](const std::string& m) { scene.log(c.object().path() + "#" + std::string(c.class_name()) + "." + field.name + ": " + m); });
  field.read(c, value, ctx);
}

// One editor per JSON kind; anything else is edited as JSON text.
void field_editor(Scene& scene, Component& c, const FieldInfo& field, DebugOverlay::State& state) {
  // Read afresh each frame, so the widget follows changes made by the running game.
  json value = field.write(c);
  const char* label = field.name.c_str();
  if (value.is_boolean()) {
    bool b = value.get<bool>();
    if (ImGui::Checkbox(label, &b)) write_field(scene, c, field, b);
  } else if (value.is_number_integer()) {
    int i = value.get<int>();
    if (ImGui::InputInt(label, &i)) write_field(scene, c, field, i);
  } else if (value.is_number()) {
    float f = value.get<float>();
    if (ImGui::DragFloat(label, &f, 0.01f)) write_field(scene, c, field, f);
  } else if (value.is_string() && field.type_name() == "string") {
    std::string s = value.get<std::string>();
    if (ImGui::InputText(label, &s)) write_field(scene, c, field, s);
  } else {
    // The component's address keeps the same field on two components apart.
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(&c)) + field.name;
    // While this field is being edited the kept text is shown, otherwise the live value. The
    // `replace` handler stops `dump` from throwing on invalid UTF-8.
    std::string text = state.editKey == key ? state.editBuffer
                                            : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (ImGui::InputText(label, &text, ImGuiInputTextFlags_EnterReturnsTrue)) {
      // Parsed without exceptions: text that is not valid JSON is dropped and the field shows its
      // live value again.
      json parsed = json::parse(text, nullptr, false);
      if (!parsed.is_discarded()) write_field(scene, c, field, parsed);
      state.editKey.clear();
    } else if (ImGui::IsItemActive()) {
      // `text` is local and would be lost at the end of the frame, so the unfinished edit is kept
      // in the state.
      state.editKey = key;
      state.editBuffer = text;
    } else if (state.editKey == key) {
      // The field lost focus without Enter, so the edit is abandoned.
      state.editKey.clear();
    }
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", field.type_name().c_str());
}

void components_panel(Scene& scene, GameObject& o, DebugOverlay::State& state) {
  ImGui::Text("%s  [tag %s]", o.path().c_str(), o.tag().c_str());
  for (Component* c : o.components()) {
    if (!ComponentRefBase(c).valid()) continue;
    // Lets two components of the same class have their own headers and widgets.
    ImGui::PushID(c);
    bool enabled = c->enabled();
    if (ImGui::Checkbox("##enabled", &enabled)) c->set_enabled(enabled);
    ImGui::SameLine();
    if (ImGui::CollapsingHeader(std::string(c->class_name()).c_str(), ImGuiTreeNodeFlags_DefaultOpen))
      for (const FieldInfo& field : c->component_class().fields()) field_editor(scene, *c, field, state);
    ImGui::PopID();
  }
}

void runtime_panel(Scene& scene) {
  float timeScale = static_cast<float>(scene.time_scale());
  if (ImGui::SliderFloat("time scale", &timeScale, 0.0f, 2.0f)) scene.set_time_scale(timeScale);
  ImGui::Text("game time %.2f s  frame %llu", scene.time(), static_cast<unsigned long long>(scene.frame()));
  if (const auto* render = scene.find_system<RenderSystem>()) {
    const RenderStats& stats = render->stats();
    ImGui::Text("draw calls %d  triangles %d  frame %.2f ms", stats.drawCalls, stats.triangles, stats.frameMs);
  }
  ImGui::Text("pending delayed calls: %zu", scene.pending_delayed_calls());
  ImGui::Text("running routines: %zu", scene.running_routines());
  if (ImGui::CollapsingHeader("stored settings", ImGuiTreeNodeFlags_DefaultOpen))
    for (const auto& [key, value] : scene.settings().values()) ImGui::Text("%s = %d", key.c_str(), value);
}

}  // namespace

void DebugOverlay::draw(Scene& scene) {
  State& s = *state_;
  // Leaves before a frame is begun, so `NewFrame` and `Render` stay paired.
  if (!s.context || !s.visible) return;
  ImGui::SetCurrentContext(s.context);
  // Both backends run before `ImGui::NewFrame`, which uses the window size, time step and input
  // they supply.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();

  // Applies only the first time the window appears; later the user's own placement holds.
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(320, 420), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Objects")) {
    std::vector<GameObject*> roots = scene.roots();
    for (GameObject* root : roots)
      if (!root->destroyed()) object_tree(*root, s.selected);
  }
  // ImGui requires `End` even when `Begin` returns false for a collapsed window.
  ImGui::End();

  ImGui::SetNextWindowPos(ImVec2(340, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(380, 420), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Components")) {
    if (GameObject* o = s.selected.get()) components_panel(scene, *o, s);
    else ImGui::TextUnformatted("select an object");
  }
  ImGui::End();

  ImGui::SetNextWindowPos(ImVec2(10, 440), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(320, 200), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Runtime")) runtime_panel(scene);
  ImGui::End();

  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace mb
