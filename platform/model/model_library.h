#pragma once
// The models of one scene, from the asset section "models":
//
//   "models": {"Character": {"file": "models/character.glb"}}
//
// Paths are relative to an `assets/` folder beside the scene file or above
// it. Files are read once per process (`ModelCache`); each scene gets its
// own materials for them (a model material named like one of the scene's
// materials uses the scene's, so the scene's colour changes reach it), and
// the meshes are listed among the scene's meshes as "<file>#<node path>".
// A model's clips become animation clips and controllers named
// "<Model>/<clip>".
//
// An object instantiates a model with the key "model": "Character" (the
// file's root node is the object itself: its mesh goes on the object, its
// children become child objects named as in the file) or
// "model": "Character/Hips/Shell" (that node and its subtree). Children and
// components of the object's scene entry that share a node's name or a component's
// class extend what the model made instead of adding to it.
//
// A model file that is not there yet (platform/runtime/asset_arrivals.h)
// loads from its outline (platform/model/model_outline.h): the scene gets
// every object, component and material as from the whole file, with empty
// meshes, so nothing of it is drawn; its meshes are filled in when a later
// announcement brings the file. Nothing else about the objects depends on
// when that happens. A low-detail file still coming is attached when it
// comes; until then the model is drawn at full detail everywhere.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/model/model.h"
#include "platform/render/material.h"
#include "platform/runtime/scene.h"

namespace mb {

class LoadContext;

class ModelLibrary : public SceneSystem {
 public:
  explicit ModelLibrary(Scene& scene) : scene_(scene) {}

  struct Entry {
    ModelPtr model;
    std::string file;                  // as the scene names it
    std::vector<MaterialPtr> materials;  // parallel to model->materials
  };

  // Reads a "models" section; problems go to `ctx`.
  void load(const nlohmann::json& section, LoadContext& ctx);
  // Adds a model read elsewhere (tests) under `name`.
  const Entry& add(const std::string& name, ModelPtr model, const std::string& file);
  const Entry* find(std::string_view name) const;
  const std::map<std::string, Entry, std::less<>>& entries() const { return entries_; }

  // Builds model node `path` ("Name" or "Name/Node/Path") on and under
  // `object`; false (with a message in `error`) for an unknown model or node.
  bool instantiate(GameObject& object, const std::string& path, bool isTemplate, std::string& error);

  // Models still drawn empty, waiting for their files; low-detail files still coming.
  size_t waiting_count() const { return waiting_.size(); }
  size_t low_detail_waiting_count() const { return lowDetailWaiting_.size(); }
  // True while an object built from a waiting model is switched on: what
  // shows would be missing, so the page holds the game until the files come.
  // Then it takes every file that has come first (else the frames take them
  // one by one).
  bool needed_now();
  // Fills up to `most` waiting models whose files have come (and attaches
  // low-detail files that came). A frame takes one, so a pack's arrival
  // spreads its reading over frames.
  void take_arrivals(size_t most = SIZE_MAX);
  void update() override { take_arrivals(1); }

 private:
  struct Waiting {
    std::string name;
    std::string path;  // the whole file's
    ModelPtr outline;
    std::vector<ObjectRef> objects;  // built from it
  };

  void build_node(const Entry& entry, int node, GameObject& object, bool isTemplate,
                  std::map<int, GameObject*>& made);
  void add_components(const Entry& entry, const ModelNode& node, GameObject& object);

  Scene& scene_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::vector<Waiting> waiting_;
  std::vector<std::pair<std::string, ModelPtr>> lowDetailWaiting_;  // the model's file, the model
  uint64_t seenArrivals_ = 0;
  bool looking_ = false;  // files came that may not all be taken yet
};

// The file a scene names, found in `assets/` beside the scene file or in a
// folder above it (then the working directory); `file` itself if none has it.
std::string find_asset_file(const std::string& sceneSource, const std::string& file);

}  // namespace mb
