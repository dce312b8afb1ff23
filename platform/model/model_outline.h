#pragma once
// A model's outline: the node tree, materials and the shape of each mesh
// (its sub-meshes and blend shape names) with no vertices, read from the
// JSON part of a binary glTF file alone. A scene builds from it exactly the
// objects, components and materials the whole file makes; only what is
// drawn is missing (empty meshes) until the file itself is there, when
// `fill_outline` copies its meshes into the outline's.
//
// In the browser the first download carries outlines of the scenario models
// (models/outline/NAME.json beside models/NAME.glb, the file's JSON part as
// it stands); natively a held-back file's own JSON part serves.
// Models with animations, skins or images have no outline (their clips, bind
// poses and pictures live in the binary part): they are always read whole.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/model/model.h"

namespace mb {

// models/outline/NAME.json for models/NAME.glb.
std::string outline_file(const std::string& modelPath);
// models/lod/NAME.glb, its low-detail file.
std::string low_detail_file(const std::string& modelPath);

// The outline in `path`: a .json outline, or a .glb whose JSON part is read.
// On failure null, with what is wrong in `error` (the caller names the file).
ModelPtr load_outline(const std::string& path, std::string& error);
ModelPtr outline_from_gltf(const nlohmann::json& gltf, const std::string& file, std::string& error);

// Gives the outline's meshes the whole model's data (vertices, triangles,
// blend shapes, low-detail meshes): false, saying why, when the two differ in
// shape (a file changed since its outline was written).
bool fill_outline(const Model& outline, const Model& whole, std::string& error);

}  // namespace mb
