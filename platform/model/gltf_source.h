#pragma once
// A .glb file checked before and while tinygltf parses it. tinygltf trusts
// what a file declares (its container lengths, the nesting of its JSON,
// buffer view ranges when it decodes images, file URIs), so the container
// is checked here, the JSON part is held to the nesting limit of every
// document the game reads and its cost taken from the budget before it is
// parsed, and tinygltf is given an image decoder that checks the image's
// view and size before decoding, and file access that reads only inside
// the model's folder, both within the model's memory budget.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/model/model_budget.h"

namespace tinygltf {
class Model;
struct Image;
}

namespace mb {

class GltfSource {
 public:
  // Checks the container and JSON part of `bytes`, read from `path`
  // (external buffers and images resolve in its folder); throws ModelRefused.
  GltfSource(std::string_view bytes, const std::string& path, ModelBudget& budget);

  // Parses the file into `out`; throws ModelRefused.
  void parse(tinygltf::Model& out);

  // Why the image decoder or the file access refused (empty: they did not).
  void refuse(std::string why);
  ModelBudget& budget() { return budget_; }
  // True for a path in the model's folder or below it (links resolved).
  bool inside_folder(const std::string& file) const;
  // True when the image being decoded lies inside its buffer.
  bool view_fits(const tinygltf::Image& image) const;

 private:
  void check_container();
  void check_document(std::string_view json);

  std::string_view bytes_;
  size_t length_ = 0;  // the container's own length
  std::filesystem::path folder_;
  ModelBudget& budget_;
  std::string refusal_;
  const tinygltf::Model* parsing_ = nullptr;
};

}  // namespace mb
