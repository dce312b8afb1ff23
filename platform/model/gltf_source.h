#pragma once
// A .glb file checked before tinygltf parses it. tinygltf trusts what a
// file declares (its container lengths, the nesting of its JSON, buffer
// view ranges when it decodes images, file URIs), so the container is
// checked here, the JSON part is parsed first by our own reader under the
// nesting limit of every document, the views and URIs it names are checked
// against its buffers and folder, and tinygltf is then given an image
// decoder and file access that keep to the model's memory budget and folder.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/model/model_budget.h"

namespace tinygltf {
class Model;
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
  // True for a regular file in the model's folder or below it.
  bool inside_folder(const std::string& file) const;

 private:
  void check_container();
  void check_document(std::string_view json);

  std::string_view bytes_;
  size_t length_ = 0;  // the container's own length
  std::filesystem::path folder_;
  ModelBudget& budget_;
  std::string refusal_;
};

}  // namespace mb
